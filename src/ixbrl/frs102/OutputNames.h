#pragma once
// The names of a conversion's output file and of the staging file it is assembled in,
// both in the client folder. The staging clean-up while the input is read and the
// output step use this one naming, so they always mean the same file.

#include <string>

#include "ixbrl/ConversionState.h"

namespace ixbrl::frs102 {

struct OutputNames {
  std::string output;
  std::string staging;
};

// From PeriodEnd, DormantAccounts and GaapAbbreviated: "31-03-2024XBRL.html" and
// "131-03-2024XBRL.html" for a period end of 31/03/2024; "FAXBRL.html" without one.
// Abbreviated accounts are named by `abbreviatedKind` ("s444" here, "ABBR" for the
// older UK-GAAP accounts).
OutputNames OutputFileNames(const ConversionState& state, const std::string& abbreviatedKind = "s444");

}  // namespace ixbrl::frs102
