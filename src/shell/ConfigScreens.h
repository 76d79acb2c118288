#pragma once
// What the Configuration screen and the settings screens opened from it share: their
// screen ids, the services they reach outside the list-window framework, and two small
// steps every one of them takes (going back to the Configuration window, asking the
// same question again).

#include <optional>
#include <string>

#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"

namespace shell {

inline constexpr int kConfigurationScreen = 3030;
inline constexpr int kAccountRangesScreen = 3040;
inline constexpr int kControlCodesScreen = 3050;
inline constexpr int kVatCodesScreen = 3060;
inline constexpr int kFontSetScreen = 3070;
inline constexpr int kMarginsScreen = 3080;
inline constexpr int kPasswordsScreen = 3110;

// The Configuration window's slot; the settings screens open in slot 1 beside it.
inline constexpr int kConfigurationSlot = 3;
inline constexpr int kSettingsSlot = 1;

// What the settings screens need of the windows and subsystems around them. The
// program puts its own in place, and tests record the calls.
class ConfigLinks {
 public:
  virtual ~ConfigLinks() = default;
  // The formed accounts no longer match: the layout editor, the page view and Format
  // Contents close, and the accounts are to be formed again.
  virtual void UnloadSideWindows(listwin::ListContext&) = 0;
  // The rounding corrections of every trial-balance column are to be worked out afresh
  // at the next forming.
  virtual void ClearRoundedColumns() = 0;
  // Offers to save a changed layout, then lets the layout editor hold no layout.
  virtual void ReleaseEditedLayout(listwin::ListContext&) = 0;
  // The hidden measuring picture takes font set 1 (after the font sets changed).
  virtual void SetMeasureFont(listwin::ListContext&) = 0;
  // Lets pending window events run.
  virtual void ProcessPendingEvents() = 0;
  // The usable page size follows the paper size, margins and character width.
  virtual void ComputePageSize(listwin::ListContext&) = 0;
};

// A settings screen's window as the screen declares it on "open".
struct SettingsWindow {
  int screenId = 0;
  int slot = kSettingsSlot;
  std::string caption;
  std::string columnSpec;
  std::string keys;
  int mode = 2;
  int spareRow = 0;
  int rowCount = 0;
  int startRow = 1;
};

// Declares the window (first row 1, sub-headings cleared) and opens it; the screen's
// own id and slot are the current ones again afterwards.
void OpenSettingsWindow(listwin::ListContext& ctx, const SettingsWindow& window);

// Settings windows declare their columns in characters of a nominal width, while their
// cells are drawn in the data font this desktop has: a column narrower than its widest
// cell text (asked of the screen, a blank either side) is widened, in whole pixels, and
// the open window of WinSlot laid out again, as wide as the main window allows.
void FitColumnsToCells(listwin::ListContext& ctx);

// The Configuration window comes back to the front (its "open" on an open window).
void ReturnToConfiguration(listwin::ListContext& ctx);

// A beep, then "{enter}" sent through the program's own key queue without waiting:
// the list window turns it into a new "rtn" on the same cell, so the same question is
// asked again, its text selected so that the next keys replace it.
void AskAgain(listwin::ListContext& ctx);

// Rounds to a whole number with an exact half going to the even neighbour; values
// beyond the range of long long are clamped to it.
long long RoundHalfEven(double x);

// Numbers typed into the prompts are read with core::Val (the number the text begins
// with, 0 for none) and shown with core::NumberText (a leading blank; trim it where a
// screen shows none).

}  // namespace shell
