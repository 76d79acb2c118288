#include "schedules/FullPrint.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Text.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListWindow.h"
#include "schedules/CalculationsScreen.h"
#include "schedules/DataScheduleList.h"
#include "schedules/EntryEffect.h"
#include "schedules/ScheduleList.h"
#include "schedules/ScheduleSummary.h"

namespace schedules {
namespace {

constexpr int kHelp = 4030;

void Dispatch(listwin::ListContext& ctx, int screenId, int slot, const std::string& key) {
  ctx.ScreenId = screenId;
  ctx.WinSlot = slot;
  ctx.ScreenKey = key;
  listwin::DispatchScreen(ctx);
}

// Whatever way the run ends, it leaves no run behind.
class RunScope {
 public:
  explicit RunScope(listwin::ListContext& ctx) : ctx_(ctx) {}
  ~RunScope() {
    ctx_.PrintRunIndex = 0;
    ctx_.PrintRunState = 0;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  listwin::ListContext& ctx_;
};

// True when the user halts the run at the question before a row.
bool HaltAsked(listwin::ListContext& ctx) {
  const int answer = ctx.services.dialogs->ShowMessage("Continue? (Press spacebar to halt printing)",
                                                       platform::kButtonsYesNo, "Full Data Print", kHelp);
  if (answer == platform::kYes) {
    ctx.PrintRunState = 1;
    return false;
  }
  if (ctx.ListPrinter) {
    try {
      ctx.ListPrinter->EndDoc();
    } catch (const core::AppError&) {
      // Nothing is left to print; the document's end is all that was asked.
    }
  }
  return true;
}

// Prints the row just opened by the window now current. False when the print dialog
// was cancelled, which halts the run.
bool PrintOpenedRow(listwin::ListContext& ctx, clientstore::ListPrompts& prompts,
                    const std::function<void()>& processEvents) {
  const int slot = ctx.WinSlot, screen = ctx.ScreenId;
  if (slot == kSummarySlot || slot == kScheduleEditorSlot) {
    Dispatch(ctx, screen, slot, "print");
    processEvents();
    if (ctx.PrintRunIndex == 0) return false;
    Dispatch(ctx, screen, slot, "esc");
  } else if (slot == kCalculationsSlot) {
    // During a run the Calculations screen's menu opens its summary.
    Dispatch(ctx, kCalculationsScreen, slot, "f4");
    processEvents();
    prompts.PrintCurrentList(ctx);
    processEvents();
    const bool printed = ctx.PrintRunIndex != 0;
    Dispatch(ctx, kCalculationsSummaryScreen, kSummarySlot, "esc");
    processEvents();
    Dispatch(ctx, kCalculationsScreen, kCalculationsSlot, "esc");
    if (!printed) return false;
  }
  return true;
}

}  // namespace

void FullPrint(listwin::ListContext& ctx, const clientstore::ClientState& client, clientstore::ListPrompts& prompts,
               const std::function<void()>& processEvents) {
  if (!core::Trim(client.ChangeMark).empty() && client.CurrentPeriod > 0) {
    ctx.services.dialogs->ShowMessage("File first", platform::kButtonsOk, "Print schedules", kHelp);
    return;
  }
  {
    RunScope scope(ctx);
    ctx.PrintRunState = 2;
    ctx.ListPageNumber = 0;
    const int rows = ctx.Slot(kScheduleListSlot).SlotRowCount;
    bool halted = false;
    for (int row = 1; row <= rows && !halted; ++row) {
      ctx.PrintRunIndex = row;
      ctx.CurRow = row;
      Dispatch(ctx, kScheduleListScreen, kScheduleListSlot, "rtn");
      processEvents();
      if (ctx.PrintRunState == 2 && HaltAsked(ctx)) break;
      if (!PrintOpenedRow(ctx, prompts, processEvents)) {
        ctx.PrintRunState = 2;
        halted = true;
      }
      processEvents();
    }
    if (ctx.PrintRunState < 2) {
      // The trial balance and the active schedules go on with the run's pages.
      ctx.PrintRunIndex = std::max(rows, 1);
      if (ctx.Slot(kTrialBalanceSlot).SlotOpen != 0) listwin::CloseListWindow(ctx, kTrialBalanceSlot);
      processEvents();
      for (int screen : {kTrialBalanceScreen, kActiveSchedulesScreen}) {
        listwin::OpenScreen(ctx, screen);
        processEvents();
        prompts.PrintCurrentList(ctx);
        processEvents();
        if (ctx.PrintRunIndex == 0) break;
      }
    }
    if (ctx.ListPageNumber > 0 && ctx.PrintDialogs) ctx.PrintDialogs->RestoreDefaultPrinter(ctx);
  }
  listwin::OpenScreen(ctx, kScheduleListScreen);
}

}  // namespace schedules
