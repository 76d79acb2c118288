// The two read-only lists: the active schedules of the year or of one period, and the
// schedule files a management session used.

#include <gtest/gtest.h>

#include "../listwin/ListTestSupport.h"
#include "BankYear.h"
#include "LifecycleFixture.h"
#include "schedules/ActiveSchedules.h"

namespace schedules::testing {
namespace {

// Runs the list of active schedules against a year built in memory. Tests append schedules with
// Add, and Shown then opens the screen through the dispatcher and flattens its rows into strings
// that can be compared whole. Both work on the same client tables, so a test can add records or
// change the period and call Shown again.
struct ActiveFixture : listwin::testing::ListFixture {
  ActiveFixture() {
    program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
    auto& t = client.Tables;
    // Index 0 of each table is a placeholder, as records count from 1. With it in place, the
    // push_back in Add puts the new record exactly at index ScheduleCount.
    t.Entries.resize(1);
    t.Schedules.resize(1);
    t.SummaryLedger.resize(1);
    RegisterActiveSchedules(ctx, screen);
  }
  void Add(char letter, int16_t number, const std::string& name, int16_t period, int16_t entries,
           int16_t ledger = 0) {
    clientstore::ScheduleRecord s;
    s.TypeLetter = letter;
    s.Number = number;
    s.Name = name;
    s.Name.resize(22, ' ');
    s.Period = period;
    s.EntryCount = entries;
    s.LedgerCount = ledger;
    client.Tables.Schedules.push_back(s);
    ++client.Tables.ScheduleCount;
  }
  std::vector<std::string> Shown() {
    ctx.ScreenId = kActiveSchedulesScreen;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
    std::vector<std::string> rows;
    // Row 0 is skipped because the rows, like the tables, count from 1.
    for (size_t r = 1; r < screen.Rows.size(); ++r) {
      std::string row;
      for (int c = 1; c <= 3; ++c) {
        bool bold = false;
        std::string cell = ActiveScheduleCellText(client.Tables, screen.Rows[r], c, program.ScheduleTypeNames, &bold);
        // For a cell that is all blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // the whole cell is erased.
        cell.erase(cell.find_last_not_of(' ') + 1);
        // A star marks a bold cell, so a heading with two blank columns reads "*Sales||".
        row += (c > 1 ? "|" : "") + (bold ? "*" + cell : cell);
      }
      rows.push_back(row);
    }
    return rows;
  }
  clientstore::ClientState client;
  LifecyclePrompts prompts;
  ActiveSchedules screen{client, prompts};
};

TEST(ActiveSchedules, EmptyYearShowsOnlyTheCalculations) {
  ActiveFixture f;
  EXPECT_EQ(f.Shown(), (std::vector<std::string>{"*Calculations|| 0"}));
  EXPECT_EQ(f.ctx.WinCaption, "List of Active Data Schedules");
}

TEST(ActiveSchedules, GroupsByTypeAndFiltersByPeriod) {
  ActiveFixture f;
  f.Add('D', 1, "Shop", 2, 5);
  f.Add('D', 2, "Online", 3, 2);
  f.Add('H', 1, "Payments", -2, 0, 3);   // posted, reversed in period 2
  f.Add('D', 3, "Numbered only", 2, 0);  // neither slice nor block
  // Same type as the first two but added after the bank schedule, so the expected rows carry a
  // second Sales heading: a group is a run of neighbours, not a sorted type.
  f.Add('D', 4, "Again", 0, 4);
  f.Add('B', 903, "", 2, 0, 2);
  f.client.Tables.CalcLineCount = 2;
  EXPECT_EQ(f.Shown(), (std::vector<std::string>{"*Sales||", " 1|Shop| 5", " 2|Online| 2", "*Bank Payments||",
                                                 " 1|Payments|Lr", "*Sales||", " 4|Again| 4", "*Sales Ledger||",
                                                 "|MAR09|Lr", "*Calculations|| 2"}));
  // Period 2 keeps Shop and the schedule stored as -2, and drops Online (3) and Again (0) along
  // with the heading left without rows.
  f.client.CurrentPeriod = 2;
  EXPECT_EQ(f.Shown(), (std::vector<std::string>{"*Sales||", " 1|Shop| 5", "*Bank Payments||", " 1|Payments|Lr",
                                                 "*Sales Ledger||", "|MAR09|Lr", "*Calculations|| 2"}));
  EXPECT_EQ(f.ctx.WinCaption, "List of Active Data Schedules for Period 2");
}

TEST(MgmtSchedulesUsed, ListsEachYearsFilesFromTheTop) {
  listwin::testing::ListFixture f;
  MgmtState mgmt;
  LifecyclePrompts prompts;
  MgmtSchedulesUsedScreen screen(mgmt, prompts, [] { return "Period; credit based 3 - 5"; });
  RegisterMgmtSchedulesUsed(f.ctx, screen);
  auto open = [&] {
    f.ctx.ScreenId = kMgmtSchedulesUsedScreen;
    f.ctx.ScreenKey = "open";
    listwin::DispatchScreen(f.ctx);
  };
  open();
  EXPECT_EQ(f.ctx.Slot(1).SlotRowCount, 0);
  // The first argument picks the column pair: files of 2 fill columns 1 and 2, files of 3 columns
  // 3 and 4. The longer list, two files, sets the row count.
  mgmt.AddSourceFile(3, "2403D01", "Sales: Shop");
  mgmt.AddSourceFile(2, "2503D01", "Sales: Shop");
  mgmt.AddSourceFile(2, "2503J01 -", "Debtors & Prepayments: Prepaid");
  open();
  EXPECT_EQ(f.ctx.WinCaption, "Management accounts: Period; credit based 3 - 5");
  EXPECT_EQ(f.ctx.Slot(1).SlotRowCount, 2);
  std::vector<std::string> cells;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) {
      f.ctx.ScreenId = kMgmtSchedulesUsedScreen;
      // An empty key asks for the text of the cell at CurRow and CurCol, which comes back in
      // ScreenText.
      f.ctx.ScreenKey = "";
      f.ctx.CurRow = r;
      f.ctx.CurCol = c;
      listwin::DispatchScreen(f.ctx);
      cells.push_back(f.ctx.ScreenText);
    }
  EXPECT_EQ(cells, (std::vector<std::string>{"2503D01", "Sales: Shop", "2403D01", "Sales: Shop", "2503J01 -",
                                             "Debtors & Prepayments: Prepaid", "", ""}));
  f.ctx.ScreenKey = "esc";
  listwin::DispatchScreen(f.ctx);
  EXPECT_EQ(f.keys.sent.size(), 2u);  // Alt+F, then M
}

}  // namespace
}  // namespace schedules::testing
