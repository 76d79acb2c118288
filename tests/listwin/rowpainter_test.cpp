#include <gtest/gtest.h>

#include <map>

#include "ListTestSupport.h"
#include "listwin/RowPainter.h"

namespace listwin {
namespace {

using platform::RecordingSurface;
using testing::ListFixture;
using testing::TestScreen;
using Kind = RecordingSurface::Kind;

constexpr platform::Rgb kBlue = platform::MakeRgb(0, 0, 255);
constexpr platform::Rgb kCyan = platform::MakeRgb(0, 255, 255);
constexpr platform::Rgb kGrid = platform::MakeRgb(220, 220, 220);

// Columns at 105 twips a character: Name 0..1050 (L), Amount 1050..2205 (R), Mid
// 2205..2835 (C). The recording surface measures 100 twips a character and 240 high, so
// a blank is 100, the currency sign and a digit 200, and a row 240 + 2 pixels = 270.
struct PaintFixture : ListFixture {
  PaintFixture() {
    screen.columnSpec = ",,1,L,Name,10,R,Amount,11,C,Mid,6,";
    screen.rows = 5;
    screen.cell = [this](int row, int col) {
      auto it = cells.find({row, col});
      if (attrs.count({row, col})) ctx.draw.CellAttrs[static_cast<size_t>(col)][1] = attrs[{row, col}];
      return it == cells.end() ? std::string() : it->second;
    };
    Open(screen);
  }
  // Paints one row on a fresh grid and returns what was drawn.
  RecordingSurface& Paint(int row) {
    Port(screen.slot).grid.ops.clear();
    ctx.WinSlot = screen.slot;
    ctx.CurRow = row;
    PaintRow(ctx);
    return Port(screen.slot).grid;
  }
  TestScreen screen;
  std::map<std::pair<int, int>, std::string> cells;
  std::map<std::pair<int, int>, int> attrs;
};

TEST(PaintRow, DrawsRulesInsteadOfTheirCharacters) {
  PaintFixture f;
  f.cells[{2, 2}] = "-";
  f.cells[{2, 3}] = "=";
  auto lines = f.Paint(2).Lines();
  std::vector<RecordingSurface::Op> rules;
  for (const auto& l : lines)
    if (l.colour != kGrid) rules.push_back(l);
  ASSERT_EQ(rules.size(), 3u);
  // Row 2 starts at 270; the rule's y is the row's middle, 405.
  EXPECT_EQ(rules[0].x, 1250);  // left edge + the width of a sign and a digit
  EXPECT_EQ(rules[0].x2, 2105);  // runs column width - sign-digit - blank
  EXPECT_EQ(rules[0].y, 405);
  EXPECT_EQ(rules[1].y, 390);  // a double rule 30 twips apart
  EXPECT_EQ(rules[2].y, 420);
  EXPECT_EQ(rules[1].x, 2405);
  EXPECT_EQ(rules[1].x2, 2735);
  EXPECT_TRUE(f.Port(1).grid.Texts().empty());
  EXPECT_EQ(f.ctx.LineCells[2], "-");
}

TEST(PaintRow, AlignsTextsAndStandsTheCurrencySignRight) {
  PaintFixture f;
  struct Case {
    int col;
    std::string text;
    int attr;
    std::vector<std::pair<int, std::string>> drawn;  // x and text
  };
  const Case cases[] = {
      {1, "Name", 0, {{100, "Name"}}},                      // left: one blank in
      {2, "12.34", 0, {{1605, "12.34"}}},                   // right: ends a blank before the edge
      {3, "ab", 0, {{2370, "ab"}}},                         // centred
      {2, "123456789012345", 0, {{1150, "123456789012345"}}},  // too wide: starts at the padding
      {2, "\xA3", 0, {{1805, "\xA3"}}},                     // the sign stands where "£.00" would end
      {2, "5.00", -1, {{1705, "5.00"}, {1150, "\xA3"}}},   // prefix one blank in
      {2, "123456.00", -1, {{1205, "123456.00"}}},          // no room: no prefix
  };
  for (const Case& c : cases) {
    f.cells.clear();
    f.attrs.clear();
    f.cells[{3, c.col}] = c.text;
    if (c.attr) f.attrs[{3, c.col}] = c.attr;
    auto texts = f.Paint(3).Texts();
    ASSERT_EQ(texts.size(), c.drawn.size()) << c.text;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].x, c.drawn[i].first) << c.text;
      EXPECT_EQ(texts[i].text, c.drawn[i].second);
      EXPECT_EQ(texts[i].y, 540);
    }
  }
}

