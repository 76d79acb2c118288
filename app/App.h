#pragma once
// The program's one owner: the program-wide state, the platform services, the start
// window, the main window and the adapters that join the subsystems to each other.
// Plain wiring: each adapter hands a call on to the subsystem that owns it. The
// adapters live beside the room whose hooks they answer (ListwinLinks.h for the list
// windows' hooks, SchedulesLinks.h for the schedules', and so on).

#include <QApplication>

#include <string>

#include "clientstore/ClientListScreen.h"
#include "clientstore/CodeListCompare.h"
#include "clientstore/DatabaseScreen.h"
#include "clientstore/TBManagementScreen.h"
#include "clientstore/TrialBalanceScreen.h"
#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/Opening.h"
#include "clientstore/ProgramDialogs.h"
#include "formatting/AccountsRun.h"
#include "formatting/AccountsScreens.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormatListScreen.h"
#include "formatting/FormatOptionsScreen.h"
#include "formatting/FormattingState.h"
#include "formatting/PageViewScreen.h"
// The layout editor and the Editor file list.
#include "formatting/EditorFileList.h"
#include "formatting/LayoutEditor.h"
#include "formatting/forms/RoundingsL.h"
#include "formatting/forms/MasterChks.h"
#include "clientstore/forms/MasterDBChks.h"
#include "ixbrl/ConversionUi.h"
// The conversion library behind the tagged HTML accounts.
#include "AppHtmlConverter.h"
// The Tag detail window.
#include "platform/qt/QtActiveWindow.h"
#include "platform/qt/QtKeyboardReach.h"
#include "tagging/TagLabs.h"
#include "tagging/forms/TagLabsForm.h"
// The iXBRL viewer, the filer and the corporation-tax export.
#include "platform/qt/QtSaveDialog.h"
#include "tagging/CorporationTax.h"
#include "tagging/Filer.h"
#include "tagging/forms/FilerForm.h"
#include "tagging/forms/ViewerForm.h"
#include "output/AccountsExports.h"
#include "output/AccountsOptions.h"
#include "output/WordOutput.h"
#include "output/PrintDialogModel.h"
#include "output/forms/PrintDialogForm.h"
// The letters window.
#include "output/Letters.h"
#include "output/forms/FrmLetter.h"
// The e-mail form and the mail layer.
#include "output/EmailForm.h"
#include "output/forms/FrmLEmail.h"
#include "platform/Mail.h"
#include "platform/qt/QtPrinter.h"
#include "output/AccountsOutput.h"
#include "output/Fonts.h"
#include "listwin/CellEditing.h"
#include "listwin/Contract.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListPrinting.h"
#include "listwin/forms/ListWindowForm.h"
#include "listwin/forms/MssBox.h"
#include "listwin/forms/PickList.h"
#include "listwin/forms/Pickers.h"
#include "listwin/forms/PromptBar.h"
#include "listwin/forms/QtKeySender.h"
#include "platform/Instance.h"
#include "platform/Process.h"
#include "platform/ProgramKeys.h"
#include "platform/Registry.h"
#include "platform/qt/QtPlatform.h"
#include "schedules/Calculations.h"
#include "schedules/CalculationsScreen.h"
#include "schedules/ContextWindows.h"
#include "schedules/DataScheduleEditor.h"
#include "schedules/ManagementSession.h"
#include "schedules/DataScheduleList.h"
#include "schedules/ScheduleLifecycle.h"
#include "schedules/ScheduleCommands.h"
#include "schedules/ScheduleFill.h"
#include "schedules/ScheduleSummary.h"
#include "schedules/EntryEffect.h"
#include "schedules/ScheduleList.h"
#include "schedules/Recompute.h"
#include "shell/CodePicker.h"
#include "shell/ConfigurationScreen.h"
#include "shell/FontSetScreen.h"
#include "shell/MarginsScreen.h"
#include "shell/PasswordsScreen.h"
#include "shell/forms/NewPasswordForm.h"
#include "platform/qt/QtFontDialog.h"
#include "platform/qt/QtSurface.h"
#include "shell/Launcher.h"
#include "shell/Login.h"
#include "shell/MainServices.h"
#include "shell/MainWindow.h"
#include "clientstore/PracticeDatabase.h"
#include "clientstore/MasterDatabaseChecks.h"
#include "clientstore/Portal.h"
#include "core/ProgramState.h"
#include "shell/Startup.h"
#include "shell/forms/Frm1.h"
#include "shell/forms/frmpass.h"
#include "shell/forms/mdif.h"
// The ticked-total box, the entry lister and the active and schedules-used lists.
#include "schedules/ActiveSchedules.h"
#include "schedules/EntryLister.h"
// The year-end roll forward.
#include "clientstore/YearEnd.h"
#include "schedules/ScheduleFile.h"
#include "schedules/NominalLedger.h"
#include "schedules/TickedTotal.h"
// The spreadsheet transfer and the find-and-replace windows.
#include "platform/Sheet.h"
#include "schedules/FindReplace.h"
#include "schedules/TransferWindow.h"
#include "schedules/forms/ExcelImport.h"
#include "schedules/forms/FrmRep.h"
#include "tagging/HtmlAccounts.h"
#include "tagging/TagState.h"
// The tagging tree windows.
#include "tagging/TreeWindow.h"
#include "tagging/forms/TreeWindowForm.h"
// Master clients: the download layer and the Master Clients window.
#include "clientstore/forms/MasterUpdWindow.h"
#include "platform/Http.h"
// The program's answers to each room's hooks, one file per room.
#include "ClientstoreLinks.h"
#include "FormattingLinks.h"
#include "IxbrlLinks.h"
#include "ListwinLinks.h"
#include "OutputLinks.h"
#include "SchedulesLinks.h"
#include "ShellLinks.h"
#include "TaggingLinks.h"

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The first load of the start window; run inside the event loop so that the
  // automatic actions can show windows over a visible start window.
  void Start();
  // Unloads the main window (when loaded) and loads the start window again.
  void ShowStartWindow();
  // Gives the start window the focus, loading it again when it is not shown. Deferred,
  // as the caller may be a handler of a window that the load unloads.
  void FocusStartWindow();
  // Closes every list window and the main window when it is shown.
  void UnloadMainWindow();
  // The main window loaded and shown when it is not yet, the start window hidden.
  void ShowMainFrame();
  void CloseListWindows();
  void ShowHelp(int topic) { help.ShowHelp(kF1, topic); }
  // Master clients: the Master Clients window with `MCtype` (1 picker, 2 check, 3 install).
  void StartMasterUpdates(int mcType);
  platform::CurlHttpClient http;
  int ExitCode() const { return exitCode_; }
  // The tree windows close their controls' data before the program ends.
  void Close() {
    treeWindows.UnloadAll();
    practiceDb.Close();
  }
  // Where the main window stands now, in twips.
  listwin::MainWindowGeometry MainGeometry() const;

  static constexpr int kF1 = 112;

  // Platform services.
  platform::IniRegistry registry;
  platform::LockFileInstanceCheck instance;
  platform::QtMessageBox systemBox;
  platform::QtScreen screen;
  // Measures the height of a font set's text for its line height: at start-up, on a
  // switch of font set and when a font is chosen on the font-set screen.
  platform::QtSurface fontMeasure{screen.TwipsPerPixelX(), screen.TwipsPerPixelY()};
  // Filters run last-installed first: a dialog is widened for its title before it is placed.
  platform::DialogPlacement dialogPlacement;  // every modal dialog over the program's window
  platform::DialogTitleFit dialogTitleFit;    // every dialog wide enough for its title
  platform::KeyboardReach keyboardReach;      // every control reached by Tab, every focused button by Enter
  platform::QtClipboard clipboard;
  platform::PosixProcessRunner processes;
  listwin::QtKeySender keys;
  // The sibling programs show their windows where this program does: on its X11
  // display, or on none that can be typed into.
  platform::X11ProgramKeys siblingKeys{platform::ChooseX11Display(platform::DisplayEnvironment::FromProcess())};
  listwin::HelpHandOff help;
  listwin::QtDialogs dialogs;
  // The prompt bar and the pickers, and the dialog variables they share.
  listwin::PromptVariables promptVars;
  listwin::QtPromptBar promptBarWindow;
  listwin::QtChoiceList choiceListWindow{screen};
  listwin::QtCodePicker codePickerWindow;
  clientstore::ProgramDialogs clientDialogs;
  clientstore::FilePracticeDatabase practiceDb;
  clientstore::PracticeDbIds practiceIds{practiceDb};

  // Program-wide state.
  core::ProgramState program;
  clientstore::ClientState client;
  schedules::ScheduleState schedule;
  formatting::FormattingState formatting;

  // The start window and the start-up.
  shell::Frm1 startWindow;
  shell::QtPasswordPrompt passwordPrompt;
  shell::UserTableLogin login;
  shell::StartupServices startup;
  AppLauncherHost launcher{*this};

  // The main window and the list windows it holds.
  shell::mdif mainForm;
  listwin::QtWindowHost windowHost;
  listwin::ListContext lists;
  listwin::ErrorReporter errors;
  AppListHooks listHooks{*this};
  // Until the program has its print dialog, printing says so and is cancelled.
  // The printers, the print state the dialog and the print jobs share, and the dialog.
  platform::QtPrinters printers;
  output::PrintState printState;
  output::QtPrintDialogView printView{[this](int topic) { ShowHelp(topic); }, nullptr};
  output::FWprintDialog printDialog{printState, printers, printView};
  // Where a printout to a file goes: the open client's folder (else the program
  // folder), under `name`.
  void SetPdfOutput(const std::string& name);
  AppFigureViews figureViews{*this};
  schedules::TrialBalanceRecompute recompute;
  clientstore::ListPrompts listPrompts{promptVars, promptBarWindow};
  AppSession session{*this};
  AppScheduleServices scheduleServices{*this};
  AppFormattingServices formats{*this};
  AppOutputServices output{*this, lists, promptVars, client, codePickerWindow};
  AppPromptBar promptBar{*this};
  listwin::QtCellEditors cellEditors;
  AppCellEditHooks cellEditHooks{*this};
  shell::MainWindow mainLogic;

  // The pick list and cell entry popup `frmh`; it shares the dialog variables.
  listwin::QtPickList pickDisplay;
  AppEntryPopupServices entryServices{*this};
  listwin::PickList pickList{lists, promptVars, pickDisplay, entryServices};

  // Client opening and the screens.
  AppClientHost clientHost{*this};
  AppYearEndLinks yearEndLinks{*this};
  AppScheduleListLinks scheduleLinks{*this};
  AppClientListLinks clientListLinks{*this};
  schedules::DataScheduleList scheduleList;
  AppChangeNotices changeNotices{*this};
  schedules::ScheduleLifecycle scheduleLifecycle{client, schedule, scheduleList, listPrompts, scheduleLinks, recompute,
                                                 changeNotices};
  // The editor's switches, shared by the editor and its commands.
  schedules::ScheduleEditorFlags editorFlags;
  AppCommandLinks commandLinks{*this};
  schedules::PickListCellAsker editorCells{pickList, promptVars};
  AppEditorLinks editorLinks{*this};
  schedules::TickedTotalBox tickedBox{client, schedule, editorFlags, program.session, mainForm};
  AppEditorCommands editorCommands{*this};
  schedules::DataScheduleEditor scheduleEditor{client,      schedule,     editorFlags,   recompute,    listPrompts,
                                               editorCells, changeNotices, editorLinks, editorCommands};
  // Filling a new or empty schedule; the spreadsheet transfer window over a workbook
  // file or a CSV file of the client folder.
  schedules::ContextWindows scheduleWindows{lists};
  schedules::NoSheet sheet;
  platform::sheet::XlsxSheetReader workbookReader;
  schedules::QtTransferDisplay transferDisplay{[this](int topic) { ShowHelp(topic); }, keys,
                                              [this]() -> QWidget* { return &mainForm; }};
  schedules::PickerTransferQuestions transferPickers{
      [this](const std::string& caption, const std::string& search) {
        return output.PickCode(caption, search, 3, program.settings.AccountRanges[2]);
      },
      clientDialogs};
  schedules::WindowTransfer sheetTransfer{client,          schedule,        program,
                                          clientDialogs,   systemBox,       transferPickers,
                                          transferDisplay, [this](const core::AppError& e) {
                                            clientHost.ReportError(e, 30);
                                          }};
  schedules::ScheduleFill scheduleFill{client,        schedule, listPrompts,   clientDialogs, scheduleWindows,
                                       changeNotices, recompute, sheet,        sheetTransfer, systemBox};
  // Find and replace over the posting entries; ReplaceText outlives the window.
  schedules::EntryReplacer entryReplacer{client, schedule, program, recompute, scheduleWindows, changeNotices,
                                         clientDialogs};
  schedules::ReplaceWindow replaceWindow{lists, entryReplacer, program.FindText, [this] { return EntryGridNow(); }};
  schedules::EntryGrid EntryGridNow();
  AppSummaryLinks summaryLinks{*this};
  schedules::SummaryScreens summaryScreens{client, schedule, listPrompts, summaryLinks};
  // The Calculations screen.
  AppCalculationsLinks calculationsLinks{*this};
  schedules::CalculationsScreen calculationsScreen{client,      schedule,      recompute,
                                                   listPrompts, changeNotices, calculationsLinks};
  clientstore::ClientListScreen clientList;
  // The trial balance and code list, the TB columns, management types, the Database
  // and the code list comparer.
  AppClientScreenLinks clientScreenLinks{*this};
  clientstore::TrialBalanceState tbState;
  clientstore::TrialBalanceScreen trialBalance{client, tbState, listPrompts, clientScreenLinks};
  clientstore::TBManagementScreen tbManagement{client, tbState, listPrompts, clientScreenLinks};
  clientstore::ManagementTypesScreen managementTypes{client, listPrompts, clientScreenLinks};
  clientstore::DatabaseScreen databaseScreen{client, listPrompts, clientScreenLinks};
  clientstore::CodeListComparer codeListComparer{client, listPrompts, clientScreenLinks};
  // The entry lister, the active schedules and the schedules a management session used.
  AppListerLinks listerLinks{*this};
  schedules::EntryLister entryLister{client, listPrompts, listerLinks};
  schedules::ActiveSchedules activeSchedules{client, listPrompts};
  schedules::NominalLedgerScreen nominalLedger{client, listPrompts};
  schedules::MgmtState mgmt;
  schedules::MgmtSchedulesUsedScreen mgmtSchedulesUsed{mgmt, listPrompts, [this] {
    return shell::ManagementTypeCaption(client.Settings.MgmtTypes, client.Settings.MgmtTypeNames);
  }};
  // Management sessions.
  AppMgmtColumnTables mgmtColumnTables{*this};
  schedules::MgmtContext mgmtSessions{lists, client, mgmt, program.ScheduleTypeNames, figureViews, clientDialogs,
                                      mgmtColumnTables};

  // The accounts: the formed pages, where the windows after paging open, the forming.
  AppFormattingUi formattingUi{*this};
  formatting::FormedPages pages;
  formatting::AccountsView accountsView;
  formatting::AccountsContext accounts{formatting, pages, client, accountsView, formattingUi};
  AppFormingClient formingClient{*this};
  // Measures formed lines in their font sets.
  platform::QtSurface formedMeasure{screen.TwipsPerPixelX(), screen.TwipsPerPixelY()};
  output::AccountsOutput formingOutput{lists, formedMeasure};
  formatting::AccountsRunner accountsRunner{accounts, {formingClient, formingClient, formingOutput}, program};
  AppAccountsLinks accountsLinks{*this};
  formatting::FormatListScreen formatList{accounts, accountsLinks};
  formatting::FormatOptions formatOptions{accounts, accountsLinks};
  // Master-client checks: the format's (Format Options row 13) and the Database's.
  formatting::QtMasterChecksView masterChecksWindow{lists, [this](int topic) { ShowHelp(topic); }, &mainForm};
  clientstore::QtMasterDbView masterDbWindow{[this](int topic) { ShowHelp(topic); }, &mainForm};
  formatting::FormatContentsScreen formatContents{accounts, accountsLinks, accountsLinks};
  formatting::PageViewHooks pageViewHooks{accounts, formingOutput};
  formatting::AccountsPageView pageView{accounts, accountsLinks, pageViewHooks, formatting.FormingMode};
  // The layout editor with Layout Options and Column Widths, and the Editor file list.
  AppLayoutEditorServices layoutServices{*this};
  formatting::QtRoundingsDialog roundingsDialog;
  formatting::LayoutEditing layoutEditing{accounts, accountsLinks, layoutServices};
  formatting::EditorFileList editorFileList{accounts, accountsLinks};
  // The tagged HTML accounts and their conversion to iXBRL.
  tagging::TagState tags{lists};
  // The four tagging tree windows, their controls made from the plug-ins beside the
  // program. Their Save and Close hand back to the Tag detail window (declared below;
  // only its address is taken here).
  tagging::QtTreeWindowFactory treeWindowFactory{QCoreApplication::applicationDirPath().toStdString() + "/", screen};
  tagging::TreeWindows treeWindows{
      {tags, client.Settings, tagLabs, [this] { return tagLabs.CellDisplayText(); }}, treeWindowFactory};
  AppConversionUi conversionUi{*this};
  // The iXBRL viewer, the filer and the corporation-tax export.
  platform::QtSaveDialog saveDialog;
  tagging::ViewerModel ixbrlViewer{systemBox, saveDialog, screen,
                                   tagging::QtViewerDisplays(screen.TwipsPerPixelX(), screen.TwipsPerPixelY())};
  AppFilerServices filerServices{*this};
  // The conversion library's build-number request over the program's HTTP client.
  PlatformHttpPost conversionHttp{http};
  tagging::HtmlAccountsWriter htmlWriter{
      tags,   formatting,
      pages,  pageViewHooks,
      client, AppHtmlConverters(conversionUi, &registry, &conversionHttp),
      ixbrlViewer};
  // The Tag detail window.
  AppTagLabsLinks tagLabsLinks{*this};
  platform::QtActiveWindow activeWindow;
  tagging::TagLabsForm tagLabsForm{&mainForm, screen.TwipsPerPixelX()};
  tagging::TagLabs tagLabs{tags, tagLabsLinks, treeWindows, activeWindow, tagLabsForm};
  AppAccountsExports accountsExports{*this};
  output::AccountsOutputOptions accountsOptions{
      accounts,
      {accountsLinks, formingClient, accountsExports, printState, [] { QApplication::processEvents(); },
       [this](listwin::ListContext&) { PrepareAccountsPdf(); }}};
  // The accounts printed to a file: the format's name, on the accounts paper.
  void PrepareAccountsPdf();

  // Configuration and the settings screens.
  AppConfigServices configServices{*this};
  shell::ConfigurationScreen configuration{listPrompts, configServices, configServices, fontMeasure};
  platform::QtFontDialog fontDialog;
  // The hidden heading picture list-window headings are measured on (font set 1).
  platform::QtSurface headingMeasure{screen.TwipsPerPixelX(), screen.TwipsPerPixelY()};
  int headingHeight = 0;
  shell::FontSetScreen fontSetScreen{listPrompts, configServices, fontDialog, fontMeasure};
  shell::MarginsScreen margins{listPrompts, configServices};
  shell::QtNewPasswordPrompt newPasswordPrompt{[this](int topic) { ShowHelp(topic); }};
  shell::PasswordsScreen passwordsScreen{newPasswordPrompt};

  // The e-mail form: the messages it prepares are written into the user's mail folder
  // and opened with the desktop's mail program. ShowEmail opens the form for the
  // template at fullPath named name (the Letters form's "Load template").
  AppEmailServices emailServices{*this};
  listwin::QtFilePicker filePickerWindow{screen};
  platform::EmlMailer mailer{"", processes};
  void ShowEmail(const std::string& fullPath, const std::string& name);

 private:
  void LoadStart();
  int exitCode_ = 0;
};
