/*
 * Checks the codec that packs a row of cells and their attributes into one coded layout line, and
 * the field codes that are expanded when a formed page is drawn. Split decodes a string once and
 * keeps the outcome, so codec tests can look at single cells or join them back and compare bytes.
 * The FieldCodes fixture sets up a page map and a contents table, which its tests alter before
 * expanding a cell. The two halves meet in the last test: splitting expands codes only when it is
 * handed a context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatting/FormatFiles.h"
#include "formatting/FieldCodes.h"
#include "formatting/LayoutLine.h"

namespace formatting {
namespace {

using namespace std::string_literals;

// attrs starts zeroed, so an attribute the line does not mention reads as 0. Without a context the
// cell text stays as stored; with one, ok turns false when a cell holds a malformed field code.
struct Split {
  LineCells cells;
  CellAttrs attrs{};
  bool ok = true;
  explicit Split(std::string_view text, const FieldCodeContext* context = nullptr) {
    ok = SplitLayoutLine(text, cells, attrs, context);
  }
};

TEST(LayoutLineCodec, EncodesTheBoldTextAndCurrencyPrefixExampleByteForByte) {
  LineCells cells;
  CellAttrs attrs{};
  cells[2] = "Sales";
  attrs[2][kCellStyle] = 1;
  cells[4] = "=1000";
  attrs[4][kCurrencyPrefix] = 1;
  // Chr(1) opens the line. Each cell is then its attribute groups (Chr(2), item digit, value), its
  // text, and Chr(1) with the column. Here 21 is style 1 in column 2 and 31 is currency prefix 1
  // in column 4. The literals are cut after the hex escapes because \x01 followed directly by 2
  // would be read as the single escape \x012.
  const std::string expected = "\x01" "\x02" "21" "Sales" "\x01" "2" "\x02" "31" "=1000" "\x01" "4";
  EXPECT_EQ(JoinLayoutLine(cells, attrs), expected);

  Split back(expected);
  EXPECT_EQ(back.cells[2], "Sales");
  EXPECT_EQ(back.cells[4], "=1000");
  EXPECT_EQ(back.attrs[2][kCellStyle], 1);
  EXPECT_EQ(back.attrs[4][kCurrencyPrefix], 1);
  EXPECT_EQ(back.attrs[2][kCellFormat] + back.attrs[2][kCurrencyPrefix] + back.attrs[4][kCellStyle], 0);
}

TEST(LayoutLineCodec, ColumnMarkersAndAttributeValuesTravelAsSingleCharacters) {
  struct Case {
    int column;
    int item;
    int value;
    std::string encoded;
  };
  // Numbers above 9 carry on through the character set from '0' (48): column 10 is ':', 16 is '@',
  // 17 is 'A' and 30 is 'N', while style 13 is '='. A column or value therefore never needs two
  // characters.
  const std::vector<Case> cases = {
      {1, kCellFormat, 1, "\x01\x02" "11x\x01" "1"},
      {9, kCellFormat, 2, "\x01\x02" "12x\x01" "9"},
      {10, kCellFormat, 3, "\x01\x02" "13x\x01:"},
      {16, kCellStyle, 7, "\x01\x02" "27x\x01@"},
      {17, kCellStyle, 8, "\x01\x02" "28x\x01" "A"},
      {22, kCellStyle, 13, "\x01\x02" "2=x\x01" "F"},
      {30, kCurrencyPrefix, 1, "\x01\x02" "31x\x01N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    LineCells cells;
    CellAttrs attrs{};
    cells[static_cast<size_t>(c.column)] = "x";
    attrs[static_cast<size_t>(c.column)][static_cast<size_t>(c.item)] = c.value;
    EXPECT_EQ(JoinLayoutLine(cells, attrs), c.encoded);
    Split back(c.encoded);
    EXPECT_EQ(back.cells[static_cast<size_t>(c.column)], "x");
    EXPECT_EQ(back.attrs[static_cast<size_t>(c.column)][static_cast<size_t>(c.item)], c.value);
  }
}

TEST(LayoutLineCodec, EmptyLinesAndEmptyCells) {
  // Both forms of an empty line decode alike, but joining produces the lone Chr(1), as the end of
  // this test shows.
  for (std::string_view text : {"\x01"s, ""s}) {
    Split s(text);
    for (int n = 0; n <= kLayoutColumns; ++n) {
      EXPECT_TRUE(s.cells[static_cast<size_t>(n)].empty());
      for (int i = 0; i <= 3; ++i) EXPECT_EQ(s.attrs[static_cast<size_t>(n)][static_cast<size_t>(i)], 0);
    }
  }
  // A cell with attributes but no text survives; one with neither disappears.
  LineCells cells;
  CellAttrs attrs{};
  attrs[5][kCellFormat] = 2;
  cells[7] = "";
  EXPECT_EQ(JoinLayoutLine(cells, attrs), "\x01\x02" "12\x01" "5");
  Split back("\x01\x02" "12\x01" "5");
  EXPECT_EQ(back.attrs[5][kCellFormat], 2);
  // Blanking a cell: empty text and all attributes 0 removes it from the line.
  back.attrs[5][kCellFormat] = 0;
  EXPECT_EQ(JoinLayoutLine(back.cells, back.attrs), "\x01");
}

TEST(LayoutLineCodec, SplitThenJoinGivesBackEveryCodedLineOfTheFixtureLayout) {
  LayoutFile file = ReadLayoutFile(TAVORA_FIXTURES "/formatting/PL.L", 250);
  int coded = 0;
  for (const auto& line : file.Lines) {
    // An empty string would come back from the join as a lone Chr(1), so only coded lines can be
    // compared byte for byte.
    if (line.empty()) continue;
    Split s(line);
    EXPECT_EQ(JoinLayoutLine(s.cells, s.attrs), line);
    ++coded;
  }
  EXPECT_EQ(coded, 5);
  // The currency placeholder stays a placeholder in the cells.
  Split costs(file.Lines[3]);
  EXPECT_EQ(costs.cells[2], "Costs in \x9c");
  EXPECT_EQ(costs.cells[6], "\x9c");
}

TEST(LayoutLineCodec, MalformedGroupsDamageNoOtherCell) {
  // A stray Chr(2) costs the cell three characters per round; a non-digit item is ignored.
  Split stray("\x01" "ab\x02" "cd\x01" "2" "ok\x01" "3");
  EXPECT_EQ(stray.cells[2], "cd");
  EXPECT_EQ(stray.cells[3], "ok");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(stray.attrs[2][static_cast<size_t>(i)], 0);
  // Column markers outside 1..30, an item number 4..9 and a final Chr(1).
  Split odd("\x01" "lost\x01" "\x7f" "keep\x01" "1" "\x02" "45z\x01" "4" "end\x01");
  EXPECT_EQ(odd.cells[1], "keep");
  EXPECT_EQ(odd.cells[4], "z");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(odd.attrs[4][static_cast<size_t>(i)], 0);
  for (int n = 5; n <= kLayoutColumns; ++n) EXPECT_TRUE(odd.cells[static_cast<size_t>(n)].empty());
}

TEST(LayoutLineCodec, CurrencyPlaceholderIsShownOnlyOnOutput) {
  EXPECT_EQ(ShowCurrencySign("Costs in \x9c", "\x80"), "Costs in \x80");
  // Each placeholder is replaced, and the sign may be longer than the one character it replaces.
  EXPECT_EQ(ShowCurrencySign("\x9c\x9c", "EUR"), "EUREUR");
}

// Pages 1..6 are printed as 3..8, ten page-map rows each. Entries: PL on page 1, NOTES
// from page 2, NOTES2 running on after NOTES, BS from page 5.
class FieldCodes : public ::testing::Test {
 protected:
  FieldCodes() {
    // A page is its last page-map row and its printed number: {10, 3}, {20, 4}, {30, 5} and so on
    // to {60, 8}. Drawn row 25 lies past 20 but not past 30, so <P> gives 5.
    for (int p = 1; p <= 6; ++p) context.Pages.push_back({p * 10, p + 2});
    // Entries count from 1: five records hold four entries, and slot 0 keeps its defaults.
    contents.resize(5);
    auto entry = [&](int k, const char* name, int page, int first, int note, char letter) {
      ContentsRecord& e = contents[static_cast<size_t>(k)];
      e.LayoutFileName = name;
      // Names are blank-padded to 8 characters, so looking up <PNOTES> has to disregard the
      // padding.
      e.LayoutFileName.resize(8, ' ');
      e.PageNumber = static_cast<int16_t>(page);
      e.FirstPage = static_cast<uint8_t>(first);
      e.NoteNumber = static_cast<int16_t>(note);
      e.NoteLetter = letter;
      e.LineCount = 5;
    };
    entry(1, "PL", 3, 1, 0, ' ');
    entry(2, "NOTES", 4, 2, 1, 'a');
    entry(3, "NOTES2", 0, 0, 2, ' ');
    entry(4, "BS", 7, 5, 0, ' ');
    context.Contents = &contents;
    context.ContentsCount = 4;
    context.ContinuationText = "(cont.)    ";
    context.DrawnRow = 25;
    // A positive index means an ordinary row of that entry, here NOTES. A negative one means a
    // page header row of the same entry, the case in which <C> gives text.
    context.DrawnContentsIndex = 2;
  }
  std::string Expand(std::string_view cell, bool* malformedOut = nullptr) {
    // Starts false, so true can only come from ExpandFieldCodes. The callers preset their own flag
    // to the opposite of what they expect, which shows that it was written.
    bool malformed = false;
    std::string out = ExpandFieldCodes(cell, context, malformed);
    if (malformedOut) *malformedOut = malformed;
    return out;
  }
  FieldCodeContext context;
  std::vector<ContentsRecord> contents;
};

TEST_F(FieldCodes, ReplacesPageContinuationAndNoteCodes) {
  struct Case {
    const char* cell;
    const char* expected;
  };
  // A range ends on the last page of its second layout: NOTES runs until BS starts on printed page
  // 7, giving 3-6, and BS as the last entry runs to page 8. <N> is the note number alone, while
  // <n> adds the letter.
  const std::vector<Case> cases = {
      {"Page <P>", "Page 5"},
      {"<p>", "5"},
      {"<C>", ""},  // not a page header row
      {"Note <N>", "Note 1"},
      {"<n>", "1a"},
      {"<PNOTES>", "4"},
      {"<pnotes>", "4"},
      {"<PNOTES2>", "4"},  // no page number of its own: the entry before it
      {"<PPL-NOTES>", "3-6"},
      {"<PPL-BS>", "3-8"},
      {"<PPL-PL>", "3"},  // the same layout on one page
      {"<NNOTES2>", "2"},
      {"<nNOTES>", "1a"},
      {"<NBS>", ""},   // note number 0
      {"<NXYZ>", ""},  // no such layout: nothing, silently
      {"<>", "<>"},
      {"a<P", "a<P"},
      {"<N> and <N>", "1 and 1"},
  };
  for (const auto& c : cases) {
    bool malformed = true;
    EXPECT_EQ(Expand(c.cell, &malformed), c.expected) << c.cell;
    EXPECT_FALSE(malformed) << c.cell;
  }
}

TEST_F(FieldCodes, ContinuationTextOnHeaderRows) {
  context.DrawnContentsIndex = -3;
  // The continuation text loses its trailing blanks, gains one in front and is upper-cased for <C>
  // only. Index -3 still finds entry 3, hence note 2 below.
  EXPECT_EQ(Expand("Notes<C>"), "Notes (CONT.)");
  EXPECT_EQ(Expand("Notes<c>"), "Notes (cont.)");
  EXPECT_EQ(Expand("<N>"), "2");
}

TEST_F(FieldCodes, ContinuationTextHoldingItsOwnCodeEnds) {
  context.DrawnContentsIndex = -2;
  // Inserted text is not scanned again, or a continuation text holding <C> would expand itself
  // without end. Reading resumes behind it, so the <N> in the second cell still becomes 1.
  context.ContinuationText = "more <C>";
  EXPECT_EQ(core::ShownBroughtText(Expand("x<C>")), "x MORE <C>");
  context.ContinuationText = "<c>";
  EXPECT_EQ(core::ShownBroughtText(Expand("<c> <N>")), " <c> 1");
}

TEST_F(FieldCodes, ContinuationTextHoldsItsMarkBytesApart) {
  context.DrawnContentsIndex = -2;
  context.ContinuationText = "\xE4rzte #2> 'a_b' c\\d";
  for (const char* cell : {"x<C>", "x<c>"}) {
    const std::string expanded = Expand(cell);
    // Characters with a meaning to later steps are held as other bytes until ShownBroughtText puts
    // them back. \xC4 is one of them, and upper-casing \xE4 produces it.
    EXPECT_EQ(expanded.find_first_of("<>#_'\\\xC4"), std::string::npos) << expanded;
  }
  EXPECT_EQ(core::ShownBroughtText(Expand("x<C>")), "x \xC4RZTE #2> 'A_B' C\\D");
  EXPECT_EQ(core::ShownBroughtText(Expand("x<c>")), "x \xE4rzte #2> 'a_b' c\\d");
}

TEST_F(FieldCodes, MalformedCodesStayAsTypedFromWhereTheyStand) {
  // A page code naming an unknown layout stops the expansion: codes before it are replaced, while
  // it and everything after it stay as typed. An unknown layout in an <N...> code gives nothing
  // and is no error.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"<N> <PXYZ> <N>", "1 <PXYZ> <N>"},
      {"<PXYZ>", "<PXYZ>"},
      {"<PPL-XYZ>", "<PPL-XYZ>"},
      {"<PPL->", "<PPL->"},
  };
  for (const auto& [cell, expected] : cases) {
    bool malformed = false;
    EXPECT_EQ(Expand(cell, &malformed), expected) << cell;
    EXPECT_TRUE(malformed) << cell;
  }
}

// Text in angle brackets that names no field code is text: it is printed as it stands
// and the codes after it are still read.
TEST_F(FieldCodes, AngleBracketsThatNameNoFieldCodeAreText) {
  // A code must fill the brackets: Cafe starts with C but is not the code C. In <<P>> the outer
  // pair is text and the inner <P> is still read.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Smith <UK> Ltd", "Smith <UK> Ltd"},
      {"<N> <Q> <N>", "1 <Q> 1"},
      {"<<P>>", "<5>"},
      {"<Cafe> <P>", "<Cafe> 5"},
      {"a < b > c <N>", "a < b > c 1"},
  };
  for (const auto& [cell, expected] : cases) {
    bool malformed = true;
    EXPECT_EQ(Expand(cell, &malformed), expected) << cell;
    EXPECT_FALSE(malformed) << cell;
  }
}

// Text brought in from the Database holds its "<" and ">" apart: never read as a field
// code, it is drawn and written as it stands.
TEST_F(FieldCodes, BroughtTextIsPrintedAsItStands) {
  for (const char* brought : {"Peters <Pty> Ltd", "Jones <N> Ltd", "<PPL-BS>", "x <C>"}) {
    bool malformed = false;
    const std::string formed = Expand(AsBroughtText(brought), &malformed);
    EXPECT_FALSE(malformed) << brought;
    EXPECT_EQ(core::ShownBroughtText(ShowCurrencySign(formed, "EUR")), brought);
  }
  // ExpandFieldCodes is not called here, so the plain <N> after the sign stays too.
  EXPECT_EQ(core::ShownBroughtText(ShowCurrencySign(AsBroughtText("<N>") + "\x9C<N>", "EUR")), "<N>EUR<N>");
  // The currency sign's own placing gives back the "<" and the "\" of a brought text,
  // which only forming reads; the rest waits for each output's own marks.
  EXPECT_EQ(ShowCurrencySign(AsBroughtText("<a\\b> #"), "EUR"),
            "<a\\b" + std::string(1, core::kBroughtGreaterThan) + " " + core::kBroughtHash);
}

TEST_F(FieldCodes, ExcludedOrUnformedEntriesAndZeroNumbersGiveNothing) {
  contents[2].ExcludeMark = 'X';
  EXPECT_EQ(Expand("<N><n>"), "");
  contents[2].ExcludeMark = ' ';
  contents[2].LineCount = 0;
  EXPECT_EQ(Expand("<NNOTES>"), "");
  contents[2].LineCount = 5;
  // PL is the first entry, so there is no earlier one to lend it a page number, as NOTES does for
  // NOTES2.
  contents[1].PageNumber = 0;
  EXPECT_EQ(Expand("<PPL>"), "");
}

TEST_F(FieldCodes, PageCodesStayWhileTheWordOutputRuns) {
  context.WordOutputRunning = true;
  bool malformed = false;
  // Expansion halts at the first page code and leaves even the later <N> unread, without reporting
  // an error.
  EXPECT_EQ(Expand("<N> <P> <N>", &malformed), "1 <P> <N>");
  EXPECT_FALSE(malformed);
}

TEST_F(FieldCodes, OnlyTheFormedPageViewExpands) {
  const std::string line = "\x01" "Page <P>\x01" "2" "<PXYZ>\x01" "3";
  Split editor(line);
  EXPECT_TRUE(editor.ok);
  EXPECT_EQ(editor.cells[2], "Page <P>");
  Split view(line, &context);
  // ok covers the whole line: the bad code in column 3 turns it false, though column 2 is still
  // expanded.
  EXPECT_FALSE(view.ok);
  EXPECT_EQ(view.cells[2], "Page 5");
  EXPECT_EQ(view.cells[3], "<PXYZ>");
}

}  // namespace
}  // namespace formatting
