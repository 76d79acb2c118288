/*
 * Carries a cell edit from the focus arriving to the text being stored, with its state kept in
 * ListContext. EntryLineGotFocus takes the cursor cell and sets the limits, then either stays in
 * the entry line or opens the multi-line editor over the cell. EntryLineFocusLost stores the entry
 * line at its end, MultiLineChanged stores as changes arrive, and both go through TextAltered,
 * which needs WinSlot, CurRow, CurCol and LineCells set first. The key handlers record the ending
 * key in EditEndKey before they move the focus, because EntryLineFocusLost decides by it.
 * TextComplete closes either kind of edit.
 */
#include "listwin/CellEditing.h"

#include <algorithm>

#include "core/Encoding.h"
#include "listwin/ListWindow.h"
#include "listwin/PromptBar.h"
#include "listwin/RowPainter.h"
#include "listwin/TagText.h"

namespace listwin {
namespace {

constexpr int kLayoutSlot = 12;
constexpr int kDatabaseSlot = 14;
// These are Windows virtual key codes. A letter key's code is its capital letter, so kKeyV matches
// whether or not Shift is down.
constexpr int kEnterKey = 13, kEscKey = 27, kUpKey = 38, kDownKey = 40, kKeyV = 'V';
constexpr const char* kEmbeddedTags = " Embedded tag(s)";

// The fallback is one static object shared by all contexts without EditHooks. That works because
// it has no data members.
CellEditHooks& Hooks(ListContext& ctx) {
  static DetachedCellEditHooks defaults;
  return ctx.EditHooks ? *ctx.EditHooks : defaults;
}

// With no host, 15 twips per pixel is used, which is 1440 twips to the inch at 96 pixels to the
// inch.
int Px(const ListContext& ctx) { return ctx.services.host ? ctx.services.host->TwipsPerPixelX() : 15; }
int Py(const ListContext& ctx) { return ctx.services.host ? ctx.services.host->TwipsPerPixelY() : 15; }
void Beep(ListContext& ctx) {
  if (ctx.services.screen) ctx.services.screen->Beep();
}

// The display reports the focus change to the handlers in this file, so they can run before this
// returns. Set whatever they read, such as EditEndKey or Text2.visible, before calling it.
void MoveFocus(ListContext& ctx, int s, EditFocus target) {
  if (ctx.Editors) ctx.Editors->SetFocus(ctx, s, target);
}
void Show(ListContext& ctx, int s) {
  if (ctx.Editors) ctx.Editors->Sync(ctx, s);
}

// Grows LineCells so that indexes 0 to kMaxColumns exist, and clamps the column into that range.
// The reference is good only until LineCells is resized or replaced.
std::string& Cell(ListContext& ctx, int c) {
  if (ctx.LineCells.size() <= static_cast<size_t>(kMaxColumns)) ctx.LineCells.resize(kMaxColumns + 1);
  return ctx.LineCells[static_cast<size_t>(std::clamp(c, 0, kMaxColumns))];
}

// The row store keeps a line break as the character 1; the editors show CR LF.
std::string EditorForm(const std::string& stored) {
  std::string out;
  out.reserve(stored.size());
  for (char ch : stored) {
    if (ch == '\x01') out += "\r\n";
    else out += ch;
  }
  return out;
}

// Takes the cursor row of the window again: the layout line split into LineCells, or
// the row store's row decoded.
void TakeRow(ListContext& ctx, int s, int row) {
  // Refills LineCells, so a cell's new text must be set after this call or it is overwritten.
  if (s == kLayoutSlot) {
    Hooks(ctx).SplitLayoutLine(ctx, row);
  } else if (ccz* store = ctx.RowStore(s)) {
    store->Getd(row);
  }
}

int StoredRowHeight(ListContext& ctx, int s, int row) {
  if (s == kLayoutSlot) return Hooks(ctx).LayoutLineHeight(ctx, row);
  ccz* store = ctx.RowStore(s);
  return store ? store->Geth(row) : ctx.Slot(s).SlotRowHeight;
}

// Font sets count from 1. A number outside the table falls back to set 1, and to a default font
// when the table has no set 1.
platform::FontSpec FontOfSet(const ListContext& ctx, int set) {
  const auto& sets = ctx.program.fonts.FontSets;
  if (set < 1 || static_cast<size_t>(set) >= sets.size()) return sets.size() > 1 ? FontSpecOf(sets[1]) : platform::FontSpec{};
  return FontSpecOf(sets[static_cast<size_t>(set)]);
}

// `ApplyStyleCode` on the editor's font.
platform::FontSpec ApplyStyleCode(const ListContext& ctx, platform::FontSpec font, int code) {
  return StyledFont(ctx.program.fonts, std::move(font), code);
}

// The part of `after` that a change put in place of the same span of `before`: the
// characters before `from` and after `to` are the text both share.
void ChangedSpan(const std::string& before, const std::string& after, size_t& from, size_t& to) {
  // For "abcd" changed to "abXcd" the prefix is 2 and the suffix 2, giving from 2 and to 3.
  size_t prefix = 0;
  size_t limit = std::min(before.size(), after.size());
  while (prefix < limit && before[prefix] == after[prefix]) ++prefix;
  // The suffix may not reach into the prefix. For "aa" changed to "aaa" the prefix is 2, so the
  // suffix stays 0 and the span is 2 to 3; counted freely it would be 2 and put `to` before
  // `from`.
  size_t suffix = 0;
  while (suffix < limit - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  from = prefix;
  to = after.size() - suffix;
}

// Blanks the refused characters of what a change brought in, with a beep; the text the
// editor had before stays as it was, so markers already in it are kept.
std::string FilterChange(ListContext& ctx, EditorKind kind, const std::string& before, const std::string& after) {
  size_t from = 0, to = 0;
  ChangedSpan(before, after, from, to);
  // An empty span means that text was only removed, so there is nothing to filter.
  if (from >= to) return after;
  bool refused = false;
  std::string middle = BlankRefused(kind, std::string_view(after).substr(from, to - from), refused);
  if (!refused) return after;
  Beep(ctx);
  // Blanks replace characters one for one, so the length is unchanged and the caller's caret still
  // fits.
  return after.substr(0, from) + middle + after.substr(to);
}

// Drops CR LF pairs without putting a blank in their place, so "ab", CR LF, "cd" becomes "abcd". A
// lone CR or LF is kept.
void RemoveLineBreaks(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += text[i];
  }
  text.swap(out);
}

// The tag label at the end of an edit.
void ShowTagLabelPlain(ListContext& ctx, int s, const std::string& text) {
  if (s != kLayoutSlot) return;
  ListWindow& w = ctx.Window(s);
  // Tags count from 1, and a text without a marker is described by tag 1, or by an empty tag when
  // the list is too short.
  if (text.find('#') != std::string::npos) w.Panel[4].text = kEmbeddedTags;
  else w.Panel[4].text = " " + ctx.hooks->DescribeTag(ctx.MarkerTags.size() > 1 ? ctx.MarkerTags[1] : std::string());
}

// The editor's place over the cursor row: left edge and width are set on opening, the
// top and height follow the row.
void PlaceOverRow(ListContext& ctx, int s) {
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  // RowsHeight is given no slot, so WinSlot is switched for the call and put back afterwards.
  int keepSlot = ctx.WinSlot;
  ctx.WinSlot = s;
  int above = RowsHeight(ctx, t.SlotShownTop, ctx.CurRow - 1);
  ctx.WinSlot = keepSlot;
  // The editor starts three pixels above the row and is four pixels taller than it. A row taller
  // than the grid is cut to the grid's height first.
  e.Text2.rect.top = w.Grid.top + above - 3 * Py(ctx);
  e.Text2.rect.height = std::min(e.rowHeight, w.Grid.height) + 4 * Py(ctx);
}

// Relies on EntryLineGotFocus having set CurRow, CurCol, EditMaxLength and rowHeight, and on Text1
// holding the text to edit.
void OpenMultiLineEditor(ListContext& ctx, int s, int available) {
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  // Esc in a row-store window puts this text back, since the cell itself is overwritten while the
  // user types.
  e.EditStartText = w.Text1.text;
  int fontSet = s == kLayoutSlot ? Hooks(ctx).LayoutFontSet() : 1;
  e.Text2.font = FontOfSet(ctx, fontSet);
  if (s == kLayoutSlot) e.Text2.font = ApplyStyleCode(ctx, e.Text2.font, ctx.draw.CellAttrs[static_cast<size_t>(ctx.CurCol)][2]);
  int p = Px(ctx);
  // The column's left edge is taken relative to the first column scrolled into view. With edges at
  // 3000 and 1000, a margin of 100 and 15 twips per pixel, left is 3000 + 100 - 1000 - 15 = 2085.
  int left = t.Left(ctx.CurCol) + ctx.GridMargin - t.Left(std::clamp(t.SlotLeftCol, 1, kMaxColumns + 1)) - p;
  e.Text2.rect.left = left;
  // The width stops at the grid's right edge but is at least one pixel.
  e.Text2.rect.width = std::max(std::min(available, w.Grid.width - left), p);
  PlaceOverRow(ctx, s);
  e.Text2.maxLength = ctx.EditMaxLength;
  // The starting text arrives while the editor is still hidden: it is no change.
  e.ChangeArmed = false;
  e.Text2.text = w.Text1.text;
  e.ChangeArmed = true;
  e.Text2.visible = true;
  e.Text2.caret = e.Text2.selectionStart = static_cast<int>(e.Text2.text.size());
  e.CaretBefore = e.Text2.caret;
  // A character typed on the grid is entered as if typed here, so it is filtered and stored like
  // any other. This must follow visible and ChangeArmed being set, or MultiLineChanged would
  // return before storing it.
  if (e.Text2.text.empty() && !ctx.PendingEditChar.empty()) {
    std::string first = ctx.PendingEditChar;
    ctx.PendingEditChar.clear();
    e.CaretBefore = 0;
    MultiLineChanged(ctx, s, first, static_cast<int>(first.size()), static_cast<int>(first.size()));
  }
  Show(ctx, s);
  MoveFocus(ctx, s, EditFocus::MultiLine);
  ShowTagAtCaret(ctx, s, e.Text2.text, e.Text2.caret);
  Show(ctx, s);
}

}  // namespace

int DetachedCellEditHooks::LayoutLineHeight(ListContext& ctx, int) { return ctx.Slot(kLayoutSlot).SlotRowHeight; }
// This equals what LayoutLineHeight gives for any line, so without a program TextAltered sees no
// height change unless the screen limit cuts the height.
int DetachedCellEditHooks::MeasureLineHeight(ListContext& ctx) {
  return LayoutLineHeight(ctx, ctx.Current().SlotRow);
}

// Without a dialog service the message is dropped.
void CellEditHooks::SystemMessage(ListContext& ctx, const std::string& text, const std::string& title) {
  if (ctx.services.dialogs) ctx.services.dialogs->ShowMessage(text, platform::kButtonsOk, title, 0);
}

// The column matters only for the one-line editor of the layout slot, where column 2 counts as
// EntryLine. TypedCharRefused and BlankRefused treat the two one-line kinds alike.
EditorKind KindOf(int slot, bool multiLine, int column) {
  if (multiLine) return slot == kLayoutSlot ? EditorKind::LayoutMultiLine : EditorKind::MultiLine;
  return slot == kLayoutSlot && column != 2 ? EditorKind::LayoutEntryLine : EditorKind::EntryLine;
}

// In the layout's multi-line editor '#' stands for a tag marker, which KeepMarkersInStep counts,
// so it may be typed there and nowhere else.
bool TypedCharRefused(EditorKind kind, char ch) {
  if (ch == '|' || ch == core::kNotSign) return true;
  return ch == '#' && kind != EditorKind::LayoutMultiLine;
}

std::string BlankRefused(EditorKind kind, std::string_view text, bool& refused) {
  bool multiLine = kind == EditorKind::LayoutMultiLine || kind == EditorKind::MultiLine;
  std::string out(text);
  refused = false;
  for (char& ch : out) {
    // Taken as unsigned so that bytes above 127 do not turn negative and pass for control
    // characters.
    auto code = static_cast<unsigned char>(ch);
    bool bad = TypedCharRefused(kind, ch);
    // Control characters are refused except tab, CR and LF in the multi-line kinds. A one-line
    // editor thus turns a pasted CR LF into two blanks.
    if (code < 32) bad = !(multiLine && (ch == '\t' || ch == '\r' || ch == '\n'));
    if (bad) {
      ch = ' ';
      refused = true;
    }
  }
  return out;
}

// TextComplete hides the entry line of a row-store window after an edit, so it is made visible
// again before it gets the focus.
void FocusEntryLine(ListContext& ctx, int s) {
  ctx.Window(s).Text1.visible = true;
  Show(ctx, s);
  MoveFocus(ctx, s, EditFocus::EntryLine);
}

void LayoutGridKeyPress(ListContext& ctx, char ch) {
  auto code = static_cast<unsigned char>(ch);
  // The unsigned code also keeps out bytes above 127.
  if (code < 32 || code > 122) return;
  ActivateListWindow(ctx, kLayoutSlot);
  SlotTables& t = ctx.Slot(kLayoutSlot);
  ListWindow& w = ctx.Window(kLayoutSlot);
  if (t.SlotRow > t.SlotRowCount) {
    Beep(ctx);
    return;
  }
  // Typing on the grid starts an edit only when the entry line is empty, so existing text is not
  // replaced by a stray key.
  if (!w.Text1.text.empty()) return;
  if (t.SlotCol == 2) {
    // Column 2 is edited through "f2". The character waits in PendingEditChar until
    // OpenMultiLineEditor enters it.
    ctx.PendingEditChar = std::string(1, ch);
    SendEvent(ctx, "f2");
    return;
  }
  // For this slot EntryLineGotFocus loads the stored cell into EditStartCell and does not reload
  // Text1 from it, so the character set here counts as a change when the edit ends.
  w.Text1.text = std::string(1, ch);
  CellEditState& e = ctx.CellEdits[kLayoutSlot];
  e.Text1Caret = e.Text1SelectionStart = 1;
  FocusEntryLine(ctx, kLayoutSlot);
}

void EntryLineGotFocus(ListContext& ctx, int s) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  // Stops a second start while an edit is running, while the editable check runs, or when the
  // multi-line editor is already open.
  if (ctx.EditCheckBusy != 0 || e.editing || e.Text2.visible) return;
  // A window the program is closing, or has left behind, edits nothing: the focus
  // reached its line by the program's own moves, not by the user.
  ListWindow& w = ctx.Window(s);
  if (w.closing || w.leftBehind) return;
  ActivateListWindow(ctx, s);
  SlotTables& t = ctx.Slot(s);
  ctx.CurCol = t.SlotCol;
  ctx.CurRow = t.SlotRow;
  // Cleared so that the key that ended an earlier edit does not decide how this one ends.
  ctx.EditEndKey = 0;
  if (ctx.CurRow < 1 || ctx.CurRow > t.SlotRowCount) return;
  int p = Px(ctx), q = Py(ctx);
  bool layout = s == kLayoutSlot;
  // Only the layout editor and the row-store windows edit their cells in place.
  if (!layout && !ctx.RowStore(s)) return;

