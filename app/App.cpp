#include "App.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <ctime>

#include "clientstore/ClientSettingsFile.h"
#include "clientstore/NewClientWizard.h"
#include "core/UkDate.h"
#include "formatting/DateText.h"
#include "ixbrl/forms/ConversionWindows.h"
#include "formatting/FormatFiles.h"
#include "formatting/PagingEngine.h"
#include "clientstore/forms/DataPath.h"
#include "clientstore/forms/FClient.h"
#include "clientstore/forms/FBandR.h"
#include "clientstore/forms/FrmChangeYE.h"
#include "core/Paths.h"
#include "listwin/ListWindow.h"
#include "output/SectionTextOutput.h"
#include "shell/FontSets.h"
#include "core/Text.h"
#include "shell/PageSize.h"
#include "shell/RangeScreens.h"
#include "shell/SettingsFiles.h"

namespace {

shell::Date Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The help viewer is a configured program; by default the one beside this program.
std::string HelpViewerPath(const platform::Registry& registry, const std::string& programFolder) {
  std::string configured = registry.Get(shell::kRegistryApp, shell::kRegistrySection, "HelpViewer");
  return configured.empty() ? listwin::DefaultHelpViewer(programFolder) : configured;
}

void ShowNotAvailable(listwin::Dialogs& dialogs, const std::string& what) {
  dialogs.ShowMessage(listwin::NotAvailableText(what), platform::kButtonsOk, what, 0);
}

}  // namespace

App::App()
    : registry(core::UserConfigFolder() + "registry.ini"),
      instance(core::UserConfigFolder() + "tavoraw2.lock"),
      help(processes, core::ProgramFolder(), HelpViewerPath(registry, core::ProgramFolder())),
      dialogs(screen, [this](int topic) { ShowHelp(topic); }),
      promptBarWindow(screen, [this] { return MainGeometry(); }),
      codePickerWindow(screen, [this] { return MainGeometry(); }),
      clientDialogs(dialogs, screen, clientstore::ChoiceListPlace{lists, promptVars, choiceListWindow}),
      practiceDb(registry),
      startWindow(program, dialogs, [this](int topic) { ShowHelp(topic); }),
      passwordPrompt(&startWindow, screen.TwipsPerPixelX(), screen.TwipsPerPixelY()),
      login(passwordPrompt, systemBox),
      startup{registry, instance, systemBox, screen, processes, dialogs, login, practiceDb, Today()},
      mainForm(screen.TwipsPerPixelX(), screen.TwipsPerPixelY()),
      windowHost(mainForm.Area(), screen.TwipsPerPixelX(), screen.TwipsPerPixelY()),
      lists(program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &windowHost, &help}),
      errors(dialogs, screen),
      recompute(program.settings, schedule, figureViews, clientDialogs),
      mainLogic(shell::MainWindowContext{program, client, formatting, lists, dialogs, keys, errors, screen, processes,
                                         session, scheduleServices, formats, output, promptBar, &help,
                                         &formedMeasure},  // the measuring strip
                mainForm),
      pickDisplay(screen, program, [this] { return MainGeometry(); }),
      scheduleList(client, schedule, recompute, listPrompts, scheduleLinks),
      clientList(client, listPrompts, clientListLinks) {
  program.ProgramFolder = core::ProgramFolder();
  windowHost.Attach(lists);
  lists.hooks = &listHooks;
  // The Tag detail window.
  tagLabsForm.Attach(tagLabs);
  lists.Editors = &cellEditors;
  lists.EditHooks = &cellEditHooks;
  mainForm.focusMultiLineEditor = [this] { return listwin::FocusMultiLineEditor(lists); };
  lists.PrintDialogs = &printDialog;
  lists.ListPrinter = &printers.Current();
  mainForm.Attach(mainLogic);
  mainForm.focusStartWindow = [this] { FocusStartWindow(); };
  mainLogic.SupportAddress = registry.Get(shell::kRegistryApp, shell::kRegistrySection, "SupportAddress");
  // An administrator's setting; the built-in code holds until one is set.
  std::string accessCode = registry.Get(shell::kRegistryApp, shell::kRegistrySection, "PasswordsAccessCode");
  if (!accessCode.empty()) program.PasswordsAccessCode = accessCode;
  startWindow.SetOwnKeys(keys);
  startWindow.SetLaunchServices(launcher, processes, siblingKeys);
  schedules::RegisterDataScheduleList(lists, scheduleList);
  scheduleList.AttachLifecycle(scheduleLifecycle);
  schedules::RegisterDataScheduleEditor(lists, scheduleEditor);
  schedules::RegisterScheduleSummary(lists, summaryScreens);
  schedules::RegisterCalculationsSummary(lists, summaryScreens);
  schedules::RegisterSummaryScreen(lists, summaryScreens);
  // The Calculations screen.
  schedules::RegisterCalculationsScreen(lists, calculationsScreen);
  clientstore::RegisterClientListScreen(lists, clientList);
  // The trial balance, TB columns, management types, Database and code list comparer.
  clientstore::RegisterTrialBalanceScreen(lists, trialBalance);
  clientstore::RegisterTBManagementScreen(lists, tbManagement);
  clientstore::RegisterManagementTypesScreen(lists, managementTypes);
  clientstore::RegisterDatabaseScreen(lists, databaseScreen);
  clientstore::RegisterCodeListCompareScreen(lists, codeListComparer);
  // The entry lister, the active schedules, the schedules used and the ticked-total box.
  schedules::RegisterEntryLister(lists, entryLister);
  schedules::RegisterActiveSchedules(lists, activeSchedules);
  schedules::RegisterMgmtSchedulesUsed(lists, mgmtSchedulesUsed);
  schedules::RegisterNominalLedgerScreen(lists, nominalLedger);
  mainForm.combo1Click = [this](int index) { tickedBox.Combo1Click(lists, index); };
  mainForm.bankPnlClick = [this] { tickedBox.BankPnlClick(lists); };
  lists.RegisterScreen(formatting::kPagesScreenId, [this](listwin::ListContext& ctx) {
    accountsRunner.PagesScreen(ctx);
  });
  formatting::RegisterFormatListScreen(lists, formatList);
  formatting::RegisterFormatOptions(lists, formatOptions);
  // Master-client checks' windows.
  formatOptions.SetMasterChecksView(&masterChecksWindow);
  formatting::RegisterFormatContentsScreen(lists, formatContents);
  formatting::RegisterAccountsPageView(lists, pageView);
  // The layout editor, its side screens and the Editor file list.
  formatting::RegisterLayoutEditing(lists, layoutEditing);
  formatting::RegisterEditorFileList(lists, editorFileList);
  output::RegisterAccountsOutputOptions(lists, accountsOptions);
  shell::RegisterConfigurationScreen(lists, configuration);
  shell::RegisterRangeScreens(lists, listPrompts);
  shell::RegisterFontSetScreen(lists, fontSetScreen);
  shell::RegisterMarginsScreen(lists, margins);
  shell::RegisterPasswordsScreen(lists, passwordsScreen);
  // The workbook files of a client folder for "Highlighted area from Excel".
  scheduleFill.SetWorkbookReader(&workbookReader);
  // Last: every screen not built yet says so under its own name.
  listwin::RegisterStandInScreens(lists);
}

