// The program's own closes of the posting entries window meet the control-total check,
// as the user's close does: an out-of-balance schedule keeps its window open with the
// check's message and nothing keyed is lost, and the road that closed the windows goes
// on with the rest of what it does.

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kEntries = 5;  // the data schedule entries window
constexpr int kDr = 3;       // its debit column
constexpr int kTrialBalance = 2;
constexpr int kLister = 1;  // the account code entry lister's slot
constexpr int kListerParams = 3140;

// The roads that close every window, or all in the background, without a check of
// their own.
enum class Road { CloseBackground, EntryLister, StartSession, EndSession };

std::string RoadName(const ::testing::TestParamInfo<Road>& road) {
  switch (road.param) {
    case Road::CloseBackground: return "CloseAllBackgroundWindows";
    case Road::EntryLister: return "EntryLister";
    case Road::StartSession: return "StartManagementSession";
    default: return "EndManagementSession";
  }
}

}  // namespace

// The Year-end journals have no control code: a changed amount leaves the schedule
// out of balance by 7165.44.
class ProgramClose : public AppRoad, public ::testing::WithParamInterface<Road> {
 protected:
  void OutOfBalance() {
    Activate(schedules::kScheduleListSlot);
    OpenScheduleEntries("Year-end journals");
    ASSERT_FALSE(HasFatalFailure());
    // The first entry's debit, 8400.00, becomes 1234.56.
    Press("{RIGHT 2}");
    entry = CursorRow(kEntries);
    boxes->Type("", "{BS 10}1234.56{ENTER}");
    Press("{F2}");
    ASSERT_EQ(core::Trim(Cell(kEntries, entry, kDr)), "1234.56");
    ASSERT_EQ(app->client.ChangeMark, "*");
  }

  // The next box is the check's, answered with OK.
  void CheckComes() {
    mark = boxes->seen.size();
    boxes->Answer("Out of balance by:", "OK");
  }

  // The window stayed open after the check's one message, with the keyed amount.
  void ExpectKept() {
    const std::vector<std::string> shown = boxes->TextsSince(mark);
    ASSERT_EQ(shown.size(), 1u) << "one message, and only one";
    EXPECT_EQ(shown.front().rfind("Out of balance by:", 0), 0u) << shown.front();
    EXPECT_NE(shown.front().find("7165.44"), std::string::npos) << shown.front();
    EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
    EXPECT_TRUE(IsOpen(kEntries)) << "the out-of-balance entries were closed";
    EXPECT_EQ(core::Trim(Cell(kEntries, entry, kDr)), "1234.56");
    EXPECT_EQ(app->client.ChangeMark, "*");
  }

  int entry = 0;
  size_t mark = 0;
};

TEST_P(ProgramClose, KeepsOutOfBalanceEntriesOpenAndGoesOn) {
  StartProgram();
  OpenClient();
  if (GetParam() == Road::EndSession) {
    Menu(C::MgmtStart);
    ASSERT_GT(app->mgmt.MgmtSession, 0);
    Menu(C::DataScheduleList);
  }
  OutOfBalance();
  switch (GetParam()) {
    case Road::CloseBackground:
      // The change took the List of Data Schedules away; it comes back behind the
      // trial balance, the window the user is in.
      Menu(C::DataScheduleList);
      ASSERT_TRUE(IsOpen(schedules::kScheduleListSlot));
      Menu(C::TbCurrent);
      ASSERT_EQ(ActiveSlot(), kTrialBalance);
      CheckComes();
      Menu(C::WindowCloseBackground);
      ExpectKept();
      EXPECT_FALSE(IsOpen(schedules::kScheduleListSlot)) << "the other background windows stayed";
      EXPECT_TRUE(IsOpen(kTrialBalance));  // not a background window
      break;
    case Road::EntryLister:
      Menu(C::FileConfiguration);
      ASSERT_TRUE(IsOpen(shell::kConfigurationSlot));
      CursorTo(14);
      ASSERT_EQ(Cell(shell::kConfigurationSlot, 14, 1), "Account code entry lister");
      CheckComes();
      Press("{ENTER}");
      ExpectKept();
      EXPECT_FALSE(IsOpen(shell::kConfigurationSlot));
      EXPECT_TRUE(IsOpen(kLister)) << "the lister's parameters were not shown";
      EXPECT_EQ(app->lists.Slot(kLister).SlotScreen, kListerParams);
      break;
    case Road::StartSession:
      CheckComes();
      Menu(C::MgmtStart);
      ExpectKept();
      EXPECT_GT(app->mgmt.MgmtSession, 0) << "the session did not start";
      break;
    case Road::EndSession:
      CheckComes();
      Menu(C::MgmtEnd);
      ExpectKept();
      EXPECT_EQ(app->mgmt.MgmtSession, 0) << "the session did not end";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, ProgramClose,
                         ::testing::Values(Road::CloseBackground, Road::EntryLister, Road::StartSession,
                                           Road::EndSession),
                         RoadName);

}  // namespace apptest
