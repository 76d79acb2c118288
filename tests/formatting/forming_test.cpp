// The forming engine over small layouts: totals, row codes, jumps, filters, listings,
// store-backs, Database texts, page references and the error codes.
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "core/BroughtText.h"

namespace formatting::testing {
namespace {

// A formed line written out by hand: Chr(1), then per column its text, Chr(1) and the
// column character.
std::string F(const std::vector<std::pair<int, std::string>>& cells) {
  // The column number becomes one character, '0' + n, so n must lie between 0 and 9. F({{2, "x"},
  // {4, "5.00"}}) gives Chr(1) x Chr(1) 2 5.00 Chr(1) 4. Attribute prefixes are not covered; tests
  // that expect them spell the line out.
  std::string s = "\x01";
  for (const auto& [n, text] : cells) s += text + "\x01" + static_cast<char>('0' + n);
  return s;
}

// Fixture with a small trial balance that is built anew for each test. The figures of a code are
// this year, last year and the year before, so At(900, 2) reads last year. Many expected totals
// below are worked out from these amounts, and changing one means working them out again.
class Forming : public ::testing::Test {
 protected:
  void SetUp() override {
    // The third decimal is there to show rounding: the figure forms as 1500.46, and totals then
    // carry 1500.46 too.
    h.Code(100, "Turnover", 1500.456, 800, 300);
    h.Code(110, "Bank", -50, 0, 0);
    h.Code(111, "Cash", 30, 0, 0);
    h.Code(150, "Nothing", 0, 0, 0);
    h.Code(400, "Debtors", 500, 450, 0);
    h.Code(401, "Prepayments", 0, 0, 0);
    h.Code(402, "Other debtors", 25, 0, 0);
    // The 'A' lets a formula store a figure back into the code. Without it, as for code 100 here,
    // "=T" stops the run with kErrStoreBackLock.
    h.Code(900, "Profit for the year", 0, 0, 0, 'A');
  }
  Harness h;
};

TEST_F(Forming, EmptyLinesFormEmptyLines) {
  h.Layout({"\x01", "\x01", "\x01"});
  FormingEngine e = h.Form();
  EXPECT_EQ(e.EngineMode, kEngineForming);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{"\x01", "\x01", "\x01"}));
  // Formed lines go into section 2 of the line table, which starts at entry 251, so these three
  // lie in 251 to 253.
  EXPECT_EQ(h.state.LineTable[251].Spare, 1);
  EXPECT_EQ(h.state.LineTable[253].RowHeight, 240);
}

// S shows the 30 added so far and starts again, so U after "+5" shows 5. T shows 10 + 20 + 5 = 35
// and leaves it standing for the last line. The S that follows U and T finds nothing left, yet its
// 0.00 line is formed. "TN" keeps the line's text but shows no figure.
TEST_F(Forming, RunningTotalsTSU) {
  h.Layout({Line({{4, "+10"}}), Line({{4, "+20"}}), Line({{4, "S"}}), Line({{4, "+5"}}), Line({{4, "U"}}),
            Line({{4, "T"}}), Line({{4, "S"}}), Line({{2, "hidden"}, {4, "TN"}}), Line({{4, "T"}})});
  // The argument is the last column to form: with 4 there is no comparative in column 6, while the
  // plain Form() fills it as well.
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{4, "10.00"}}), F({{4, "20.00"}}), F({{4, "30.00"}}),
                                                  F({{4, "5.00"}}), F({{4, "5.00"}}), F({{4, "35.00"}}),
                                                  F({{4, "0.00"}}), F({{2, "hidden"}}), F({{4, "35.00"}})}));
}

TEST_F(Forming, ComparativesInheritFormulasTotalsAndLiterals) {
  // Only column 4 is typed. Column 6 takes the same formula for last year, keeps a running total
  // of its own (800.00) and repeats a literal such as "=".
  h.Layout({Line({{2, "Turnover"}, {4, "+C100"}}), Line({{4, "="}}), Line({{2, "Total"}, {4, "T"}})});
  h.Form();
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Turnover"}, {4, "1500.46"}, {6, "800.00"}}),
                                                  F({{4, "="}, {6, "="}}),
                                                  F({{2, "Total"}, {4, "1500.46"}, {6, "800.00"}})}));
}

