// Graph blocks: the engine turns a block of layout lines between a graph code and "GE"
// into one graph line, whose bytes are written out here by hand.
#include <gtest/gtest.h>

#include "EngineHarness.h"

namespace formatting::testing {
namespace {

// A formed text line by hand: Chr(1), then per column its text, Chr(1), the column.
std::string F(const std::vector<std::pair<int, std::string>>& cells) {
  std::string s = "\x01";
  for (const auto& [n, text] : cells) s += text + "\x01" + static_cast<char>('0' + n);
  return s;
}

// One graph row of four columns: each cell's text followed by Chr(1).
std::string Row(const std::string& c2, const std::string& c4, const std::string& c1 = "",
                const std::string& c3 = "") {
  return c1 + "\x01" + c2 + "\x01" + c3 + "\x01" + c4 + "\x01";
}

std::string Head(int kind, int rows) { return std::string{static_cast<char>(kind), static_cast<char>(rows)}; }

class Graphs : public ::testing::Test {
 protected:
  void SetUp() override { h.Code(150, "Nothing", 0, 0, 0); }
  Harness h;
};

TEST_F(Graphs, BarBlockOfThreeRowsIsOneLineFiveLinesHigh) {
  h.Layout({Line({{1, "GSB"}, {2, "not written"}, {4, "+99"}}), Line({{2, "Sales"}, {3, "a"}, {4, "+10"}}),
            Line({{2, "Costs"}, {4, "+20", 0, 1}}), Line({{2, "Profit"}, {4, "+30"}}), Line({{1, "GE"}}),
            Line({{2, "After"}})});
  FormingEngine e = h.Form(4);
  EXPECT_EQ(e.ErrLine, 0);
  EXPECT_EQ(e.GraphStart, 0);
  // No attribute items, no column numbers; the empty columns 1 and 3 are present.
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{Head(3, 3) + Row("Sales", "10.00", "", "a") + Row("Costs", "20.00") +
                                                      Row("Profit", "30.00"),
                                                  F({{2, "After"}})}));
  EXPECT_EQ(h.state.LineTable[251].RowHeight, 5 * 240);
  EXPECT_EQ(h.state.LineTable[251].Spare, 1);
  EXPECT_EQ(h.state.LineTable[252].Spare, 6);
}

TEST_F(Graphs, LinesThatFormNothingAreNoRows) {
  // A zero line is suppressed, a "P" zero line is kept without its "P", "N" drops.
  h.Layout({Line({{1, "GSL"}}), Line({{2, "Nil"}, {4, "+C150"}}), Line({{1, "P"}, {2, "Kept"}, {4, "+C150"}}),
            Line({{1, "N"}, {2, "Dropped"}}), Line({{2, "Five"}, {4, "+5"}}), Line({{1, "GE"}})});
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{Head(2, 2) + Row("Kept", "0.00") + Row("Five", "5.00")}));
  EXPECT_EQ(h.state.LineTable[251].RowHeight, 4 * 240);
}

TEST_F(Graphs, ThirtySecondRowEndsTheBlockWithAMessage) {
  std::vector<std::string> layout{Line({{1, "GSS"}})};
  for (int i = 0; i < 32; ++i) layout.push_back(Line({{2, "R"}, {4, "+1"}}));
  layout.push_back(Line({{1, "GE"}}));
  h.Layout(layout);
  FormingEngine e = h.Form(4);
  std::string graph = Head(4, 1);
  for (int i = 0; i < 31; ++i) graph += Row("R", "1.00");
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{graph, F({{1, "Too many rows for this graph"}}), F({{1, "GE"}})}));
  EXPECT_EQ(h.ui.beeps, 1);
  EXPECT_EQ(e.GraphStart, 0);
  EXPECT_EQ(h.state.LineTable[251].RowHeight, 240);
}

TEST_F(Graphs, BlockLeftOpenAndBlockClosedAtOnce) {
  h.Layout({Line({{1, "GSP"}}), Line({{2, "A"}, {4, "+1"}}), Line({{2, "B"}, {4, "+2"}})});
  FormingEngine open = h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{Head(5, 1) + Row("A", "1.00") + Row("B", "2.00")}));
  EXPECT_EQ(h.state.LineTable[251].RowHeight, 240);
  EXPECT_EQ(open.GraphStart, 253);

  h.Layout({Line({{1, "GSB"}}), Line({{1, "GE"}}), Line({{1, "GE"}})});
  h.Form(4);
  // No rows: the count is Chr(0); a "GE" with no block open is ordinary text.
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{Head(3, 0), F({{1, "GE"}})}));
  EXPECT_EQ(h.state.LineTable[251].RowHeight, 2 * 240);
}

TEST_F(Graphs, HeightIsMeasuredLineTimesRowsPlusTwoCapped) {
  struct Case {
    int lineHeight, rows, height;
  } cases[] = {
      {240, 3, 1200},
      {0, 3, 1200},     // font set 1 not measured yet: a 12-point line
      {-7, 0, 480},
      {1, 1, 3},
      {8000, 3, 32767},  // 40,000 does not fit the record
  };
  for (const Case& c : cases) {
    h.inputs.LineHeight = c.lineHeight;
    std::vector<std::string> layout{Line({{1, "GSB"}})};
    for (int i = 0; i < c.rows; ++i) layout.push_back(Line({{4, "+1"}}));
    layout.push_back(Line({{1, "GE"}}));
    h.Layout(layout);
    h.Form(4);
    EXPECT_EQ(h.state.LineTable[251].RowHeight, c.height) << c.lineHeight << " " << c.rows;
  }
}

TEST_F(Graphs, SectionTwoLimitCountsTheGraphLineOnly) {
  // The graph line takes the last free line; its rows and "GE" take none.
  h.state.SectionLimit[2] = 251;
  h.Layout({Line({{1, "GSB"}}), Line({{4, "+1"}}), Line({{4, "+2"}}), Line({{1, "GE"}})});
  FormingEngine fits = h.Form(4);
  EXPECT_EQ(fits.ErrLine, 0);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{Head(3, 2) + Row("", "1.00") + Row("", "2.00")}));

  // A graph line with no room left stops the run at the start line.
  h.Layout({Line({{2, "Text"}}), Line({{1, "GSB"}}), Line({{4, "+1"}}), Line({{1, "GE"}})});
  FormingEngine full = h.Form(4);
  EXPECT_EQ(full.ErrLine, kErrTooManyEntries);
  EXPECT_EQ(h.state.LineCursor, 2);
  EXPECT_EQ(full.OutputCursor, 251);
  EXPECT_EQ(h.state.LineTable[251].Text, F({{2, "Text"}}));
}

}  // namespace
}  // namespace formatting::testing
