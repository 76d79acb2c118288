#pragma once
// The dates of the year-end: the next year-end date asked when the next year is new,
// and the dated texts of the Database rolled into the new year.

#include <string>
#include <string_view>

#include "clientstore/DatabaseFile.h"

namespace clientstore {

// The old year-end one calendar year later as "ddmmyy"; 29 February becomes 28.
std::string ProposedNextYearCode(std::string_view oldCode);

// What the year-end does with a typed new year-end date.
struct NextYearAnswer {
  enum class Kind { AskAgain, Beep, Accepted };
  Kind Result = Kind::AskAgain;
  std::string YearCode;  // when accepted
};
// Asked again without a message when equal to the old code, not six characters, or in
// the old code's month and year; a beep when not a real date or not after the old one.
NextYearAnswer CheckNextYearAnswer(std::string_view oldCode, std::string_view typed);

// The new year's Database from the old one: entries 2 to 7 get the dates of the new
// year (2 the old year, 3 the new year, 4 the day after the old year-end, 5 the new
// year-end, 6 the old year-end as "d mmmm yyyy" in English month names, 7 "year" or
// "period"). Nothing is rolled when entry 3 holds other text than the old year (an
// empty entry 2 skips that check); every other entry is kept as it is.
ClientDatabase RollDatabase(const ClientDatabase& old, std::string_view oldCode, std::string_view newCode);

}  // namespace clientstore