// The "-" at the end of the formula turns only the shown sign: 1,500 appears as (1,500), but the
// total below still adds +1,500. In this figure mode a positive figure ends in a blank, where a
// negative one has its closing bracket.
TEST_F(Forming, LineSignShowsNegatedButAddsAsComputed) {
  h.state.FigureMode = 2;
  h.Layout({Line({{4, "+C100-"}}), Line({{4, "T"}})});
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{4, "(1,500)"}}), F({{4, "1,500 "}})}));
}

TEST_F(Forming, ZeroLinesAreDroppedUnlessP) {
  // Three cases in order: a zero line is dropped, the same line with "P" in column 1 stays, and
  // "N" drops a line even though its figure is 1500.46. The letter itself is not formed.
  h.Layout({Line({{2, "Nil"}, {4, "+C150"}}), Line({{1, "P"}, {2, "Nil"}, {4, "+C150"}}),
            Line({{1, "N"}, {2, "Dropped"}, {4, "+C100"}})});
  h.Form();
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Nil"}, {4, "0.00"}, {6, "0.00"}})}));
}

TEST_F(Forming, LastColumnTotalDifferenceAndRatio) {
  h.Code(120, "Ratio", 150, 100, 0);
  // A column of zero width is not formed, so the spacer 7 and the last column 8 need widths before
  // column 8 can show anything.
  h.page.ColumnWidths[7] = 100;
  h.page.ColumnWidths[8] = 1100;
  h.page.FigureWidths[8] = 1100;
  h.Layout({Line({{4, "+C120"}}), Line({{4, "+C111"}})});
  h.page.LastColumnType = kLastColumnPercentage;
  h.Form(8);
  // The percentage type shows the plain quotient, 150 / 100 = 1.50, padded on the left. With
  // nothing last year (30 / 0) it shows "*" instead of dividing.
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{4, "150.00"}, {6, "100.00"}, {8, "       1.50"}}),
                                                  F({{4, "30.00"}, {6, "0.00"}, {8, "*"}})}));
  h.page.LastColumnType = kLastColumnTotal;
  // The layout is still in place after a run, so it can be formed again with another column type
  // without being set up anew. The total is 150 + 100 and the difference 150 - 100.
  h.Form(8);
  EXPECT_EQ(h.Formed()[0], F({{4, "150.00"}, {6, "100.00"}, {8, "250.00"}}));
  h.page.LastColumnType = kLastColumnDifference;
  h.Form(8);
  EXPECT_EQ(h.Formed()[0], F({{4, "150.00"}, {6, "100.00"}, {8, "50.00"}}));
}

TEST_F(Forming, SignFilters) {
  // The range holds -50 and 30, net -20. A single sign picks the codes of that sign, giving -50
  // and 30. A double sign tests the net figure instead, so "--" shows -20 and the "++" line is
  // dropped. The signs are removed from the text.
  h.Layout({Line({{2, "-Overdrawn"}, {4, "+C110:111"}}), Line({{2, "+In hand"}, {4, "+C110:111"}}),
            Line({{2, "--Net owed"}, {4, "+C110:111"}}), Line({{2, "++Net held"}, {4, "+C110:111"}})});
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Overdrawn"}, {4, "-50.00"}}),
                                                  F({{2, "In hand"}, {4, "30.00"}}),
                                                  F({{2, "Net owed"}, {4, "-20.00"}})}));
}

TEST_F(Forming, RangeListings) {
  // "C" lists the names of codes with figures and "X" puts the code number before the name. An
  // added "A" brings in zero codes such as 401 in a range, but "XA" over the single zero code 401
  // forms no line. Each listed figure also enters the total: 525 + 525 + 500 = 1550 this year, and
  // three times 450 = 1350 last year.
  h.Layout({Line({{2, "  C"}, {4, "+C400:402"}}), Line({{2, "CA"}, {4, "+C400:402"}}),
            Line({{2, "X"}, {4, "+C400:401"}}), Line({{2, "XA"}, {4, "+C401"}}), Line({{4, "T"}})});
  h.Form();
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{
                            F({{2, "  Debtors"}, {4, "500.00"}, {6, "450.00"}}),
                            F({{2, "  Other debtors"}, {4, "25.00"}, {6, "0.00"}}),
                            // the indent is one blank fewer than the typed qualifier
                            F({{2, " Debtors"}, {4, "500.00"}, {6, "450.00"}}),
                            F({{2, " Prepayments"}, {4, "0.00"}, {6, "0.00"}}),
                            F({{2, " Other debtors"}, {4, "25.00"}, {6, "0.00"}}),
                            F({{2, "400  Debtors"}, {4, "500.00"}, {6, "450.00"}}),
                            F({{4, "1550.00"}, {6, "1350.00"}}),
                        }));
}

