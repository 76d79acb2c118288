/*
 * Follows an edit in place from the key that starts it to the text that is stored, using
 * EditFixture's scripted editors. A test opens the layout in slot 12 or the Database in slot 14,
 * moves the cursor, starts the edit by typing or with F2, and then types, pastes or presses an
 * ending key. The entry line stores when the edit ends, while the multi-line editor stores as the
 * text changes, so the moment at which a cell is read matters. Later groups cover the character
 * filters, the length limits and the pairing of "#" markers with the tags stored after the text.
 */
#include <gtest/gtest.h>

#include <random>

#include "CellEditTestSupport.h"

namespace listwin {
namespace {

using testing::EditFixture;
using testing::kNot;

// ---- The layout editor ----

TEST(LayoutEditing, TypingOnAnEmptyColumn3CellOpensTheEntryLineAndEnterOrDownStoresIt) {
  for (int endKey : {kKeyEnter, kKeyDown}) {
    // A new fixture for each ending key, so that sent keys and stored cells do not carry over.
    EditFixture f;
    f.OpenLayout();
    f.Cursor(2, 3);
    // Type names no target, so the focus has to be in the grid first for the "x" to start an edit
    // there.
    f.editors.SetFocus(f.ctx, 12, EditFocus::Grid);
    f.editors.Type(f.ctx, "x");
    ASSERT_EQ(f.editors.Focus(), EditFocus::EntryLine);
    EXPECT_EQ(f.ctx.Window(12).Text1.text, "x");
    EXPECT_FALSE(f.Edit(12).Text2.visible);
    EXPECT_EQ(f.ctx.EditMaxLength, 500);
    for (int n = 1; n <= 14; ++n) EXPECT_FALSE(f.ctx.Window(12).Cmm[static_cast<size_t>(n)].visible) << n;
    // The layout editor shows no edit buttons.
    EXPECT_FALSE(f.Edit(12).Cmd[2].visible);
    f.editors.Type(f.ctx, "y");
    EXPECT_EQ(f.LayoutCell(2, 3), "") << "the entry line stores when the edit ends";
    f.editors.Press(f.ctx, endKey);
    EXPECT_EQ(f.LayoutCell(2, 3), "xy");
    EXPECT_EQ(f.editors.Focus(), EditFocus::Grid);
    // Other keys may have been sent as well, so only Down is counted: one after Down, none after
    // Enter.
    std::vector<KeyStroke> moves;
    for (const KeyStroke& k : f.keys.sent)
      if (k.key == kKeyDown) moves.push_back(k);
    EXPECT_EQ(moves.size(), endKey == kKeyDown ? 1u : 0u) << "Down moves on after the store";
    // After the edit: buttons 1 to 13 again, 14 hidden.
    for (int n = 1; n <= 13; ++n) EXPECT_TRUE(f.ctx.Window(12).Cmm[static_cast<size_t>(n)].visible) << n;
    EXPECT_FALSE(f.ctx.Window(12).Cmm[14].visible);
    // The limit was 500 during the edit, so this shows that ending it puts the wider limit back.
    EXPECT_EQ(f.ctx.EditMaxLength, 3000);
  }
}

// F11 puts the clipboard's text into an empty cell; text from another program holding a
// character the single-byte text cannot hold is told, and the cell stays empty rather
// than holding "?" or the currency sign's byte.
TEST(LayoutEditing, F11RefusesClipboardTextThatTheTextCannotHold) {
  EditFixture f;
  f.OpenLayout();
  f.Cursor(2, 3);
  // The literal is split because "\xF3d" would be read as one hex escape with three digits.
  f.clipboard.SetUnheldText("?\xF3" "d? Trading", "The character U+0141 cannot be held in a text");
  f.Key(12, kKeyF1 + 10);
  EXPECT_EQ(f.LayoutCell(2, 3), "");
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "The character U+0141 cannot be held in a text");
  EXPECT_EQ(f.screen.beeps, 1);
  // The same cell is tried again with text that can be held, which shows that the refusal did not
  // block later pastes. Here a blank follows \xE9, so the literal needs no split.
  f.clipboard.SetText("Caf\xE9 Trading");
  f.Key(12, kKeyF1 + 10);
  EXPECT_EQ(f.LayoutCell(2, 3), "Caf\xE9 Trading");
}

TEST(LayoutEditing, TypingOnAFilledCellStartsNothingButF2Does) {
  EditFixture f;
  f.LayoutCell(2, 3) = "12";
  f.OpenLayout();
  f.Cursor(2, 3);
  f.editors.SetFocus(f.ctx, 12, EditFocus::Grid);
  f.editors.Type(f.ctx, "x");
  EXPECT_EQ(f.editors.Focus(), EditFocus::Grid);
  // The check for an editable layout is counted by the hook, so 0 means that typing on a filled
  // cell is turned away before that question is asked.
  EXPECT_EQ(f.layout.checks, 0);
  f.editors.Press(f.ctx, kKeyF1 + 1);
  ASSERT_EQ(f.editors.Focus(), EditFocus::EntryLine);
  EXPECT_EQ(f.layout.checks, 1);
  // Going from "12" to "123" also shows that F2 puts the caret after the existing text.
  f.editors.Type(f.ctx, "3");
  f.editors.Press(f.ctx, kKeyEnter);
  EXPECT_EQ(f.LayoutCell(2, 3), "123");
}

TEST(LayoutEditing, AnEditOfALayoutThatMayNotChangeDoesNotStart) {
  EditFixture f;
  f.layout.editable = false;
  f.OpenLayout();
  f.Cursor(1, 3);
  f.editors.SetFocus(f.ctx, 12, EditFocus::Grid);
  f.editors.Type(f.ctx, "x");
  EXPECT_FALSE(f.Edit(12).editing);
  // A refused edit has to leave this at 0 as well, not just leave editing off. The Enter that
  // follows finds no edit to end, so the typed "x" is not stored.
  EXPECT_EQ(f.ctx.EditCheckBusy, 0);
  f.editors.Press(f.ctx, kKeyEnter);
  EXPECT_EQ(f.LayoutCell(1, 3), "");
}

TEST(LayoutEditing, Column2OpensTheMultiLineEditorThatStoresAtOnceOverTheRightWidth) {
  struct Case {
    std::string column4;
    bool spansToTheEnd;
  };
  // The editor may spread over the columns to its right when column 4 is empty; a figure there
  // confines it to column 2.
  for (const Case& c : {Case{"", true}, Case{"1,234", false}}) {
    EditFixture f;
    f.LayoutCell(3, 4) = c.column4;
    f.OpenLayout();
    f.Cursor(3, 2);
    f.editors.SetFocus(f.ctx, 12, EditFocus::Grid);
    f.editors.Type(f.ctx, "x");
    CellEditState& e = f.Edit(12);
    ASSERT_TRUE(e.Text2.visible);
    EXPECT_EQ(f.editors.Focus(), EditFocus::MultiLine);
    EXPECT_EQ(f.LayoutCell(3, 2), "x") << "stored at once";
    EXPECT_EQ(f.ctx.EditLineBreaks, -1);
    EXPECT_EQ(f.ctx.EditMaxLength, 3500);
    const SlotTables& t = f.ctx.Slot(12);
    // Left(SlotColCount + 1) is the right edge of the last column, so the difference is the width
    // from column 2 to the end of the row.
    int expected = c.spansToTheEnd ? t.Left(t.SlotColCount + 1) - t.Left(2) : t.Width(2);
    // Integer division rounds down to whole pixels of 15 twips, the fake host's scale: 4210 twips
    // would become 280 pixels, or 4200 twips.
    EXPECT_EQ(e.Text2.rect.width, expected / 15 * 15);
    f.editors.Type(f.ctx, "yz");
    EXPECT_EQ(f.LayoutCell(3, 2), "xyz");
    EXPECT_EQ(f.ctx.Window(12).Text1.text, "xyz");
    // The hook appends each menu change in order, so front is what starting the edit did and back
    // is what ending it did.
    EXPECT_EQ(f.layout.menus.front(), "1-9 off");
    f.editors.Press(f.ctx, kKeyEnter);
    EXPECT_FALSE(e.Text2.visible);
    EXPECT_EQ(f.layout.menus.back(), "1-1 on");
  }
}

TEST(LayoutEditing, TheRowGrowsWithTheTextAndTheEditorFollowsIt) {
  EditFixture f;
  f.OpenLayout();
  f.Cursor(2, 2);
  f.editors.SetFocus(f.ctx, 12, EditFocus::Grid);
  f.editors.Type(f.ctx, "a");
  int height = f.Edit(12).Text2.rect.height;
  f.editors.Type(f.ctx, std::string(45, 'b'));
  // The text is now 46 characters, and the layout measures 240 * (1 + 46 / 40) = 480 twips, one
  // row more than before.
  EXPECT_EQ(f.layout.heights[2], 480);
  EXPECT_EQ(f.Edit(12).Text2.rect.height, height + 240);
  EXPECT_EQ(f.LayoutCell(2, 2), "a" + std::string(45, 'b'));
}

TEST(LayoutEditing, EscRestoresTheCellExactlyWithItsTags) {
  const std::string stored = "Profit #before# tax" + kNot + "tagA" + kNot + "tagB";
  // Entry line (column 3) and multi-line editor (column 2), after deleting a marker and
  // typing another.
  for (int col : {2, 3}) {
    EditFixture f;
    f.LayoutCell(1, col) = stored;
    f.OpenLayout();
    f.Cursor(1, col);
    f.editors.SetFocus(f.ctx, 12, EditFocus::Grid);
    f.editors.Press(f.ctx, kKeyF1 + 1);
    if (col == 2) {
      ASSERT_TRUE(f.Edit(12).Text2.visible);
      // The caret goes after the eighth character, which is the first "#" in "Profit #before#
      // tax".
      f.editors.Select(f.ctx, 8, 8);
      f.editors.Press(f.ctx, kKeyBackspace);  // the first "#"
      // The text has two markers again, but the new one did not bring tagA back with it. Esc
      // therefore has to restore the tags along with the text.
      f.editors.Type(f.ctx, "#new");
      EXPECT_NE(f.LayoutCell(1, col), stored);
    } else {
      f.editors.Type(f.ctx, "more");
    }
    f.editors.Press(f.ctx, kKeyEsc);
    EXPECT_EQ(f.LayoutCell(1, col), stored) << col;
    EXPECT_EQ(f.ctx.Window(12).Text1.text, "Profit #before# tax");
    EXPECT_EQ(f.editors.Focus(), EditFocus::Grid);
    if (col == 2) {
      // Entry 0 is a blank placeholder; tags count from 1 like the markers they belong to.
      EXPECT_EQ(f.ctx.MarkerTags, (std::vector<std::string>{"", "tagA", "tagB"}));
      EXPECT_GT(f.layout.sectionAltered, 0) << "leaving the editor marks the layout changed, also after Esc";
    }
  }
}

TEST(LayoutEditing, AStoreTallerThanTheScreenIsLimitedToIt) {
  EditFixture f;
  // One line then measures 240 twips more than the screen's height, so even a single typed
  // character goes over the limit.
  f.layout.screenExtra = f.screen.height;
  f.OpenLayout();
  f.Cursor(1, 2);
  f.editors.SetFocus(f.ctx, 12, EditFocus::Grid);
  f.editors.Type(f.ctx, "x");
  ASSERT_EQ(f.layout.systemMessages.size(), 1u);
  EXPECT_EQ(f.layout.systemMessages[0], "Too much text: Limiting to screen height");
  // The height is cut to exactly the screen's height; the text itself is not shortened.
  EXPECT_EQ(f.layout.heights[1], f.screen.height);
  EXPECT_EQ(f.LayoutCell(1, 2), "x") << "the text is stored whole";
}

// ---- The Database window (a row store) ----

TEST(DatabaseEditing, ANarrowTitleUsesTheEntryLineAndAWideOneTheMultiLineEditor) {
  for (int chars : {3, 30}) {
    EditFixture f;
    f.OpenDatabase(chars);
    f.Cursor(2, 2);
    f.Key(14, kKeyF1 + 1);
    // The expected editor is worked out from the column's real width, and the assertion then makes
    // sure that 3 and 30 characters still fall on different sides of 400 twips.
    bool narrow = f.ctx.Slot(14).Width(2) <= 400;
    ASSERT_EQ(narrow, chars == 3);
    CellEditState& e = f.Edit(14);
    EXPECT_EQ(e.Text2.visible, !narrow) << chars;
    EXPECT_EQ(f.editors.Focus(), narrow ? EditFocus::EntryLine : EditFocus::MultiLine);
    EXPECT_TRUE(e.LabelH.visible);
    EXPECT_EQ(e.LabelH.text, "Title of Database entry");
    for (const ButtonState& b : e.Cmd) EXPECT_TRUE(b.visible);
    // The limit comes from the prompt that the screen's "f2" answer sets for a title.
    EXPECT_EQ(f.ctx.EditMaxLength, 40);
  }
}

TEST(DatabaseEditing, CtrlEnterBreaksAnEntryAndEndsATitle) {
  EditFixture f;
  f.OpenDatabase(30);
  f.Cursor(1, 3);
  f.Key(14, kKeyF1 + 1);
  // The entry column opens with EditLineBreaks -1, so Ctrl+Enter inserts a break; the title opens
  // with 0, and there the same key ends the edit.
  f.editors.Press(f.ctx, kKeyEnter, kCtrl);
  f.editors.Type(f.ctx, "more");
  EXPECT_TRUE(f.Edit(14).Text2.visible);
  EXPECT_EQ(f.DatabaseCell(1, 3), "Entry 1\x01more");
  // One Chr(1) in the text makes two rows: 240 * 2 = 480 twips.
  EXPECT_EQ(f.ctx.RowStore(14)->Geth(1), 480) << "the row grows with the line break";
  f.editors.Press(f.ctx, kKeyEnter);

  f.Cursor(1, 2);
  f.Key(14, kKeyF1 + 1);
  ASSERT_TRUE(f.Edit(14).Text2.visible);
  f.editors.Type(f.ctx, "!");
  f.editors.Press(f.ctx, kKeyEnter, kCtrl);
  EXPECT_FALSE(f.Edit(14).Text2.visible);
  EXPECT_EQ(f.DatabaseCell(1, 2), "Title 1!");
}

TEST(DatabaseEditing, AStoreMarksTheDatabaseAndTheClientChangedAndClosesTheSideWindows) {
  EditFixture f;
  f.OpenDatabase(30);
  f.Cursor(2, 3);
  f.Key(14, kKeyF1 + 1);
  // One character makes one store, so each hook below is expected exactly once.
  f.editors.Type(f.ctx, "x");
  EXPECT_EQ(f.layout.databaseChanged, 1);
  EXPECT_EQ(f.layout.marks, 1);
  EXPECT_EQ(f.layout.unloads, 1);
  EXPECT_EQ(f.ctx.rowShared.TableInfo[14].Changed, -1);
  // Esc puts the text back, which is a change too: the client stays marked.
  f.editors.Press(f.ctx, kKeyEsc);
  EXPECT_EQ(f.DatabaseCell(2, 3), "Entry 2");
  EXPECT_EQ(f.layout.marks, 2);
  EXPECT_FALSE(f.ctx.Window(14).Text1.visible);
}

TEST(DatabaseEditing, AnUntouchedEditMarksNothingAndAnUnchangedTitleIsNotStored) {
  EditFixture f;
  f.OpenDatabase(3);
  f.Cursor(3, 2);
  f.Key(14, kKeyF1 + 1);
  ASSERT_EQ(f.editors.Focus(), EditFocus::EntryLine);
  // Read during the edit: the start text is what the entry line's result is held against when the
  // edit ends.
  EXPECT_EQ(f.ctx.EditStartCell, "Title 3") << "every edit starts from the cell as stored";
  f.editors.Press(f.ctx, kKeyEnter);
  EXPECT_EQ(f.layout.marks, 0);

  // A title changed to what another edit left behind is still stored.
  f.Cursor(2, 2);
  f.Key(14, kKeyF1 + 1);
  f.editors.Press(f.ctx, kKeyEnd);
  // Seven backspaces clear "Title 2". The text typed next equals the start text of the previous
  // edit, so a start text left over from row 3 would make this look unchanged and the store would
  // be skipped.
  for (int i = 0; i < 7; ++i) f.editors.Press(f.ctx, kKeyBackspace);
  f.editors.Type(f.ctx, "Title 3");
  f.editors.Press(f.ctx, kKeyEnter);
  EXPECT_EQ(f.DatabaseCell(2, 2), "Title 3");
  EXPECT_EQ(f.layout.marks, 1);
}

TEST(DatabaseEditing, TheWindowWillNotCloseWhileTheMultiLineEditorShows) {
  EditFixture f;
  f.OpenDatabase(30);
  f.Cursor(1, 3);
  f.Key(14, kKeyF1 + 1);
  ASSERT_TRUE(f.Edit(14).Text2.visible);
  EXPECT_FALSE(QueryUnloadListWindow(f.ctx, 14));
  // The result tells whether there was a multi-line editor to focus. It turns false after Enter,
  // at the same point at which the window agrees to close.
  EXPECT_TRUE(FocusMultiLineEditor(f.ctx));
  f.editors.Press(f.ctx, kKeyEnter);
  EXPECT_FALSE(FocusMultiLineEditor(f.ctx));
  EXPECT_TRUE(QueryUnloadListWindow(f.ctx, 14));
}

TEST(DatabaseEditing, AnEditButtonKeepsTheEditAndSendsItsKeyToTheEditor) {
  EditFixture f;
  f.OpenDatabase(30);
  f.Cursor(1, 3);
  f.Key(14, kKeyF1 + 1);
  f.editors.SetFocus(f.ctx, 14, EditFocus::EditButton);
  EXPECT_TRUE(f.Edit(14).Text2.visible) << "the focus on an edit button keeps the edit open";
  f.editors.ClickEditButton(f.ctx, 2);
  // The focus has to be back in the editor, because the button's key is meant for whatever holds
  // the focus.
  EXPECT_EQ(f.editors.Focus(), EditFocus::MultiLine);
  ASSERT_FALSE(f.keys.sent.empty());
  EXPECT_EQ(f.keys.sent.back().key, kKeyEnter);
}

// ---- The character filters ----

TEST(EditFilters, EachEditorRefusesWhatItMayNotHoldTypedOrPasted) {
  // What becomes of each character: typed, then pasted. "-" swallowed, " " blanked,
  // "=" kept. The entry line of every window blanks pasted separators and controls.
  struct Case {
    int slot, col;
    const char* typed;   // for # | ¬ tab Chr(1)
    const char* pasted;  // for # | ¬ tab CR LF Chr(1)
  };
  // Taking the third row, typing # | ¬ tab Chr(1) adds "#", a tab and a blank, with three beeps
  // for the two swallowed characters and the blanked one. Pasting keeps "#", tab, CR and LF and
  // blanks the other three.
  const Case cases[] = {
      {12, 3, "---  ", "       "},     // layout entry line
      {14, 2, "---  ", "       "},     // entry line of another window (narrow title)
      {12, 2, "=--= ", "=  === "},     // layout multi-line editor: "#" is a marker
      {14, 3, "---= ", "   === "},     // multi-line editor of another window
  };
  const std::string typedChars = std::string("#|") + kNot + "\t\x01";
  const std::string pastedChars = std::string("#|") + kNot + "\t\r\n\x01";
  for (const Case& c : cases) {
    EditFixture f;
    if (c.slot == 12) {
      f.LayoutCell(1, c.col) = "a";
      f.OpenLayout();
    } else {
      // Three characters make the title narrow, so column 2 opens the entry line while column 3
      // still opens the multi-line editor.
      f.OpenDatabase(3);
    }
    f.Cursor(1, c.col);
    f.editors.SetFocus(f.ctx, c.slot, EditFocus::Grid);
    f.Key(c.slot, kKeyF1 + 1);
    ASSERT_NE(f.editors.Focus(), EditFocus::Grid) << c.slot << "/" << c.col;
    bool multiLine = f.editors.Focus() == EditFocus::MultiLine;
    auto text = [&] { return multiLine ? f.Edit(c.slot).Text2.text : f.ctx.Window(c.slot).Text1.text; };
    std::string start = text();
    std::string expectTyped = start;
    int typedBeeps = 0;
    // Swallowed and blanked characters both beep, but only a blanked one leaves something in the
    // text. Expectations are built by appending, which relies on the caret standing at the end
    // after F2.
    for (size_t i = 0; i < typedChars.size(); ++i) {
      char outcome = c.typed[i];
      if (outcome == '-' || outcome == ' ') ++typedBeeps;
      if (outcome == ' ') expectTyped += ' ';
      if (outcome == '=') expectTyped += typedChars[i];
    }
    // The screen's beep count runs on from earlier steps, so differences are compared here and
    // after the paste.
    int beeps = f.screen.beeps;
    f.editors.Type(f.ctx, typedChars);
    EXPECT_EQ(text(), expectTyped) << c.slot << "/" << c.col << " typed";
    EXPECT_EQ(f.screen.beeps - beeps, typedBeeps) << c.slot << "/" << c.col;

    std::string expectPasted = expectTyped;
    // A paste swallows nothing: each character becomes itself or a blank, so the text grows by the
    // full seven.
    for (size_t i = 0; i < pastedChars.size(); ++i) expectPasted += c.pasted[i] == '=' ? pastedChars[i] : ' ';
    beeps = f.screen.beeps;
    f.clipboard.SetText(pastedChars);
    f.editors.Paste(f.ctx);
    EXPECT_EQ(text(), expectPasted) << c.slot << "/" << c.col << " pasted";
    EXPECT_EQ(f.screen.beeps - beeps, 1) << "one beep for a paste";
  }
}

TEST(EditFilters, MarkersAlreadyInTheTextSurviveAPasteIntoTheEntryLine) {
  EditFixture f;
  f.LayoutCell(1, 2) = "a #b" + kNot + "tag";
  // Raising the limit far above the 4200 twips of column 2 makes it count as narrow, which brings
  // text with a marker into the entry line.
  f.ctx.NarrowColumnWidth = 32000;  // column 2 in the entry line
  f.OpenLayout();
  f.Cursor(1, 2);
  f.editors.SetFocus(f.ctx, 12, EditFocus::Grid);
  f.Key(12, kKeyF1 + 1);
  ASSERT_EQ(f.editors.Focus(), EditFocus::EntryLine);
  f.clipboard.SetText("#x");
  f.editors.Paste(f.ctx);
  f.editors.Press(f.ctx, kKeyEnter);
  // The pasted "#" became a blank while the older "#" stayed, so the filter works on the pasted
  // piece and not on the whole text. The tag, which the entry line does not show, is put back on
  // storing.
  EXPECT_EQ(f.LayoutCell(1, 2), "a #b x" + kNot + "tag");
}

// ---- The paste limits ----

TEST(PasteLimits, TooMuchAsksAndOkPastesExactlyWhatFitsWhileCancelPastesNothing) {
  for (const char* reply : {"{enter}", "{esc}"}) {
    EditFixture f;
    f.OpenDatabase(30);
    f.Cursor(1, 2);  // "Title 1", at most 40
    f.Key(14, kKeyF1 + 1);
    // The reply is queued beforehand because the question is asked and answered inside Paste.
    f.dialogs.replies.push_back(ScriptedDialogs::Keys(reply));
    f.clipboard.SetText(std::string(50, 'p'));
    f.editors.Paste(f.ctx);
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].prompt, "Part will be lost");
    EXPECT_EQ(f.dialogs.asked[0].title, "Paste - too much text");
    EXPECT_EQ(f.dialogs.asked[0].buttonSet, 1);
    bool ok = std::string(reply) == "{enter}";
    // "Title 1" has 7 characters, so 40 - 7 = 33 of the pasted 50 fit.
    EXPECT_EQ(f.DatabaseCell(1, 2), ok ? "Title 1" + std::string(33, 'p') : "Title 1");
    EXPECT_EQ(f.clipboard.Text(), std::string(50, 'p')) << "the clipboard keeps its text";
  }
}

