#include "ixbrl/frs102/OutputNames.h"

#include <algorithm>

namespace ixbrl::frs102 {

OutputNames OutputFileNames(const ConversionState& state) {
  if (state.PeriodEnd.empty()) {
    const bool abbreviated = state.DormantAccounts || state.GaapAbbreviated;
    return {"FAXBRL.html", abbreviated ? "1FAABBR.html" : "1FAXBRL.html"};
  }
  std::string end = state.PeriodEnd;
  std::replace(end.begin(), end.end(), '/', '-');
  std::string output;
  if (state.DormantAccounts)
    output = end + "DORM.html";
  else if (state.GaapAbbreviated)
    output = end + "s444.html";
  else
    output = end + "XBRL.html";
  return {output, "1" + output};
}

}  // namespace ixbrl::frs102
