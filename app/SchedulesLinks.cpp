/*
 * Passes the hooks of the schedules on to the program objects that App holds, and starts and ends
 * management sessions. Each class keeps nothing but a reference to App, so the open client, the
 * list windows, the tick flags and the ticked-total box are shared by them all, and App must
 * outlive them. Calls come in from the schedule code and mostly go straight on to one object. The
 * exceptions turn a result into the form the hook wants, set up a screen before a refresh, or wrap
 * an editor command so that its errors are reported.
 */
#include "SchedulesLinks.h"

#include "App.h"
#include "core/TextFile.h"
#include "formatting/Rounding.h"
#include "listwin/ListWindow.h"

void StartMgmtSession(App& app) {
  app.configServices.UnloadSideWindows(app.lists);
  schedules::MgmtStartSession(app.mgmtSessions);
}
void EndMgmtSession(App& app) {
  // With no session running the side windows stay open, so this can be called without checking
  // first.
  if (app.mgmt.MgmtSession == 0) return;
  schedules::MgmtEndSession(app.mgmtSessions);
  app.configServices.UnloadSideWindows(app.lists);
}

void AppFigureViews::InvalidateTrialBalance() { listwin::InvalidateTrialBalance(app_.lists); }

void AppFigureViews::InvalidateNominalLedger() { listwin::InvalidateNominalLedger(app_.lists); }

void AppFigureViews::SetMainCaption() { app_.mainLogic.SetMainCaption(); }

void AppFigureViews::BusyOn() { app_.screen.SetBusy(true); }

void AppFigureViews::BusyOff() { app_.screen.SetBusy(false); }

// The formed pages, the layout editor and Format Contents show figures the recompute
// has just changed: they close (and a running session's forming is marked stale).
void AppFigureViews::UnloadSideWindows() { app_.configServices.UnloadSideWindows(app_.lists); }
void AppFigureViews::ClearRoundedColumn(int column) { formatting::ClearRoundedColumn(app_.formatting, column); }
// Does nothing unless the slot is open (SlotOpen is -1) and no box is up. The recompute can run
// while another screen is current, so the context is pointed at the Calculations screen just for
// the recount.
void AppFigureViews::RefreshCalculationsWindow() {
  listwin::ListContext& lists = app_.lists;
  if (lists.Slot(schedules::kCalculationsSlot).SlotOpen != -1 || listwin::BoxUp(lists)) return;
  // Must be built before ScreenId and WinSlot are overwritten, and must live until the recount is
  // done.
  listwin::KeptContract kept(lists);
  lists.ScreenId = schedules::kCalculationsScreen;
  lists.WinSlot = schedules::kCalculationsSlot;
  listwin::RefreshRowCount(lists);
}

// The column table and the rounded columns are reset together, so no rounded figures stay behind
// for columns that have changed.
void AppMgmtColumnTables::ResetColumnTables() {
  clientstore::ResetTrialBalanceColumns(app_.tbState, app_.client.TBColumns);
  formatting::ClearRoundedColumns(app_.formatting);
}

void AppScheduleListLinks::MarkChanged(clientstore::ClientState&) { app_.mainLogic.MarkChanged(); }

// Turns the check's bool into the hook's number: true gives 0, false gives 1.
int AppScheduleListLinks::CheckControlTotals() { return app_.scheduleServices.CheckControlTotals() ? 0 : 1; }

void AppScheduleListLinks::UnloadSideWindows() { app_.configServices.UnloadSideWindows(app_.lists); }

// Only a session number above zero counts as active, whereas EndMgmtSession acts on any number but
// zero.
bool AppScheduleListLinks::ManagementSessionActive() const { return app_.mgmt.MgmtSession > 0; }
bool AppScheduleListLinks::FillEmptySchedule(listwin::ListContext& ctx) {
  // True only for BackToNumber; every other outcome gives false.
  return app_.scheduleFill.FillEmptySchedule(ctx) == schedules::FillOutcome::BackToNumber;
}

