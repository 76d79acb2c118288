/*
 * Turns a layout's page settings into the clipped widths and running left edges of a row's
 * columns, and works out the figure offset within a column.
 */
#include "output/ColumnTable.h"

#include <algorithm>
#include <cmath>

namespace output {

int ColumnTable::FigureOffset(int j) const {
  const int f = FigureWidth(j);
  // A figure column whose figure width is 0 goes on: at width 1000 its offset is 500.
  if (f == 0 && !(j >= 4 && j % 2 == 0)) return 0;
  const double half = Width(j) / 2.0;
  return half > f ? static_cast<int>(std::nearbyint(half - f)) : 0;
}

ColumnTable MakeColumnTable(const formatting::PageLayoutValues& page, int columnCount) {
  ColumnTable t;
  t.Count = std::clamp(columnCount, 0, formatting::kLayoutColumns);
  int left = 0;
  for (int j = 1; j <= t.Count; ++j) {
    const auto i = static_cast<size_t>(j);
    t.Lefts[i] = left;
    t.Widths[i] = std::max(page.ColumnWidths[i], 0);
    if (j >= 4 && j % 2 == 0) t.FigureWidths[i] = std::max(page.FigureWidths[i], 0);
    left += t.Widths[i];
  }
  t.Lefts[static_cast<size_t>(t.Count + 1)] = left;
  return t;
}

}  // namespace output