// A code's name can contain bytes that mean something in a layout. Both ways of listing, "C" over
// a range and "X" on one code, must replace them, and ShownBroughtText must give the name back.
// The name is searched for rather than compared whole, because a listing puts an indent or the
// code number before it.
TEST_F(Forming, ListedCodeNamesHoldTheirMarkBytesApart) {
  const std::string name = "\xC4rzte fees <N> #1 a_b 'x' c\\d";
  h.Code(400, name, 500, 450, 0);
  h.Layout({Line({{2, "C"}, {4, "+C400:400"}}), Line({{2, "X"}, {4, "+C400"}})});
  h.Form();
  ASSERT_EQ(h.Formed().size(), 2u);
  for (const std::string& line : h.Formed()) {
    const std::string formed = Cells(line)[2];
    EXPECT_EQ(formed.find_first_of("<>#_'\\\xC4"), std::string::npos) << formed;
    EXPECT_NE(core::ShownBroughtText(formed).find(name), std::string::npos) << formed;
  }
}

TEST_F(Forming, CountingLinesAndZeroJumps) {
  // "*Z" does not jump after a figure line; it jumps when none was formed since the
  // last line without a column-4 figure.
  auto layout = [&] {
    h.Layout({Line({{2, "Sales"}, {4, "+C100"}}), Line({{2, "*Z"}}), Line({{2, "Shown"}}), Line({{1, "*Z"}}),
              Line({{2, "After"}})});
  };
  layout();
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Sales"}, {4, "1500.46"}}), F({{2, "Shown"}}),
                                                  F({{2, "After"}})}));
  // With code 100 at zero the Sales line is dropped and no longer counts as a figure line, so "*Z"
  // now jumps over "Shown". The line that holds only the label is not formed in either run.
  h.tb.Ref(100, 1) = 0;
  layout();
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "After"}})}));
  // "CN" counts the codes a listing would show: two, so "*O" does not jump.
  h.Layout({Line({{2, "CN"}, {4, "+C400:402"}}), Line({{2, "*O"}}), Line({{2, "Two or more"}}),
            Line({{1, "*O"}})});
  // Codes 400 and 402 have figures and 401 is zero, which makes the count two. The "CN" line
  // itself forms nothing.
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Two or more"}})}));
}

TEST_F(Forming, ConditionalJumpAndLongLabel) {
  auto layout = [&] {
    // A formula beside the label makes the jump depend on its figure: zero jumps, anything else
    // goes on. The jumping line is never formed itself.
    h.Layout({Line({{2, "*AB"}, {4, "+C150"}}), Line({{2, "Skipped"}}), Line({{1, "*AB"}}), Line({{2, "End"}})});
  };
  layout();
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "End"}})}));
  h.tb.Ref(150, 1) = 1;  // a figure: no jump, and the label line is formed as text
  layout();
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Skipped"}}), F({{1, "*AB"}}), F({{2, "End"}})}));
}

TEST_F(Forming, JumpToMissingLabelStops) {
  h.Layout({Line({{2, "Before"}}), Line({{2, "*Q"}}), Line({{2, "After"}}), Line({{1, "*Q"}, {2, "x"}})});
  FormingEngine e = h.Form(4);
  EXPECT_EQ(e.EngineMode, kEngineStopped);
  EXPECT_EQ(e.ErrLine, kErrJumpLabelMissing);
  EXPECT_EQ(e.PromptText, "*Q");
  EXPECT_EQ(h.state.LineCursor, 2);
  EXPECT_EQ(e.OutputCursor, 251);
  EXPECT_EQ(h.ui.beeps, 1);
}