listwin::MainWindowGeometry App::MainGeometry() const {
  const int tx = screen.TwipsPerPixelX(), ty = screen.TwipsPerPixelY();
  const QRect frame = mainForm.frameGeometry();
  const QPoint areaTop = mainForm.Area()->mapToGlobal(QPoint(0, 0));
  listwin::MainWindowGeometry g;
  g.left = frame.x() * tx;
  g.top = frame.y() * ty;
  g.width = frame.width() * tx;
  g.height = frame.height() * ty;
  g.innerWidth = mainForm.width() * tx;
  // The work area starts below the menus and the tool-bar strip.
  g.innerHeight = (frame.height() - (areaTop.y() - frame.y())) * ty;
  return g;
}

void App::Start() {
  client.OpenRequest = 1;
  LoadStart();
}

void App::LoadStart() {
  // The start window is active again: Configuration is no longer open from anywhere.
  program.ConfigOpenedFrom.clear();
  if (shell::LoadStartWindow(program, startup, startWindow) == shell::LoadResult::EndProgram) {
    exitCode_ = 1;
    QApplication::exit(exitCode_);
  }
}

void App::ShowStartWindow() {
  UnloadMainWindow();
  // Every load of the start window asks for the next client with the picker.
  client.OpenRequest = 1;
  LoadStart();
}

void App::FocusStartWindow() {
  if (startWindow.isVisible()) {
    startWindow.ShowAndFocus();
    return;
  }
  QTimer::singleShot(0, &startWindow, [this] { ShowStartWindow(); });
}

void App::CloseListWindows() {
  for (int s = 1; s <= listwin::WinSlotCount; ++s) {
    if (lists.Slots[static_cast<size_t>(s)].SlotOpen == 0) continue;
    try {
      listwin::CloseListWindow(lists, s);
    } catch (const core::AppError& e) {
      errors.ReportError(lists.ErrorContext(e.number(), 0, e.text()));
    }
  }
}

void App::UnloadMainWindow() {
  CloseListWindows();
  if (!mainForm.isVisible()) return;
  // Shown here only with no client open (a cancelled picker, the client list): with
  // the menu titles hidden its close writes the session file but no client settings.
  mainLogic.SetMainMenuVisible(false);
  mainForm.close();
}

void App::ShowMainFrame() {
  startWindow.hide();
  if (mainForm.isVisible()) return;
  mainLogic.Load();
  configServices.SetMeasureFont(lists);
  mainForm.show();
  mainForm.raise();
  mainForm.activateWindow();
}

// ---- The list windows' hooks and the entry popup ----

// The page view (slot 13) answers from the formed pages; the hooks are bound before
// those members are made and are used only once the program runs.
AppListHooks::AppListHooks(App& app) : PageViewListHooks(app.pageViewHooks, app.formatting), app_(app) {}

void AppListHooks::ShowStatusLine(listwin::ListContext& ctx) { app_.scheduleEditor.ShowStatusLine(ctx); }

// ---- The trial balance, TB columns, management types, Database and comparer ----
int AppListHooks::TbRowCode(int row) { return app_.trialBalance.TbRowCode(row); }
void AppListHooks::SaveTBSummaries(listwin::ListContext& ctx) { app_.trialBalance.SaveSummaries(ctx); }
int AppListHooks::MeasureDatabaseRow(listwin::ListContext& ctx) { return clientstore::MeasureDatabaseRow(ctx); }
void AppListHooks::ClearCodeListCompare(listwin::ListContext&) { app_.codeListComparer.ClearCodeListCompare(); }

void AppClientScreenLinks::UnloadSideWindows(listwin::ListContext& ctx) { output::UnloadSideWindows(ctx, app_.formatting); }
void AppClientScreenLinks::ClearRoundedColumn(int column) {
  auto& rounded = app_.formatting.RoundedColumns;
  if (column >= 0 && column < static_cast<int>(rounded.size())) rounded[static_cast<size_t>(column)] = 0;
}
void AppClientScreenLinks::ClearRoundedColumns() {
  for (int& r : app_.formatting.RoundedColumns) r = 0;
}
std::string AppClientScreenLinks::MgmtTypeCaption() {
  std::string caption = shell::ManagementTypeCaption(app_.client.Settings.MgmtTypes, app_.client.Settings.MgmtTypeNames);
  return caption.rfind("Type: ", 0) == 0 ? caption.substr(6) : caption;
}
// Management sessions, as the trial-balance screens and the main window reach them.
// The side windows (layout editor, page view, Format Contents) close around a start
// or an end: before a start, so that the start clears the stale mark; after an end.
namespace {
void StartMgmtSession(App& app) {
  app.configServices.UnloadSideWindows(app.lists);
  schedules::MgmtStartSession(app.mgmtSessions);
}
void EndMgmtSession(App& app) {
  if (app.mgmt.MgmtSession == 0) return;
  schedules::MgmtEndSession(app.mgmtSessions);
  app.configServices.UnloadSideWindows(app.lists);
}
}  // namespace
int AppClientScreenLinks::MgmtSession() { return app_.mgmt.MgmtSession; }
int AppClientScreenLinks::MgmtSessionStale() { return app_.mgmt.MgmtSessionStale ? 1 : 0; }
void AppClientScreenLinks::MgmtStartSession(listwin::ListContext&) { StartMgmtSession(app_); }
void AppClientScreenLinks::MgmtEndSession(listwin::ListContext&) { EndMgmtSession(app_); }
void AppMgmtColumnTables::ResetColumnTables() {
  clientstore::ResetTrialBalanceColumns(app_.tbState, app_.client.TBColumns);
  for (int& r : app_.formatting.RoundedColumns) r = 0;
}
int AppScheduleServices::MgmtSession() { return app_.mgmt.MgmtSession; }
void AppScheduleServices::MgmtStartSession() { StartMgmtSession(app_); }
void AppScheduleServices::MgmtEndSession() { EndMgmtSession(app_); }

