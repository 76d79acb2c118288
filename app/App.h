#pragma once
// The program's one owner: the program-wide state, the platform services, the start
// window, the main window and the adapters that join the subsystems to each other.
// Plain wiring: each adapter hands a call on to the subsystem that owns it.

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

class App;

// The open client as the main window reaches it.
class AppSession : public shell::ClientSession {
 public:
  explicit AppSession(App& app) : app_(app) {}
  void OpenClient() override;
  void SaveClientData() override;
  void YearEnd(int choice) override;
  void ChangeYearEnd() override;
  bool YearEndAvailable() override { return true; }
  void CompareDatabaseWithMaster() override;
  std::string PickCurrencyCode(const std::string& present) override;
  std::string AskCurrencySign(const std::string& present) override;
  void ShowClientPortalLog(const std::string& user, const std::string& folder, int product) override;

 private:
  void NotAvailable(const std::string& what);
  App& app_;
};

// Portal hand-off: the Word output's document portal over the suite's portal program,
// with identifiers from the practice database.
class AppPortal : public output::DocumentPortal {
 public:
  explicit AppPortal(App& app) : app_(app) {}
  std::string GetClientPortalId(const std::string& clientFolder) override;
  std::string AppendPortalBatchLine(const std::string& user, const std::string& batch, int product,
                                    const std::string& portalId, const std::string& path,
                                    const std::string& displayPath, const std::string& userCapitals) override;
  bool PushPendingPortalBatch(std::string& pending) override;
  // The portal as the settings stand now (the helper folder is read at start-up).
  clientstore::Portal Make();

 private:
  App& app_;
};

// What a conversion asks of the user: messages through the program's message box, the
// Enter Dates, Confirm and Warnings windows of the conversion's forms.
class AppConversionUi : public ixbrl::ConversionUi {
 public:
  explicit AppConversionUi(App& app) : app_(app) {}
  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override;
  std::optional<ixbrl::PeriodDates> EnterDates(const ixbrl::PeriodDates& preset) override;
  ixbrl::ConfirmAnswer Confirm(const ixbrl::ConfirmQuestion& question) override;
  void ShowWarnings(const std::vector<std::string>& warnings) override;
  void PumpEvents() override { QApplication::processEvents(); }

 private:
  App& app_;
};

// The iXBRL viewer, the Companies House filer and the corporation-tax export.
// The filer's Database rows and choice list.
class AppFilerServices : public tagging::FilerServices {
 public:
  explicit AppFilerServices(App& app) : app_(app) {}
  int DatabaseRowCount() override;
  std::string DatabaseText(int row, int column) override;
  int ChooseFromList(const std::string& caption, const std::string& label, const std::vector<std::string>& options,
                     int initialChoice) override;

 private:
  App& app_;
};

// The Tag detail window: the cells of the layout editor's lines (slot 12) and of the
// formed lines of the page view (slot 13), the list windows and the client's setting.
class AppTagLabsLinks : public tagging::TagLabsLinks {
 public:
  explicit AppTagLabsLinks(App& app) : app_(app) {}
  std::string CellText(int slot, int row, int col) override;
  void StoreCell(int slot, int row, int col, const std::string& text) override;
  bool CheckLayoutEditable() override;
  void RefreshRow(int slot, int row) override;
  void FocusListWindow() override;
  void ProcessPendingEvents() override;
  void ReopenLayoutEditor() override;
  int MinimumTagging() override;
  void SetMinimumTagging(int value) override;
  void UnloadTreeWindow(tagging::TreeWindowKind kind) override;
  tagging::TagWindowFrame Frame(int slot) override;

 private:
  // The formed line shown in page-view row `row`; null when the row shows none.
  formatting::LineRecord* FormedLine(int row);
  App& app_;
};

// The exports of the Accounts Options popup: rows 7 to 12 over the open client; the
// iXBRL row writes the HTML accounts, rows 9 and 10 open the filer and run the
// corporation-tax export.
class AppAccountsExports : public output::AccountsExports, public output::ExportsServices {
 public:
  explicit AppAccountsExports(App& app) : portal(app), app_(app) {}
  void Run(listwin::ListContext& ctx, int row, const std::string& rowText) override;
  void WriteHtmlAccounts(listwin::ListContext&) override;