TEST(PaintRow, DrawsTheTickMarkWhereTheWordWouldStand) {
  PaintFixture f;
  f.cells[{1, 1}] = "TicK";
  f.cells[{1, 3}] = "tick";
  auto& grid = f.Paint(1);
  std::vector<RecordingSurface::Op> strokes;
  for (const auto& l : grid.Lines())
    if (l.colour != kGrid) strokes.push_back(l);
  ASSERT_EQ(strokes.size(), 2u);
  // h = 240 at x0 = 100, y0 = 0: (h/5, 5h/8) to (3h/8, 7h/8) to (13h/16, h/8).
  EXPECT_EQ(strokes[0].x, 148);
  EXPECT_EQ(strokes[0].y, 150);
  EXPECT_EQ(strokes[0].x2, 190);
  EXPECT_EQ(strokes[0].y2, 210);
  EXPECT_EQ(strokes[1].x2, 295);
  EXPECT_EQ(strokes[1].y2, 30);
  ASSERT_EQ(grid.Texts().size(), 1u);
  EXPECT_EQ(grid.Texts()[0].text, "tick");
}

TEST(PaintRow, HeadingRowIsBoldWithoutGridLinesAndDataRowsHaveThem) {
  PaintFixture f;
  auto& heading = f.Paint(0);
  EXPECT_TRUE(heading.Lines().empty());
  ASSERT_EQ(heading.Texts().size(), 3u);
  for (const auto& t : heading.Texts()) EXPECT_TRUE(t.bold) << t.text;
  EXPECT_FALSE(heading.Font().bold);  // switched off again

  auto lines = f.Paint(1).Lines();
  ASSERT_EQ(lines.size(), 4u);  // one along the bottom, one at each column's right edge
  EXPECT_EQ(lines[0].y, 270 - 15);
  EXPECT_EQ(lines[0].x2, 2835);
  EXPECT_EQ(lines[1].x, 1050 - 15);
  for (const auto& l : lines) EXPECT_EQ(l.colour, kGrid);

  f.ctx.CurRow = 6;  // beyond the rows: nothing asked, nothing drawn
  int asked = f.screen.cellRequests;
  f.Paint(6);
  EXPECT_EQ(f.screen.cellRequests, asked);
  EXPECT_TRUE(f.Port(1).grid.ops.empty());
}

TEST(PaintRow, PrintsFromTheDataMarginWithoutGridLines) {
  PaintFixture f;
  RecordingSurface printer;
  f.program.settings.LeftMargins[2] = 720;
  f.ctx.Slot(1).SlotLeftCol = 2;  // scrolled sideways on the screen
  f.ctx.Printer = &printer;
  f.ctx.draw.PrintingOn = 1;
  f.ctx.draw.PrinterY = 3000;
  f.cells[{1, 1}] = "Name";
  f.ctx.WinSlot = 1;
  f.ctx.CurRow = 1;
  PaintRow(f.ctx);
  ASSERT_EQ(printer.Texts().size(), 1u);
  EXPECT_EQ(printer.Texts()[0].x, 820);
  EXPECT_EQ(printer.Texts()[0].y, 3000);
  EXPECT_TRUE(printer.Lines().empty());
}

TEST(PaintRow, ShowsPostingDatesAsDayMonthYear) {
  ListFixture f;
  TestScreen s;
  s.id = 4050;
  s.slot = 5;
  s.columnSpec = ",,1,L,Date,9,L,Narrative,20,";
  s.rows = 3;
  s.cell = [](int row, int col) {
    if (col != 1) return std::string();
    return std::string(row == 1 ? "150324" : row == 2 ? "000000" : "");
  };
  f.Open(s);
  auto& grid = f.Port(5).grid;
  std::vector<std::string> shown;
  for (int row : {0, 1, 2, 3}) {
    grid.ops.clear();
    f.ctx.WinSlot = 5;
    f.ctx.CurRow = row;
    PaintRow(f.ctx);
    shown.push_back(grid.Texts().empty() ? "" : grid.Texts()[0].text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Date", "15.03.24", "", ""}));
}

// ---- DrawWrappedText ----

struct WrapFixture : ListFixture {
  WrapFixture() {
    ctx.WinSlot = 13;
    ctx.draw.WrapLineHeight = 240;
    ctx.draw.CellX = 0;
    ctx.draw.DrawY = 0;
    ctx.Choice = 1;
  }
  std::vector<std::pair<int, std::string>> Lines() {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& t : surface.Texts()) out.push_back({t.y, t.text});
    return out;
  }
  RecordingSurface surface;
};

TEST(DrawWrappedText, WrapsASampleParagraphAndJustifiesAllButItsLastLine) {
  WrapFixture f;
  f.ctx.draw.JustifyText = 1;
  f.ctx.draw.NextFilledColumn = 4;
  f.ctx.draw.LineColumnCount = 3;
  // Cell 1090 wide: the wrap width is 1000, a line must be narrower than that.
  DrawWrappedText(f.ctx, f.surface, "The quick brown fox jumps over the lazy dog", 1090, true);
  EXPECT_EQ(f.ctx.draw.WrapLineCount, 5);
  EXPECT_EQ(f.Lines(), (std::vector<std::pair<int, std::string>>{
                           {0, "The quick"}, {240, "brown fox"}, {480, "jumps"}, {720, "over the"}, {960, "lazy dog"}}));
  auto texts = f.surface.Texts();
  // Extra pixels: (1000 + 6 pixels - line width) / 15, spread over the gaps.
  EXPECT_EQ(texts[0].justifyExtra, 13);  // (1090 - 900) / 15 = 12.67
  EXPECT_EQ(texts[0].justifyBreaks, 1);
  EXPECT_EQ(texts[2].justifyExtra, 39);  // one word keeps one gap
  EXPECT_EQ(texts[2].justifyBreaks, 1);
  EXPECT_EQ(texts[4].justifyExtra, 0);   // the last line is not justified
  for (const auto& t : texts) EXPECT_EQ(t.x, 0);
}

TEST(DrawWrappedText, AlignsBreaksLongWordsAndCountsParagraphs) {
  struct Case {
    std::string text;
    int align;
    std::vector<std::pair<int, std::string>> lines;  // x and text
    int count;
  };
  const Case cases[] = {
      {"The quick", 1, {{195, "The quick"}}, 1},  // right: ends at the cell's edge, whole pixels
      {"The quick", 2, {{90, "The quick"}}, 1},   // centred
      {"abcdefghijklmnop", 0, {{0, "abcdefghij"}, {0, "klmnop"}}, 2},  // cut inside the word
      {"", 0, {}, 1},
      {"abc\r\n", 0, {{0, "abc"}}, 2},   // the empty last paragraph counts
      {"one\r\n\r\ntwo", 0, {{0, "one"}, {0, "two"}}, 3},
  };
  for (const Case& c : cases) {
    WrapFixture f;
    f.ctx.draw.CellAttrs[1][1] = c.align;
    DrawWrappedText(f.ctx, f.surface, c.text, 1090, true);
    EXPECT_EQ(f.ctx.draw.WrapLineCount, c.count) << c.text;
    auto texts = f.surface.Texts();
    ASSERT_EQ(texts.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].x, c.lines[i].first) << c.text;
      EXPECT_EQ(texts[i].text, c.lines[i].second) << c.text;
    }
  }
  WrapFixture f;
  f.ctx.draw.DrawY = 500;
  DrawWrappedText(f.ctx, f.surface, "The quick brown fox", 1090, false);
  EXPECT_EQ(f.ctx.draw.WrapLineCount, 2);
  EXPECT_TRUE(f.surface.ops.empty());
  EXPECT_EQ(f.ctx.draw.DrawY, 500);
}