bool AppClientScreenLinks::TitlesEditable() { return app_.mainLogic.Toggles().TitlesEditable; }
void AppClientScreenLinks::SetTitlesEditable(bool on) { app_.mainLogic.Toggles().TitlesEditable = on; }
void AppClientScreenLinks::MarkChanged() { app_.mainLogic.MarkChanged(); }
void AppListHooks::ShowMenuF4Popup(listwin::ListContext&, int x, int y) { app_.mainLogic.ShowMenuF4Popup(x, y); }

int AppEntryPopupServices::PickCode(listwin::ListContext&, const std::string& caption, const std::string& codeSearch,
                                    int codeFilter) {
  return app_.output.PickCode(caption, codeSearch, codeFilter, app_.program.settings.AccountRanges[4]);
}

int AppEntryPopupServices::NarrativeCount() {
  const clientstore::MainYearTables& t = app_.client.Tables;
  return std::clamp(t.EntryCount, 0, std::max(static_cast<int>(t.Entries.size()) - 1, 0));
}

std::string AppEntryPopupServices::Narrative(int entry) {
  return app_.client.Tables.Entries[static_cast<size_t>(entry)].Narrative;
}

// ---- AppSession ----

void AppSession::OpenClient() {
  // The module chosen in the start list is the one the client is opened for.
  app_.client.ModuleChoice = app_.program.ModuleChoice;
  clientstore::OpenClient(app_.client, app_.program, app_.clientHost, app_.recompute, app_.clientDialogs);
}

void AppSession::SaveClientData() {
  clientstore::SaveClientData(app_.client, app_.program, app_.clientHost, app_.clientDialogs);
}

void AppListHooks::ShowProgress(listwin::ListContext&, const std::string& text) { app_.mainLogic.ShowProgress(text); }
void AppListHooks::PreparePrintOutput(listwin::ListContext& ctx) {
  const listwin::ScreenIdEntry* screen = listwin::FindScreenId(ctx.ScreenId);
  app_.SetPdfOutput(screen ? screen->name : "Printout");
}

void App::SetPdfOutput(const std::string& name) {
  std::string folder = program.ProgramFolder;
  if (!client.ClientRef.empty() && program.settings.ClientDataPath != "C:")
    folder = core::ClientFilePath(program.settings.ClientDataPath, client.ClientRef, "");
  // A name is a file name, never a path.
  std::string file = name;
  for (char& c : file)
    if (c == '/' || c == '\\' || c == ':') c = '_';
  printers.SetPdfOutput(folder, file + ".pdf");
}

void App::PrepareAccountsPdf() {
  std::string name = formatting.FormatName;
  if (name.empty() && formatting.CurrentFormat >= 1 && static_cast<size_t>(formatting.CurrentFormat) < formatting.Formats.size())
    name = core::Trim(formatting.Formats[static_cast<size_t>(formatting.CurrentFormat)].FormatFileName);
  SetPdfOutput(name.empty() ? "Accounts" : name);
  const shell::PaperSize paper = shell::PaperOf(program.settings.RightMargins[1]);
  printers.SetPdfPaperSize(paper.Width, paper.Length);
}

void AppListHooks::UpdateProgressBar(listwin::ListContext&, double fraction) {
  app_.mainLogic.UpdateProgressBar(fraction);
}
void AppListHooks::EndProgress(listwin::ListContext&) { app_.mainLogic.EndProgress(); }
listwin::ListWindowHooks::PrintedClient AppListHooks::OpenClient(listwin::ListContext&) {
  return {app_.client.ClientRef, app_.client.YearCode, app_.client.ClientName};
}