TEST(PasteLimits, TheEntryLineBeepsAndKeepsWhatFits) {
  EditFixture f;
  f.OpenDatabase(3);
  f.Cursor(1, 2);
  f.Key(14, kKeyF1 + 1);
  ASSERT_EQ(f.editors.Focus(), EditFocus::EntryLine);
  f.clipboard.SetText(std::string(50, 'p'));
  f.editors.Paste(f.ctx);
  EXPECT_EQ(f.screen.beeps, 1);
  // The same 33 characters fit as in the multi-line editor, but here the loss is signalled by a
  // beep without a question.
  EXPECT_TRUE(f.dialogs.asked.empty());
  EXPECT_EQ(f.ctx.Window(14).Text1.text, "Title 1" + std::string(33, 'p'));
}

// ---- The marker lists and the tag label ----

// A multi-line edit of layout column 2 starting from `stored`.
struct MarkerFixture : EditFixture {
  // The cell is filled before the layout opens, and the edit is already running when the
  // constructor returns, so a test can act on the markers straight away.
  explicit MarkerFixture(const std::string& stored) {
    LayoutCell(1, 2) = stored;
    OpenLayout();
    Cursor(1, 2);
    editors.SetFocus(ctx, 12, EditFocus::Grid);
    Key(12, kKeyF1 + 1);
  }
};