  if (layout) {
    TakeRow(ctx, s, ctx.CurRow);
    ctx.EditStartCell = Cell(ctx, ctx.CurCol);
    // The check and the pending events may move the focus. While this is not 0, both entry line
    // focus handlers return at once, so no edit starts or ends in between.
    ctx.EditCheckBusy = -1;
    bool editable = ctx.hooks->CheckLayoutEditable(ctx);
    Hooks(ctx).ProcessPendingEvents();
    ctx.EditCheckBusy = 0;
    // Leaves with `editing` still false, so the later loss of focus stores nothing.
    if (!editable) return;
    ctx.EditMaxLength = ctx.CurCol == 2 ? 3500 : 500;
    e.rowHeight = Hooks(ctx).LayoutLineHeight(ctx, ctx.CurRow);
  } else {
    e.LabelH.text = ctx.Prompts ? ctx.Prompts->PromptText : std::string();
    e.LabelH.rect = {2 * p, 3 * q, std::max(w.innerWidth() - 4 * p, p), w.Text1.rect.top - 3 * q};
    e.LabelH.visible = true;
    TakeRow(ctx, s, ctx.CurRow);
    // The stored text, so that Enter stores only a real change and Esc puts back what
    // the row holds.
    ctx.EditStartCell = EditorForm(Cell(ctx, ctx.CurCol));
    w.Text1.text = ctx.EditStartCell;
    ctx.draw.ActiveFontSet = 1;
    ctx.EditMaxLength = ctx.Prompts ? ctx.Prompts->PromptMaxLen : 3000;
    e.rowHeight = StoredRowHeight(ctx, s, ctx.CurRow);
  }