void AppSession::NotAvailable(const std::string& what) { ShowNotAvailable(app_.dialogs, what); }
// Year-end: Next rolls the open year forward, Previous steps back a held year.
void AppSession::YearEnd(int choice) {
  clientstore::RealFolderOps ops;
  clientstore::YearEnd(app_.client, app_.program, choice, app_.yearEndLinks, app_.recompute, app_.clientDialogs, ops);
}
int AppYearEndLinks::TotalControlCode(const clientstore::ClientState& client, int scheduleIndex) {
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
  for (int i = 1; i <= l.ListerCount && i < static_cast<int>(l.ListerEntries.size()); ++i)
    balances.push_back(l.ListerEntries[static_cast<size_t>(i)].Balance);
  return balances;
}
std::string AppYearEndLinks::ScheduleFileBytes(const std::vector<clientstore::EntryRecord>& records) {
  return schedules::ScheduleFileBytes(records);
}
void AppYearEndLinks::HideTickedTotal() { app_.tickedBox.HideTickedTotal(); }
// The lock is kept: the reopening finds this instance's own lock and goes on.
void AppYearEndLinks::Reopen() {
  schedules::ClearEntryLister(app_.entryLister.State);
  app_.CloseListWindows();
  clientstore::DeleteClientTempFiles(app_.client, app_.program);
  app_.client.OpenRequest = 2;
  clientstore::OpenClient(app_.client, app_.program, app_.clientHost, app_.recompute, app_.clientDialogs);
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

// ---- AppPortal ----

clientstore::Portal AppPortal::Make() {
  clientstore::PortalSettings settings;
  settings.HelperFolder = app_.program.PortalHelperFolder;
  const char* temp = std::getenv("TEMP");
  settings.TempFolder = temp && *temp ? std::string(temp)
                                      : app_.registry.Get(shell::kRegistryApp, shell::kRegistrySection, "DataPath");
  settings.InfoPageUrl = app_.registry.Get(shell::kRegistryApp, shell::kRegistrySection, "PortalInfoPage");
  return clientstore::Portal(settings, app_.practiceDb.IsOpen() ? &app_.practiceIds : nullptr, app_.processes,
                             app_.dialogs, [] { return std::time(nullptr); });
}
std::string AppPortal::GetClientPortalId(const std::string& clientFolder) {
  return Make().GetClientPortalId(clientFolder);
}
std::string AppPortal::AppendPortalBatchLine(const std::string& user, const std::string& batch, int product,
                                             const std::string& portalId, const std::string& path,
                                             const std::string& displayPath, const std::string& userCapitals) {
  return Make().AppendPortalBatchLine(user, batch, product, portalId, path, displayPath, userCapitals);
}
bool AppPortal::PushPendingPortalBatch(std::string& pending) { return Make().PushPendingPortalBatch(pending); }

// ---- AppClientHost ----

clientstore::PickerAnswer AppClientHost::ShowClientPicker(const clientstore::PickerRequest& request) {
  const core::ProgramState& p = app_.program;
  clientstore::PickerInputs inputs{p.settings.ClientDataPath, app_.client.ModuleChoice, p.settings.ProgramVersion,
                                   p.MasterUpdatesOffered};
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

int AppClientHost::CheckControlTotals() { return app_.scheduleServices.CheckControlTotals() ? 0 : 1; }
void AppClientHost::CloseListWindows() { app_.CloseListWindows(); }
void AppClientHost::SaveLayoutIfChanged() { app_.formats.SaveLayoutIfChanged(); }

void AppClientHost::WriteSessionFile() {
  app_.program.session.ClientRef = app_.client.ClientRef;
  shell::WriteSessionFile(core::JoinPath(app_.program.ProgramFolder, shell::kSessionFile), app_.program.session);
}

void AppClientHost::OpenQuitMenu() { listwin::SendKeystrokes(app_.keys, "%FQ", false); }

bool AppClientHost::MainWindowShown() const {
  return app_.mainForm.isVisible() && app_.mainLogic.TitleVisible()[shell::kTitleEdit];
}

// ---- The figures, the schedules, the prompt bar ----

void AppFigureViews::InvalidateTrialBalance() { listwin::InvalidateTrialBalance(app_.lists); }
void AppFigureViews::InvalidateNominalLedger() { listwin::InvalidateNominalLedger(app_.lists); }
void AppFigureViews::SetMainCaption() { app_.mainLogic.SetMainCaption(); }
void AppFigureViews::BusyOn() { app_.screen.SetBusy(true); }
void AppFigureViews::BusyOff() { app_.screen.SetBusy(false); }

void AppScheduleServices::RecomputeTrialBalance() { app_.recompute.RecomputeTrialBalance(app_.client); }

std::string AppScheduleServices::ScheduleCaption() {
  return app_.schedule.CurrentSchedule > 0 ? app_.schedule.ScheduleCaption : std::string();
}

std::optional<std::string> AppPromptBar::AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                                 int helpId) {
  return app_.listPrompts.AskLine(app_.lists, prompt, maxLength, text, helpId);
}

int AppPromptBar::ChooseOptionFirst(const std::string& prompt, const std::string& options, int helpId) {
  return app_.listPrompts.ChooseOptionFirst(app_.lists, prompt, options, helpId);
}

void AppScheduleListLinks::MarkChanged(clientstore::ClientState&) { app_.mainLogic.MarkChanged(); }

int AppScheduleListLinks::CheckControlTotals() { return app_.scheduleServices.CheckControlTotals() ? 0 : 1; }
void AppScheduleListLinks::UnloadSideWindows() { app_.configServices.UnloadSideWindows(app_.lists); }
bool AppScheduleListLinks::FillEmptySchedule(listwin::ListContext& ctx) {
  return app_.scheduleFill.FillEmptySchedule(ctx) == schedules::FillOutcome::BackToNumber;
}

void AppChangeNotices::MarkChanged() { app_.mainLogic.MarkChanged(); }
void AppChangeNotices::ClearRoundedColumn(int column) {
  auto& rounded = app_.formatting.RoundedFigures;
  if (column < 0 || column > rounded.LastColumn()) return;
  for (int code = 0; code <= rounded.HighestCode(); ++code) rounded.Ref(code, column) = 0;
}
void AppChangeNotices::InvalidateTrialBalance() { listwin::InvalidateTrialBalance(app_.lists); }
void AppChangeNotices::InvalidateNominalLedger() { listwin::InvalidateNominalLedger(app_.lists); }
void AppChangeNotices::UnloadSideWindows() { app_.configServices.UnloadSideWindows(app_.lists); }

template <typename Command>
void AppEditorCommands::Run(listwin::ListContext& ctx, Command command) {
  schedules::ScheduleCommandContext c{app_.client, app_.schedule, app_.editorFlags, app_.listPrompts,
                                      app_.commandLinks};
  try {
    command(ctx, c);
  } catch (const core::AppError& error) {
    listwin::ReportScreenError(ctx, ctx.ScreenId, ctx.WinSlot, error);
  }
}

void AppEditorCommands::Menu(listwin::ListContext& ctx) { Run(ctx, schedules::ScheduleCommandMenu); }
void AppEditorCommands::Print(listwin::ListContext& ctx) { Run(ctx, schedules::PrintSchedule); }

int AppSummaryLinks::CheckControlTotals() { return app_.scheduleServices.CheckControlTotals() ? 0 : 1; }
void AppSummaryLinks::MarkChanged(clientstore::ClientState&) { app_.mainLogic.MarkChanged(); }

// ---- The client list and the start list ----

void AppClientListLinks::FocusStartWindow() { app_.FocusStartWindow(); }

void AppClientListLinks::OpenChosenClient() {
  // Unloading the main window destroys the list window whose key handler is running:
  // the opening waits until that handler has returned.
  QTimer::singleShot(0, &app_.mainForm, [this] {
    app_.UnloadMainWindow();
    app_.session.OpenClient();
  });
}

void AppLauncherHost::ComputePageSize() { shell::ComputePageSize(app_.program); }
void AppLauncherHost::RepaintStartWindow() { app_.startWindow.update(); }
void AppLauncherHost::UnloadStartWindow() { app_.startWindow.hide(); }
void AppLauncherHost::OpenClient() { app_.session.OpenClient(); }
void AppLauncherHost::NotAvailable(const std::string& what) { ShowNotAvailable(app_.dialogs, what); }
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

// Master clients: the settings, the program's state and the window.
void App::StartMasterUpdates(int mcType) {
  clientstore::MasterContext ctx;
  ctx.ProgramFolder = program.ProgramFolder;
  ctx.ClientDataPath = program.settings.ClientDataPath;
  ctx.settings = clientstore::ReadMasterClientSettings(registry);
  ctx.http = &http;
  ctx.dialogs = &clientDialogs;
  QWidget* parent = mainForm.isVisible() ? static_cast<QWidget*>(&mainForm)
                    : startWindow.isVisible() ? static_cast<QWidget*>(&startWindow)
                                              : nullptr;
  clientstore::StartMasterUpdates(ctx, program, mcType, [this](int topic) { ShowHelp(topic); }, parent);
}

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

// ---- The cell editors ----

int AppCellEditHooks::ProductionMode() { return app_.formatting.ProductionMode; }
void AppCellEditHooks::SetDatabaseChanged() { app_.client.DatabaseChanged = 1; }

void AppCellEditHooks::UnloadSideWindows(listwin::ListContext& ctx) {
  // The formed accounts no longer match: the layout editor, the page view and Format
  // Contents close.
  for (int s : {12, 13, 9}) listwin::CloseListWindow(ctx, s);
}

void AppCellEditHooks::MarkChanged(listwin::ListContext&) { app_.mainLogic.MarkChanged(); }
void AppCellEditHooks::EnableMenuTitles(int first, int last, bool enabled) {
  app_.mainForm.SetTitlesEnabled(first, last, enabled);
}
void AppCellEditHooks::ProcessPendingEvents() { QApplication::processEvents(); }
void AppCellEditHooks::SystemMessage(listwin::ListContext&, const std::string& text, const std::string& title) {
  app_.systemBox.Show(text, platform::kButtonsOk, title);
}

// ---- Configuration ----

void AppListHooks::SaveSettings(listwin::ListContext&) { shell::SaveSettings(app_.program); }
void AppListHooks::SaveFontSets(listwin::ListContext&) { shell::SaveFontSets(app_.program); }
void AppListHooks::FocusStartWindow(listwin::ListContext&) { app_.FocusStartWindow(); }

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

void AppConfigServices::UnloadSideWindows(listwin::ListContext& ctx) {
  output::UnloadSideWindows(ctx, app_.formatting);
  if (app_.mgmt.MgmtSession > 0) app_.mgmt.MgmtSessionStale = true;  // the session's forming is out of date
}

void AppConfigServices::ReleaseEditedLayout(listwin::ListContext&) {
  app_.formats.SaveLayoutIfChanged();
  app_.formatting.EditedContents = 0;
}

void AppConfigServices::ProcessPendingEvents() { QApplication::processEvents(); }

void AppConfigServices::ComputePageSize(listwin::ListContext& ctx) { shell::ComputePageSize(ctx.program); }

void AppConfigServices::SetMeasureFont(listwin::ListContext& ctx) {
  app_.headingHeight = output::SetMeasureFont(app_.headingMeasure, ctx.program.fonts);
}

// ---- The accounts ----

namespace {

formatting::ClientFolder FolderOf(const App& app) {
  return {app.program.settings.ClientDataPath, app.client.ClientRef};
}

}  // namespace

int AppFormattingUi::ShowMessage(const std::string& prompt, const std::string& buttons, const std::string& title,
                                 int helpId) {
  int set = 0;
  for (char c : buttons)
    if (c >= '0' && c <= '9') set = set * 10 + (c - '0');
  return app_.dialogs.ShowMessage(prompt, set, title, helpId);
}

std::optional<std::string> AppFormattingUi::AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                                    int helpId) {
  return app_.listPrompts.AskLine(app_.lists, prompt, maxLength, text, helpId);
}

