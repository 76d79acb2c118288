// Creating and deleting schedules on the List of Data Schedules: the checks, the place
// in the type's group, the number and month proposals and answers, the two-stage
// delete; column 1 of the trial balance always as the recompute builds it.

#include "LifecycleFixture.h"

namespace schedules::testing {
namespace {

TEST(ScheduleNumbers, ProposalsAndMonthAnswers) {
  clientstore::MainYearTables t;
  t.Schedules = {{}, Schedule('L', 1, 0, 0), Schedule('L', 2, 0, 0), Schedule('L', 4, 0, 0), Schedule('C', 2412, 0, 0),
                 Schedule('C', 9912, 0, 0), Schedule('C', 0, 0, 0)};
  t.ScheduleCount = 6;
  EXPECT_EQ(ProposeScheduleNumber(t, 0, 12), 3);
  EXPECT_EQ(ProposeScheduleNumber(t, 0, 4), 1);
  // The schedule being numbered does not block its own number.
  EXPECT_EQ(ProposeScheduleNumber(t, 1, 12), 1);

  EXPECT_EQ(ProposeLedgerMonth(t, 5, 3, "310325"), 2501);   // after DEC24: JAN25
  EXPECT_EQ(ProposeLedgerMonth(t, 6, 3, "310325"), 1);      // after 9912: JAN00
  EXPECT_EQ(ProposeLedgerMonth(t, 4, 3, "310324"), 2401);   // first of the year: JAN of the year-end
  EXPECT_EQ(ProposeLedgerMonth(t, 5, 2, "310324"), 2401);   // the one before is of another type

  const struct {
    const char* answer;
    std::optional<int> number;
  } months[] = {{"mar24", 2403}, {"MARCH", 3},      {"XYZ24", std::nullopt}, {"MAR", std::nullopt},
                {"MAR.5", std::nullopt}, {"MAR-1", std::nullopt}, {"DEC99", 9912}, {"ANF24", 2402},
                {"jan00", 1}};
  for (const auto& m : months) EXPECT_EQ(ParseLedgerMonth(m.answer), m.number) << m.answer;
}

TEST(ScheduleNumbers, ExpandDate6) {
  const double cases[][2] = {{991231, 19991231}, {500101, 19500101}, {491231, 20491231}, {240301, 20240301}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ExpandDate6(c[0]), c[1]) << c[0];
}

TEST(CreateSchedule, RefusalsChangeNothing) {
  const struct {
    int row;
    const char* message;
    void (*prepare)(LifecycleFixture&);
  } cases[] = {
      {1, "Insert on line below", nullptr},
      {19, "Only one Calculations Schedule allowed", nullptr},
      {6, "Too many files", [](LifecycleFixture& f) { f.program.ScheduleCapacity = 5; }},
      {6, "Too many lines. Use Summary Ledger", [](LifecycleFixture& f) { f.program.EntryCapacity = 12; }},
      {6, "Too many files of this Data Type",
       [](LifecycleFixture& f) {
         auto& t = f.client.Tables;
         // 98 more Sales schedules: 99 in the group.
         for (int n = 2; n <= 99; ++n) t.Schedules.insert(t.Schedules.begin() + 2 + n - 1, Schedule('D', n, 0, 0));
         t.ScheduleCount += 98;
         f.OpenList();
       }},
  };
  for (const auto& c : cases) {
    LifecycleFixture f;
    if (c.prepare) c.prepare(f);
    const auto before = f.client.Tables.Schedules;
    const int rows = f.ctx.Slot(4).SlotRowCount;
    f.At(c.row, "ins");
    EXPECT_EQ(f.Messages(), std::vector<std::string>{std::string(c.message) + "|New Data Schedule|7160"});
    EXPECT_EQ(f.client.Tables.Schedules, before) << c.message;
    EXPECT_EQ(f.ctx.Slot(4).SlotRowCount, rows);
    EXPECT_TRUE(f.prompts.asked.empty());
  }
}

TEST(CreateSchedule, InsertOnAHeadingAddsToTheGroupAboveAndNumbersIt) {
  LifecycleFixture f;
  f.prompts.lines = {"0", "100", "1", "2"};  // out of range twice, taken, then free
  f.At(7, "ins");                             // the Bank Receipts heading
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'D', 'D', 'L', 'L', 'L'}));
  const ScheduleRecord& made = f.client.Tables.Schedules[3];
  EXPECT_EQ(made.Number, 2);
  EXPECT_EQ(made.EntryCount, 0);
  EXPECT_EQ(f.schedule.CurrentSchedule, 3);
  EXPECT_EQ(f.client.Tables.CurrentScheduleType, 4);
  EXPECT_EQ(f.client.Tables.TypeListPositions[4], 2);
  EXPECT_EQ(f.list.Rows.Rows[7], 3);    // the new row where the cursor was
  EXPECT_EQ(f.list.Rows.Rows[8], -5);   // the heading one row down
  EXPECT_EQ(f.ctx.Slot(4).SlotRowCount, 20);
  EXPECT_EQ(f.prompts.asked.front(), "New Data Schedule Number  1 - 99|3|2|4020");
  EXPECT_EQ(f.screen.beeps, 3);
  EXPECT_EQ(f.links.fills, 1);
  EXPECT_EQ(f.links.hides, 1);
  f.ExpectSettled();
}