  // The tool-bar strip gives way to the edit buttons.
  for (int n = 1; n <= 14; ++n) w.Cmm[static_cast<size_t>(n)].visible = false;
  int bw = w.port ? w.port->ButtonWidth() : 0, bh = w.port ? w.port->ButtonHeight() : 0;
  // Places the three buttons from right to left and gives the entry line what remains. With an
  // inner width of 9000, a margin of 300, 15 twips per pixel and buttons 400 wide, x goes from
  // 8730 to 7530; a Text1 starting at 60 then gets 7530 - 15 - 60 = 7455.
  int x = w.innerWidth() - ctx.GridMargin + 2 * p;
  for (int n = 2; n >= 0; --n) {
    x -= bw;
    e.Cmd[static_cast<size_t>(n)].rect = {x, w.Text1.rect.top, bw, bh};
    e.Cmd[static_cast<size_t>(n)].visible = !layout;
  }
  w.Text1.rect.width = std::max(x - p - w.Text1.rect.left, p);
  e.Text1MaxLength = ctx.EditMaxLength;
  e.Text2.maxLength = ctx.EditMaxLength;
  e.editing = true;

  int available = t.Width(ctx.CurCol);
  if (layout && ctx.CurCol == 2) {
    // -1 lets Ctrl+Enter insert a line break in MultiLineKeyDown; 0 refuses it and has line breaks
    // removed before storing.
    ctx.EditLineBreaks = -1;
    PlainText(ctx, ctx.EditStartCell);
    FindTagMarkers(ctx, w.Text1.text);
    // When the cells to the right are all empty, the editor may spread over them. With column 2
    // starting at 2000 and the last column ending at 9000, 7000 twips are available.
    bool rightEmpty = true;
    for (int c = 3; c <= std::min(t.SlotColCount, kMaxColumns); ++c) rightEmpty = rightEmpty && Cell(ctx, c).empty();
    if (rightEmpty) available = t.Left(std::min(t.SlotColCount, kMaxColumns) + 1) - t.Left(2);
  }
  // Rounded down to whole pixels: 1000 at 15 twips per pixel becomes 66 * 15 = 990.
  available = available / p * p;

