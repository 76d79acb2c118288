#pragma once
// The rounding pass: before the accounts are formed with rounded figures, works out
// per account code and trial-balance column a small correction (in rounding units) so
// that runs of codes carried forward into the same code add up to their rounded total,
// and posts each section's difference to the code named by the rounding account.

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/Types.h"
#include "formatting/FormattingState.h"
#include "formatting/FormattingUi.h"

namespace formatting {

// R(v) = Sgn(v) x Int(|v / unit| + 0.501): a magnitude from 0.499 units rounds away
// from zero.
inline long long RoundToUnits(double value, double unit) {
  const double magnitude = std::floor(std::fabs(value / unit) + 0.501);
  const auto whole = static_cast<long long>(magnitude);
  return value < 0 ? -whole : whole;
}

struct RoundingText {
  double Unit = 1;  // the leading number; 0 becomes 1
  int Factor = 1;   // 10 for a text ending in ",1", 100 for ",2" (longer than two characters)
};
// The unit and factor of a format's rounding text (blanks around it ignored).
RoundingText ParseRoundings(std::string_view roundings);

// Marks the corrections of trial-balance column `column` out of date, so that the next
// pass works them out afresh: every change of that column's figures ends here. A column
// the table does not hold yet is rounded anyway when the table takes it.
void ClearRoundedColumn(FormattingState& state, int column);
// The same for every column: a change of several columns or of the code list, another
// format opened, or its roundings changed.
void ClearRoundedColumns(FormattingState& state);

// The rounding pass over every trial-balance column whose corrections are out of date
// (RoundedColumns 0, or worked out in another unit or factor than the open format's
// roundings give now), with the open format's roundings. Does nothing in pounds-and-pence
// mode. accountRanges: (1)..(3) last codes of the code-list sections, (4) highest code,
// (6)/(7) rounding accounts P&L/BS, (8) 1 P&L first, 2 balance sheet first.
// Returns false, changing nothing, when the roundings give a negative unit; a rounding
// account whose figure is not a valid code gets "Rounding error" and its section's
// difference is dropped. Throws AppError 6 when a correction does not fit 16 bits.
bool RoundAccounts(FormattingState& state, const core::TbFigures& tb, const core::CodeList& codes,
                   const std::array<int16_t, 9>& accountRanges, int tbColumns, FormattingUi& ui);

}  // namespace formatting