TEST(MarkerLists, TagsStayWithTheirMarkers) {
  const std::string stored = "a#b#c" + kNot + "T1" + kNot + "T2";
  struct Case {
    const char* name;
    int from, to;  // selection before the action
    const char* typed;
    bool backspace;
    std::vector<std::string> tags;
  };
  // Offsets count from 0 in "a#b#c", so 3 lies just before the second "#". A "#" typed there gives
  // "a#b##c" and a blank tag between T1 and T2. In the last case "#b#" is replaced and no marker
  // is left, yet the list keeps one entry, which holds T2.
  const Case cases[] = {
      {"typed between the markers", 3, 3, "#", false, {"", "T1", "", "T2"}},
      {"typed before both", 0, 0, "#", false, {"", "", "T1", "T2"}},
      {"first deleted", 2, 2, "", true, {"", "T2"}},
      {"second deleted", 4, 4, "", true, {"", "T1"}},
      {"both replaced by typing", 1, 4, "x", false, {"", "T2"}},
  };
  for (const Case& c : cases) {
    MarkerFixture f(stored);
    f.editors.Select(f.ctx, c.from, c.to);
    if (c.backspace) f.editors.Press(f.ctx, kKeyBackspace);
    else f.editors.Type(f.ctx, c.typed);
    EXPECT_EQ(f.ctx.MarkerTags, c.tags) << c.name;
    std::string text = f.Edit(12).Text2.text;
    // Positions count from 1 and entry 0 is passed over: for "a#b##c" they are 2, 4 and 5.
    for (size_t k = 1, i = 0; i < text.size(); ++i)
      if (text[i] == '#') {
        EXPECT_EQ(f.ctx.MarkerPositions[k++], static_cast<int>(i) + 1) << c.name;
      }
    // What the cell stores is the display text with the tags in their new order.
    std::string expected = text;
    // A list with a single blank tag adds nothing to the cell. Otherwise a blank tag still gets
    // its separator, as in "a#b##c" followed by ¬T1¬¬T2, so that the tags after it keep their
    // places.
    if (!(c.tags.size() == 2 && c.tags[1].empty()))
      for (size_t k = 1; k < c.tags.size(); ++k) expected += kNot + c.tags[k];
    EXPECT_EQ(f.LayoutCell(1, 2), expected) << c.name;
  }
}

