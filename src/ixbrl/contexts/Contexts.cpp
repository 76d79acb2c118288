/*
 * Builds the XBRL context and unit elements of a filing as text and appends them to the resources
 * text. Dates arrive as DD/MM/YYYY and are checked each time they are turned into an id or an
 * element date, so a bad date throws before its context is written. Contexts with fixed ids go
 * through WriteFixedContexts, which refuses a clash, while start-period and dimensional contexts
 * may be given another id by the registry. The flags in ContextInputs keep the DPL and
 * previous-year pairs from being added twice.
 */
#include "ixbrl/contexts/Contexts.h"

#include "core/Error.h"
#include "core/Text.h"
#include "platform/Database.h"

namespace ixbrl::contexts {

namespace {

constexpr const char* kCrLf = "\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Refuses anything but a real calendar date written "DD/MM/YYYY": an empty or wrong
// date would give an empty or wrong period element, which no filing accepts.
void CheckDate(const std::string& date) {
  // The length test comes first and short-circuits, here and in the loop, so a short text is never
  // indexed past its end. Once all eight digits are confirmed, std::stoi cannot fail.
  bool shaped = date.size() == 10 && date[2] == '/' && date[5] == '/';
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) shaped = shaped && IsDigit(date[i]);
  if (shaped) {
    int day = std::stoi(date.substr(0, 2));
    int month = std::stoi(date.substr(3, 2));
    int year = std::stoi(date.substr(6, 4));
    if (IsCalendarDate(day, month, year)) return;
  }
  throw core::AppError(core::kErrTypeMismatch,
                       "The period date \"" + date + "\" is not a date of the form DD/MM/YYYY.");
}

// Leaves the entity element open, so that DimensionalBody can put its segment inside before
// closing it.
std::string EntityLines(const std::string& entity) {
  return std::string("<xbrli:entity>") + kCrLf + "<xbrli:identifier scheme=\"" + kIdentifierScheme +
         "\">" + entity + "</xbrli:identifier>" + kCrLf;
}

// Ends without a line break, unlike DurationLines; the callers add one where they want it.
std::string InstantLine(const std::string& date) {
  return "<xbrli:instant>" + date + "</xbrli:instant>";
}

std::string DurationLines(const std::string& start, const std::string& end) {
  return "<xbrli:startDate>" + start + "</xbrli:startDate>" + kCrLf + "<xbrli:endDate>" + end +
         "</xbrli:endDate>" + kCrLf;
}

const std::string& PeriodStartOf(const ContextInputs& in, bool previous) {
  return previous ? in.PrevPeriodStart : in.PeriodStart;
}
const std::string& PeriodEndOf(const ContextInputs& in, bool previous) {
  return previous ? in.PrevPeriodEnd : in.PeriodEnd;
}

struct FixedContext {
  std::string id;
  std::string body;
};

// Writes contexts whose ids the facts name directly, without a lookup, so they cannot
// move to another id: when one of the ids already holds a different context (a period
// that ends where another of the same kind ends but starts elsewhere), nothing is
// written and an AppError says so.
void WriteFixedContexts(ContextInputs& in, const std::vector<FixedContext>& contexts) {
  // All ids are checked before the first write, so a clash on the last one leaves no partial set
  // behind. Without the check, WriteContext would quietly choose a "-2" id that the facts do not
  // name.
  for (const FixedContext& c : contexts) {
    if (!in.ContextRegistry.CanWriteAs(c.id, c.body))
      throw core::AppError(core::kErrInvalidCall,
                           "The context " + c.id + " is already written for another period.");
  }
  for (const FixedContext& c : contexts) in.ContextRegistry.WriteContext(c.id, c.body, in.ResourcesText);
}

// The instant at the period end and the duration of the period, under `prefix` +
// the end's id date; each registered with key = id when `registered`.
void AddPeriodPair(ContextInputs& in, const std::string& prefix, bool previous, bool registered) {
  const std::string& start = PeriodStartOf(in, previous);
  const std::string& end = PeriodEndOf(in, previous);
  // With the prefix "DPLFY" and an end of 31/03/2024, the instant becomes "DPLFY31032024A" and the
  // duration "DPLFY31032024". The start date is not part of either id, which is why two periods
  // with the same end can clash.
  std::string base = prefix + IdDate(end);
  std::vector<FixedContext> pair = {
      {base + "A", InstantBody(in.EntityIdentifier, ElementDate(end))},
      {base, DurationBody(in.EntityIdentifier, ElementDate(start), ElementDate(end))}};
  WriteFixedContexts(in, pair);
  if (registered) {
    // The lookup ignores letter case and returns the first match, so a second slot under the same
    // key would never be found.
    for (const FixedContext& c : pair)
      if (in.ContextRegistry.FindContext(c.id).empty()) in.ContextRegistry.AddSlot(c.id, c.id);
  }
}

// The flag is set only after the pair is in place: if a date or an id clash throws, it stays false
// and a later call tries again.
void AddPeriodPairOnce(ContextInputs& in, bool& added, const std::string& prefix, bool previous,
                       bool registered) {
  if (added) return;
  AddPeriodPair(in, prefix, previous, registered);
  added = true;
}

}  // namespace

