#pragma once
// In-place editing of a list window's cells: the entry line `Text1` (one line, stored
// when the edit ends) and the multi-line editor `Text2` (laid over the cell, stored
// after every change). The layout editor (slot 12) and the row-store windows (slots 14
// and up, the client Database) use them.
//
// The editors' widgets only forward their events here: the focus arriving and leaving,
// keys, typed characters, a paste, the text after a change. What each event does is
// decided here, on the state the window keeps in ListContext::CellEdits, so that a
// whole edit runs with no display. Twips throughout; carets count characters before
// the caret; line breaks in an editor's text are CR LF.

#include <optional>
#include <string>
#include <string_view>

#include "listwin/Contract.h"

namespace listwin {

// Where the focus is, or goes.
enum class EditFocus { Grid, EntryLine, MultiLine, EditButton, Elsewhere };

// What the editors call outside the framework. The program answers every hook but
// SystemMessage, whose default is the framework's own OK box.
class CellEditHooks {
 public:
  virtual ~CellEditHooks() = default;
  // Layout editor: `SplitLayoutLine` of a line into LineCells (the stored texts of its
  // cells) and CellAttrs, `JoinLayoutLine` back, the line's stored row height and
  // `MeasureLineHeight` of the line in LineCells over the window's columns.
  virtual void SplitLayoutLine(ListContext&, int line) = 0;
  virtual void JoinLayoutLine(ListContext&, int line) = 0;
  virtual int LayoutLineHeight(ListContext& ctx, int line) = 0;
  virtual void SetLayoutLineHeight(ListContext&, int line, int height) = 0;
  virtual int MeasureLineHeight(ListContext& ctx) = 0;
  virtual int CurrentSection() = 0;
  virtual int ProductionMode() = 0;  // 1 layout, 2 text
  virtual void SetSectionAltered(int section) = 0;
  virtual int LayoutFontSet() = 0;
  // Client store: `DatabaseChanged` = 1, the layout editor, page view and Format
  // Contents closed (`UnloadSideWindows`), and the change mark "*" (`MarkChanged`).
  virtual void SetDatabaseChanged() = 0;
  virtual void UnloadSideWindows(ListContext&) = 0;
  virtual void MarkChanged(ListContext&) = 0;
  // Main window: menu titles first..last (1 File .. 9) enabled or not.
  virtual void EnableMenuTitles(int first, int last, bool enabled) = 0;
  // Runs the events that are waiting (after the layout-editable check).
  virtual void ProcessPendingEvents() = 0;
  // Tagging: true while the tag tree window is the active window.
  virtual bool TagWindowActive() = 0;
  // The plain system message box (OK only), through the list's dialogs.
  virtual void SystemMessage(ListContext& ctx, const std::string& text, const std::string& title);
};

// The editors with no program joined (the framework on its own, and tests): the layout
// is section 1 of a layout production in font set 2, its lines as tall as the window's
// rows; nothing outside the framework is told of a change. Used where a context has no
// EditHooks.
class DetachedCellEditHooks : public CellEditHooks {
 public:
  void SplitLayoutLine(ListContext&, int) override {}
  void JoinLayoutLine(ListContext&, int) override {}
  int LayoutLineHeight(ListContext& ctx, int line) override;
  void SetLayoutLineHeight(ListContext&, int, int) override {}
  int MeasureLineHeight(ListContext& ctx) override;
  int CurrentSection() override { return 1; }
  int ProductionMode() override { return 1; }
  void SetSectionAltered(int) override {}
  int LayoutFontSet() override { return 2; }
  void SetDatabaseChanged() override {}
  void UnloadSideWindows(ListContext&) override {}
  void MarkChanged(ListContext&) override {}
  void EnableMenuTitles(int, int, bool) override {}
  void ProcessPendingEvents() override {}
  bool TagWindowActive() override { return false; }
};

// The editors on the desktop (or a scripted fake). Moving the focus reports the focus
// leaving the one control and arriving at the other to the handlers below, in that
// order, as the desktop does.
class CellEditorDisplay {
 public:
  virtual ~CellEditorDisplay() = default;
  virtual void SetFocus(ListContext& ctx, int slot, EditFocus target) = 0;
  // Shows the slot's editors as CellEdits and the window's Text1 now say.
  virtual void Sync(ListContext& ctx, int slot) {}
};

// Which of the four editor cases a text is typed or pasted into.
enum class EditorKind { LayoutEntryLine, EntryLine, LayoutMultiLine, MultiLine };
EditorKind KindOf(int slot, bool multiLine, int column);
// True when a typed character is swallowed (with a beep) in that editor.
bool TypedCharRefused(EditorKind kind, char ch);
// A text arriving otherwise (a paste, a drop) with every character the editor may not
// hold turned into a blank; `refused` tells whether any was.
std::string BlankRefused(EditorKind kind, std::string_view text, bool& refused);

// ---- The screens' side ----
// Shows the entry line of slot s and gives it the focus, which starts the edit of the
// cursor cell (the screens' answer to "f2").
void FocusEntryLine(ListContext& ctx, int s);
// A character typed on the layout editor's grid (characters 32 to 122).
void LayoutGridKeyPress(ListContext& ctx, char ch);

// ---- The entry line ----
void EntryLineGotFocus(ListContext& ctx, int s);
// Key down; true when the key is taken here (the control does nothing with it).
bool EntryLineKeyDown(ListContext& ctx, int s, int keyCode, int shift);
// A typed character; false when it is swallowed.
bool EntryLineKeyPress(ListContext& ctx, int s, char ch);
// The text after the user changed it (typing, a paste); the window's Text1 holds the
// text before. Refused characters become blanks, with a beep.
void EntryLineChanged(ListContext& ctx, int s, const std::string& text, int caret);
void EntryLineFocusLost(ListContext& ctx, int s, EditFocus to);

// ---- The multi-line editor ----
enum class KeyResult { Pass, Swallow, InsertLineBreak };
void MultiLineGotFocus(ListContext& ctx, int s);
// Key down, with Text2's caret and selection start as they stand.
KeyResult MultiLineKeyDown(ListContext& ctx, int s, int keyCode, int shift);
bool MultiLineKeyPress(ListContext& ctx, int s, char ch);
// A paste (or drop) of text: what to insert at the selection, nothing when the user
// cancels. Longer than the editor allows: "Part will be lost" asks, and OK inserts
// exactly what fits.
std::optional<std::string> MultiLinePaste(ListContext& ctx, int s, const std::string& text);
// The text after a change, with the caret and selection start after it.
void MultiLineChanged(ListContext& ctx, int s, const std::string& text, int caret, int selectionStart);
// A click or key release moved the caret: the tag label follows (layout editor).
void MultiLineCaretMoved(ListContext& ctx, int s, int caret);
void MultiLineFocusLost(ListContext& ctx, int s, EditFocus to);

// `TextAltered`: stores the current cell (LineCells) of WinSlot's window into its line or
// row, re-measures and repaints.
void TextAltered(ListContext& ctx);
// `TextComplete`: the tool-bar strip after an edit.
void TextComplete(ListContext& ctx, int s);

// True while a window shows its multi-line editor.
bool MultiLineEditorOpen(const ListContext& ctx);
// Gives the open multi-line editor the focus; false when none is open.
bool FocusMultiLineEditor(ListContext& ctx);

// Keeps MarkerTags and MarkerPositions in step with a changed text of the layout
// editor's multi-line editor; caretBefore is where the change began.
void KeepMarkersInStep(ListContext& ctx, const std::string& text, int caretBefore);
// The tag at the caret into the layout editor's tag label (`Panel4`) and
// CurrentTagIndex.
void ShowTagAtCaret(ListContext& ctx, int s, const std::string& text, int caret);

}  // namespace listwin
