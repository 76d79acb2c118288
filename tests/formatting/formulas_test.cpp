// The formula language, through the engine's test mode (one formula, one year column;
// code figures taken as absolute values) and through one-line layouts.
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "formatting/Rounding.h"

namespace formatting::testing {
namespace {

class Formulas : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Code(100, "Sales: retail", 1500.456, 800, 300);
    h.Code(200, "Cost of sales", 250.10, 100, 50);
    h.Code(300, "Fixtures", 456.78, 0, 0);
    h.Code(900, "Retained profit", 0, 0, 0, 'A');
  }
  Harness h;
};

TEST_F(Formulas, EvaluationTable) {
  struct Case {
    const char* formula;
    int column;
    double amount;
  } cases[] = {
      {"+C100-C200", 4, 1250.36},  // each code rounded to pence first
      {"+C100-C200", 6, 700},      // as inherited: one year further back
      {"+c100", 4, 800},
      {"+e100", 4, 300},
      {"+e100", 6, 0},             // year index 4 is beyond three trial-balance columns
      {"+C100*2/0", 4, 3000.92},   // a division by 0 is ignored
      {"+C100>1000", 4, 1},
      {"+C200>1000", 4, 0},
      {"+C100=1500.46", 4, 1},
      {"+D100", 4, 700.46},
      {"+d100", 4, 500},
      {"+5+C100:200", 4, 1755.56},  // a range outside a listing is a sum
      {"+C100F", 4, 1500.46},
      {"-C100+10", 4, -1490.46},
      {"+T", 4, 0},
      {"+2*3", 4, 6},
  };
  for (const Case& c : cases) {
    FormingEngine e = h.Test(c.formula, c.column);
    EXPECT_DOUBLE_EQ(e.Amount, c.amount) << c.formula << " col " << c.column;
    EXPECT_EQ(e.ErrLine, 0) << c.formula;
    EXPECT_EQ(e.LineText, c.formula);
    EXPECT_EQ(e.EngineMode, kEngineTest);
  }
}

TEST_F(Formulas, ErrorsStopWithTheirCodeAndLeaveTheFormulaWithoutSuffixes) {
  struct Case {
    const char* formula;
    int code;
    const char* left;
  } cases[] = {
      {"+C300:200", kErrRangeOrder, "+C300:200"},
      {"+300:400", kErrRangeStart, "+300:400"},
      {"+C100:200:300", kErrRangeStart, "+C100:200:300"},
      {"+C0:5", kErrRangeFirstCode, "+C0:5"},
      {"+C1000", kErrCodeOutOfRange, "+C1000"},
      {"+C100M", kErrChoiceListMissing, "+C100"},
      {"+5=T", kErrStoreBackForm, "+5"},
      {"+C100:200=T", kErrStoreBackForm, "+C100:200"},
      {"+C100=T", kErrStoreBackLock, "+C100"},
      {"A", kErrAccountName, "A"},
      {"A5000", kErrAccountName, "A5000"},
      {"+5A1", kErrAccountName, "+5A1"},
      {"L", kErrLayoutInUse, "L"},
      {"+5L", kErrLayoutInUse, "+5L"},
      {"T", kErrTextReference, "T"},
      {"Tfoo", kErrTextReference, "Tfoo"},
  };
  for (const Case& c : cases) {
    FormingEngine e = h.Test(c.formula);
    EXPECT_EQ(e.ErrLine, c.code) << c.formula;
    EXPECT_EQ(e.LineText, c.left) << c.formula;
    EXPECT_EQ(e.PromptText, c.left) << c.formula;
  }
}

// The operands applied before the stray character stay; the number pending at it is
// dropped (code 100 holds 1500.46).
TEST_F(Formulas, UnknownCharacterEndsTheEvaluationWithTheOperandsApplied) {
  const struct {
    const char* formula;
    double amount;
  } cases[] = {{"+C100 +5", 0}, {"+5+C100 ", 5}, {"+C100+3x", 1500.46}, {"+C100+3 +2", 1500.46}, {"+C100 ", 0}};
  for (const auto& c : cases) {
    FormingEngine e = h.Test(c.formula);
    EXPECT_EQ(e.ErrLine, kErrUnknownCharacter) << c.formula;
    EXPECT_DOUBLE_EQ(e.Amount, c.amount) << c.formula;
  }
}

TEST_F(Formulas, RoundedModeUnitsFactorsAndRoundingItem) {
  h.state.FigureMode = 2;
  h.state.RoundingUnit = 100;
  h.state.RoundingFactor = 1;
  EXPECT_DOUBLE_EQ(h.Test("+C300").Amount, 5);
  h.state.RoundingFactor = 10;
  EXPECT_DOUBLE_EQ(h.Test("+C300").Amount, 4.6);
  h.state.RoundingUnit = 1;
  h.state.RoundingFactor = 1;
  EXPECT_DOUBLE_EQ(h.Test("+C100").Amount, 1500);
  EXPECT_DOUBLE_EQ(h.Test("+R1000+C100").Amount, 2);  // thousands for this column only
  // Layout roundings take the place of the format's.
  h.state.LayoutRoundingUnit = 1000;
  EXPECT_DOUBLE_EQ(h.Test("+C100").Amount, 2);
}

