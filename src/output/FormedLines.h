#pragma once
// Formed lines made ready for display: a formed line split into the cells and cell
// attributes the page drawing and the width check measure.

#include <string_view>

#include "formatting/LayoutLine.h"

namespace output {

// `ParseFormedLine`: clears `cells` and `attrs`, then fills them from a formed line
// (Chr(1), then per column its attribute items Chr(2) + Chr(48 + attribute) +
// Chr(48 + value), the cell text, and the end mark Chr(1) + Chr(48 + column)). A cell
// keeps its display text only (the part before its first tag joint); in column 2 every
// field code in angle brackets becomes "00", as a page reference is measured as two
// digits. Returns the last column met, 0 for none. An empty line, Chr(1) alone and a
// graph line give no cells. Segments that name a column outside 1..30, attribute items
// outside 1..3 and an end mark with no column after it are passed over, so a damaged
// line draws as far as it goes.
int ParseFormedLine(std::string_view line, formatting::LineCells& cells, formatting::CellAttrs& attrs);

}  // namespace output
