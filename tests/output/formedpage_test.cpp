// The formed-row painter on a recording surface, each case drawn on the screen and on
// the printer. The recording surface measures 100 twips a character and 240 a line, so
// every expected position below is worked out by hand from the column table:
//
//   column     1     2     3     4     5     6    (7)
//   left       0   300  2700  3300  4800  5101  6601
//   width    300  2400   600  1500   301  1500
//   figure                      600         900
//   offset                      150           0
//
// The screen's origin is -300 (scrolled) and x snaps to 15-twip pixels; the printer's
// origin is its left margin, 720, with no snapping.
#include <gtest/gtest.h>

#include <cmath>

#include "core/BroughtText.h"
#include "formatting/LayoutLine.h"
#include "listwin/ListTestSupport.h"
#include "output/FormedPageDrawing.h"

namespace output {
namespace {

using platform::RecordingSurface;
using Kind = RecordingSurface::Kind;

constexpr platform::Rgb kLayoutColour = platform::MakeRgb(10, 20, 30);
constexpr platform::Rgb kHeadingColour = platform::MakeRgb(0, 128, 0);
constexpr int kMargin = 720;
constexpr int kScroll = -300;
constexpr int kTop = 1000;

// One cell of a line: column, text and its alignment, style and currency prefix.
struct CellSpec {
  int column;
  std::string text;
  int align = 0, style = 0, prefix = 0;
};

std::string Line(const std::vector<CellSpec>& specs) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  for (const CellSpec& c : specs) {
    const auto j = static_cast<size_t>(c.column);
    cells[j] = c.text;
    attrs[j][formatting::kCellFormat] = c.align;
    attrs[j][formatting::kCellStyle] = c.style;
    attrs[j][formatting::kCurrencyPrefix] = c.prefix;
  }
  return formatting::JoinLayoutLine(cells, attrs);
}

struct Text {
  int x;  // in column coordinates, before the origin and pixel snapping
  std::string text;
  bool operator==(const Text&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Text& t) { return os << "{" << t.x << ", \"" << t.text << "\"}"; }

class FormedPage : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& fonts = f.program.fonts;
    fonts.FontSetNames = {"", "Body", "Accounts", "Heading"};
    fonts.FontSets.resize(4);
    fonts.FontSets[2].FontName = "Accounts";
    fonts.FontSets[2].Colour = kLayoutColour;
    fonts.FontSets[3].FontName = "Heading";
    fonts.FontSets[3].Colour = kHeadingColour;
    f.program.settings.LeftMargins[3] = kMargin;
    printer.printer = true;
    page.ColumnWidths = {0, 300, 2400, 600, 1500, 301, 1500};
    page.FigureWidths[4] = 600;
    page.FigureWidths[6] = 900;
  }

  formatting::FormedRowDrawing Row(const std::string& line, bool editor = false) {
    lineText = line;
    formatting::FormedRowDrawing r;
    r.PageRow = 7;
    r.ContentsIndex = 1;
    r.LineText = lineText;
    r.Y = kTop;
    r.Height = 240;
    r.Page = &page;
    r.ColumnCount = 6;
    r.FontSet = 2;
    r.Editor = editor;
    return r;
  }

  // Draws the row on the screen or the printer and gives that surface back.
  RecordingSurface& Draw(bool onPrinter, const formatting::FormedRowDrawing& row) {
    listwin::DrawState& d = f.ctx.draw;
    d.PrintingOn = onPrinter ? 1 : 0;
    f.ctx.Printer = onPrinter ? &printer : nullptr;
    d.DrawOriginX = kScroll;
    f.ctx.WinSlot = row.Editor ? 12 : 13;
    screen.ops.clear();
    printer.ops.clear();
    DrawFormedLine(f.ctx, screen, row);
    return onPrinter ? printer : screen;
  }

