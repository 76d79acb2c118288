#pragma once
// The written document around the converted body: the hidden header (the opener, the
// hidden facts, the schema references, the contexts and units), the hidden facts that
// every filing needs, and the assembly of header and body into the final text.

#include <optional>
#include <string>
#include <string_view>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"

namespace ixbrl::frs102 {

inline constexpr const char* kFrs102Schema =
    "https://xbrl.frc.org.uk/FRS-102/2023-01-01/FRS-102-2023-01-01.xsd";
// The detailed profit-and-loss concepts are not part of the FRS 102 entry point.
inline constexpr const char* kDplSchema =
    "https://xbrl.frc.org.uk/dpl/2023-01-01/dpl-2023-01-01.xsd";

// The header texts that are not kept in the state (HiddenText and ResourcesText are).
struct HeaderTexts {
  std::string opener;
  std::string references;
  std::string closer;
};

// Whether the document names a detailed profit-and-loss concept, as a fact or as a
// dimension or member: its schema must then be referenced too.
bool UsesDplConcepts(std::string_view body, const ConversionState& state);

// "31/03/2024" -> "31 March 2024".
std::string LongDate(const std::string& date);

// Begins the header: the opener, HiddenText with the two period-date facts, the
// references with one schemaRef (two for full accounts), and ResourcesText with the
// three base contexts. Both period dates must be set.
HeaderTexts BeginHeader(ConversionState& state);

// The hidden facts of the entity that the accounts do not tag: dormancy and trading
// status, accounting standards, accounts type, audit status, and (for reduced
// accounts) the principal activities; asks `ui` for a missing trading status or
// legal form. A member whose dimension the taxonomy lacks gets no fact: it is
// recorded as a dimension error instead, so that the checks report it.
void AddHiddenFacts(ConversionState& state, ConversionUi& ui, std::optional<bool> dormantAnswer);

// The units (the conversion currency once, Shares when used, Pure always or only when
// used) and the closing tags of every header text; `hiddenTail` goes last in ix:hidden.
void CloseHeader(ConversionState& state, HeaderTexts& header, bool pureOnlyWhenUsed = false,
                 const std::string& hiddenTail = "");

// What a flow's assembly writes of its own: the end date's format, and whether the
// detailed profit-and-loss schema may be referenced.
struct AssemblyOptions {
  const char* endDateFormat = "ixt2:datedaymonthyearen";
  bool dplSchema = true;
};

inline constexpr const char* kEndDateName = "uk-bus:EndDateForPeriodCoveredByReport";

// The id of the instant context at the period end ("FY" + end + "A").
std::string EndInstantId(const ConversionState& state);

// The end-date fact the assembly wraps around the period end shown on the page, on the
// instant context at the period end.
std::string EndDateFact(const ConversionState& state, const AssemblyOptions& options);

// The document: every line of `body` trimmed, the hidden header after the "<body>"
// line, the first line showing the period end with it wrapped as the end-date fact,
// unless the hidden section holds that fact or the page files its own end date on the
// same context.
// Throws AppError when the body has no "<body>" line, as the document would have no
// contexts.
// `spare` is a buffer no longer needed to write the document into.
std::string AssembleDocument(std::string_view body, const ConversionState& state,
                             HeaderTexts& header, const AssemblyOptions& options = {},
                             std::string spare = {});

// `bytes` without a leading UTF-8 byte-order mark and without NUL bytes.
std::string WithoutMarkAndNuls(std::string_view bytes);
// The same, in place.
void DropMarkAndNuls(std::string& bytes);

}  // namespace ixbrl::frs102
