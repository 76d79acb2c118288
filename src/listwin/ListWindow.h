#pragma once
// Opening and laying out a list window, and painting, scrolling and refreshing it. The
// cursor moves in two steps: a key, a click or a screen writes the wanted row and column
// into SlotScrollRow and SlotScrollCol; the painter scrolls them into view, draws the
// cursor there and makes them the cursor (SlotRow, SlotCol).

#include <string>

#include "listwin/Contract.h"

namespace listwin {

// Opens the window of WinSlot for ScreenId as the screen prepared it. A slot above 1
// whose window is open only gets the focus.
void OpenListWindow(ListContext& ctx);
// A window left with Esc for another (see ListWindow::leftBehind) comes back on the
// screen as it was, in front, with its tables and cursor; the shared values stay the
// caller's. Any other window is left as it is. For a refusal that speaks of a window
// the user cannot see: the window comes back to be seen and mended.
void ShowLeftWindowAgain(ListContext& ctx, int s);
// Lays the window of WinSlot out again and repaints it; nothing for a main window
// narrower than 2000 twips or a slot without columns.
void LayoutListWindow(ListContext& ctx);
// Draws the column heading strip onto the hidden heading picture.
void PaintColumnHeadings(ListContext& ctx);
// A sunken frame round a rectangle of the tool-bar strip (twips).
void DrawCellFrame(ListContext& ctx, int x, int y, int width, int height);

// Draws the cursor at SlotScrollRow, SlotScrollCol and makes it the cursor.
void PaintListWindow(ListContext& ctx);
// Repaints the cursor row after its data changed.
void RefreshCurrentRow(ListContext& ctx);
// After rows came or went: new scroll range, every visible row repainted; keeps CurRow.
void RefreshRowCount(ListContext& ctx);
// Brings view and cursor to SlotScrollRow, SlotScrollCol; keeps CurCol.
void RepaintListWindow(ListContext& ctx);

// The subtitle panel of slot s's window, where a screen shows rows of its own (the
// data schedule editor its control rows): cleared, and control row `row` (negative)
// painted `line` row heights from the panel's top in font set 1, its cells asked of the
// slot's screen. Nothing is drawn when the window is not open or has no panel, while a
// list prints, or while a box is up (the screen is then in the middle of its own call).
// The contract's values stay as they were.
void ClearSubtitlePanel(ListContext& ctx, int s);
void PaintSubtitleRow(ListContext& ctx, int s, int row, int line);
// The two status labels of slot s's window (those of WinLabel1 and WinLabel2 when it
// opened) show these texts, each sized to its own and the second after the first.
void ShowStatusLabels(ListContext& ctx, int s, const std::string& label1, const std::string& label2);
void FocusListWindow(ListContext& ctx);
// Shows the part of the heading strip from the first shown column on.
void ScrollColumns(ListContext& ctx);
void InvalidateNominalLedger(ListContext& ctx);
void InvalidateTrialBalance(ListContext& ctx);

// The scroll painter: settles the asked-for row and column, the first row and column
// shown, and repaints only the rows that came into view (all of them when SlotShownBottom
// is 0). Rows that stay in view are shifted with two copies through the off-screen
// picture BitPic; a call that changes neither the rows shown nor the first column draws
// nothing. In the page view the entry under the asked-for row has its page settings
// loaded first, and any move of the horizontal bar repaints in full. One call costs in
// proportion to the rows on the screen, never to the row count.
void ScrollWindow(ListContext& ctx);

// Makes the window of slot s the current one (`ActivateListWindow`).
void ActivateListWindow(ListContext& ctx, int s);
// The window of slot s changed size (by the user, or to fill the main window): it
// becomes the current window and, once it has been laid out before, is laid out again.
// While a box is up (see ModalBox) it is laid out without painting its rows and
// without touching the shared values; the rows follow once the box has been answered.
void ListWindowResized(ListContext& ctx, int s);
// Lays out and paints again the windows that were laid out while a box was up; put
// off again while a box is still up. The shared values stay as they were.
void RepaintHeldWindows(ListContext& ctx);
// Whether the program's close of the posting entries (slot 5) runs the control-total
// check: Run, unless the caller has just run the check itself and may leave the
// schedule (or has moved on from it, as posting does).
enum class EntryCheck { Run, DoneByCaller };

// The program closes (unloads) the window of slot s when it is open; its tables stay.
// The slot's closing duties run first, as when the user closes it (see
// QueryUnloadListWindow), without the user's other refusals and focus moves: the trial
// balance writes its keyed comparatives, Configuration its settings and font sets, the
// layout editor offers to save a changed layout. The posting entries with unsaved
// changes meet the control-total check first: a schedule out of balance (or with a
// control total too large) keeps its window open, and its Replace window, after the
// check's message, and nothing is lost. Returns false only then; true when the window
// is closed, or was not open. A duty that fails is reported and the window closes all
// the same; the caller's shared values (Choice too) are kept.
bool CloseListWindow(ListContext& ctx, int s, EntryCheck check = EntryCheck::Run);

// The scroll bars of the current window: setting a value that differs from the bar's
// raises its change, which records the asked-for row or column and repaints.
void SetVScroll(ListContext& ctx, int value);
void SetHScroll(ListContext& ctx, int value);
void VScrollChanged(ListContext& ctx, int s, int value);
// For a screen that makes its rows as they are asked for: the row count of slot s and
// its vertical bar's range become `rows` at once, while the rows are being painted; the
// painter at work shows them.
void SetRowCountWhilePainting(ListContext& ctx, int s, int rows);
void HScrollChanged(ListContext& ctx, int s, int value);

}  // namespace listwin