  // The texts drawn, with x taken back to column coordinates (the snapping is checked
  // by Snapped below).
  std::vector<Text> Texts(bool onPrinter, const formatting::FormedRowDrawing& row) {
    std::vector<Text> out;
    for (const auto& op : Draw(onPrinter, row).Texts()) out.push_back({op.x - Origin(onPrinter), op.text});
    return out;
  }

  static int Origin(bool onPrinter) { return onPrinter ? kMargin : kScroll; }
  // Where a column x ends up: the screen snaps it to whole pixels first.
  static int Snapped(bool onPrinter, int x) {
    return onPrinter ? x : static_cast<int>(std::nearbyint(x / 15.0)) * 15;
  }

  listwin::testing::ListFixture f;
  RecordingSurface screen, printer;
  formatting::PageLayoutValues page;
  std::string lineText;
};

TEST_F(FormedPage, PlacesTextCellsByColumnAndAlignment) {
  const std::string longText(201, '7');
  struct Case {
    const char* what;
    std::vector<CellSpec> cells;
    std::vector<Text> expected;  // exact column x; the screen's is snapped
  } cases[] = {
      {"column 1 natural", {{1, "Ab"}}, {{0, "Ab"}}},
      {"column 1 other side: the end of the last column", {{1, "Ab", 1}}, {{6401, "Ab"}}},
      // (6601 - 200) / 2 = 3200.5 and (6601 - 300) / 2 = 3150.5: halves go to even.
      {"column 1 centred over the row", {{1, "ab", 2}}, {{3200, "ab"}}},
      {"column 1 centred, odd half", {{1, "abc", 2}}, {{3150, "abc"}}},
      {"unknown alignment places like 0", {{1, "ab", 7}}, {{0, "ab"}}},
      // Column 2 is placed by the wrapper, which keeps to whole pixels on paper too.
      {"column 2 centred in its own width", {{2, "abc", 2}, {4, "1"}}, {{300 + 1050, "abc"}, {4800 - 200, "1"}}},
      {"text column positive figure: one bracket in", {{3, "12"}}, {{3300 - 300, "12"}}},
      {"text column bracketed figure at the edge", {{3, "(12)"}}, {{3300 - 400, "(12)"}}},
      {"text column centred", {{3, "12", 2}}, {{2700 + 150, "12"}}},
      {"text column other side: left edge", {{3, "12", 1}}, {{2700, "12"}}},
      {"figure outer", {{4, "1,234"}}, {{4800 - 600, "1,234"}}},
      {"figure inner ends at the inner area's edge", {{4, "12", 1}}, {{3300 + 150 + 600 - 300, "12"}}},
      {"inner: a word stays at the left edge", {{4, "Note", 1}}, {{3300, "Note"}}},
      {"inner: too wide a figure stays at the left edge", {{4, "1234567", 1}}, {{3300, "1234567"}}},
      {"figure centred right of the offset", {{4, "12", 2}}, {{3300 + 150 + 525, "12"}}},
      {"figure unknown alignment", {{4, "12", 5}}, {{4800 - 300, "12"}}},
      {"narrow figure column: no offset", {{6, "12", 1}}, {{5101 + 900 - 300, "12"}}},
      {"trailing blanks do not count", {{3, "12   "}}, {{3300 - 300, "12"}}},
      {"leading apostrophe dropped from three characters", {{3, "'12"}}, {{3300 - 300, "12"}}},
      {"two characters keep their apostrophe", {{1, "'a"}}, {{0, "'a"}}},
      {"more than 200 characters: the left edge", {{4, longText}}, {{3300, longText}}},
      {"byte 156 shows as the sign", {{3, "\x9C" "5"}}, {{3300 - 300, "\xA3" "5"}}},
      {"column 1 rule character only at the start", {{1, "a\xC4"}}, {{0, "a\xC4"}}},
  };
  for (const Case& c : cases) {
    for (bool onPrinter : {false, true}) {
      std::vector<Text> expected = c.expected;
      for (Text& t : expected) t.x = Snapped(onPrinter, t.x);
      EXPECT_EQ(Texts(onPrinter, Row(Line(c.cells))), expected) << c.what << (onPrinter ? " (printer)" : " (screen)");
    }
  }
}

