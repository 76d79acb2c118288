#pragma once
// The one reader of dates as a UK practice writes them, in cells, typed texts and
// layouts: day before month. Forms taken:
//   "31/03/2024", "31-3-24", "31.03.2024", "31 03 2024" (any one of "/", "-", "."
//   or blanks between the parts, blanks around a separator allowed);
//   "31 Mar 2024", "31-March-24", "31 Sept 2024" (English month names, full or their
//   first three letters, any letter case);
//   "2024-03-31" (ISO, four-digit year first).
// Blanks before the date and a time of day after it (after a blank) are allowed. A
// two-digit year 00 .. 49 is 2000 .. 2049, and 50 .. 99 is 1950 .. 1999.

#include <optional>
#include <string_view>

namespace core {

struct UkDate {
  int Year = 0, Month = 0, Day = 0;
  bool operator==(const UkDate &) const = default;
};

// The date of `text`; nothing for a text that is no date in the forms above, or that
// names a day its month lacks (31/02/2024).
std::optional<UkDate> ReadUkDate(std::string_view text);
// The days of a month (1 .. 12) of a year.
int DaysInMonth(int year, int month);
// The serial day number of a date: days since 30 December 1899.
double DateSerial(const UkDate &date);

} // namespace core
