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

// `MouseKeys` bits: the mouse buttons and keys held while the wheel turns.
enum MouseKeyFlag : int {
  kMouseKeyLeft = 0x01,
  kMouseKeyRight = 0x02,
  kMouseKeyShift = 0x04,
  kMouseKeyControl = 0x08,
  kMouseKeyMiddle = 0x10,
  kMouseKeyX1 = 0x20,
  kMouseKeyX2 = 0x40,
};
// One notch of a wheel, in the units of `Rotation`.
inline constexpr int kWheelNotch = 120;

// What the wheel hook hands a turn to: the list window's `MouseWheel`.
class WheelTarget {
 public:
  virtual ~WheelTarget() = default;
  virtual void MouseWheel(int mouseKeys, int rotation) = 0;
};

// `Mwheel`: gives the active list window the wheel turns over it, scroll bars
// included, so that no control of the window scrolls on its own. One window at a time.
// The desktop part puts the hook on the window's controls (Attach) and takes it off
// again (Detach); a window that has already gone is passed over.
class MouseWheelHook {
 public:
  virtual ~MouseWheelHook() = default;
  // `HookMouseWheel`: turns over the window go to its MouseWheel from now on; a window
  // hooked before is unhooked first.
  void Hook(WheelTarget& window);
  // `UnhookMouseWheel`: no window is hooked afterwards.
  void Unhook();
  WheelTarget* Hooked() const { return window_; }

  // A wheel message over the hooked window: the signed vertical delta (kWheelNotch a
  // notch, negative towards the user) with the MouseKeys flags. A high-resolution wheel
  // sends parts of a notch; they are gathered until a whole notch has turned, so that
  // a slow turn pages once per notch and not once per part. The whole notches go to
  // MouseWheel in one call; the rest waits for the next message, and a turn the other
  // way drops it. Returns whether MouseWheel was called.
  bool Turn(int mouseKeys, int delta);

 protected:
  virtual void Attach(WheelTarget&) {}
  virtual void Detach(WheelTarget&) {}

 private:
  WheelTarget* window_ = nullptr;
  int gathered_ = 0;
};

// The wheel part of a list window's Activate and Deactivate events: while TrapErrors is
// 1 the window that becomes active is hooked, and the hooked window is unhooked when
// it stops being active (a window that was not the hooked one leaves the hook alone,
// whatever order the desktop reports the two events in).
void WheelOnActivate(const ListContext& ctx, MouseWheelHook& hook, WheelTarget& window);
void WheelOnDeactivate(const ListContext& ctx, MouseWheelHook& hook, WheelTarget& window);

// The slot's own part of its window's Activate and Deactivate events. The layout editor
// (slot 12) carries the cell-style strip only while it is active; the nominal ledger
// (slot 6) keeps its work file open only while it is active. A window not yet given a
// slot (Tag "0") does nothing.
void ListWindowActivated(ListContext& ctx, int s);
void ListWindowDeactivated(ListContext& ctx, int s);

// The mouse moving over the tool-bar strip of slot s at (x, y) with buttons held:
// finds and drags a column border in the heading band. The window's sizingPointer
// tells which pointer to show.
void HeadingMouseMove(ListContext& ctx, int s, int button, int x, int y);
// The button released over the strip: the normal pointer, no column dragged.
void HeadingMouseUp(ListContext& ctx, int s);

// The user closes the window of slot s: runs the slot's closing work and marks the slot
// closed. Returns false when the window stays open (a cell editor open, the posting
// entries' check objecting, or the Format Contents screen finishing the close itself).
// A duty that fails is reported and the close goes on. The program's own closes are
// CloseListWindow's.
bool QueryUnloadListWindow(ListContext& ctx, int s);

}  // namespace listwin
