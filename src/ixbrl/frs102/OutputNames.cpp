/*
 * Builds both names from the state and the abbreviated kind alone, touching no file.
 */
#include "ixbrl/frs102/OutputNames.h"

#include <algorithm>

namespace ixbrl::frs102 {

OutputNames OutputFileNames(const ConversionState& state, const std::string& abbreviatedKind) {
  if (state.PeriodEnd.empty()) {
    // Without a period end, the account kind changes only the staging name.
    const bool abbreviated = state.DormantAccounts || state.GaapAbbreviated;
    return {"FAXBRL.html", abbreviated ? "1FAABBR.html" : "1FAXBRL.html"};
  }
  std::string end = state.PeriodEnd;
  // A slash would split the name into folders.
  std::replace(end.begin(), end.end(), '/', '-');
  std::string output;
  // Dormant wins when both flags are set.
  if (state.DormantAccounts)
    output = end + "DORM.html";
  else if (state.GaapAbbreviated)
    output = end + abbreviatedKind + ".html";
  else
    output = end + "XBRL.html";
  return {output, "1" + output};
}

}  // namespace ixbrl::frs102
