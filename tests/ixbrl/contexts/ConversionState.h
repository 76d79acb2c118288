#pragma once
// The part of a conversion's state that the context builders use, with a period of
// 01/01/2023 to 31/12/2023 and the year before it.

#include <string>

#include "ixbrl/contexts/Contexts.h"

namespace ixbrl::contexts::testing {

struct ConversionState {
  std::string EntityIdentifier = "01234567";
  std::string PeriodStart = "01/01/2023";
  std::string PeriodEnd = "31/12/2023";
  std::string PrevPeriodStart = "01/01/2022";
  std::string PrevPeriodEnd = "31/12/2022";
  std::string ResourcesText;
  ixbrl::contexts::ContextRegistry ContextRegistry;
  bool DplContextsAdded = false;
  bool PrevDplContextsAdded = false;
  bool PrevContextsAdded = false;
  ContextInputs inputs{EntityIdentifier, PeriodStart,     PeriodEnd,         PrevPeriodStart,
                       PrevPeriodEnd,    ResourcesText,   ContextRegistry,   DplContextsAdded,
                       PrevDplContextsAdded, PrevContextsAdded};
};

}  // namespace ixbrl::contexts::testing
