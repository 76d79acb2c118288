/*
 * Turns a typed date into its serial number in three steps. Split breaks the text into number and
 * word tokens, DateSerial decides from their kinds and order which is day, month and year, and
 * Serial checks the ranges before converting. Text that Split cannot read gives an empty token
 * list, which then fails the three-token test, so the caller gets no value.
 */
#include "formatting/DateText.h"

#include <array>
#include <string>
#include <vector>

#include "core/Ascii.h"
#include "core/UkDate.h"

namespace formatting {
namespace {

constexpr std::array<const char*, 12> kMonths = {"january", "february", "march",     "april",   "may",      "june",
                                                 "july",    "august",   "september", "october", "november", "december"};

// digits counts what was typed, leading zeros included, so "0025" has four digits and is not taken
// for a two-digit year.
struct Token {
  bool number = false;
  long value = 0;
  int digits = 0;
  std::string word;
};

std::vector<Token> Split(std::string_view text) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (core::IsAsciiDigit(static_cast<char>(c))) {
      Token t;
      t.number = true;
      // Stopping at nine digits keeps the value below 1,000,000,000, which fits a 32-bit long and
      // the later casts to int; a tenth digit rejects the whole text.
      while (i < text.size() && core::IsAsciiDigit(text[i]) && t.digits < 9) {
        t.value = t.value * 10 + (text[i] - '0');
        ++t.digits;
        ++i;
      }
      if (i < text.size() && core::IsAsciiDigit(text[i])) return {};  // too long
      out.push_back(t);
    } else if (core::IsAsciiLetter(static_cast<char>(c))) {
      Token t;
      while (i < text.size() && core::IsAsciiLetter(text[i])) {
        t.word += core::AsciiLower(text[i]);
        ++i;
      }
      out.push_back(t);
    } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ') {
      ++i;
    } else {
      return {};
    }
  }
  return out;
}

// 1..12 for a month name or its first three letters; 0 otherwise.
int MonthOf(const std::string& word) {
  if (word.size() < 3) return 0;
  for (size_t m = 0; m < kMonths.size(); ++m) {
    const std::string name = kMonths[m];
    if (word == name || (word.size() == 3 && name.compare(0, 3, word) == 0) || (word == "sept" && m == 8))
      return static_cast<int>(m) + 1;
  }
  return 0;
}

long FullYear(const Token& t) {
  if (t.digits <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
  return t.value;
}

std::optional<double> Serial(long y, int m, long d) {
  // The tests run left to right, so DaysInMonth is asked only about a year and month in range; 31
  // April stops here.
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > core::DaysInMonth(static_cast<int>(y), m))
    return std::nullopt;
  return core::DateSerial(core::UkDate{static_cast<int>(y), m, static_cast<int>(d)});
}

}  // namespace

std::optional<double> DateSerial(std::string_view text) {
  const std::vector<Token> t = Split(text);
  if (t.size() != 3) return std::nullopt;
  if (t[0].number && t[1].number && t[2].number) {
    if (t[0].digits == 4) return Serial(t[0].value, static_cast<int>(t[1].value), t[2].value);  // ISO
    return Serial(FullYear(t[2]), static_cast<int>(t[1].value), t[0].value);
  }
  if (t[0].number && !t[1].number && t[2].number) {
    const int m = MonthOf(t[1].word);
    if (m == 0) return std::nullopt;
    return Serial(FullYear(t[2]), m, t[0].value);
  }
  if (!t[0].number && t[1].number && t[2].number) {
    const int m = MonthOf(t[0].word);
    if (m == 0) return std::nullopt;
    return Serial(FullYear(t[2]), m, t[1].value);
  }
  return std::nullopt;
}

}  // namespace formatting