TEST(MarkerLists, TheTagLabelFollowsTheCaret) {
  // "#" opens a passage, ">" ends it.
  const std::string stored = "ab #tagged> cd #x" + kNot + "T1" + kNot + "T2";
  struct Case {
    int caret;
    int index;
    const char* label;
  };
  // The first "#" is at offset 3 and its ">" at 10, so 6 is inside and 12 is past the end. The
  // second "#" at 15 has no ">", so its passage still holds at 17, the end of the text.
  const Case cases[] = {
      {2, 0, " Embedded tag(s)"},   // before the first passage
      {6, 1, " T1"},                // inside it
      {12, 0, " Embedded tag(s)"},  // after its end
      {17, 2, " T2"},               // inside the second
  };
  MarkerFixture f(stored);
  for (const Case& c : cases) {
    MultiLineCaretMoved(f.ctx, 12, c.caret);
    EXPECT_EQ(f.ctx.CurrentTagIndex, c.index) << c.caret;
    EXPECT_EQ(f.ctx.Window(12).Panel[4].text, c.label) << c.caret;
  }
  // With no marker in the text, the single tag belongs to the whole of it, so a caret in the
  // middle shows that tag and not the general label.
  MarkerFixture plain("no markers" + kNot + "Tplain");
  MultiLineCaretMoved(plain.ctx, 12, 3);
  EXPECT_EQ(plain.ctx.CurrentTagIndex, 1);
  EXPECT_EQ(plain.ctx.Window(12).Panel[4].text, " Tplain");
}

