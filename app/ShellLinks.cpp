#include "ShellLinks.h"

#include <QApplication>

#include "App.h"
#include "clientstore/ClientSettingsFile.h"
#include "formatting/FormatFiles.h"
#include "formatting/Rounding.h"
#include "listwin/ListWindow.h"
#include "clientstore/forms/DataPath.h"
#include "clientstore/forms/FBandR.h"
#include "clientstore/forms/FrmChangeYE.h"
#include "shell/PageSize.h"
#include "tagging/HtmlAccounts.h"
#include "shell/SettingsFiles.h"

void AppSession::OpenClient() {
  // The module chosen in the start list is the one the client is opened for.
  app_.client.ModuleChoice = app_.program.ModuleChoice;
  clientstore::OpenClient(app_.client, app_.program, app_.clientHost, app_.recompute, app_.clientDialogs);
}

void AppSession::SaveClientData() {
  clientstore::SaveClientData(app_.client, app_.program, app_.clientHost, app_.clientDialogs);
}

void AppSession::DeleteClientTempFiles() {
  clientstore::DeleteClientTempFiles(app_.client, app_.program);
  if (!app_.client.ClientRef.empty())
    tagging::DeleteConversionWorkFiles(
        core::ClientFilePath(app_.program.settings.ClientDataPath, app_.client.ClientRef, ""));
}

// Year-end: Next rolls the open year forward, Previous steps back a held year.
void AppSession::YearEnd(int choice) {
  clientstore::YearEnd(app_.client, app_.program, choice, app_.yearEndLinks, app_.recompute, app_.clientDialogs);
}

// Change of year-end date: the window over the main window, renaming the open year.
void AppSession::ChangeYearEnd() {
  clientstore::RealFolderOps ops;
  clientstore::ChangeYearEndModel model(app_.client, app_.program.settings.ClientDataPath, ops);
  clientstore::ShowChangeYearEnd(
      model, app_.client,
      {app_.systemBox, [this] { app_.screen.Beep(); },
       [this](const core::AppError& e) { app_.clientHost.ReportError(e, 0); },
       [this] { app_.mainLogic.SetMainCaption(); }, [this](int topic) { app_.ShowHelp(topic); }},
      &app_.mainForm);
}

void AppSession::CompareDatabaseWithMaster() {
  // Database > Compare with master: against the master client of the open format.
  const formatting::FormattingState& f = app_.formatting;
  std::string master;
  if (f.CurrentFormat > 0 && f.CurrentFormat < static_cast<int>(f.Formats.size()))
    master = f.Formats[static_cast<size_t>(f.CurrentFormat)].MasterClient;
  clientstore::CompareDatabaseWithMaster(app_.lists, app_.client, app_.listPrompts, app_.clientScreenLinks,
                                         app_.masterDbWindow, master);
}

std::string AppSession::PickCurrencyCode(const std::string& present) {
  return clientstore::PickCurrencyCode(present, app_.program.ProgramFolder, app_.clientDialogs);
}

std::string AppSession::AskCurrencySign(const std::string& present) {
  return clientstore::AskCurrencySign(present, app_.clientDialogs);
}

void AppSession::ShowClientPortalLog(const std::string& user, const std::string& folder, int product) {
  clientstore::Portal portal = app_.accountsExports.portal.Make();
  portal.ShowClientPortalLog(
      user, folder, portal.GetClientPortalId(app_.program.settings.ClientDataPath + app_.client.ClientRef), product);
}

void AppLauncherHost::ComputePageSize() { shell::ComputePageSize(app_.program); }

void AppLauncherHost::RepaintStartWindow() { app_.startWindow.update(); }

void AppLauncherHost::UnloadStartWindow() { app_.startWindow.hide(); }

void AppLauncherHost::OpenClient() { app_.session.OpenClient(); }

void AppLauncherHost::OpenConfiguration() {
  // The list windows live in the main window, shown here without its menus.
  app_.ShowMainFrame();
  app_.mainLogic.SetMainMenuVisible(false);
  QApplication::processEvents();
  shell::OpenConfiguration(app_.lists, "frm1");
}

// Backup and restore: the start window's sub-list, and one run of the chosen item.
// Master clients: the start window's check and installation.
void AppLauncherHost::StartMasterUpdate(int mcType) { app_.StartMasterUpdates(mcType); }

void AppLauncherHost::ShowBackupRestore(int) { app_.startWindow.ShowBackupList(); }

void AppLauncherHost::RunBackupRestore(bool restore) {
  core::ProgramState& p = app_.program;
  shell::Frm1& start = app_.startWindow;
  clientstore::QtBackupRestoreUi ui({p.settings.ClientDataPath, p.settings.ProgramVersion, app_.systemBox,
                                     app_.dialogs, [this](int topic) { app_.ShowHelp(topic); },
                                     [&start](const std::string& text) { start.ShowCopyProgress(text); },
                                     [&start](double fraction) { start.UpdateCopyProgress(fraction); },
                                     [&start] { start.EndCopyProgress(); },
                                     [&p](const std::string& folder) {
                                       p.settings.BackupPath = folder;
                                       p.settings.SettingsChanged = -1;
                                       shell::SaveSettings(p);
                                     },
                                     &start});
  clientstore::BackupRestoreRun run{restore, p.settings.ClientDataPath, p.settings.BackupPath, "", 0};
  clientstore::RealFolderOps ops;
  clientstore::RunBackupRestore(run, ui, ops);
}

