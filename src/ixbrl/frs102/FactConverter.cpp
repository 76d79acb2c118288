/*
 * Rewrites the tagged anchors of an accounts line as inline XBRL facts. ConvertLine folds surplus
 * address lines, then converts one anchor at a time from the left: Convert cuts out the tag text,
 * ParseTagText splits it, and Emit finds the element, chooses the context and calls the writer for
 * the data type. An anchor that cannot become a fact keeps its text, in many cases with a marker
 * in the fact register. Contexts, officers, units and hidden facts build up in the shared state,
 * so the order of anchors matters: signers are matched against officers already recorded.
 */
#include "ixbrl/frs102/FactConverter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/Error.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/contexts/Contexts.h"
#include "ixbrl/contexts/FactRegister.h"
#include "ixbrl/frs102/Dimensions.h"

namespace ixbrl::frs102 {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kAuditorsMember = "UK-BUS_ENTITYACCOUNTANTSORAUDITORS";
constexpr const char* kAnchorStart = "<a href=";
constexpr const char* kClose = "</a>";
constexpr const char* kDoubledClose = "</a></a>";

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
bool StartsWith(std::string_view text, std::string_view part) {
  return text.substr(0, part.size()) == part;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

using contexts::DaysInMonth;
using contexts::IsCalendarDate;

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string DayFirst(int day, int month, int year) {
  std::string y = std::to_string(year);
  return TwoDigits(day) + "/" + TwoDigits(month) + "/" + std::string(4 - std::min<size_t>(4, y.size()), '0') + y;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// A run of digits of `min` to `max` characters at `pos`; its value, or -1.
int ReadDigits(std::string_view text, size_t& pos, size_t min, size_t max) {
  // A run longer than `max` is refused, not cut: "123" with a maximum of 2 gives -1. On failure
  // `pos` stays where it was.
  size_t end = pos;
  while (end < text.size() && end - pos < max && IsDigit(text[end])) ++end;
  if (end - pos < min || (end < text.size() && IsDigit(text[end]))) return -1;
  int value = 0;
  for (size_t i = pos; i < end; ++i) value = value * 10 + (text[i] - '0');
  pos = end;
  return value;
}

// How a date fact is written: its format and content, or nothing when the text is no
// date. "1 January 2024" (the month in words, single blanks) becomes "01 January 2024";
// a numeric date, day first, stays as written.
struct DateForm {
  bool longForm;
  std::string content;
};
std::optional<DateForm> ReadDate(const std::string& text) {
  size_t pos = 0;
  const int day = ReadDigits(text, pos, 1, 2);
  if (day < 0 || pos >= text.size()) return std::nullopt;
  // A blank after the day means the month is in words: a full English name in any letter case, one
  // blank, and a four-digit year that ends the text. "1 Jan 2024" is refused.
  if (text[pos] == ' ') {
    const size_t monthStart = ++pos;
    const size_t monthEnd = text.find(' ', monthStart);
    if (monthEnd == std::string::npos) return std::nullopt;
    const std::string month = core::UpperCase(text.substr(monthStart, monthEnd - monthStart));
    pos = monthEnd + 1;
    const int year = ReadDigits(text, pos, 4, 4);
    if (year < 0 || pos != text.size()) return std::nullopt;
    for (int m = 1; m <= 12; ++m) {
      if (month != core::UpperCase(kMonths[m - 1])) continue;
      if (!IsCalendarDate(day, m, year)) return std::nullopt;
      return DateForm{true,
                      TwoDigits(day) + " " + kMonths[m - 1] + " " + std::to_string(year)};
    }
    return std::nullopt;
  }
  const char separator = text[pos];
  if (separator != '/' && separator != '-' && separator != '.') return std::nullopt;
  ++pos;
  const int month = ReadDigits(text, pos, 1, 2);
  if (month < 0 || pos >= text.size() || text[pos] != separator) return std::nullopt;
  ++pos;
  const size_t yearStart = pos;
  int year = ReadDigits(text, pos, 2, 4);
  if (year < 0 || pos != text.size() || pos - yearStart == 3) return std::nullopt;
  // The century serves just the calendar check: "29/02/24" is tested as 2024 and passes, and the
  // content still reads "29/02/24".
  if (pos - yearStart == 2) year += 2000;
  if (!IsCalendarDate(day, month, year)) return std::nullopt;
  return DateForm{false, text};
}

// The number at the start of `text` (blanks skipped; reading stops at the first
// character that cannot continue a number), 0 when there is none.
double LeadingNumber(const std::string& text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string::npos) return 0;
  size_t end = pos;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  bool dot = false;
  while (end < text.size() && (IsDigit(text[end]) || (text[end] == '.' && !dot))) {
    dot = dot || text[end] == '.';
    ++end;
  }
  double value = 0;
  // from_chars accepts a leading minus but no plus, so the plus is stepped over. When nothing can
  // be read, as for "-" alone, the value stays 0.
  const char* first = text.data() + pos + (text[pos] == '+' ? 1 : 0);
  std::from_chars(first, text.data() + end, value);
  return value;
}

std::string PlainNumber(double value) {
  char buffer[64];
  // Fixed notation keeps an exponent out of the fact: 12.5 gives "12.5" and 5.0 gives "5".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

// Digits grouped by commas, optionally a point and more digits: what
// ixt2:numdotdecimal reads.
bool IsNumDotDecimal(const std::string& text) {
  size_t pos = 0;
  bool digits = false;
  // A comma counts only after a digit, so ",5" fails; ".5" fails too, for lack of a digit before
  // the point.
  while (pos < text.size() && (IsDigit(text[pos]) || (text[pos] == ',' && digits))) {
    digits = digits || IsDigit(text[pos]);
    ++pos;
  }
  if (!digits) return false;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
  }
  return pos == text.size();
}

// A whole number written in digits (with a point and decimals to round away).
std::optional<long long> WholeNumber(const std::string& text) {
  // Signs, blanks and commas make it no number, so NumericFact takes the commas out first. "01"
  // gives 1 and "10.6" gives 11; an empty text is nothing, not 0.
  if (text.empty()) return std::nullopt;
  bool dot = false;
  for (char c : text) {
    if (c == '.' && !dot) { dot = true; continue; }
    if (!IsDigit(c)) return std::nullopt;
  }
  return std::llround(core::Val(text));
}

// The shown text of the anchor that an outer anchor encloses.
std::string InnerShown(const std::string& shown) {
  const size_t start = shown.find(kAnchorStart);
  if (start == std::string::npos) return shown;
  const size_t close = shown.find('>', start);
  return close == std::string::npos ? shown : shown.substr(close + 1);
}

// The address lines the taxonomy has elements for; the writer numbers further lines on.
constexpr int kLastAddressLine = 3;
const char* const kAddressElements[] = {"AddressLine1", "AddressLine2", "AddressLine3", "PostalCodeZip"};

// One "Office" address line anchor of a line: where it starts and ends, its shown
// text, and the number of its AddressLine element.
struct AddressAnchor {
  // Offsets into the line as it was scanned. They hold only until the line changes, so
  // FoldExtraAddressLines gathers its edits before applying them.
  size_t start, textStart, textEnd, end;
  size_t digitsStart, digitsEnd;
  int number;
};

// Finds the anchors in line order, without regard to letter case. The number must be followed at
// once by the closing quote, so a tag with a member field after it is passed over.
std::vector<AddressAnchor> OfficeAddressAnchors(const std::string& line) {
  static const std::string kHead = core::UpperCase(kAnchorStart) + "\"OFFICE UK-BUS_ADDRESSLINE";
  std::vector<AddressAnchor> out;
  for (size_t p = line.find(kAnchorStart); p != std::string::npos; p = line.find(kAnchorStart, p + 1)) {
    if (core::UpperCase(line.substr(p, kHead.size())) != kHead) continue;
    const size_t digits = p + kHead.size();
    size_t q = digits;
    const int number = ReadDigits(line, q, 1, 4);
    if (number < 0 || q >= line.size() || line[q] != '"') continue;
    const size_t gt = line.find('>', q);
    const size_t close = gt == std::string::npos ? gt : line.find(kClose, gt + 1);
    // An anchor that encloses another is left to the conversion as it stands.
    if (close == std::string::npos || line.find(kAnchorStart, gt) < close) continue;
    out.push_back({p, gt + 1, close, close + std::strlen(kClose), digits, q, number});
  }
  return out;
}

}  // namespace

// Strips the prefixes in one fixed order: address kind, PY:, M:, D:, C-, T: or F:, S with a digit,
// then D or R with a digit. The text must already be in capitals. "PY:M:C-USD:S3:UK-CORE_TURNOVER"
// gives previous, sign, unit USD, scale 3 and the parts "uk-core" and "TURNOVER". A prefix out of
// this order stays in the text and is taken for the namespace.
ParsedTag ParseTagText(std::string text, const TagSyntax& syntax) {
  ParsedTag tag;
  // An address line's tag text names its address kind first ("OFFICE UK-BUS_..."); no
  // other tag text holds a blank before its namespace ends.
  if (const size_t blank = text.find(' ');
      syntax.addressKinds && blank != std::string::npos && blank > 0 && blank < text.find_first_of("_:")) {
    tag.addressKind = text.substr(0, blank);
    text = core::Trim(text.substr(blank + 1));
  }
  // A prefix is taken only when the text is longer than the given length, so that something is
  // left to name the element.
  auto take = [&](std::string_view prefix, size_t longerThan) {
    return text.size() > longerThan && StartsWith(text, prefix);
  };
  if (take("PY:", 3)) { tag.previous = true; text.erase(0, 3); }
  if (take("M:", 3)) { tag.sign = true; text.erase(0, 2); }
  if (take("D:", 3)) { tag.dpl = true; text.erase(0, 2); }
  if (take("C-", 2)) {
    // Exactly three capitals must stand before the colon: "C-USD:" is taken, "C-US:" and "C-USDX:"
    // are bad. Emit gives a tag with a bad code a value error.
    const std::string code = text.substr(2, 3);
    const bool letters = code.size() == 3 && IsUpperLetter(code[0]) && IsUpperLetter(code[1]) &&
                         IsUpperLetter(code[2]);
    if (letters && text.size() > 5 && text[5] == ':') {
      tag.unitCode = code;
      text.erase(0, 6);
    } else {
      // The prefix ends at its ":", so the element after it is still found and the
      // tag is reported rather than silently lost.
      tag.badUnitCode = true;
      const size_t colon = text.find(':');
      text.erase(0, colon == std::string::npos ? std::min<size_t>(6, text.size()) : colon + 1);
    }
  }
  if (syntax.booleanPrefixes) {
    if (take("T:", 3)) { tag.boolean = true; text.erase(0, 2); }
    if (take("F:", 3)) { tag.boolean = false; text.erase(0, 2); }
  }
  // S3: means the figure is shown in thousands; the digit goes out as the fact's scale attribute.
  if (text.size() > 4 && text[0] == 'S' && text[1] >= '1' && text[1] <= '9' && text[2] == ':') {
    tag.scale = text[1] - '0';
    text.erase(0, 3);
  }
  // D2: gives decimals 2, and R3: gives decimals -3, which in XBRL means accurate to thousands.
  if (text.size() > 4 && text[2] == ':') {
    if (text[0] == 'D' && text[1] >= '1' && text[1] <= '4') {
      tag.decimals = text[1] - '0';
      text.erase(0, 3);
    } else if (text[0] == 'R' && text[1] >= '1' && text[1] <= '6') {
      tag.decimals = -(text[1] - '0');
      text.erase(0, 3);
    }
  }
  // The first "|" and every "." end a part; further "|" join members in one part;
  // the first "_" separates the namespace from the element.
  ReplaceAll(text, ".", ":");
  // "UK-CORE_X|BUS_DIRECTOR.1.S" ends as "uk-core", "X", "BUS_DIRECTOR", "1" and "S";
  // "UK-CORE_X|A|B" ends as "uk-core", "X" and "A!B". The first bar becomes a point so that the
  // next replacement spares it, and the last replacement makes it a separating colon.
  if (size_t bar = text.find('|'); bar != std::string::npos) text[bar] = '.';
  ReplaceAll(text, "|", "!");
  if (size_t underscore = text.find('_'); underscore != std::string::npos) text[underscore] = ':';
  ReplaceAll(text, ".", ":");
  // Every auditors' report fact is the auditors' own: their member goes last.
  if (syntax.auditorsMember && text.find("UK-AUREP") != std::string::npos &&
      text.find(kAuditorsMember) == std::string::npos)
    text += std::string(":") + kAuditorsMember;
  if (text.empty()) return tag;
  size_t from = 0;
  while (true) {
    const size_t colon = text.find(':', from);
    tag.parts.push_back(text.substr(from, colon == std::string::npos ? colon : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  // SetOfNamespace compares exactly with lower-case names such as "uk-core"; the other parts stay
  // as they are.
  tag.parts[0] = core::LowerCase(tag.parts[0]);
  return tag;
}

// Suggests the period one year back, ending the day before this one starts: "01/04/2023" gives
// 01/04/2022 to 31/03/2023.
PeriodDates PreviousPeriodPresets(const std::string& periodStart) {
  contexts::IdDate(periodStart);  // refuses anything but a real DD/MM/YYYY date
  const int day = std::stoi(periodStart.substr(0, 2));
  const int month = std::stoi(periodStart.substr(3, 2));
  const int year = std::stoi(periodStart.substr(6, 4));
  PeriodDates presets;
  // The day is cut to the month's length a year earlier: a start on 29/02/2024 gives 28/02/2023.
  presets.start = DayFirst(std::min(day, DaysInMonth(month, year - 1)), month, year - 1);
  if (day > 1)
    presets.end = DayFirst(day - 1, month, year);
  else if (month > 1)
    presets.end = DayFirst(DaysInMonth(month - 1, year), month - 1, year);
  else
    presets.end = DayFirst(31, 12, year - 1);
  return presets;
}

Frs102TagConverter::Frs102TagConverter(ConversionState& state, ConversionUi& ui,
                                       ConverterFlavour flavour)
    : state_(state), ui_(ui), flavour_(flavour) {}

Frs102TagConverter::~Frs102TagConverter() = default;

// Folding comes first because it needs the address anchors as written. An inner anchor kept in a
// fact's text is met by a later turn of the loop, after its outer anchor.
void Frs102TagConverter::ConvertLine(std::string& line) {
  FoldExtraAddressLines(line);
  // Each call replaces one anchor start, so the loop ends.
  while (Contains(line, kAnchorStart)) line = ConvertTagFRS102(line);
}

std::string Frs102TagConverter::ConvertTagFRS102(const std::string& line) {
  try {
    return Convert(line);
  } catch (const core::AppError& e) {
    ui_.MessageBox(e.text(), 16, "");
    throw;
  } catch (const std::exception& e) {
    ui_.MessageBox(e.what(), 16, "");
    throw core::AppError(core::kErrInvalidCall, e.what());
  }
}

// Gives back the anchor's text as no fact. With a marker it also makes a register entry, in which
// the marker stands where a filed fact has its context id.
Frs102TagConverter::Replacement Frs102TagConverter::Shown(const Anchor& a, const char* marker) {
  if (marker) {
    const std::string name = a.element.name.empty() ? a.part1 : a.element.name;
    contexts::Populateerrors(state_.FactRegister, a.ns + ":" + name, name, a.shown, marker, "");
  }
  return {a.shown, false};
}

std::string Frs102TagConverter::Convert(const std::string& line) {
  const size_t start = line.find(kAnchorStart);
  if (start == std::string::npos) return line;
  const size_t startEnd = line.find('>', start);
  const size_t close = startEnd == std::string::npos ? startEnd : line.find(kClose, startEnd + 1);
  if (close == std::string::npos) {
    // Without its closing tag the anchor cannot be a fact: its start tag goes, its
    // text stays, and the user is told.
    const std::string startTag =
        line.substr(start, startEnd == std::string::npos ? std::string::npos : startEnd + 1 - start);
    ui_.MessageBox("The tag " + startTag + " has no closing </a> on its line; its text is kept without a fact.",
                   48, "");
    return line.substr(0, start) +
           (startEnd == std::string::npos ? std::string() : line.substr(startEnd + 1));
  }

  Anchor a;
  // Step 1: the tag text between the quotes, and the shown text.
  const size_t segmentStart = start + std::strlen(kAnchorStart);
  // The closing quote is sought only up to the next anchor, so an unclosed one cannot swallow a
  // neighbour's tag. Without it the tag text is empty and the anchor ends as plain text.
  const size_t next = line.find(kAnchorStart, segmentStart);
  const std::string segment =
      line.substr(segmentStart, next == std::string::npos ? next : next - segmentStart);
  const size_t quote = segment.find('"', 1);
  std::string tagText = quote == std::string::npos ? std::string() : core::UpperCase(segment.substr(0, quote + 1));
  ReplaceAll(tagText, "\"", "");
  a.shown = GetAnchorText(line);
  a.tagText = segment.substr(0, quote == std::string::npos ? 0 : quote + 1);
  ReplaceAll(a.tagText, "\"", "");
  // Steps 2 to 4.
  a.tag = ParseTagText(tagText, flavour_.syntax);
  // Must come before Emit, as it adds the previous-period and detailed profit-and-loss contexts
  // that Emit expects in the registry.
  ApplyPeriodPrefixes(a.tag);
  const size_t doubled = line.find(kDoubledClose, start);
  // The pair must begin at this anchor's own closing tag; one further along the line belongs to
  // another anchor.
  a.doubled = doubled != std::string::npos && doubled == close;

  // The size before the writer runs shows whether a repeated fact added an entry that must be
  // taken out again.
  const size_t recorded = state_.FactRegister.size();
  Replacement r = Emit(a);
  if (r.isFact && !contexts::NoteFactWritten(state_, r.text)) {
    // The same fact, value and all, is already in the document (a registered number on
    // the cover and under the balance sheet): filed once, shown here as plain text.
    if (state_.FactRegister.size() > recorded) state_.FactRegister.pop_back();
    r = Shown(a);
  }
  // Runs for facts that stay in the line, not for repeats or for outer figures moved to the hidden
  // text.
  if (r.isFact) Committed(a);
  std::string result = line.substr(0, start) + r.text;
  if (a.doubled) {
    // The pair of closing tags is skipped as a whole. A fact has already put the inner one back
    // inside itself; plain text needs it added here, or the inner anchor would have no end.
    if (!r.isFact) result += kClose;
    result += line.substr(doubled + std::strlen(kDoubledClose));
  } else {
    result += line.substr(close + std::strlen(kClose));
  }
  return result;
}

void Frs102TagConverter::ApplyPeriodPrefixes(const ParsedTag& tag) {
  // A tag without T: or F: leaves the state's last answer alone; BooleanFact reads the tag's own
  // answer instead.
  if (tag.boolean) state_.BooleanFactTrue = *tag.boolean;
  contexts::ContextInputs in = ContextInputsOf(state_);
  if (tag.previous && !state_.PrevContextsAdded) {
    // If either date is missing, the user is asked, with presets from this period's start, and the
    // answer replaces both. Cancelling ends in an error, since previous-period figures have no
    // context without the dates.
    const bool datesGiven = !state_.PrevPeriodStart.empty() && !state_.PrevPeriodEnd.empty();
    if (!datesGiven && !state_.PeriodStart.empty()) {
      const std::optional<PeriodDates> dates = ui_.EnterDates(PreviousPeriodPresets(state_.PeriodStart));
      if (!dates)
        throw core::AppError(core::kErrInvalidCall,
                             "The previous period's dates are needed for its figures.");
      state_.PrevPeriodStart = dates->start;
      state_.PrevPeriodEnd = dates->end;
    }
    contexts::AddPreviousYearContexts(in);
  }
  if (tag.dpl && tag.previous) contexts::AddPreviousDplContexts(in);
  if (tag.dpl) contexts::AddCurrentDplContexts(in);
}

// Decides in a fixed order and stops at the first obstacle: tag shape, element, data type, unit
// code, context, value. Later steps rely on earlier ones: the choice of context reads `instant`,
// which comes from the element's period type.
Frs102TagConverter::Replacement Frs102TagConverter::Emit(Anchor& a) {
  if (!a.tag.addressKind.empty()) return AddressFact(a);
  // Step 5: the element.
  const std::vector<std::string>& parts = a.tag.parts;
  if (parts.size() < 2) return Shown(a);
  a.part1 = parts[1].substr(0, parts[1].find('!'));
  // FindElement registers an error of its own for a "uk-gaap" tag; comparing the sizes keeps the
  // same anchor from being listed twice.
  const size_t recorded = state_.FactRegister.size();
  if (!FindElement(a)) {
    // A tag the taxonomy lacks keeps its text; unless the lookup already said why, the
    // check is told, so that the value is not lost without a word.
    if (flavour_.reportUnknownElements && state_.FactRegister.size() == recorded)
      contexts::Populateerrors(state_.FactRegister, parts[0] + ":" + a.part1, a.part1, a.shown,
                               contexts::kMarkerUnknownElement, "");
    return Shown(a);
  }
  a.instant = a.element.periodType != "duration";
  const Family family = FamilyOf(a.element.type);
  if (family == Family::Other) return Shown(a, contexts::kMarkerValueError);
  if (a.tag.badUnitCode) return Shown(a, contexts::kMarkerValueError);
  // An empty date stays plain text without a marker, unlike a date that cannot be read.
  if (family == Family::Date && a.shown.empty()) return Shown(a);

  // Step 6: the context; a fact is written only on one that exists.
  a.id = ChooseContext(a);
  // ChooseContext can compose an id without making the context, so the registry is asked; a fact
  // on an unwritten context would point to nothing.
  if (a.id.empty() || !state_.ContextRegistry.IsWritten(a.id))
    return Shown(a, contexts::kMarkerDimensionError);

  // Steps 7 and 8.
  switch (family) {
    case Family::Numeric: return NumericFact(a);
    case Family::Date: return DateFact(a);
    case Family::Boolean: return BooleanFact(a);
    case Family::Ratio: return RatioFact(a);
    case Family::Text:
    case Family::Fixed: break;
    case Family::Other: return Shown(a);
  }
  const std::string& name = a.element.name;
  if (name == "DescriptionPrincipalActivities") state_.PrincipalActivitiesTagged = true;
  if (name == flavour_.accountsSigner || name == flavour_.reportSigner) return SignerFact(a);
  const bool fixed = family == Family::Fixed;
  // An id starting with "FY", as those of the plain period contexts do, puts the fixed item on the
  // list of dimension errors, though the fact is still written.
  if (fixed && !flavour_.fixedInExclude && a.id.size() >= 2 &&
      core::UpperCase(a.id.substr(0, 2)) == "FY")
    contexts::Populateerrors(state_.FactRegister, a.ns + ":" + a.part1, a.part1, a.shown,
                             contexts::kMarkerDimensionError, "");
  return {TextFact(a, a.ns, name, fixed, a.id), true};
}

// Loads the element sets at the first tag and keeps them for later ones. A known namespace is
// searched in its own set alone; for any other the business set is tried with the element as
// written, which must then carry "bus_" itself, as in "UK-GAAP_BUS_X".
bool Frs102TagConverter::FindElement(Anchor& a) {
  const std::vector<std::string>& parts = a.tag.parts;
  if (!sets_) sets_ = std::make_unique<ElementSets>(state_);
  std::optional<FoundElement> found;
  if (const auto set = ElementSets::SetOfNamespace(parts[0])) {
    a.ns = parts[0];
    found = sets_->Find(*set, a.part1);
  } else {
    if (parts[0] == "uk-gaap")
      contexts::Populateerrors(state_.FactRegister, parts[0] + ":" + a.part1, a.part1, a.shown,
                               contexts::kMarkerError, "");
    // An element found in the business set is written under the prefix the document
    // declares for it, whatever namespace the tag text gave.
    a.ns = "uk-bus";
    found = sets_->FindInBusWithoutPrefix(a.part1);
  }
  if (!found) return false;
  a.element = *found;
  return true;
}

// A type that is not listed here becomes Other, which Emit answers with a value error.
Frs102TagConverter::Family Frs102TagConverter::FamilyOf(const std::string& type) const {
  const std::string t = core::LowerCase(type);
  if (t == "xbrli:monetaryitemtype" || t == "shares") return Family::Numeric;
  if (t == "xbrli:stringitemtype") return Family::Text;
  if (t == "xbrli:fixeditemtype" || t == "types:fixeditemtype") return Family::Fixed;
  if (t == "xbrli:dateitemtype") return Family::Date;
  if (t == "xbrli:booleanitemtype") return Family::Boolean;
  if (t == "xbrli:decimalitemtype" || t == "xbrli:percentitemtype") return Family::Ratio;
  return Family::Other;
}

std::string Frs102TagConverter::DimensionContext(const std::string& member, int position,
                                                 bool duration, bool atStart, bool previous) {
  return AddDimensionContextFRS102(state_, member, position, duration, atStart, previous);
}

std::string Frs102TagConverter::StartPeriodContext(const std::string& member, int position,
                                                   bool duration, bool atStart, bool previous) {
  return AddStartPeriodContextFRS102(state_, ui_, member, position, duration, atStart, previous);
}

// The number of parts decides: two mean a plain period context, three a member field, four a field
// with a dotted suffix, and five a member with a number and a start or end field, as in
// "UK-CORE_X|M.2.S". An empty id means no context, which Emit reports as a dimension error.
std::string Frs102TagConverter::ChooseContext(Anchor& a) {
  switch (a.tag.parts.size()) {
    case 2: {
      const std::string& end = a.tag.previous ? state_.PrevPeriodEnd : state_.PeriodEnd;
      // The id is only composed here; no context is added. An instant takes the same id with "A"
      // after it.
      return (a.tag.dpl ? "DPLFY" : "FY") + contexts::IdDate(end) + (a.instant ? "A" : "");
    }
    case 3: return ContextOfOneField(a);
    case 4: return ContextOfDottedMember(a);
    case 5: return ContextOfNumberedMember(a);
    default: return {};  // more member fields than a context can take
  }
}

// Reuses a context found under the key, else has one made and registered. Officers are recorded
// only on the second path, so an anchor that finds the context does not record them again.
std::string Frs102TagConverter::ContextOfOneField(Anchor& a) {
  std::string f1 = (a.tag.previous ? "Prev" : "") + a.tag.parts[2];
  std::string key = f1;
  if (a.instant) {
    const size_t bang = f1.find('!');
    // The "B" sets an instant apart from a duration of the same member. It goes after the "!" when
    // there is one: "X!Y" is sought as "X!BY", plain "X" as "XB".
    key = bang == std::string::npos ? f1 + "B" : f1.substr(0, bang + 1) + "B" + f1.substr(bang + 1);
  }
  ReplaceAll(key, "_", ".");
  std::string id = state_.ContextRegistry.FindContext(key, "!");
  if (!id.empty()) return id;
  std::string member = f1;
  ReplaceAll(member, "_", ".");
  id = a.tag.dpl ? StartPeriodContext(member, 0, !a.instant, false, a.tag.previous)
                 : DimensionContext(member, 0, !a.instant, false, a.tag.previous);
  if (id.empty()) return id;
  state_.ContextRegistry.AddSlot(id, id);
  if (Contains(member, flavour_.directorMark)) AddPerson(true, member, a.shown, id);
  if (Contains(member, flavour_.secretaryMark)) {
    AddPerson(false, member, a.shown, id);
    // Tells SignerFact that this very anchor introduced the secretary, so its own shown text was
    // recorded as the name.
    a.registeredSecretary = true;
  }
  return id;
}

std::string Frs102TagConverter::ContextOfDottedMember(Anchor& a) {
  const std::string f1 = (a.tag.previous ? "Prev" : "") + a.tag.parts[2];
  std::string f2 = a.tag.parts[3];
  // Numbers lose their leading zeros, so "M.01" and "M.1" share one context.
  if (const auto n = WholeNumber(f2)) f2 = std::to_string(*n);
  const std::string key = f1 + f2 + (a.instant ? "B" : "");
  std::string id = state_.ContextRegistry.FindContext(key);
  if (!id.empty()) return id;
  const std::string member = f1 + "." + f2;
  id = a.tag.dpl ? StartPeriodContext(member, 0, !a.instant, false, a.tag.previous)
                 : DimensionContext(member, 0, !a.instant, false, a.tag.previous);
  if (id.empty()) return id;
  state_.ContextRegistry.AddSlot(key, id);
  if (Contains(f2, "DIRECTOR")) AddPerson(true, key, a.shown, id);
  if (f2 == "COMPANYSECRETARY") AddPerson(false, member, a.shown, id);
  return id;
}

std::string Frs102TagConverter::ContextOfNumberedMember(Anchor& a) {
  std::string f1 = a.tag.parts[2];
  // Officers are named with or without the business prefix.
  const std::string officer = f1.rfind("BUS_", 0) == 0 ? f1.substr(4) : f1;
  // Officers leave before the general lookup, because they need a context each and a place in the
  // lists that signers are matched against.
  if (officer == "DIRECTOR") return OfficerContext(a, true);
  if (officer == "SECRETARY" || officer == "COMPANYSECRETARY") return OfficerContext(a, false);
  const std::string& f2 = a.tag.parts[3];
  // The last field matters only for an instant: "S" puts it at the period's start, with suffix
  // "A", and anything else at the end, with suffix "B".
  const bool atStart = a.instant && a.tag.parts[4] == "S";
  const std::string suffix = !a.instant ? "" : atStart ? "A" : "B";
  std::string id = state_.ContextRegistry.FindContext((a.tag.previous ? "Prev" : "") + f1 + suffix);
  if (!id.empty()) return id;
  if (a.tag.previous) f1 = "Prev" + f1;
  // A field that is no whole number counts as position 0; one above 32767 ends in an error before
  // the value is narrowed.
  const long long number = WholeNumber(f2).value_or(0);
  if (number > 32767)
    throw core::AppError(core::kErrOverflow, "The member number " + f2 + " is too large.");
  const int position = static_cast<int>(number);
  id = DimensionContext(f1, position, !a.instant, atStart, a.tag.previous);
  if (id.empty()) return id;
  state_.ContextRegistry.AddSlot(id, id);
  return id;
}

// Finds or makes the context of one numbered officer. For a director numbered "01" on a duration,
// the key is the flavour's officer prefix and "DIRECTOR1"; an instant adds "A" or "B", and a
// previous-period tag puts "Prev" in front.
std::string Frs102TagConverter::OfficerContext(Anchor& a, bool director) {
  const std::string& f2 = a.tag.parts[3];
  const bool atStart = a.instant && a.tag.parts[4] == "S";
  const std::string suffix = !a.instant ? "" : atStart ? "A" : "B";
  const std::optional<long long> number = WholeNumber(f2);
  // The taxonomy numbers its officers from 1; the member is what the anchor's number
  // names, so each officer has a context of its own.
  const std::string member = std::string(director ? "Director" : "CompanySecretary") + f2;
  const std::string memberText =
      std::string(flavour_.officerPrefix) + (director ? "DIRECTOR" : "COMPANYSECRETARY") +
      (number ? std::to_string(*number) : f2);
  const std::string key = (a.tag.previous ? "Prev" : "") + memberText + suffix;
  std::string id = state_.ContextRegistry.FindContext(key);
  if (!id.empty()) return id;
  // Number 0 or a text makes no context; the empty id leads to the message below, and Emit then
  // lists a dimension error.
  if (number && *number >= 1)
    id = DimensionContext((a.tag.previous ? "Prev" : "") + memberText, 0, !a.instant, atStart,
                          a.tag.previous);
  if (id.empty()) {
    ui_.MessageBox("The officer tag " + a.tagText + " names " + member +
                       ", which is not among the taxonomy's officers; \"" + a.shown +
                       "\" is kept without a fact.",
                   48, "");
    return id;
  }
  state_.ContextRegistry.AddSlot(key, id);
  // An officer of the previous period does not sign this period's accounts.
  if (!a.tag.previous) AddPerson(director, member, a.shown, id);
  return id;
}

// Bypasses ChooseContext: the address kind and element are checked here, and an accepted line goes
// on the registered office context. A refused line stays on the page, with a message to the user
// and an error marker.
Frs102TagConverter::Replacement Frs102TagConverter::AddressFact(Anchor& a) {
  const std::vector<std::string>& parts = a.tag.parts;
  a.ns = parts.empty() ? std::string() : parts[0];
  a.part1 = parts.size() > 1 ? parts[1] : std::string();
  if (a.tag.addressKind != "OFFICE") {
    ui_.MessageBox("The address line \"" + a.shown + "\" is tagged " + a.tagText +
                       "; only a registered office address is filed, so the line is kept without a fact.",
                   48, "");
    return Shown(a, contexts::kMarkerError);
  }
  if (!sets_) sets_ = std::make_unique<ElementSets>(state_);
  std::optional<FoundElement> found;
  if (parts.size() == 2 && a.ns == "uk-bus") found = sets_->Find(ElementSetId::Bus, a.part1);
  const bool addressLine =
      found && std::any_of(std::begin(kAddressElements), std::end(kAddressElements),
                           [&](const char* e) { return core::LowerCase(found->name) == core::LowerCase(e); });
  if (!addressLine) {
    ui_.MessageBox("The registered office line \"" + a.shown + "\" is tagged " + a.tagText +
                       ", which is no address line of the taxonomy; the line is kept without a fact.",
                   48, "");
    return Shown(a, contexts::kMarkerError);
  }
  a.element = *found;
  a.instant = a.element.periodType != "duration";
  a.id = RegisteredOfficeContext(a.instant);
  return {TextFact(a, a.ns, a.element.name, false, a.id), true};
}

std::string Frs102TagConverter::RegisteredOfficeContext(bool instant) {
  // Address lines of one period kind share a context; the "B" keeps an instant apart from a
  // duration.
  const std::string key = std::string("RegisteredOffice") + (instant ? "B" : "");
  std::string id = state_.ContextRegistry.FindContext(key);
  if (!id.empty()) return id;
  contexts::ContextInputs in = ContextInputsOf(state_);
  const contexts::PeriodKind kind = instant ? contexts::PeriodKind::EndInstant : contexts::PeriodKind::Duration;
  // The taxonomy files the registered office as a contact type, beside the address
  // lines in its contact-information hypercube.
  id = contexts::AddDimensionalContext(
      in, contexts::DimensionalContextId("RegisteredOffice", 0, kind, false),
      {{"uk-bus:EntityContactTypeDimension", "uk-bus:RegisteredOffice"}}, kind, false);
  state_.ContextRegistry.AddSlot(key, id);
  return id;
}

void Frs102TagConverter::FoldExtraAddressLines(std::string& line) {
  const std::vector<AddressAnchor> anchors = OfficeAddressAnchors(line);
  struct Edit {
    size_t from, to;
    std::string text;
  };
  std::vector<Edit> edits;
  std::string folded;  // the lines joined to the target, for the message
  const AddressAnchor* target = nullptr;
  std::string extra;
  // Closes the current target: the collected text becomes one insertion before its closing tag. It
  // must also run after the loop, or the last address would lose the text joined to it.
  auto finish = [&] {
    if (target && !extra.empty()) edits.push_back({target->textEnd, target->textEnd, extra});
    extra.clear();
    target = nullptr;
  };
  for (size_t k = 0; k < anchors.size(); ++k) {
    const AddressAnchor& an = anchors[k];
    if (an.number < kLastAddressLine) {
      finish();  // a new address begins
      continue;
    }
    if (an.number == kLastAddressLine || !target) {
      finish();
      target = &an;
      if (an.number != kLastAddressLine)
        edits.push_back({an.digitsStart, an.digitsEnd, std::to_string(kLastAddressLine)});
      continue;
    }
    const std::string shown = line.substr(an.textStart, an.textEnd - an.textStart);
    extra += ", " + shown;
    folded += (folded.empty() ? "" : ", ") + shown;
    // The joining text before the line goes with it.
    size_t from = an.start;
    // A target is set at this point, so an earlier anchor exists and k - 1 is valid.
    const size_t previousEnd = anchors[k - 1].end;
    const std::string joiner = line.substr(previousEnd, an.start - previousEnd);
    // Only a plain break or comma goes with the removed anchor; other text between the two stays
    // on the page.
    if (joiner == "<br />" || joiner == ", ") from = previousEnd;
    edits.push_back({from, an.end, ""});
  }
  finish();
  if (edits.empty()) return;
  // An insertion is recorded after the removals that follow it in the line, so the edits need
  // sorting. They all refer to the unedited line and do not overlap, so one copying pass applies
  // them.
  std::sort(edits.begin(), edits.end(), [](const Edit& x, const Edit& y) { return x.from < y.from; });
  std::string result;
  size_t copied = 0;
  for (const Edit& e : edits) {
    result += line.substr(copied, e.from - copied) + e.text;
    copied = e.to;
  }
  result += line.substr(copied);
  line = result;
  if (!folded.empty())
    ui_.MessageBox("The registered office address has more lines than the taxonomy's " +
                       std::to_string(kLastAddressLine) + " address lines; \"" + folded +
                       "\" is filed with address line " + std::to_string(kLastAddressLine) + ".",
                   48, "");
}

// Fills parallel lists that count from 1, as SignerFact reads them; slot 0 is no officer. Resizing
// to count + 1 also cuts off longer lists, which matters because ResetConversionState sets the
// counts to 0 without clearing them. The name is the shown text of the anchor that introduced the
// officer.
void Frs102TagConverter::AddPerson(bool director, const std::string& member,
                                   const std::string& name, const std::string& contextId) {
  size_t& count = director ? state_.DirectorCount : state_.SecretaryCount;
  std::vector<std::string>& members = director ? state_.DirectorMembers : state_.SecretaryMembers;
  std::vector<std::string>& names = director ? state_.DirectorNames : state_.SecretaryNames;
  std::vector<std::string>& contextIds = director ? directorContexts_ : secretaryContexts_;
  ++count;
  members.resize(count + 1);
  names.resize(count + 1);
  contextIds.resize(count + 1);
  members[count] = flavour_.directorMemberIsContext && director ? contextId : member;
  names[count] = name;
  contextIds[count] = contextId;
}

// Splits the shown text into currency symbol, brackets or minus, and digits. Only the digits go
// inside the fact and the rest is put back around it: "(£1,234)" gives a bracket, the symbol, the
// fact holding "1,234" and the closing bracket.
Frs102TagConverter::Replacement Frs102TagConverter::NumericFact(Anchor& a) {
  // An outer numeric fact may not enclose the inner one: it reads the inner anchor's
  // text and is written hidden, and the inner anchor becomes the fact in place.
  const std::string shown = core::Trim(a.doubled ? InnerShown(a.shown) : a.shown);
  static const std::pair<const char*, const char*> kCurrencies[] = {
      {"\xA3", "&#163;"}, {"\x80", "&#8364;"}, {"$", "&#36;"}, {"\xA5", "&#165;"}, {"\xA2", "&#162;"}};
  const std::pair<const char*, const char*>* currency = nullptr;
  for (const auto& pair : kCurrencies)
    if (Contains(shown, pair.first) || Contains(shown, pair.second)) currency = &pair;
  std::string value = shown;
  if (currency) {
    ReplaceAll(value, currency->first, "");
    ReplaceAll(value, currency->second, "");
    value = core::Trim(value);
  }
  const bool bracketed = value.size() >= 2 && value.front() == '(' && value.back() == ')';
  // A leading minus goes outside the fact, as brackets do: the format reads no sign.
  const bool minus = !bracketed && value.size() > 1 && value[0] == '-';
  const std::string number = core::Trim(bracketed ? value.substr(1, value.size() - 2)
                                        : minus  ? value.substr(1)
                                                 : value);
  const bool shares = core::LowerCase(a.element.type) == "shares";

  std::string content;
  std::string unit;
  const char* format = nullptr;
  if (shares) {
    // Share counts are written as bare digits without a format: "1,000" gives "1000", decimals are
    // rounded and an empty text gives 0.
    std::string digits = number;
    ReplaceAll(digits, ",", "");
    const std::optional<long long> whole = digits.empty() ? 0LL : WholeNumber(digits);
    if (!whole) return Shown(a, contexts::kMarkerValueError);
    content = std::to_string(*whole);
    unit = "Shares";
  } else if (value == "-") {
    content = "-";
    format = flavour_.dashFormat;
  } else if (IsNumDotDecimal(number)) {
    content = number;
    format = flavour_.numberFormat;
  } else {
    return Shown(a, contexts::kMarkerValueError);
  }
  // Registered only once the value has passed; a refused value has returned above with its marker
  // entry, so an anchor does not get both.
  contexts::Populateerrors(state_.FactRegister, a.ns + ":" + a.element.name, a.element.name, value,
                           a.id, a.tupleRef);
  if (shares) {
    state_.SharesUnitUsed = true;
  } else if (!a.tag.unitCode.empty()) {
    unit = a.tag.unitCode;
    // A unit named by the tag is added to the resources here, as CloseHeader adds the conversion
    // currency, Shares and Pure but not this one.
    contexts::AddCurrencyUnit(unit, state_.UnitRegistry, state_.ResourcesText);
  } else {
    unit = core::UpperCase(state_.ConversionCurrency);
  }

  std::string fact = "<ix:nonFraction  contextRef='" + a.id + "'";
  if (a.tag.scale != 0) fact += " scale='" + std::to_string(a.tag.scale) + "'";
  fact += " decimals='" + std::to_string(a.tag.decimals) + "'";
  fact += " name='" + (a.ns == "dpl" ? std::string("dpl-core") : a.ns) + ":" + a.element.name + "'" +
          a.tupleAttributes;
  // The M: prefix alone makes a figure negative. Brackets and a minus on the page are plain
  // characters outside the fact, so "(1,234)" without M: is filed as 1,234. A dash takes no sign.
  if (a.tag.sign && value != "-") fact += " sign='-'";
  fact += " unitRef='" + unit + "'";
  if (format) fact += std::string(" format='") + format + "'";
  fact += ">" + content;
  if (a.doubled) {
    // The outer fact goes to the hidden text, and the inner anchor returned with the shown text is
    // converted by the next turn of ConvertLine.
    state_.HiddenText += fact + "</ix:nonFraction>" + kCrLf;
    return Shown(a);
  }
  fact += "</ix:nonFraction>";
  if (currency) fact = currency->second + fact;
  if (bracketed) fact = "(" + fact + ")";
  if (minus) fact = "-" + fact;
  return {fact, true};
}

std::string Frs102TagConverter::TextFact(Anchor& a, const std::string& ns, const std::string& name,
                                         bool fixed, const std::string& id) {
  std::string fact =
      "<ix:nonNumeric   contextRef='" + id + "' name='" + ns + ":" + name + "'" + a.tupleAttributes;
  // A doubled close ends the inner anchor inside whatever wraps the value.
  const std::string value = a.shown + (a.doubled ? kClose : "");
  // The shown words of a fixed item are kept out of its value, by ix:exclude or by the nocontent
  // format, as the flavour asks.
  if (fixed && flavour_.fixedInExclude)
    fact += "><ix:exclude>" + value + "</ix:exclude>";
  else
    fact += (fixed ? " format='ixt2:nocontent'>" : ">") + value;
  fact += "</ix:nonNumeric>";
  contexts::Populateerrors(state_.FactRegister, ns + ":" + name, name, a.shown, id, a.tupleRef);
  return fact;
}

// Files the signer as an empty hidden fact on the context of the officer whose name the anchor
// shows. Directors are tried before secretaries, without regard to letter case. The officer must
// already be recorded, by an earlier anchor or by this one's member field; a name that comes later
// is not seen.
Frs102TagConverter::Replacement Frs102TagConverter::SignerFact(Anchor& a) {
  const std::string& name = a.element.name;
  const std::string qname = a.ns + ":" + name;
  auto sign = [&](const std::string& person, const std::string& contextId) {
    state_.HiddenText += "<ix:nonNumeric contextRef='" + contextId + "' name='" + qname +
                         "'></ix:nonNumeric>" + kCrLf;
    contexts::Populateerrors(state_.FactRegister, qname, name, name, person, "");
  };
  const std::string shown = core::LowerCase(a.shown);
  if (!a.shown.empty()) {
    for (size_t i = 1; i <= state_.DirectorCount; ++i) {
      const std::string& director = state_.DirectorNames[i];
      if (core::LowerCase(director) != shown) continue;
      sign(director, directorContexts_[i]);
      // The visible name also becomes a fact, on the director's context. A copy is changed because
      // Convert still needs the text of `a` if this fact turns out to be a repeat.
      if (flavour_.signerBecomesOfficer) {
        Anchor officer = a;
        officer.shown = core::Trim(a.shown);
        return {TextFact(officer, "uk-bus", "NameEntityOfficer", false, directorContexts_[i]), true};
      }
      std::string text = a.shown;
      if (!director.empty()) ReplaceAll(text, director, director + " ");
      return {text, false};
    }
    bool secretarySigned = false;
    for (size_t i = 1; i <= state_.SecretaryCount; ++i) {
      if (core::LowerCase(state_.SecretaryNames[i]) != shown) continue;
      sign(state_.SecretaryNames[i], secretaryContexts_[i]);
      if (a.registeredSecretary)
        return {TextFact(a, "uk-bus", "NameEntityOfficer", false, secretaryContexts_[i]), true};
      // Prevents the signer error below but not the director warning, which is set whenever
      // neither loop has returned.
      secretarySigned = true;
      break;
    }
    // A name that is nobody's files no signer: the check lists it.
    if (!secretarySigned)
      contexts::Populateerrors(state_.FactRegister, qname, name, a.shown, contexts::kMarkerSignerError, "");
  }
  std::string names;
  for (size_t i = 1; i <= state_.DirectorCount; ++i)
    names += (i > 1 ? "," : "") + state_.DirectorNames[i];
  const bool accounts = name == flavour_.accountsSigner;
  (accounts ? state_.SigningDirectorWarning : state_.DirectorReportWarning) =
      std::string("The Tag ") + (accounts ? flavour_.accountsSigner : "DirectorSigningReport") +
      " is present but the value(" + a.shown +
      ") its tagged as doesnt have a valid director defined in the xbrl. Valid Names are " + kCrLf +
      names;
  return Shown(a);
}

// The format must match the form written, so `longForm` selects it: a month in words is normalised
// by ReadDate, while a numeric date keeps its text.
Frs102TagConverter::Replacement Frs102TagConverter::DateFact(Anchor& a) {
  const std::optional<DateForm> date = ReadDate(a.shown);
  if (!date) return Shown(a, contexts::kMarkerValueError);
  std::string fact = "<ix:nonNumeric   contextRef='" + a.id + "' name='" + a.ns + ":" +
                     a.element.name + "' format='" +
                     (date->longForm ? flavour_.longDateFormat : flavour_.dateFormat) + "'" +
                     a.tupleAttributes + ">" + date->content;
  contexts::Populateerrors(state_.FactRegister, a.ns + ":" + a.element.name, a.element.name,
                           a.shown, a.id, a.tupleRef);
  if (a.doubled) fact += kClose;
  return {fact + "</ix:nonNumeric>", true};
}

// The T: or F: prefix wins over the text: "T:UK-BUS_X" around "Dormant" is true, and the word
// stays on the page. Without a prefix the text must be TRUE, YES, FALSE or NO in any letter case,
// else it is a value error.
Frs102TagConverter::Replacement Frs102TagConverter::BooleanFact(Anchor& a) {
  // The anchor's own answer: its prefix, else what it shows.
  std::optional<bool> value = a.tag.boolean;
  if (!value) {
    const std::string shown = core::UpperCase(core::Trim(a.doubled ? InnerShown(a.shown) : a.shown));
    if (shown == "TRUE" || shown == "YES") value = true;
    if (shown == "FALSE" || shown == "NO") value = false;
  }
  if (!value) return Shown(a, contexts::kMarkerValueError);
  std::string fact = "<ix:nonNumeric contextRef='" + a.id + "' name='" + a.ns + ":" +
                     a.element.name + "'" +
                     (*value ? " format='ixt2:booleantrue'>" : " format='ixt2:booleanfalse'>") +
                     a.shown;
  if (a.doubled) fact += kClose;
  contexts::Populateerrors(state_.FactRegister, a.ns + ":" + a.element.name, a.element.name,
                           a.shown, a.id, "");
  return {fact + "</ix:nonNumeric>", true};
}

// "12.5%" on a percent element gives the content 12.5 with scale -2, which is 0.125; "-3" on a
// decimal element gives the content 3 with a minus in the sign attribute.
Frs102TagConverter::Replacement Frs102TagConverter::RatioFact(Anchor& a) {
  const double value = LeadingNumber(a.doubled ? InnerShown(a.shown) : a.shown);
  const bool percent = core::LowerCase(a.element.type) == "xbrli:percentitemtype";
  // A percent is shown in hundredths; any other ratio as it stands. A negative value
  // is written by its sign attribute, since the content reads no minus.
  std::string fact = "<ix:nonFraction contextRef='" + a.id + "' unitRef = 'Pure' decimals='2'";
  if (percent) fact += " scale ='-2'";
  if (value < 0) fact += " sign='-'";
  fact += " name='" + a.ns + ":" + a.element.name + "'>" + PlainNumber(std::fabs(value));
  // Tells CloseHeader that the Pure unit is needed; set before the doubled case returns, as a
  // hidden fact refers to the unit too.
  state_.PureUnitUsed = true;
  // Registered like every other fact, so that the checks see it filed.
  contexts::Populateerrors(state_.FactRegister, a.ns + ":" + a.element.name, a.element.name, a.shown, a.id,
                           a.tupleRef);
  if (a.doubled) {
    state_.HiddenText += fact + "</ix:nonFraction>" + kCrLf;
    return Shown(a);
  }
  return {fact + "</ix:nonFraction>", true};
}

}  // namespace ixbrl::frs102