TEST_F(FormedPage, DebitCreditColumnsPlaceBySign) {
  struct Case {
    std::string text;
    Text expected;
    int alignmentAfter;
  } cases[] = {
      {"12", {3300 + 150 + 600 - 300, "12"}, 1},         // a debit: inner position
      {"(12)", {4800 - 500, " 12 "}, 0},                  // brackets become blanks, outer
      {"-12", {4800 - 400, " 12"}, 0},                    // the minus becomes a blank
      {"Note", {4800 - 500, "Note"}, 3},                  // a word keeps 3 and places like 0
  };
  for (const Case& c : cases) {
    for (bool onPrinter : {false, true}) {
      // The currency prefix follows the alignment the rule chose.
      const auto texts = Texts(onPrinter, Row(Line({{4, c.text, 3, 0, 1}})));
      std::vector<Text> expected;
      if (c.alignmentAfter == 0) expected.push_back({Snapped(onPrinter, 4800 - 600), "\xA3"});
      expected.insert(expected.begin(), {Snapped(onPrinter, c.expected.x), c.expected.text});
      if (c.alignmentAfter == 1) expected.push_back({Snapped(onPrinter, 3300 + 150), "\xA3"});
      EXPECT_EQ(texts, expected) << c.text << (onPrinter ? " (printer)" : " (screen)");
    }
  }
  // A column whose figure fills it is no Debit:Credit column: alignment 3 places like 0.
  page.FigureWidths[4] = 1500;
  EXPECT_EQ(Texts(true, Row(Line({{4, "(12)", 3}}))), (std::vector<Text>{{4800 - 400, "(12)"}}));
}

TEST_F(FormedPage, CurrencyPrefixOnlyInThePageViewAndNotWhenCentred) {
  struct Case {
    int align;
    bool editor;
    std::vector<Text> expected;
  } cases[] = {
      {0, false, {{4800 - 300, "12"}, {4800 - 600, "\xA3"}}},
      {1, false, {{3750, "12"}, {3300 + 150, "\xA3"}}},
      {2, false, {{3975, "12"}}},
      {0, true, {{4800 - 300, "12"}}},
  };
  for (const Case& c : cases)
    for (bool onPrinter : {false, true}) {
      std::vector<Text> expected = c.expected;
      for (Text& t : expected) t.x = Snapped(onPrinter, t.x);
      EXPECT_EQ(Texts(onPrinter, Row(Line({{4, "12", c.align, 0, 1}}), c.editor)), expected)
          << c.align << c.editor << onPrinter;
    }
  // An odd column has no figure area: the sign goes to the column's right edge.
  EXPECT_EQ(Texts(true, Row(Line({{3, "Ab", 0, 0, 1}}))),
            (std::vector<Text>{{3300 - 300, "Ab"}, {3300, "\xA3"}}));
}

TEST_F(FormedPage, TheSignIsInPlaceBeforeATextIsMeasured) {
  // A sign wider than its placeholder must move the text left by the difference.
  f.program.CurrencySign = "EUR";
  for (bool onPrinter : {false, true}) {
    EXPECT_EQ(Texts(onPrinter, Row(Line({{3, "\x9C" "5"}}))),
              (std::vector<Text>{{Snapped(onPrinter, 3300 - 500), "EUR5"}}));
    EXPECT_EQ(Texts(onPrinter, Row(Line({{1, "\x9C" "5", 1}}))),
              (std::vector<Text>{{Snapped(onPrinter, 6601 - 400), "EUR5"}}));
  }
}

