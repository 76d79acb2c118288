/*
 * Checks the HTML that HtmlLineWriter, HtmlCellText and AddCellStyle make from the rows of
 * accounts pages. Most tests add a layout and rows to an AccountsFixture, write them with WriteAll
 * and pick out the cells of one table row with Row. The writer carries its column list and any
 * waiting underline marks from row to row, so rows are written in page order and the table is
 * closed last. Layout columns count from 1 and Row's cells from 0, and one-character columns are
 * left out, so column 6 may be cell 4.
 */
#include <gtest/gtest.h>

#include "AccountsTestSupport.h"
#include "core/BroughtText.h"

namespace tagging {
namespace {

using testing::AccountsFixture;
using testing::Cell;
using testing::Line;
using Lines = std::vector<std::string>;

// A single underline, a dash or a run of dashes, gives one line.
const std::string kBorder = "style=\"border-top: 1px solid black\"";
// Under a double underline ("="), two lines.
const std::string kDoubleBorder = "style=\"border-top: 3px double black\"";

// Writes every page row of the fixture, then closes the table when asked.
Lines WriteAll(AccountsFixture& f, bool close = true, HtmlWriterState* state = nullptr) {
  core::TextFileWriter out;
  HtmlLineWriter writer(f.tags(), f.state, f.pages, f.pageView, out);
  for (int row = 1; row <= f.pages.PageRowCount; ++row) writer.WriteHtmlLines(row);
  // Copied before the table is closed, so a test sees the columns as they stood while rows were
  // being written.
  if (state) *state = writer.state;
  if (close) writer.CloseHtmlTable();
  return testing::Lines(out);
}

// The lines between "<tr>" and "</tr>" of the n-th row written (from 0).
Lines Row(const Lines& lines, int n) {
  // The count starts at -1 so that the first "<tr>" makes it 0. Only the row whose count equals n
  // is collected, and a row that was never written gives an empty list.
  Lines row;
  int seen = -1;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line == "<tr>") inside = ++seen == n;
    else if (line == "</tr>") inside = false;
    else if (inside) row.push_back(line);
  }
  return row;
}

TEST(HtmlLinesTest, NarrowColumnsAreLeftOutAndColumnLinesGiveWidths) {
  AccountsFixture f;
  // Columns 3 and 5 are one character wide and are dropped; column 2, with two characters, stays
  // but gets a col without a width.
  const int c = f.AddLayout({30, 2, 1, 12, 1});
  f.AddRow(c, Line({{1, "Sales"}, {4, "1,234"}}));
  HtmlWriterState state;
  const Lines lines = WriteAll(f, true, &state);
  EXPECT_EQ(state.HtmlColumnCount, 3);
  EXPECT_EQ((std::vector<int>(state.HtmlColumns.begin() + 1, state.HtmlColumns.begin() + 4)), (std::vector<int>{1, 2, 4}));
  // Page 78 characters of 120 twips: the percent base is 9360 / 100 = 94 (rounded).
  const Lines expected = {
      "<table width=\"100%\">",
      "<col width=\"300.0\"/>",
      "<col/>",
      "<col width=\"15.3%\" align=\"right\"/>",
      "<tr>",
      "<td align=\"left\">Sales</td>",
      "<td>&nbsp;</td>",
      "<td align=\"right\">1,234</td>",
      "</tr>",
      "</table>",
      "<p/>",
  };
  // The figure column's 15.3% comes from 12 characters of 120 twips: 1440 / 94 = 15.3.
  EXPECT_EQ(lines, expected);
}

TEST(HtmlLinesTest, WideFigureColumnWithNarrowFigureIsSplit) {
  struct Case {
    int columnChars, figureChars;
    bool split;
  };
  // A split needs the figure to fit half the column: 10 fits in 12 and 8 in 8.5, but 13 does not
  // fit in 12, nor 10 in 8. The 7-character figure would fit and is still left unsplit.
  const std::vector<Case> cases = {{24, 10, true}, {24, 7, false}, {24, 13, false}, {16, 10, false}, {17, 8, true}};
  for (const Case& c : cases) {
    AccountsFixture f;
    const int contents = f.AddLayout({30, 2, 2, c.columnChars}, {c.figureChars});
    f.AddRow(contents, Line({{4, "1"}}));
    HtmlWriterState state;
    WriteAll(f, true, &state);
    if (c.split) {
      ASSERT_EQ(state.HtmlColumnCount, 5) << c.columnChars << "/" << c.figureChars;
      // Both halves come from layout column 4; the minus sign marks the left one. Each takes half
      // the width, so 24 characters give 24 * 120 / 2 = 1440 twips.
      EXPECT_EQ(state.HtmlColumns[4], -4);
      EXPECT_EQ(state.HtmlColumns[5], 4);
      EXPECT_EQ(state.HtmlColumnWidths[4], c.columnChars * testing::kCharWidth / 2);
    } else {
      EXPECT_EQ(state.HtmlColumnCount, 4) << c.columnChars << "/" << c.figureChars;
    }
  }
}

