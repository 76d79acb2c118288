// Layout Options, Column Widths and the layout roundings, driven through the list-window
// contract over the editor of the hand-written PL layout.
#include "EditorHarness.h"

namespace formatting::testing {
namespace {

// Opens entry 1 in the editor and goes on to Layout Options with f4. Messages raised on the way
// are cleared, so messages[0] and the size checks in the tests count only what the tested action
// asked.
struct OptionsFixture : EditorFixture {
  OptionsFixture() {
    OpenEntry(1);
    Event(kLayoutEditorScreen, "f4");
    ui.messages.clear();
  }
  // Line cells 1..30 of line j.
  LineCells Cells(int j) {
    LineCells cells;
    CellAttrs attrs{};
    SplitLayoutLine(state.LineTable[static_cast<size_t>(j)].Text, cells, attrs);
    return cells;
  }
  // Replaces the whole line: cells not listed become empty and all attributes go back to 0.
  void SetLine(int j, const std::vector<std::pair<int, std::string>>& cells) {
    LineCells c;
    CellAttrs a{};
    for (const auto& [col, text] : cells) c[static_cast<size_t>(col)] = text;
    state.LineTable[static_cast<size_t>(j)].Text = JoinLayoutLine(c, a);
  }
};

// ---- The rows ----

TEST(LayoutOptions, RowTextsAsTheLayoutStands) {
  OptionsFixture f;
  // PL: 2 header lines, 4 standard and 2 comparative columns, 70 wide, last column
  // Total, font set 3, roundings 1000 with one decimal.
  const std::vector<std::pair<int, std::string>> rows = {
      {1, "2"}, {2, "4"}, {3, "2"}, {4, "70"}, {5, ""}, {6, "Total"}, {7, "3 Large"},
      {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, "1000 (and decimals 1)"}};
  for (const auto& [row, text] : rows) EXPECT_EQ(f.OptionText(row), text) << "row " << row;
  // An event with an empty name only asks for a cell's text, which arrives in ScreenText. Column 1
  // holds the row's label and column 2 its value.
  f.Event(kLayoutOptionsScreen, "", 4, 1);
  EXPECT_EQ(f.ctx.ScreenText, "Page width");
}

// One edit of one row: lines and choices are the queued answers to its prompts, and expectText is
// what the row shows afterwards, whether the answer was stored or refused.
struct RowCase {
  int row;
  std::vector<std::optional<std::string>> lines;
  std::vector<int> choices;
  std::string expectText;  // the row's text afterwards
  bool reopensEditor;
};

TEST(LayoutOptions, EachRowsEditStoresOrRefuses) {
  // Choices count from 1 and 0 is a cancel, so for header lines choice 4 stores 3. A refused value
  // leaves the old text: 133 is too wide and the width stays 70.
  const std::vector<RowCase> cases = {
      {1, {}, {4}, "3", false},                        // header lines: choice 4 is 3
      {1, {}, {0}, "2", false},                        // cancelled
      {2, {"8"}, {}, "8", true},                       // standard columns
      {2, {"31"}, {}, "4", false},                     // out of range: ignored silently
      {2, {"0"}, {}, "4", false},
      {3, {}, {1}, "0", true},                         // comparatives: No
      {3, {}, {2}, "2", true},                         // unchanged Yes still applies
      {4, {"s"}, {}, "Standard", true},                // lower-case s
      {4, {"0"}, {}, "n/a", true},
      {4, {"133"}, {}, "70", false},                   // beeps, keeps width and kind
      {6, {}, {2}, "Total", false},                    // unchanged: stays here
      {6, {}, {4}, "Percentage", true},
      {7, {}, {1}, "Standard", true},                  // option 1 is font set 2
      {7, {}, {2}, "3 Large", false},                  // unchanged
      {8, {"=100"}, {}, "=100", false},
  };
  for (const RowCase& c : cases) {
    // A new fixture for each case, so that no stored edit or leftover answer reaches the next one.
    OptionsFixture f;
    for (const auto& line : c.lines) f.ui.lines.push_back(line);
    for (int choice : c.choices) f.ui.choices.push_back(choice);
    f.ctx.Slot(kLayoutEditorSlot).SlotOpen = -1;
    f.Option(c.row);
    // Read before the text query below, which sends another event to the options screen.
    const bool reopened = f.ctx.ScreenId == kLayoutEditorScreen;
    EXPECT_EQ(reopened, c.reopensEditor) << "row " << c.row;
    f.Event(kLayoutOptionsScreen, "", c.row, 2);
    EXPECT_EQ(f.ctx.ScreenText, c.expectText) << "row " << c.row;
    EXPECT_EQ(f.state.LayoutChanged[1], 1) << "marked by the editable check, row " << c.row;
  }
}

TEST(LayoutOptions, TwentyNineStandardColumnsTurnComparativesOff) {
  OptionsFixture f;
  // Comparatives take two columns and a line has 30, so 28 standard columns are the most that
  // leave room for them. With 29 they drop to 0, and answering Yes afterwards does not bring them
  // back.
  f.ui.lines = {"29"};
  f.Option(2);
  EXPECT_EQ(f.OptionText(3), "0");
  f.ui.choices = {2};  // Yes is not kept over 28 standard columns
  f.Option(3);
  EXPECT_EQ(f.OptionText(3), "0");
  EXPECT_EQ(f.state.LayoutPageSettings[7], 29);
  EXPECT_EQ(f.state.LayoutPageSettings[8], 0);
}

TEST(LayoutOptions, AFailingTestFormulaIsAskedAgainAndTextProductionRefusesRows6And8) {
  OptionsFixture f;
  // The first formula is refused and the second accepted, so one visit to row 8 uses up both
  // queued lines.
  f.services.formulaAnswers = {false, true};
  f.ui.lines = {"=BAD", "=1000"};
  f.Option(8);
  EXPECT_EQ(f.services.formulas, (std::vector<std::string>{"=BAD", "=1000"}));
  EXPECT_EQ(f.ui.askedLines.back(), "=BAD") << "asked again holding the text as typed";
  EXPECT_EQ(f.OptionText(8), "=1000");

  // Section 2 is text production. The queued choice 4 would otherwise turn row 6 into Percentage,
  // and "=2" would replace the formula.
  f.state.CurrentSection = 2;
  f.ui.choices = {4};
  f.ui.lines = {"=2"};
  f.Option(6);
  f.Option(8);
  EXPECT_EQ(f.OptionText(6), "Total");
  EXPECT_EQ(f.OptionText(8), "=1000");
}

TEST(LayoutOptions, DescriptionReachesTheEntryAndTheFormat) {
  OptionsFixture f;
  f.ui.lines = {"New words"};
  f.Option(11);
  // The description is kept twice, in the layout's own entry and in entry 0, which belongs to the
  // format; that is why the format is marked changed as well. TrimFixed takes off the padding of
  // the fixed-length fields.
  EXPECT_EQ(core::TrimFixed(f.state.Contents[1].LayoutDescription), "New words");
  EXPECT_EQ(core::TrimFixed(f.state.Contents[0].LayoutDescription), "New words");
  EXPECT_EQ(f.state.FormatChanged, 1);
}

// ---- Column pairs ----

TEST(LayoutColumns, InsertingAtColumn4RepeatsThePairAndMovesTheRest) {
  OptionsFixture f;
  // Columns 3 and 4 form the pair to be repeated. The copy lands in 5 and 6, and everything from 5
  // on moves up by two: C to 7, D to 8 and Z from 28 to 30, the last column there is.
  f.SetLine(2, {{3, "A"}, {4, "B"}, {5, "C"}, {6, "D"}, {28, "Z"}});
  f.ui.messageAnswers = {6};
  f.Option(9, 4);
  const LineCells c = f.Cells(2);
  EXPECT_EQ((std::vector<std::string>{c[3], c[4], c[5], c[6], c[7], c[8], c[30]}),
            (std::vector<std::string>{"A", "B", "A", "B", "C", "D", "Z"}));
  EXPECT_EQ(f.ui.messages[0].title, "Insert column 4");
  EXPECT_EQ(f.state.LayoutPageSettings[7], 6) << "standard columns";
  // Widths follow: column 6 takes column 4's 12 characters.
  EXPECT_EQ(f.state.LayoutPageSettings[12 + 6 - 1], 12);
  // Text in front of the pair does not move.
  EXPECT_EQ(f.Cells(1)[2], "PROFIT AND LOSS ACCOUNT");
}

TEST(LayoutColumns, InsertionThatWouldLoseTextOrPass30ColumnsIsRefused) {
  {
    OptionsFixture f;
    // Column 29 would move to 31, beyond the last column, so the text would be lost. The
    // confirming answer is queued, which shows that the refusal does not come from a missing
    // reply.
    f.SetLine(2, {{29, "keep"}});
    f.ui.messageAnswers = {6};
    f.Option(9, 4);
    EXPECT_EQ(f.Cells(2)[29], "keep");
    EXPECT_EQ(f.state.LayoutPageSettings[7], 4);
  }
  {
    OptionsFixture f;
    f.ui.lines = {"28"};
    // 28 + 2 fills all 30 columns, and another pair would make 32.
    f.Option(2);  // 28 standard and 2 comparative columns
    f.Option(9, 4);
    EXPECT_TRUE(f.ui.messages.empty()) << "refused without asking";
    EXPECT_EQ(f.state.LayoutPageSettings[7], 28);
  }
}

TEST(LayoutColumns, DeletingColumn4MovesTheRestAndClearsTheLastPair) {
  OptionsFixture f;
  // The pair 3 and 4 goes, so C and D move into its place and Y and Z from 29 and 30 to 27 and 28.
  // Columns 29 and 30 must end up empty rather than keep their old text.
  f.SetLine(2, {{3, "A"}, {4, "B"}, {5, "C"}, {6, "D"}, {29, "Y"}, {30, "Z"}});
  f.ui.messageAnswers = {6};
  f.Option(10, 4);
  const LineCells c = f.Cells(2);
  EXPECT_EQ((std::vector<std::string>{c[3], c[4], c[27], c[28], c[29], c[30]}),
            (std::vector<std::string>{"C", "D", "Y", "Z", "", ""}));
  EXPECT_EQ(f.ui.messages[0].title, "Delete column 4");
}

TEST(LayoutColumns, OddOrLowColumnsDoNothingAndAskNothing) {
  // Pairs are addressed by their even column, and the first that can be inserted or deleted is 4.
  for (int col : {1, 2, 3, 5}) {
    OptionsFixture f;
    const std::string before = f.state.LineTable[3].Text;
    f.Option(9, col);
    f.Option(10, col);
    EXPECT_TRUE(f.ui.messages.empty()) << col;
    EXPECT_EQ(f.state.LineTable[3].Text, before);
  }
}

TEST(LayoutOptions, ACancelledPromptStillMarksTheLayout) {
  OptionsFixture f;
  // Cleared first, so that the mark can only come from the option itself.
  f.state.LayoutChanged[1] = 0;
  f.Option(4);  // Esc at the prompt
  EXPECT_EQ(f.state.LayoutChanged[1], 1);
}

// ---- Column Widths ----

struct WidthsFixture : OptionsFixture {
  WidthsFixture() { Option(5); }
  std::string Text(int row, int col) {
    Event(kColumnWidthsScreen, "", row, col);
    return ctx.ScreenText;
  }
};

TEST(ColumnWidths, WidthsAreAskedUntilInRangeAndAboveTheFigureWidth) {
  WidthsFixture f;
  EXPECT_EQ(f.ctx.WinCaption, "Column Widths");
  EXPECT_EQ((std::vector<std::string>{f.Text(4, 1), f.Text(4, 2), f.Text(4, 3), f.Text(3, 3), f.Text(5, 3)}),
            (std::vector<std::string>{" 4", " 12", " 11", " -", " -"}));
  // A single rtn asks three times: 79 is out of range, 10 is below the figure width of 11, and 11
  // is taken. Each refusal shows one message, hence two.
  f.ui.lines = {"79", "10", "11"};
  f.Event(kColumnWidthsScreen, "rtn", 4, 2);
  ASSERT_EQ(f.ui.messages.size(), 2u);
  EXPECT_EQ(f.ui.messages[0].prompt, "Out of range");
  EXPECT_EQ(f.ui.messages[1].prompt, "Must be greater than fig-width");
  EXPECT_EQ(f.Text(4, 2), " 11") << "equal to the figure width is accepted";
  EXPECT_EQ(f.editing.EditorRebuild(), -2);
  // Esc stores the settings: column 4 at position 16.
  f.Event(kColumnWidthsScreen, "esc", 4, 2);
  EXPECT_EQ(f.state.LayoutPageSettings[15], 11);
  EXPECT_EQ(f.ctx.WinCaption, "Layout Options");
}

TEST(ColumnWidths, FigureWidthsFrom0ToTheColumnWidth) {
  WidthsFixture f;
  // The same limit seen from the other side: 13 exceeds the column width of 12, while 12 itself is
  // allowed.
  f.ui.lines = {"13", "12"};
  f.Event(kColumnWidthsScreen, "rtn", 4, 3);
  EXPECT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.messages[0].prompt, "Must be less than column width");
  EXPECT_EQ(f.Text(4, 3), " 12");
  f.ui.lines = {"0"};
  f.Event(kColumnWidthsScreen, "rtn", 4, 3);
  EXPECT_EQ(f.Text(4, 3), " 0");
  // Works only because the figure width was set to 0 just before, as a width may not be below it.
  f.ui.lines = {"0"};
  f.Event(kColumnWidthsScreen, "rtn", 4, 2);
  EXPECT_EQ(f.Text(4, 2), " 0") << "a figure column of figure width 0 may be 0 wide";
  f.Event(kColumnWidthsScreen, "rtn", 5, 3);  // an odd column: nothing asked
  // Four prompts so far: 13, 12, 0 and 0. The odd column added none.
  EXPECT_EQ(f.ui.askedLines.size(), 4u);
}

TEST(ColumnWidths, TextProductionEditsWidthsOnly) {
  WidthsFixture f;
  // In text production the figure width is neither shown nor editable.
  f.state.CurrentSection = 2;
  EXPECT_EQ(f.Text(4, 3), "");
  f.Event(kColumnWidthsScreen, "rtn", 4, 3);
  EXPECT_TRUE(f.ui.askedLines.empty());
  f.ui.lines = {"20"};
  f.Event(kColumnWidthsScreen, "rtn", 4, 2);
  EXPECT_EQ(f.Text(4, 2), " 20");
}

// ---- Roundings ----

TEST(LayoutRoundings, PreselectionAndStoredValues) {
  struct Case {
    double unit;
    int factor;
    RoundingsChoice expected;
  };
  // The factor is ten to the number of decimals, so 10 selects one decimal. A pair outside the
  // offered values, such as 500 and 7, preselects 0 and 0, the standard.
  for (const Case& c : std::vector<Case>{{0, 0, {0, 0}},
                                        {1, 1, {1, 1}},
                                        {1000, 10, {2, 2}},
                                        {1000000, 100, {3, 3}},
                                        {500, 7, {0, 0}}})
    EXPECT_EQ(PreselectRoundings(c.unit, c.factor), c.expected) << c.unit;
  // The way back from a choice to its unit: index 3 is a million.
  EXPECT_EQ(RoundingUnitOf({3, 0}), 1000000);
  EXPECT_EQ(RoundingsText(1000, 0), "1000 (and decimals Std)");
  EXPECT_EQ(RoundingsText(0, 1), "Std (and decimals 0)");
  EXPECT_EQ(RoundingsText(0, 0), "Standard");
}

TEST(LayoutRoundings, OkStoresCancelKeepsAndBothApply) {
  OptionsFixture f;
  // {2, 2} is what the layout already holds, unit 1000 and factor 10, so only the return to the
  // editor shows that OK was acted on.
  f.services.roundingsAnswer = RoundingsChoice{2, 2};  // OK with no change
  f.Option(12);
  EXPECT_EQ(f.services.roundingsShown.back(), (RoundingsChoice{2, 2}));
  EXPECT_EQ(f.state.LayoutRoundingUnit, 1000);
  EXPECT_EQ(f.ctx.ScreenId, kLayoutEditorScreen) << "applies whatever was chosen";
  f.services.roundingsAnswer = std::nullopt;  // Cancel or the close box
  f.Option(12);
  EXPECT_EQ(f.state.LayoutRoundingFactor, 10);
  // Keeps the unit and moves the decimals from one to none, so the factor goes from 10 to 1.
  f.services.roundingsAnswer = RoundingsChoice{2, 1};
  f.Option(12);
  EXPECT_EQ(f.state.LayoutRoundingUnit, 1000);
  EXPECT_EQ(f.state.LayoutRoundingFactor, 1);
  EXPECT_EQ(f.state.LayoutChanged[1], 1);
}

}  // namespace
}  // namespace formatting::testing