  // Narrow columns, and layout columns other than 2, are edited in the entry line itself.
  // Everything else goes on to the multi-line editor.
  if (available <= ctx.NarrowColumnWidth || (layout && ctx.CurCol != 2)) {
    ctx.EditLineBreaks = 0;
    e.Text1InfoBackground = true;
    e.Text1Caret = e.Text1SelectionStart = static_cast<int>(w.Text1.text.size());
    Show(ctx, s);
    return;
  }
  OpenMultiLineEditor(ctx, s, available);
}

bool EntryLineKeyDown(ListContext& ctx, int s, int keyCode, int shift) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  // Recorded before the focus moves, because EntryLineFocusLost reads it to choose between storing
  // and restoring.
  ctx.EditEndKey = keyCode;
  if (keyCode == kEnterKey || keyCode == kEscKey || keyCode == kUpKey || keyCode == kDownKey) {
    MoveFocus(ctx, s, EditFocus::Grid);
    return true;
  }
  if (keyCode == kKeyV && (shift & kCtrl) && ctx.services.clipboard) {
    // This only warns. The key is passed on, so the control still does the paste.
    size_t length = ctx.Window(s).Text1.text.size() + ctx.services.clipboard->Text().size();
    // A negative limit is raised to 0 first, as the cast would turn it into a huge number.
    if (length > static_cast<size_t>(std::max(e.Text1MaxLength, 0))) Beep(ctx);
  }
  return false;
}

