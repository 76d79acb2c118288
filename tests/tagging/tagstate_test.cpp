#include <gtest/gtest.h>

#include "TaggingTestSupport.h"
#include "listwin/CellEditing.h"

namespace tagging {
namespace {

using testing::kNot;
using testing::TagFixture;
using Tags = std::vector<std::string>;

TEST(TagStateTest, PlainTextSplitsCellIntoDisplayTextAndTags) {
  struct Case {
    std::string cell;
    std::string shown;
    Tags cellTags;
  };
  const std::vector<Case> cases = {
      {"Turnover", "Turnover", {"Turnover", ""}},
      {"Sales" + kNot + "a#uk-core_Turnover#Y=CY" + kNot + "b#x#Y=PY", "Sales",
       {"Sales", "a#uk-core_Turnover#Y=CY", "b#x#Y=PY"}},
      {"Note" + kNot + kNot + "t", "Note", {"Note", "", "t"}},
  };
  for (const Case& c : cases) {
    TagFixture f;
    EXPECT_EQ(PlainText(f.tags, c.cell), c.shown) << c.cell;
    EXPECT_EQ(f.tags.CellTags, c.cellTags) << c.cell;
  }
}

TEST(TagStateTest, JoinTaggedTextStoresTagsOnlyInTheLayoutEditor) {
  struct Case {
    int slot;
    Tags cellTags;
    std::string joined;
  };
  const std::vector<Case> cases = {
      {12, {"old", ""}, "Profit"},
      {12, {"old", "", "", "t", ""}, "Profit" + kNot + kNot + kNot + "t" + kNot},
      {13, {"old", "t1", "t2"}, "Profit"},
      {1, {"old", "t1"}, "Profit"},
  };
  for (const Case& c : cases) {
    TagFixture f;
    f.list.ctx.WinSlot = c.slot;
    f.tags.CellTags = c.cellTags;
    EXPECT_EQ(JoinTaggedText(f.tags, "Profit"), c.joined) << c.slot;
  }
}

TEST(TagStateTest, FindTagMarkersPairsMarkersWithTags) {
  TagFixture f;
  f.tags.CellTags = {"x", "t1"};
  FindTagMarkers(f.tags, "a #b> and #c");
  EXPECT_EQ(f.tags.CellTags, (Tags{"x", "t1", ""}));
  EXPECT_EQ(f.tags.MarkerPositions, (std::vector<int>{0, 3, 11}));
  EXPECT_EQ(f.tags.MarkerTags, (Tags{"", "t1", ""}));

  // A text ending in two markers records only the first of them.
  FindTagMarkers(f.tags, "abc##");
  EXPECT_EQ(f.tags.MarkerPositions, (std::vector<int>{0, 4}));

  // No marker: entry 1 is the cell's tag 1 at position 0.
  FindTagMarkers(f.tags, "plain");
  EXPECT_EQ(f.tags.MarkerPositions, (std::vector<int>{0, 0}));
  EXPECT_EQ(f.tags.MarkerTags, (Tags{"", "t1"}));
}

TEST(TagStateTest, DescribeTag) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Dir\\Auditors#uk-bus_NameEntityAuditors#Y=PY#S=-#F", "NameEntityAuditors - PY - Reverse sign - "},
      {"Turnover", "Turnover"},
      {"P&L\\Sales#dpl_Sales#Y=CY#Z", "Sales - CY - Detailed P&L"},
      {"a#uk-core_Equity#Y=CY#D=uk-core_ShareCapital#R=S3:R3:", "Equity - CY - ShareCapital - S3:R3:"},
  };
  for (const auto& [tag, description] : cases) EXPECT_EQ(DescribeTag(tag), description) << tag;
}

TEST(TagStateTest, ShowTagLabelWritesPanel4OfTheCurrentWindow) {
  TagFixture f;
  f.list.ctx.WinSlot = 12;
  f.tags.CellTags = {"Fees", "a#uk-core_Fees#Y=CY#F"};
  f.tags.CurrentTagIndex = 1;
  ShowTagLabel(f.tags);
  EXPECT_EQ(f.list.ctx.Window(12).Panel[4].text, " Fees - CY - ");
  f.tags.CurrentTagIndex = 0;
  ShowTagLabel(f.tags);
  EXPECT_EQ(f.list.ctx.Window(12).Panel[4].text, " Embedded tag(s)");
}