TEST_F(Forming, ZeroWidthColumnsAndHidingZeroYears) {
  // Column 3 has no width, so the "5" typed there for the last line must not appear. The two "**"
  // lines only test their codes for figures in each year and form no line.
  h.page.ColumnWidths[3] = 0;
  h.Layout({Line({{2, "**"}, {4, "+C400"}}), Line({{2, "**"}, {4, "+C402"}}),
            Line({{2, "Debtors"}, {3, "5"}, {4, "+C402"}})});
  h.Form();
  // Code 400 has figures in both years; code 402 none last year: column 6 and its
  // spacer go, and column 2 takes their width.
  EXPECT_EQ(h.page.ColumnWidths[2], 3000 + 1100 + 100);
  EXPECT_EQ(h.page.ColumnWidths[6], 0);
  EXPECT_EQ(h.page.ColumnWidths[5], 0);
  EXPECT_EQ(h.page.FigureWidths[6], 0);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Debtors"}, {4, "25.00"}})}));
}

TEST_F(Forming, StoreBackWritesTheYearOfItsColumn) {
  // "+C900=T" stores the running total and forms no line, even with a text in column 2. The line
  // after it already reads the new value, so the order of the lines matters. The stored amount is
  // 1500.46, the sum of rounded figures, and not 1500.456.
  h.Layout({Line({{2, "Turnover"}, {4, "+C100"}}), Line({{2, "Profit"}, {4, "+C900=T"}}),
            Line({{2, "Stored"}, {4, "+C900"}})});
  h.Form();
  EXPECT_DOUBLE_EQ(h.tb.At(900, 1), 1500.46);
  EXPECT_DOUBLE_EQ(h.tb.At(900, 2), 800);  // the inherited comparative stores last year's total
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Turnover"}, {4, "1500.46"}, {6, "800.00"}}),
                                                  F({{2, "Stored"}, {4, "1500.46"}, {6, "800.00"}})}));
  // A calculation-only line stores and forms nothing.
  h.Layout({Line({{2, "/ACW"}, {4, "+C100*2"}}), Line({{2, "/ACW"}, {4, "+C900=T"}})});
  h.Form(4);
  EXPECT_TRUE(h.Formed().empty());
}

TEST_F(Forming, DatabaseTextsAreShownAndNeverEvaluated) {
  h.client.database[7] = {"Auditors", "Smith & Co"};
  h.client.database[8] = {"Trap", "[+C100=T]"};
  // The 'A' allows storing into code 100, so if the text "[+C100=T]" were evaluated, the figure
  // would change and the last check would fail.
  h.Code(100, "Turnover", 1500, 0, 0, 'A');
  // "[T7]" brings the text in capitals, "[t7]" as it was entered.
  h.Layout({Line({{2, "Auditors: [T7]"}, {3, "[t7]"}}), Line({{2, "[t8]"}})});
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "Auditors: SMITH & CO"}, {3, "Smith & Co"}}),
                                                  F({{2, "[+C100=T]"}})}));
  EXPECT_DOUBLE_EQ(h.tb.At(100, 1), 1500);
}

TEST_F(Forming, DatabaseListingAndLineBreaks) {
  // The literal is split because B is a hex digit and would otherwise be read as part of the
  // escape. The Chr(1) inside the entry is a line break; it has to become CR LF when formed, since
  // Chr(1) ends a cell in a formed line.
  h.client.database[1] = {"Directors", "A Smith\x01" "B Jones"};
  h.client.database[2] = {"", ""};
  h.client.database[3] = {"Secretary", "C Brown"};
  h.Layout({Line({{2, "Before [Tdatabase] after"}}), Line({{3, "[t1]"}})});
  h.Form(4);
  // Each entry gives a heading line with its number and title, then a line with its text. The
  // empty entry 2 is left out, but the next one keeps its number 3.
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{
                            "\x01\x02" "21" "1.  Directors\x01" "2", "\x01" "A Smith\r\nB Jones\x01" "2",
                            "\x01\x02" "21" "3.  Secretary\x01" "2", "\x01" "C Brown\x01" "2",
                            "\x01",  // the cell holding the listing bracket is emptied
                            F({{3, "A Smith\r\nB Jones"}})}));
  ASSERT_EQ(h.ui.messages.size(), 1u);
  EXPECT_EQ(h.ui.messages[0].prompt, "[t1]");
  EXPECT_EQ(h.ui.messages[0].title,
            "There should be no end-of-line Ctrl-Return in the Database entry except in column 2");
}