bool EntryLineKeyPress(ListContext& ctx, int s, char ch) {
  if (ch == '\r' || ch == '\n' || ch == '\x1b') return false;  // Enter and Esc type nothing
  if (TypedCharRefused(KindOf(s, false, ctx.Slot(s).SlotCol), ch)) {
    Beep(ctx);
    return false;
  }
  return true;
}

void EntryLineChanged(ListContext& ctx, int s, const std::string& text, int caret) {
  ListWindow& w = ctx.Window(s);
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  // A change reported while the filter runs is taken over as it is, so filtering does not start
  // inside itself.
  if (e.FilterBusy) {
    w.Text1.text = text;
    return;
  }
  e.FilterBusy = true;
  w.Text1.text = FilterChange(ctx, KindOf(s, false, ctx.Slot(s).SlotCol), w.Text1.text, text);
  e.Text1Caret = e.Text1SelectionStart = std::clamp(caret, 0, static_cast<int>(w.Text1.text.size()));
  e.FilterBusy = false;
  Show(ctx, s);
}

void EntryLineFocusLost(ListContext& ctx, int s, EditFocus to) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  // The edit goes on when the multi-line editor has taken over, when the editable check moved the
  // focus, or when one of the edit buttons was pressed.
  if (e.Text2.visible || ctx.EditCheckBusy != 0 || to == EditFocus::EditButton) return;
  if (!e.editing) return;
  ListWindow& w = ctx.Window(s);
  SlotTables& t = ctx.Slot(s);
  e.Text1InfoBackground = false;
  // Clears `editing` before anything is stored, so a focus event raised by the steps below cannot
  // end the edit twice. Text1 keeps its text even where it is hidden.
  TextComplete(ctx, s);
  int keepSlot = ctx.WinSlot;
  ctx.WinSlot = s;
  int key = ctx.EditEndKey;
  if (key == kEnterKey || key == kUpKey || key == kDownKey) {
    ctx.ScreenText = PlainText(ctx, ctx.EditStartCell);
    std::string typed = w.Text1.text;
    // The typed text is joined with its tags before comparing, so that an edit that changed
    // nothing marks nothing as changed.
    if (JoinTaggedText(ctx, typed) != ctx.EditStartCell) {
      ctx.CurRow = t.SlotRow;
      ctx.CurCol = t.SlotCol;
      // TextAltered stores the whole row, so LineCells is filled with this row again before the
      // edited cell is set in it.
      TakeRow(ctx, s, ctx.CurRow);
      PlainText(ctx, ctx.EditStartCell);
      Cell(ctx, ctx.CurCol) = JoinTaggedText(ctx, typed);
      TextAltered(ctx);
    }
    // EntryLineKeyDown took the arrow key to end the edit, so it is sent again for the layout grid
    // to move by.
    if (s == kLayoutSlot && ctx.services.keys) {
      if (key == kUpKey) SendKeystrokes(*ctx.services.keys, "{up}", false);
      if (key == kDownKey) SendKeystrokes(*ctx.services.keys, "{down}", false);
    }
  } else if (key == kEscKey) {
    if (s == kLayoutSlot) {
      TakeRow(ctx, s, t.SlotRow);
      Cell(ctx, t.SlotCol) = ctx.EditStartCell;
      Hooks(ctx).JoinLayoutLine(ctx, t.SlotRow);
    }
    w.Text1.text = PlainText(ctx, ctx.EditStartCell);
  }
  ctx.WinSlot = keepSlot;
  Show(ctx, s);
}

// MultiLineFocusLost turns the titles on again, title 1 only when the production mode is not 2.
void MultiLineGotFocus(ListContext& ctx, int s) { Hooks(ctx).EnableMenuTitles(1, 9, false); }

KeyResult MultiLineKeyDown(ListContext& ctx, int s, int keyCode, int shift) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  ListWindow& w = ctx.Window(s);
  SlotTables& t = ctx.Slot(s);
  // The start of the selection is where the coming change begins. KeepMarkersInStep needs it to
  // tell which markers were added or removed.
  e.CaretBefore = std::min(e.Text2.caret, e.Text2.selectionStart);
  ctx.EditEndKey = keyCode;
  if (keyCode == kEnterKey) {
    if ((shift & kCtrl) && ctx.EditLineBreaks == -1) return KeyResult::InsertLineBreak;
    // Enter has nothing to store, because MultiLineChanged has already stored each change. It
    // updates the tag label and leaves.
    ShowTagLabelPlain(ctx, s, e.Text2.text);
    MoveFocus(ctx, s, EditFocus::Grid);
    return KeyResult::Swallow;
  }
  if (keyCode != kEscKey) return KeyResult::Pass;
  int keepSlot = ctx.WinSlot;
  ctx.WinSlot = s;
  if (s == kLayoutSlot) {
    TakeRow(ctx, s, t.SlotRow);
    Cell(ctx, t.SlotCol) = ctx.EditStartCell;
    Hooks(ctx).JoinLayoutLine(ctx, t.SlotRow);
    std::string shown = PlainText(ctx, ctx.EditStartCell);
    e.Text2.text = w.Text1.text = shown;
    // Edits may have shifted or dropped markers, so they are found again in the restored text.
    FindTagMarkers(ctx, shown);
    ShowTagLabelPlain(ctx, s, shown);
  } else {
    ctx.CurRow = t.SlotRow;
    ctx.CurCol = t.SlotCol;
    TakeRow(ctx, s, ctx.CurRow);
    // The stored cell is brought to the editor's form first, as its line breaks are kept
    // differently. The row is written back only if it differs from the starting text.
    if (EditorForm(Cell(ctx, ctx.CurCol)) != e.EditStartText) {
      Cell(ctx, ctx.CurCol) = e.EditStartText;
      e.Text2.text = e.EditStartText;
      TextAltered(ctx);
    }
    w.Text1.text = e.EditStartText;
  }
  ctx.WinSlot = keepSlot;
  // Hidden before the display is synced, so a change reported for the restored text ends at the
  // visibility check in MultiLineChanged.
  e.Text2.visible = false;
  Show(ctx, s);
  MoveFocus(ctx, s, EditFocus::Grid);
  return KeyResult::Swallow;
}

