/*
 * Does the calendar work of moving from one year-end to the next: proposing a date, judging a
 * typed one and rewriting the Database's dated texts. Codes are unpacked into a Date, worked on,
 * and turned back into a code or a long text. DateOf checks nothing, so codes must be valid before
 * they reach it; CheckNextYearAnswer leaves that to its caller for oldCode.
 */
#include "clientstore/YearEndDates.h"

#include "clientstore/ClientFiles.h"
#include "clientstore/YearEndChange.h"
#include "core/MonthNames.h"

namespace clientstore {

namespace {

struct Date {
  int Year = 0, Month = 0, Day = 0;
};

int Pair(std::string_view code, size_t at) { return (code[at] - '0') * 10 + (code[at + 1] - '0'); }

// A valid year code as a calendar date: years 00 to 49 are 2000 to 2049.
Date DateOf(std::string_view code) {
  const int yy = Pair(code, 4);
  return {yy < 50 ? 2000 + yy : 1900 + yy, Pair(code, 2), Pair(code, 0)};
}

int DaysIn(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The date check decides leap years: February has 29 days in 2012 and 28 in 2011.
  if (month == 2 && IsRealDate(year, 2, 29)) return 29;
  return days[month - 1];
}

std::string Two(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

std::string CodeOf(const Date& d) { return Two(d.Day) + Two(d.Month) + Two(d.Year % 100); }

std::string LongText(const Date& d) {
  return std::to_string(d.Day) + " " + core::kMonthNames[d.Month - 1] + " " + std::to_string(d.Year);
}

// 31 December 2011 carries through both steps to 1 January 2012.
Date NextDay(Date d) {
  if (++d.Day > DaysIn(d.Year, d.Month)) {
    d.Day = 1;
    if (++d.Month > 12) {
      d.Month = 1;
      ++d.Year;
    }
  }
  return d;
}

Date OneYearLater(Date d) {
  ++d.Year;
  if (d.Day > DaysIn(d.Year, d.Month)) d.Day = DaysIn(d.Year, d.Month);
  return d;
}

// 31 March 2011 gives 20110331, so comparing the numbers compares the dates.
long Ordered(const Date& d) { return d.Year * 10000L + d.Month * 100L + d.Day; }

}  // namespace

std::string ProposedNextYearCode(std::string_view oldCode) {
  if (!IsValidYearCode(oldCode)) return {};
  return CodeOf(OneYearLater(DateOf(oldCode)));
}

NextYearAnswer CheckNextYearAnswer(std::string_view oldCode, std::string_view typed) {
  NextYearAnswer out;
  // The length test comes first so that substr(2) is within range. Against "310311", "150311"
  // shares "0311" and is asked again.
  if (typed.size() != 6 || typed == oldCode || typed.substr(2) == oldCode.substr(2)) return out;
  const YearCodeAnswer answer = ReadYearCodeAnswer(typed);
  if (answer.Result != YearCodeAnswer::Kind::Accepted ||
      Ordered(DateOf(answer.YearCode)) <= Ordered(DateOf(oldCode))) {
    out.Result = NextYearAnswer::Kind::Beep;
    return out;
  }
  out.Result = NextYearAnswer::Kind::Accepted;
  // The code as read, not as typed: " 50312" gives "050312".
  out.YearCode = answer.YearCode;
  return out;
}

ClientDatabase RollDatabase(const ClientDatabase& old, std::string_view oldCode, std::string_view newCode) {
  ClientDatabase db = old;
  if (!IsValidYearCode(oldCode) || !IsValidYearCode(newCode)) return db;
  const Date from = DateOf(oldCode), to = DateOf(newCode);
  // An entry is in use when it lies within both the list and the row count and has a title or a
  // text.
  auto has = [&](int n) {
    return static_cast<size_t>(n) < db.Rows.size() && n <= db.DatabaseRowCount &&
           !(db.Rows[static_cast<size_t>(n)].Title.empty() && db.Rows[static_cast<size_t>(n)].Text.empty());
  };
  // An entry 2 in use holds the old year only when entry 3 says so.
  if (has(2) && (!has(3) || db.Rows[3].Text != std::to_string(from.Year))) return db;
  // Indexed by entry number, hence two blanks in front. From 310311 to 310312 the texts are
  // "2011", "2012", "1 April 2011", "31 March 2012", "31 March 2011" and "year"; to 300412 the
  // last would be "period".
  const std::string texts[8] = {"",
                                "",
                                std::to_string(from.Year),
                                std::to_string(to.Year),
                                LongText(NextDay(from)),
                                LongText(to),
                                LongText(from),
                                Ordered(OneYearLater(from)) == Ordered(to) ? "year" : "period"};
  for (int n = 2; n <= 7; ++n)
    if (has(n)) db.Rows[static_cast<size_t>(n)].Text = texts[n];
  return db;
}

}  // namespace clientstore
