#include <gtest/gtest.h>

#include "FakeUi.h"
#include "formatting/LineTable.h"
#include "formatting/Rounding.h"

namespace formatting {
namespace {

using testing::FakeUi;

TEST(RoundingRule, ThresholdIsJustBelowHalfAUnit) {
  struct Case {
    double value, unit;
    long long expected;
  };
  for (const Case& c : {Case{0.5, 1, 1}, Case{-0.5, 1, -1}, Case{0.4989, 1, 0}, Case{0.4995, 1, 1},
                        Case{-0.4995, 1, -1}, Case{1498, 1000, 1}, Case{1499.5, 1000, 2}, Case{0, 1, 0}})
    EXPECT_EQ(RoundToUnits(c.value, c.unit), c.expected) << c.value << " / " << c.unit;
}

TEST(RoundingRule, RoundingTextGivesUnitAndFactor) {
  struct Case {
    const char* text;
    double unit;
    int factor;
  };
  for (const Case& c : {Case{"1000,1", 1000, 10}, Case{"1", 1, 1}, Case{"", 1, 1}, Case{",1", 1, 1},
                        Case{"  100,2    ", 100, 100}, Case{"0", 1, 1}, Case{"1,5", 1, 1}}) {
    RoundingText r = ParseRoundings(c.text);
    EXPECT_EQ(r.Unit, c.unit) << c.text;
    EXPECT_EQ(r.Factor, c.factor) << c.text;
  }
}

// Codes 1-10 profit and loss, 11-20 balance sheet, highest code 40; rounding accounts
// 35 (P&L) and 36 (BS); three trial-balance columns.
class RoundingPass : public ::testing::Test {
 protected:
  RoundingPass() : tb(40, 3), codes(41) {
    ranges = {0, 10, 20, 30, 40, 0, 35, 36, 1};
    SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.CurrentFormat = 1;
    state.Formats[1].Roundings = "1          ";
    state.FigureMode = 2;
  }
  void Set(int code, double figure, int carryForward, int column = 1) {
    tb.Ref(code, column) = figure;
    codes[static_cast<size_t>(code)].cfCode = carryForward;
  }
  bool Run() { return RoundAccounts(state, tb, codes, ranges, 3, ui); }
  int RF(int code, int column = 1) const { return state.RoundedFigures.At(code, column); }