TEST_F(FormedPage, UnderscoresTagsAndTheRuleCharacter) {
  struct Case {
    std::string cell;
    bool editor;
    std::vector<std::string> shown;  // texts drawn; empty: nothing
  } cases[] = {
      {"a_b", false, {"a b"}},
      {"_ab", false, {"_ab"}},
      {"a__b_c", false, {"a__b_c"}},
      {"a_b", true, {"a_b"}},
      {"\xAC" "tag", true, {"^"}},
      {"\xAC" "tag", false, {}},
      // Text brought in from the Database is drawn as keyed: its marks are no marks.
      {core::AsBroughtText("\xC4rzte a_b"), false, {"\xC4rzte a_b"}},
      {"x_" + core::AsBroughtText("a_b"), false, {"x a_b"}},
      {core::AsBroughtText("'Sea Breeze' #1 <N> > 2"), false, {"'Sea Breeze' #1 <N> > 2"}},
      {"'" + core::AsBroughtText("'ab"), false, {"'ab"}},
  };
  for (const Case& c : cases)
    for (bool onPrinter : {false, true}) {
      std::vector<std::string> shown;
      for (const auto& op : Draw(onPrinter, Row(Line({{3, c.cell}}), c.editor)).Texts()) shown.push_back(op.text);
      EXPECT_EQ(shown, c.shown) << c.cell << c.editor << onPrinter;
    }
}

// In the layout editor a text wider than its column (a note marker in the narrow note
// column beside a formula) keeps to its column, cut at its right edge, so that no two
// texts lie over each other; the page view places them as ever. Columns 1 and 2 may
// run across the row.
TEST_F(FormedPage, EditorCellsKeepToTheirColumns) {
  const std::string line = Line({{3, "<NDEBTORS>", 2}, {4, "+C340:359+C450+C1"}, {5, "ab"}});
  for (bool onPrinter : {false, true}) {
    const std::vector<Text> editor = {{Snapped(onPrinter, 2700), "<NDEBT"},
                                      {Snapped(onPrinter, 3300), "+C340:359+C450+"},
                                      {Snapped(onPrinter, 4800 + 301 - 300), "ab"}};
    EXPECT_EQ(Texts(onPrinter, Row(line, true)), editor) << onPrinter;
    // (600 - 1100) / 2 = -250 from column 3's left edge; 4800 - 1800 for the formula.
    const std::vector<Text> view = {{Snapped(onPrinter, 2450), "<NDEBTORS>"},
                                    {Snapped(onPrinter, 3000), "+C340:359+C450+C1"},
                                    {Snapped(onPrinter, 4801), "ab"}};
    EXPECT_EQ(Texts(onPrinter, Row(line)), view) << onPrinter;
  }
  // A text that fits stays where its alignment puts it; a column-1 heading centred
  // over the row is not cut.
  EXPECT_EQ(Texts(false, Row(Line({{3, "12", 2}}), true)), (std::vector<Text>{{2700 + 150, "12"}}));
  EXPECT_EQ(Texts(false, Row(Line({{1, "Heading", 2}}), true)), (std::vector<Text>{{Snapped(false, 2950), "Heading"}}));
}

TEST_F(FormedPage, TaggedCellsAreBlueOnTheScreenOnly) {
  const auto row = Row(Line({{3, "Sales\xAC" "tag"}, {4, "12"}}));
  const auto screenTexts = Draw(false, row).Texts();
  ASSERT_EQ(screenTexts.size(), 2u);
  EXPECT_EQ(screenTexts[0].text, "Sales");
  EXPECT_EQ(screenTexts[0].colour, platform::PaletteColour(9));
  EXPECT_EQ(screenTexts[1].colour, kLayoutColour);
  EXPECT_EQ(screen.ForeColour(), kLayoutColour);
  for (const auto& op : Draw(true, row).Texts()) EXPECT_EQ(op.colour, kLayoutColour) << op.text;
}