// A Database text is the user's own wherever the layout puts it: its bytes that the
// layout's text gives meaning to ("#" and ">" of a tagged passage, a leading Chr(196),
// "_", a leading "'", the "\" of sign wording, "<" of a field code) are held as
// stand-ins, which every output gives back once it has read the layout's own marks.
TEST_F(Forming, DatabaseTextsHoldTheirMarkBytesApart) {
  const char* entries[] = {"Import > export of goods, unit #4", "\xC4rzte M\xFCller Ltd", "one\\two\\three",
                           "info_desk <N>", "'Sea Breeze' Ltd"};
  for (const char* entry : entries) {
    h.client.database[1] = {"Title", entry};
    h.Layout({Line({{2, "Activity: #[t1]>."}})});
    h.Form();
    ASSERT_EQ(h.Formed().size(), 1u) << entry;
    const std::string formed = Cells(h.Formed()[0])[2];
    // The layout's own "#" and ">" are expected unchanged right next to the entry's replaced
    // bytes, so the test fails if the replacing spreads to the layout's text or misses a byte of
    // the entry.
    EXPECT_EQ(formed, "Activity: #" + core::AsBroughtText(entry) + ">.") << entry;
    EXPECT_EQ(core::ShownBroughtText(formed), std::string("Activity: #") + entry + ">.") << entry;
  }
}

// A Database text in the shape of a rule mark ("--", "---", "-", "=") is held apart
// whole, so that no output draws it as a rule; any other text keeps its "-" and "=".
TEST_F(Forming, DatabaseTextsInARulesShapeAreHeldApart) {
  const struct {
    const char* entry;
    bool heldApart;
  } entries[] = {{"--", true}, {"---", true}, {"-", true}, {"=", true}, {"-=-", true},
                 {"Smith-Jones = Co", false}, {"-- Ltd", false}, {" --", false}};
  for (const auto& e : entries) {
    h.client.database[1] = {"Title", e.entry};
    h.Layout({Line({{2, "[t1]"}})});
    h.Form();
    ASSERT_EQ(h.Formed().size(), 1u) << e.entry;
    const std::string formed = Cells(h.Formed()[0])[2];
    // The comparison works both ways: a text held apart may have no plain "-" or "=" left, and any
    // other text must still have its own.
    EXPECT_EQ(formed.find_first_of("-=") == std::string::npos, e.heldApart) << e.entry;
    EXPECT_EQ(core::ShownBroughtText(formed), e.entry);
  }
}

TEST_F(Forming, BracketsInTextAndFigureCells) {
  h.state.FigureMode = 2;
  h.Code(101, "Loss", -56, 0, 0);
  h.Code(102, "Big", 1234, 0, 0);
  // Code 101 is -56, so the wording pair gives its second word, "loss", and the plain bracket
  // gives (56). With "M" the number picks from the list, counted from zero: 2 gives "two", 200
  // gives "zero", and 5, past the end, gives the last word. "[]" and the "[C\" bracket leave
  // nothing behind, and a bracket that is never closed stays as text.
  h.Layout({Line({{2, "The [+C101\\profit\\loss] is [+C101]."}, {4, "[+C102]"}}),
            Line({{2, "Neg"}, {4, "[+C101]"}}),
            Line({{2, "[+2M\\zero\\one\\two], [+200M\\zero\\one\\two], [+5M\\zero\\one\\two][][C\\ (restated)]"}}),
            Line({{2, "Open [ bracket"}})});
  h.Form(4);
  // A bracket figure takes its formula's value, not its formatted text.
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "The loss is (56)."}, {4, "1,234 "}}),
                                                  F({{2, "Neg"}, {4, "(56)"}}), F({{2, "two, zero, two"}}),
                                                  F({{2, "Open [ bracket"}})}));
}

