/*
 * Writes the fixed texts and hidden facts of the UK-GAAP document and keeps the fact register in
 * step with them. The driver calls BeginUkGaapHeader before the anchors are converted,
 * SettleHiddenStartDate after them, HiddenTailFacts when the header is closed and RecordFiledFacts
 * on the assembled document. ConversionState carries HiddenText, ResourcesText and FactRegister
 * between these calls. Facts are found again by building the same text a second time, so the
 * period dates must not change in between.
 */
#include "ixbrl/ukgaap/Document.h"

#include "core/Error.h"
#include "ixbrl/contexts/Contexts.h"
#include "ixbrl/contexts/FactRegister.h"
#include "ixbrl/frs102/Dimensions.h"
#include "ixbrl/ukgaap/FactRules.h"
#include "ixbrl/ukgaap/Tuples.h"

namespace ixbrl::ukgaap {

// A prefix added to kBoundPrefixes must be declared here too, or the names written under it would
// be unbound in the XML.
const std::string_view kHtmlElement =
    "<html xmlns='http://www.w3.org/1999/xhtml' xmlns:iso4217='http://www.xbrl.org/2003/iso4217' "
    "xmlns:ix='http://www.xbrl.org/2008/inlineXBRL' xmlns:link='http://www.xbrl.org/2003/linkbase' "
    "xmlns:xbrli='http://www.xbrl.org/2003/instance' xmlns:xlink='http://www.w3.org/1999/xlink' "
    "xmlns:ixt='http://www.xbrl.org/inlineXBRL/transformation/2010-04-20' "
    "xmlns:xbrldi='http://xbrl.org/2006/xbrldi' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
    " xmlns:uk-gaap=\"http://www.xbrl.org/uk/gaap/core/2009-09-01\""
    " xmlns:uk-bus=\"http://www.xbrl.org/uk/cd/business/2009-09-01\""
    " xmlns:uk-direp=\"http://www.xbrl.org/uk/reports/direp/2009-09-01\""
    " xmlns:uk-aurep=\"http://www.xbrl.org/uk/reports/aurep/2009-09-01\""
    " xmlns:uk-countries=\"http://www.xbrl.org/uk/cd/countries/2009-09-01\">";

const std::string_view kSchemaRefLine =
    "<link:schemaRef xlink:href=\"http://www.xbrl.org/uk/gaap/core/2009-09-01/uk-gaap-full-2009-09-01.xsd\" "
    "xlink:type=\"simple\"/>";

namespace {

constexpr const char* kCrLf = "\r\n";

// `attributes` follows the name's closing quote directly, so it must be empty or begin with a
// blank. `value` goes in as it stands and must already be fit for XML.
std::string Fact(const std::string& context, const std::string& name, const std::string& attributes,
                 const std::string& value) {
  return "<ix:nonNumeric contextRef='" + context + "' name='" + name + "'" + attributes + ">" + value +
         "</ix:nonNumeric>" + kCrLf;
}

}  // namespace

// The driver hands FirstPass the same "ABBR" for its staging clean-up, so the two must change
// together.
frs102::OutputNames UkGaapOutputNames(const ConversionState& state) {
  return frs102::OutputFileNames(state, "ABBR");
}

namespace {

constexpr const char* kStartDateName = "uk-bus:StartDateForPeriodCoveredByReport";

// Used both to file the fact and to find it again for removal, so both texts match to the byte.
// The start date is filed on the end instant, not on an instant of its own.
std::string HiddenStartDateFact(const ConversionState& state) {
  return Fact(frs102::EndInstantId(state), kStartDateName, "", contexts::ElementDate(state.PeriodStart));
}

}  // namespace

// The tupleRef is fixed as Tuple.1, so the author tuple must be the first one numbered.
std::string HiddenHeadFacts(const ConversionState& state) {
  const std::string end = contexts::IdDate(state.PeriodEnd);
  return HiddenStartDateFact(state) +
         Fact("FY" + end, "uk-bus:NameAuthor", " order='1' tupleRef='Tuple.1'", "Tavora Accounts Production") +
         Fact("FY" + end, "uk-bus:DescriptionOrTitleAuthor", " order='2' tupleRef='Tuple.1'", "Software");
}

// HiddenText and ResourcesText are assigned, not appended to, so an attempt repeated after an
// error starts afresh; the driver resets TupleList and ContextRegistry in the same unit. The
// elements opened here stay open for later facts and contexts.
frs102::HeaderTexts BeginUkGaapHeader(ConversionState& state) {
  frs102::HeaderTexts header;
  header.opener = "<div style='display:none'>\r\n<ix:header>\r\n";
  state.HiddenText = "<ix:hidden>\r\n";
  TupleNumbering(state).AddAuthorTuple();
  state.HiddenText += HiddenHeadFacts(state);
  header.references = "<ix:references>\r\n" + std::string(kSchemaRefLine) + kCrLf;
  state.ResourcesText = "<ix:resources>";
  contexts::ContextInputs inputs = frs102::ContextInputsOf(state);
  contexts::AddBaseContexts(inputs, false);
  return header;
}

// Must run after the second pass, when the register holds the page's own facts, and before the
// header is closed over HiddenText.
void SettleHiddenStartDate(ConversionState& state) {
  if (contexts::FactFiledOn(state.FactRegister, kStartDateName, frs102::EndInstantId(state))) {
    // The page files the start date itself: filed hidden as well, it would be one fact
    // twice, with its value written two ways.
    const std::string hidden = HiddenStartDateFact(state);
    if (const size_t at = state.HiddenText.find(hidden); at != std::string::npos)
      state.HiddenText.erase(at, hidden.size());
    return;
  }
  // Recorded so that the check finds the period start filed.
  contexts::Populateerrors(state.FactRegister, kStartDateName, "StartDateForPeriodCoveredByReport",
                           contexts::ElementDate(state.PeriodStart), frs102::EndInstantId(state), "");
}

namespace {

// `answer` refers into the PreScanAnswers given to TailItems, so an item must not outlive it.
struct TailItem {
  const std::optional<bool>& answer;
  const char* name;
  // The check asks for the fact itself when it is missing.
  bool checked;
};

std::vector<TailItem> TailItems(const PreScanAnswers& answers) {
  return {{answers.trading, "uk-bus:EntityTrading", true},
          {answers.dormant, "uk-bus:EntityDormant", true},
          {answers.cashFlowExempt, "uk-gaap:CompanyExemptFromPreparingCashFlowStatementUnderFRS1", false}};
}

}  // namespace

// Only writes text; RecordFiledFacts does the recording later. `warnings` is appended to, so the
// driver clears it before each attempt.
std::string HiddenTailFacts(const ConversionState& state, const PreScanAnswers& answers,
                            std::vector<std::string>& warnings) {
  const std::string context = "FY" + contexts::IdDate(state.PeriodEnd);
  std::string text;
  for (const TailItem& item : TailItems(answers)) {
    // Tests whether there is an answer, not what it is: a "no" is filed as false. With trading
    // answered and the other two missing, one fact is filed and one warning added, for the
    // cash-flow exemption.
    if (item.answer) {
      // The converter may have filed the very same fact from the tagged answer.
      const std::string fact = HiddenBooleanFact(context, item.name, *item.answer);
      if (!contexts::FactWritten(state, fact)) text += fact;
    } else if (!item.checked)
      warnings.push_back(std::string("The accounts do not tag ") + item.name +
                         " with a yes or no, so it is not filed.");
  }
  return text;
}

// `document` must be the assembled text, since the end date counts as filed only if its wrapped
// form is found there, built with the same kAssembly the driver assembles with.
void RecordFiledFacts(ConversionState& state, const PreScanAnswers& answers, std::string_view document) {
  const std::string end = contexts::IdDate(state.PeriodEnd);
  for (const TailItem& item : TailItems(answers))
    // Recorded when written here; a fact the converter filed is recorded already.
    if (item.answer && contexts::NoteFactWritten(state, HiddenBooleanFact("FY" + end, item.name, *item.answer))) {
      // Cuts the prefix: "uk-bus:EntityDormant" is recorded under the local name "EntityDormant".
      const std::string name = std::string(item.name).substr(std::string(item.name).find(':') + 1);
      contexts::Populateerrors(state.FactRegister, item.name, name, *item.answer ? "true" : "false",
                               "FY" + end, "");
    }
  // The end date the assembly wrapped; one the page files is recorded already.
  if (!contexts::FactFiledOn(state.FactRegister, frs102::kEndDateName, frs102::EndInstantId(state)) &&
      document.find(frs102::EndDateFact(state, kAssembly)) != std::string_view::npos)
    contexts::Populateerrors(state.FactRegister, frs102::kEndDateName, "EndDateForPeriodCoveredByReport",
                             contexts::ElementDate(state.PeriodEnd), frs102::EndInstantId(state), "");
}

}  // namespace ixbrl::ukgaap