int DaysInMonth(int month, int year) {
  // The month must be 1 to 12, since it indexes the table; IsCalendarDate tests it before calling.
  // 2000 is a leap year through the 400 rule and gives 29 days for February, while 1900 gives 28.
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsCalendarDate(int day, int month, int year) {
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

// "31/03/2024" becomes "31032024", keeping the day first; ElementDate turns the same date into
// "2024-03-31".
std::string IdDate(const std::string& date) {
  CheckDate(date);
  return date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 4);
}

std::string ElementDate(const std::string& date) {
  CheckDate(date);
  return date.substr(6, 4) + "-" + date.substr(3, 2) + "-" + date.substr(0, 2);
}

std::string InstantBody(const std::string& entity, const std::string& date) {
  return EntityLines(entity) + "</xbrli:entity>" + kCrLf + "<xbrli:period>" + kCrLf +
         InstantLine(date) + kCrLf + "</xbrli:period>" + kCrLf + "</xbrli:context>" + kCrLf;
}

std::string DurationBody(const std::string& entity, const std::string& start,
                         const std::string& end) {
  return EntityLines(entity) + "</xbrli:entity>" + kCrLf + "<xbrli:period>" + kCrLf +
         DurationLines(start, end) + "</xbrli:period>" + kCrLf + "</xbrli:context>" + kCrLf;
}

// Differs from InstantBody only in having no line break after the instant. The registry compares
// bodies as exact text, so the two forms count as different contexts even for the same date.
std::string StartInstantBody(const std::string& entity, const std::string& date) {
  return EntityLines(entity) + "</xbrli:entity>" + kCrLf + "<xbrli:period>" + kCrLf +
         InstantLine(date) + "</xbrli:period>" + kCrLf + "</xbrli:context>" + kCrLf;
}

std::string DimensionalBody(const std::string& entity, const std::vector<ExplicitMember>& members,
                            bool instant, const std::string& start, const std::string& end) {
  std::string body = EntityLines(entity) + "<xbrli:segment>" + kCrLf;
  for (const ExplicitMember& m : members)
    body += "<xbrldi:explicitMember dimension=\"" + m.dimension + "\">" + m.member +
            "</xbrldi:explicitMember>" + kCrLf;
  body += std::string("</xbrli:segment>") + kCrLf + "</xbrli:entity>" + kCrLf + "<xbrli:period>" + kCrLf;
  // An instant reads only `start`, whichever end of the period it stands for;
  // AddDimensionalContext passes the closing date there for an end instant.
  if (instant)
    body += InstantLine(start) + "</xbrli:period>" + kCrLf;
  else
    body += DurationLines(start, end) + "</xbrli:period>" + kCrLf;
  return body + "</xbrli:context>" + kCrLf;
}

void AddBaseContexts(ContextInputs& in, bool withStartInstant) {
  std::string start = IdDate(in.PeriodStart);
  std::string end = IdDate(in.PeriodEnd);
  std::vector<FixedContext> base = {
      {"FY" + start + "A", InstantBody(in.EntityIdentifier, ElementDate(in.PeriodStart))},
      {"FY" + end + "A", InstantBody(in.EntityIdentifier, ElementDate(in.PeriodEnd))},
      {"FY" + end, DurationBody(in.EntityIdentifier, ElementDate(in.PeriodStart), ElementDate(in.PeriodEnd))}};
  // Pairs with `base` by position, so the two lists must keep the same order and length. The slots
  // already exist, because a new registry is made with 0 to 2.
  std::vector<size_t> slots = {0, 1, 2};
  if (!withStartInstant) {
    // The end instant takes slot 0 and slot 1 stays empty.
    base.erase(base.begin());
    slots = {0, 2};
  }
  // Writing comes before the slots are changed, so a clash leaves the lookup as it was. If the
  // period starts and ends on the same day, both instants have one id and one body, and the second
  // write adds nothing.
  WriteFixedContexts(in, base);
  for (size_t i = 0; i < base.size(); ++i) {
    in.ContextRegistry.SetKey(slots[i], base[i].id);
    in.ContextRegistry.SetId(slots[i], base[i].id);
  }
}

void AddCurrentDplContexts(ContextInputs& in) {
  AddPeriodPairOnce(in, in.DplContextsAdded, "DPLFY", false, true);
}

void AddPreviousDplContexts(ContextInputs& in) {
  AddPeriodPairOnce(in, in.PrevDplContextsAdded, "DPLFY", true, true);
}

// These contexts get no lookup slot, so FindContext does not find them through this call; they
// share the "FY" id form with the current period.
void AddPreviousYearContexts(ContextInputs& in) {
  AddPeriodPairOnce(in, in.PrevContextsAdded, "FY", true, false);
}

std::string AddStartPeriodContext(ContextInputs& in, bool previous) {
  const std::string& start = PeriodStartOf(in, previous);
  std::string body = StartInstantBody(in.EntityIdentifier, ElementDate(start));
  // Repeating the call for the same entity and date returns the same id without writing again.
  // Another body under that id yields a "-2" form, so use the returned id.
  return in.ContextRegistry.WriteContext("SP" + IdDate(start), body, in.ResourcesText);
}

// Joins the first part, the position unless it is 0, the instant letter and the second part:
// "Abc!Def" at position 2 as a start instant gives "Abc2ADef". For a previous period the text is
// upper-cased and one leading "PREV" dropped, so "PrevAbc!Def" at position 0 as a duration gives
// "PrevABCDEF".
std::string DimensionalContextId(const std::string& memberText, int position, PeriodKind kind,
                                 bool previous) {
  std::string text = memberText;
  if (previous) {
    text = core::UpperCase(text);
    if (text.rfind("PREV", 0) == 0) text.erase(0, 4);
  }
  size_t bang = text.find('!');
  std::string first = text.substr(0, bang);
  std::string second;
  // Text after a second "!" is dropped. Without a second one, the length wraps to a huge value and
  // substr stops at the end of the text.
  if (bang != std::string::npos) second = text.substr(bang + 1, text.find('!', bang + 1) - bang - 1);
  std::string id = previous ? "Prev" : "";
  id += first;
  if (position != 0) id += std::to_string(position);
  if (kind == PeriodKind::StartInstant) id += "A";
  if (kind == PeriodKind::EndInstant) id += "B";
  return id + second;
}

std::string AddDimensionalContext(ContextInputs& in, const std::string& id,
                                  const std::vector<ExplicitMember>& members, PeriodKind kind,
                                  bool previous) {
  if (members.empty())
    throw core::AppError(core::kErrInvalidCall, "A dimensional context needs at least one member.");
  // Both dates are converted whatever the kind, so an instant also fails when the date it does not
  // use is invalid.
  std::string start = ElementDate(PeriodStartOf(in, previous));
  std::string end = ElementDate(PeriodEndOf(in, previous));
  std::string body;
  if (kind == PeriodKind::Duration)
    body = DimensionalBody(in.EntityIdentifier, members, false, start, end);
  else
    body = DimensionalBody(in.EntityIdentifier, members, true,
                           kind == PeriodKind::StartInstant ? start : end, {});
  return in.ContextRegistry.WriteContext(id, body, in.ResourcesText);
}

std::string UnitElement(const std::string& code, const std::string& measure) {
  return "<xbrli:unit id='" + code + "'>" + kCrLf + "<xbrli:measure>" + measure +
         "</xbrli:measure>" + kCrLf + "</xbrli:unit>" + kCrLf;
}

namespace {
std::string CurrencyUnit(const std::string& code) { return UnitElement(code, "iso4217:" + code); }
}  // namespace

std::string GetUnit(const std::string& code, bool currencyForm,
                    const platform::Database* tagConnection, std::string& sqlText) {
  if (currencyForm) return CurrencyUnit(code);
  // Set before the connection is tested, so the caller has the query text even when a check below
  // throws. The currency form leaves sqlText untouched and needs no database.
  sqlText = "SELECT xbrl FROM Unit WHERE Unit = ?";
  if (tagConnection == nullptr || !tagConnection->IsOpen())
    throw core::AppError(core::kErrInvalidCall, "The tag database is not open.");
  if (!tagConnection->HasColumn("Unit", "xbrl"))
    throw core::AppError(core::kErrDamagedFile,
                         "The tag database " + tagConnection->Path() + " has no table Unit with a column xbrl.");
  std::optional<std::string> measure = tagConnection->QueryValue(sqlText, {code});
  // A null or blank measure would make an invalid unit: it counts as no row.
  std::string text = measure ? core::Trim(*measure) : std::string();
  if (text.empty()) return {};
  return UnitElement(code, text);
}

// Returns true only when the unit was appended by this call. Codes are compared exactly, so "GBP"
// and "gbp" would each get a unit, and an empty code writes nothing because the registry holds it
// from the start.
bool AddCurrencyUnit(const std::string& code, UnitRegistry& units, std::string& resourcesText) {
  if (units.Contains(code)) return false;
  resourcesText += CurrencyUnit(code);
  units.Add(code);
  return true;
}

}  // namespace ixbrl::contexts
