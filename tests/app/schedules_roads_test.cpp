// The roads through the data schedules, the period and the year-end, driven on the demo
// client HARBOUR as a user takes them.

#include <filesystem>

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kEntries = 5;  // the data schedule entries window
constexpr int kDr = 3;       // its debit column

// The names of the files that differ between two readings of a folder.
std::string Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string names;
  for (const auto& [name, bytes] : after) {
    auto old = before.find(name);
    if (old == before.end()) names += " " + name + " (new)";
    else if (old->second != bytes) names += " " + name;
  }
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) names += " " + name + " (gone)";
  return names;
}


}  // namespace

// The Year-end journals have no control code: any change of an amount leaves the
// schedule out of balance, and every way out of it must say so and keep the files.
class OutOfBalance : public AppRoad {
 protected:
  void SetUp() override {
    StartProgram();
    OpenClient();
    OpenScheduleEntries("Year-end journals");
    ASSERT_FALSE(HasFatalFailure());
    // The first entry's debit, 8400.00, becomes 1234.56.
    Press("{RIGHT 2}");
    boxes->Type("", "{BS 10}1234.56{ENTER}");
    Press("{F2}");
    ASSERT_EQ(core::Trim(Cell(kEntries, CursorRow(kEntries), kDr)), "1234.56");
    ASSERT_EQ(core::Trim(Cell(kEntries, -2, kDr)), "7165.44") << "the control total";
    before = FolderFiles(install.ClientFolder());
    ASSERT_EQ(app->client.ChangeMark, "*");
    mark = boxes->seen.size();
    boxes->Answer("Out of balance by:", "OK");
  }

  // One box said by how much the schedule is out of balance, and no file changed.
  void ExpectRefused() {
    EXPECT_EQ(Changed(before, FolderFiles(install.ClientFolder())), "") << "files changed";
    const std::vector<std::string> shown = boxes->TextsSince(mark);
    ASSERT_FALSE(shown.empty()) << "no box";
    EXPECT_EQ(shown.front().rfind("Out of balance by:", 0), 0u) << shown.front();
    EXPECT_NE(shown.front().find("7165.44"), std::string::npos) << shown.front();
  }

  std::map<std::string, std::string> before;
  size_t mark = 0;
};

TEST_F(OutOfBalance, SaveToDiskSaysSoAndWritesNothing) {
  Menu(C::FileSave);
  ExpectRefused();
  EXPECT_EQ(app->client.ChangeMark, "*");
}

TEST_F(OutOfBalance, PeriodSaysSoAndAsksNothingMore) {
  Menu(C::FilePeriod);
  ExpectRefused();
  EXPECT_EQ(app->client.CurrentPeriod, 0);
  EXPECT_TRUE(IsOpen(kEntries));
}

TEST_F(OutOfBalance, YearEndSaysSoAndRollsNothing) {
  const std::string year = app->client.YearCode;
  Menu(C::YearNext);
  ExpectRefused();
  EXPECT_EQ(app->client.YearCode, year);
}

TEST_F(OutOfBalance, ClosingTheEntriesWindowSaysSoAndKeepsItOpen) {
  CloseWindow(kEntries);
  ExpectRefused();
  EXPECT_TRUE(IsOpen(kEntries));
}

TEST_F(AppRoad, AmountChangedWithF2ShowsAtOnce) {
  StartProgram();
  OpenClient();
  OpenScheduleEntries("Bank receipts");
  ASSERT_FALSE(HasFatalFailure());
  // The first receipt's amount, changed twice.
  Press("{RIGHT 2}");
  const int entry = CursorRow(kEntries);
  for (const char* amount : {"1234.56", "1500.00"}) {
    boxes->Type("", std::string("{BS 10}") + amount + "{ENTER}");
    Press("{F2}");
    EXPECT_EQ(core::Trim(Cell(kEntries, entry, kDr)), amount);
    // What the window shows is what it shows once painted afresh from the entries.
    const QImage shown = GridImage(kEntries);
    ASSERT_FALSE(shown.isNull());
    const QImage fresh = GridRepainted(kEntries);
    EXPECT_TRUE(shown == fresh) << "the changed row does not show " << amount;
  }
}

TEST_F(AppRoad, YearEndEndsTheManagementSession) {
  StartProgram();
  OpenClient();
  Menu(C::MgmtStart);
  ASSERT_GT(app->mgmt.MgmtSession, 0);
  ASSERT_NE(app->mainLogic.Caption().find("Management accounts"), std::string::npos);
  // Whether the year-end then goes on is another road's: it is stopped at its date.
  boxes->Always("Enter new year-end date", "Cancel");
  boxes->Always("Please investigate", "OK");
  Menu(C::YearNext);
  EXPECT_EQ(app->mgmt.MgmtSession, 0);
  EXPECT_EQ(app->mainLogic.Caption().find("Management accounts"), std::string::npos) << app->mainLogic.Caption();
}

TEST_F(AppRoad, HarbourRollsIntoItsNextYearWithItsOpeningBalances) {
  StartProgram();
  OpenClient();
  const core::TbFigures closing = app->client.TbFigures;
  RollIntoNextYear();
  ASSERT_EQ(app->client.YearCode, "310326");
  EXPECT_TRUE(std::filesystem::exists(install.ClientFolder() + "310326"));
  ASSERT_TRUE(IsOpen(schedules::kScheduleListSlot));
  EXPECT_NE(FindRow(schedules::kScheduleListSlot, 1, "Opening Balances"), 0);
  // The balance sheet comes forward; the profit and loss codes start at nothing. The
  // year's profit is already in the reserve by the calculation lines (code 491), and
  // the year's accruals (441) come forward into their balance-sheet code (440).
  const core::TbFigures& opening = app->client.TbFigures;
  for (int code : {300, 301, 330, 340, 345, 360, 365, 400, 410, 420, 430, 450, 480})
    EXPECT_NEAR(opening.At(code, 1), closing.At(code, 1), 0.005) << "code " << code;
  EXPECT_NEAR(opening.At(440, 1), closing.At(440, 1) + closing.At(441, 1), 0.005);
  EXPECT_NEAR(opening.At(490, 1), closing.At(490, 1) + closing.At(491, 1), 0.005);
  for (int code : {1, 50, 100, 150}) EXPECT_NEAR(opening.At(code, 1), 0, 0.005) << "code " << code;
}

}  // namespace apptest