  int ChooseOption(const std::string& prompt, const std::string& options, int helpId) override;
  void ShowPickList(const std::vector<std::string>& items, const std::string& title) override;
  bool StartProgram(const std::string& program) override;
  void ShowFiler() override;
  void ExportCorporationTax() override;
  bool PortalHelperInstalled() override;
  std::string RegistryValue(const std::string& app, const std::string& section, const std::string& key) override;
  void WriteAccountsToWord(listwin::ListContext& ctx, bool tableMode, bool portal) override;
  void SaveSectionToFile(listwin::ListContext& ctx, const std::string& extension) override;
  void SaveAccounts(listwin::ListContext& ctx) override;

  output::WordOutputState wordState;
  AppPortal portal;

 private:
  App& app_;
};

// The e-mail form's services over the open client: the change mark, the file picker,
// help and the error report.
class AppEmailServices : public output::EmailFormServices {
 public:
  explicit AppEmailServices(App& app) : app_(app) {}
  void MarkChanged() override;
  std::optional<std::string> PickFile(const std::string& title, const std::string& prompt, const std::string& folder,
                                      int helpId) override;
  void ShowHelp(int helpId) override;
  void ReportError(const core::AppError& error) override;

 private:
  App& app_;
};

// What the list windows reach of the main window and the open client.
class AppListHooks : public formatting::PageViewListHooks {
 public:
  explicit AppListHooks(App& app);
  void ShowProgress(listwin::ListContext&, const std::string& text) override;
  void PreparePrintOutput(listwin::ListContext& ctx) override;
  void UpdateProgressBar(listwin::ListContext&, double fraction) override;
  void EndProgress(listwin::ListContext&) override;
  PrintedClient OpenClient(listwin::ListContext&) override;
  void ShowMenuF4Popup(listwin::ListContext& ctx, int x, int y) override;
  void SaveSettings(listwin::ListContext&) override;
  void SaveFontSets(listwin::ListContext&) override;
  void FocusStartWindow(listwin::ListContext&) override;
  // The editor's status line follows the cursor whenever its window is painted.
  void ShowStatusLine(listwin::ListContext& ctx) override;
  // The trial balance, the Database and the code list comparer.
  int TbRowCode(int row) override;
  void SaveTBSummaries(listwin::ListContext& ctx) override;
  int MeasureDatabaseRow(listwin::ListContext& ctx) override;
  void ClearCodeListCompare(listwin::ListContext& ctx) override;
  // The layout editor's window (slot 12).
  void DrawFormedLine(listwin::ListContext& ctx) override;
  int FormedRowHeight(listwin::ListContext& ctx, int slot, int row) override;
  std::string LayoutCellText(listwin::ListContext& ctx, int row, int col) override;
  bool CheckLayoutEditable(listwin::ListContext& ctx) override;
  void StoreLayoutCell(listwin::ListContext& ctx, int row, int col, const std::string& text) override;
  int LayoutFontSet() override;
  void SaveLayoutIfChanged(listwin::ListContext& ctx) override;
  void MeasureLayoutSection(listwin::ListContext& ctx) override;
  // List-window activation: the layout editor's cell-style strip, the nominal ledger's
  // work file.
  void LayoutEditorActivated(listwin::ListContext&) override;
  void PaintToolbar(listwin::ListContext&) override;
  void CloseNominalLedgerFile(listwin::ListContext&) override;
  // The "Replace" window goes when its posting-entry window goes.
  void CloseFindReplace(listwin::ListContext&) override;
  // The Tag detail window: opened by a right-click, and told when the cursor moves; the
  // cursor cell's entry line and tag label, and the tag label's descriptions.
  void OpenTagPopup(listwin::ListContext& ctx, int row, int col, int x, int y, bool selectFirst) override;
  void ShowLayoutCell(listwin::ListContext& ctx) override;
  std::string DescribeTag(const std::string& tag) override;

