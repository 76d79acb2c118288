// Opening a layout for editing and the layout editor's lines, driven through the
// list-window contract.
#include "EditorHarness.h"

namespace formatting::testing {
namespace {

// ---- Opening ----

TEST(OpenLayout, ReadsTheEntrysLayoutIntoTheEditor) {
  EditorFixture f;
  // The description is padded with blanks to 45 characters; the caption expected below shows it
  // trimmed.
  f.state.Contents[1].LayoutDescription = std::string("Profit and loss account") + std::string(22, ' ');
  f.OpenEntry(1);
  EXPECT_EQ(f.state.EditedContents, 1);
  EXPECT_EQ(f.state.SectionEnd[1], 6);
  EXPECT_EQ(f.Cell(1, 2), "PROFIT AND LOSS ACCOUNT");
  EXPECT_EQ(f.Cell(3, 4), "=1000-1999");
  EXPECT_EQ(f.ctx.WinCaption, "PL: Profit and loss account:  Layout");
  // Every column numbered, at its width in characters (105 twips each).
  EXPECT_EQ(f.ctx.ColumnSpec.substr(0, 28), "L, ,1,C,1,4,C,2,30,C,3,4,C,4");
  EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotKeys, "PHIU42EPEDRDLR");
  EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotFirstRow, 1);
  // A layout that is not found or has the wrong format leaves 3045 here instead, and
  // EditedContents at 0.
  EXPECT_EQ(f.state.FormingMode, 0);
  EXPECT_EQ(f.state.LayoutRoundingUnit, 1000);
  EXPECT_EQ(f.state.LayoutRoundingFactor, 10);
  EXPECT_EQ(f.state.LayoutChanged[1], 0);
  f.ExpectRowsFollowLines();
}

struct NotFoundCase {
  std::string master;
  std::string options;
};

TEST(OpenLayout, NotFoundOffersMasterOnlyForAnotherClientAndCancelOpensNothing) {
  // A blank master and CLIENT, the client itself, give two options; only MAST adds Master as the
  // third.
  for (const NotFoundCase& c : std::vector<NotFoundCase>{{"", "Cancel,New-file,"},
                                                         {"MAST", "Cancel,New-file,Master,"},
                                                         {"CLIENT", "Cancel,New-file,"}}) {
    EditorFixture f;
    // The name is padded with eight blanks and cut back to eight characters, so "MAST" gives four
    // letters and four blanks, and an empty name gives eight blanks.
    f.state.Formats[1].MasterClient = (c.master + "        ").substr(0, 8);
    const int k = f.AddEntry("GONE");
    f.ui.choices = {0, 1};  // Esc asks again; then Cancel
    f.OpenEntry(k);
    ASSERT_EQ(f.ui.choiceOptions.size(), 2u) << c.master;
    EXPECT_EQ(f.ui.choiceOptions[0], c.options);
    EXPECT_EQ(f.ui.choicePrompts[0], f.ClientPath("GONE.L") + " Not found ");
    EXPECT_EQ(f.state.FormingMode, 3045);
    EXPECT_EQ(f.state.EditedContents, 0);
    EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotOpen, 0) << "nothing opens";
  }
}

TEST(OpenLayout, NewFileIsAnEmptyChangedLayoutWithTheNewFileDefaults) {
  EditorFixture f;
  f.state.LayoutRoundingUnit = 1000;  // left by the layout opened before
  f.state.LayoutRoundingFactor = 10;
  const int k = f.AddEntry("FRESH");
  // Answers count from 1 in the order of the options: Cancel is 1, New-file 2 and Master 3.
  f.ui.choices = {2};
  f.OpenEntry(k);
  // Worked out by hand: reserved 1-4, S, width 78, Normal, 4 standard, 2 comparative,
  // scroll and cursor column 1, reserved 12, widths 5 30 4 then 11 and 1 by pairs, the
  // figure widths 11, reserved 57.
  std::string expected = std::string("    S") + "\x4e\x01\x04\x02\x01\x01" + " " + "\x05\x1e\x04";
  // The string holds 15 bytes before this loop. The 13 pairs add 26, the next line adds fifteen
  // bytes of 11 and a closing blank, which gives the 57 asserted below.
  for (int pair = 0; pair < 13; ++pair) expected += "\x0b\x01";
  expected += "\x0b" + std::string(14, '\x0b') + " ";
  ASSERT_EQ(expected.size(), 57u);
  EXPECT_EQ(f.state.LayoutPageSettings, expected);
  // Entry 0 of the contents describes the layout being edited, so its page settings must agree
  // with LayoutPageSettings byte for byte.
  EXPECT_EQ(f.state.Contents[0].PageSettings, expected);
  EXPECT_EQ(f.state.SectionEnd[1], 0);
  // A new file counts as changed even though it has no lines yet.
  EXPECT_EQ(f.state.LayoutChanged[1], 1);
  // The 1000 and 10 set at the start must not carry over into the new layout.
  EXPECT_EQ(f.state.LayoutRoundingUnit, 0);
  EXPECT_EQ(f.state.LayoutRoundingFactor, 0);
  EXPECT_EQ(f.state.EditedContents, k);
  // The page values are read back from the settings string, where the bytes 4 and 2 hold these
  // column counts.
  EXPECT_EQ(f.editing.Page().StandardColumns, 4);
  EXPECT_EQ(f.editing.Page().ComparativeColumns, 2);
  EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotRowCount, 0) << "only the spare row";
}

