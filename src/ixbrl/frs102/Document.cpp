/*
 * Builds the hidden header of the FRS 102 document and merges it into the body of the accounts.
 * BeginHeader starts the hidden and resources sections afresh, AddHiddenFacts fills them,
 * CloseHeader adds units and end tags, and AssembleDocument writes everything behind the <body>
 * line; the calls have to come in that order. The two growing sections live in the conversion
 * state, while HeaderTexts carries the opener, references and closer from call to call. The
 * functions at the end strip a byte order mark and NUL bytes from raw text.
 */
#include "ixbrl/frs102/Document.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Text.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/contexts/Contexts.h"
#include "ixbrl/contexts/FactRegister.h"
#include "ixbrl/dialogs/ConfirmChoices.h"
#include "ixbrl/frs102/Dimensions.h"
#include "ixbrl/frs102/Passes.h"

namespace ixbrl::frs102 {

namespace {

constexpr const char* kCrLf = "\r\n";

// In English whatever the system's language, since the format ixt2:datedaymonthyearen reads
// English month names.
const char* const kMonthNames[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};

std::string SchemaRefHrefFirst(const char* target) {
  return std::string("<link:schemaRef xlink:href=\"") + target +
         "\" xlink:type=\"simple\"/>\r\n";
}
std::string SchemaRefTypeFirst(const char* target) {
  return std::string("<link:schemaRef xlink:type=\"simple\" xlink:href=\"") + target +
         "\"/>\r\n";
}

// The rest has to begin inside the start tag and close it, as in " format='...'>31 March 2023";
// nothing here adds the ">".
std::string HiddenFact(const std::string& context, const std::string& name,
                       const std::string& rest) {
  return "<ix:nonNumeric contextRef='" + context + "' name='uk-bus:" + name + "'" + rest +
         "</ix:nonNumeric>\r\n";
}

std::string DateFact(const std::string& context, const std::string& name,
                     const std::string& date) {
  return HiddenFact(context, name, " format='ixt2:datedaymonthyearen'>" + date);
}

// Writes and records a hidden fact with no content.
void AddEmptyFact(ConversionState& state, const std::string& context, const std::string& name,
                  const char* format) {
  state.HiddenText += HiddenFact(context, name, std::string(" format='") + format + "'>");
  contexts::Populateerrors(state.FactRegister, "uk-bus:" + name, name, "", "", "");
}

// The fact on the context of `member`; without a dimension for the member no fact can
// be filed, so the member is recorded as a dimension error for the checks to report.
void AddMemberFact(ConversionState& state, const std::string& member, const std::string& name) {
  // The first true asks for a duration, which makes the second, atStart, irrelevant.
  const std::string context = AddDimensionContextFRS102(state, member, 0, true, true, false);
  if (context.empty()) {
    contexts::Populateerrors(state.FactRegister, "uk-bus:" + name, name, member,
                             contexts::kMarkerDimensionError, "");
    return;
  }
  AddEmptyFact(state, context, name, "ixt2:nocontent");
}

// The fact on the member's context unless the accounts already tag that member.
void AddMemberFactIfUntagged(ConversionState& state, const std::string& member,
                             const std::string& name) {
  if (state.ContextRegistry.FindContext(member).empty()) AddMemberFact(state, member, name);
}

// Ends each line with CR LF, the last one too, so a text that already ends in CR LF gains an empty
// line: "a\r\n" is written as "a" and an empty line.
void AppendLines(std::string& out, std::string_view text, bool trim) {
  size_t from = 0;
  while (true) {
    const size_t end = text.find(kCrLf, from);
    const std::string_view line =
        text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    out += trim ? core::Trim(line) : std::string(line);
    out += kCrLf;
    if (end == std::string_view::npos) return;
    from = end + 2;
  }
}

}  // namespace

// A plain text search over the body and both header sections, so it has to run once these are
// complete. The flag covers a detailed lookup that left no such prefix in the text.
bool UsesDplConcepts(std::string_view body, const ConversionState& state) {
  for (const std::string_view prefix : {"dpl-core:", "dpl-frc:"})
    if (body.find(prefix) != std::string_view::npos ||
        state.HiddenText.find(prefix) != std::string::npos ||
        state.ResourcesText.find(prefix) != std::string::npos)
      return true;
  return state.DplDimensionUsed;
}

// Turns "31/03/2023" into "31 March 2023" and keeps a leading zero, as in "01 April 2022". A wrong
// length or a month outside 1 to 12 gives the empty text; the day and the separators are not
// checked, and a month that does not start with a number makes stoi throw.
std::string LongDate(const std::string& date) {
  if (date.size() != 10) return "";
  const int month = std::stoi(date.substr(3, 2));
  if (month < 1 || month > 12) return "";
  return date.substr(0, 2) + " " + kMonthNames[month - 1] + " " + date.substr(6, 4);
}

HeaderTexts BeginHeader(ConversionState& state) {
  HeaderTexts header;
  header.opener = "<div style='display:none'>\r\n<ix:header>\r\n";
  const std::string end = contexts::IdDate(state.PeriodEnd);
  // An assignment, not an addition: whatever an earlier conversion left in the section is dropped,
  // so no fact may be filed before this call.
  state.HiddenText = "<ix:hidden>\r\n";
  // Both period dates stand on the period-end instant: that is where the filing rules
  // read them, whatever instant a date names.
  state.HiddenText += DateFact("FY" + end + "A", "StartDateForPeriodCoveredByReport",
                               LongDate(state.PeriodStart));
  state.HiddenText +=
      DateFact("FY" + end + "A", "EndDateForPeriodCoveredByReport", LongDate(state.PeriodEnd));
  // One reference to the entry point: a second one to the same schema adds nothing
  // and reads as a fault to the filing checks.
  header.references = "<ix:references>\r\n" + SchemaRefHrefFirst(kFrs102Schema);
  // Set before the inputs are taken, because they carry this text to the context builders.
  state.ResourcesText = "<ix:resources>";
  contexts::ContextInputs inputs = ContextInputsOf(state);
  contexts::AddBaseContexts(inputs);
  return header;
}

// Files the facts the accounts do not show themselves. What can be told from the state is filed
// directly, and the user is asked once, at the end, for whatever is still missing.
void AddHiddenFacts(ConversionState& state, ConversionUi& ui, std::optional<bool> dormantAnswer) {
  const std::string duration = "FY" + contexts::IdDate(state.PeriodEnd);
  bool tradingMissing = false;
  // No answer counts as not dormant. Only a dormant entity can lack a trading status, since the
  // other branch files one straight on the period's context.
  if (dormantAnswer.value_or(false)) {
    AddEmptyFact(state, duration, "EntityDormantTruefalse", "ixt2:booleantrue");
    tradingMissing =
        state.ContextRegistry.FindContext("BUS.ENTITYHASNEVERTRADED").empty() &&
        state.ContextRegistry.FindContext("BUS.ENTITYNOLONGERTRADINGBUTTRADEDINPAST").empty();
  } else {
    AddEmptyFact(state, duration, "EntityDormantTruefalse", "ixt2:booleanfalse");
    AddEmptyFact(state, duration, "EntityTradingStatus", "ixt2:nocontent");
  }
  AddMemberFactIfUntagged(state, "BUS.FRS102", "AccountingStandardsApplied");
  AddMemberFactIfUntagged(
      state, state.GaapAbbreviated ? "BUS.ABBREVIATEDACCOUNTS" : "BUS.FULLACCOUNTS",
      "AccountsType");
  // The auditors' report is tested first and wins if both reports are tagged.
  const char* audit = state.AuditorsReportTagged      ? "BUS.AUDITED"
                      : state.AccountantsReportTagged ? "BUS.AUDITEXEMPTWITHACCOUNTANTSREPORT"
                                                      : "BUS.AUDITEXEMPT-NOACCOUNTANTSREPORT";
  AddMemberFactIfUntagged(state, audit, "AccountsStatusAuditedOrUnaudited");

  const bool legalFormMissing = dialogs::IsLegalFormMissing(state.ContextRegistry);
  if (!tradingMissing && !legalFormMissing) return;
  const ConfirmAnswer answer = ui.Confirm({tradingMissing, legalFormMissing});
  // Only what was asked for is filed, and an empty choice files nothing.
  if (tradingMissing && !answer.tradingStatusMember.empty())
    AddMemberFact(state, answer.tradingStatusMember, "EntityTradingStatus");
  if (legalFormMissing && !answer.legalFormMember.empty())
    AddMemberFact(state, answer.legalFormMember, "LegalFormEntity");
}

void CloseHeader(ConversionState& state, HeaderTexts& header, bool pureOnlyWhenUsed,
                 const std::string& hiddenTail) {
  contexts::AddCurrencyUnit(state.ConversionCurrency, state.UnitRegistry, state.ResourcesText);
  if (state.SharesUnitUsed)
    state.ResourcesText +=
        contexts::GetUnit("Shares", false, state.TagConnection.get(), state.SqlText);
  // The pure unit is left out only if the caller wants it on use and it was not used; the shares
  // unit depends on use alone.
  if (state.PureUnitUsed || !pureOnlyWhenUsed)
    state.ResourcesText += contexts::GetUnit("Pure", false, state.TagConnection.get(), state.SqlText);
  state.ResourcesText += "</ix:resources>\r\n";
  header.closer = "</ix:header>\r\n</div>\r\n";
  // The tail goes in before the end tag so that the caller's extra facts still lie inside the
  // hidden section.
  state.HiddenText += hiddenTail + "</ix:hidden>\r\n";
}

std::string EndInstantId(const ConversionState& state) { return "FY" + contexts::IdDate(state.PeriodEnd) + "A"; }

// Has the same attribute order and quotes as HiddenFact, because AssembleDocument looks for this
// exact text in the hidden section.
std::string EndDateFact(const ConversionState& state, const AssemblyOptions& options) {
  return "<ix:nonNumeric contextRef='" + EndInstantId(state) + "' name='" + kEndDateName +
         "' format='" + options.endDateFormat + "'>" + LongDate(state.PeriodEnd) + "</ix:nonNumeric>";
}

std::string AssembleDocument(std::string_view body, const ConversionState& state,
                             HeaderTexts& header, const AssemblyOptions& options, std::string spare) {
  // The references were left open by BeginHeader so that this second schema can still be added
  // before the end tag below.
  if (options.dplSchema && UsesDplConcepts(body, state))
    header.references += SchemaRefTypeFirst(kDplSchema);
  header.references += "</ix:references>\r\n";

  const std::string shownEnd = LongDate(state.PeriodEnd);
  const std::string endFact = EndDateFact(state, options);
  // The hidden section may already file the very same fact, or the page its own end
  // date (whose text would be wrapped again inside it): it is then not filed twice.
  bool endWrapped = shownEnd.empty() || state.HiddenText.find(endFact) != std::string::npos ||
                    contexts::FactFiledOn(state.FactRegister, kEndDateName, EndInstantId(state));
  bool bodyFound = false;
  std::string out = Recycled(std::move(spare), body.size() + state.HiddenText.size() +
                                                   state.ResourcesText.size() + 1024);
  size_t from = 0;
  while (from < body.size()) {
    size_t end = body.find(kCrLf, from);
    std::string line(body.substr(from, end == std::string_view::npos ? body.npos : end - from));
    from = end == std::string_view::npos ? body.size() : end + 2;
    // An empty date would be found in any line, which is why endWrapped starts out true for it.
    // Only the first line showing the date is changed, but every occurrence on that line is
    // wrapped.
    if (!endWrapped && line.find(shownEnd) != std::string::npos) {
      ReplaceAll(line, shownEnd, endFact);
      endWrapped = true;
    }
    // Compared before trimming, so an indented <body> or one with attributes does not count and
    // leads to the exception below.
    if (line == "<body>") {
      bodyFound = true;
      out += "<body xml:lang='en'>\r\n\r\n";
      // Inline XBRL requires hidden, references and resources in this order within the header.
      AppendLines(out, header.opener, false);
      AppendLines(out, state.HiddenText, false);
      AppendLines(out, header.references, false);
      AppendLines(out, state.ResourcesText, false);
      size_t at = 0;
      // The closer's lines are trimmed and written without the empty line after them.
      while (at < header.closer.size()) {
        size_t stop = header.closer.find(kCrLf, at);
        // A last line without CR LF runs to the end of the text, and the step of 2 then ends the
        // loop.
        if (stop == std::string::npos) stop = header.closer.size();
        out += core::Trim(std::string_view(header.closer).substr(at, stop - at)) + kCrLf;
        at = stop + 2;
      }
      continue;
    }
    out += core::Trim(line) + kCrLf;
  }
  if (!bodyFound)
    throw core::AppError(core::kErrDamagedFile,
                         "The accounts have no <body> line, so the document would have no "
                         "contexts: nothing was written.");
  return out;
}

// Works in place. The mark is looked for first and only at the very start; std::remove then moves
// the kept bytes forward and erase cuts off the leftover tail.
void DropMarkAndNuls(std::string& bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
}

// Does the same for bytes the caller keeps: the view is shortened and the result is a new string.
std::string WithoutMarkAndNuls(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes)
    if (c != '\0') out += c;
  return out;
}

}  // namespace ixbrl::frs102
