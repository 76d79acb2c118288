// The accounts output on a recording surface: measuring formed lines, drawing page
// rows, and unloading the side windows.
#include <gtest/gtest.h>

#include "formatting/AccountsScreens.h"
#include "listwin/ListTestSupport.h"
#include "output/AccountsOutput.h"

namespace output {
namespace {

using platform::RecordingSurface;

// A formed line written out by hand: Chr(1), then per column its attribute items, text,
// Chr(1) and the column character.
std::string F(const std::vector<std::pair<int, std::string>>& cells) {
  std::string s = "\x01";
  for (const auto& [n, text] : cells) s += text + "\x01" + static_cast<char>('0' + n);
  return s;
}

class AccountsOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.program.TwipsPerPixelX = 15;
    f.program.fonts.FontSets.resize(3);
    f.program.fonts.FontSets[1].LineHeight = 240;
    f.program.fonts.FontSets[2].LineHeight = 0;  // not measured yet
    measuring.textHeight = 200;
    target.textHeight = 200;
    // Widths in whole pixels: columns start at 0, 450, 3450, 3900, 5100, 5250.
    page.ColumnWidths = {0, 450, 3000, 450, 1200, 150, 1200};
    page.PageWidth = 6450;
  }
  listwin::testing::ListFixture f;
  RecordingSurface measuring, target;
  formatting::PageLayoutValues page;
};

TEST_F(AccountsOutputTest, MeasuresOneLineTimesTheWrappedLinesOfColumnTwo) {
  page.ColumnWidths[2] = 1000;  // 910 twips of text: nine characters of 100
  page.StandardColumns = 6;
  // A cell is as high as "A" (200 on the measuring surface); a line without text takes
  // its font set's line height (240 stored for set 1; set 2 unmeasured: "A").
  struct Case {
    std::string line;
    int fontSet, height;
  } cases[] = {
      {"", 1, 240},
      {"\x03\x02" "\x01Sales\x01", 1, 240},  // a graph line is not split
      {"\x01", 2, 200},
      {F({{2, "Turnover"}, {4, "1,234 "}}), 1, 200},
      {F({{2, "aaaa bbbb cccc"}, {4, "1 "}}), 1, 400},  // a filled column 4: column 2 alone
      {F({{2, "aaaa bb<X> cccc"}, {4, "1 "}}), 1, 400},  // "<X>" measures as "00": not three lines
      {F({{2, "aaaa bbbb cccc"}}), 1, 200},  // empty columns after it: 4000 twips, one line
      {F({{2, "aaaa\r\nbbbb\r\ncccc"}}), 1, 600},
      {F({{1, "long text in column one only"}}), 2, 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeasureLineHeight(f.ctx, measuring, c.line, page, c.fontSet), c.height) << c.line;
  // A text column 400 twips wide or narrower never wraps.
  page.ColumnWidths[2] = 400;
  EXPECT_EQ(MeasureLineHeight(f.ctx, measuring, F({{2, "aaaa bbbb cccc"}, {4, "1 "}}), page, 1), 200);

  AccountsOutput out(f.ctx, measuring);
  EXPECT_EQ(out.MeasureLineHeight(F({{2, "aaaa bbbb cccc"}}), page, 1), 200);
}

TEST_F(AccountsOutputTest, DrawsCellsAtTheirColumnsWithRulesAndTheCurrencySign) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  cells[1] = "A";
  cells[2] = "Page <P>";
  cells[4] = "\x9C" "12 ";
  attrs[4][formatting::kCurrencyPrefix] = 1;
  cells[6] = "--";  // the single rule under a figure
  const std::string line = formatting::JoinLayoutLine(cells, attrs);
  formatting::FieldCodeContext fields;
  fields.Pages = {{}, {3, 1}, {7, 9}};
  fields.DrawnRow = 5;
  formatting::FormedRowDrawing row;
  row.PageRow = 5;
  row.ContentsIndex = 2;
  row.LineText = line;
  row.Y = 1000;
  row.Height = 240;
  row.Page = &page;
  row.ColumnCount = 6;
  row.FontSet = 1;
  row.Fields = &fields;
  DrawFormedLine(f.ctx, target, row);

  auto texts = target.Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "A");
  EXPECT_EQ(texts[0].x, 0);
  EXPECT_EQ(texts[1].text, "Page 9");  // the page of row 5 prints as 9
  EXPECT_EQ(texts[1].x, 450);
  EXPECT_EQ(texts[1].y, 1000);
  EXPECT_EQ(texts[2].text, "\xA3");  // the sign before the figure ...
  EXPECT_EQ(texts[2].x, 3900);
  EXPECT_EQ(texts[3].text, "\xA3" "12 ");  // ... and in place of the placeholder, right-aligned
  EXPECT_EQ(texts[3].x, 3900 + 1200 - 400);
  auto lines = target.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x, 5250);
  EXPECT_EQ(lines[0].x2, 6450);
  EXPECT_EQ(lines[0].y, 1120);

  // "=" is a double rule; a column of width 0 shows nothing.
  target.ops.clear();
  page.ColumnWidths[1] = 0;
  const std::string doubled = F({{1, "hidden"}, {4, "="}});
  row.LineText = doubled;
  DrawFormedLine(f.ctx, target, row);
  EXPECT_TRUE(target.Texts().empty());
  lines = target.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].y, 1105);
  EXPECT_EQ(lines[1].y, 1135);
  EXPECT_EQ(lines[0].x, 3450);
}

