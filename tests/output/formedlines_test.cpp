#include <gtest/gtest.h>

#include <string>

#include "output/FormedLines.h"

namespace output {
namespace {

// A formed line written byte by byte: Chr(1), then per cell its attribute items, its
// text and its end mark Chr(1) + Chr(48 + column).
std::string Cell(int column, const std::string& text, const std::string& items = "") {
  return items + text + "\x01" + static_cast<char>(48 + column);
}

TEST(ParseFormedLine, SplitsCellsAndAttributes) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  // Column 2 bold (style 1) and right-aligned (format 1); column 4 with a currency prefix.
  const std::string line = "\x01" + Cell(2, "Turnover", "\x02" "21" "\x02" "11") + Cell(4, "1,234 ", "\x02" "31") +
                           Cell(6, "(500)");
  EXPECT_EQ(ParseFormedLine(line, cells, attrs), 6);
  EXPECT_EQ(cells[2], "Turnover");
  EXPECT_EQ(cells[4], "1,234 ");
  EXPECT_EQ(cells[6], "(500)");
  EXPECT_EQ(attrs[2][2], 1);
  EXPECT_EQ(attrs[2][1], 1);
  EXPECT_EQ(attrs[4][3], 1);
  EXPECT_EQ(attrs[6][1], 0);
}

TEST(ParseFormedLine, MeasuresFieldCodesAsTwoDigitsInTheTextColumnOnly) {
  const struct {
    std::string text, measured;
  } cases[] = {
      {"See note <NTFA> on page <PTFA>", "See note 00 on page 00"},
      {"Empty <> stays", "Empty <> stays"},
      {"Open <PX without end", "Open <PX without end"},
      {"Ends with <P", "Ends with <P"},
      {"Near end <", "Near end <"},
  };
  for (const auto& c : cases) {
    formatting::LineCells cells;
    formatting::CellAttrs attrs{};
    ParseFormedLine("\x01" + Cell(2, c.text) + Cell(3, "<PTFA>"), cells, attrs);
    EXPECT_EQ(cells[2], c.measured) << c.text;
    EXPECT_EQ(cells[3], "<PTFA>");  // other columns as they stand
  }
}

TEST(ParseFormedLine, KeepsTheDisplayTextWithoutItsTags) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  ParseFormedLine("\x01" + Cell(4, "1,234 \xAC" "uk-gaap:Turnover"), cells, attrs);
  EXPECT_EQ(cells[4], "1,234 ");
}

TEST(ParseFormedLine, NoCellsForEmptyAndGraphLines) {
  for (const std::string& line : {std::string(), std::string("\x01"), std::string("\x03\x02" "a\x01" "b\x01")}) {
    formatting::LineCells cells;
    cells[2] = "old";
    formatting::CellAttrs attrs{};
    attrs[2][2] = 5;
    EXPECT_EQ(ParseFormedLine(line, cells, attrs), 0);
    EXPECT_EQ(cells[2], "");  // cleared first
    EXPECT_EQ(attrs[2][2], 0);
  }
}

TEST(ParseFormedLine, DamagedLinesDrawAsFarAsTheyGo) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  // Column 31 and column 0 are passed over, an attribute 7 and a short item are
  // dropped, and a final end mark with no column after it ends the line.
  const std::string line = "\x01" + Cell(31, "beyond") + Cell(0, "none") + Cell(2, "kept", "\x02" "71") +
                           Cell(4, "", "\x02") + Cell(6, "5 ") + "tail\x01";
  EXPECT_EQ(ParseFormedLine(line, cells, attrs), 6);
  EXPECT_EQ(cells[2], "kept");
  EXPECT_EQ(cells[4], "");
  EXPECT_EQ(cells[6], "5 ");
  EXPECT_EQ(cells[0], "");
  for (const auto& a : attrs)
    for (int v : a) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace output
