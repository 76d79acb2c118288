#pragma once
// Figures as users write them, keyed or brought in a file: read whole as they are meant
// or not at all, so that no figure is ever taken for another.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A figure as users in the UK write it, read from the start of `text`: blanks are
// skipped anywhere, as in every number the system reads; then an optional sign, or
// brackets round the figure for a negative one ("(125.00)"); the whole pounds plain
// ("1250") or with a comma before each group of three digits ("1,250,000"); an
// optional point and decimals; after plain digits an exponent ("1E3"). `used` gets the
// number of characters read. Nothing when no figure starts the text, or when a comma
// stands out of its place ("9,99", "1250,000", "1.250,50" has its comma after the
// point; "0,125" is a decimal comma, no thousands) or a bracket is not closed: such a text is never read as another figure.
std::optional<double> LeadingFigure(std::string_view text, size_t* used = nullptr);

// The figure `text` holds and nothing else (blanks aside); nothing for any other text,
// the empty text included.
std::optional<double> ReadFigure(std::string_view text);

// The box that refuses a keyed figure ReadFigure cannot read: its text and title.
std::string UnreadFigureText(std::string_view typed);
inline constexpr char kUnreadFigureTitle[] = "Figure not entered";

}  // namespace core
