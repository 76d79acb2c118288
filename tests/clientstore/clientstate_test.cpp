/*
 * Exercises the life of a client's in-memory state: sized and blanked by ResetClientState, filled
 * from fixture files or by SetOpenYear, then emptied for another client or for the picker. The
 * tests that hold a state reset it first, because the table sizes come from the program settings
 * passed in. The last test needs no client state and checks only how stored session options are
 * normalised.
 */
#include <gtest/gtest.h>

#include "clientstore/ClientState.h"
#include "TestFolder.h"

namespace clientstore {
namespace {

using testing::FixtureBytes;
using testing::FixtureFile;
using testing::FixtureProgram;

TEST(ClientState, ResetSizesEveryTableToTheCapacities) {
  core::ProgramState program = FixtureProgram();
  ClientState s;
  ResetClientState(s, program);
  EXPECT_EQ(s.CodeList.size(), 1000u);
  EXPECT_EQ(s.TbFigures.HighestCode(), 999);
  EXPECT_EQ(s.TbFigures.LastColumn(), 5);  // columns 0 to TBColumns
  EXPECT_EQ(s.TBYearOrder, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Element 0 lies outside the numbered entries, so 601 elements give usable indexes 1 to 600; the
  // tables below follow the same pattern.
  EXPECT_EQ(s.Tables.Entries.size(), 601u);
  EXPECT_EQ(s.Tables.Schedules.size(), 251u);
  EXPECT_EQ(s.Tables.SummaryLedger.size(), 3001u);
  EXPECT_EQ(s.Tables.CalcLines.size(), 151u);
  EXPECT_EQ(s.Tables.Formats.size(), 41u);
  EXPECT_EQ(s.YearCodes.size(), 21u);
  // Format 0 is a work record with its own blank values, which differ from plain empty strings:
  // eight spaces for the file name, for instance.
  const FormatRecord& work = s.Tables.Formats[0];
  EXPECT_EQ(work.FormatFileName, std::string(8, ' '));
  EXPECT_EQ(work.NoteLetterCase, "l");
  EXPECT_EQ(work.Reserved55, "l");
  EXPECT_EQ(work.Reserved67, "F");
  EXPECT_EQ(work.Reserved68, "  ");
  EXPECT_EQ(s.ChangeMark, " ");
  EXPECT_EQ(s.CurrentFormat, 0);
}

TEST(ClientState, NothingOfTheFirstClientRemainsAfterOpeningASecond) {
  core::ProgramState program = FixtureProgram();
  ClientState s;
  ResetClientState(s, program);
  s.Tables = ParseMainYearFile(FixtureBytes("DEMO3", "310325"), "310325", CapacitiesOf(program), "DEMO3");
  s.Database = ReadDatabaseFile(FixtureFile("DEMO3", "250331D"), 200);
  s.TbFigures.Ref(5, 1) = 12;
  s.ChangeMark = "*";
  s.CurrentFormat = 1;
  s.Settings.ClientEmail = "first@example";

  ResetClientState(s, program);
  EXPECT_EQ(s.Tables.ScheduleCount, 0);
  EXPECT_EQ(s.Tables.EntryCount, 0);
  EXPECT_EQ(s.Tables.CalcLineCount, 0);
  EXPECT_EQ(s.Tables.FormatCount, 0);
  // A zero count alone would pass even if old rows stayed behind it, so a row that could have been
  // filled is compared too.
  EXPECT_EQ(s.Tables.Entries[1], EntryRecord{});
  EXPECT_EQ(s.Database.DatabaseRowCount, 0);
  EXPECT_EQ(s.TbFigures.At(5, 1), 0);
  EXPECT_EQ(s.ChangeMark, " ");
  EXPECT_EQ(s.CurrentFormat, 0);
  EXPECT_EQ(s.Settings.ClientEmail, "");
}

TEST(ClientState, TrialBalanceColumnsFollowSpecialCodeEight) {
  for (auto [columns, expected] : {std::pair{5, 5}, std::pair{12, 12}}) {
    core::ProgramState program = FixtureProgram();
    program.TBColumns = columns;  // the shell turns a setting of 2 into 12
    ClientState s;
    ResetClientState(s, program);
    EXPECT_EQ(s.TbFigures.LastColumn(), expected);
    EXPECT_EQ(s.TBColumnFiles.size(), static_cast<size_t>(expected) + 1);
  }
}

TEST(ClientState, TheOpenYearNamesItsFiles) {
  ClientState s;
  ResetClientState(s, FixtureProgram());
  ClientControl control = ReadClientControlFile(FixtureFile("DEMO3", "L1CTL"), 20);
  SetOpenYear(s, control, 1);
  EXPECT_EQ(s.ClientName, "Demo Three Ltd");
  EXPECT_EQ(s.YearCode, "310325");  // index 2 of 2: the newer year
  // The year code is day, month, year: 310325 gives the prefix 2503 and, reordered in full, the
  // database name 250331D.
  EXPECT_EQ(s.YearPrefix, "2503");
  EXPECT_EQ(s.DatabaseFileName, "250331D");
  EXPECT_EQ(s.TBSummaryName, "2503TBAS");
  EXPECT_EQ(s.YearCodes[1], "310324");

  SetOpenYear(s, control, 2);  // Editor mode
  // Only the code is blanked in this mode; the prefix still has to lead to the year's files.
  EXPECT_EQ(s.YearCode, "");
  EXPECT_EQ(s.YearPrefix, "2503");

  ResetForPicker(s);
  EXPECT_EQ(s.YearCode, "");
  // The picker state keeps one blank year rather than none, so index 1 stays valid.
  EXPECT_EQ(s.YearCount, 1);
  EXPECT_EQ(s.CurrentYearIndex, 1);
  EXPECT_EQ(s.YearCodes[1], "");
}

TEST(ClientState, TrialBalanceOptionsStoredAsZeroBecomeOff) {
  core::SessionValues session;
  session.TbIncludeNonAccounting = 0;
  session.TbIncludeCfLock = 1;
  DefaultTrialBalanceOptions(session);
  // Off is stored as 2, so a zero is replaced while an explicit 1 is kept.
  EXPECT_EQ(session.TbIncludeNonAccounting, 2);
  EXPECT_EQ(session.TbIncludeCfLock, 1);
}

}  // namespace
}  // namespace clientstore