TEST(CreateSchedule, JournalsNumbersInBothEditionsAndEscRemovesTheNewSchedule) {
  {
    LifecycleFixture f;  // Journals 1, 2 and 4 in use
    f.At(18, "ins");     // the Calculations heading: the end of the Journals group
    EXPECT_EQ(f.prompts.asked, std::vector<std::string>{"New Data Schedule Number  1 - 99|3|3|4020"});
    // Esc: the directory and the rows as before.
    EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'D', 'L', 'L', 'L'}));
    EXPECT_EQ(f.client.Tables.ScheduleCount, 5);
    EXPECT_EQ(f.ctx.Slot(4).SlotRowCount, 19);
    EXPECT_EQ(f.list.Rows.Rows[18], -13);
    EXPECT_EQ(f.links.fills, 0);
  }
  {
    LifecycleFixture f;
    f.program.settings.ProgramVersion = "QC";
    f.client.Tables.Schedules[3].Number = 7;  // Journals 7, 2 and 4: 1 is free but not allowed
    f.prompts.lines = {"1", "2", "4", "3"};
    f.At(18, "ins");
    EXPECT_EQ(f.prompts.asked.front(), "New Data Schedule Number  1 - 99|3|3|4020");
    EXPECT_EQ(f.screen.beeps, 3);
    EXPECT_EQ(f.client.Tables.Schedules[6].Number, 3);
  }
}

TEST(DeleteSchedule, AScheduleWithEntriesIsEmptiedThenRemoved) {
  LifecycleFixture f;
  // The trial balance without Sales 1: its slice taken out and rebuilt.
  clientstore::ClientState without;
  LifecycleFixture::CopyYear(f.client, without);
  without.Tables.Entries.erase(without.Tables.Entries.begin() + 5, without.Tables.Entries.begin() + 9);
  without.Tables.EntryCount = 4;
  without.Tables.Schedules[2].EntryCount = 0;
  ScheduleState s;
  NoFigureViews views;
  ScriptDialogs d;
  RecomputeTrialBalance(without, kRanges, s, views, d);

  f.prompts.choices = {2, 1};  // Delete, then No
  f.At(6, "del");
  EXPECT_EQ(f.client.Tables.Schedules[2].EntryCount, 4);  // the second question said No
  f.prompts.choices = {2, 2};
  f.client.Tables.Schedules[2].Altered = 'A';
  f.At(6, "del");
  EXPECT_EQ(f.prompts.menus,
            (std::vector<std::string>{"Delete Schedule: Ensure file has been Output if required again|Cancel,Delete,|4035",
                                      "Delete Schedule|No,Yes,|4036",
                                      "Delete Schedule: Ensure file has been Output if required again|Cancel,Delete,|4035",
                                      "Delete Schedule|No,Yes,|4036"}));
  const auto& t = f.client.Tables;
  EXPECT_EQ(t.Schedules[2].EntryCount, 0);
  EXPECT_EQ(t.Schedules[2].Altered, ' ');
  EXPECT_EQ(t.EntryCount, 4);
  EXPECT_EQ(t.Entries[3], Entry(200, 1000));
  EXPECT_EQ(t.ScheduleCount, 5);
  EXPECT_EQ(LifecycleFixture::Column1(f.client), LifecycleFixture::Column1(without));
  EXPECT_NEAR(f.Tb(400), 0, 1e-9);
  f.ExpectSettled();

  f.prompts.menus.clear();
  f.prompts.choices = {2};
  f.At(6, "del");
  EXPECT_EQ(f.prompts.menus, std::vector<std::string>{"Delete Schedule Name from List|No,Yes,|4037"});
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'L', 'L', 'L'}));
  EXPECT_EQ(f.ctx.Slot(4).SlotRowCount, 18);
  f.ExpectSettled();
}

TEST(DeleteSchedule, APostedScheduleIsUnpostedThenRemoved) {
  LifecycleFixture f;
  f.Recompute();
  EXPECT_EQ(f.Tb(300), -975);
  f.prompts.choices = {2};
  f.At(15, "del");
  EXPECT_EQ(f.prompts.menus, std::vector<std::string>{"Delete Schedule|No,Yes,|4036"});
  EXPECT_EQ(f.client.Tables.Schedules[3].LedgerCount, 0);
  EXPECT_EQ(f.client.Tables.LedgerCount, 0);
  EXPECT_EQ(listwin::CellText(f.ctx, 15, 5), "Excl.");
  EXPECT_EQ(f.Tb(300), -1000);
  EXPECT_EQ(f.Tb(301), 0);
  f.ExpectSettled();
  f.prompts.choices = {2};
  f.At(15, "del");
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'D', 'L', 'L'}));
  EXPECT_EQ(f.client.Tables.Schedules[3].Number, 2);
  f.ExpectSettled();
}

TEST(DeleteSchedule, WhileAPeriodIsSelectedOnlyTheMessageShows) {
  LifecycleFixture f;
  f.client.CurrentPeriod = 2;
  const auto before = f.client.Tables.Schedules;
  f.At(6, "del");
  EXPECT_EQ(f.Messages(), std::vector<std::string>{"Change Period to Year (File menu)|Delete file|7260"});
  EXPECT_TRUE(f.prompts.menus.empty());
  EXPECT_EQ(f.client.Tables.Schedules, before);
  f.At(5, "del");  // a heading: nothing at all
  EXPECT_EQ(f.Messages().size(), 1u);
}

}  // namespace
}  // namespace schedules::testing