TEST_F(FormedPage, StyledCellsAndTheLayoutFontAfterThem) {
  printer.boldExtra = 20;
  screen.boldExtra = 20;
  // Code 1 adds bold (measured bold: 2 x 120); code 8 is font set 3 with its colour; a
  // code past the font sets counts as none; the next cell is back in the layout font.
  const auto row = Row(Line({{1, "Ab", 0, 99}, {3, "12", 0, 8}, {4, "34", 0, 1}, {6, "56"}}));
  for (bool onPrinter : {false, true}) {
    const auto texts = Draw(onPrinter, row).Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].colour, kLayoutColour);
    EXPECT_FALSE(texts[0].bold);
    EXPECT_EQ(texts[1].colour, kHeadingColour);
    EXPECT_EQ(texts[2].x - Origin(onPrinter), Snapped(onPrinter, 4800 - 240 - 100));
    EXPECT_TRUE(texts[2].bold);
    EXPECT_EQ(texts[3].colour, kLayoutColour);
    EXPECT_FALSE(texts[3].bold);
    const RecordingSurface& s = onPrinter ? printer : screen;
    EXPECT_EQ(s.Font().name, "Accounts");
    EXPECT_EQ(f.ctx.draw.ActiveFontSet, 2);
  }
}

TEST_F(FormedPage, ColumnTwoWrapsAcrossEmptyColumnsOrShowsAMarker) {
  const std::string text = "aaaaaaaaaa bbbbbbbbbb cccccccccc";  // 3200 twips
  for (bool onPrinter : {false, true}) {
    const int o = Origin(onPrinter);
    // A figure in column 4 keeps the text to column 2's 2400: two lines, and the
    // figure is drawn level with the last one.
    auto texts = Draw(onPrinter, Row(Line({{2, text}, {4, "12"}}))).Texts();
    ASSERT_EQ(texts.size(), 3u) << onPrinter;
    EXPECT_EQ(texts[0].text, "aaaaaaaaaa bbbbbbbbbb");
    EXPECT_EQ(texts[0].x, 300 + o);
    EXPECT_EQ(texts[0].y, kTop);
    EXPECT_EQ(texts[1].text, "cccccccccc");
    EXPECT_EQ(texts[1].y, kTop + 240);
    EXPECT_EQ(texts[2].text, "12");
    EXPECT_EQ(texts[2].y, kTop + 240);
    EXPECT_EQ(f.ctx.draw.DrawY, kTop + 240);

    // With every later cell empty it runs to the end of the last column: one line.
    texts = Draw(onPrinter, Row(Line({{2, text}}))).Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, text);
    EXPECT_EQ(f.ctx.draw.NextFilledColumn, 7);
    EXPECT_EQ(f.ctx.draw.LineColumnCount, 6);

    // The alignment reaches the wrapper: right-aligned within column 2.
    texts = Draw(onPrinter, Row(Line({{2, "abc", 1}, {4, "1"}}))).Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, 2400 + o);

    // 400 twips or less: the marker instead of the text.
    page.ColumnWidths[2] = 400;
    texts = Draw(onPrinter, Row(Line({{2, text}, {4, "12"}}))).Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, ">>");
    EXPECT_EQ(texts[0].x, 300 + o);
    EXPECT_EQ(texts[1].y, kTop);
    page.ColumnWidths[2] = 2400;
  }
}

