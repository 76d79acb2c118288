/*
 * Answers the client store's requests by passing them to the parts of `App`, whose client, program
 * state and list windows are the data shared here. `ShowMainWindow` spreads an opened client over
 * the formatting, the trial balance and the Database's row store, and `CollectYearTables` gathers
 * the format list and the Database back into the client. The year-end answers read the schedules
 * and the lister, and end by closing the old year's windows and opening the client again. The
 * remaining answers serve the client list and the client's screens.
 */
#include "ClientstoreLinks.h"

#include <QTimer>

#include "App.h"
#include "clientstore/NewClientWizard.h"
#include "clientstore/forms/FClient.h"
#include "core/Paths.h"
#include "formatting/Rounding.h"
#include "shell/SettingsFiles.h"

clientstore::PickerAnswer AppClientHost::ShowClientPicker(const clientstore::PickerRequest& request) {
  const core::ProgramState& p = app_.program;
  clientstore::PickerInputs inputs{p.settings.ClientDataPath, app_.client.ModuleChoice, p.settings.ProgramVersion,
                                   p.MasterUpdatesOffered};
  // The picker sits over the main window if that is visible, else over the start window, and has
  // no parent when neither is shown.
  QWidget* parent = app_.mainForm.isVisible() ? static_cast<QWidget*>(&app_.mainForm)
                    : app_.startWindow.isVisible() ? static_cast<QWidget*>(&app_.startWindow)
                                                   : nullptr;
  return clientstore::ShowClientPicker(request, inputs, app_.systemBox, [this](int topic) { app_.ShowHelp(topic); },
                                       [this] { app_.StartMasterUpdates(1); }, parent);
}

void AppClientHost::FocusStartWindow() { app_.FocusStartWindow(); }

void AppClientHost::OpenClientList(const std::vector<std::string>& clientRefList, const std::string& filter) {
  app_.ShowMainFrame();
  app_.mainLogic.SetMainMenuVisible(false);
  clientstore::OpenClientListScreen(app_.lists, app_.clientList, clientRefList, filter);
}

// New-client wizard: creates or recovers the client named in the picker; the opening
// then reopens it.
void AppClientHost::RunNewClientWizard() {
  const core::ProgramState& p = app_.program;
  clientstore::WizardInputs inputs{p.settings.ClientDataPath, p.settings.CodeWidth, p.settings.ProgramVersion,
                                   clientstore::CapacitiesOf(p), p.MaxYears, p.DatabaseRowLimit};
  clientstore::RealFolderOps ops;
  clientstore::NewClientWizard wizard(app_.client, inputs, app_.clientDialogs, ops,
                                      [this](const core::AppError& e) { ReportFileError(e); });
  wizard.Run();
}

void AppClientHost::OpenEditorFileList() {
  app_.ShowMainFrame();
  listwin::OpenScreen(app_.lists, formatting::kEditorFileListScreen);
}

void AppClientHost::CollectYearTables() {
  formatting::ReturnFormatList(app_.formatting, app_.client);
  // The Database lives in row store 14 while the client is open.
  app_.client.Database = clientstore::CollectDatabase(app_.lists);
}

void AppClientHost::ShowMainWindow() {
  formatting::OpenClientFormatting(app_.formatting, app_.pages, app_.accountsView, app_.client, app_.program);
  // The trial-balance window starts afresh; the Database moves into its row store.
  clientstore::ResetTrialBalanceForClient(app_.tbState, app_.lists, app_.client);
  clientstore::LoadDatabaseStore(app_.lists, app_.client.Database);
  // An opened client turns trial-balance options never chosen into "off".
  clientstore::DefaultTrialBalanceOptions(app_.program.session);
  app_.ShowMainFrame();
  app_.mainLogic.SetMainMenuVisible(true);
  app_.mainLogic.SetMainCaption();
  // `DispatchScreen` is given only the list context, so the key and the screen must be set before
  // the call; together they choose the schedule list as the first screen.
  app_.lists.ScreenKey = "open";
  app_.lists.ScreenId = schedules::kScheduleListScreen;
  listwin::DispatchScreen(app_.lists);
}

void AppClientHost::SetMainCaption() { app_.mainLogic.SetMainCaption(); }

void AppClientHost::BusyOn() { app_.screen.SetBusy(true); }

void AppClientHost::BusyOff() { app_.screen.SetBusy(false); }

void AppClientHost::ReportFileError(const core::AppError& error) {
  app_.errors.ReportFileError(app_.lists.ErrorContext(error.number(), 0, error.text()));
}

void AppClientHost::ReportError(const core::AppError& error, int errorLine) {
  app_.errors.ReportError(app_.lists.ErrorContext(error.number(), errorLine, error.text()));
}

// The answer is turned round: a check that succeeds gives 0 and one that fails gives 1.
int AppClientHost::CheckControlTotals() { return app_.scheduleServices.CheckControlTotals() ? 0 : 1; }

void AppClientHost::SaveLayoutIfChanged() { app_.formats.SaveLayoutIfChanged(); }

void AppClientHost::WriteSessionFile() {
  // The reference is copied first because only the session is handed over for writing; otherwise
  // the file would name whichever client the session last held.
  app_.program.session.ClientRef = app_.client.ClientRef;
  shell::WriteSessionFile(core::JoinPath(app_.program.ProgramFolder, shell::kSessionFile), app_.program.session);
}