TEST(HtmlLinesTest, FiguresTakeTheirHalfOfASplitColumn) {
  AccountsFixture f;
  f.list().program.CurrencySign = "\xA3";
  // A figure of 10 in a column of 24 splits it, so each row has five cells: index 3 is the left
  // half and index 4 the right.
  const int c = f.AddLayout({20, 2, 2, 24}, {10});
  f.AddRow(c, Line({{1, "Natural"}, {4, "1,234"}}));
  // The third value of a cell is its alignment: 0 leaves the figure in the right half, 1 moves it
  // to the left half.
  f.AddRow(c, Line({{1, "Other"}, {4, "(56)", 1}}));
  // The byte 0x9C is written as the currency sign, and alignment 2 puts it in both halves.
  f.AddRow(c, Line({{1, "Sign"}, {4, "\x9C", 2}}));
  // The fifth value asks for the currency sign in front of the figure, so 7 becomes the pound sign
  // and 7.
  f.AddRow(c, Line({{1, "Prefix"}, {4, "7", 0, 0, 1}}));
  const Lines lines = WriteAll(f);
  // The half without the figure is empty, aligned as the figure column.
  EXPECT_EQ(Row(lines, 0)[3], "<td align=\"right\">&nbsp;</td>");
  EXPECT_EQ(Row(lines, 0)[4], "<td align=\"right\">1,234</td>");
  EXPECT_EQ(Row(lines, 1)[3], "<td align=\"right\">(56)</td>");
  EXPECT_EQ(Row(lines, 1)[4], "<td align=\"right\">&nbsp;</td>");
  EXPECT_EQ(Row(lines, 2)[3], "<td align=\"right\">&#163;</td>");
  EXPECT_EQ(Row(lines, 2)[4], "<td align=\"right\">&#163;</td>");
  EXPECT_EQ(Row(lines, 3)[4], "<td align=\"right\">&#163;7</td>");
}

TEST(HtmlLinesTest, UnderlineOnlyLineIsHeldBackForTheNextRow) {
  AccountsFixture f;
  const int c = f.AddLayout({20, 2, 2, 12, 1, 12});
  f.AddRow(c, Line({{4, "100"}, {6, "90"}}));
  f.AddRow(c, Line({{4, "-"}, {6, "="}}));
  f.AddRow(c, "\x02" "graph");  // a graph line in between writes nothing
  f.AddRow(c, Line({{1, "Total"}, {4, "200"}}));
  const Lines lines = WriteAll(f);
  // Four page rows make two table rows: the marks wait across the graph line and become top
  // borders of the Total row.
  ASSERT_EQ(std::count(lines.begin(), lines.end(), "<tr>"), 2);
  const Lines total = Row(lines, 1);
  EXPECT_EQ(total[0], "<td align=\"left\">Total</td>");
  EXPECT_EQ(total[3], "<td align=\"right\" " + kBorder + ">200</td>");
  // Total has no text in column 6, yet its empty cell must still be written to carry the double
  // border.
  EXPECT_EQ(total[4], "<td " + kDoubleBorder + ">&nbsp;</td>");
}

TEST(HtmlLinesTest, UnderlineHeldAtTheEndOfATableBecomesABorderRow) {
  AccountsFixture f;
  const int c = f.AddLayout({20, 2, 2, 12});
  f.AddRow(c, Line({{4, "100"}}));
  f.AddRow(c, Line({{4, "="}}));
  const Lines lines = WriteAll(f);
  // Eight lines are one row of four cells with its "<tr>" and "</tr>", then the table's end and
  // the "<p/>". No further row came to take the mark, so closing the table writes it.
  const Lines tail(lines.end() - 8, lines.end());
  const Lines expected = {"<tr>", "<td>&nbsp;</td>", "<td>&nbsp;</td>", "<td>&nbsp;</td>",
                          "<td " + kDoubleBorder + ">&nbsp;</td>", "</tr>", "</table>", "<p/>"};
  EXPECT_EQ(tail, expected);
}