int AppFormattingUi::ChooseOption(const std::string& prompt, const std::string& options, int initialChoice,
                                  int helpId) {
  return app_.listPrompts.ChooseOption(app_.lists, prompt, options, initialChoice, helpId);
}

void AppFormattingUi::Beep() { app_.screen.Beep(); }

void AppFormattingUi::ReportError(const core::AppError& error) {
  app_.errors.ReportFileError(app_.lists.ErrorContext(error.number(), 0, error.text()));
}

int AppFormingClient::DatabaseRowCount() const { return clientstore::DatabaseStoreRowCount(app_.lists); }

std::string AppFormingClient::DatabaseText(int row, int column) const {
  return column == 2 || column == 3 ? clientstore::DatabaseStoreText(app_.lists, row, column) : std::string();
}

// The same UK date reader as the transfer's Date column.
std::optional<double> AppFormingClient::DateValue(const std::string& text) const {
  const std::optional<core::UkDate> date = core::ReadUkDate(text);
  if (!date) return std::nullopt;
  return core::DateSerial(*date);
}

std::string AppFormingClient::TimeText() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", local.tm_hour, local.tm_min);
  return buffer;
}

std::string AppFormingClient::AskText(const std::string& prompt, const std::string& title, int helpId) {
  listwin::InputAnswer answer = app_.dialogs.AskText(prompt, title, "", helpId);
  return answer.answer == platform::kOk ? answer.text : std::string();
}

void AppFormingClient::BusyOn() { app_.screen.SetBusy(true); }
void AppFormingClient::BusyOff() { app_.screen.SetBusy(false); }
void AppFormingClient::ShowProgress(const std::string& text) { app_.mainLogic.ShowProgress(text); }
void AppFormingClient::UpdateProgressBar(double fraction) { app_.mainLogic.UpdateProgressBar(fraction); }
void AppFormingClient::EndProgress() { app_.mainLogic.EndProgress(); }

void AppFormattingServices::SaveFormat() {
  app_.formatting.ComparativeMode = app_.client.ComparativeMode;
  formatting::SaveFormat(app_.formatting, FolderOf(app_), app_.formattingUi);
}

void AppFormattingServices::SaveLayoutIfChanged() {
  formatting::SaveLayoutIfChanged(app_.formatting, FolderOf(app_), app_.formattingUi);
}

void AppFormattingServices::FormAccounts() {
  app_.formatting.FormingMode = formatting::kFormWholeFormat;
  app_.accountsRunner.FormAccounts();
}

bool AppFormattingServices::CheckLayoutEditable() {
  return formatting::CheckLayoutEditable(app_.formatting, FolderOf(app_), app_.formattingUi);
}

void AppAccountsLinks::MarkChanged() { app_.mainLogic.MarkChanged(); }

void AppAccountsLinks::FormAndPage(listwin::ListContext& ctx, int formingMode) {
  // The source of an inserted layout holds for its own forming only.
  const std::string source = std::exchange(layoutSource_, std::string());
  app_.accountsRunner.FormAndPage(ctx, formingMode, source);
}

void AppAccountsLinks::PageAgain(listwin::ListContext& ctx, int formingMode) {
  app_.formatting.FormingMode = formingMode;
  app_.accountsRunner.PagesScreen(ctx);
}

void AppAccountsLinks::UnloadSideWindows(listwin::ListContext& ctx) { app_.configServices.UnloadSideWindows(ctx); }
void AppAccountsLinks::SaveLayoutIfChanged(listwin::ListContext&) { app_.formats.SaveLayoutIfChanged(); }
void AppAccountsLinks::SaveFormat(listwin::ListContext&) { app_.formats.SaveFormat(); }
void AppAccountsLinks::ComputePageSize(listwin::ListContext&) { shell::ComputePageSize(app_.program); }

void AppAccountsLinks::MgmtStartSession() {
  if (app_.scheduleServices.MgmtSession() > 0) app_.scheduleServices.MgmtStartSession();
}

int AppAccountsLinks::MeasureLineHeight(const std::string& lineText, const formatting::PageLayoutValues& page,
                                        int layoutFontSet) {
  return app_.formingOutput.MeasureLineHeight(lineText, page, layoutFontSet);
}

