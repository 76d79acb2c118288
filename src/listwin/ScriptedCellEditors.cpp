/*
 * Drives the cell-editing handlers from program calls: focus changes, keys, typed text, pasting,
 * dropping and selecting. It remembers which slot and which control has the focus, and sends each
 * key to that control's handlers before making the edit itself. Edits run through Replace, which
 * builds the new text and hands it with the new caret to the change handler. Texts, carets and
 * selections are read from the context, so what a handler changes there counts for the next step.
 */
#include "listwin/ScriptedCellEditors.h"

#include <algorithm>

#include "listwin/ListKeys.h"

namespace listwin {

void ScriptedCellEditors::SetFocus(ListContext& ctx, int slot, EditFocus target) {
  if (slot == slot_ && target == focus_) return;
  int oldSlot = slot_;
  EditFocus old = focus_;
  // The new focus is recorded before any handler runs, so a handler that sets the focus again
  // starts from the new state and its choice stands.
  slot_ = slot;
  focus_ = target;
  if (old == EditFocus::EntryLine) EntryLineFocusLost(ctx, oldSlot, target);
  if (old == EditFocus::MultiLine) MultiLineFocusLost(ctx, oldSlot, target);
  // The handlers of the leaving control may have moved the focus on already.
  if (slot_ != slot || focus_ != target) return;
  if (target == EditFocus::EntryLine) EntryLineGotFocus(ctx, slot);
  if (target == EditFocus::MultiLine) MultiLineGotFocus(ctx, slot);
}

// Puts text in place of the characters from..to of the focused editor, with both positions clamped
// to the present text. With the focus on the grid nothing happens.
void ScriptedCellEditors::Replace(ListContext& ctx, int from, int to, const std::string& text) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(slot_)];
  if (focus_ == EditFocus::EntryLine) {
    std::string now = ctx.Window(slot_).Text1.text;
    from = std::clamp(from, 0, static_cast<int>(now.size()));
    to = std::clamp(to, from, static_cast<int>(now.size()));
    // The entry line takes only what fits.
    int room = std::max(e.Text1MaxLength - (static_cast<int>(now.size()) - (to - from)), 0);
    std::string put = text.substr(0, std::min(text.size(), static_cast<size_t>(room)));
    now = now.substr(0, static_cast<size_t>(from)) + put + now.substr(static_cast<size_t>(to));
    EntryLineChanged(ctx, slot_, now, from + static_cast<int>(put.size()));
  } else if (focus_ == EditFocus::MultiLine) {
    std::string now = e.Text2.text;
    from = std::clamp(from, 0, static_cast<int>(now.size()));
    to = std::clamp(to, from, static_cast<int>(now.size()));
    now = now.substr(0, static_cast<size_t>(from)) + text + now.substr(static_cast<size_t>(to));
    int caret = from + static_cast<int>(text.size());
    MultiLineChanged(ctx, slot_, now, caret, caret);
  }
}

void ScriptedCellEditors::Insert(ListContext& ctx, const std::string& text) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(slot_)];
  int caret = focus_ == EditFocus::EntryLine ? e.Text1Caret : e.Text2.caret;
  int start = focus_ == EditFocus::EntryLine ? e.Text1SelectionStart : e.Text2.selectionStart;
  // The caret may stand before or after the selection's start, so the two are put in order: caret
  // 2 and start 5 replace 2..5. When they are equal, the text is purely inserted.
  Replace(ctx, std::min(caret, start), std::max(caret, start), text);
}

// Offers the key to the focused control's handler first and makes an edit only if the handler lets
// it through. After that only Backspace and Delete do anything here; characters come in through
// Type.
void ScriptedCellEditors::Press(ListContext& ctx, int keyCode, int shift) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(slot_)];
  if (focus_ == EditFocus::Grid) {
    // While no slot has been given the focus, the key goes to the context's current window.
    ListKeyDown(ctx, slot_ ? slot_ : ctx.WinSlot, keyCode, shift);
    return;
  }
  bool entry = focus_ == EditFocus::EntryLine;
  if (entry) {
    if (EntryLineKeyDown(ctx, slot_, keyCode, shift)) return;
  } else {
    KeyResult r = MultiLineKeyDown(ctx, slot_, keyCode, shift);
    if (r == KeyResult::Swallow) return;
    if (r == KeyResult::InsertLineBreak) {
      Insert(ctx, "\r\n");
      return;
    }
  }
  // Read after the handler has run, so that a caret or selection it moved is the one used.
  int caret = entry ? e.Text1Caret : e.Text2.caret;
  int start = entry ? e.Text1SelectionStart : e.Text2.selectionStart;
  int from = std::min(caret, start), to = std::max(caret, start);
  if (keyCode == kKeyBackspace) {
    // A selection is deleted as it stands; without one, the character before the caret goes, so
    // caret 3 removes 2..3. At the start of the text the range stays empty.
    if (from == to && from > 0) --from;
    Replace(ctx, from, to, "");
  } else if (keyCode == kKeyDelete) {
    int size = static_cast<int>(entry ? ctx.Window(slot_).Text1.text.size() : e.Text2.text.size());
    // Without a selection the character after the caret goes; at the end of the text the range
    // stays empty.
    if (from == to && to < size) ++to;
    Replace(ctx, from, to, "");
  }
}

