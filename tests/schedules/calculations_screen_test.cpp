// The Calculations screen driven through the list-window contract: entering, changing
// and deleting lines, the results booked on Esc with the balance check, and the
// printing of the lines with their summary.

#include <gtest/gtest.h>

#include <algorithm>

#include "CalcYear.h"

namespace schedules::testing {
namespace {

TEST(CalculationsScreen, InsertOnTheSpareRowEntersALineAndStartsTheNext) {
  CalcYear y;
  y.OpenCalculations();
  y.links.picks = {500};
  y.prompts.lines = {"C1+C5"};
  y.Calc("ins", 1);
  ASSERT_EQ(y.client.Tables.CalcLineCount, 1);
  EXPECT_EQ(y.client.Tables.CalcLines[1].Result, 120);
  EXPECT_EQ(y.Tb(500), 120);
  EXPECT_EQ(y.links.pickers,
            std::vector<std::string>{"Select Code for result of calculation|Enter Account Code for result||4|999|4042"});
  EXPECT_EQ(y.prompts.asked,
            std::vector<std::string>{"Enter Figure or Formula (sequential as you would a calculator) for Tax charge|31||4045"});
  EXPECT_EQ(y.notices.changes, 1);
  EXPECT_FALSE(y.keys.sent.empty());  // {down}{insert}: the next new line
  EXPECT_EQ(y.ctx.Slot(kCalculationsSlot).SlotRowCount, 1);
  const std::vector<std::string> cells = {y.CellOf(1, 1), y.CellOf(1, 2), y.CellOf(1, 3), y.CellOf(1, 4),
                                          y.CellOf(-1, 3), y.CellOf(-1, 2), y.CellOf(2, 1)};
  EXPECT_EQ(cells, (std::vector<std::string>{"500", "C1+C5" + std::string(26, ' '), "120.00", "Tax charge", "=", "",
                                              ""}));
}

// Esc in the formula goes back to the picker for the same line; a cancelled picker
// removes the new line. A code of another lock type, or outside the codes, brings the
// picker back.
TEST(CalculationsScreen, CodeEntryRefusalsAndBackingOut) {
  CalcYear y;
  y.AddLine(510, "C5", 20);
  y.client.TbFigures.Ref(510, 1) = 20;
  y.OpenCalculations();
  const std::vector<double> before = y.Column1();
  y.links.picks = {700, 1200, 500};  // refused, out of range, taken; then Esc, cancel
  y.Calc("ins", 1);
  EXPECT_EQ(y.links.pickers.size(), 4u);
  EXPECT_EQ(y.links.pickers[3].substr(0, 50), "Select Code for result of calculation|Enter Accoun");
  EXPECT_NE(y.links.pickers[3].find("|500|"), std::string::npos);  // the chosen code is the default again
  EXPECT_EQ(y.Messages(), std::vector<std::string>{"Code must be a 'C' locked type|Calculations|7180"});
  EXPECT_EQ(y.screen.beeps, 1);
  EXPECT_EQ(y.client.Tables.CalcLineCount, 1);
  EXPECT_EQ(y.client.Tables.CalcLines[1].Code, 510);
  EXPECT_EQ(y.Column1(), before);
  EXPECT_EQ(y.notices.changes, 0);
  EXPECT_TRUE(y.keys.sent.empty());
  // With the lines at capacity Insert refuses.
  y.program.CalcLineCapacity = 1;
  y.Calc("ins", 2);
  EXPECT_EQ(y.Messages().back(), "Too many entries|Calculations|7060");
  EXPECT_EQ(y.client.Tables.CalcLineCount, 1);
}

TEST(CalculationsScreen, EmptyFormulaOffersTheLineAbove) {
  CalcYear y;
  y.AddLine(500, "C1*2  ", 200);
  y.OpenCalculations();
  y.links.picks = {510};
  y.prompts.lines = {"", "C500/4"};
  y.Calc("ins", 2);
  ASSERT_EQ(y.prompts.asked.size(), 2u);
  EXPECT_EQ(y.prompts.asked[1], "Enter Figure or Formula (sequential as you would a calculator) for Deferred tax|31|C1*2|4045");
  EXPECT_EQ(y.client.Tables.CalcLines[2].Result, 50);
  // On row 1 an empty answer is taken.
  CalcYear z;
  z.OpenCalculations();
  z.links.picks = {500};
  z.prompts.lines = {""};
  z.Calc("ins", 1);
  EXPECT_EQ(z.prompts.asked.size(), 1u);
  EXPECT_EQ(z.client.Tables.CalcLines[1].Formula, std::string(31, ' '));
}

// Backing out of a change, or opening the screen and leaving it, changes nothing:
// not column 1 (even where two lines share a target), not the lines, also when the
// user then leaves by the Data menu.
TEST(CalculationsScreen, BackingOutLeavesColumnOneAsItWas) {
  const struct {
    const char* key;
    int col;
  } cases[] = {{"f2", 1}, {"f2", 2}, {"esc", 1}, {"f2", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " col " + std::to_string(c.col));
    CalcYear y;
    y.AddLine(500, "C1", 100);
    y.AddLine(500, "C5", 20);
    y.AddLine(1200, "C1+C5", 120);  // outside the codes: booked to the suspense code
    y.client.TbFigures.Ref(500, 1) = 20;
    y.client.TbFigures.Ref(998, 1) = 120;
    y.OpenCalculations();
    const std::vector<double> before = y.Column1();
    const auto lines = y.client.Tables.CalcLines;
    y.Calc(c.key, 1, c.col);  // the picker and the formula question are cancelled
    EXPECT_EQ(y.Column1(), before);
    y.Dispatch(kScheduleListScreen, "open");  // Data > List of Data Schedules
    EXPECT_EQ(y.Column1(), before);
    EXPECT_EQ(y.client.Tables.CalcLines, lines);
    EXPECT_EQ(y.notices.changes, 0);
  }
}

TEST(CalculationsScreen, ChangingACodeMovesTheResult) {
  CalcYear y;
  y.AddLine(500, "C1", 100);
  y.client.TbFigures.Ref(500, 1) = 100;
  y.OpenCalculations();
  y.links.picks = {510};
  y.Calc("f2", 1, 1);
  EXPECT_EQ(y.links.pickers.front().find("|500|") != std::string::npos, true);
  EXPECT_EQ(y.Tb(500), 0);
  EXPECT_EQ(y.Tb(510), 100);
  EXPECT_TRUE(y.prompts.asked.empty());  // a change of the code asks no formula
  y.prompts.lines = {"C5*3"};
  y.Calc("f2", 1, 2);
  EXPECT_EQ(y.Tb(510), 60);
  EXPECT_EQ(y.notices.changes, 2);
  EXPECT_TRUE(y.keys.sent.empty());
}

// Esc books every result (the later of two lines on one target wins, a target outside
// the codes goes to the suspense code) and returns to the list, unless the results
// over the first two sections do not balance.
TEST(CalculationsScreen, EscBooksTheResultsAndChecksTheirBalance) {
  CalcYear y;
  y.AddLine(500, "C1", 100);
  y.AddLine(500, "C5", 20);
  y.AddLine(1200, "C1+C5", 120);
  y.AddLine(350, "10", 10);
  y.client.TbFigures.Ref(0, 1) = 3;  // no account: untouched
  y.client.TbFigures.Ref(350, 0) = 7;  // scratch: cleared
  y.OpenCalculations();
  y.Calc("esc", 1);
  EXPECT_EQ(y.Tb(500), 20);
  EXPECT_EQ(y.Tb(998), 120);
  EXPECT_EQ(y.Tb(350), 10);
  EXPECT_EQ(y.Tb(0), 3);
  EXPECT_EQ(y.client.TbFigures.At(350, 0), 0);
  EXPECT_EQ(y.Messages(), std::vector<std::string>{"Addition Error: 10.00|Data Schedules|7170"});
  EXPECT_EQ(y.ctx.ScreenId, kCalculationsScreen);  // stays
  EXPECT_NE(y.ctx.Slot(kScheduleListSlot).SlotOpen, -1);
  // A counter-line balances the section; Esc then opens the list.
  y.AddLine(360, "-10", -10);
  y.Calc("esc", 1);
  EXPECT_EQ(y.Messages().size(), 1u);
  EXPECT_EQ(y.Tb(360), -10);
  EXPECT_EQ(y.ctx.Slot(kScheduleListSlot).SlotOpen, -1);
}

TEST(CalculationsScreen, DeleteAsksAgainForEachLineMovingUp) {
  const struct {
    int row;
    std::deque<int> answers;
    int questions;
    std::vector<int> codesLeft;
  } cases[] = {
      {3, {2}, 1, {500, 510}},              // the last line: asked once
      {1, {2, 2, 1}, 3, {360}},             // Yes, Yes, No
      {2, {0}, 1, {500, 510, 360}},         // Esc
      {4, {2}, 0, {500, 510, 360}},         // the spare row: nothing to delete
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    CalcYear y;
    y.AddLine(500, "C1", 100);
    y.AddLine(510, "C5", 20);
    y.AddLine(360, "C1", 100);
    for (int code : {500, 510, 360}) y.client.TbFigures.Ref(code, 1) = y.Tb(code == 510 ? 5 : 1);
    y.OpenCalculations();
    y.prompts.choices = c.answers;
    y.Calc("del", c.row);
    EXPECT_EQ(static_cast<int>(y.prompts.menus.size()), c.questions);
    if (c.questions > 0) {
      EXPECT_EQ(y.prompts.menus[0], "Delete Line|No,Yes,|4046");
    }
    std::vector<int> left;
    for (int i = 1; i <= y.client.Tables.CalcLineCount; ++i) left.push_back(y.client.Tables.CalcLines[i].Code);
    EXPECT_EQ(left, c.codesLeft);
    EXPECT_EQ(y.ctx.Slot(kCalculationsSlot).SlotRowCount, y.client.Tables.CalcLineCount);
    // A deleted line's target has lost its figure.
    for (int code : {500, 510, 360}) {
      if (std::find(left.begin(), left.end(), code) == left.end()) {
        EXPECT_EQ(y.Tb(code), 0) << code;
      }
    }
  }
}

// Print: the lines, then their summary on the same job (one dialog, one document),
// and back to the Calculations screen; Summary opens the summary; during a run of
// every schedule the summary is taken without the menu.
TEST(CalculationsScreen, PrintsTheLinesWithTheirSummary) {
  CalcYear y;
  y.AddLine(500, "C1", 100);
  y.AddLine(510, "C5", 20);
  y.OpenCalculations();
  y.prompts.choices = {1};
  y.Calc("f4", 1);
  EXPECT_EQ(y.prompts.menus, std::vector<std::string>{"Calculations|Print,Summary,|4047"});
  EXPECT_EQ(y.printDialog.pageCounts.size(), 1u);
  EXPECT_EQ(y.printer.documentsEnded, 1);
  const std::vector<std::string> printed = y.Printed();
  auto at = [&](const std::string& text) {
    return std::find(printed.begin(), printed.end(), text) - printed.begin();
  };
  const long headings = at("Dr");  // the summary's column headings
  ASSERT_LT(headings, static_cast<long>(printed.size()));
  EXPECT_LT(at("CALCULATIONS"), headings);
  // The foot row's double rule is drawn under the lines.
  size_t rules = 0;
  for (const auto& sheet : y.printer.sheets) rules += sheet.surface.ops.size() - sheet.surface.Texts().size();
  EXPECT_GT(rules, 0u);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "Deferred tax"), 2);
  EXPECT_LT(at("Deferred tax"), headings);
  EXPECT_GT(std::find(printed.begin() + headings, printed.end(), "Deferred tax") - printed.begin(), headings);
  EXPECT_EQ(y.ctx.ScreenId, kCalculationsScreen);
  EXPECT_EQ(y.ctx.WinSlot, kCalculationsSlot);
  EXPECT_EQ(y.Messages(), std::vector<std::string>{"complete|Printing|0"});
  // Summary; and in a run no menu at all.
  for (int run : {0, 3}) {
    CalcYear z;
    z.AddLine(500, "C1", 100);
    z.OpenCalculations();
    z.ctx.PrintRunIndex = run;
    z.prompts.choices = {2};
    z.Calc("f4", 1);
    EXPECT_EQ(z.prompts.menus.size(), run == 0 ? 1u : 0u);
    EXPECT_EQ(z.ctx.ScreenId, kCalculationsSummaryScreen);
    EXPECT_EQ(z.ctx.Slot(kSummarySlot).SlotRowCount, 1);
    EXPECT_TRUE(z.printer.sheets.empty());
  }
}

}  // namespace
}  // namespace schedules::testing
