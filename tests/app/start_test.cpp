// The program's start as main() makes it: the start list, Accounts and the client picker.

#include "AppDriver.h"

namespace apptest {

TEST_F(AppRoad, AccountsOpensTheChosenClientOnItsSchedules) {
  StartProgram();
  OpenClient();
  EXPECT_EQ(ActiveSlot(), schedules::kScheduleListSlot);
  EXPECT_EQ(Caption(schedules::kScheduleListSlot), "List of Data Schedules");
  EXPECT_NE(FindRow(schedules::kScheduleListSlot, 1, "Year-end journals"), 0);
  EXPECT_NE(app->mainLogic.Caption().find("HARBOUR"), std::string::npos) << app->mainLogic.Caption();
}

// With no server set (the demo's settings) there is no master-client check at all.
TEST_F(AppRoad, AccountsWithNoServerSetShowsNoConnectionBox) {
  StartProgram();
  OpenClient();
  for (const SeenBox& box : boxes->seen)
    EXPECT_EQ(box.text.find("Connection problem"), std::string::npos) << Describe(box);
}

}  // namespace apptest