// Both years decide the wording. When they agree, one word is used; when they differ, both appear
// with this year's first and the loss in brackets. Zero counts as profit, and the "P" in column 1
// keeps that zero line from being dropped.
TEST_F(Forming, SignDependentWording) {
  struct Case {
    double y1, y2;
    const char* text;
  } cases[] = {{100, 50, "Retained profit for the year"},  {-100, -50, "Retained loss for the year"},
               {100, -50, "Retained profit/(loss) for the year"}, {-100, 50, "Retained (loss)/profit for the year"},
               {0, 0, "Retained profit for the year"}};
  for (const Case& c : cases) {
    h.Code(130, "Result", c.y1, c.y2, 0);
    h.Layout({Line({{1, "P"}, {2, "Retained \\profit\\loss\\ for the year"}, {4, "+C130"}})});
    h.Form();
    ASSERT_EQ(h.Formed().size(), 1u);
    EXPECT_EQ(Cells(h.Formed()[0])[2], c.text);
  }
  // A single backslash does not make a wording pair, so the text stays as typed.
  h.Layout({Line({{2, "one\\two"}})});
  h.Form();
  EXPECT_EQ(h.Formed()[0], F({{2, "one\\two"}}));
}

TEST_F(Forming, PageReferences) {
  h.state.ContentsCount = 1;
  h.state.Contents[1].LayoutFileName = "PL      ";
  // The first two answers are both for NOTES: 150 is not accepted and the question is put again,
  // then 7 is taken. The empty answer for PL-CASH gives 0. PL is in the contents, so its reference
  // stays in the text and nothing is asked, which makes three prompts.
  h.client.answers = {"150", "7", ""};
  h.Layout({Line({{2, "See page <PPL>"}}), Line({{2, "See page <PNOTES> here"}}), Line({{2, "And <pPL-CASH>"}})});
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{2, "See page <PPL>"}}), F({{2, "See page 7 here"}}),
                                                  F({{2, "And 0"}})}));
  ASSERT_EQ(h.client.prompts.size(), 3u);
  EXPECT_EQ(h.client.prompts[0], "Layout NOTES is not listed in Format Contents.\r\nPlease enter the page number");
}

TEST_F(Forming, RoundedFiguresGetTheTagRoundingPart) {
  h.state.FigureMode = 2;
  h.state.RoundingUnit = 1000;
  // 1,234,567 in units of 1,000 is 1,234.567 and shows as 1,235. The tag after the figure then
  // gets "#R=S3:R3:" added.
  h.Code(140, "Stock", 1234567, 0, 0);
  const std::string tag = "\xAC" "uk:Stocks#C=1";
  h.Layout({Line({{4, "+C140" + tag}})});
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{4, "1,235 \xAC" "uk:Stocks#C=1#R=S3:R3:"}})}));
  // This tag already has its rounding part, which must not be added a second time.
  h.Layout({Line({{4, "+C140\xAC" "uk:Stocks#R=S3:R3:"}})});
  h.Form(4);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{4, "1,235 \xAC" "uk:Stocks#R=S3:R3:"}})}));
}

TEST_F(Forming, AttributesCurrencyAlignmentAndStyleSwitches) {
  // Attributes typed on the cell are passed on to the comparative in column 6. "[bold on]" instead
  // marks the column 4 figures of later lines, leaves column 6 plain and lasts until "[bold off]".
  // The lines holding the switches form only their text.
  h.Layout({Line({{4, "+C100", 1, 0, 1}}), Line({{2, "x"}, {4, "[bold on]"}}), Line({{4, "+C100"}}),
            Line({{2, "y"}, {4, "[bold off]"}}), Line({{4, "+C100"}})});
  h.Form();
  const std::string prefix = "\x02" "11" "\x02" "31";  // format 1 and currency prefix
  EXPECT_EQ(h.Formed(),
            (std::vector<std::string>{"\x01" + prefix + "1500.46\x01" "4" + prefix + "800.00\x01" "6",
                                      F({{2, "x"}}),
                                      "\x01\x02" "21" "1500.46\x01" "4" "800.00\x01" "6",
                                      F({{2, "y"}}), F({{4, "1500.46"}, {6, "800.00"}})}));
}

