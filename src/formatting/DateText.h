#pragma once
// Dates typed into layouts and the Database, read as a practice writes them in the UK:
// day before month ("31/03/2025", "31-3-25", "31.03.2025"), the month by name ("31 March
// 2025", "31 Mar 2025", "March 31, 2025") or the ISO form ("2025-03-31"). A two-digit
// year from 30 up is of the 1900s, below 30 of the 2000s.

#include <optional>
#include <string_view>

namespace formatting {

// The date's serial number: days since 30 December 1899 (so 1 January 1900 is 2).
// Nothing when the text is not a date, or names a day the month does not have.
std::optional<double> DateSerial(std::string_view text);

}  // namespace formatting