// `SetToolbarFont`: the main window's measuring strip (the surface the forming output
// measures on) takes font set fontSet.
void AppAccountsLinks::SetToolbarFont(int fontSet) {
  app_.lists.draw.ActiveFontSet = fontSet;
  app_.mainLogic.SetToolbarFont();
  app_.formingOutput.SetToolbarFont(fontSet);
}

void AppAccountsLinks::OpenLayout(listwin::ListContext& ctx) { app_.layoutEditing.OpenLayout(ctx); }

// ---- The layout editor ----

bool AppLayoutEditorServices::TestFormula(const std::string& formula) {
  return app_.accountsRunner.TestFormula(formula);
}
formatting::RoundingsDialog& AppLayoutEditorServices::Roundings() { return app_.roundingsDialog; }
void AppLayoutEditorServices::PlaceEditedText(listwin::ListContext&) {
  app_.formatting.FormingMode = formatting::kFormEditedLayout;
  app_.accountsRunner.FormAccounts();
}

void AppListHooks::DrawFormedLine(listwin::ListContext& ctx) {
  if (ctx.WinSlot == formatting::kLayoutEditorSlot)
    app_.layoutEditing.DrawLine(ctx, app_.formingOutput);
  else
    PageViewListHooks::DrawFormedLine(ctx);
}
int AppListHooks::FormedRowHeight(listwin::ListContext& ctx, int slot, int row) {
  if (slot == formatting::kLayoutEditorSlot) return app_.layoutEditing.RowHeight(row);
  return PageViewListHooks::FormedRowHeight(ctx, slot, row);
}
std::string AppListHooks::LayoutCellText(listwin::ListContext& ctx, int row, int col) {
  return app_.layoutEditing.CellText(ctx, row, col);
}
bool AppListHooks::CheckLayoutEditable(listwin::ListContext& ctx) { return app_.layoutEditing.CheckEditable(ctx); }
void AppListHooks::StoreLayoutCell(listwin::ListContext& ctx, int row, int col, const std::string& text) {
  app_.layoutEditing.StoreCell(ctx, row, col, text);
}
int AppListHooks::LayoutFontSet() { return app_.layoutEditing.FontSet(); }
void AppListHooks::SaveLayoutIfChanged(listwin::ListContext&) { app_.formats.SaveLayoutIfChanged(); }
void AppListHooks::MeasureLayoutSection(listwin::ListContext& ctx) { app_.layoutEditing.MeasureSection(ctx); }
// List-window activation: the layout editor's cell-style strip, the nominal ledger's
// work file.
void AppListHooks::LayoutEditorActivated(listwin::ListContext&) { app_.mainLogic.ActivateLayoutEditor(); }
void AppListHooks::PaintToolbar(listwin::ListContext&) { app_.mainLogic.LeaveLayoutEditor(); }
void AppListHooks::CloseNominalLedgerFile(listwin::ListContext&) { app_.nominalLedger.CloseWorkFile(); }

// ---- The "Replace" window over the posting entries ------------------------------------

void AppListHooks::CloseFindReplace(listwin::ListContext&) { app_.replaceWindow.Cancel(); }
void AppScheduleServices::ShowReplaceWindow() {
  if (app_.replaceWindow.IsOpen()) return;
  auto* form = new schedules::FrmRep(app_.replaceWindow, [this](int topic) { app_.ShowHelp(topic); }, &app_.mainForm);
  app_.replaceWindow.Load(*form);
  form->show();
  form->activateWindow();
}
schedules::EntryGrid App::EntryGridNow() {
  schedules::EntryGrid grid = schedules::EditorEntryGrid(lists, client, schedule, scheduleEditor.VatLayout);
  grid.CloseScheduleList = [this] { listwin::CloseListWindow(lists, schedules::kScheduleListSlot); };
  grid.TickedAmount = [this](int row, int direction) { tickedBox.AddTickedAmount(lists, row, direction); };
  return grid;
}

// ---- The Tag detail window ----

void AppListHooks::OpenTagPopup(listwin::ListContext&, int row, int col, int x, int y, bool selectFirst) {
  app_.tagLabs.Open(row, col, x, y, selectFirst);
}
void AppListHooks::ShowLayoutCell(listwin::ListContext& ctx) {
  const listwin::SlotTables& t = ctx.Slot(formatting::kLayoutEditorSlot);
  const int row = t.SlotRow;
  if (row >= 1 && row <= t.SlotRowCount) {
    const std::string cell = app_.layoutEditing.CellText(ctx, row, t.SlotScrollCol);
    tagging::ShowLayoutCursorCell(app_.tags, &cell);
  } else {
    tagging::ShowLayoutCursorCell(app_.tags, nullptr);
  }
  app_.tagLabs.CursorMoved();
}
std::string AppListHooks::DescribeTag(const std::string& tag) { return tagging::DescribeTag(tag); }

formatting::LineRecord* AppTagLabsLinks::FormedLine(int row) {
  const formatting::PageMapRow* shown = formatting::PageMapRowAt(app_.pages, row);
  formatting::FormattingState& s = app_.formatting;
  if (!shown || shown->ContentsIndex == 0 || shown->DisplayRow < 1 || static_cast<size_t>(shown->DisplayRow) >= s.RowMap.size())
    return nullptr;
  const int line = std::abs(s.RowMap[static_cast<size_t>(shown->DisplayRow)]);
  if (line < 1 || static_cast<size_t>(line) >= s.LineTable.size()) return nullptr;
  return &s.LineTable[static_cast<size_t>(line)];
}
std::string AppTagLabsLinks::CellText(int slot, int row, int col) {
  if (slot == formatting::kLayoutEditorSlot) return app_.layoutEditing.CellText(app_.lists, row, col);
  const formatting::LineRecord* line = FormedLine(row);
  if (!line || col < 1 || col > formatting::kLayoutColumns) return {};
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  formatting::SplitLayoutLine(line->Text, cells, attrs);
  return cells[static_cast<size_t>(col)];
}
void AppTagLabsLinks::StoreCell(int slot, int row, int col, const std::string& text) {
  if (slot == formatting::kLayoutEditorSlot) return app_.layoutEditing.StoreCell(app_.lists, row, col, text);
  formatting::LineRecord* line = FormedLine(row);
  if (!line || col < 1 || col > formatting::kLayoutColumns) return;
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  formatting::SplitLayoutLine(line->Text, cells, attrs);
  cells[static_cast<size_t>(col)] = text;
  line->Text = formatting::JoinLayoutLine(cells, attrs);
  app_.formatting.AccountsChanged = 1;
}
bool AppTagLabsLinks::CheckLayoutEditable() { return app_.layoutEditing.CheckEditable(app_.lists); }
void AppTagLabsLinks::RefreshRow(int slot, int row) {
  listwin::ListContext& ctx = app_.lists;
  // Only the cursor row is repainted at once; any other repaints with its window.
  if (ctx.Slot(slot).SlotRow != row) return;
  listwin::KeptContract kept(ctx);
  ctx.WinSlot = slot;
  listwin::RefreshCurrentRow(ctx);
}
void AppTagLabsLinks::FocusListWindow() { listwin::FocusListWindow(app_.lists); }
void AppTagLabsLinks::ProcessPendingEvents() { QApplication::processEvents(); }
void AppTagLabsLinks::ReopenLayoutEditor() { listwin::OpenScreen(app_.lists, formatting::kLayoutEditorScreen); }
int AppTagLabsLinks::MinimumTagging() { return app_.client.Settings.MinimumTagging; }
void AppTagLabsLinks::SetMinimumTagging(int value) { app_.client.Settings.MinimumTagging = value; }
tagging::TagWindowFrame AppTagLabsLinks::Frame(int slot) {
  const int tx = app_.screen.TwipsPerPixelX(), ty = app_.screen.TwipsPerPixelY();
  const QRect frame = app_.mainForm.frameGeometry();
  const QPoint area = app_.mainForm.Area()->mapToGlobal(QPoint(0, 0));
  const listwin::ListWindow& w = app_.lists.Window(slot);
  tagging::TagWindowFrame f;
  f.mainLeft = frame.x() * tx;
  f.mainTop = frame.y() * ty;
  f.mainWidth = frame.width() * tx;
  f.listLeft = (area.x() - frame.x()) * tx + w.left;
  // The list window's top is its frame's; its inner area starts below the title bar.
  f.listTop = (area.y() - frame.y() + QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight)) * ty + w.top;
  f.gridTop = w.Grid.top;
  return f;
}
void AppTagLabsLinks::UnloadTreeWindow(tagging::TreeWindowKind kind) { app_.treeWindows.Unload(kind); }

