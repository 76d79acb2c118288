#pragma once
// Keys on a list window's grid and the clicks on its tool-bar buttons. A key becomes a
// cursor or scroll move (applied by setting a scroll bar, whose change repaints), an
// event for the screen procedure, or a small service done here for every screen
// (copying the cursor cell, pasting into an empty layout cell, halting a print run).
// A tool-bar button only sends its key's keystroke to the program, so a click and a
// key press take the same path; a hidden button never disables its key.

#include "listwin/Contract.h"

namespace listwin {

// Key-down on picture `pictureIndex` (0 the grid) of slot s's window; keyCode is the key
// code of Keystrokes.h (Windows virtual-key numbers), shift the KeyModifier bits.
void ListKeyDown(ListContext& ctx, int s, int keyCode, int shift, int pictureIndex = 0);
// A character typed on the grid: in the trial balance window, a printable character on
// an empty cell of a code row starts its entry ("-f2" with the character in ScreenText).
void ListKeyPress(ListContext& ctx, int s, char ch);
// F1 seen by the window before its controls.
void ListWindowKeyDown(ListContext& ctx, int s, int keyCode);
// A click on tool-bar button `Cmm`(n), n = 1..14.
void ToolbarButtonClick(ListContext& ctx, int s, int n);
// A click on an edit button `Cmd`(n), n = 0 "Cancel", 1 "Menu F4", 2 "Enter", shown
// while a cell is edited; `button` is where that button stands in the window (twips).
void EditButtonClick(ListContext& ctx, int s, int n, const Rect& button);

}  // namespace listwin