// The layout editor's cursor cell as the program shows it after each cursor move: the
// entry line holds the display text and the tag label describes the cell's tag.
TEST(TagStateTest, TheCursorCellShowsItsTextAndTheDescriptionOfItsTag) {
  struct Case {
    std::string cell, entryLine, label;
  };
  const std::string sales = "Sales" + kNot + "Income statement\\Turnover#uk-core_TurnoverRevenue#Y=CY#F";
  const Case cases[] = {
      {sales, "Sales", " TurnoverRevenue - CY - "},
      {"Turnover", "Turnover", " "},
      {"Paid #in full>" + kNot + "a#uk-core_X#Y=CY", "Paid #in full>", " Embedded tag(s)"},
  };
  TagFixture f;
  listwin::ListContext& ctx = f.list.ctx;
  ctx.WinSlot = 12;
  for (const Case& c : cases) {
    ShowLayoutCursorCell(f.tags, &c.cell);
    EXPECT_EQ(ctx.Window(12).Text1.text, c.entryLine) << c.cell;
    EXPECT_EQ(ctx.Window(12).Panel[4].text, c.label) << c.cell;
    EXPECT_EQ(f.tags.CurrentTagIndex, 1) << c.cell;
  }
  // A row without a line empties both.
  ShowLayoutCursorCell(f.tags, nullptr);
  EXPECT_EQ(ctx.Window(12).Text1.text, "");
  EXPECT_EQ(ctx.Window(12).Panel[4].text, "");
  // While the multi-line editor is open the label follows the caret, not the cursor.
  ctx.CellEdits[12].Text2.visible = true;
  ctx.Window(12).Panel[4].text = " at the caret";
  ShowLayoutCursorCell(f.tags, &sales);
  EXPECT_EQ(ctx.Window(12).Panel[4].text, " at the caret");
}

// The list window's label at the caret describes the tag through its hooks, which the
// program answers with the tagging room's description.
TEST(TagStateTest, TheLabelAtTheCaretUsesTheHooksDescription) {
  struct DescribingHooks : listwin::Detached<> {
    std::string DescribeTag(const std::string& tag) override { return tagging::DescribeTag(tag); }
  } hooks;
  TagFixture f;
  listwin::ListContext& ctx = f.list.ctx;
  ctx.hooks = &hooks;
  ctx.WinSlot = 12;
  f.tags.CellTags = {"#Sales> and more", "a#uk-core_TurnoverRevenue#Y=PY#F"};
  FindTagMarkers(f.tags, "#Sales> and more");
  ctx.CellEdits[12].Text2.text = "#Sales> and more";
  listwin::MultiLineCaretMoved(ctx, 12, 3);
  EXPECT_EQ(ctx.Window(12).Panel[4].text, " TurnoverRevenue - PY - ");
  listwin::MultiLineCaretMoved(ctx, 12, 10);
  EXPECT_EQ(ctx.Window(12).Panel[4].text, " Embedded tag(s)");
}

TEST(TagStateTest, CountOccurrencesCountsOverlappingMatches) {
  EXPECT_EQ(CountOccurrences("#a#b", "#"), 2);
  EXPECT_EQ(CountOccurrences("xaaay", "aa"), 2);
  EXPECT_EQ(CountOccurrences("abc", ""), 0);
  EXPECT_EQ(CountOccurrences("", "#"), 0);
}

TEST(TagStateTest, TagAtCaretFollowsSpans) {
  // "ab #word> cd #x"  markers at positions 4 and 14.
  const std::string text = "ab #word> cd #x";
  const std::vector<std::pair<int, int>> cases = {
      {0, 0}, {3, 0},    // before the first marker
      {4, 1}, {8, 1},    // right after the marker, and up to the ">"
      {9, 0}, {12, 0},   // after the closing ">"
      {14, 2}, {15, 2},  // inside the second span, which runs to the end
  };
  for (const auto& [caret, tag] : cases) EXPECT_EQ(TagAtCaret(text, caret), tag) << caret;
  EXPECT_EQ(TagAtCaret("no markers", 4), 1);
}

TEST(TagStateTest, JoinTagPartsLeavesOutEmptyPartsButThePath) {
  struct Case {
    Tags parts;
    std::string tag;
  };
  const std::vector<Case> cases = {
      {{"Path\\Node", "uk-core_Turnover", "Y=CY", "", "C=EUR", "", "F"}, "Path\\Node#uk-core_Turnover#Y=CY#C=EUR#F"},
      {{"", "uk-core_Turnover", "Y=PY"}, "#uk-core_Turnover#Y=PY"},
      {{"P", "e", "Y=CY", "R=S3:R3:", "R=D2:"}, "P#e#Y=CY#R=S3:R3:"},
      {{"P"}, "P"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinTagParts(c.parts), c.tag);
}

}  // namespace
}  // namespace tagging
