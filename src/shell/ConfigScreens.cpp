/*
 * Opens settings windows from a declaration, widens their columns to the drawn text, and holds
 * small helpers for asking again and for rounding. The functions work on the shared ListContext,
 * whose ScreenId and WinSlot name the window meant, so these are set again after steps that may
 * move them.
 */
#include "shell/ConfigScreens.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Text.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListWindow.h"
#include "listwin/RowPainter.h"

namespace shell {

void OpenSettingsWindow(listwin::ListContext& ctx, const SettingsWindow& w) {
  ctx.ScreenId = w.screenId;
  ctx.WinSlot = w.slot;
  ctx.WinCaption = w.caption;
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = w.columnSpec;
  listwin::SlotTables& t = ctx.Slot(w.slot);
  t.SlotKeys = w.keys;
  t.SlotMode = w.mode;
  t.SlotSpareRow = w.spareRow;
  t.SlotFirstRow = 1;
  t.SlotRowCount = w.rowCount;
  ctx.StartRow = w.startRow;
  listwin::OpenListWindow(ctx);
  // FitColumnsToCells finds its window through WinSlot, so both are set again after the opening,
  // which may have changed them.
  ctx.ScreenId = w.screenId;
  ctx.WinSlot = w.slot;
  FitColumnsToCells(ctx);
}

void FitColumnsToCells(listwin::ListContext& ctx) {
  const int slot = ctx.WinSlot;
  listwin::SlotTables& t = ctx.Slot(slot);
  listwin::ListWindow& w = ctx.Window(slot);
  // Without a port, an open slot and a host there is nothing to measure with, and the widths stay
  // as declared.
  if (!w.port || t.SlotOpen != -1 || !ctx.services.host) return;
  listwin::KeptContract kept(ctx);
  const int keptFontSet = ctx.draw.ActiveFontSet, keptPicture = ctx.draw.DrawPicIndex;
  ctx.draw.ActiveFontSet = 1;
  ctx.draw.DrawPicIndex = 0;
  listwin::ApplyCellFont(ctx);
  platform::Surface& grid = w.port->GridSurface();
  const int p = std::max(ctx.services.host->TwipsPerPixelX(), 1);
  const int space = grid.TextWidth(" ");
  const int columns = std::min(t.SlotColCount, listwin::kMaxColumns);
  std::vector<int> widest(static_cast<size_t>(columns) + 1, 0);
  for (int r = 1; r <= t.SlotRowCount; ++r)
    for (int c = 1; c <= columns; ++c)
      if (t.Width(c) > 0) {
        // Set for each cell, so that producing one cell's text cannot leave the next one asking
        // another screen or slot.
        ctx.ScreenId = t.SlotScreen;
        ctx.WinSlot = slot;
        // Trailing blanks draw nothing over the next column.
        const std::string text = core::TrimRight(listwin::CellText(ctx, r, c));
        if (!text.empty()) widest[static_cast<size_t>(c)] = std::max(widest[static_cast<size_t>(c)], grid.TextWidth(text));
      }
  ctx.draw.ActiveFontSet = keptFontSet;
  ctx.draw.DrawPicIndex = keptPicture;
  bool widened = false;
  for (int c = 1; c <= columns; ++c) {
    int& width = t.SlotColumns[0][static_cast<size_t>(c)];
    const int text = widest[static_cast<size_t>(c)];
    if (width > 0 && text > 0) {
      // The text starts a blank in from the column's left and keeps a blank clear of
      // the next column.
      const int needed = (text + 2 * space + p + p - 1) / p * p;
      // Columns only ever grow. With 15 units to a pixel, a text of 500 and blanks of 60 need 635
      // with the spare pixel, rounded up to 645.
      if (needed > width) {
        width = needed;
        widened = true;
      }
    }
    // Done for every column, widened or not, and from left to right: each left edge builds on the
    // one before, so one wider column shifts all those after it.
    t.SlotColumns[1][static_cast<size_t>(c) + 1] = t.Left(c) + t.Width(c);
  }
  if (!widened) return;
  ctx.ScreenId = t.SlotScreen;
  ctx.WinSlot = slot;
  listwin::PaintColumnHeadings(ctx);
  listwin::LayoutListWindow(ctx);
}

void ReturnToConfiguration(listwin::ListContext& ctx) { listwin::OpenScreen(ctx, kConfigurationScreen); }

void AskAgain(listwin::ListContext& ctx) {
  if (ctx.services.screen) ctx.services.screen->Beep();
  // Set even when there is no screen to beep or key queue to send to.
  ctx.PromptTextRefused = true;
  if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "{enter}", false);
}

long long RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  // Below the largest long long, about 9.22e18, so the cast at the end cannot overflow. Between
  // the limits 2.5 gives 2 and 3.5 gives 4; not-a-number gives 0.
  constexpr double kLimit = 9.0e18;
  if (x >= kLimit) return std::numeric_limits<long long>::max();
  if (x <= -kLimit) return std::numeric_limits<long long>::min();
  // The default rounding mode sends an exact half to the even neighbour.
  return static_cast<long long>(std::nearbyint(x));
}

}  // namespace shell
