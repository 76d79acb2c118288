#pragma once
// The list window `frm` as the framework sees it: the state of its controls (where each
// stands, what it shows, the scroll bars' ranges and values), kept here in plain values
// so that opening, laying out, painting and keys can run and be tested with no display.
// A `WindowPort` realises one window on the desktop (or as a fake) and takes the state
// over whenever the framework has changed it; the `WindowHost` is the main window that
// the list windows live in.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Surface.h"

namespace listwin {

// A rectangle in twips, relative to the window's inner area.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct ScrollBarState {
  int min = 0, max = 0, value = 0;
  int smallChange = 1, largeChange = 1;
  bool enabled = false;
  bool visible = true;
  Rect rect;
};

struct LabelState {
  std::string text;
  bool visible = false;
  Rect rect;
};

struct ButtonState {
  bool visible = false;
  Rect rect;
};

class WindowPort;

// The product label of the tool-bar strip and the font it is printed in.
inline constexpr const char* kProductLabel = "Tavora";
inline const platform::FontSpec kProductLabelFont{"Times New Roman", 9, true, true, false};

struct ListWindow {
  std::string Tag = "0";  // the slot number as text once opened
  std::string Caption;
  int left = 0, top = 0;  // outer edges, twips
  int width = 0, height = 0;
  bool normalState = true;  // neither minimised nor maximised
  int innerWidth() const;
  int innerHeight() const;

  Rect Pict1;                                    // the whole inner area
  Rect Grid;                                     // Pic(0)
  Rect Highlight;                                // Pic(1)
  bool highlightVisible = false;
  bool highlightBorder = false;                  // Pic(1) framed while a cell is asked for
  platform::Rgb highlightColour = 0xD77800;      // the system highlight colour (dark)
  platform::HighlightOp highlightOp = platform::HighlightOp::MergePaint;
  Rect CursorBar;                                // Pic(2)
  Rect Subtitle;                                 // Pic(3)
  bool subtitleVisible = false;
  bool headingStrip = false;                     // the column headings show on Pict1
  int headingOffsetPx = 0;                       // x in picpnl shown at the strip's left
  int picpnlWidth = 0, picpnlHeight = 0;         // twips
  ScrollBarState Vscl1, hscl1;
  std::array<ButtonState, 15> Cmm{};             // 1..14
  std::array<LabelState, 5> Panel{};             // Panel1..Panel4
  LabelState Panel3D1;                           // product label
  LabelState Ptext1;                             // slot 5's prompt panel over the tool bar
  LabelState Text1;                              // one-line in-place editor
  int pageEntry = 0;                             // page view: the Format Contents entry loaded
  bool sizingPointer = false;                    // the west-east sizing pointer over the strip
  int sizingColumn = 0;                          // the column whose border is dragged; 0 none
  // By column (1..30): the width of the widest cell text painted since the columns were
  // last fitted, twips; and the columns the user sized by dragging their border, which
  // keep the width given them until the window opens again.
  std::vector<int> cellTextWidth;
  std::vector<bool> sizedByHand;
  // The control rows painted in the subtitle panel since it was cleared: row and line.
  std::vector<std::pair<int, int>> subtitleRows;
  bool closing = false;  // the program is closing the window: its duties are running
  // Esc took the user from this window to another one: the window is off the screen
  // (and out of the Window menu) but its slot stays open with all its tables, so that
  // what asks whether the slot is open still finds it; opening its screen again shows
  // it.
  bool leftBehind = false;

  std::unique_ptr<WindowPort> port;
};

// One list window on the desktop.
class WindowPort {
 public:
  virtual ~WindowPort() = default;
  virtual platform::Surface& GridSurface() = 0;     // Pic(0), where rows are painted
  virtual platform::Surface& SubtitleSurface() = 0; // Pic(3), the subtitle panel
  virtual platform::Surface& HeadingSurface() = 0;  // picpnl, the whole heading strip
  virtual platform::Surface& StripSurface() = 0;    // Pict1: frames round the grid
  // Outer less inner size of the window, twips.
  virtual int BorderWidth() const = 0;
  virtual int BorderHeight() const = 0;
  // Size of a tool-bar button, twips (all 14 are alike).
  virtual int ButtonWidth() const = 0;
  virtual int ButtonHeight() const = 0;
  virtual int ScrollBarWidth() const = 0;  // Vscl1
  virtual int LabelHeight() const = 0;     // Panel1
  // Takes over the window's state: geometry, texts, visibility, scroll bars. The
  // surfaces are sized to their rectangles before any drawing that follows.
  virtual void Sync(const ListWindow& window) = 0;
  // Shows what was painted since the last call.
  virtual void Refresh() = 0;
  virtual void FocusGrid() = 0;
  virtual void Close() = 0;
  // Takes the window off the screen without closing it (see ListWindow::leftBehind).
  virtual void Hide() = 0;
};

// The main window `mdif` as the list windows need it.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual std::unique_ptr<WindowPort> CreateWindow(int slot) = 0;
  virtual int InnerWidth() const = 0;   // twips
  virtual int InnerHeight() const = 0;
  // Makes the main window at least that high (twips).
  virtual void EnsureHeight(int twips) = 0;
  virtual int TwipsPerPixelX() const = 0;
  virtual int TwipsPerPixelY() const = 0;
  // True while a modal window of the desktop (a box, a picker, the prompt bar) is up.
  virtual bool ModalWindowUp() const { return false; }
  // Runs work once the present event has been handled, and no sooner than delayMs.
  // False when this host cannot put work off; the work is then dropped.
  virtual bool Later(std::function<void()> work, int delayMs) { return false; }
};

inline int ListWindow::innerWidth() const {
  return width - (port ? port->BorderWidth() : 0);
}
inline int ListWindow::innerHeight() const {
  return height - (port ? port->BorderHeight() : 0);
}

}  // namespace listwin
