// The year's text files: the Database and the trial-balance summaries.
#include <gtest/gtest.h>

#include "clientstore/DatabaseFile.h"
#include "clientstore/TBSummaryFile.h"
#include "TestFolder.h"
#include "core/Files.h"

namespace clientstore {
namespace {

using testing::FixtureBytes;
using testing::FixtureFile;
using testing::TempFolder;

TEST(DatabaseFile, EntriesWithGapsGiveEmptyRowsAndOnlyTheEntriesAreWrittenBack) {
  ClientDatabase db = ReadDatabaseFile(FixtureFile("DEMO3", "250331D"), 200);
  EXPECT_EQ(db.DatabaseRowCount, 7);
  // Seven entries take eight rows because row 0 is unused.
  ASSERT_EQ(db.Rows.size(), 8u);
  EXPECT_EQ(db.Rows[1].Title, "Company name");
  EXPECT_EQ(db.Rows[1].Text, "Demo Three Ltd");
  // Byte 1 marks a line break within a text. The literal is split because "\x01B" would be read as
  // one longer hex escape.
  EXPECT_EQ(db.Rows[2].Text, "A Smith\x01" "B Jones");
  for (int r = 3; r <= 6; ++r) EXPECT_EQ(db.Rows[r], DatabaseRow{}) << r;
  EXPECT_EQ(db.Rows[7].Title, "Notes");
  EXPECT_EQ(DatabaseFileBytes(db, 200), FixtureBytes("DEMO3", "250331D"));

  TempFolder dir;
  WriteDatabaseFile(dir.File("250331D"), db, 200);
  EXPECT_EQ(core::ReadWholeFile(dir.File("250331D")), FixtureBytes("DEMO3", "250331D"));
  ClientDatabase four = ReadDatabaseFile(FixtureFile("DEMO4", "250630D"), 200);
  EXPECT_EQ(DatabaseFileBytes(four, 200), FixtureBytes("DEMO4", "250630D"));
}

TEST(DatabaseFile, KeepsEntriesOneToBelowTheRowLimitOnly) {
  // An entry is five lines: its number, the title, the number twice more, then the text. With a
  // limit of 200, entries 250, 0 and 200 are dropped, while 199 is the highest that can be kept.
  std::string bytes =
      " 250 \r\nToo high\r\n 250 \r\n 250 \r\nx\r\n"
      " 0 \r\nZero\r\n 0 \r\n 0 \r\nx\r\n"
      " 200 \r\nAt the limit\r\n 200 \r\n 200 \r\nx\r\n"
      " 199 \r\nLast\r\n 199 \r\n 199 \r\ny\r\n"
      " 3 \r\nOut of order\r\n 3 \r\n 3 \r\nz\r\n"
      "\r\n\r\n";
  ClientDatabase db = ParseDatabaseFile(bytes, "D", 200);
  // The count is the highest entry number kept, not the last one read: entry 3 comes after 199 and
  // must not lower it.
  EXPECT_EQ(db.DatabaseRowCount, 199);  // no entry lost to the order of the file
  EXPECT_EQ(db.Rows[199].Title, "Last");
  EXPECT_EQ(db.Rows[3].Text, "z");
  EXPECT_EQ(ParseDatabaseFile("", "D", 200).DatabaseRowCount, 0);
}

TEST(DatabaseFile, AFileEndingInsideAnEntryIsRefused) {
  // The first input stops after the number; the second has four of the five lines and lacks only
  // the text.
  for (const char* bytes : {" 1 \r\n", " 1 \r\nTitle\r\n 1 \r\n 1 \r\n"}) {
    try {
      ParseDatabaseFile(bytes, "250331D", 200);
      // Reached only when nothing was thrown; it does not end the test, so the other input is
      // still tried.
      ADD_FAILURE() << bytes;
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile);
      EXPECT_NE(e.text().find("250331D"), std::string::npos);
    }
  }
}

TEST(DatabaseFile, ALineBreakTypedIntoAnEntryCannotSplitIt) {
  ClientDatabase db;
  db.Rows.resize(2);
  // Entries are stored line by line, so a raw break would push the rest of the entry out of place.
  // CR LF becomes a single byte 1, and so does a lone LF.
  db.Rows[1] = {"Two\r\nlines", "a\nb"};
  db.DatabaseRowCount = 1;
  ClientDatabase back = ParseDatabaseFile(DatabaseFileBytes(db, 200), "D", 200);
  EXPECT_EQ(back.DatabaseRowCount, 1);
  EXPECT_EQ(back.Rows[1].Title, "Two\x01lines");
  EXPECT_EQ(back.Rows[1].Text, "a\x01" "b");
}

TEST(DatabaseFile, AnEntryBeyondTheLimitIsRefusedNotWrittenAndLost) {
  ClientDatabase db;
  db.Rows.resize(201);
  db.Rows[200] = {"Title", "Text"};
  db.DatabaseRowCount = 200;
  // Reading drops entry 200 under this limit, so writing it would lose it silently; the writer
  // throws instead.
  EXPECT_THROW(DatabaseFileBytes(db, 200), core::AppError);
  db.Rows[200] = {};  // an empty row at the limit is simply not written
  EXPECT_EQ(DatabaseFileBytes(db, 200), "");
}

TEST(TBSummaryFile, NamesOfTheSummaries) {
  EXPECT_EQ(TBSummaryNameOf("2503"), "2503TBAS");
  // The day is left out and the year goes before the month: 310324 gives 2403, then TB, the given
  // character and S.
  EXPECT_EQ(ComparativeSummaryNameOf("310324", 'C'), "2403TBCS");
  EXPECT_EQ(ComparativeSummaryNameOf("310324", '5'), "2403TB5S");
  EXPECT_EQ(SummaryBaseName("2403TBCS"), "2403TBC");
  EXPECT_EQ(SummaryBaseName("BUDGETS"), "BUDGET");
}

TEST(TBSummaryFile, LinesAreTheCodeTextFollowedByTheAmount) {
  struct Case {
    int width;
    int code;
    double amount;
    const char* line;
  };
  // The code is right-aligned to the width, then comes a minus or a space, the amount without a
  // zero before its point, and a closing space. A negative amount therefore touches the code, and
  // only the width separates them.
  const Case cases[] = {
      {3, 5, 1234.5, "  5 1234.5 "},
      {3, 840, -250.75, "840-250.75 "},
      {3, 12, 0.5, " 12 .5 "},
      {3, 12, -0.05, " 12-.05 "},
      {4, 45, -12, "  45-12 "},
      {4, 1200, 99.99, "1200 99.99 "},
  };
  for (const Case& c : cases) {
    std::string bytes = TBSummaryFileBytes({{c.code, c.amount}}, c.width);
    // The first line of the file holds the number of summary lines that follow.
    EXPECT_EQ(bytes, std::string(" 1 \r\n") + c.line + "\r\n");
    TBSummary back = ParseTBSummaryFile(bytes, "X", c.width, 1999);
    ASSERT_EQ(back.Lines.size(), 1u);
    EXPECT_EQ(back.Lines[0], (TBSummaryLine{c.code, c.amount}));
  }
}

TEST(TBSummaryFile, FixturesReadAndWriteBackUnchanged) {
  struct Case {
    const char* client;
    const char* file;
    int width;
  };
  for (const Case& c : {Case{"DEMO3", "2503TBAS", 3}, Case{"DEMO3", "2403TBAS", 3}, Case{"DEMO3", "2403TBCS", 3},
                        Case{"DEMO3", "BUDGETS", 3}, Case{"DEMO4", "2506TBAS", 4}}) {
    TBSummary s = ReadTBSummaryFile(FixtureFile(c.client, c.file), c.width, c.width == 3 ? 999 : 1999);
    EXPECT_TRUE(s.Messages.empty()) << c.file;
    EXPECT_EQ(TBSummaryFileBytes(s.Lines, c.width), FixtureBytes(c.client, c.file)) << c.file;
  }
  TBSummary s = ReadTBSummaryFile(FixtureFile("DEMO3", "2503TBAS"), 3, 999);
  EXPECT_EQ(s.Lines, (std::vector<TBSummaryLine>{{1, -150}, {5, 1234.5}, {100, 50.25}, {840, -50.25}}));
}

TEST(TBSummaryFile, OutOfRangeCodesAreReportedAndSkippedAndRepeatsAddUp) {
  // The highest code allowed here is 998, so 999 is refused. "abc" reads as code 0, which accounts
  // for the second message about code 0. " 12-4" splits after three characters into code 12 and
  // amount -4.
  std::string bytes = " 6 \r\n  5 10 \r\n999 1 \r\n  5 2.5 \r\n  0 7 \r\nabc 3 \r\n 12-4 \r\n";
  TBSummary s = ParseTBSummaryFile(bytes, "2503TBAS", 3, 998);
  EXPECT_EQ(s.Messages, (std::vector<ClientMessage>{{"Code 999 out of range", "2503TBAS", 7060},
                                                     {"Code 0 out of range", "2503TBAS", 7060},
                                                     {"Code 0 out of range", "2503TBAS", 7060}}));
  core::TbFigures tb(998, 3);
  AddTBSummaryToColumn(tb, s, 2);
  // Both lines for code 5 reach the column: 10 + 2.5 = 12.5.
  EXPECT_EQ(tb.At(5, 2), 12.5);
  EXPECT_EQ(tb.At(12, 2), -4);
  EXPECT_EQ(tb.At(5, 1), 0);
}

TEST(TBSummaryFile, TheCountNeverReadsBeyondTheFile) {
  // The stated count is only an upper bound: 30000 with one line present gives one, while a count
  // of 1 leaves the second line below unread. A negative count gives none.
  EXPECT_EQ(ParseTBSummaryFile(" 30000 \r\n  5 1 \r\n", "S", 3, 999).Lines.size(), 1u);
  EXPECT_EQ(ParseTBSummaryFile(" 1 \r\n  5 1 \r\n  6 1 \r\n", "S", 3, 999).Lines.size(), 1u);
  EXPECT_TRUE(ParseTBSummaryFile("-3 \r\n  5 1 \r\n", "S", 3, 999).Lines.empty());
  EXPECT_TRUE(ParseTBSummaryFile("", "S", 3, 999).Lines.empty());
  // A count far beyond any integer type must not fail either.
  EXPECT_TRUE(ParseTBSummaryFile(" 1E300 \r\n", "S", 3, 999).Lines.empty());
}

TEST(TBSummaryFile, TheYearSummaryListsFiguresThatRoundToPence) {
  core::TbFigures tb(999, 3);
  // Plus or minus 0.004 rounds to zero pence, so codes 1 and 2 are left out; 0.0095 rounds up to
  // 0.01 and is listed.
  tb.Ref(1, 1) = 0.004;
  tb.Ref(2, 1) = -0.004;
  tb.Ref(3, 1) = 0.0095;
  tb.Ref(4, 1) = -12.345;
  tb.Ref(5, 2) = 100;  // another column: not in the year's summary
  std::vector<TBSummaryLine> lines = CollectTBSummaryLines(tb, 999);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Code, 3);
  EXPECT_DOUBLE_EQ(lines[0].Amount, 0.01);
  EXPECT_EQ(lines[1].Code, 4);
  // The half penny in -12.345 rounds away from zero.
  EXPECT_DOUBLE_EQ(lines[1].Amount, -12.35);
}

}  // namespace
}  // namespace clientstore