void AppClientHost::OpenQuitMenu() { listwin::SendKeystrokes(app_.keys, "%FQ", false); }

bool AppClientHost::MainWindowShown() const {
  // A visible form is not enough, since `OpenClientList` shows the same frame with its menu
  // hidden: the `kTitleEdit` title must be visible too.
  return app_.mainForm.isVisible() && app_.mainLogic.TitleVisible()[shell::kTitleEdit];
}

void AppClientHost::EndManagementSession() { EndMgmtSession(app_); }

int AppYearEndLinks::TotalControlCode(const clientstore::ClientState& client, int scheduleIndex) {
  // A local state carries the index in and the control code out, so the index is not written to a
  // schedule state kept in `App`.
  schedules::ScheduleState s;
  s.CurrentSchedule = scheduleIndex;
  schedules::LocateSchedule(client, s, app_.scheduleWindows);
  return s.TotalControlCode;
}

// The lister's silent reconciliation over the old year; its settings stay as set.
std::vector<double> AppYearEndLinks::BankListBalances(clientstore::ClientState&, int bankCode, int yearIndex) {
  app_.program.session.ListerKind = 2;
  app_.program.session.ListerVatMode = 1;
  schedules::ListerState& l = app_.entryLister.State;
  l.ListerFirstDateText.clear();
  l.ListerLastDateText.clear();
  app_.entryLister.YearEndPass(app_.lists, bankCode, yearIndex);
  std::vector<double> balances;
  // Entries count from 1, so element 0 is skipped and `balances[0]` holds entry 1. The second test
  // keeps the index inside the vector: with a count of 5 and 4 elements, entries 1 to 3 are
  // returned. A count of 0 gives an empty list.
  for (int i = 1; i <= l.ListerCount && i < static_cast<int>(l.ListerEntries.size()); ++i)
    balances.push_back(l.ListerEntries[static_cast<size_t>(i)].Balance);
  return balances;
}

std::string AppYearEndLinks::ScheduleFileBytes(const std::vector<clientstore::EntryRecord>& records) {
  return schedules::ScheduleFileBytes(records);
}

void AppYearEndLinks::HideTickedTotal() { app_.tickedBox.HideTickedTotal(); }
void AppYearEndLinks::EndManagementSession() { EndMgmtSession(app_); }

// The lock is kept: the reopening finds this instance's own lock and goes on.
void AppYearEndLinks::Reopen() {
  // The lister, the windows and the temporary files of the old year go before the client is opened
  // again. `OpenRequest` must be set before `OpenClient`, which is handed the request only through
  // the client.
  schedules::ClearEntryLister(app_.entryLister.State);
  app_.CloseListWindows();
  clientstore::DeleteClientTempFiles(app_.client, app_.program);
  app_.client.OpenRequest = 2;
  clientstore::OpenClient(app_.client, app_.program, app_.clientHost, app_.recompute, app_.clientDialogs);
}

void AppClientListLinks::FocusStartWindow() { app_.FocusStartWindow(); }

// Returns before the client is open. The zero timer runs on a later turn of the event loop, and
// with the main form as its context Qt drops the call if the form is destroyed first.
void AppClientListLinks::OpenChosenClient() {
  // Unloading the main window destroys the list window whose key handler is running:
  // the opening waits until that handler has returned.
  QTimer::singleShot(0, &app_.mainForm, [this] {
    app_.UnloadMainWindow();
    app_.session.OpenClient();
  });
}

void AppClientScreenLinks::UnloadSideWindows(listwin::ListContext& ctx) { app_.configServices.UnloadSideWindows(ctx); }

void AppClientScreenLinks::ClearRoundedColumn(int column) { formatting::ClearRoundedColumn(app_.formatting, column); }

void AppClientScreenLinks::ClearRoundedColumns() { formatting::ClearRoundedColumns(app_.formatting); }

std::string AppClientScreenLinks::MgmtTypeCaption() {
  std::string caption = shell::ManagementTypeCaption(app_.client.Settings.MgmtTypes, app_.client.Settings.MgmtTypeNames);
  // Only a caption that begins with the six characters "Type: " is cut: "Type: Monthly" gives
  // "Monthly", and other text passes unchanged.
  return caption.rfind("Type: ", 0) == 0 ? caption.substr(6) : caption;
}

int AppClientScreenLinks::MgmtSession() { return app_.mgmt.MgmtSession; }

int AppClientScreenLinks::MgmtSessionStale() { return app_.mgmt.MgmtRebuild; }

void AppClientScreenLinks::MgmtStartSession(listwin::ListContext&) { StartMgmtSession(app_); }

void AppClientScreenLinks::MgmtEndSession(listwin::ListContext&) { EndMgmtSession(app_); }

bool AppClientScreenLinks::TitlesEditable() { return app_.mainLogic.Toggles().TitlesEditable; }

void AppClientScreenLinks::SetTitlesEditable(bool on) { app_.mainLogic.Toggles().TitlesEditable = on; }

void AppClientScreenLinks::MarkChanged() { app_.mainLogic.MarkChanged(); }
