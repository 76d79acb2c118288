#include <gtest/gtest.h>

#include "clientstore/MainYearFile.h"
#include "core/Files.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleList.h"

namespace schedules {
namespace {

// The demo client's year: A1, D1, E1, F1 (empty), G1, H1, I1, L1, L2 (posted), N1,
// two calculation lines, current type 8 (Bank Payments).
clientstore::MainYearTables DemoYear() {
  clientstore::MainYearCapacities caps;
  caps.EntryCapacity = 5000;
  caps.HighestCode = 999;
  return clientstore::ParseMainYearFile(
      core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/../../demo/clients/HARBOUR/310325"), "310325", caps,
      "HARBOUR");
}

TEST(ScheduleList, HeadingsThenSchedulesOfEachType) {
  clientstore::MainYearTables t = DemoYear();
  ScheduleListRows rows = BuildScheduleListRows(t, 250, 0);
  const std::vector<int16_t> expected = {-1, 1,  -2, -3, -4, 2,  -5,  3, -6, 4,  -7, 5,
                                         -8, 6, -9, 7,  -10, -11, -12, 8, 9, -13, -14, 10};
  ASSERT_EQ(rows.RowCount, 24);
  EXPECT_EQ(std::vector<int16_t>(rows.Rows.begin() + 1, rows.Rows.begin() + 25), expected);
  EXPECT_EQ(rows.StartRow, 13);  // no current schedule: the Bank Payments heading
  EXPECT_EQ(BuildScheduleListRows(t, 250, 6).StartRow, 14);
  t.TypeListPositions[8] = 1;
  EXPECT_EQ(BuildScheduleListRows(t, 250, 0).StartRow, 14);

  clientstore::MainYearTables empty;
  empty.Schedules.assign(1, {});
  ScheduleListRows headings = BuildScheduleListRows(empty, 250, 0);
  ASSERT_EQ(headings.RowCount, 14);
  for (int r = 1; r <= 14; ++r) EXPECT_EQ(headings.Rows[r], -r);
  EXPECT_EQ(headings.StartRow, 1);
}

TEST(ScheduleList, CellTexts) {
  clientstore::MainYearTables t = DemoYear();
  ScheduleListRows rows = BuildScheduleListRows(t, 250, 0);
  auto names = StandardScheduleTypeNames("QA");
  auto text = [&](int row, int column) { return ScheduleListCellText(t, rows, row, column, names).Text; };
  EXPECT_EQ(text(1, 1), "Opening Balances");
  EXPECT_TRUE(ScheduleListCellText(t, rows, 1, 1, names).Bold);
  EXPECT_EQ(text(1, 5), "");
  EXPECT_EQ(text(22, 1), "Calculations");
  EXPECT_EQ(text(22, 5), " 6");  // the number of calculation lines
  EXPECT_EQ(text(2, 1), "   Balances b/f 1.4.24   ");
  EXPECT_EQ(text(2, 2), " 1");
  EXPECT_EQ(text(2, 3), "");
  EXPECT_EQ(text(2, 4), " ");
  EXPECT_EQ(text(2, 5), " 13");   // eleven balances and the two control records
  EXPECT_EQ(text(10, 5), "Excl.");  // the empty cash-sales schedule
  EXPECT_EQ(text(21, 5), "   Lr");  // the posted journal
  EXPECT_EQ(text(0, 1), "");
  EXPECT_EQ(text(25, 1), "");
  t.Schedules[4].Period = -3;
  t.Schedules[4].Altered = 'A';
  EXPECT_EQ(text(10, 3), "-3");
  EXPECT_EQ(text(10, 4), "A");
  t.Schedules[4].Number = 0;
  EXPECT_EQ(text(10, 2), "");
  EXPECT_EQ(text(10, 5), "");

  // A Sales Ledger schedule shows its month in the No. column.
  t.Schedules[4].TypeLetter = 'B';
  EXPECT_EQ(text(10, 2), "JAN00");
  EXPECT_EQ(t.Schedules[4].Number, 0);  // showing the cell leaves the record alone
}

TEST(ScheduleList, LedgerPeriodTexts) {
  // A Number that is no yymm shows as 1 does.
  const struct {
    int16_t number;
    const char* text;
  } cases[] = {{2403, "MAR24"}, {901, "JAN09"}, {1, "JAN00"},    {2512, "DEC25"},
               {0, "JAN00"},    {-4, "JAN00"},  {9913, "JAN00"}, {9912, "DEC99"}};
  for (auto c : cases) EXPECT_EQ(LedgerPeriodText(c.number), c.text) << c.number;
}

}  // namespace
}  // namespace schedules
