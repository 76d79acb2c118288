#pragma once
// The mouse on a list window and the closing of one: picking a cell on the grid (the
// cursor moves by setting the scroll bars, as a key does), a click on the current cell
// acting as Enter, the right-click tag popup of the layout editor and the page view,
// dragging a column border on the heading strip, the mouse wheel, and what each window
// slot saves or refuses when the user closes it. Coordinates are twips.

#include "listwin/Contract.h"

namespace listwin {

// Mouse buttons as the events report them (bits).
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// The picture of the grid at (x, y), measured on `Pic`(0): 2 the cursor bar, 1 the
// cell highlight (both only while shown), else 0. x and y become the picture's own.
int GridPictureAt(const ListWindow& w, int& x, int& y);

// A press on picture `pictureIndex` (0 grid, 1 highlight, 2 cursor bar) of slot s at
// (x, y) on that picture; button and shift as MouseButton and KeyModifier bits.
void GridMouseDown(ListContext& ctx, int s, int pictureIndex, int button, int shift, int x, int y);
// A click (press and release) on the cell highlight of slot s.
void HighlightClick(ListContext& ctx, int s);

// `MouseWheel`: a turn towards the user (rotation 0 or less) pages down, away pages up;
// the keys are queued to the focused window.
void MouseWheel(ListContext& ctx, int mouseKeys, int rotation);

// The mouse moving over the tool-bar strip of slot s at (x, y) with buttons held:
// finds and drags a column border in the heading band. The window's sizingPointer
// tells which pointer to show.
void HeadingMouseMove(ListContext& ctx, int s, int button, int x, int y);
// The button released over the strip: the normal pointer, no column dragged.
void HeadingMouseUp(ListContext& ctx, int s);

// The user closes the window of slot s: runs the slot's closing work and marks the slot
// closed. Returns false when the window stays open (a cell editor open, the posting
// entries' check objecting, or the Format Contents screen finishing the close itself).
bool QueryUnloadListWindow(ListContext& ctx, int s);

}  // namespace listwin
