// A ledger month is posted once. With the month's posting file JAN25S in the demo
// client's folder, Insert under "Sales Ledger" and Enter post JAN25 (the debtors, code
// 340, fall from 10,688.00 to 10,587.50); Insert again with the same month typed is
// asked again, and Esc leaves one JAN25 row and the trial balance as after the first
// posting. Saved, what the List of Data Schedules and the trial balance show is what a
// fresh opening of the saved data shows.

#include <cstring>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/Text.h"
#include "schedules/ScheduleList.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;

constexpr int kList = schedules::kScheduleListSlot;
constexpr int kTrialBalance = 2;
constexpr char kPrompt[] = "Sales Ledger Period (MthYr)";

// A sales ledger month, JAN25S: code 340 gets 100.50 less (a sales ledger's amounts
// count against the codes), code 1 as much more.
std::string Jan25SalesFile() { return LedgerPostingFile({{340, 100.50}, {1, -100.50}}); }

class LedgerMonthRoad : public AppRoad {
 protected:
  // Every row of the window of slot s as shown, its cells trimmed and joined.
  std::vector<std::string> Shown(int slot) {
    std::vector<std::string> rows;
    const int columns = app->lists.Slot(slot).SlotColCount;
    for (int row = 1; row <= app->lists.Slot(slot).LastRow(); ++row) {
      std::string line;
      for (int col = 1; col <= columns; ++col) line += core::Trim(Cell(slot, row, col)) + "|";
      rows.push_back(line);
    }
    return rows;
  }

  // The rows of the Sales Ledger group that show the month JAN25.
  int Jan25Rows() {
    const int heading = FindRow(kList, 1, "Sales Ledger");
    const int next = FindRow(kList, 1, "Purchase Ledger", heading + 1);
    int count = 0;
    for (int row = heading + 1; row < next; ++row)
      if (core::Trim(Cell(kList, row, 2)) == "JAN25") ++count;
    return count;
  }

  // Insert on the row under the Sales Ledger heading, the month prompt answered by `keys`.
  void InsertUnderSalesLedger(const std::string& keys) {
    const int heading = FindRow(kList, 1, "Sales Ledger");
    ASSERT_NE(heading, 0) << "no Sales Ledger heading";
    Activate(kList);
    CursorTo(heading + 1);
    boxes->Type(kPrompt, keys);
  }

  // The trial balance as Trial Balance > Current shows it.
  std::vector<std::string> TrialBalance() {
    Menu(C::TbCurrent);
    EXPECT_TRUE(IsOpen(kTrialBalance));
    return Shown(kTrialBalance);
  }

  // The shown row of code 340.
  static std::string Debtors(const std::vector<std::string>& trialBalance) {
    for (const std::string& row : trialBalance)
      if (row.rfind("340|", 0) == 0) return row;
    return {};
  }
};

TEST_F(LedgerMonthRoad, AMonthAlreadyPostedIsAskedAgainAndPostedOnce) {
  core::WriteFileAtomically(install.ClientFolder() + "JAN25S", Jan25SalesFile());
  StartProgram();
  OpenClient();
  ASSERT_DOUBLE_EQ(app->client.TbFigures.At(340, 1), 10688.0);
  ASSERT_EQ(Jan25Rows(), 0);
  const std::vector<std::string> unposted = TrialBalance();
  ASSERT_NE(Debtors(unposted).find("|10688.00|"), std::string::npos) << Debtors(unposted);

  InsertUnderSalesLedger("{HOME}+{END}JAN25{ENTER}");
  Press("{INSERT}");
  ASSERT_EQ(boxes->Pending(), 0u) << "no month was asked";
  ASSERT_EQ(Jan25Rows(), 1);
  ASSERT_DOUBLE_EQ(app->client.TbFigures.At(340, 1), 10587.50) << "JAN25S not posted";
  const std::vector<std::string> posted = TrialBalance();
  EXPECT_NE(Debtors(posted).find("|10587.50|"), std::string::npos) << Debtors(posted);
  const std::vector<std::string> listPosted = Shown(kList);

  // The same month again, in lower case: asked again; Esc takes the new row away.
  const size_t mark = boxes->seen.size();
  InsertUnderSalesLedger("{HOME}+{END}jan25{ENTER}");
  boxes->Type(kPrompt, "{ESC}");
  Press("{INSERT}");
  EXPECT_EQ(boxes->Pending(), 0u) << "the month was not asked again";
  EXPECT_EQ(boxes->TextsSince(mark).size(), 2u) << "asked other than twice";
  EXPECT_EQ(Jan25Rows(), 1) << "JAN25 listed twice";
  EXPECT_DOUBLE_EQ(app->client.TbFigures.At(340, 1), 10587.50) << "JAN25S posted twice";
  EXPECT_EQ(Shown(kList), listPosted);
  EXPECT_EQ(TrialBalance(), posted);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());

  // Saved, the program closed, and the client opened afresh: the same.
  Menu(C::FileSave);
  ASSERT_EQ(app->client.ChangeMark, " ") << "not saved";
  const std::vector<std::string> list = Shown(kList), trialBalance = TrialBalance();
  app->CloseListWindows();
  app->Close();
  app.reset();
  StartProgram();
  OpenClient();
  EXPECT_EQ(Shown(kList), list) << "the List of Data Schedules unlike a fresh opening's";
  EXPECT_EQ(TrialBalance(), trialBalance) << "the trial balance unlike a fresh opening's";
  EXPECT_EQ(Jan25Rows(), 1);
  EXPECT_DOUBLE_EQ(app->client.TbFigures.At(340, 1), 10587.50);
}

}  // namespace
}  // namespace apptest
