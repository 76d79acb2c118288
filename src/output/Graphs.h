#pragma once
// What the graphs of the accounts read from a graph line's cells.

#include <string_view>

namespace output {

// The number a figure text shows: the first currency sign in it (or the sign's
// placeholder) is blanked, the first "(" reads as a minus, thousands
// separators are ignored, and the number is read from the start, blanks skipped ("-"
// for a zero figure, or a text without digits, reads 0). An empty currency sign blanks
// nothing, so "1234" never loses its first digit.
double ParseFigure(std::string_view text, std::string_view currencySign);

}  // namespace output
