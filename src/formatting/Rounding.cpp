/*
 * Works out, column by column, the small corrections that make separately rounded figures add up.
 * RoundAccounts reads the open format's unit and factor, sizes the tables in FormattingState and
 * runs a temporary ColumnRounder on each column whose flag is 0 or whose stored unit or factor
 * differs. The rounder clears the column, walks two ranges of codes in ascending order to correct
 * grouped and mirrored codes, and posts what is left over to one receiving code. The two clearing
 * functions only lower flags, so the work waits for the next RoundAccounts call.
 */
#include "formatting/Rounding.h"

#include <cmath>
#include <string>

#include "core/Error.h"
#include "core/FixedRecord.h"
#include "core/TextFile.h"

namespace formatting {
namespace {

constexpr int kRoundingHelp = 7360;

// Throws rather than letting the cast wrap: 40000 would otherwise be stored as -25536.
int16_t ToCorrection(long long value) {
  if (value < INT16_MIN || value > INT16_MAX) throw core::AppError(core::kErrOverflow);
  return static_cast<int16_t>(value);
}

class ColumnRounder {
 public:
  ColumnRounder(FormattingState& state, const core::TbFigures& tb, const core::CodeList& codes,
                const std::array<int16_t, 9>& ranges, FormattingUi& ui, int column)
      : state_(state), tb_(tb), codes_(codes), ranges_(ranges), ui_(ui), m_(column) {}

  void Run() {
    int f = ranges_[8];
    if (f != 1 && f != 2) throw core::AppError(core::kErrSubscript);
    // The whole column is cleared, receiving codes beyond the two sections included,
    // so that a difference is never added to the one of an earlier pass.
    for (int k = 0; k <= state_.RoundedFigures.HighestCode(); ++k) state_.RoundedFigures.Ref(k, m_) = 0;
    // With ranges_[8] at 1 the first call covers ranges_[1] + 1 to ranges_[2] and the second
    // ranges_[0] + 1 to ranges_[1]; with 2 the spans swap. The account in ranges_[7] goes with the
    // first call either way.
    Section(ranges_[static_cast<size_t>(2 - f)] + 1, ranges_[static_cast<size_t>(3 - f)], ranges_[7]);
    Section(ranges_[static_cast<size_t>(f - 1)] + 1, ranges_[static_cast<size_t>(f)], ranges_[6]);
  }

 private:
  long long R(double v) const { return RoundToUnits(v, state_.RoundingUnit); }
  int CarryForward(int k) const {
    return k >= 0 && static_cast<size_t>(k) < codes_.size() ? codes_[static_cast<size_t>(k)].cfCode : 0;
  }

  void Section(int a, int b, int roundingCode) {
    auto& rf = state_.RoundedFigures;
    double exactSum = 0;      // S
    long long roundedSum = 0; // T
    int previous = 0;         // p
    double groupExact = 0;    // G
    long long groupRounded = 0;  // H
    for (int k = a; k <= b; ++k) {
      double e = state_.RoundingFactor * tb_.At(k, m_);
      exactSum += e;
      long long x = R(e);
      int q = CarryForward(k);
      // The correction copied here is the one code -q holds at this moment, so -q has to be worked
      // out before k. Negating -32768 gives 32768, which ToCorrection rejects.
      if (q < 0) {  // mirror of code -q
        groupExact = 0;
        groupRounded = 0;
        rf.Ref(k, m_) = ToCorrection(-static_cast<long long>(rf.At(-q, m_)));
        x += rf.At(k, m_);
      } else if (q == 0) {
        // Tested before the comparison with previous, which starts at 0, so codes that carry
        // forward nowhere never join into a group.
        groupExact = e;
        groupRounded = x;
      } else if (q == previous) {
        // Only neighbouring codes with the same target form a group. With unit 1000 and two codes
        // of 1400, the first rounds to 1; the group then holds 2800, which rounds to 3, so the
        // second must add 2 and gets the correction 2 - 1 = 1.
        groupExact += e;
        long long y = R(groupExact);
        long long increase = y - groupRounded;
        rf.Ref(k, m_) = ToCorrection(increase - x);
        groupRounded = y;
        x = increase;
      } else {
        groupExact = e;
        groupRounded = x;
      }
      roundedSum += x;
      previous = q;
    }
    // Three ungrouped codes of 1400 at unit 1000 round to 1 + 1 + 1 = 3, while their sum 4200
    // rounds to 4, so 1 is posted.
    long long difference = R(exactSum) - roundedSum;
    // The rounding account's own figure names the code that receives the difference.
    double target = tb_.At(roundingCode, m_);
    // Written as a negated range test so that a NaN figure is refused too.
    if (!(target >= 0 && target <= ranges_[4])) {
      ui_.ShowMessage("Please correct entry in code" + core::NumberText(static_cast<long long>(roundingCode)),
                      "0", "Rounding error", kRoundingHelp);
      return;
    }
    int t = static_cast<int>(std::nearbyint(target));
    rf.Ref(t, m_) = ToCorrection(rf.At(t, m_) + difference);
  }