bool MultiLineKeyPress(ListContext& ctx, int s, char ch) {
  // Enter is decided in MultiLineKeyDown, so its character is not typed as well.
  if (ch == '\r' || ch == '\x1b') return false;
  if (TypedCharRefused(KindOf(s, true, ctx.Slot(s).SlotCol), ch)) {
    Beep(ctx);
    return false;
  }
  return true;
}

std::optional<std::string> MultiLinePaste(ListContext& ctx, int s, const std::string& text) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  int selected = std::abs(e.Text2.caret - e.Text2.selectionStart);
  e.CaretBefore = std::min(e.Text2.caret, e.Text2.selectionStart);
  // Selected text will be replaced, so it counts as free room. With a limit of 500, 490 characters
  // and 5 of them selected, room is 500 - 485 = 15.
  long room = static_cast<long>(ctx.EditMaxLength) - (static_cast<long>(e.Text2.text.size()) - selected);
  if (static_cast<long>(text.size()) <= room) return text;
  Beep(ctx);
  int answer = ctx.services.dialogs->ShowMessage("Part will be lost", platform::kButtonsOkCancel,
                                                 "Paste - too much text", ctx.HelpId);
  if (answer == platform::kCancel) return std::nullopt;
  // Room can be negative when the text is already over the limit; then nothing is inserted.
  std::string fits = text.substr(0, static_cast<size_t>(std::max(room, 0L)));
  // A line break is not cut in two.
  if (!fits.empty() && fits.back() == '\r') fits.pop_back();
  return fits;
}

void MultiLineChanged(ListContext& ctx, int s, const std::string& text, int caret, int selectionStart) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  // Kept because FilterChange finds what is new by comparing with the text before the change.
  std::string before = e.Text2.text;
  e.Text2.text = text;
  e.Text2.caret = caret;
  e.Text2.selectionStart = selectionStart;
  // For a hidden editor, or during filtering, the text and caret are recorded and nothing is
  // stored.
  if (!e.Text2.visible || e.FilterBusy) return;
  e.FilterBusy = true;
  e.Text2.text = FilterChange(ctx, KindOf(s, true, t.SlotCol), before, text);
  e.FilterBusy = false;
  int keepSlot = ctx.WinSlot;
  ctx.WinSlot = s;
  // Uses CaretBefore from before this change, so it must run before the next line moves it on.
  if (s == kLayoutSlot) KeepMarkersInStep(ctx, e.Text2.text, e.CaretBefore);
  e.CaretBefore = std::min(caret, selectionStart);
  // An unarmed change is skipped once: the markers are brought in step, but nothing is stored.
  if (!e.ChangeArmed) {
    e.ChangeArmed = true;
    ctx.WinSlot = keepSlot;
    return;
  }
  ctx.CurRow = t.SlotRow;
  ctx.CurCol = t.SlotCol;
  TakeRow(ctx, s, ctx.CurRow);
  std::string stored = e.Text2.text;
  // Line breaks are taken out of the stored copy; the text in the editor stays as it is.
  if (ctx.EditLineBreaks == 0) RemoveLineBreaks(stored);
  Cell(ctx, ctx.CurCol) = JoinTaggedText(ctx, stored);
  w.Text1.text = stored;
  e.Text1Caret = e.Text1SelectionStart = std::min(caret, static_cast<int>(stored.size()));
  TextAltered(ctx);
  // TextAltered has set the new rowHeight, so the editor is laid over the row again at its new
  // size.
  if (e.RowHeightChanged) PlaceOverRow(ctx, s);
  ctx.WinSlot = keepSlot;
  Show(ctx, s);
}

void MultiLineCaretMoved(ListContext& ctx, int s, int caret) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  e.Text2.caret = caret;
  ShowTagAtCaret(ctx, s, e.Text2.text, caret);
  Show(ctx, s);
}

