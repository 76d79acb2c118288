// The program's start as main() makes it: the start list, Accounts and the client picker.

#include "AppDriver.h"
#include "core/Files.h"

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

// A lock another workstation recorded in the client folder: the picker's choice is
// told where and since when the client is in use, and asked on its own, No first,
// whether that workstation has stopped; Yes opens the client under this instance's lock.
TEST_F(AppRoad, AnotherWorkstationsLockIsAskedAboutOnItsOwnBeforeOpening) {
  core::WriteFileAtomically(install.ClientFolder() + "L.TMP", "OTHER-WS\r\n 4242\r\n\r\n 1765000000\r\n");
  StartProgram();
  boxes->Always("Connection problem");
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  boxes->Answer("Already in use on OTHER-WS since ", "OK");
  boxes->Answer("Has OTHER-WS stopped", "Yes");
  app->startWindow.ShowAndFocus();
  Press("{ENTER}");
  Settle(200);
  boxes->ClearStanding();
  EXPECT_TRUE(boxes->unexpected.empty());
  EXPECT_EQ(boxes->Pending(), 0u);
  ASSERT_TRUE(app->mainForm.isVisible());
  EXPECT_EQ(app->client.LockCreated(), 1);
  EXPECT_EQ(core::ReadWholeFile(install.ClientFolder() + "L.TMP").rfind("OTHER-WS", 0), std::string::npos);
  for (const SeenBox& box : boxes->seen) {
    if (box.text.find("Has OTHER-WS stopped") != std::string::npos) {
      EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No", "Help"}));
    }
  }
}

}  // namespace apptest