TEST(DrawWrappedText, ColoursTaggedPieces) {
  struct Case {
    int slot;
    std::string tag;
    std::vector<std::tuple<int, std::string, platform::Rgb>> segments;
  };
  const Case cases[] = {
      // The page view hides the markers; the tagged word is blue, cyan for an empty tag.
      {13, "uk:Profit", {{0, "Profit ", 0}, {700, "for", kBlue}, {1000, " the year", 0}}},
      {13, "", {{0, "Profit ", 0}, {700, "for", kCyan}, {1000, " the year", 0}}},
      // The layout editor shows them and colours the same word.
      {12, "uk:Profit", {{0, "Profit #", 0}, {800, "for", kBlue}, {1100, "> the year", 0}}},
  };
  for (const Case& c : cases) {
    WrapFixture f;
    f.ctx.WinSlot = c.slot;
    f.ctx.draw.CellTags = {"", c.tag};
    DrawWrappedText(f.ctx, f.surface, "Profit #for> the year", 3090, true);
    auto texts = f.surface.Texts();
    ASSERT_EQ(texts.size(), c.segments.size()) << c.slot;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].x, std::get<0>(c.segments[i])) << c.slot;
      EXPECT_EQ(texts[i].text, std::get<1>(c.segments[i])) << c.slot;
      EXPECT_EQ(texts[i].colour, std::get<2>(c.segments[i])) << c.slot << " " << texts[i].text;
    }
    EXPECT_EQ(f.surface.ForeColour(), 0);
  }
  WrapFixture f;  // no marker, a tag: the whole text blue
  f.ctx.draw.CellTags = {"", "uk:Turnover"};
  DrawWrappedText(f.ctx, f.surface, "Turnover", 3090, true);
  EXPECT_EQ(f.surface.Texts()[0].colour, kBlue);
  EXPECT_EQ(f.surface.ForeColour(), 0);
}

// In the page view a ">" that closes no "#" passage is text and is drawn; only the "#"
// and the first ">" after it go.
TEST(DrawWrappedText, KeepsAGreaterThanThatClosesNoPassage) {
  const std::pair<const char*, const char*> cases[] = {
      {"Alpha > Beta Ltd", "Alpha > Beta Ltd"},
      {"Smith <UK> Ltd", "Smith <UK> Ltd"},
      {"A > B #for> x > y", "A > B for x > y"},
  };
  for (const auto& [text, shown] : cases) {
    WrapFixture f;
    f.ctx.WinSlot = 13;
    f.ctx.draw.CellTags = {"", "uk:Name"};
    DrawWrappedText(f.ctx, f.surface, text, 9090, true);
    std::string drawn;
    for (const auto& t : f.surface.Texts()) drawn += t.text;
    EXPECT_EQ(drawn, shown) << text;
  }
}

}  // namespace
}  // namespace listwin
