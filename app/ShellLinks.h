#pragma once
// The program's answers to the hooks of the shell: the main window's client session,
// schedule, formatting and prompt-bar services, the start window's launcher and the
// Configuration screens.

#include "shell/ConfigScreens.h"
#include "shell/ConfigurationScreen.h"
#include "shell/Launcher.h"
#include "shell/MainServices.h"

class App;

// The open client as the main window reaches it.
class AppSession : public shell::ClientSession {
 public:
  explicit AppSession(App& app) : app_(app) {}
  void OpenClient() override;
  void SaveClientData() override;
  void YearEnd(int choice) override;
  void ChangeYearEnd() override;
  void CompareDatabaseWithMaster() override;
  std::string PickCurrencyCode(const std::string& present) override;
  std::string AskCurrencySign(const std::string& present) override;
  void ShowClientPortalLog(const std::string& user, const std::string& folder, int product) override;
  void DeleteClientTempFiles() override;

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
  void ClearRoundedColumns() override;
  void ReleaseEditedLayout(listwin::ListContext& ctx) override;
  void ProcessPendingEvents() override;
  void ComputePageSize(listwin::ListContext& ctx) override;
  void SetMeasureFont(listwin::ListContext& ctx) override;

 private:
  App& app_;
};

class AppScheduleServices : public shell::ScheduleServices {
 public:
  explicit AppScheduleServices(App& app) : app_(app) {}
  void RecomputeTrialBalance() override;
  std::string ScheduleCaption() override;
  void HideTickedTotal() override;
  // The control-total check of the schedule open in the posting-entry window.
  bool CheckControlTotals() override;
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