TEST_F(AccountsOutputTest, FillerRowsAreBlankAndGraphsAreBoxes) {
  formatting::FieldCodeContext fields;
  formatting::FormedRowDrawing row;
  row.Y = 480;
  row.Height = 720;
  row.Page = &page;
  row.ColumnCount = 6;
  row.Fields = &fields;
  DrawFormedLine(f.ctx, target, row);  // a filler row
  EXPECT_TRUE(target.Texts().empty());
  EXPECT_TRUE(target.Lines().empty());
  ASSERT_EQ(target.ops.size(), 1u);
  EXPECT_EQ(target.ops[0].kind, RecordingSurface::Kind::Fill);
  EXPECT_EQ(target.ops[0].colour, platform::kWhite);
  EXPECT_EQ(target.ops[0].y, 480);
  EXPECT_EQ(target.ops[0].y2, 720);

  target.ops.clear();
  const std::string graph = std::string("\x03\x02") + "\x01Sales\x01\x01" "10 \x01" + "\x01Costs\x01\x01" "5 \x01";
  row.ContentsIndex = 1;
  row.LineText = graph;
  DrawFormedLine(f.ctx, target, row);
  EXPECT_TRUE(target.Texts().empty());
  auto lines = target.Lines();
  ASSERT_EQ(lines.size(), 4u);
  // A closed frame 2 pixels inside the row, across the page width.
  EXPECT_EQ(lines[0].x, 0);
  EXPECT_EQ(lines[0].y, 510);
  EXPECT_EQ(lines[0].x2, 6450);
  EXPECT_EQ(lines[1].y2, 1170);
  EXPECT_EQ(lines[3].x2, 0);
  EXPECT_EQ(lines[3].y2, 510);
}

TEST_F(AccountsOutputTest, UnloadSideWindowsClosesSlotsTwelveThirteenAndNine) {
  listwin::testing::TestScreen screens[3];
  const int slots[] = {formatting::kLayoutEditorSlot, formatting::kPageViewSlot, formatting::kFormatContentsSlot};
  const int ids[] = {formatting::kLayoutEditorScreen, formatting::kPageViewScreen, formatting::kFormatContentsScreen};
  for (int i = 0; i < 3; ++i) {
    screens[i].id = ids[i];
    screens[i].slot = slots[i];
    f.Open(screens[i]);
  }
  listwin::testing::TestScreen other;
  other.id = 4010;
  other.slot = 4;
  f.Open(other);
  formatting::FormattingState state;
  state.ReformNeeded = 0;
  UnloadSideWindows(f.ctx, state);
  for (int s : slots) EXPECT_EQ(f.ctx.Slot(s).SlotOpen, 1) << s;
  EXPECT_EQ(f.ctx.Slot(4).SlotOpen, -1);
  EXPECT_EQ(state.ReformNeeded, 1);
  UnloadSideWindows(f.ctx, state);  // nothing open: nothing happens
  EXPECT_EQ(f.ctx.Slot(9).SlotOpen, 1);
}

}  // namespace
}  // namespace output
