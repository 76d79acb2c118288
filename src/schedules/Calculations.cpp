#include "schedules/Calculations.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/Text.h"
#include "core/Error.h"
#include "core/Numbers.h"
#include "core/TextFile.h"

namespace schedules {
namespace {

// What the lines of one recalculation read: firstWriter[c] is the first line (from 1)
// whose result goes to code c, 0 when none does; `line` is the line being evaluated.
struct ReadWatch {
  std::vector<int> firstWriter;
  int line = 0;
  bool settled = true;
};

constexpr int kFormulaHelp = 7410;
const char* const kFormulaTitle = "Error in formula";

enum class Operator { Add, Multiply, Divide, Greater, Less, Equal };

// One pass of the evaluator over a formula. Returns nothing when the formula holds a
// character it may not, or a misplaced ":".
class FormulaPass {
 public:
  FormulaPass(const core::TbFigures& tb, int column, int highestCode, clientstore::ClientDialogs& dialogs,
              ReadWatch* watch)
      : tb_(tb), column_(column), highest_(highestCode), dialogs_(dialogs), watch_(watch) {}

  std::optional<double> Run(const std::string& f) {
    size_t start = 0;
    for (size_t i = 0; i < f.size(); ++i) {
      const char ch = f[i];
      if ((ch >= '0' && ch <= '9') || ch == '.') continue;
      std::string_view text(f.data() + start, i - start);
      switch (ch) {
        case 'C':
          Apply(text);
          codeOperand_ = true;
          break;
        case ':': {
          if (!codeOperand_ || rangeOpen_ || text.empty()) return std::nullopt;
          const double first = std::nearbyint(core::Val(text));
          if (first < 1 || first > highest_) return std::nullopt;
          rangeOpen_ = true;
          rangeFirst_ = static_cast<int>(first);
          break;  // the range's last code follows; the operand stays a code
        }
        case '+':
        case '-':
          Apply(text);
          sign_ = ch == '+' ? 1 : -1;
          codeOperand_ = false;
          break;
        case '*': case '/': case '>': case '<': case '=':
          Apply(text);
          pending_ = ch == '*' ? Operator::Multiply
                   : ch == '/' ? Operator::Divide
                   : ch == '>' ? Operator::Greater
                   : ch == '<' ? Operator::Less
                               : Operator::Equal;
          codeOperand_ = false;
          break;
        default:
          return std::nullopt;
      }
      start = i + 1;
    }
    Apply(std::string_view(f.data() + start, f.size() - start));
    return result_;
  }

 private:
  // Applies the operand whose text ends here. An empty text changes nothing, so a
  // sign may follow an operator ("*-1").
  void Apply(std::string_view text) {
    if (text.empty()) return;
    double v = core::Val(text);
    if (codeOperand_) {
      std::optional<double> figure = CodeFigure(v);
      if (!figure) {
        // Ignored: the operand is used up without touching the result.
        sign_ = 1;
        pending_ = Operator::Add;
        return;
      }
      v = *figure;
    }
    v *= sign_;
    sign_ = 1;
    switch (pending_) {
      case Operator::Add: result_ += v; break;
      case Operator::Multiply: result_ *= v; break;
      // A division by 0 leaves the result as it was (the same rule as layout formulas).
      case Operator::Divide: if (v != 0) result_ /= v; break;
      case Operator::Greater: result_ = result_ > v ? 1 : 0; break;
      case Operator::Less: result_ = result_ < v ? 1 : 0; break;
      case Operator::Equal: result_ = result_ == v ? 1 : 0; break;
    }
    pending_ = Operator::Add;
    if (!std::isfinite(result_)) throw core::AppError(core::kErrOverflow);
  }

  // The figure of a code operand, or of the open range it closes; nothing after a
  // beep (and the range message) when the code or the range is out of order.
  std::optional<double> CodeFigure(double v) {
    const bool range = rangeOpen_;
    rangeOpen_ = false;
    if (v < 1 || v > highest_) {
      dialogs_.Beep();
      return std::nullopt;
    }
    // Halves go to the even neighbour: C12.5 is code 12, C13.5 code 14.
    const int code = static_cast<int>(std::nearbyint(v));
    if (!range) {
      Read(code);
      return tb_.At(code, column_);
    }
    if (code < rangeFirst_) {
      dialogs_.Beep();
      std::string last = core::NumberText(static_cast<long long>(code));
      last.erase(0, last.find_first_not_of(' '));
      dialogs_.ShowMessage(core::NumberText(static_cast<long long>(rangeFirst_)) + ":" + last + "code range!",
                           0, "Calculations Error", kFormulaHelp);
      return std::nullopt;
    }
    double sum = 0;
    for (int c = rangeFirst_; c <= code; ++c) {
      Read(c);
      sum += tb_.At(c, column_);
    }
    return sum;
  }