  FormattingState& state_;
  const core::TbFigures& tb_;
  const core::CodeList& codes_;
  const std::array<int16_t, 9>& ranges_;
  FormattingUi& ui_;
  int m_;
};

}  // namespace

RoundingText ParseRoundings(std::string_view roundings) {
  size_t first = roundings.find_first_not_of(' ');
  size_t last = roundings.find_last_not_of(' ');
  std::string_view text = first == std::string_view::npos ? std::string_view()
                                                          : roundings.substr(first, last - first + 1);
  RoundingText r;
  r.Unit = core::Val(text);
  if (r.Unit == 0) r.Unit = 1;
  // "1000,1" gives factor 10: a figure of 1234 becomes 12340 and rounds to 12 units, that is 1.2
  // thousands. A bare ",1" is too short and keeps factor 1.
  if (text.size() > 2 && text.ends_with(",1")) r.Factor = 10;
  if (text.size() > 2 && text.ends_with(",2")) r.Factor = 100;
  return r;
}

void ClearRoundedColumn(FormattingState& state, int column) {
  if (column >= 0 && static_cast<size_t>(column) < state.RoundedColumns.size())
    state.RoundedColumns[static_cast<size_t>(column)] = 0;
}

void ClearRoundedColumns(FormattingState& state) {
  for (int& rounded : state.RoundedColumns) rounded = 0;
}

bool RoundAccounts(FormattingState& state, const core::TbFigures& tb, const core::CodeList& codes,
                   const std::array<int16_t, 9>& accountRanges, int tbColumns, FormattingUi& ui) {
  if (state.FigureMode == 1) return true;
  const FormatRecord& format = state.Formats.at(static_cast<size_t>(state.CurrentFormat));
  RoundingText text = ParseRoundings(format.Roundings);
  if (!(text.Unit > 0) || !std::isfinite(text.Unit)) {
    // A negative unit would turn the sign of every rounded figure.
    ui.ShowMessage("Please correct the roundings of the format: " + core::TrimFixed(format.Roundings),
                   "0", "Rounding error", kRoundingHelp);
    // Whatever forms next is in pounds, never in the unit of a format opened before.
    state.RoundingUnit = 1;
    state.RoundingFactor = 1;
    return false;
  }
  state.RoundingUnit = text.Unit;
  state.RoundingFactor = text.Factor;

  if (state.RoundedFigures.HighestCode() != accountRanges[4] || state.RoundedFigures.LastColumn() != tbColumns) {
    state.RoundedFigures.Resize(accountRanges[4], tbColumns);
    state.RoundedColumns.assign(static_cast<size_t>(tbColumns) + 1, 0);
  }
  const size_t columns = static_cast<size_t>(tbColumns) + 1;
  state.RoundedColumns.resize(columns, 0);
  // New entries get unit 0, which no accepted rounding can equal, so a new column counts as out of
  // date.
  state.RoundedColumnUnits.resize(columns, 0);
  state.RoundedColumnFactors.resize(columns, 0);
  for (int m = 1; m <= tbColumns; ++m) {
    const auto at = static_cast<size_t>(m);
    // Corrections counted in another unit would shift figures by whole units of this one.
    const bool sameUnit = state.RoundedColumnUnits[at] == text.Unit && state.RoundedColumnFactors[at] == text.Factor;
    if (state.RoundedColumns[at] != 0 && sameUnit) continue;
    ColumnRounder(state, tb, codes, accountRanges, ui, m).Run();
    // Marked only after Run returns, so after an overflow the next pass with the same roundings
    // tries again. A column whose section showed the message is marked as well, and the message
    // does not come back until the column is out of date again.
    state.RoundedColumns[at] = 1;
    state.RoundedColumnUnits[at] = text.Unit;
    state.RoundedColumnFactors[at] = text.Factor;
  }
  return true;
}

}  // namespace formatting
