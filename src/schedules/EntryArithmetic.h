#pragma once
// The arithmetic of keying a schedule entry: the calculator of the amount and VAT
// prompts, the completion of a short date from a reference date, and the VAT contained
// in an amount at a rate.

#include <optional>
#include <string>
#include <string_view>

namespace schedules {

// A schedule's control total stays below this either way: an entry that would take it
// there is refused, whether keyed, replaced or transferred.
inline constexpr double kControlTotalLimit = 999999999.99;

// The calculator: the figure the text starts with, then each following operator
// ("/", "*", "+", "-", looked for from the second character of what is left) applied
// with the figure after it, strictly left to right ("12+3*2" is 30). The scan stops
// when fewer than three characters are left or no operator follows. Every figure is
// read whole as core::ReadFigure reads it, so "1,250.00" is 1250 and "(125)" is -125;
// nothing when one cannot be ("9,99", "12abc", "12+"), so that the prompt refuses the
// text rather than hold another figure. A blank text is 0. A division by 0 ends the
// calculation with the value before it, as the layout and calculation formulas treat
// it; `divisionByZero` then says so (the prompt beeps).
std::optional<double> Calculate(std::string_view text, bool* divisionByZero = nullptr);


// A typed date completed to ddmmyy from `reference` (ddmmyy): one or two digits take
// the reference month and year, three or four its year, none copies it whole; an odd
// count gets a "0" in front first. Nothing (the prompt beeps and asks again) for more
// than six characters, or for fewer than six on the first row, where there is no
// date above to take the rest from. The digits are not checked as a calendar date.
std::optional<std::string> CompleteDate(std::string_view typed, std::string_view reference, bool firstRow);

// The number yymmdd a ddmmyy text is stored as.
long DateNumber(std::string_view ddmmyy);

// The VAT contained in `amount` at a rate stored in hundredths of a percent (2000 is
// 20%): floor(amount x r x 100 / (100 + r) + 0.1) / 100, r the rate in percent.
double VatContained(double amount, int storedRate);

}  // namespace schedules