// A pen line as drawn: from x1 to x2 at y, in column coordinates.
struct Rule {
  int x1, x2, y, width;
  bool operator==(const Rule&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rule& r) {
  return os << "{" << r.x1 << "-" << r.x2 << " y" << r.y << " w" << r.width << "}";
}

TEST_F(FormedPage, RulesAndFigureRules) {
  // The row's middle: 1000 + 128 (255 / 2 = 127.5 rounds to even).
  constexpr int mid = kTop + 128;
  struct Case {
    const char* what;
    std::vector<CellSpec> cells;
    std::vector<Rule> screenRules, printerRules;
    std::vector<std::string> texts = {};
  } cases[] = {
      {"-- in column 2 stays in column 2", {{2, "--"}}, {{300, 2700, mid, 1}}, {{300, 2700, mid, 2}}},
      {"--- runs to the last column's end", {{2, "---"}}, {{300, 6601, mid, 1}}, {{300, 6601, mid, 2}}},
      {"the rule character means ---", {{4, "\xC4xyz"}}, {{3300, 6601, mid, 1}}, {{3300, 6601, mid, 2}}},
      {"-- in a text column", {{3, "--"}}, {{2700, 3300, mid, 1}}, {{2700, 3300, mid, 2}}},
      // Figure area 4200..4800: one sign width in and one bracket short.
      {"- under the outer figure", {{4, "-"}}, {{4300, 4700, mid, 1}}, {{4300, 4700, mid, 2}}},
      {"- under the inner figure", {{4, "-", 1}}, {{3550, 3950, mid, 1}}, {{3550, 3950, mid, 2}}},
      {"- centred takes the outer position", {{4, "-", 2}}, {{4300, 4700, mid, 1}}, {{4300, 4700, mid, 2}}},
      {"inner rule of a narrow column starts at its edge", {{6, "-", 1}}, {{5201, 5901, mid, 1}},
       {{5201, 5901, mid, 2}}},
      {"= twice, 30 apart", {{4, "="}}, {{4300, 4700, mid - 15, 1}, {4300, 4700, mid + 15, 1}},
       {{4300, 4700, mid - 15, 2}, {4300, 4700, mid + 15, 2}}},
      {"= bold: a pen of 4 on the printer", {{4, "=", 0, 1}},
       {{4300, 4700, mid - 15, 1}, {4300, 4700, mid + 15, 1}},
       {{4300, 4700, mid - 15, 4}, {4300, 4700, mid + 15, 4}}},
      {"bold with underline is no bold rule", {{2, "--", 0, 3}}, {{300, 2700, mid, 1}}, {{300, 2700, mid, 2}}},
      {"- in a text column is a minus", {{3, "-"}, {2, "-"}}, {}, {}, {"-", "-"}},
      {"= in column 2 is text", {{2, "="}}, {}, {}, {"="}},
      // Text brought in from the Database in a rule's shape is a name, drawn as keyed.
      {"a name keyed --", {{2, core::AsBroughtText("--")}}, {}, {}, {"--"}},
      {"a name keyed --- beside a figure", {{2, core::AsBroughtText("---")}, {4, "1"}}, {}, {}, {"---", "1"}},
      {"- and = brought into figure columns", {{4, core::AsBroughtText("-")}, {6, core::AsBroughtText("=")}}, {}, {},
       {"-", "="}},
  };
  for (const Case& c : cases) {
    for (bool onPrinter : {false, true}) {
      auto row = Row(Line(c.cells));
      row.Height = 255;
      const RecordingSurface& s = Draw(onPrinter, row);
      std::vector<Rule> rules;
      for (const auto& op : s.Of(Kind::PenLine)) {
        EXPECT_EQ(op.y, op.y2) << c.what;
        EXPECT_EQ(op.pen.colour, kLayoutColour) << c.what;
        EXPECT_EQ(op.pen.style, platform::PenStyle::Solid) << c.what;
        rules.push_back({op.x - Origin(onPrinter), op.x2 - Origin(onPrinter), op.y, op.pen.width});
      }
      EXPECT_EQ(rules, onPrinter ? c.printerRules : c.screenRules) << c.what;
      std::vector<std::string> texts;
      for (const auto& op : s.Texts()) texts.push_back(op.text);
      EXPECT_EQ(texts, c.texts) << c.what;
    }
  }
  // An even row height halves exactly; 245 / 2 = 122.5 goes to 122.
  auto row = Row(Line({{2, "--"}}));
  row.Height = 245;
  EXPECT_EQ(Draw(true, row).Of(Kind::PenLine).at(0).y, kTop + 122);
}

TEST_F(FormedPage, CurrencySignMarks) {
  struct Case {
    const char* what;
    std::string cell, sign;
    int align = 0, style = 0, figureMode = 1, poundPosition = 0;
    bool editor = false;
    std::vector<Text> expected;
    int column = 4;
  } cases[] = {
      // Position 0 and a one-character sign: one mask character ("2") in from the end.
      {"outer", "\xA3", "\xA3", 0, 0, 1, 0, false, {{4800 - 100, "\xA3"}}},
      {"inner", "\xA3", "\xA3", 1, 0, 1, 0, false, {{3300 + 150 + 600 - 100, "\xA3"}}},
      {"alignment 3: both", "\xA3", "\xA3", 3, 0, 1, 0, false, {{3950, "\xA3"}, {4700, "\xA3"}}},
      {"rounded figures, position 2: \"99)\"", "\xA3", "\xA3", 0, 0, 2, 2, false, {{4800 - 300, "\xA3"}}},
      {"position past the mask: the whole mask", "\xA3", "\xA3", 0, 0, 1, 20, false, {{4800 - 1200, "\xA3"}}},
      {"measured in the cell's style", "\xA3", "\xA3", 0, 1, 1, 0, false, {{4800 - 120, "\xA3"}}},
      {"the page view shows the client's sign", "\xA3", "EUR", 0, 0, 1, 0, false, {{4800 - 300, "EUR"}}},
      {"the editor shows the cell", "\xA3", "EUR", 0, 0, 1, 0, true, {{4800 - 300, "\xA3"}}},
      {"the sign itself", "$", "$", 0, 0, 1, 1, false, {{4800 - 200, "$"}}},
      {"byte 156 is the mark too", "\x9C", "$", 0, 0, 1, 0, false, {{4800 - 100, "$"}}},
      {"byte 156 in the editor shows the sign", "\x9C", "$", 0, 0, 1, 0, true, {{4800 - 100, "$"}}},
      {"no sign: the page view prints none", "\xA3", "", 0, 0, 1, 0, false, {}},
      {"no sign: the editor shows the cell", "\xA3", "", 0, 0, 1, 0, true, {{4800, "\xA3"}}},
      {"no sign: any other character is text", "$", "", 0, 0, 1, 0, false, {{4800 - 200, "$"}}},
      {"in a text column it is text", "\xA3", "\xA3", 0, 0, 1, 0, false, {{3300 - 200, "\xA3"}}, 3},
  };
  screen.boldExtra = printer.boldExtra = 20;
  for (const Case& c : cases) {
    f.program.CurrencySign = c.sign;
    for (bool onPrinter : {false, true}) {
      auto row = Row(Line({{c.column, c.cell, c.align, c.style}}), c.editor);
      row.FigureMode = c.figureMode;
      row.PoundPosition = c.poundPosition;
      std::vector<Text> want = c.expected;
      for (Text& t : want) t.x = Snapped(onPrinter, t.x);
      EXPECT_EQ(Texts(onPrinter, row), want) << c.what << (onPrinter ? " (printer)" : " (screen)");
    }
  }
}

TEST_F(FormedPage, ScreenRowsAreClearedAndGetGuideLinesPaperDoesNot) {
  struct Case {
    bool editor, pageEnd, layoutEnd;
    std::string line;
    std::vector<Rule> guides;
    platform::PenStyle style = platform::PenStyle::Dot;
  } cases[] = {
      {false, true, false, "", {{0, 12000, kTop + 240 - 30, 1}}, platform::PenStyle::Dot},
      {true, false, true, Line({{1, "Ab"}}), {{0, 12000, kTop + 240, 1}}, platform::PenStyle::DashDot},
      {false, false, false, Line({{1, "Ab"}}), {}},
  };
  for (const Case& c : cases) {
    auto row = Row(c.line, c.editor);
    row.PageEnd = c.pageEnd;
    row.LayoutEnd = c.layoutEnd;
    const RecordingSurface& s = Draw(false, row);
    ASSERT_FALSE(s.ops.empty());
    const auto& clear = s.ops.front();
    EXPECT_EQ(clear.kind, Kind::Fill);
    EXPECT_EQ((std::vector<int>{clear.x, clear.y, clear.x2, clear.y2}), (std::vector<int>{0, kTop, 12000, 240}));
    EXPECT_EQ(clear.colour, platform::kWhite);
    std::vector<Rule> guides;
    for (const auto& op : s.Of(Kind::PenLine)) {
      // Across the whole window from its left edge, whatever the scroll.
      guides.push_back({op.x, op.x2, op.y, op.pen.width});
      EXPECT_EQ(op.pen.style, c.style);
      EXPECT_EQ(op.pen.colour, kLayoutColour);
    }
    EXPECT_EQ(guides, c.guides);

    const RecordingSurface& paper = Draw(true, row);
    EXPECT_TRUE(paper.Of(Kind::Fill).empty());
    EXPECT_TRUE(paper.Of(Kind::PenLine).empty());
    EXPECT_TRUE(screen.ops.empty());  // nothing goes to the window while printing
  }
}

TEST_F(FormedPage, EmptyAndGraphLinesDrawNoCells) {
  for (const std::string& line : {std::string(), std::string("\x03" "1|2"), std::string("\x05" "1")}) {
    for (bool onPrinter : {false, true}) {
      const RecordingSurface& s = Draw(onPrinter, Row(line));
      EXPECT_TRUE(s.Texts().empty());
      EXPECT_TRUE(s.Of(Kind::PenLine).empty());
    }
  }
  EXPECT_EQ(f.ctx.draw.DrawnRow, 7);
  EXPECT_EQ(f.ctx.draw.DrawY, kTop);
  EXPECT_EQ(f.ctx.draw.DrawOriginX, kMargin);
}

TEST_F(FormedPage, LayoutFontSetIsClampedAndMarkWidthsCached) {
  for (int stored : {0, 9, -1}) {
    auto row = Row(Line({{3, "12"}}));
    row.FontSet = stored;
    Draw(false, row);
    EXPECT_EQ(screen.Font().name, "Accounts") << stored;
    EXPECT_EQ(f.ctx.draw.MarkFontSet, 2);
  }
  // Widths measured for this font set on the screen are not measured again there; the
  // printer measures its own.
  f.ctx.draw.MarkWidths = {0, 50, 100};
  EXPECT_EQ(Texts(false, Row(Line({{3, "12"}}))), (std::vector<Text>{{Snapped(false, 3300 - 250), "12"}}));
  EXPECT_EQ(Texts(true, Row(Line({{3, "12"}}))), (std::vector<Text>{{3300 - 300, "12"}}));
  EXPECT_TRUE(f.ctx.draw.MarkOnPrinter);
  EXPECT_EQ(f.ctx.draw.MarkWidths[1], 100);
}

TEST_F(FormedPage, BadDataDrawsAsFarAsItGoes) {
  // Columns past 30, a zero-width column, a style far out of range, an empty sign.
  f.program.CurrencySign.clear();
  page.ColumnWidths[3] = 0;
  for (size_t j = 7; j <= formatting::kLayoutColumns; ++j) page.ColumnWidths[j] = 100;
  for (bool onPrinter : {false, true}) {
    auto row = Row(Line({{1, std::string(300, 'x'), 9, 200}, {3, "hidden"}, {4, "\x9C" "12", 2, 99, 1},
                         {30, "z", 8}}));
    row.ColumnCount = 40;
    std::vector<std::string> texts;
    for (const auto& op : Draw(onPrinter, row).Texts()) texts.push_back(op.text);
    EXPECT_EQ(texts, (std::vector<std::string>{std::string(300, 'x'), "12", "z"})) << onPrinter;
  }
  // A figure area narrower than a bracket and a sign has no digits to underline.
  // (The bracket is 100 wide here and the empty sign 0.)
  page.FigureWidths[6] = 50;
  for (bool onPrinter : {false, true}) {
    auto row = Row(Line({{6, "-"}, {8, "="}}));
    row.ColumnCount = 8;
    EXPECT_TRUE(Draw(onPrinter, row).Of(Kind::PenLine).empty()) << onPrinter;
  }
  // No page settings: nothing but the row's clearing.
  auto row = Row(Line({{1, "Ab"}}));
  row.Page = nullptr;
  EXPECT_TRUE(Draw(false, row).Texts().empty());
}

}  // namespace
}  // namespace output
