#pragma once
// The text forms of a formed figure and the rounding part of the iXBRL tags of
// rounded figures. Pure functions of their arguments: the engine decides which form a
// figure takes and with which unit and factor.

#include <string>
#include <string_view>

namespace formatting {

// Pounds and pence: Int(|amount| x 100 + 0.1) with at least three digits, a "." before
// the last two and "-" in front when the amount is below -0.009. No separators.
std::string PenceText(double amount);

// Rounded figure. With factor 1: the amount rounded away from zero from 0.499, with
// thousands commas up to twelve digits, a trailing blank, "(...)" when negative and
// "- " for zero. With factor 10 (one decimal) or any other factor (two decimals): the
// picture "###,###0.0 ;(###,###0.0)", zero as "- ".
std::string RoundedText(double amount, double factor);

// "#R=" with the scale item "S<digits of unit - 1>:" and the rounding item "R<d>:" or
// "D<-d>:" (d = digits of unit - digits of factor); empty when both items are empty.
std::string TagRoundingPart(double unit, double factor);

// Appends `part` to the last tag of `tags` (tags are joined by the not-sign) unless that
// tag already holds "#R=" or `part` is empty.
void AppendRoundingPart(std::string& tags, std::string_view part);

// The rule for a bracketed figure in the description column, whose display text marks
// each tag's anchor with "#": the part goes to the tag whose segment holds the bracket
// (bracketPosition, 0-based, in `text`). A bracket before the first "#" belongs to no
// tag and leaves the tags unchanged. Surplus tags are dropped, missing ones empty.
void AppendRoundingPartAtBracket(std::string& tags, std::string_view text, size_t bracketPosition,
                                 std::string_view part);

}  // namespace formatting
