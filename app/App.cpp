#include "App.h"

#include <QApplication>
#include <QStyle>
#include <QMetaObject>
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
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtHeldText.h"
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
  std::string configured = registry.GetPath(shell::kRegistryApp, shell::kRegistrySection, "HelpViewer");
  return configured.empty() ? listwin::DefaultHelpViewer(programFolder) : configured;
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
      startup{registry, instance, systemBox, screen, fontMeasure, processes, dialogs, login, practiceDb, Today()},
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
  // A character keyed that text cannot hold is refused with a word, never held as "?";
  // the guard goes with the main window.
  new platform::HeldTextGuard(
      [this](const std::string& message) {
        screen.Beep();
        dialogs.ShowMessage(message, platform::kButtonsOk, "Character not entered", 0);
      },
      &mainForm);
  // An error that reaches the event loop untold is told as any other, and the program
  // goes on.
  if (platform::ReportingApplication* application = platform::ReportingApplication::Instance())
    application->SetErrorReport(
        [this](const core::AppError& e) { errors.ReportError(lists.ErrorContext(e.number(), 0, e.text())); });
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
  shell::RegisterRangeScreens(lists, listPrompts, configServices);
  shell::RegisterFontSetScreen(lists, fontSetScreen);
  shell::RegisterMarginsScreen(lists, margins);
  shell::RegisterPasswordsScreen(lists, passwordsScreen);
  // The workbook files of a client folder for "Highlighted area from Excel".
  scheduleFill.SetWorkbookReader(&workbookReader);
  // Last: every screen not built yet says so under its own name.
  listwin::RegisterStandInScreens(lists);
}

// The list windows go first, while everything they call back into is still whole:
// taking a window off the desktop moves the focus, and an in-place editor losing it
// writes its text back through the context, the editors and the hooks.
App::~App() {
  if (platform::ReportingApplication* application = platform::ReportingApplication::Instance())
    application->SetErrorReport({});
  for (auto& window : lists.ListWindows) window.port.reset();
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
  // Keys sent for the start window (the Editor list's "{enter}" on its close) wait while
  // the main window closes: its closing lets events run, and would hand them to the main
  // window's own controls. Released, they are delivered after the start window is shown.
  keys.Hold();
  try {
    UnloadMainWindow();
  } catch (...) {
    keys.Resume();
    throw;
  }
  keys.Resume();
  // Every load of the start window asks for the next client with the picker.
  client.OpenRequest = 1;
  LoadStart();
}

void App::FocusStartWindow() {
  if (startWindow.isVisible()) {
    startWindow.ShowAndFocus();
    return;
  }
  // After the closing that asked for it, and before the keys sent to the start window
  // after this call (the Editor list's "{enter}"), which are posted after it.
  QMetaObject::invokeMethod(&startWindow, [this] { ShowStartWindow(); }, Qt::QueuedConnection);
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

// Master clients: the settings, the program's state and the window.
void App::StartMasterUpdates(int mcType) {
  clientstore::MasterContext ctx;
  ctx.ProgramFolder = program.ProgramFolder;
  ctx.ClientDataPath = program.settings.ClientDataPath;
  ctx.settings = clientstore::ReadMasterClientSettings(registry);
  ctx.SettingsFile = registry.Path();
  ctx.http = &http;
  ctx.dialogs = &clientDialogs;
  // Opened from the client picker, the window belongs to the picker, so that closing it
  // returns to the picker rather than to the main window behind it.
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent)
    parent = mainForm.isVisible() ? static_cast<QWidget*>(&mainForm)
             : startWindow.isVisible() ? static_cast<QWidget*>(&startWindow)
                                       : nullptr;
  clientstore::StartMasterUpdates(ctx, program, mcType, [this](int topic) { ShowHelp(topic); }, parent);
}

schedules::EntryGrid App::EntryGridNow() {
  schedules::EntryGrid grid = schedules::EditorEntryGrid(lists, client, schedule, scheduleEditor.VatLayout);
  grid.CloseScheduleList = [this] { listwin::CloseListWindow(lists, schedules::kScheduleListSlot); };
  grid.TickedAmount = [this](int row, int direction) { tickedBox.AddTickedAmount(lists, row, direction); };
  return grid;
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