TEST(OpenLayout, MasterMarksTheEntryAndReadsTheMastersLayout) {
  EditorFixture f;
  f.state.Formats[1].MasterClient = "MAST    ";
  // The layout is copied to the master's folder only, under a name the client lacks, so opening
  // the entry has to ask first.
  std::filesystem::copy_file(kEditorFixtures + "PL.L", f.temp.Root() + "/MAST/MPL.L");
  const int k = f.AddEntry("MPL");
  f.ui.choices = {3};
  f.OpenEntry(k);
  EXPECT_EQ(f.state.Contents[static_cast<size_t>(k)].LayoutStatus, 'M');
  EXPECT_EQ(f.state.SectionEnd[1], 6);
  EXPECT_EQ(f.state.EditedContents, k);
  EXPECT_EQ(f.state.Contents[0].LayoutFileName, "MPL     ") << "the entry's name, not the file's";
}

TEST(OpenLayout, ANameThatLeavesTheFolderCountsAsMissing) {
  EditorFixture f;
  const int k = f.AddEntry("../PL");
  // Cancel is queued because the name must lead to the not-found question; the single prompt shows
  // that it did.
  f.ui.choices = {1};
  f.OpenEntry(k);
  ASSERT_EQ(f.ui.choicePrompts.size(), 1u);
  EXPECT_EQ(f.state.SectionEnd[1], 0);
  EXPECT_EQ(f.state.FormingMode, 3045);
}

TEST(OpenLayout, AVersionWordOf2IsTheWrongFileFormat) {
  EditorFixture f;
  std::string bytes = ReadBytes(kEditorFixtures + "PL.L");
  // Only the first byte changes and the rest of the file stays as it was, so the version alone
  // must bring the message.
  bytes[0] = 2;
  std::ofstream(f.ClientPath("OLD.L"), std::ios::binary) << bytes;
  const int k = f.AddEntry("OLD");
  f.OpenEntry(k);
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.messages[0].prompt, "Wrong file format");
  EXPECT_EQ(f.ui.messages[0].title, f.ClientPath("OLD.L"));
  EXPECT_EQ(f.ui.messages[0].helpId, 7060);
  EXPECT_EQ(f.state.FormingMode, 3045);
  EXPECT_EQ(f.state.EditedContents, 0);
}

TEST(OpenLayout, ADamagedFileIsReportedAndTheFormatContentsShown) {
  EditorFixture f;
  std::string bytes = ReadBytes(kEditorFixtures + "PL.L");
  // The first 80 bytes keep the version word intact, so the file passes the format check and fails
  // later, while being read. That is reported through errors, not messages.
  std::ofstream(f.ClientPath("CUT.L"), std::ios::binary) << bytes.substr(0, 80);
  const int k = f.AddEntry("CUT");
  f.OpenEntry(k);
  EXPECT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.opened, std::vector<std::string>{"1010 open"});
  EXPECT_EQ(f.state.EditedContents, 0);
}

TEST(OpenLayout, TheEntryInTheEditorKeepsItsUnsavedLines) {
  EditorFixture f;
  f.OpenEntry(1);
  f.EditorKey("ins", 1);
  ASSERT_EQ(f.state.SectionEnd[1], 7);
  // Calls made by the first opening and the insert are dropped, so the check below sees only what
  // the second opening does.
  f.links.calls.clear();
  f.OpenEntry(1);
  EXPECT_EQ(f.state.SectionEnd[1], 7) << "not read again";
  EXPECT_EQ(f.state.LayoutChanged[1], 1);
  EXPECT_TRUE(f.links.calls.empty()) << "no save offered for the same entry";
}

// ---- Text production ----