TEST(HtmlLinesTest, SecondUnderlineLineWhileMarksWaitIsWrittenAsARow) {
  AccountsFixture f;
  const int c = f.AddLayout({20, 2, 2, 12});
  f.AddRow(c, Line({{4, "-"}}));
  f.AddRow(c, Line({{4, "="}}));
  const Lines lines = WriteAll(f);
  // The second line is not held as well. Its "=" stays as the cell's text, and the border is its
  // own double one, not the single one that was waiting.
  EXPECT_EQ(Row(lines, 0)[3], "<td align=\"right\" " + kDoubleBorder + ">=</td>");
}

TEST(HtmlLinesTest, DashCellsAndZeroFigures) {
  AccountsFixture f;
  const int c = f.AddLayout({20, 2, 2, 12, 1, 12});
  f.AddRow(c, Line({{1, "Nil"}, {4, "- "}, {6, "---"}}));
  f.AddRow(c, Line({{1, "x"}, {4, "--"}}));
  const Lines lines = WriteAll(f);
  // The forming engine's zero "- " is a figure, not an underline mark.
  EXPECT_EQ(Row(lines, 0)[3], "<td align=\"right\">- </td>");
  // A rule that shares its row with text is not held back: the dashes give way to a border on
  // their own cell.
  EXPECT_EQ(Row(lines, 0)[4], "<td align=\"right\" " + kBorder + ">&nbsp;</td>");
  EXPECT_EQ(Row(lines, 1)[3], "<td align=\"right\" " + kBorder + ">&nbsp;</td>");
}

// Text brought in from the Database in a rule's shape is text, filed as keyed: a
// company name keyed "--" keeps its anchor, and a "-" or "=" is no underline mark.
TEST(HtmlLinesTest, BroughtTextInARulesShapeIsFiledAsKeyed) {
  AccountsFixture f;
  const int c = f.AddLayout({20, 2, 2, 12, 1, 12});
  const std::string name = "P#uk-bus_EntityCurrentLegalOrRegisteredName#Y=CY#F";
  // The byte 0xAC separates the cell's text from its tag.
  f.AddRow(c, Line({{1, core::AsBroughtText("--") + "\xAC" + name}, {4, "1"}}));
  f.AddRow(c, Line({{1, core::AsBroughtText("---")}, {4, core::AsBroughtText("-")}, {6, core::AsBroughtText("=")}}));
  const Lines lines = WriteAll(f);
  // Read as marks, the second line would hold nothing but rules and be held back; two rows show
  // that it was written as text.
  ASSERT_EQ(std::count(lines.begin(), lines.end(), "<tr>"), 2);
  EXPECT_EQ(Row(lines, 0)[0], "<td align=\"left\"><a href=\"uk-bus_EntityCurrentLegalOrRegisteredName\">--</a></td>");
  const Lines second = Row(lines, 1);
  EXPECT_EQ(second[0], "<td align=\"left\">---</td>");
  EXPECT_EQ(second[3], "<td align=\"right\">-</td>");
  EXPECT_EQ(second[4], "<td align=\"right\">=</td>");
}

TEST(HtmlLinesTest, HeadingInColumnTwoSpansTheRowUnlessMarksWait) {
  AccountsFixture f;
  const int c = f.AddLayout({4, 30, 2, 12});
  f.AddRow(c, Line({{2, "Notes to the accounts"}}));
  f.AddRow(c, Line({{4, "-"}}));
  f.AddRow(c, Line({{2, "Heading"}}));
  const Lines lines = WriteAll(f);
  // The heading spans column 2 to the last, 4, hence a colspan of 3.
  EXPECT_EQ(Row(lines, 0), (Lines{"<td>&nbsp;</td>", "<td colspan=\"3\" align=\"left\">Notes to the accounts</td>"}));
  // A mark waits for column 4 here. A spanning heading would leave no cell there to take the
  // border, so the row is written cell by cell.
  EXPECT_EQ(Row(lines, 1), (Lines{"<td>&nbsp;</td>", "<td align=\"left\">Heading</td>", "<td>&nbsp;</td>",
                                  "<td " + kBorder + ">&nbsp;</td>"}));
}

