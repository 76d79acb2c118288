#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatting/LineTable.h"

namespace formatting {
namespace {

// Formed accounts built the way the forming driver builds them: each entry's engine
// output is put in section 2 and inserted.
class FormedLines : public ::testing::Test {
 protected:
  FormedLines() {
    SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.ContentsCount = 4;
    ResetFormedAccounts(state);
    Form(1, 3);
    Form(2, 0);  // excluded or unformed
    Form(3, 2);
    Form(4, 4);
  }
  // Entry k formed into `count` lines "k.1", "k.2" ...; the second line is empty and
  // the third a graph line when there are that many.
  bool Form(int k, int count, char tag = ' ') {
    LayoutLineOffset(state, k);
    RemoveLayoutLines(state);
    for (int i = 1; i <= count; ++i) {
      std::string text = "\x01" + std::to_string(k) + "." + std::to_string(i) + tag;
      if (i == 2) text.clear();
      if (i == 3) text = "\x03graph";
      state.LineTable[static_cast<size_t>(250 + i)].Text = text;
    }
    return InsertFormedLayout(state, count, [this](LineRecord& line) {
      measured.push_back(line.Text);
      line.RowHeight = 240;
    });
  }
  // The texts shown by the rows of section 3, a page break shown as "|".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int j = 1501; j <= state.RowSectionEnd[3]; ++j) {
      int v = state.RowMap[static_cast<size_t>(j)];
      rows.push_back((v < 0 ? "|" : "") + state.LineTable[static_cast<size_t>(std::abs(v))].Text);
    }
    return rows;
  }
  FormattingState state;
  std::vector<std::string> measured;
};

TEST_F(FormedLines, EntriesFollowEachOtherWithOneRowPerLine) {
  EXPECT_EQ(state.SectionEnd[3], 1509);
  EXPECT_EQ(state.RowSectionEnd[3], 1509);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"\x01" "1.1 ", "", "\x03graph", "\x01" "3.1 ", "",
                                              "\x01" "4.1 ", "", "\x03graph", "\x01" "4.4 "}));
  for (int j = 1501; j <= 1509; ++j) EXPECT_EQ(state.RowMap[static_cast<size_t>(j)], j);
  // Only lines that are neither empty nor graph lines are measured.
  EXPECT_EQ(measured, (std::vector<std::string>{"\x01" "1.1 ", "\x01" "3.1 ", "\x01" "4.1 ", "\x01" "4.4 "}));
  // The engine's output area is left empty.
  for (int j = 251; j <= 260; ++j) EXPECT_TRUE(state.LineTable[static_cast<size_t>(j)].Text.empty());
  // An entry without lines starts where the next one does.
  LayoutLineOffset(state, 2);
  EXPECT_EQ(state.LayoutStart, 1504);
  LayoutLineOffset(state, 3);
  EXPECT_EQ(state.LayoutStart, 1504);
}

TEST_F(FormedLines, ReformingAMiddleEntryKeepsLaterRowsAndTheirPageBreaks) {
  state.RowMap[1508] = -state.RowMap[1508];  // an enforced page break in entry 4
  ASSERT_TRUE(Form(3, 4, '*'));
  EXPECT_EQ(state.Contents[3].LineCount, 4);
  EXPECT_EQ(state.SectionEnd[3], 1511);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"\x01" "1.1 ", "", "\x03graph", "\x01" "3.1*", "",
                                              "\x03graph", "\x01" "3.4*", "\x01" "4.1 ", "",
                                              "|\x03graph", "\x01" "4.4 "}));
  for (int j = 1502; j <= state.RowSectionEnd[3]; ++j)
    EXPECT_GT(std::abs(state.RowMap[static_cast<size_t>(j)]), std::abs(state.RowMap[static_cast<size_t>(j - 1)]));
}

TEST_F(FormedLines, RemovingTheLastEntryLeavesNoRowsBehind) {
  LayoutLineOffset(state, 4);
  RemoveLayoutLines(state);
  EXPECT_EQ(state.Contents[4].LineCount, 0);
  EXPECT_EQ(state.SectionEnd[3], 1505);
  EXPECT_EQ(state.RowSectionEnd[3], 1505);
  EXPECT_EQ(state.RowCursor, 1505);
  EXPECT_EQ(state.RowStart, 1506);
  EXPECT_EQ(state.RowMap[1505], 1505);
  for (int j = 1506; j <= 1509; ++j) EXPECT_TRUE(state.LineTable[static_cast<size_t>(j)].Text.empty());
}

TEST_F(FormedLines, AnInsertionThatWouldOverfillSectionThreeChangesNothing) {
  // Fill section 3 nearly up with two large entries after entry 4.
  state.ContentsCount = 6;
  ASSERT_TRUE(Form(5, 1250));
  ASSERT_TRUE(Form(6, 700));
  EXPECT_EQ(state.SectionEnd[3], 3459);
  const FormattingState full = state;
  LayoutLineOffset(state, 4);
  RemoveLayoutLines(state);
  ASSERT_TRUE(Form(4, 4));  // re-forming an entry in the middle gives the same tables
  EXPECT_TRUE(state.LineTable == full.LineTable);
  EXPECT_TRUE(state.RowMap == full.RowMap);
  LayoutLineOffset(state, 4);
  RemoveLayoutLines(state);
  EXPECT_FALSE(Form(4, 46));  // 3455 + 46 > 3500
  EXPECT_EQ(state.SectionEnd[3], 3455);
  EXPECT_EQ(state.RowSectionEnd[3], 3455);
  EXPECT_EQ(state.LineTable[3455].Text, full.LineTable[3459].Text);
}

TEST_F(FormedLines, SplitAndJoinWorkOnTheCurrentLine) {
  state.Work.CurrentLine = 1501;
  ASSERT_TRUE(SplitLayoutLine(state));
  EXPECT_EQ(state.Work.LineText, "\x01" "1.1 ");
  state.LineTable[1501].Text = "\x01" "x\x01" "2";
  ASSERT_TRUE(SplitLayoutLine(state));
  state.Work.Cells[4] = "=1";
  JoinLayoutLine(state);
  EXPECT_EQ(state.LineTable[1501].Text, "\x01" "x\x01" "2=1\x01" "4");
}

}  // namespace
}  // namespace formatting