 private:
  App& app_;
};

// What the Configuration screen and the settings screens reach outside the list
// windows.
class AppConfigServices : public shell::ConfigurationHost, public shell::ConfigLinks {
 public:
  explicit AppConfigServices(App& app) : app_(app) {}
  PathAnswer PickDataPath(const std::string& title, const std::string& prompt, const std::string& start,
                          int helpId) override;
  std::string AskCurrencySign(const std::string& present) override;
  std::string PickCurrencyCode(const std::string& present) override;
  void CompareCodeList(listwin::ListContext& ctx) override;
  void EntryLister(listwin::ListContext& ctx) override;
  void UnloadSideWindows(listwin::ListContext& ctx) override;
  void ReleaseEditedLayout(listwin::ListContext& ctx) override;
  void ProcessPendingEvents() override;
  void ComputePageSize(listwin::ListContext& ctx) override;
  void SetMeasureFont(listwin::ListContext& ctx) override;

 private:
  App& app_;
};

// The year-end: the schedules' control codes, file codec and lister, and the reopening.
class AppYearEndLinks : public clientstore::YearEndLinks {
 public:
  explicit AppYearEndLinks(App& app) : app_(app) {}
  int TotalControlCode(const clientstore::ClientState& client, int scheduleIndex) override;
  std::vector<double> BankListBalances(clientstore::ClientState& client, int bankCode, int yearIndex) override;
  std::string ScheduleFileBytes(const std::vector<clientstore::EntryRecord>& records) override;
  void HideTickedTotal() override;
  void EndManagementSession() override {}
  void Reopen() override;

 private:
  App& app_;
};

// The windows around opening, saving and closing a client.
class AppClientHost : public clientstore::ClientHost {
 public:
  explicit AppClientHost(App& app) : app_(app) {}
  clientstore::PickerAnswer ShowClientPicker(const clientstore::PickerRequest& request) override;
  void FocusStartWindow() override;
  void OpenClientList(const std::vector<std::string>& clientRefList, const std::string& filter) override;
  void RunNewClientWizard() override;
  void OpenEditorFileList() override;
  void ShowMainWindow() override;
  void SetMainCaption() override;
  void BusyOn() override;
  void BusyOff() override;
  void ReportFileError(const core::AppError& error) override;
  void ReportError(const core::AppError& error, int errorLine) override;
  int CheckControlTotals() override;
  void CloseListWindows() override;
  void HideTickedTotal() override;
  void EndManagementSession() override {}
  void SaveLayoutIfChanged() override;
  void WriteSessionFile() override;
  void CollectYearTables() override;
  void OpenQuitMenu() override;
  bool MainWindowShown() const override;

 private:
  App& app_;
};

// What the recompute tells the windows that show the figures.
class AppFigureViews : public schedules::FigureViews {
 public:
  explicit AppFigureViews(App& app) : app_(app) {}
  void InvalidateTrialBalance() override;
  void InvalidateNominalLedger() override;
  void UnloadSideWindows() override {}
  void RefreshCalculationsWindow() override;
  void SetMainCaption() override;
  void BusyOn() override;
  void BusyOff() override;

 private:
  App& app_;
};

// Management sessions: the trial-balance screens' column tables and rounded columns.
class AppMgmtColumnTables : public schedules::MgmtColumnTables {
 public:
  explicit AppMgmtColumnTables(App& app) : app_(app) {}
  void ResetColumnTables() override;

 private:
  App& app_;
};

class AppScheduleServices : public shell::ScheduleServices {
 public:
  explicit AppScheduleServices(App& app) : app_(app) {}
  void RecomputeTrialBalance() override;
  std::string ScheduleCaption() override;
  void HideTickedTotal() override;
  int MgmtSession() override;
  void MgmtStartSession() override;
  void MgmtEndSession() override;
  // The main window's Popup items: the posting-entry screen's automation switches.
  schedules::ScheduleEditorFlags* EditorFlags() override;
  // The "Replace" window over the posting-entry window.
  void ShowReplaceWindow() override;

