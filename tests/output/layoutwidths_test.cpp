// Fitting a layout's widths, worked out by hand on a surface whose characters are
// as wide as ten twips a point: 100 twips in a 10-point font, 80 in 8 points, 70 in 7.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatting/LineTable.h"
#include "output/LayoutWidths.h"
#include "platform/RecordingSurface.h"

namespace output {
namespace {

class SizedSurface : public platform::RecordingSurface {
 public:
  int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * Font().size * 10; }
};

std::string Cell(int column, const std::string& text) { return text + "\x01" + static_cast<char>(48 + column); }

struct Rig {
  explicit Rig(int fontSetCount) {
    fonts.FontSets.resize(static_cast<size_t>(fontSetCount) + 1);
    fonts.FontSetNames.resize(static_cast<size_t>(fontSetCount) + 1);
    const int sizes[] = {0, 10, 10, 12, 10, 8, 7};
    for (int k = 1; k <= fontSetCount; ++k) fonts.FontSets[static_cast<size_t>(k)].FontSize = static_cast<int16_t>(sizes[k]);
    fonts.AccountsCharWidth = 100;
    formatting::SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    page.PageWidth = 3000;
    page.ColumnWidths = {0, 200, 2000, 100, 1200};
    page.FigureWidths[4] = 1000;
  }
  void Lines(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) state.LineTable[first + i].Text = lines[i];
    last = static_cast<int>(first + lines.size()) - 1;
  }
  int Check(int fontSet) {
    WidthCheckFonts in{fonts, 0, "\xA3", [this](const std::string& text, const std::string& title, int help) {
                         messages.push_back(text + "|" + title + "|" + std::to_string(help));
                       }};
    return CheckLayoutWidths(surface, in, page, 4, state, static_cast<int>(first), last, "PL", fontSet);
  }
  core::FontState fonts;
  formatting::FormattingState state;
  formatting::PageLayoutValues page;
  SizedSurface surface;
  size_t first = 251;
  int last = 250;
  std::vector<std::string> messages;
};

TEST(CheckLayoutWidths, TooWideTriesFontSetsFiveThenSix) {
  Rig r(6);
  r.Lines({"\x01" + Cell(2, "Turnover") + Cell(4, "1,234 ")});
  // Set 2: column 4 needs "£1,234 )66", 10 characters: 200 + 2000 + 1000 = 3200, too wide.
  // Set 5: 10 x 80 = 800 rounds to 8 characters: 3000, equal to the page: not fitting.
  // Set 6: 10 x 70 = 700: 2900 fits; column 3 measured nothing and goes to 0; the
  // 100 left over widens column 2, then column 4 would pass the page.
  EXPECT_EQ(r.Check(2), 6);
  EXPECT_EQ(r.page.ColumnWidths[2], 2100);
  EXPECT_EQ(r.page.ColumnWidths[3], 0);
  EXPECT_EQ(r.page.ColumnWidths[4], 700);
  EXPECT_EQ(r.page.FigureWidths[4], 700);  // cut to its column
  EXPECT_TRUE(r.messages.empty());
}

TEST(CheckLayoutWidths, TooWideEvenInSetSixSaysSoOnce) {
  Rig r(6);
  r.page.ColumnWidths[2] = 2800;
  r.Lines({"\x01" + Cell(2, "Turnover") + Cell(4, "1,234 "), "\x01" + Cell(4, "(5)")});
  EXPECT_EQ(r.Check(2), 6);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], "You may need to reduce column widths or select smaller font.|Layout PL|7345");
  EXPECT_EQ(r.page.ColumnWidths[2], 2800);
  EXPECT_EQ(r.page.ColumnWidths[4], 700);
}

TEST(CheckLayoutWidths, WithoutSmallerFontSetsNothingChanges) {
  Rig r(4);
  r.Lines({"\x01" + Cell(2, "Turnover") + Cell(4, "1,234 ")});
  const formatting::PageLayoutValues before = r.page;
  EXPECT_EQ(r.Check(2), 2);
  EXPECT_EQ(r.page, before);
  EXPECT_TRUE(r.messages.empty());
}

TEST(CheckLayoutWidths, NarrowUnderlinesSetTheFigureWidths) {
  Rig r(6);
  r.page.ColumnWidths = {0, 200, 1000, 100, 1200};  // 2500: not too wide
  r.state.NarrowUnderlines = 1;
  // "(500)" and "((6": 8 characters; "Note" is a word, not a figure.
  r.Lines({"\x01" + Cell(4, "(500)"), "\x01" + Cell(4, "Note"), "\x02" "graph"});
  EXPECT_EQ(r.Check(2), 2);
  EXPECT_EQ(r.page.FigureWidths[4], 800);
  EXPECT_EQ(r.page.ColumnWidths[4], 1200);  // widths stay when they fit
}

}  // namespace
}  // namespace output
