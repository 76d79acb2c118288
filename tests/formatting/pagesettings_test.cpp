#include <gtest/gtest.h>

#include <string>

#include "core/Error.h"
#include "formatting/PageSettings.h"

namespace formatting {
namespace {

constexpr int kCharWidth = 100;  // twips per character

int Code(const std::string& s, int position) { return static_cast<unsigned char>(s[static_cast<size_t>(position - 1)]); }

TEST(PageSettings, NewLayoutDefaultsByPosition) {
  std::string s = NewLayoutPageSettings();
  ASSERT_EQ(s.size(), 57u);
  EXPECT_EQ(s[4], 'S');
  EXPECT_EQ(Code(s, 6), 78);
  EXPECT_EQ(Code(s, 7), 1);
  EXPECT_EQ(Code(s, 8), 4);
  EXPECT_EQ(Code(s, 9), 2);
  EXPECT_EQ(Code(s, 10), 1);
  EXPECT_EQ(Code(s, 11), 1);
  EXPECT_EQ(Code(s, 13), 4);
  EXPECT_EQ(Code(s, 14), 30);
  EXPECT_EQ(Code(s, 15), 4);  // column 3 keeps its 4
  for (int k = 4; k <= 30; k += 2) {
    EXPECT_EQ(Code(s, 12 + k), 11) << k;
    EXPECT_EQ(Code(s, k / 2 + 41), 11) << k;
    if (k > 4) {
      EXPECT_EQ(Code(s, 12 + k - 1), 1) << k;
    }
  }
}

TEST(PageSettings, UnpacksWidthsCountsAndColumnEdges) {
  std::string s(57, '\0');
  s.replace(0, 4, "abcd");
  s[4] = ' ';
  s[5] = 70;
  s[6] = 3;
  s[7] = 4;
  s[8] = 2;
  s[9] = 5;
  s[10] = 6;
  for (int k = 1; k <= 30; ++k) s[static_cast<size_t>(11 + k)] = static_cast<char>(k);
  for (int k = 4; k <= 30; k += 2) s[static_cast<size_t>(k / 2 + 40)] = static_cast<char>(k + 1);

  PageSettingsLoad load = LoadPageSettings(s, kCharWidth, 9000, 1, 3, 1050, 200);
  const PageLayoutValues& v = load.Values;
  EXPECT_EQ(v.PageWidthKind, ' ');
  EXPECT_EQ(v.PageWidth, 7000);
  EXPECT_EQ(v.LastColumnType, kLastColumnDifference);
  EXPECT_EQ(v.StandardColumns, 4);
  EXPECT_EQ(v.ComparativeColumns, 2);
  EXPECT_EQ(v.ScrollColumn, 5);
  EXPECT_EQ(v.CursorColumn, 6);
  EXPECT_EQ(v.ColumnWidths[1], 100);
  EXPECT_EQ(v.ColumnWidths[30], 3000);
  EXPECT_EQ(v.FigureWidths[4], 500);
  EXPECT_EQ(v.FigureWidths[30], 3100);
  EXPECT_DOUBLE_EQ(load.PrinterCorrection, 1.05);
  // Formed accounts with current year only: the comparative columns do not count.
  EXPECT_EQ(load.SlotColCount, 4);
  EXPECT_EQ(load.ColumnLefts[1], 200);
  EXPECT_EQ(load.ColumnLefts[5], 200 + 100 + 200 + 300 + 400);
  // With comparatives, or in the editor, they do.
  EXPECT_EQ(LoadPageSettings(s, kCharWidth, 9000, 2, 3).SlotColCount, 6);
  EXPECT_EQ(LoadPageSettings(s, kCharWidth, 9000, 1, 1).SlotColCount, 6);
  // Standard width takes the usable page width whatever position 6 holds.
  s[4] = 'S';
  EXPECT_EQ(LoadPageSettings(s, kCharWidth, 9000, 1, 3).Values.PageWidth, 9000);
}

TEST(PageSettings, StoreKeepsReservedPositionsAndRoundsWidthsToWholeCharacters) {
  std::string base = NewLayoutPageSettings();
  base.replace(0, 4, "RSV\x7f");
  base[11] = '#';
  base[56] = '~';
  PageSettingsLoad load = LoadPageSettings(base, kCharWidth, 9000, 2, 1);
  PageLayoutValues v = load.Values;
  v.PageWidthKind = ' ';
  v.PageWidth = 6000;
  v.StandardColumns = 6;
  v.ColumnWidths[2] = 2549;  // 25.49 characters
  v.ColumnWidths[3] = 150;   // 1.5: halves go to the even neighbour
  v.ColumnWidths[5] = 250;   // 2.5
  v.FigureWidths[30] = 960;

  std::string stored = StorePageSettings(base, v, kCharWidth);
  EXPECT_EQ(stored.substr(0, 4), "RSV\x7f");
  EXPECT_EQ(stored[11], '#');
  EXPECT_EQ(stored[56], '~');
  PageLayoutValues back = LoadPageSettings(stored, kCharWidth, 9000, 2, 1).Values;
  EXPECT_EQ(back.PageWidth, 6000);
  EXPECT_EQ(back.StandardColumns, 6);
  EXPECT_EQ(back.ColumnWidths[2], 2500);
  EXPECT_EQ(back.ColumnWidths[3], 200);
  EXPECT_EQ(back.ColumnWidths[5], 200);
  EXPECT_EQ(back.FigureWidths[30], 1000);
  // Widths of columns beyond the counts come back unchanged.
  EXPECT_EQ(back.ColumnWidths[29], v.ColumnWidths[29]);
  // Whole multiples survive exactly: storing the unpacked values again changes nothing.
  EXPECT_EQ(StorePageSettings(stored, back, kCharWidth), stored);
}

// Formed and drawn, no layout is wider than the usable page: a standard width is the
// page's, any other is cut to it when wider. The editor keeps the layout's own width.
TEST(PageSettings, AFormedLayoutIsCutToTheUsablePageWidth) {
  constexpr int kAccountsCharWidth = 120, kMaxPageWidth = 9960;  // 83 characters
  const struct {
    char kind;
    int characters;
    int formed;  // twips
  } cases[] = {
      {'N', 90, 9960},   // 10,800 twips on a page of 9,960
      {'N', 84, 9960},   // one character too wide
      {'N', 83, 9960},   // exactly the page
      {'N', 70, 8400},   // narrower: kept
      {' ', 90, 9960},
      {'S', 90, 9960},   // standard: the page whatever position 6 holds
      {'S', 50, 9960},
      {'N', 0, 0},       // no width: the forming works it out from the columns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.characters));
    std::string s = NewLayoutPageSettings();
    s[4] = c.kind;
    s[5] = static_cast<char>(c.characters);
    const PageSettingsLoad formed = LoadFormedPageSettings(s, kAccountsCharWidth, kMaxPageWidth, 2, 3);
    EXPECT_EQ(formed.Values.PageWidth, c.formed);
    // Nothing else is cut: the columns are the layout's.
    const PageSettingsLoad own = LoadPageSettings(s, kAccountsCharWidth, kMaxPageWidth, 2, 3);
    EXPECT_EQ(formed.Values.ColumnWidths, own.Values.ColumnWidths);
    EXPECT_EQ(formed.SlotColCount, own.SlotColCount);
    if (c.kind != 'S') {
      EXPECT_EQ(own.Values.PageWidth, c.characters * kAccountsCharWidth);
    }
  }
}

TEST(PageSettings, RefusesShortTextsAndWidthsThatDoNotFitACharacter) {
  std::string shortText(56, ' ');
  EXPECT_THROW(LoadPageSettings(shortText, kCharWidth, 9000, 1, 1), core::AppError);
  PageLayoutValues v;
  EXPECT_THROW(StorePageSettings(shortText, v, kCharWidth), core::AppError);
  v.PageWidth = 256 * kCharWidth;
  EXPECT_THROW(StorePageSettings(NewLayoutPageSettings(), v, kCharWidth), core::AppError);
}

}  // namespace
}  // namespace formatting