TEST(MarkerLists, ARandomSeriesOfEditsAndDropsKeepsTheListsWhole) {
  // The seed is fixed and the numbers are used through plain remainders, so a failing step number
  // leads to the same edit on the next run.
  std::mt19937 random(20261214);
  MarkerFixture f("#a#b#c" + kNot + "T1" + kNot + "T2" + kNot + "T3");
  const std::string pieces[] = {"#", "x", "##", "#y#", "z"};
  for (int step = 0; step < 2000; ++step) {
    CellEditState& e = f.Edit(12);
    int size = static_cast<int>(e.Text2.text.size());
    // The remainder of size + 1 allows the end of the text and avoids dividing by zero when it is
    // empty. The two offsets are not sorted, so selections also run backwards.
    int a = static_cast<int>(random() % static_cast<unsigned>(size + 1));
    int b = static_cast<int>(random() % static_cast<unsigned>(size + 1));
    switch (random() % 4) {
      case 0:
        f.editors.Select(f.ctx, a, b);
        f.editors.Type(f.ctx, pieces[random() % 5]);
        break;
      case 1:
        f.editors.Select(f.ctx, a, b);
        f.editors.Press(f.ctx, random() % 2 ? kKeyBackspace : kKeyDelete);
        break;
      case 2:  // a drop, with the caret left wherever it was
        f.editors.Drop(f.ctx, pieces[random() % 5], a);
        break;
      default:
        // Clears the text now and then to keep it short, which also takes the lists through the
        // state without markers. Up to 60 characters this step changes nothing.
        if (size > 60) {
          f.editors.Select(f.ctx, 0, size);
          f.editors.Press(f.ctx, kKeyDelete);
        }
    }
    const std::string& text = e.Text2.text;
    // A text without markers still keeps one tag entry, hence the minimum of 1; the lists are one
    // longer for the unused entry 0. So "z" needs two entries and "#y#" three.
    size_t markers = std::max<size_t>(static_cast<size_t>(std::count(text.begin(), text.end(), '#')), 1);
    ASSERT_EQ(f.ctx.MarkerTags.size(), markers + 1) << step;
    ASSERT_EQ(f.ctx.MarkerPositions.size(), markers + 1) << step;
    // The cell is checked after each step because the multi-line editor stores at once. Without a
    // separator find returns npos, and substr then yields the whole cell.
    ASSERT_EQ(f.LayoutCell(1, 2).substr(0, f.LayoutCell(1, 2).find(kNot)), text) << step;
  }
}

}  // namespace
}  // namespace listwin
