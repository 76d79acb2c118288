#pragma once
// The columns a formed row is drawn on: each column's width and left edge (twips, the
// first column at 0) and the figure widths of the even columns, with the figure
// offset that places a figure at the inner position.

#include <array>

#include "formatting/PageSettings.h"

namespace output {

// Pen widths in device pixels of the target: a screen rule and graph axis is one pixel,
// a printer's two (a printer pixel is much smaller).
inline constexpr int kScreenDrawWidth = 1;
inline constexpr int kPrinterDrawWidth = 2;
// A text cell is only word-wrapped where it has more than this width (twips).
inline constexpr int kMinWrapWidth = 400;

struct ColumnTable {
  int Count = 0;  // n: the columns of the row
  // Widths of columns 1..n and left edges of columns 1..n + 1 (the edge of column
  // n + 1 is the right end of the last column).
  std::array<int, formatting::kLayoutColumns + 2> Widths{};
  std::array<int, formatting::kLayoutColumns + 2> Lefts{};
  std::array<int, formatting::kLayoutColumns + 2> FigureWidths{};  // even columns 4..30

  // Outside 1..n + 1 (n for a width) these read 0, so bad data draws as far as it goes.
  int Left(int j) const { return j >= 1 && j <= Count + 1 ? Lefts[static_cast<size_t>(j)] : 0; }
  int Width(int j) const { return j >= 1 && j <= Count ? Widths[static_cast<size_t>(j)] : 0; }
  int FigureWidth(int j) const {
    return j >= 4 && j <= Count && j % 2 == 0 ? FigureWidths[static_cast<size_t>(j)] : 0;
  }
  // The figure offset o of column j: w / 2 - f rounded when half the column is wider
  // than its figure width, else 0 (and 0 in every column that is not a figure column).
  int FigureOffset(int j) const;
};

// The column table of a layout's page settings for a row of `columnCount` columns (at
// most 30; negative counts as 0). Widths below 0 count as 0.
ColumnTable MakeColumnTable(const formatting::PageLayoutValues& page, int columnCount);

}  // namespace output
