#pragma once
// Calculation lines: each names a target account code and a formula over account
// figures, and its result becomes that code's figure. The formula is evaluated
// strictly left to right, without operator precedence: C100+C200*2 is
// (C100 + C200) x 2. A formula the evaluator cannot read is put to the user for
// correction, and the corrected text is kept in the line.

#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"

namespace schedules {

// The windows that show figures the recompute and the calculations change.
class FigureViews {
 public:
  virtual ~FigureViews() = default;
  // The trial-balance window (when it shows a figure column) and the nominal-ledger
  // window close; the client state's rebuild flags are set by the caller.
  virtual void InvalidateTrialBalance() = 0;
  virtual void InvalidateNominalLedger() = 0;
  // The layout editor, the page view and the Format Contents window close.
  virtual void UnloadSideWindows() = 0;
  // The rounding corrections of a trial-balance column whose figures have changed are
  // worked out again at the next forming.
  virtual void ClearRoundedColumn(int column) = 0;
  // Repaints the Calculations window's rows when it is open.
  virtual void RefreshCalculationsWindow() = 0;
  virtual void SetMainCaption() = 0;
  virtual void BusyOn() = 0;
  virtual void BusyOff() = 0;
};

// For callers that have no windows yet (opening before the main window, tests,
// benchmarks).
class NoFigureViews : public FigureViews {
 public:
  void InvalidateTrialBalance() override {}
  void InvalidateNominalLedger() override {}
  void UnloadSideWindows() override {}
  void ClearRoundedColumn(int) override {}
  void RefreshCalculationsWindow() override {}
  void SetMainCaption() override {}
  void BusyOn() override {}
  void BusyOff() override {}
};

inline constexpr size_t kFormulaLength = clientstore::CalcLine::kFormulaLength;  // 31

struct FormulaResult {
  double Amount = 0;        // rounded to pence, a half to the even neighbour
  std::string NumberText;   // the amount as an 11-character amount text
  std::string Formula;      // the formula finally evaluated (as corrected)
};

// Evaluates a formula (trailing blanks already removed) over column `column` of the
// trial balance. Codes run from 1 to highestCode. A code outside that range, or a
// range whose last code is below its first, is reported and contributes nothing; a
// division by 0 leaves the running result unchanged. A character the formula may not
// hold, or a misplaced ":", asks for a correction and evaluates the answer afresh; a
// cancelled correction gives an empty formula, whose result is 0. Throws AppError 6
// when the result overflows.
FormulaResult EvaluateFormula(const std::string& formula, const core::TbFigures& tb, int column,
                              int highestCode, clientstore::ClientDialogs& dialogs);

// The code that receives `line`'s result in `column`: its target code, the suspense
// code when the target is outside 1 .. highestCode, 0 when neither is a code of the
// table.
int CalculationTarget(const clientstore::CalcLine& line, const core::TbFigures& tb, int column, int highestCode,
                      int suspenseCode);

// Evaluates every calculation line in list order into column TbColumn: each result is
// kept in its line and replaces the target code's figure, so a later line reads the
// results of earlier ones. A corrected formula is stored back into its line. A target
// outside the code list goes to the suspense code (suspenseCode, or nothing when that
// is not a code either). Returns true when the lines settled in this pass: no line
// read a code whose first writer is that line or a later one, so evaluating them
// again at once, over the same column, would give the same figures, results and
// formulas.
bool RecalcCalculations(clientstore::ClientState& client, int highestCode, int suspenseCode,
                        FigureViews& views, clientstore::ClientDialogs& dialogs);

// RecalcCalculations into column 1.
bool RecalcCurrentCalculations(clientstore::ClientState& client, int highestCode, int suspenseCode,
                               FigureViews& views, clientstore::ClientDialogs& dialogs);

// What follows every recalculation: the Calculations window refreshed, the nominal
// ledger and trial-balance windows invalidated and the rounding corrections of column
// TbColumn out of date.
void FinishRecalculation(clientstore::ClientState& client, FigureViews& views);

}  // namespace schedules