  FormattingState state;
  core::TbFigures tb;
  core::CodeList codes;
  std::array<int16_t, 9> ranges;
  FakeUi ui;
};

TEST_F(RoundingPass, ACarryForwardGroupAddsUpToItsRoundedTotal) {
  Set(1, 0.4, 9);
  Set(2, 0.4, 9);
  Set(3, 0.4, 9);
  ASSERT_TRUE(Run());
  EXPECT_EQ(RF(1), 0);
  EXPECT_EQ(RF(2), 1);
  EXPECT_EQ(RF(3), 0);
  EXPECT_EQ(RF(0), 0);  // the group's total agrees with the section's: nothing to post
  EXPECT_EQ(state.RoundedColumns, (std::vector<int>{0, 1, 1, 1}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RoundingPass, SectionDifferenceGoesToTheCodeNamedByTheRoundingAccount) {
  Set(4, 0.4, 0);
  Set(5, 0.4, 0);
  tb.Ref(35, 1) = 39;  // a receiving code outside both sections
  tb.Ref(35, 2) = 0;   // column 2 sends its difference to code 0
  Set(4, 0.3, 0, 2);
  Set(5, 0.3, 0, 2);
  ASSERT_TRUE(Run());
  EXPECT_EQ(RF(39), 1);
  EXPECT_EQ(RF(0, 2), 1);
  // Rounding the column again (after a change cleared its flag) does not add the
  // difference a second time.
  state.RoundedColumns[1] = 0;
  ASSERT_TRUE(Run());
  EXPECT_EQ(RF(39), 1);
}

TEST_F(RoundingPass, MirrorCodesTakeTheOppositeCorrection) {
  Set(11, 0.4, 19);
  Set(12, 0.4, 19);
  Set(13, 0.4, 19);
  Set(14, -0.4, -12);
  tb.Ref(36, 1) = 30;
  ASSERT_TRUE(Run());
  EXPECT_EQ(RF(12), 1);
  EXPECT_EQ(RF(14), -1);
  // Shown: 0 + 1 + 0 - 1 = 0 units against a rounded section total of 1.
  EXPECT_EQ(RF(30), 1);
}

TEST_F(RoundingPass, BadReceivingCodeGivesRoundingErrorAndDropsTheDifference) {
  Set(4, 0.4, 0);
  Set(5, 0.4, 0);
  tb.Ref(35, 1) = -1;
  tb.Ref(35, 2) = 41;
  Set(4, 0.4, 0, 2);
  Set(5, 0.4, 0, 2);
  ASSERT_TRUE(Run());
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].prompt, "Please correct entry in code 35");
  EXPECT_EQ(ui.messages[0].title, "Rounding error");
  EXPECT_EQ(ui.messages[0].buttons, "0");
  EXPECT_EQ(ui.messages[0].helpId, 7360);
  for (int k = 0; k <= 40; ++k) EXPECT_EQ(RF(k) + RF(k, 2), 0) << k;
}

TEST_F(RoundingPass, UnitAndFactorComeFromTheFormat) {
  state.Formats[1].Roundings = "1000,1";
  Set(1, 49.9, 0);  // 499 tenths of a pound: 0.499 thousands rounds up
  Set(2, 49.8, 0);
  tb.Ref(35, 1) = 30;
  ASSERT_TRUE(Run());
  EXPECT_EQ(state.RoundingUnit, 1000);
  EXPECT_EQ(state.RoundingFactor, 10);
  EXPECT_EQ(RF(30), 0);  // 0.997 rounds to 1 = 1 + 0
}

TEST_F(RoundingPass, OnlyOutOfDateColumnsAreRounded) {
  ASSERT_TRUE(Run());
  Set(4, 0.4, 0, 2);
  Set(5, 0.4, 0, 2);
  tb.Ref(35, 2) = 30;
  ASSERT_TRUE(Run());
  EXPECT_EQ(RF(30, 2), 0);  // column 2 was up to date
  state.RoundedColumns[2] = 0;
  ASSERT_TRUE(Run());
  EXPECT_EQ(RF(30, 2), 1);
}

// A change of one column's figures has that column, and only it, rounded again at the
// next pass; a change of the code list or another format has every column rounded again.
TEST_F(RoundingPass, ClearingAColumnHasItRoundedAgainAtTheNextPass) {
  tb.Ref(35, 1) = 30;
  tb.Ref(35, 2) = 30;
  ASSERT_TRUE(Run());
  for (int column : {1, 2}) {
    Set(4, 0.4, 0, column);
    Set(5, 0.4, 0, column);
  }
  ClearRoundedColumn(state, 1);
  ClearRoundedColumn(state, 9);  // a column the table does not hold: nothing
  ClearRoundedColumn(state, -1);
  EXPECT_EQ(state.RoundedColumns, (std::vector<int>{0, 0, 1, 1}));
  ASSERT_TRUE(Run());
  EXPECT_EQ(RF(30, 1), 1);
  EXPECT_EQ(RF(30, 2), 0);
  ClearRoundedColumns(state);
  EXPECT_EQ(state.RoundedColumns, (std::vector<int>{0, 0, 0, 0}));
  ASSERT_TRUE(Run());
  EXPECT_EQ(RF(30, 2), 1);
}

// Corrections are counts of the unit they were made in: a pass in another unit or factor
// works every column out again, even one whose flag says it is up to date, and gives
// what a first pass in that unit gives.
TEST_F(RoundingPass, CorrectionsOfAnotherUnitOrFactorAreNeverReused) {
  // Column 1: three codes of 0.4 carried into one code; column 2: 400 + 400 + 400.
  for (int k : {1, 2, 3}) {
    Set(k, 0.4, 9, 1);
    Set(k, 400, 9, 2);
  }
  tb.Ref(35, 1) = 30;
  tb.Ref(35, 2) = 30;
  const FormattingState unrounded = state;
  for (const char* first : {"1000", "1,1", "1000,1"}) {
    SCOPED_TRACE(first);
    FormattingState fresh = unrounded;
    state.Formats[1].Roundings = first;
    ASSERT_TRUE(Run());
    state.Formats[1].Roundings = "1";
    ASSERT_TRUE(Run());
    ASSERT_TRUE(RoundAccounts(fresh, tb, codes, ranges, 3, ui));
    for (int column : {1, 2})
      for (int k = 0; k <= 40; ++k)
        EXPECT_EQ(RF(k, column), fresh.RoundedFigures.At(k, column)) << "code " << k << " column " << column;
  }
}

TEST_F(RoundingPass, PoundsAndPenceModeAndANegativeUnitChangeNothing) {
  Set(1, 0.4, 9);
  Set(2, 0.4, 9);
  state.FigureMode = 1;
  ASSERT_TRUE(Run());
  EXPECT_TRUE(state.RoundedColumns.empty());
  EXPECT_EQ(state.RoundingUnit, 1);

  state.FigureMode = 2;
  state.Formats[1].Roundings = "-1000";
  EXPECT_FALSE(Run());
  EXPECT_TRUE(state.RoundedColumns.empty());
  EXPECT_EQ(state.RoundingUnit, 1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Rounding error");
}

}  // namespace
}  // namespace formatting