void AppScheduleListLinks::InsertSchedule(listwin::ListContext& ctx) { app_.scheduleLifecycle.CreateSchedule(ctx); }
void AppScheduleListLinks::DeleteSchedule(listwin::ListContext& ctx) { app_.scheduleLifecycle.DeleteSchedule(ctx); }
void AppScheduleListLinks::LedgerUpdate(listwin::ListContext& ctx) { app_.scheduleLifecycle.MenuLedgerUpdate(ctx); }

void AppScheduleListLinks::HideTickedTotal() { app_.tickedBox.HideTickedTotal(); }

void AppScheduleListLinks::ProcessPendingEvents(listwin::ListContext&) { app_.mainForm.ProcessEvents(); }

// The context, the prompt and the help number are not used: the shared picker works on the list
// context it was built with.
int AppCalculationsLinks::PickCode(listwin::ListContext&, const std::string& caption, const std::string&,
                                   const std::string& codeSearch, int codeFilter, int codeLimit, int) {
  return app_.output.PickCode(caption, codeSearch, codeFilter, codeLimit);
}

void AppChangeNotices::MarkChanged() { app_.mainLogic.MarkChanged(); }

void AppChangeNotices::ClearRoundedColumn(int column) { formatting::ClearRoundedColumn(app_.formatting, column); }

void AppChangeNotices::InvalidateTrialBalance() { listwin::InvalidateTrialBalance(app_.lists); }

void AppChangeNotices::InvalidateNominalLedger() { listwin::InvalidateNominalLedger(app_.lists); }

void AppChangeNotices::UnloadSideWindows() { app_.configServices.UnloadSideWindows(app_.lists); }

// Despite the name this fills the box; the command hook of the same name brings it up.
void AppEditorLinks::ShowTickedTotal(const std::vector<std::string>& items, bool refill, int selectCode) {
  app_.tickedBox.Fill(app_.lists, items, refill, selectCode);
}

void AppEditorLinks::AddTickedAmount(listwin::ListContext& ctx, int row, int direction) {
  app_.tickedBox.AddTickedAmount(ctx, row, direction);
}

void AppCommandLinks::ShowTickedTotal(listwin::ListContext&, const schedules::ScheduleEditorFlags&) {
  app_.tickedBox.ShowTickedTotal();
}

void AppCommandLinks::HideTickedTotal(listwin::ListContext&) { app_.tickedBox.HideTickedTotal(); }
void AppCommandLinks::MarkChanged(clientstore::ClientState&) { app_.mainLogic.MarkChanged(); }

int AppListerLinks::PickCode(listwin::ListContext& ctx, const std::string& caption, int current, int) {
  // The current code goes in as the search text, with filter 0 and the highest account code as the
  // limit.
  return app_.output.PickCode(caption, core::NumberText(static_cast<long long>(current)), 0,
                              ctx.program.settings.HighestAccountCode());
}

void AppListerLinks::ReturnToConfiguration(listwin::ListContext& ctx) { listwin::OpenScreen(ctx, 3030); }
void AppListerLinks::Beep() { app_.screen.Beep(); }

// Private and defined here, so it can be instantiated only by callers in this source file, as Menu
// and Print are.
template <typename Command>
void AppEditorCommands::Run(listwin::ListContext& ctx, Command command) {
  schedules::ScheduleCommandContext c{app_.client, app_.schedule, app_.editorFlags, app_.listPrompts,
                                      app_.commandLinks};
  // Only AppError is caught; any other exception passes on to the caller.
  try {
    command(ctx, c);
  } catch (const core::AppError& error) {
    // The screen and slot are read after the failure, so they are the ones the command left in the
    // context.
    listwin::ReportScreenError(ctx, ctx.ScreenId, ctx.WinSlot, error);
  }
}

void AppEditorCommands::Menu(listwin::ListContext& ctx) { Run(ctx, schedules::ScheduleCommandMenu); }

void AppEditorCommands::Print(listwin::ListContext& ctx) { Run(ctx, schedules::PrintSchedule); }

// Same convention as the schedule list: 0 when the check returns true, 1 when it returns false.
int AppSummaryLinks::CheckControlTotals() { return app_.scheduleServices.CheckControlTotals() ? 0 : 1; }

void AppSummaryLinks::MarkChanged(clientstore::ClientState&) { app_.mainLogic.MarkChanged(); }