TEST(HtmlLinesTest, AlignmentOfTheTextColumns) {
  AccountsFixture f;
  const int c = f.AddLayout({10, 10, 10, 12});
  // Alignment 1 turns a column's usual side round: columns 1 and 2 go right, while column 3, which
  // is right by default, goes left. 2 centres the text, and 3 in the next row writes no align at
  // all.
  f.AddRow(c, Line({{1, "a", 1}, {2, "b", 2}, {3, "c"}, {4, "1"}}));
  f.AddRow(c, Line({{1, "a", 3}, {2, "b", 1}, {3, "c", 1}, {4, "1"}}));
  const Lines lines = WriteAll(f);
  EXPECT_EQ(Row(lines, 0), (Lines{"<td align=\"right\">a</td>", "<td align=\"center\">b</td>",
                                  "<td align=\"right\">c</td>", "<td align=\"right\">1</td>"}));
  EXPECT_EQ(Row(lines, 1), (Lines{"<td>a</td>", "<td align=\"right\">b</td>", "<td align=\"left\">c</td>",
                                  "<td align=\"right\">1</td>"}));
}

TEST(HtmlLinesTest, StyleCodesBecomeStyleItemsNewestFirst) {
  AccountsFixture f;
  core::FontState& fonts = f.list().program.fonts;
  // Eight entries make 7 the last valid index. Style 12 takes FontSets[7], so style 13 points past
  // the end and its cell gets no style.
  fonts.FontSets.resize(8);
  fonts.FontSetNames.resize(8);
  fonts.FontSets[7].Bold = 1;
  fonts.FontSets[7].FontSize = 10;
  fonts.FontSets[7].Colour = 0xFF0000;  // blue: red is the lowest byte
  const int c = f.AddLayout({20, 2, 2, 12});
  f.AddRow(c, Line({{1, "Set", 0, 12}, {4, "5", 0, 7}}));
  f.AddRow(c, Line({{1, "Beyond", 0, 13}}));
  const Lines lines = WriteAll(f);
  EXPECT_EQ(Row(lines, 0)[0], "<td align=\"left\" style=\"color: #0000FF;font-size: 10pt;font-weight:bold\">Set</td>");
  EXPECT_EQ(Row(lines, 0)[3],
            "<td align=\"right\" style=\"font-weight:bold;text-decoration:underline;font-style:italic\">5</td>");
  EXPECT_EQ(Row(lines, 1)[0], "<td align=\"left\">Beyond</td>");
}

TEST(HtmlLinesTest, AddCellStyleInsertsNewItemsFirst) {
  // The tag is left open, without its ">", so that a style attribute can still be added to it.
  std::string start = "<td align=\"right\"";
  AddCellStyle(start, "a");
  AddCellStyle(start, "b:c");
  EXPECT_EQ(start, "<td align=\"right\" style=\"b:c;a\"");
}

TEST(HtmlLinesTest, CellTextIsEscapedAndEveryByteIsBelow128) {
  struct Case {
    std::string text, html;
  };
  // The bytes above 127 are Windows-1252, so 0x92 becomes the curly apostrophe 8217 and 0x80 the
  // euro sign 8364. "<" is escaped, while a ">" typed in the layout stays as it is.
  const std::vector<Case> cases = {
      {"Tom & \"Jerry\"'s_<\xA3>", "Tom &amp; &quot;Jerry&quot;&#39;s&#95;&LT;&#163;>"},
      {"Director\x92s \x96 \x93quoted\x94 \x85", "Director&#8217;s &#8211; &#8220;quoted&#8221; &#8230;"},
      {"\x80 5\xA0m \x99", "&#8364; 5&#160;m &#8482;"},
      {"Line one\r\nLine two", "Line one<br />Line two"},
      {"john_smith@example.com", "john&#95;smith@example.com"},
  };
  for (const Case& c : cases) {
    const std::string html = HtmlCellText(c.text, {c.text, ""}, {});
    EXPECT_EQ(html, c.html);
    // The cast matters where char is signed: a byte of 128 or more would be negative there and
    // pass the comparison.
    for (char ch : html) EXPECT_LT(static_cast<unsigned char>(ch), 128) << c.text;
  }
}