void MultiLineFocusLost(ListContext& ctx, int s, EditFocus to) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  // The edit stays open while the user goes to an edit button or works in the tag window.
  if (to == EditFocus::EditButton || Hooks(ctx).TagWindowActive()) return;
  if (!e.editing) return;
  CellEditHooks& hooks = Hooks(ctx);
  hooks.EnableMenuTitles(2, 9, true);
  hooks.EnableMenuTitles(1, 1, hooks.ProductionMode() != 2);
  if (s == kLayoutSlot) {
    hooks.SetSectionAltered(hooks.ProductionMode());
  } else if (s >= kFirstRowStore && s <= kLastRowStore) {
    ctx.rowShared.TableInfo[static_cast<size_t>(s)].Changed = -1;
  }
  // The text was stored as it changed, so ending here only restores the tool bar and hides the
  // editor.
  TextComplete(ctx, s);
  e.Text2.visible = false;
  Show(ctx, s);
}

// Works on WinSlot's window and expects LineCells to hold row CurRow with the new cell text in
// place. Afterwards RowHeightChanged tells the caller whether the row must be laid out again, and
// LineCells holds the cursor row.
void TextAltered(ListContext& ctx) {
  int s = ctx.WinSlot;
  SlotTables& t = ctx.Slot(s);
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  CellEditHooks& hooks = Hooks(ctx);
  e.RowHeightChanged = false;
  int screenHeight = ctx.services.screen ? ctx.services.screen->HeightTwips() : 0;
  int col = std::clamp(ctx.CurCol, 1, kMaxColumns);
  int row = ctx.CurRow;
  auto capAtScreen = [&](int h) {
    // A screen height of 0 means there is no screen service, and the height is then not limited.
    if (screenHeight > 0 && h > screenHeight) {
      hooks.SystemMessage(ctx, "Limiting to screen height", "Too much text");
      h = screenHeight;
    }
    return h;
  };

  if (s == kLayoutSlot) {
    hooks.SetSectionAltered(hooks.CurrentSection());
    std::vector<std::string>& tags = ctx.draw.CellTags;
    // While column 2 is in the multi-line editor, its live tags are in MarkerTags, so they replace
    // the cell's tags. Entry 0 holds the text itself and the tags follow from 1. In other cases
    // PlainText takes them from the cell.
    if (col == 2 && e.Text2.visible) {
      tags = ctx.MarkerTags;
      if (tags.size() < 2) tags.resize(2);
      tags[0] = e.Text2.text;
      if (ctx.EditLineBreaks == 0) RemoveLineBreaks(tags[0]);
    } else {
      PlainText(ctx, Cell(ctx, col));
    }
    Cell(ctx, col) = JoinTaggedText(ctx, tags[0]);
    hooks.JoinLayoutLine(ctx, row);
    ctx.draw.ActiveFontSet = hooks.LayoutFontSet();
    int h = capAtScreen(hooks.MeasureLineHeight(ctx));
    ctx.MeasuredHeight = h;
    // At an unchanged height repainting the row is enough. A new height moves the rows below, so
    // it is stored and the window's rows are refreshed.
    if (h == hooks.LayoutLineHeight(ctx, row)) {
      RefreshCurrentRow(ctx);
    } else {
      e.RowHeightChanged = true;
      hooks.SetLayoutLineHeight(ctx, row, h);
      RefreshRowCount(ctx);
    }
    // Callers go on using the cursor row, column and cells, so they are set again after the
    // refresh.
    ctx.CurRow = t.SlotRow;
    ctx.CurCol = col;
    hooks.SplitLayoutLine(ctx, ctx.CurRow);
    e.rowHeight = hooks.LayoutLineHeight(ctx, ctx.CurRow);
    return;
  }

  ccz* store = ctx.RowStore(s);
  if (!store) return;
  ctx.rowShared.TableInfo[static_cast<size_t>(s)].Changed = -1;
  if (s == kDatabaseSlot) {
    hooks.SetDatabaseChanged();
    hooks.UnloadSideWindows(ctx);
  }
  hooks.MarkChanged(ctx);
  store->Putd(row);
  // Read back so that the height is measured on the row as stored.
  store->Getd(row);
  ctx.draw.ActiveFontSet = 1;
  int h = capAtScreen(ctx.hooks->MeasureDatabaseRow(ctx));
  ctx.MeasuredHeight = h;
  if (h == store->Geth(row)) {
    RefreshCurrentRow(ctx);
  } else {
    e.RowHeightChanged = true;
    store->Puth(row, h);
    RefreshRowCount(ctx);
  }
  ctx.CurRow = t.SlotRow;
  ctx.CurCol = col;
  store->Getd(ctx.CurRow);
  e.rowHeight = store->Geth(ctx.CurRow);
}

void TextComplete(ListContext& ctx, int s) {
  ListWindow& w = ctx.Window(s);
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(s)];
  // Button 14 stays hidden until the window is laid out again.
  for (int n = 1; n <= 13; ++n) w.Cmm[static_cast<size_t>(n)].visible = true;
  w.Cmm[14].visible = false;
  for (ButtonState& b : e.Cmd) b.visible = false;
  e.LabelH.visible = false;
  e.Text1MaxLength = 3000;
  ctx.EditMaxLength = 3000;
  // The layout window keeps its entry line on show between edits; the others show it only during
  // one.
  if (s != kLayoutSlot) w.Text1.visible = false;
  // The entry line took the tool-bar strip's place while the edit ran; it gives the
  // place back, or it would cover the lower row of buttons it stands beside.
  const ButtonState& beside = w.Cmm[s == kLayoutSlot ? 14 : 13];
  // With the button at 5000, the entry line at 60 and 15 twips per pixel, the width is 5000 - 60 -
  // 60 = 4880. It is at least one pixel.
  w.Text1.rect.width = std::max(beside.rect.left - w.Text1.rect.left - 4 * Px(ctx), Px(ctx));
  // EntryLineGotFocus refuses to start an edit until this is false.
  e.editing = false;
}