 private:
  App& app_;
};

class AppPromptBar : public shell::PromptBar {
 public:
  explicit AppPromptBar(App& app) : app_(app) {}
  std::optional<std::string> AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                     int helpId) override;
  int ChooseOptionFirst(const std::string& prompt, const std::string& options, int helpId) override;

 private:
  App& app_;
};

class AppScheduleListLinks : public schedules::ScheduleListLinks {
 public:
  explicit AppScheduleListLinks(App& app) : app_(app) {}
  void MarkChanged(clientstore::ClientState& client) override;
  int CheckControlTotals() override;
  void UnloadSideWindows() override;
  bool FillEmptySchedule(listwin::ListContext& ctx) override;
  void HideTickedTotal() override;
  void ProcessPendingEvents(listwin::ListContext& ctx) override;

 private:
  App& app_;
};

// The Calculations screen: its code picker.
class AppCalculationsLinks : public schedules::CalculationsLinks {
 public:
  explicit AppCalculationsLinks(App& app) : app_(app) {}
  int PickCode(listwin::ListContext& ctx, const std::string& caption, const std::string& prompt,
               const std::string& codeSearch, int codeFilter, int codeLimit, int helpId) override;

 private:
  App& app_;
};

// What a change of the schedules tells the rest of the program.
class AppChangeNotices : public schedules::ChangeNotices {
 public:
  explicit AppChangeNotices(App& app) : app_(app) {}
  void MarkChanged() override;
  void ClearRoundedColumn(int column) override;
  void InvalidateTrialBalance() override;
  void InvalidateNominalLedger() override;
  void UnloadSideWindows() override;

 private:
  App& app_;
};

// The schedule editor's F4 commands: the editor's tick-column and lock state handed to
// the commands and taken back after them.
// The ticked-total box behind the editor and its commands, and the entry lister's
// code picker and way back to Configuration.
class AppEditorLinks : public schedules::EditorLinks {
 public:
  explicit AppEditorLinks(App& app) : app_(app) {}
  void ShowTickedTotal(const std::vector<std::string>& items, bool refill, int selectCode) override;
  void AddTickedAmount(listwin::ListContext& ctx, int row, int direction) override;

 private:
  App& app_;
};
class AppCommandLinks : public schedules::ScheduleCommandLinks {
 public:
  explicit AppCommandLinks(App& app) : app_(app) {}
  void ShowTickedTotal(listwin::ListContext&, const schedules::ScheduleEditorFlags&) override;
  void HideTickedTotal(listwin::ListContext&) override;

 private:
  App& app_;
};
class AppListerLinks : public schedules::ListerLinks {
 public:
  explicit AppListerLinks(App& app) : app_(app) {}
  int PickCode(listwin::ListContext& ctx, const std::string& caption, int current, int help) override;
  void ReturnToConfiguration(listwin::ListContext& ctx) override;

 private:
  App& app_;
};

class AppEditorCommands : public schedules::EditorCommands {
 public:
  explicit AppEditorCommands(App& app) : app_(app) {}
  void Menu(listwin::ListContext& ctx) override;
  void Print(listwin::ListContext& ctx) override;

 private:
  template <typename Command>
  void Run(listwin::ListContext& ctx, Command command);
  App& app_;
};

// The schedule summaries' way back to the editor's control check and the change mark.
class AppSummaryLinks : public schedules::SummaryLinks {
 public:
  explicit AppSummaryLinks(App& app) : app_(app) {}
  int CheckControlTotals() override;
  void MarkChanged(clientstore::ClientState& client) override;

 private:
  App& app_;
};

class AppClientListLinks : public clientstore::ClientListLinks {
 public:
  explicit AppClientListLinks(App& app) : app_(app) {}
  void FocusStartWindow() override;
  void OpenChosenClient() override;

 private:
  App& app_;
};