TEST(HtmlLinesTest, UnderscoreInTaggedTextStaysText) {
  const std::string tag = "P#uk-bus_Email#Y=CY#F";
  // In tagged text "#" opens the passage to be anchored and ">" ends it, and both are dropped.
  // Without them, as in the next check, the whole text goes inside the anchor.
  EXPECT_EQ(HtmlCellText("Mail #j_smith> now", {"", tag}, {}), "Mail <a href=\"uk-bus_Email\">j&#95;smith</a> now");
  EXPECT_EQ(HtmlCellText("j_smith", {"", tag}, {}), "<a href=\"uk-bus_Email\">j&#95;smith</a>");
}

// Text brought in from the Database inside a passage the layout makes is filed whole:
// its ">" and "#" are no marks, and nothing of it stays a stand-in.
TEST(HtmlLinesTest, BroughtTextIsFiledWholeInsideItsPassage) {
  const std::string tag = "P#uk-bus_DescriptionPrincipalActivities#Y=CY#F";
  const std::string entry = core::AsBroughtText("Import > export_goods, unit #4 \xC4");
  // Only the outer "#" and ">" are marks. Those within the entry come out as text, its ">" as
  // "&GT;", unlike one typed in the layout.
  EXPECT_EQ(HtmlCellText("Activity: #" + entry + ">.", {"", tag}, {}),
            "Activity: <a href=\"uk-bus_DescriptionPrincipalActivities\">Import &GT; export&#95;goods, unit #4 "
            "&#196;</a>.");
  EXPECT_EQ(HtmlCellText(entry, {"", tag}, {}),
            "<a href=\"uk-bus_DescriptionPrincipalActivities\">Import &GT; export&#95;goods, unit #4 &#196;</a>");
}

TEST(HtmlLinesTest, TaggedCellGetsItsAnchorAfterEscaping) {
  AccountsFixture f;
  const int c = f.AddLayout({20, 2, 2, 12});
  f.AddRow(c, Line({{1, "R&D"}, {4, "1,234\xAC" "P#uk-core_Turnover#Y=CY#F#R=S3:R3:"}}));
  f.AddRow(c, Line({{1, "Page <P>"}}));
  f.EndPage();
  const Lines lines = WriteAll(f);
  // Field codes expand as the page view shows them.
  EXPECT_EQ(Row(lines, 1)[0], "<td align=\"left\">Page 1</td>");
  EXPECT_EQ(Row(lines, 0)[0], "<td align=\"left\">R&amp;D</td>");
  // The tag's R= value goes in front of the element name in the href; its Y=CY and F parts do not
  // appear there.
  EXPECT_EQ(Row(lines, 0)[3], "<td align=\"right\"><a href=\"S3:R3:uk-core_Turnover\">1,234</a></td>");
}

TEST(HtmlLinesTest, UnsafeTagIsReportedWithItsCell) {
  AccountsFixture f;
  const int c = f.AddLayout({20, 2, 2, 12});
  // The quote inside the element name would end the href early, so the figure is written without
  // an anchor and a message names the cell.
  f.AddRow(c, Line({{4, "5\xAC" "P#uk-core_X\"x#Y=CY"}}));
  const Lines lines = WriteAll(f);
  EXPECT_EQ(Row(lines, 0)[3], "<td align=\"right\">5</td>");
  ASSERT_EQ(f.listFixture().dialogs.asked.size(), 1u);
  EXPECT_NE(f.listFixture().dialogs.asked[0].prompt.find("page row 1, column 4"), std::string::npos);
}

TEST(HtmlLinesTest, AnotherLayoutStartsANewTable) {
  AccountsFixture f;
  const int a = f.AddLayout({20, 2, 2, 12});
  const int b = f.AddLayout({40});
  f.AddRow(a, Line({{1, "A"}}));
  // The negative number marks a row of the same layout b, so this header and the row after it
  // share one table: two tables are closed, not three.
  f.AddRow(-b, Line({{1, "Header of B"}}));
  f.AddRow(b, Line({{1, "B"}}));
  const Lines lines = WriteAll(f);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "</table>"), 2);
  EXPECT_EQ(lines.back(), "<p/>");
  EXPECT_EQ(Row(lines, 1), (Lines{"<td align=\"left\">Header of B</td>"}));
}

}  // namespace
}  // namespace tagging