void AppCellEditHooks::SplitLayoutLine(listwin::ListContext& ctx, int line) {
  app_.layoutEditing.SplitToCells(ctx, line);
}
void AppCellEditHooks::JoinLayoutLine(listwin::ListContext& ctx, int line) {
  app_.layoutEditing.JoinFromCells(ctx, line);
}
int AppCellEditHooks::LayoutLineHeight(listwin::ListContext&, int line) { return app_.layoutEditing.RowHeight(line); }
void AppCellEditHooks::SetLayoutLineHeight(listwin::ListContext&, int line, int height) {
  app_.layoutEditing.SetRowHeight(line, height);
}
int AppCellEditHooks::MeasureLineHeight(listwin::ListContext& ctx) { return app_.layoutEditing.MeasureCells(ctx); }
int AppCellEditHooks::CurrentSection() { return app_.formatting.CurrentSection; }
void AppCellEditHooks::SetSectionAltered(int section) {
  if (section >= 1 && section <= 3) app_.formatting.LayoutChanged[static_cast<size_t>(section)] = 1;
}
int AppCellEditHooks::LayoutFontSet() { return app_.layoutEditing.FontSet(); }
int AppFormattingServices::MeasureLineHeight() { return app_.layoutEditing.MeasureCells(app_.lists); }

int AppConversionUi::MessageBox(const std::string& prompt, int buttons, const std::string& title) {
  return app_.dialogs.ShowMessage(prompt, buttons, title, 0);
}

// The conversion's windows (Enter Dates, Confirm, Warnings).
std::optional<ixbrl::PeriodDates> AppConversionUi::EnterDates(const ixbrl::PeriodDates& preset) {
  return ixbrl::forms::QtConversionUi().EnterDates(preset);
}

ixbrl::ConfirmAnswer AppConversionUi::Confirm(const ixbrl::ConfirmQuestion& question) {
  return ixbrl::forms::QtConversionUi().Confirm(question);
}

void AppConversionUi::ShowWarnings(const std::vector<std::string>& warnings) {
  platform::Printer* printer = nullptr;
  try {
    printer = &app_.printers.Current();
  } catch (const core::AppError&) {
    // No printer: the list is shown without Print.
  }
  ixbrl::forms::QtConversionUi(printer).ShowWarnings(warnings);
}


void AppAccountsExports::WriteHtmlAccounts(listwin::ListContext&) { app_.htmlWriter.WriteHtmlAccounts(); }

// ---- The export rows of the Accounts Options popup ------------------------------------

void AppAccountsExports::Run(listwin::ListContext& ctx, int row, const std::string& rowText) {
  const core::Settings& settings = app_.program.settings;
  output::ExportsInputs in{app_.formatting, app_.client.TbFigures, 1, app_.client.CodeList};
  for (size_t i = 0; i < in.accountRanges.size(); ++i) in.accountRanges[i] = settings.AccountRanges[i];
  in.taxSoftware = settings.SpecialCodes[4];
  in.clientRef = app_.client.ClientRef;
  in.clientFolder = core::ClientFilePath(settings.ClientDataPath, app_.client.ClientRef, "");
  in.programFolder = app_.program.ProgramFolder;
  output::AccountsExportRows rows(std::move(in), *this, app_.clipboard);
  rows.Run(ctx, row, rowText);
}

int AppAccountsExports::ChooseOption(const std::string& prompt, const std::string& options, int helpId) {
  return app_.listPrompts.ChooseOptionFirst(app_.lists, prompt, options, helpId);
}

void AppAccountsExports::ShowPickList(const std::vector<std::string>& items, const std::string&) {
  app_.pickList.List1 = items;
  app_.pickList.ShowPickList();
}

bool AppAccountsExports::StartProgram(const std::string& program) {
  return app_.processes.Start(program, {}).started;
}

bool AppAccountsExports::PortalHelperInstalled() {
  return portal.Make().PortalHelperInstalled(app_.program.PortalHelperFolder);
}
// The filer and the corporation-tax export over the open client, year and format.
void AppAccountsExports::ShowFiler() {
  const tagging::HtmlAccountsWriter::WrittenDocument& written = app_.htmlWriter.LastDocument();
  const bool thisYear = written.ClientRef == app_.client.ClientRef && written.YearCode == app_.client.YearCode;
  const tagging::FilerInputs in{app_.program.ProgramFolder,  app_.program.settings.ClientDataPath,
                                app_.client.ClientRef,       app_.client.YearCode,
                                app_.formatting.AccountsStandardCode, thisYear ? written.Path : std::string()};
  tagging::RunFiler(in, app_.client.Settings.FilingAuthorisationCode, app_.filerServices,
                    {app_.systemBox, app_.clipboard, app_.registry, app_.processes}, &app_.mainForm);
}