// What the trial balance, Database and code list comparer screens reach in the
// program. The management-accounts sessions are not there yet: their links keep the
// defaults (no session runs).
class AppClientScreenLinks : public clientstore::ClientScreenLinks {
 public:
  explicit AppClientScreenLinks(App& app) : app_(app) {}
  void UnloadSideWindows(listwin::ListContext& ctx) override;
  void ClearRoundedColumn(int column) override;
  void ClearRoundedColumns() override;
  std::string MgmtTypeCaption() override;
  int MgmtSession() override;
  int MgmtSessionStale() override;
  void MgmtStartSession(listwin::ListContext& ctx) override;
  void MgmtEndSession(listwin::ListContext& ctx) override;
  bool TitlesEditable() override;
  void SetTitlesEditable(bool on) override;
  void MarkChanged() override;

 private:
  App& app_;
};

class AppLauncherHost : public shell::LauncherHost {
 public:
  explicit AppLauncherHost(App& app) : app_(app) {}
  void ComputePageSize() override;
  void RepaintStartWindow() override;
  void UnloadStartWindow() override;
  void OpenClient() override;
  void OpenConfiguration() override;
  void ShowBackupRestore(int moduleChoice) override;
  void RunBackupRestore(bool restore) override;
  void StartMasterUpdate(int mcType) override;

 private:
  void NotAvailable(const std::string& what);
  App& app_;
};

// The code picker and the posting entries' narratives for the cell entry popup.
class AppEntryPopupServices : public listwin::EntryPopupServices {
 public:
  explicit AppEntryPopupServices(App& app) : app_(app) {}
  int PickCode(listwin::ListContext& ctx, const std::string& caption, const std::string& codeSearch,
               int codeFilter) override;
  // The narratives of the open year's Entries 1..EntryCount.
  int NarrativeCount() override;
  std::string Narrative(int entry) override;

 private:
  App& app_;
};

// What the cell editors of the list windows reach outside the framework.
class AppCellEditHooks : public listwin::CellEditHooks {
 public:
  explicit AppCellEditHooks(App& app) : app_(app) {}
  int ProductionMode() override;
  // The layout editor's lines.
  void SplitLayoutLine(listwin::ListContext& ctx, int line) override;
  void JoinLayoutLine(listwin::ListContext& ctx, int line) override;
  int LayoutLineHeight(listwin::ListContext& ctx, int line) override;
  void SetLayoutLineHeight(listwin::ListContext& ctx, int line, int height) override;
  int MeasureLineHeight(listwin::ListContext& ctx) override;
  int CurrentSection() override;
  void SetSectionAltered(int section) override;
  int LayoutFontSet() override;
  void SetDatabaseChanged() override;
  void UnloadSideWindows(listwin::ListContext& ctx) override;
  void MarkChanged(listwin::ListContext& ctx) override;
  void EnableMenuTitles(int first, int last, bool enabled) override;
  void ProcessPendingEvents() override;
  void SystemMessage(listwin::ListContext& ctx, const std::string& text, const std::string& title) override;

 private:
  App& app_;
};

// Keys meant for a sibling program are dropped: this program types only into its own
// windows.
class NoSiblingKeys : public listwin::KeySender {
 public:
  void Send(const std::vector<listwin::KeyStroke>&, bool) override {}
};

// The dialogs of the formatting routines: the program's message box and prompt bar.
class AppFormattingUi : public formatting::FormattingUi {
 public:
  explicit AppFormattingUi(App& app) : app_(app) {}
  int ShowMessage(const std::string& prompt, const std::string& buttons, const std::string& title,
                  int helpId) override;
  std::optional<std::string> AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                     int helpId) override;
  int ChooseOption(const std::string& prompt, const std::string& options, int initialChoice, int helpId) override;
  void Beep() override;
  void ReportError(const core::AppError& error) override;

 private:
  App& app_;
};

