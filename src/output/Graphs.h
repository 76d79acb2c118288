#pragma once
// The graphs of the accounts: a graph block of a layout, formed into one graph line,
// drawn on its row as a line graph, side-by-side or stacked bars, or one pie per
// figure column, laid out on the columns of its layout.

#include <string_view>

#include "output/ColumnTable.h"
#include "platform/Surface.h"

namespace output {

// The number a figure text shows: the first currency sign in it (or the sign's
// placeholder) is blanked, the first "(" reads as a minus, thousands
// separators are ignored, and the number is read from the start, blanks skipped ("-"
// for a zero figure, or a text without digits, reads 0). An empty currency sign blanks
// nothing, so "1234" never loses its first digit.
double ParseFigure(std::string_view text, std::string_view currencySign);

// Where one graph row is drawn.
struct GraphDrawing {
  platform::Surface& target;
  bool printing = false;        // the printer: wider pens, no pixel snapping
  int drawY = 0;                // the row's top (text is printed from here)
  int originX = 0;              // added to every x
  int height = 0;               // H, the row's height
  const ColumnTable& columns;   // the layout's columns; C = columns.Count
  std::string_view currencySign;
  int pixelX = 15, pixelY = 15; // one pixel of the screen, twips
};

// `DrawSeriesGraph`: a graph line of kind 2 (line), 3 (bars) or 4 (stacked bars).
// Nothing is drawn for any other kind, a damaged line, or a scale with no range.
void DrawSeriesGraph(const GraphDrawing& g, std::string_view graphLine);
// `DrawPieGraph`: a graph line of kind 5, one pie per figure column.
void DrawPieGraph(const GraphDrawing& g, std::string_view graphLine);

}  // namespace output