TEST_F(Forming, EveryErrorCodeFromASmallBadLayout) {
  h.Code(100, "Turnover", 10, 0, 0);
  struct Case {
    std::vector<std::string> lines;
    int code;
    int line;
  };
  std::vector<std::string> totals(50, Line({{4, "T"}}));
  std::vector<Case> cases = {
      {totals, kErrTooManyTotals, 50},
      {{Line({{2, "x"}}), Line({{2, "*Q"}})}, kErrJumpLabelMissing, 2},
      {{Line({{4, "+C100M"}})}, kErrChoiceListMissing, 1},
      {{Line({{4, "+300:400"}})}, kErrRangeStart, 1},
      {{Line({{4, "+C0:5"}})}, kErrRangeFirstCode, 1},
      {{Line({{2, "x"}}), Line({{2, "[Tfoo]"}})}, kErrTextReference, 2},
      {{Line({{3, "[A]"}})}, kErrAccountName, 1},
      {{Line({{3, "[L]"}})}, kErrLayoutInUse, 1},
      {{Line({{4, "+5=T"}})}, kErrStoreBackForm, 1},
      {{Line({{4, "+C1000"}})}, kErrCodeOutOfRange, 1},
      {{Line({{4, "+C100=T"}})}, kErrStoreBackLock, 1},
      {{Line({{4, "+C300:200"}})}, kErrRangeOrder, 1},
  };
  for (const Case& c : cases) {
    // Each case gets its own harness, so a stopped run leaves nothing for the next. Code 100 has
    // no 'A' here, which the kErrStoreBackLock case depends on.
    Harness fresh;
    fresh.Code(100, "Turnover", 10, 0, 0);
    fresh.Layout(c.lines);
    FormingEngine e = fresh.Form();
    EXPECT_EQ(e.EngineMode, kEngineStopped) << c.code;
    EXPECT_EQ(e.ErrLine, c.code);
    EXPECT_EQ(fresh.state.LineCursor, c.line) << c.code;
  }
  // A layout whose formed lines would pass the end of section 2.
  h.state.SectionLimit[2] = 253;
  // With the limit at 253 only three of the five lines fit, in 251 to 253. The fourth stops the
  // run before entry 254 is written.
  h.Layout({"\x01", "\x01", "\x01", "\x01", "\x01"});
  FormingEngine full = h.Form();
  EXPECT_EQ(full.ErrLine, kErrTooManyEntries);
  EXPECT_EQ(h.state.LineCursor, 4);
  EXPECT_EQ(full.OutputCursor, 253);
  EXPECT_TRUE(h.state.LineTable[254].Text.empty());
  // A listing that would pass it stops the same way.
  h.state.SectionLimit[2] = 252;
  // The run before left a line in entry 253. It is cleared so that a text found there afterwards
  // could only come from this listing, which has just 251 and 252 to fill.
  h.state.LineTable[253].Text.clear();
  h.Layout({Line({{2, "CA"}, {4, "+C1:999"}})});
  EXPECT_EQ(h.Form().ErrLine, kErrTooManyEntries);
  EXPECT_TRUE(h.state.LineTable[253].Text.empty());
  // An unknown character does not stop the run.
  h.state.SectionLimit[2] = 1500;
  h.Layout({Line({{4, "+C100+5 "}})});  // the 5 pending at the blank is dropped
  // ErrLine is set here although the run went on to the end, so EngineMode is what tells a stopped
  // run from a finished one.
  FormingEngine soft = h.Form(4);
  EXPECT_EQ(soft.EngineMode, kEngineForming);
  EXPECT_EQ(soft.ErrLine, kErrUnknownCharacter);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{F({{4, "10.00"}})}));
}

TEST_F(Forming, MalformedLinesNeverCrash) {
  // These lines break the cell format or the formulas: no leading Chr(1), a missing column
  // character, brackets never closed, a number of 26 digits, a division that grows very large, and
  // 3,000 opening brackets in a row.
  std::vector<std::string> lines = {"", "\x01\x01", "\x01\x02", "\x01[[[[\x01" "4", "\x01+C\x01" "4",
                                    "\x01:::\x01" "4", "\x01[+\x01" "4", "\x01*\x01" "2",
                                    "\x01" "+99999999999999999999999999\x01" "4", "\x01+C1:999:\x01" "4",
                                    "\x01" "+1/0.0000001*1e300\x01" "4", std::string(3000, '['),
                                    "\x01<P\x01" "2", "\x01<Pabc\x01" "2"};
  h.Layout(lines);
  FormingEngine e = h.Form();
  // What these lines form is left open. The run has to come back, and its output has to stay
  // inside section 2.
  EXPECT_LE(h.state.SectionEnd[2], h.state.SectionLimit[2]);
  (void)e;
}

}  // namespace
}  // namespace formatting::testing