void AppAccountsExports::ExportCorporationTax() {
  tagging::CorporationTaxInputs in{app_.program.ProgramFolder,
                                   app_.program.settings.ClientDataPath,
                                   app_.client.ClientRef,
                                   app_.client.ClientName,
                                   app_.client.YearCode,
                                   output::OpenFormatName(app_.formatting),
                                   output::FormedLineCells(app_.formatting)};
  tagging::ExportCorporationTax(in, app_.systemBox, app_.processes);
}

int AppFilerServices::DatabaseRowCount() { return clientstore::DatabaseStoreRowCount(app_.lists); }

std::string AppFilerServices::DatabaseText(int row, int column) {
  return clientstore::DatabaseStoreText(app_.lists, row, column);
}

int AppFilerServices::ChooseFromList(const std::string& caption, const std::string& label,
                                     const std::vector<std::string>& options, int initialChoice) {
  return app_.clientDialogs.ChooseFromList(caption, label, options, initialChoice, 0);
}

std::string AppAccountsExports::RegistryValue(const std::string& app, const std::string& section,
                                              const std::string& key) {
  return app_.registry.Get(app, section, key);
}

void AppAccountsExports::WriteAccountsToWord(listwin::ListContext& ctx, bool tableMode, bool toPortal) {
  wordState.WordTableMode = tableMode;
  wordState.SendToPortal = toPortal ? -1 : 0;
  app_.formats.SaveLayoutIfChanged();
  output::WordOutput word(app_.accounts, ctx, wordState,
                          {app_.formingClient, app_.formedMeasure, &app_.processes, &this->portal});
  word.WriteAccountsToWord();
}

// The fixed-width text file of the formed accounts ("ASCII").
void AppAccountsExports::SaveSectionToFile(listwin::ListContext& ctx, const std::string& extension) {
  output::SectionTextOutput(app_.accounts, ctx).SaveSectionToFile(extension);
}

void AppAccountsExports::SaveAccounts(listwin::ListContext&) {
  formatting::FormattingState& state = app_.formatting;
  // In Layout production the document is named after the format and the year.
  if (state.ProductionMode == formatting::kProductionLayout)
    state.FormatName = output::OpenFormatName(state) + " " + app_.client.YearCode;
  formatting::SaveAccounts(state, FolderOf(app_), app_.formattingUi);
}

// ---- The ticked-total box and the entry lister ----------------------------------------

void AppClientHost::HideTickedTotal() { app_.tickedBox.HideTickedTotal(); }
void AppScheduleServices::HideTickedTotal() { app_.tickedBox.HideTickedTotal(); }
// The main window's Popup items: the posting-entry screen's automation switches.
schedules::ScheduleEditorFlags* AppScheduleServices::EditorFlags() { return &app_.editorFlags; }
void AppScheduleListLinks::HideTickedTotal() { app_.tickedBox.HideTickedTotal(); }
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
int AppListerLinks::PickCode(listwin::ListContext& ctx, const std::string& caption, int current, int) {
  return app_.output.PickCode(caption, core::NumberText(static_cast<long long>(current)), 0,
                              ctx.program.settings.HighestAccountCode());
}
void AppListerLinks::ReturnToConfiguration(listwin::ListContext& ctx) { listwin::OpenScreen(ctx, 3030); }

// The letters window (File menu: Letters and Email).
void AppOutputServices::ShowLetters(bool email, const std::string& caption) {
  output::Letters letters({app_.program.ProgramFolder,
                           core::JoinPath(app_.program.settings.ClientDataPath, app_.client.ClientRef) + "/",
                           app_.client.Database, app_.client.DatabaseRowLimit},
                          app_.dialogs, app_.processes, *this);
  output::FrmLetter form(letters, email, QString::fromStdString(core::Cp1252ToUtf8(caption)), &app_.mainForm);
  pendingEmail_.reset();
  form.exec();
  // The e-mail form opens once the letters window has closed, as the letters window
  // gives way to it.
  if (pendingEmail_) {
    const auto [path, name] = *pendingEmail_;
    pendingEmail_.reset();
    app_.ShowEmail(path, name);
  }
}
void AppOutputServices::ShowEmailForm(const std::string& fullPath, const std::string& name) {
  pendingEmail_ = std::make_pair(fullPath, name);
}
void AppOutputServices::ShowHelp(int helpId) { app_.ShowHelp(helpId); }
output::CalendarDate AppOutputServices::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// ---- The e-mail form ----

void AppEmailServices::MarkChanged() { app_.mainLogic.MarkChanged(); }

std::optional<std::string> AppEmailServices::PickFile(const std::string& title, const std::string& prompt,
                                                      const std::string& folder, int helpId) {
  listwin::ListContext& lists = app_.lists;
  lists.ChoiceLabel = title;  // the file picker's caption
  lists.ChoiceCaption = prompt;
  lists.ScreenText = folder;
  lists.HelpId = helpId;
  listwin::ShowFilePicker(lists, app_.promptVars, app_.filePickerWindow, folder);
  if (app_.promptVars.LastKey == 27) return std::nullopt;
  return lists.ScreenText;
}

void AppEmailServices::ShowHelp(int helpId) { app_.ShowHelp(helpId); }

void AppEmailServices::ReportError(const core::AppError& error) {
  app_.errors.ReportError(app_.lists.ErrorContext(error.number(), 0, error.text()));
}

void App::ShowEmail(const std::string& fullPath, const std::string& name) {
  output::EmailFormContext context{program,
                                   client,
                                   [this](int n) { return clientstore::DatabaseStoreText(lists, n, 3); },
                                   dialogs,
                                   screen,
                                   mailer,
                                   emailServices};
  output::ShowEmailForm(context, fullPath, name, &mainForm);
}

// ---- The Calculations screen and printing every schedule -----------------------------

int AppCalculationsLinks::PickCode(listwin::ListContext&, const std::string& caption, const std::string&,
                                   const std::string& codeSearch, int codeFilter, int codeLimit, int) {
  return app_.output.PickCode(caption, codeSearch, codeFilter, codeLimit);
}
void AppFigureViews::RefreshCalculationsWindow() {
  listwin::ListContext& lists = app_.lists;
  if (lists.Slot(schedules::kCalculationsSlot).SlotOpen != -1 || listwin::BoxUp(lists)) return;
  listwin::KeptContract kept(lists);
  lists.ScreenId = schedules::kCalculationsScreen;
  lists.WinSlot = schedules::kCalculationsSlot;
  listwin::RefreshRowCount(lists);
}
void AppScheduleListLinks::ProcessPendingEvents(listwin::ListContext&) { app_.mainForm.ProcessEvents(); }
