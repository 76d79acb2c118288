#pragma once
// The entry popup's services for tests without the schedules: no code picked, no
// narratives.

#include "listwin/PickList.h"

namespace listwin::testing {

class QuietEntryPopupServices : public EntryPopupServices {
 public:
  int PickCode(ListContext&, const std::string&, const std::string&, int) override { return 0; }
  int NarrativeCount() override { return 0; }
  std::string Narrative(int) override { return {}; }
};

}  // namespace listwin::testing
