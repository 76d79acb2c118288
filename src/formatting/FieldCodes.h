#pragma once
// What of a formed line's text is a field code and what is text that stands as it is.

#include <string>
#include <string_view>

namespace formatting {

// Whether the text between "<" and ">" names a field code: "P", "C" or "N" alone, or "P"
// or "N" followed by a layout's name (either case). Anything else in angle brackets is
// text ("Smith <UK> Ltd") and is printed as it stands.
bool IsFieldCode(std::string_view code);

// Stands in a formed line for a "<" of text brought in from the Database or the code
// list, so that such text is printed as it stands and never read as a field code.
// ShowCurrencySign, which every drawing and output passes a cell through, gives the "<"
// back.
inline constexpr char kBroughtLessThan = '\x1F';

// The text with each "<" held as kBroughtLessThan.
std::string AsBroughtText(std::string text);

}  // namespace formatting
