#pragma once
// The UK-GAAP conversion of CA1, abbreviated and dormant accounts: the passes of the
// FRS 102 conversion through the work files "FA.tmp1", "FA.tmp1a", "FA.tmp2a" and
// "FA.tmp2", with this flow's databases, header, hidden facts and names. Every step,
// and every anchor, is a unit that a failure reports through the error report with
// Abort, Retry and Ignore.

#include <functional>
#include <string>
#include <vector>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/frs102/Driver.h"

namespace ixbrl::ukgaap {

inline constexpr const char* kTagDatabase = "TavoraTag.sqlite";
inline constexpr const char* kTaxonomyDatabase = "Treecodes.sqlite";

// The path of the document written, or "" when nothing was written: no input, a
// database missing (said in a message), a period date missing (said in a message), or
// a failure answered with Abort, Ignore on a step, or no answer. Retry runs the failed
// step or anchor again; Ignore on an anchor keeps its shown text and the check warns.
// On an early end the work files written so far stay, the connections are closed and
// an earlier output stays whole. `checkOutput`, when given, is called once the output
// is complete with its path and the warnings of the hidden facts not filed.
using OutputCheck = std::function<void(const std::string& output, const std::vector<std::string>& notFiled)>;
std::string OpenHtmlUkGaap(ConversionState& state, ConversionUi& ui,
                           const frs102::ConversionRequest& request,
                           const OutputCheck& checkOutput = {});

}  // namespace ixbrl::ukgaap
