#pragma once
// The document texts of the UK-GAAP flow: the html element, which binds every prefix
// the flow writes to its 2009 namespace, the one schema reference, the output names,
// and the facts of the hidden section.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ixbrl/ConversionState.h"
#include "ixbrl/frs102/Document.h"
#include "ixbrl/frs102/OutputNames.h"

namespace ixbrl::ukgaap {

// Each prefix the flow writes, with its 2009 namespace.
struct Binding {
  const char* prefix;
  const char* ns;
};
inline constexpr Binding kBindings[] = {
    {"uk-gaap", "http://www.xbrl.org/uk/gaap/core/2009-09-01"},
    {"uk-bus", "http://www.xbrl.org/uk/cd/business/2009-09-01"},
    {"uk-direp", "http://www.xbrl.org/uk/reports/direp/2009-09-01"},
    {"uk-aurep", "http://www.xbrl.org/uk/reports/aurep/2009-09-01"},
    {"uk-countries", "http://www.xbrl.org/uk/cd/countries/2009-09-01"},
};

// The html element that replaces the input's "<html>" line.
extern const std::string_view kHtmlElement;
// The one schema reference; it brings in business, countries and both reports.
extern const std::string_view kSchemaRefLine;

// E + "DORM.html", E + "ABBR.html" or E + "XBRL.html" and their staging names.
frs102::OutputNames UkGaapOutputNames(const ConversionState& state);

// The hidden facts after the author tuple: the start date at the end instant, and the
// author's name and description in the author tuple at orders 1 and 2.
std::string HiddenHeadFacts(const ConversionState& state);

// Begins the header: the opener, HiddenText with the author tuple and the head facts,
// the one schema reference, and the end instant and the duration as base contexts.
// Both period dates must be set and TupleList must hold entry 0 alone.
frs102::HeaderTexts BeginUkGaapHeader(ConversionState& state);

// Once the anchors are converted: where the page files the period start on the end
// instant, the hidden start date is taken out, so that the date is filed once; else
// the hidden one is recorded for the check.
void SettleHiddenStartDate(ConversionState& state);

// How the flow assembles its document: the end date in the older long-date format, and
// no detailed profit-and-loss schema.
inline constexpr frs102::AssemblyOptions kAssembly{"ixt:datelonguk", false};

// What the first pass read from the anchors of trading status, dormancy and the
// cash-flow exemption; nothing when no anchor gave a yes or no.
struct PreScanAnswers {
  std::optional<bool> trading;
  std::optional<bool> dormant;
  std::optional<bool> cashFlowExempt;
};

// The closing hidden facts: each filed only from its anchor's answer. For a missing
// cash-flow answer no fact is filed and `warnings` gets a line naming it; a missing
// trading or dormancy answer is left to the check, which asks for every such fact. A
// fact the tag converter has filed already, value and all, is not filed again.
std::string HiddenTailFacts(const ConversionState& state, const PreScanAnswers& answers,
                            std::vector<std::string>& warnings);

// Records, once the document is assembled, the facts the driver filed itself after
// the start date: the answered closing facts it wrote (not those the converter filed)
// and the end date when the assembly wrapped it.
void RecordFiledFacts(ConversionState& state, const PreScanAnswers& answers, std::string_view document);

}  // namespace ixbrl::ukgaap
