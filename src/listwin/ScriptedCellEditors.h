#pragma once
// The editors of the list windows with no display: the focus is kept here and moving it
// reports the focus leaving and arriving as the desktop does; keys, typing, pastes and
// drops act on the editors' state the way the real text boxes do (typing replaces the
// selection, the entry line takes at most its maximum length), so that a whole edit can
// be scripted in a test.

#include <string>

#include "listwin/CellEditing.h"

namespace listwin {

class ScriptedCellEditors : public CellEditorDisplay {
 public:
  void SetFocus(ListContext& ctx, int slot, EditFocus target) override;

  int FocusSlot() const { return slot_; }
  EditFocus Focus() const { return focus_; }

  // A key pressed in the focused editor (Enter, Esc, Up, Down, Backspace, Delete, ...).
  void Press(ListContext& ctx, int keyCode, int shift = 0);
  // Characters typed one by one into the focused editor (or onto the grid).
  void Type(ListContext& ctx, const std::string& text);
  // Ctrl+V in the focused editor with the clipboard's text.
  void Paste(ListContext& ctx);
  // Text dropped at a place in the multi-line editor (no key before it).
  void Drop(ListContext& ctx, const std::string& text, int at);
  // Selects characters from..to of the focused editor (caret at `to`).
  void Select(ListContext& ctx, int from, int to);
  // Clicks the edit button n (0 "Cancel", 1 "Menu F4", 2 "Enter").
  void ClickEditButton(ListContext& ctx, int n);

  int syncs = 0;
  void Sync(ListContext&, int) override { ++syncs; }

 private:
  void Insert(ListContext& ctx, const std::string& text);
  void Replace(ListContext& ctx, int from, int to, const std::string& text);
  int slot_ = 0;
  EditFocus focus_ = EditFocus::Grid;
};

}  // namespace listwin