struct TextFixture : EditorFixture {
  // Section 3 is filled from the line after SectionLimit[2]: three lines for entry 1, then three
  // for entry 2. An entry's lines are found by adding up the LineCount of the entries before it,
  // so the counts and the lines must agree.
  TextFixture() {
    state.ProductionMode = kProductionText;
    // Two entries' formed lines in section 3.
    const int second = AddEntry("NOTES");
    int line = state.SectionLimit[2];
    for (int k : {1, second}) {
      state.Contents[static_cast<size_t>(k)].LineCount = 3;
      // Each line is the mark, one cell text such as "E2L1", then Chr(1) and column 2. The last
      // literal is split because "\x012" would be read as one hex escape.
      for (int i = 1; i <= 3; ++i)
        state.LineTable[static_cast<size_t>(++line)].Text =
            std::string(1, kLineMark) + "E" + std::to_string(k) + "L" + std::to_string(i) + "\x01" "2";
    }
    state.SectionEnd[3] = line;
  }
};

TEST(OpenLayoutText, CopiesTheFormedLinesAndKeepsTypedTextOfTheSameEntry) {
  TextFixture f;
  f.OpenEntry(2);
  EXPECT_EQ(f.state.CurrentSection, 2);
  EXPECT_EQ(f.Lines(), 3);
  // Entry 2 starts after the three lines of entry 1, and its first line lands on 251, the first
  // line of section 2.
  EXPECT_EQ(f.Cell(251, 2), "E2L1");
  EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotFirstRow, 251);
  EXPECT_EQ(f.ctx.WinCaption.substr(f.ctx.WinCaption.size() - 4), "Text");
  f.editing.StoreCell(f.ctx, 251, 2, "typed");
  f.OpenEntry(2);
  EXPECT_EQ(f.Cell(251, 2), "typed") << "the typed text is not refilled from the formed accounts";
  EXPECT_EQ(f.services.placed, 0);
  // Another entry: the typed text reaches the formed accounts first.
  f.OpenEntry(1);
  // The count was still 0 after the same entry was opened again, so it is the change of entry that
  // places the text.
  EXPECT_EQ(f.services.placed, 1);
  EXPECT_EQ(f.Cell(251, 2), "E1L1");
}

TEST(OpenLayoutText, RefusesAnEntryLongerThanTheTextSection) {
  TextFixture f;
  f.state.Contents[1].LineCount = 1251;
  f.OpenEntry(1);
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_NE(f.ui.messages[0].prompt.find("Too many lines"), std::string::npos);
  EXPECT_EQ(f.state.EditedContents, 0);
  // An end equal to the limit of the section before means an empty section, so none of the refused
  // lines remain.
  EXPECT_EQ(f.state.SectionEnd[2], f.state.SectionLimit[1]);
}

// ---- The editor's lines ----

TEST(LayoutEditorLines, InsertEnterAndDeleteKeepRowsOnTheirLines) {
  EditorFixture f;
  f.OpenEntry(1);
  f.EditorKey("ins", 7);  // the spare row: appends
  EXPECT_EQ(f.Lines(), 7);
  // A blank line is a lone Chr(1), the line mark without cells. An empty string means that the
  // slot holds no line at all, as checked after the last delete.
  EXPECT_EQ(f.state.LineTable[7].Text, "\x01");
  f.ExpectRowsFollowLines();
  f.EditorKey("rtn", 7);  // Enter on the last line: appends after it
  EXPECT_EQ(f.Lines(), 8);
  // The cursor follows to the new line.
  EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotRow, 8);
  f.ExpectRowsFollowLines();
  f.EditorKey("ins", 1);  // before the first line
  EXPECT_EQ(f.Lines(), 9);
  EXPECT_EQ(f.state.LineTable[1].Text, "\x01");
  EXPECT_EQ(f.Cell(2, 2), "PROFIT AND LOSS ACCOUNT");
  f.ExpectRowsFollowLines();
  f.ui.messageAnswers = {7};  // No to "Delete row"
  f.EditorKey("del", 2);
  EXPECT_EQ(f.Lines(), 9);
  EXPECT_EQ(f.Cell(2, 2), "PROFIT AND LOSS ACCOUNT");
  EXPECT_EQ(f.ui.messages.back().prompt, "Delete row");
  EXPECT_EQ(f.state.LayoutChanged[1], 1);
  f.ui.messageAnswers = {6};
  f.EditorKey("del", 1);
  EXPECT_EQ(f.Lines(), 8);
  EXPECT_EQ(f.Cell(1, 2), "PROFIT AND LOSS ACCOUNT");
  EXPECT_TRUE(f.state.LineTable[9].Text.empty());
  f.ExpectRowsFollowLines();
}