// What the forming reads of the open client beyond its figures, and the progress panel.
class AppFormingClient : public formatting::FormingClient, public formatting::FormingProgress {
 public:
  explicit AppFormingClient(App& app) : app_(app) {}
  int DatabaseRowCount() const override;
  std::string DatabaseText(int row, int column) const override;
  std::optional<double> DateValue(const std::string& text) const override;
  std::string TimeText() const override;
  std::string AskText(const std::string& prompt, const std::string& title, int helpId) override;
  void BusyOn() override;
  void BusyOff() override;
  void ShowProgress(const std::string& text) override;
  void UpdateProgressBar(double fraction) override;
  void EndProgress() override;

 private:
  App& app_;
};

// What the accounts screens reach outside the formatting.
class AppAccountsLinks : public formatting::AccountsLinks, public formatting::LayoutSourceLink {
 public:
  explicit AppAccountsLinks(App& app) : app_(app) {}
  void MarkChanged() override;
  void FormAndPage(listwin::ListContext& ctx, int formingMode) override;
  void PageAgain(listwin::ListContext& ctx, int formingMode) override;
  void UnloadSideWindows(listwin::ListContext& ctx) override;
  void SaveLayoutIfChanged(listwin::ListContext& ctx) override;
  void SaveFormat(listwin::ListContext& ctx) override;
  void ComputePageSize(listwin::ListContext& ctx) override;
  void MgmtStartSession() override;
  int MeasureLineHeight(const std::string& lineText, const formatting::PageLayoutValues& page,
                        int layoutFontSet) override;
  void SetToolbarFont(int fontSet) override;
  void OpenLayout(listwin::ListContext& ctx) override;
  void SetLayoutSource(const std::string& folder) override { layoutSource_ = folder; }

 private:
  App& app_;
  std::string layoutSource_;
};

// What the layout editor reaches outside the formatting screens.
class AppLayoutEditorServices : public formatting::LayoutEditorServices {
 public:
  explicit AppLayoutEditorServices(App& app) : app_(app) {}
  bool TestFormula(const std::string& formula) override;
  formatting::RoundingsDialog& Roundings() override;
  void PlaceEditedText(listwin::ListContext& ctx) override;

 private:
  App& app_;
};

// The main window's Accounts menu reaches the formatting through these.
class AppFormattingServices : public shell::FormattingServices {
 public:
  explicit AppFormattingServices(App& app) : app_(app) {}
  void SaveFormat() override;
  void SaveLayoutIfChanged() override;
  void FormAccounts() override;
  bool CheckLayoutEditable() override;
  int MeasureLineHeight() override;

 private:
  App& app_;
};

// The File menu's Letters and Email: the letters window over the open client, with the
// code picker that these services also offer. "Load template" hands over to the e-mail
// form, which opens once the letters window has closed.
class AppOutputServices : public shell::ClientCodePicker, public output::LetterServices {
 public:
  AppOutputServices(App& app, listwin::ListContext& lists, listwin::PromptVariables& vars,
                    clientstore::ClientState& client, listwin::CodePickerDisplay& display)
      : shell::ClientCodePicker(lists, vars, client, display), app_(app) {}
  void ShowLetters(bool email, const std::string& caption) override;
  void ShowEmailForm(const std::string& fullPath, const std::string& name) override;
  void ShowHelp(int helpId) override;
  output::CalendarDate Today() override;

 private:
  App& app_;
  std::optional<std::pair<std::string, std::string>> pendingEmail_;  // path and name
};

class App {
 public:
  App();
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
  platform::QtClipboard clipboard;
  platform::PosixProcessRunner processes;
  listwin::QtKeySender keys;
  NoSiblingKeys siblingKeys;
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
  schedules::QtTransferDisplay transferDisplay{[this](int topic) { ShowHelp(topic); },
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
  shell::ConfigurationScreen configuration{listPrompts, configServices, configServices};
  platform::QtFontDialog fontDialog;
  // The hidden heading picture list-window headings are measured on (font set 1).
  platform::QtSurface headingMeasure{screen.TwipsPerPixelX(), screen.TwipsPerPixelY()};
  int headingHeight = 0;
  // Measures the height of a font set's text for its line height.
  platform::QtSurface fontMeasure{screen.TwipsPerPixelX(), screen.TwipsPerPixelY()};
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
