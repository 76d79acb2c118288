// A management-accounts session whose figures were formed before an entry changed is
// formed again when the Trial balances screen next shows one of its period columns.

#include <cmath>

#include "AppDriver.h"
#include "core/Numbers.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kEntries = 5;       // the data schedule entries window
constexpr int kTrialBalances = 1;  // the Trial balances screen
constexpr int kTrialBalance = 2;   // the trial-balance window
constexpr int kSessionColumn = 2;  // the session's first period column
constexpr int kDebtors = 340;      // the code HARBOUR's customer receipts are coded to

}  // namespace

TEST_F(AppRoad, AManagementSessionShowsAChangedEntryInItsPeriodColumn) {
  StartProgram();
  OpenClient();
  Menu(C::MgmtStart);
  ASSERT_GT(app->mgmt.MgmtSession, 0) << "no session";
  const double before = core::TbValue(app->client.TbFigures, kDebtors, kSessionColumn);

  // The first customer receipt of the Bank receipts, 21000.00, becomes 1500.00: the
  // schedule stays in balance through its bank control code.
  Menu(C::DataScheduleList);
  OpenScheduleEntries("Bank receipts");
  ASSERT_FALSE(HasFatalFailure());
  Press("{RIGHT 2}");
  ASSERT_EQ(core::Trim(Cell(kEntries, CursorRow(kEntries), 3)), "21000.00");
  boxes->Type("", "{BS 10}1500.00{ENTER}");
  Press("{F2}");
  ASSERT_EQ(app->client.ChangeMark, "*");

  // Trial balance > Management of TBs (special), Enter on the session's column.
  Menu(C::TbManagement);
  ASSERT_TRUE(IsOpen(kTrialBalances));
  ASSERT_EQ(ActiveSlot(), kTrialBalances);
  CursorTo(kSessionColumn);
  Press("{ENTER}");
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  ASSERT_TRUE(IsOpen(kTrialBalance)) << "the column was not shown";
  EXPECT_EQ(app->lists.TbShownColumn, kSessionColumn);
  EXPECT_GT(app->mgmt.MgmtSession, 0) << "the session ended";
  // A receipt is a credit to the debtors: 19500.00 less of it.
  EXPECT_DOUBLE_EQ(core::TbValue(app->client.TbFigures, kDebtors, kSessionColumn), before + 19500)
      << "the session's column was formed before the change";
  const int shown = FindRow(kTrialBalance, 1, std::to_string(kDebtors));
  ASSERT_NE(shown, 0);
  std::string line;
  for (int col = 1; col <= app->lists.Slot(kTrialBalance).SlotColCount; ++col)
    line += "|" + core::Trim(Cell(kTrialBalance, shown, col));
  EXPECT_NE(line.find(core::Trim(core::AmountText(std::abs(before + 19500)))), std::string::npos) << line;
}

}  // namespace apptest