TEST(LayoutEditorLines, DeletingTheOnlyLineLeavesTheSpareRow) {
  EditorFixture f;
  f.ui.choices = {2};
  f.OpenEntry(f.AddEntry("FRESH"));
  f.EditorKey("ins", 1);
  ASSERT_EQ(f.Lines(), 1);
  f.ui.messageAnswers = {6};
  f.EditorKey("del", 1);
  EXPECT_EQ(f.Lines(), 0);
  EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotRowCount, 0);
  // The emptied layout must still take a line through its spare row.
  f.EditorKey("ins", 1);
  EXPECT_EQ(f.Lines(), 1);
}

TEST(LayoutEditorLines, TheFullSectionRefusesTheNextLine) {
  EditorFixture f;
  f.OpenEntry(1);
  // The fixture's layout has six lines, so blank lines from 7 on fill section 1 up to its limit of
  // 250.
  for (int j = 7; j <= 250; ++j) f.state.LineTable[static_cast<size_t>(j)].Text = "\x01";
  // The lines were written straight into the table, without the editor, so both section ends have
  // to be moved by hand and kept equal.
  f.state.SectionEnd[1] = f.state.RowSectionEnd[1] = 250;
  f.EditorKey("ins", 5);
  f.EditorKey("rtn", 5);
  ASSERT_EQ(f.ui.messages.size(), 2u);
  // The two keys refuse in different words: Insert gives the first message and Enter the second.
  EXPECT_EQ(f.ui.messages[0].prompt, "Too many rows");
  EXPECT_EQ(f.ui.messages[0].title, "Insert");
  EXPECT_EQ(f.ui.messages[1].prompt, "Too many lines");
  EXPECT_EQ(f.ui.messages[1].title, "Cannot Insert");
  EXPECT_EQ(f.state.SectionEnd[1], 250);
  // A refused key must not mark the layout as changed.
  EXPECT_EQ(f.state.LayoutChanged[1], 0);
}

TEST(LayoutEditorLines, ALockedOrMastersLayoutIsNotChanged) {
  for (char status : {'S', 'M'}) {
    EditorFixture f;
    f.state.Formats[1].MasterClient = "MAST    ";
    // An entry with status 'M' takes its layout from the master's folder, so a copy must be there
    // before the entry is opened.
    if (status == 'M') std::filesystem::copy_file(kEditorFixtures + "PL.L", f.temp.Root() + "/MAST/PL.L");
    f.state.Contents[1].LayoutStatus = status;
    f.OpenEntry(1);
    f.state.Contents[1].LayoutStatus = status;  // a locked entry stays locked
    // OK to the refusal, or No to making the master's layout the client's; once for each key.
    f.ui.messageAnswers = status == 'S' ? std::deque<int>{1, 1} : std::deque<int>{7, 7};
    f.EditorKey("ins", 1);
    f.EditorKey("del", 1);
    EXPECT_EQ(f.Lines(), 6) << status;
    EXPECT_EQ(f.state.LayoutChanged[1], 0) << status;
  }
}

TEST(LayoutEditorLines, EscFormsTheEditedLayoutAndPrintAndF4Open) {
  EditorFixture f;
  f.OpenEntry(1);
  // Only the calls made by Esc are to be compared, so those left from opening are dropped.
  f.links.calls.clear();
  f.EditorKey("esc", 3);
  EXPECT_EQ(f.links.calls, (std::vector<LinkCall>{{"form", kFormEditedLayout}}));
  f.EditorKey("f4", 3);
  EXPECT_EQ(f.ctx.WinCaption, "Layout Options");
  // The options open as a list of their own in slot 1, apart from the editor's slot.
  EXPECT_EQ(f.ctx.Slot(1).SlotRowCount, 12);
}

TEST(LayoutEditorCells, AStoredCellIsJoinedAndMeasuredAgain) {
  EditorFixture f;
  f.OpenEntry(1);
  // Column 2 is 30 characters wide in this layout, so 100 wide letters must wrap. One 12-point
  // line is 240 twips, the height the row has to exceed.
  const std::string longText(100, 'w');
  f.editing.StoreCell(f.ctx, 3, 2, longText);
  EXPECT_EQ(f.Cell(3, 2), longText);
  EXPECT_EQ(f.Cell(3, 4), "=1000-1999") << "the other cells stay";
  EXPECT_GT(f.state.LineTable[3].RowHeight, 240) << "a wrapped cell is taller";
  EXPECT_EQ(f.state.LayoutChanged[1], 1);
}

}  // namespace
}  // namespace formatting::testing
