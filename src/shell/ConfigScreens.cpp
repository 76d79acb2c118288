#include "shell/ConfigScreens.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "listwin/Keystrokes.h"
#include "listwin/ListWindow.h"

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
  ctx.ScreenId = w.screenId;
  ctx.WinSlot = w.slot;
}

void ReturnToConfiguration(listwin::ListContext& ctx) { listwin::OpenScreen(ctx, kConfigurationScreen); }

void AskAgain(listwin::ListContext& ctx) {
  if (ctx.services.screen) ctx.services.screen->Beep();
  if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "{enter}", false);
}

long long RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  constexpr double kLimit = 9.0e18;
  if (x >= kLimit) return std::numeric_limits<long long>::max();
  if (x <= -kLimit) return std::numeric_limits<long long>::min();
  // The default rounding mode sends an exact half to the even neighbour.
  return static_cast<long long>(std::nearbyint(x));
}

}  // namespace shell
