#include <gtest/gtest.h>

#include "ScriptDialogs.h"
#include "core/Error.h"
#include "schedules/Calculations.h"

namespace schedules {
namespace {

using testing::ScriptDialogs;
using testing::Shown;

constexpr int kHighest = 999;

// Figures of column 1 the formulas read; column 2 differs so that the column shows.
core::TbFigures Figures() {
  core::TbFigures tb(kHighest, 2);
  auto set = [&](int code, double v) { tb.Ref(code, 1) = v; tb.Ref(code, 2) = v * 10; };
  set(1, 100);
  set(2, 40);
  set(3, 3);
  set(5, 60);
  set(6, 12);
  for (int c = 10; c <= 20; ++c) set(c, 2);
  set(12, 7);
  set(14, 9);  // codes 10 to 20 add up to 34
  set(100, 1234.567);
  set(200, -34.5);
  set(999, 1);
  return tb;
}

struct Case {
  const char* formula;
  double amount;
  int beeps;
};

TEST(EvaluateFormula, LeftToRightWithoutPrecedence) {
  const Case cases[] = {
      {"", 0, 0},
      {"C100+C200*2", 2400.13, 0},  // (1234.567 - 34.5) x 2 = 2400.134
      {"C5-C6/12", 4, 0},           // (60 - 12) / 12
      {"2+3*4", 20, 0},
      {"2*3+4", 10, 0},
      {"C1>C2", 1, 0},
      {"C2>C1", 0, 0},
      {"C1<C2", 0, 0},
      {"C1=100", 1, 0},
      {"C2<C1*-1", -1, 0},           // a comparison gives 1 or 0, then goes on
      {"C1>C2*C3", 3, 0},            // C3 when C1 exceeds C2
      {"C2>C1*C3", 0, 0},
      {"C10:20*-1", -34, 0},
      {"C10:20", 34, 0},
      {"C10:C20", 34, 0},            // the same range
      {"-C1", -100, 0},
      {"C1*-.5", -50, 0},
      {"C12.5", 7, 0},               // a half goes to the even code, 12
      {"C13.5", 9, 0},               // and here to 14
      {"C999", 1, 0},
      {"C1C2", 140, 0},              // a new code operand adds
      // Division by zero leaves the running result as it was.
      {"C1/0", 100, 0},
      {"C1/C4", 100, 0},             // code 4 holds nothing
      {"10/0+5", 15, 0},
      // A code out of range beeps and contributes nothing; the rest still counts.
      {"C0", 0, 1},
      {"C1000", 0, 1},
      {"C0+C1", 100, 1},
      {"C1*C0+C2", 140, 1},          // the ignored operand uses up its operator
      {"C.4", 0, 1},
      // 31 characters, the longest a line holds: 2 x 215 + 1.
      {"C1+C2+C3+C5+C6+C1+C2+C3+C5+C6+1", 431, 0},
  };
  const core::TbFigures tb = Figures();
  for (const Case& c : cases) {
    ScriptDialogs d;
    FormulaResult r = EvaluateFormula(c.formula, tb, 1, kHighest, d);
    EXPECT_DOUBLE_EQ(r.Amount, c.amount) << c.formula;
    EXPECT_EQ(d.beeps, c.beeps) << c.formula;
    EXPECT_EQ(r.Formula, c.formula);
    EXPECT_TRUE(d.questions.empty()) << c.formula;
    EXPECT_TRUE(d.messages.empty()) << c.formula;
  }
}

TEST(EvaluateFormula, ReadsTheColumnAsked) {
  ScriptDialogs d;
  EXPECT_DOUBLE_EQ(EvaluateFormula("C1+C2", Figures(), 2, kHighest, d).Amount, 1400);
}

TEST(EvaluateFormula, ResultIsRoundedToPenceAndShownAsAmountText) {
  ScriptDialogs d;
  core::TbFigures tb(kHighest, 1);
  tb.Ref(7, 1) = 0.125;  // an exact half of a penny goes to the even neighbour
  FormulaResult r = EvaluateFormula("C7", tb, 1, kHighest, d);
  EXPECT_DOUBLE_EQ(r.Amount, 0.12);
  EXPECT_EQ(r.NumberText, "       0.12");
}

TEST(EvaluateFormula, BackwardRangeShowsItsMessageAndContributesNothing) {
  ScriptDialogs d;
  FormulaResult r = EvaluateFormula("C5:3+C1", Figures(), 1, kHighest, d);
  EXPECT_DOUBLE_EQ(r.Amount, 100);
  EXPECT_EQ(d.beeps, 1);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], (Shown{" 5:3code range!", "Calculations Error", 7410, {}}));

  ScriptDialogs d2;
  EvaluateFormula("C500:400", core::TbFigures(kHighest, 1), 1, kHighest, d2);
  EXPECT_EQ(d2.messages.at(0).prompt, " 500:400code range!");
}

TEST(EvaluateFormula, FaultsAskForACorrectionThatIsEvaluatedAfresh) {
  for (const char* bad : {"C1+c2", "5:7", "C1:2:3", "C:5", "C0:5", "C1 + C2", "C1&C2"}) {
    ScriptDialogs d;
    d.answers = {"C1+C2"};
    FormulaResult r = EvaluateFormula(bad, Figures(), 1, kHighest, d);
    EXPECT_DOUBLE_EQ(r.Amount, 140) << bad;
    EXPECT_EQ(r.Formula, "C1+C2") << bad;
    ASSERT_EQ(d.questions.size(), 1u) << bad;
    EXPECT_EQ(d.questions[0], (Shown{"Please correct", "Error in formula", 7410, bad})) << bad;
    EXPECT_EQ(d.beeps, 1) << bad;
  }
}

