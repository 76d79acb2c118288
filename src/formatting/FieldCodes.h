#pragma once
// What of a formed line's text is a field code and what is text that stands as it is.

#include <string>
#include <string_view>

#include "core/BroughtText.h"

namespace formatting {

// Whether the text between "<" and ">" names a field code: "P", "C" or "N" alone, or "P"
// or "N" followed by a layout's name (either case). Anything else in angle brackets is
// text ("Smith <UK> Ltd") and is printed as it stands.
bool IsFieldCode(std::string_view code);

// Text brought in from the Database or the code list holds its mark bytes as stand-ins
// (core/BroughtText.h), so that it is printed as it stands: a "<" is never read as a
// field code, nor a "#", ">", leading Chr(196), "_" or "\" as the layout's marks.
// ShowCurrencySign gives back the "<" and "\", which only forming reads; each output
// gives back the rest once it has read the layout's own marks.
using core::AsBroughtText;
using core::kBroughtLessThan;

}  // namespace formatting
