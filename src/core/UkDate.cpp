/*
 * Turns a date text into year, month and day, and a date into a serial day number. ReadUkDate
 * moves one DateCursor left to right over the text; each step leaves the shared index where the
 * next one begins, so the order of the calls is the form accepted. Four leading digits select the
 * ISO form, anything else is read day first. Both ways end in Checked, so a date that is returned
 * exists in the calendar.
 */
#include "core/UkDate.h"

#include <cstdlib>
#include <string>

#include "core/Ascii.h"
#include "core/Text.h"

namespace core {

namespace {

// Gives 1 to 12, or 0 for a name that is no month, an empty one included; ReadUkDate refuses the
// text on 0.
int MonthOfName(std::string_view name) {
  static const char *const kMonths[] = {
      "january", "february", "march",     "april",   "may",      "june",
      "july",    "august",   "september", "october", "november", "december"};
  const std::string lower = LowerCase(name);
  if (lower.size() < 3)
    return 0;
  for (int m = 0; m < 12; ++m) {
    const std::string_view full = kMonths[m];
    if (lower == full || lower == full.substr(0, 3) ||
        (m == 8 && lower == "sept"))
      return m + 1;
  }
  return 0;
}


// A cursor over a date text.
struct DateCursor {
  std::string_view t;
  size_t i = 0;
  void Blanks() {
    while (i < t.size() && t[i] == ' ')
      ++i;
  }
  // Takes up to one digit more than `most`, so that the caller can see a run that is too long:
  // Digits(2) on "123" gives three digits, which ReadUkDate refuses instead of reading 12.
  std::string_view Digits(size_t most) {
    const size_t from = i;
    while (i < t.size() && i - from < most + 1 &&
           core::IsAsciiDigit(t[i]))
      ++i;
    return t.substr(from, i - from);
  }
  std::string_view Letters() {
    const size_t from = i;
    while (i < t.size() && core::IsAsciiLetter(t[i]))
      ++i;
    return t.substr(from, i - from);
  }
  // One separator: "/", "-" or "." with blanks around it, or blanks alone.
  bool Separator() {
    const size_t from = i;
    Blanks();
    if (i < t.size() && (t[i] == '/' || t[i] == '-' || t[i] == '.')) {
      ++i;
      Blanks();
    }
    return i > from;
  }
  // Nothing more, or a time of day after a blank.
  bool EndOrTime() {
    const size_t from = i;
    Blanks();
    if (i == t.size())
      return true;
    if (i == from)
      return false;
    for (; i < t.size(); ++i)
      if (!core::IsAsciiDigit(t[i]) && t[i] != ':' &&
          t[i] != ' ' && t[i] != '.')
        return false;
    return true;
  }
};

// The copy gives atoi the closing null that a view lacks. Callers pass at most four digits, so the
// value fits an int.
int Number(std::string_view digits) {
  return std::atoi(std::string(digits).c_str());
}

std::optional<UkDate> Checked(int y, int m, int d) {
  // The month is tested before DaysInMonth is called, which uses it as an array index unchecked.
  if (m < 1 || m > 12 || d < 1 || y < 1 || d > DaysInMonth(y, m))
    return std::nullopt;
  return UkDate{y, m, d};
}

} // namespace

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<UkDate> ReadUkDate(std::string_view text) {
  DateCursor c{text};
  c.Blanks();
  // ISO: four digits first.
  const size_t start = c.i;
  const std::string_view first = c.Digits(4);
  if (first.size() == 4) {
    if (c.i >= text.size() || text[c.i] != '-')
      return std::nullopt;
    ++c.i;
    const std::string_view m = c.Digits(2);
    if (m.empty() || m.size() > 2 || c.i >= text.size() || text[c.i] != '-')
      return std::nullopt;
    ++c.i;
    const std::string_view d = c.Digits(2);
    if (d.empty() || d.size() > 2 || !c.EndOrTime())
      return std::nullopt;
    return Checked(Number(first), Number(m), Number(d));
  }
  // The look for a year has already consumed the day's digits, so the cursor goes back.
  c.i = start;
  const std::string_view day = c.Digits(2);
  if (day.empty() || day.size() > 2 || !c.Separator())
    return std::nullopt;
  int month = 0;
  const std::string_view monthDigits = c.Digits(2);
  if (!monthDigits.empty()) {
    if (monthDigits.size() > 2)
      return std::nullopt;
    month = Number(monthDigits);
  } else {
    month = MonthOfName(c.Letters());
    if (month == 0)
      return std::nullopt;
  }
  if (!c.Separator())
    return std::nullopt;
  const std::string_view year = c.Digits(4);
  if ((year.size() != 2 && year.size() != 4) || !c.EndOrTime())
    return std::nullopt;
  int y = Number(year);
  // The count of digits decides, not the value: "0024" stays the year 24.
  if (year.size() == 2)
    y += y < 50 ? 2000 : 1900;
  return Checked(y, month, Number(day));
}

double DateSerial(const UkDate &date) {
  // Days from the civil date to 1 January 1970 (proleptic Gregorian).
  auto days = [](long y, int m, int d) {
    // Years are counted from March, so that a leap day comes last: January and February belong to
    // the year before.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  // The epoch inside `days` cancels out in the difference: 1 January 1900 gives 2.
  return static_cast<double>(days(date.Year, date.Month, date.Day) -
                             days(1899, 12, 30));
}

} // namespace core