void ScriptedCellEditors::Type(ListContext& ctx, const std::string& text) {
  for (char ch : text) {
    // Asked anew for each character, because the handlers of the one before may have moved the
    // focus.
    if (focus_ == EditFocus::Grid) {
      ListKeyPress(ctx, slot_ ? slot_ : ctx.WinSlot, ch);
      continue;
    }
    auto code = static_cast<unsigned char>(ch);
    // Key-down handlers get letters by their upper-case code, so 'a' (97) arrives as 65, while the
    // key-press handlers get the character itself.
    int key = code >= 'a' && code <= 'z' ? code - 32 : code;
    if (focus_ == EditFocus::EntryLine) {
      if (EntryLineKeyDown(ctx, slot_, key, 0)) continue;
      if (!EntryLineKeyPress(ctx, slot_, ch)) continue;
    } else {
      // Anything but Pass ends this character; the line break a handler may ask for is inserted by
      // Press.
      if (MultiLineKeyDown(ctx, slot_, key, 0) != KeyResult::Pass) continue;
      if (!MultiLineKeyPress(ctx, slot_, ch)) continue;
    }
    Insert(ctx, std::string(1, ch));
    // The caret is read back after the insertion, and the focus is checked again because the
    // change handler may have moved it.
    if (focus_ == EditFocus::MultiLine) MultiLineCaretMoved(ctx, slot_, ctx.CellEdits[static_cast<size_t>(slot_)].Text2.caret);
  }
}

void ScriptedCellEditors::Paste(ListContext& ctx) {
  std::string clip = ctx.services.clipboard ? ctx.services.clipboard->Text() : std::string();
  if (focus_ == EditFocus::EntryLine) {
    // The key comes before the text, as on a keyboard, and a handler that takes Ctrl+V for itself
    // stops the paste.
    if (EntryLineKeyDown(ctx, slot_, 'V', kCtrl)) return;
    Insert(ctx, clip);
  } else if (focus_ == EditFocus::MultiLine) {
    if (MultiLineKeyDown(ctx, slot_, 'V', kCtrl) != KeyResult::Pass) return;
    // The handler decides what is inserted: it may return another text, or none to refuse the
    // paste.
    std::optional<std::string> put = MultiLinePaste(ctx, slot_, clip);
    if (put) Insert(ctx, *put);
  }
}

void ScriptedCellEditors::Drop(ListContext& ctx, const std::string& text, int at) {
  if (focus_ != EditFocus::MultiLine) return;
  std::optional<std::string> put = MultiLinePaste(ctx, slot_, text);
  // A drop raises no key: the editor's caret before the change is the one left behind.
  if (put) Replace(ctx, at, at, *put);
}

// Sets the positions without calling a handler or checking them against the text; Replace clamps
// them when they are used. The caret goes to `to`, so a `from` greater than `to` makes a backward
// selection.
void ScriptedCellEditors::Select(ListContext& ctx, int from, int to) {
  CellEditState& e = ctx.CellEdits[static_cast<size_t>(slot_)];
  if (focus_ == EditFocus::EntryLine) {
    e.Text1SelectionStart = from;
    e.Text1Caret = to;
  } else {
    e.Text2.selectionStart = from;
    e.Text2.caret = to;
  }
}

// Passes on the button's own rectangle from the focused slot's state; n must be an index into Cmd.
void ScriptedCellEditors::ClickEditButton(ListContext& ctx, int n) {
  EditButtonClick(ctx, slot_, n, ctx.CellEdits[static_cast<size_t>(slot_)].Cmd[static_cast<size_t>(n)].rect);
}

}  // namespace listwin