TEST_F(Formulas, RoundingItemWithUnitBelowOneIsRefused) {
  h.state.FigureMode = 2;
  for (const char* formula : {"+R0+C100", "+R0.5+C100", "+R+C100"}) {
    FormingEngine e = h.Test(formula);
    EXPECT_EQ(e.ErrLine, kErrUnknownCharacter) << formula;
    EXPECT_DOUBLE_EQ(e.Amount, 0) << formula;
  }
}

// Codes 10 and 11 carried forward into code 50, each 0.5 units: the rounding pass
// gives 1 and a correction of -1 to the second, so the group shows 1 unit, the
// rounding of its total. Rounding the correction in with the half unit would show 0.
TEST_F(Formulas, RoundedGroupAgreesWithTheRoundingPass) {
  h.Code(10, "Wages", 0.5);
  h.Code(11, "Salaries", 0.5);
  h.codes[10].cfCode = 50;
  h.codes[11].cfCode = 50;
  h.state.FigureMode = 2;
  h.state.Formats[1].Roundings = "1          ";
  h.state.CurrentFormat = 1;
  ASSERT_TRUE(RoundAccounts(h.state, h.tb, h.codes, h.inputs.AccountRanges, 3, h.ui));
  ASSERT_EQ(h.state.RoundedFigures.At(11, 1), -1);
  EXPECT_DOUBLE_EQ(h.Test("+C10").Amount, 1);
  EXPECT_DOUBLE_EQ(h.Test("+C11").Amount, 0);
  EXPECT_DOUBLE_EQ(h.Test("+C10:11").Amount, 1);
}

// A correction of one pound is no correction of one thousand: under a layout's own
// unit the format's corrections are left out.
TEST_F(Formulas, LayoutRoundingsTakeNoCorrectionsOfTheFormatsUnit) {
  h.Code(10, "Wages", 0.5);
  h.Code(11, "Salaries", 0.5);
  h.codes[10].cfCode = 50;
  h.codes[11].cfCode = 50;
  h.state.FigureMode = 2;
  h.state.Formats[1].Roundings = "1          ";
  h.state.CurrentFormat = 1;
  ASSERT_TRUE(RoundAccounts(h.state, h.tb, h.codes, h.inputs.AccountRanges, 3, h.ui));
  ASSERT_EQ(h.state.RoundedFigures.At(11, 1), -1);
  h.state.LayoutRoundingUnit = 1000;
  EXPECT_DOUBLE_EQ(h.Test("+C11").Amount, 0) << "not -1 thousand";
  h.state.LayoutRoundingUnit = 0;
  h.state.LayoutRoundingFactor = 100;
  EXPECT_DOUBLE_EQ(h.Test("+C11").Amount, 0.5) << "pence, without the pound's correction";
}

TEST_F(Formulas, TextReferencesAndYesNoTests) {
  h.client.database[4] = {"Start", "01/04/2023"};
  h.client.database[5] = {"End", "31/03/2024"};
  h.client.database[7] = {"Auditors", "Smith & Co"};
  h.client.dates = {{"01/04/2023", 45017}, {"31/03/2024", 45382}, {"01/01/2024", 45292}};
  FormingEngine a = h.Test("T7");
  EXPECT_EQ(a.NumberText, "SMITH & CO");
  EXPECT_EQ(h.Test("t7").NumberText, "Smith & Co");
  EXPECT_EQ(h.Test("t9").NumberText, "");
  EXPECT_DOUBLE_EQ(h.Test("T-7").Amount, 10);
  EXPECT_EQ(h.Test("tdate").NumberText, "05/04/24");
  EXPECT_EQ(h.Test("Ttime").NumberText, "09:41");
  EXPECT_EQ(h.Test("A100").NumberText, "SALES: RETAIL");
  h.inputs.ProgramVersion = "QC";
  EXPECT_EQ(h.Test("a100").NumberText, "Sales");
  EXPECT_DOUBLE_EQ(h.Test("Tstartdate<01/01/2024").Amount, -1);
  EXPECT_DOUBLE_EQ(h.Test("Tenddate<01/01/2024").Amount, 0);
  EXPECT_DOUBLE_EQ(h.Test("Tenddate>=31/03/2024").Amount, -1);
  h.client.database.erase(4);
  EXPECT_DOUBLE_EQ(h.Test("Tstartdate<01/01/2024").Amount, 0);
  ASSERT_EQ(h.ui.messages.size(), 1u);
  EXPECT_EQ(h.ui.messages[0].prompt, "'date' must be preceded by a date");
  EXPECT_EQ(h.ui.messages[0].title, "Layout entry Tstartdate<01/01/2024");
}

TEST_F(Formulas, LayoutInUse) {
  h.state.ContentsCount = 2;
  h.state.Contents[1].LayoutFileName = "MAIN    ";
  h.state.Contents[2].LayoutFileName = "NOTES   ";
  h.state.Contents[2].ExcludeMark = 'X';
  EXPECT_DOUBLE_EQ(h.Test("LMAIN").Amount, 1);  // no suffix is cut from a name
  EXPECT_DOUBLE_EQ(h.Test("Lmain").Amount, 1);
  EXPECT_DOUBLE_EQ(h.Test("LNOTES").Amount, 0);
  EXPECT_DOUBLE_EQ(h.Test("LOTHER").Amount, 0);
}

}  // namespace
}  // namespace formatting::testing