bool MultiLineEditorOpen(const ListContext& ctx) {
  for (const CellEditState& e : ctx.CellEdits)
    if (e.Text2.visible) return true;
  return false;
}

bool FocusMultiLineEditor(ListContext& ctx) {
  for (int s = 1; s <= WinSlotCount; ++s) {
    if (!ctx.CellEdits[static_cast<size_t>(s)].Text2.visible) continue;
    MoveFocus(ctx, s, EditFocus::MultiLine);
    return true;
  }
  return false;
}

void KeepMarkersInStep(ListContext& ctx, const std::string& text, int caretBefore) {
  std::vector<std::string>& tags = ctx.MarkerTags;
  std::vector<int>& positions = ctx.MarkerPositions;
  if (tags.size() < 2) tags.resize(2);
  positions.resize(tags.size());
  // A text without '#' still has tag 1, so at least one entry is kept. The first marker typed into
  // such a text therefore takes over tag 1.
  int n = std::max(CountOccurrences(text, "#"), 1);
  int u = static_cast<int>(tags.size()) - 1;
  if (n != u) {
    int limit = std::clamp(caretBefore, 0, static_cast<int>(text.size()));
    // Counts the markers before the change. Their tags stay where they are.
    int b = caretBefore < 1 ? 0 : CountOccurrences(std::string_view(text).substr(0, static_cast<size_t>(limit)), "#");
    if (n < u) {
      // The markers at the caret went, with their tags; the later ones move down.
      b = std::min(b, n);
      // With three tags, two markers left and one before the caret, tag 3 moves to place 2 and the
      // list is cut to two.
      for (int i = b + 1; i <= n; ++i) {
        tags[static_cast<size_t>(i)] = tags[static_cast<size_t>(i + (u - n))];
        positions[static_cast<size_t>(i)] = positions[static_cast<size_t>(i + (u - n))];
      }
      tags.resize(static_cast<size_t>(n) + 1);
      positions.resize(static_cast<size_t>(n) + 1);
    } else {
      // New markers at the caret get empty tags; the later ones move up.
      b = std::min(b, u);
      tags.resize(static_cast<size_t>(n) + 1);
      positions.resize(static_cast<size_t>(n) + 1);
      // Runs from the last tag down so that none is overwritten before it has moved. With two
      // tags, three markers and one before the caret, tag 2 moves to place 3 and place 2 is
      // cleared.
      for (int i = u; i >= b + 1; --i) {
        tags[static_cast<size_t>(i + (n - u))] = tags[static_cast<size_t>(i)];
        positions[static_cast<size_t>(i + (n - u))] = positions[static_cast<size_t>(i)];
      }
      for (int i = b + 1; i <= b + (n - u); ++i) tags[static_cast<size_t>(i)].clear();
    }
  }
  // Positions count from 1, so 0 means no marker. For "a#b#" they become 2 and 4.
  positions[1] = 0;
  size_t k = 1;
  for (size_t i = 0; i < text.size() && k < positions.size(); ++i)
    if (text[i] == '#') positions[k++] = static_cast<int>(i) + 1;
}

void ShowTagAtCaret(ListContext& ctx, int s, const std::string& text, int caret) {
  if (s != kLayoutSlot) return;
  ListWindow& w = ctx.Window(s);
  const std::vector<std::string>& tags = ctx.MarkerTags;
  const std::vector<int>& positions = ctx.MarkerPositions;
  if (text.find('#') == std::string::npos) {
    ctx.CurrentTagIndex = 1;
    w.Panel[4].text = " " + ctx.hooks->DescribeTag(tags.size() > 1 ? tags[1] : std::string());
    return;
  }
  // Finds the last marker at or before the caret.
  int i = 0;
  for (size_t k = 1; k < positions.size(); ++k)
    if (positions[k] >= 1 && positions[k] <= caret) i = static_cast<int>(k);
  bool closed = false;
  if (i > 0) {
    // The position counted from 1 is also the index just after the '#'. In "a#b>c", caret 3 is
    // still inside the tag, while at caret 4 the '>' lies before it, so the tag is closed and the
    // general label is shown.
    size_t from = static_cast<size_t>(positions[static_cast<size_t>(i)]);
    size_t to = std::min(static_cast<size_t>(std::max(caret, 0)), text.size());
    closed = from < to && text.find('>', from) < to;
  }
  if (i == 0 || closed || static_cast<size_t>(i) >= tags.size()) {
    ctx.CurrentTagIndex = 0;
    w.Panel[4].text = kEmbeddedTags;
    return;
  }
  ctx.CurrentTagIndex = i;
  w.Panel[4].text = " " + ctx.hooks->DescribeTag(tags[static_cast<size_t>(i)]);
}

}  // namespace listwin