AppConfigServices::PathAnswer AppConfigServices::PickDataPath(const std::string& title, const std::string& prompt,
                                                              const std::string& start, int helpId) {
  clientstore::DataPathModel::Answer answer =
      clientstore::ShowDataPath(start, title, prompt, [this](int topic) { app_.ShowHelp(topic); }, helpId,
                                &app_.mainForm);
  return {answer.ScreenText, answer.LastKey};
}

std::string AppConfigServices::AskCurrencySign(const std::string& present) {
  return clientstore::AskCurrencySign(present, app_.clientDialogs);
}

std::string AppConfigServices::PickCurrencyCode(const std::string& present) {
  return clientstore::PickCurrencyCode(present, app_.program.ProgramFolder, app_.clientDialogs);
}

void AppConfigServices::CompareCodeList(listwin::ListContext& ctx) { app_.codeListComparer.CompareCodeList(ctx); }

void AppConfigServices::EntryLister(listwin::ListContext& ctx) { app_.entryLister.Enter(ctx); }

// Every room's unloading of the side windows comes here: the formed accounts are out
// of date, so is a running management session's forming, and the windows showing them
// close.
void AppConfigServices::UnloadSideWindows(listwin::ListContext& ctx) {
  schedules::MarkMgmtRebuild(app_.mgmt);
  output::UnloadSideWindows(ctx, app_.formatting);
}

void AppConfigServices::ClearRoundedColumns() { formatting::ClearRoundedColumns(app_.formatting); }

void AppConfigServices::ReleaseEditedLayout(listwin::ListContext&) {
  app_.formats.SaveLayoutIfChanged();
  app_.formatting.EditedContents = 0;
}

void AppConfigServices::ProcessPendingEvents() { QApplication::processEvents(); }

void AppConfigServices::ComputePageSize(listwin::ListContext& ctx) { shell::ComputePageSize(ctx.program); }

void AppConfigServices::SetMeasureFont(listwin::ListContext& ctx) {
  app_.headingHeight = output::SetMeasureFont(app_.headingMeasure, ctx.program.fonts);
}

int AppScheduleServices::MgmtSession() { return app_.mgmt.MgmtSession; }

void AppScheduleServices::MgmtStartSession() { StartMgmtSession(app_); }

void AppScheduleServices::MgmtEndSession() { EndMgmtSession(app_); }

void AppScheduleServices::RecomputeTrialBalance() { app_.recompute.RecomputeTrialBalance(app_.client); }

// Every road that leaves the posting entries meets the check here: the user's own
// close, the program's closes of windows, a period, a year-end, another schedule or
// another client. Its refusal speaks of those entries, so a window left with Esc for
// another comes back on the screen to be seen and mended, once the message is read.
bool AppScheduleServices::CheckControlTotals() {
  if (schedules::CheckControlTotals(app_.client, app_.schedule, app_.scheduleWindows, app_.clientDialogs) == 0)
    return true;
  listwin::ShowLeftWindowAgain(app_.lists, schedules::kScheduleEditorSlot);
  return false;
}

std::string AppScheduleServices::ScheduleCaption() {
  return app_.schedule.CurrentSchedule > 0 ? app_.schedule.ScheduleCaption : std::string();
}

void AppScheduleServices::ShowReplaceWindow() {
  if (app_.replaceWindow.IsOpen()) return;
  auto* form = new schedules::FrmRep(app_.replaceWindow, [this](int topic) { app_.ShowHelp(topic); }, &app_.mainForm);
  app_.replaceWindow.Load(*form);
  form->show();
  form->activateWindow();
}

void AppScheduleServices::HideTickedTotal() { app_.tickedBox.HideTickedTotal(); }

// The main window's Popup items: the posting-entry screen's automation switches.
schedules::ScheduleEditorFlags* AppScheduleServices::EditorFlags() { return &app_.editorFlags; }

std::optional<std::string> AppPromptBar::AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                                 int helpId) {
  return app_.listPrompts.AskLine(app_.lists, prompt, maxLength, text, helpId);
}

int AppPromptBar::ChooseOptionFirst(const std::string& prompt, const std::string& options, int helpId) {
  return app_.listPrompts.ChooseOptionFirst(app_.lists, prompt, options, helpId);
}

void AppFormattingServices::SaveFormat() {
  app_.formatting.ComparativeMode = app_.client.ComparativeMode;
  formatting::SaveFormat(app_.formatting, FolderOf(app_), app_.formattingUi);
}

void AppFormattingServices::SaveLayoutIfChanged() {
  switch (formatting::SaveLayoutIfChanged(app_.formatting, FolderOf(app_), app_.formattingUi)) {
    case formatting::LayoutSaveAnswer::RefusedAfterForming:
      // Accounts formed from refused lines are out of date as after any other change of
      // what they are formed from: the next road to them forms them from the files.
      app_.configServices.UnloadSideWindows(app_.lists);
      break;
    case formatting::LayoutSaveAnswer::Refused:
      // The editor would show lines that are no layout's any more.
      listwin::CloseListWindow(app_.lists, formatting::kLayoutEditorSlot);
      break;
    case formatting::LayoutSaveAnswer::NotAsked:
    case formatting::LayoutSaveAnswer::Saved: break;
  }
}

void AppFormattingServices::FormAccounts() {
  app_.formatting.FormingMode = formatting::kFormWholeFormat;
  app_.accountsRunner.FormAccounts();
}

bool AppFormattingServices::CheckLayoutEditable() {
  return formatting::CheckLayoutEditable(app_.formatting, FolderOf(app_), app_.formattingUi);
}

int AppFormattingServices::MeasureLineHeight() { return app_.layoutEditing.MeasureCells(app_.lists); }