TEST(EvaluateFormula, CancelledCorrectionGivesAnEmptyFormulaAndZero) {
  ScriptDialogs d;  // no answer: Cancel
  FormulaResult r = EvaluateFormula("C1+x", Figures(), 1, kHighest, d);
  EXPECT_EQ(r.Formula, "");
  EXPECT_DOUBLE_EQ(r.Amount, 0);
}

TEST(EvaluateFormula, TooLongCorrectionIsRefusedWithTheExcess) {
  ScriptDialogs d;
  const std::string thirtyTwo = "C1+C2+C3+C5+C6+C1+C2+C3+C5+C6+10";
  const std::string thirtyFour = "C1+C2+C3+C5+C6+C1+C2+C3+C5+C6+1000";
  const std::string thirtyOne = "C1+C2+C3+C5+C6+C1+C2+C3+C5+C6+1";
  ASSERT_EQ(thirtyTwo.size(), 32u);
  ASSERT_EQ(thirtyFour.size(), 34u);
  d.answers = {thirtyTwo, thirtyFour, thirtyOne};
  FormulaResult r = EvaluateFormula("C1?", Figures(), 1, kHighest, d);
  EXPECT_EQ(r.Formula, thirtyOne);
  EXPECT_DOUBLE_EQ(r.Amount, 431);
  ASSERT_EQ(d.messages.size(), 2u);
  EXPECT_EQ(d.messages[0], (Shown{"Length is 1 characters too long", "Error in formula", 7410, {}}));
  EXPECT_EQ(d.messages[1].prompt, "Length is 3 characters too long");
  // Each new question offers the formula being evaluated, not the refused answer.
  ASSERT_EQ(d.questions.size(), 3u);
  for (const Shown& q : d.questions) EXPECT_EQ(q.defaultText, "C1?");
}

TEST(EvaluateFormula, OverflowIsAnError) {
  ScriptDialogs d;
  core::TbFigures tb(kHighest, 1);
  tb.Ref(1, 1) = 1e300;
  try {
    EvaluateFormula("C1*C1", tb, 1, kHighest, d);
    FAIL() << "no overflow";
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrOverflow);
  }
}

clientstore::CalcLine Line(int code, const std::string& formula) {
  clientstore::CalcLine l;
  l.Code = static_cast<int16_t>(code);
  l.Formula = formula;
  l.Formula.resize(kFormulaLength, ' ');
  return l;
}

class CountingViews : public NoFigureViews {
 public:
  void RefreshCalculationsWindow() override { ++refreshed; }
  void InvalidateNominalLedger() override { ++nominal; }
  void ClearRoundedColumn(int column) override { roundedAgain.push_back(column); }
  int refreshed = 0;
  int nominal = 0;
  std::vector<int> roundedAgain;
};

TEST(RecalcCalculations, LinesSeeEarlierResultsAndTheLastTargetWins) {
  clientstore::ClientState c;
  c.TbFigures = Figures();
  c.TbFigures.Ref(303, 1) = 8;
  c.Tables.CalcLines = {clientstore::CalcLine{}, Line(300, "C1+C2"), Line(301, "C300*2"), Line(302, "C303"),
                        Line(303, "1"), Line(304, "C1+y"), Line(300, "5")};
  c.Tables.CalcLineCount = 6;
  c.TbColumn = 2;  // RecalcCurrentCalculations always works on column 1
  ScriptDialogs d;
  d.answers = {"C2"};
  CountingViews v;
  RecalcCurrentCalculations(c, kHighest, 998, v, d);
  EXPECT_EQ(c.TbColumn, 1);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(301, 1), 280);  // read line 1's new 140
  EXPECT_DOUBLE_EQ(c.TbFigures.At(302, 1), 8);    // code 303 before its own line
  EXPECT_DOUBLE_EQ(c.TbFigures.At(303, 1), 1);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(300, 1), 5);    // the later line wins
  EXPECT_DOUBLE_EQ(c.Tables.CalcLines[1].Result, 140);
  EXPECT_DOUBLE_EQ(c.Tables.CalcLines[6].Result, 5);
  // The correction is kept in the line, padded to its 31 characters.
  EXPECT_EQ(c.Tables.CalcLines[5].Formula, std::string("C2") + std::string(29, ' '));
  EXPECT_DOUBLE_EQ(c.TbFigures.At(304, 1), 40);
  EXPECT_EQ(v.refreshed, 1);
  EXPECT_EQ(v.nominal, 1);
  EXPECT_EQ(c.NlRebuild, 1);
  EXPECT_EQ(v.roundedAgain, std::vector<int>{1}) << "the rounding of the changed column is not worked out again";
}

TEST(RecalcCalculations, TargetOutsideTheCodeListGoesToSuspense) {
  clientstore::ClientState c;
  c.TbFigures = Figures();
  c.Tables.CalcLines = {clientstore::CalcLine{}, Line(-7, "12"), Line(0, "3")};
  c.Tables.CalcLineCount = 2;
  ScriptDialogs d;
  NoFigureViews v;
  RecalcCurrentCalculations(c, kHighest, 998, v, d);
  EXPECT_DOUBLE_EQ(c.TbFigures.At(998, 1), 3);  // both lines went there, the later wins
  EXPECT_DOUBLE_EQ(c.TbFigures.At(0, 1), 0);
}

}  // namespace
}  // namespace schedules