  // A code read before any line has written it, that this line or a later one writes:
  // evaluating the lines again would read that line's new result here.
  void Read(int code) {
    if (!watch_ || code < 0 || static_cast<size_t>(code) >= watch_->firstWriter.size()) return;
    const int writer = watch_->firstWriter[static_cast<size_t>(code)];
    if (writer != 0 && writer >= watch_->line) watch_->settled = false;
  }

  const core::TbFigures& tb_;
  const int column_;
  const int highest_;
  clientstore::ClientDialogs& dialogs_;
  ReadWatch* watch_;
  double result_ = 0;
  Operator pending_ = Operator::Add;
  bool codeOperand_ = false;
  int sign_ = 1;
  bool rangeOpen_ = false;
  int rangeFirst_ = 0;
};

// Asks for a corrected formula until the answer fits; empty on Cancel.
std::string AskCorrection(const std::string& formula, clientstore::ClientDialogs& dialogs) {
  dialogs.Beep();
  for (;;) {
    clientstore::AskTextResult answer = dialogs.AskText("Please correct", kFormulaTitle, formula, kFormulaHelp);
    if (answer.text.size() <= kFormulaLength) return answer.text;
    const long long excess = static_cast<long long>(answer.text.size() - kFormulaLength);
    dialogs.ShowMessage("Length is" + core::NumberText(excess) + " characters too long", 0, kFormulaTitle,
                        kFormulaHelp);
  }
}

std::string Padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

}  // namespace

namespace {

FormulaResult Evaluate(const std::string& formula, const core::TbFigures& tb, int column, int highestCode,
                       clientstore::ClientDialogs& dialogs, ReadWatch* watch) {
  FormulaResult r;
  r.Formula = formula;
  for (;;) {
    FormulaPass pass(tb, column, highestCode, dialogs, watch);
    std::optional<double> value = pass.Run(r.Formula);
    if (value) {
      r.Amount = core::RoundAmount(*value);
      r.NumberText = core::AmountText(r.Amount);
      return r;
    }
    r.Formula = AskCorrection(r.Formula, dialogs);
  }
}

}  // namespace

int CalculationTarget(const clientstore::CalcLine& line, const core::TbFigures& tb, int column, int highestCode,
                      int suspenseCode) {
  int target = line.Code;
  if (target < 1 || target > highestCode) target = suspenseCode;
  return target >= 1 && tb.Contains(target, column) ? target : 0;
}

FormulaResult EvaluateFormula(const std::string& formula, const core::TbFigures& tb, int column,
                              int highestCode, clientstore::ClientDialogs& dialogs) {
  return Evaluate(formula, tb, column, highestCode, dialogs, nullptr);
}

bool RecalcCalculations(clientstore::ClientState& client, int highestCode, int suspenseCode,
                        FigureViews& views, clientstore::ClientDialogs& dialogs) {
  auto& t = client.Tables;
  const int column = client.TbColumn;
  ReadWatch watch;
  watch.firstWriter.assign(static_cast<size_t>(std::max(client.TbFigures.HighestCode(), 0)) + 1, 0);
  for (int i = t.CalcLineCount; i >= 1; --i) {
    const int target = CalculationTarget(t.CalcLines[i], client.TbFigures, column, highestCode, suspenseCode);
    if (target != 0) watch.firstWriter[static_cast<size_t>(target)] = i;
  }
  for (int i = 1; i <= t.CalcLineCount; ++i) {
    clientstore::CalcLine& line = t.CalcLines[i];
    watch.line = i;
    FormulaResult r = Evaluate(core::TrimRight(line.Formula), client.TbFigures, column, highestCode,
                               dialogs, &watch);
    line.Result = r.Amount;
    line.Formula = Padded(r.Formula, kFormulaLength);
    const int target = CalculationTarget(line, client.TbFigures, column, highestCode, suspenseCode);
    if (target != 0) client.TbFigures.Ref(target, column) = r.Amount;
  }
  FinishRecalculation(client, views);
  return watch.settled;
}

void FinishRecalculation(clientstore::ClientState& client, FigureViews& views) {
  views.RefreshCalculationsWindow();
  client.NlRebuild = 1;
  views.InvalidateNominalLedger();
  views.InvalidateTrialBalance();
  views.ClearRoundedColumn(client.TbColumn);
}

bool RecalcCurrentCalculations(clientstore::ClientState& client, int highestCode, int suspenseCode,
                               FigureViews& views, clientstore::ClientDialogs& dialogs) {
  client.TbColumn = 1;
  return RecalcCalculations(client, highestCode, suspenseCode, views, dialogs);
}

}  // namespace schedules
