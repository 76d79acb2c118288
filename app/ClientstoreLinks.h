#pragma once
// The program's answers to the hooks of the client store: opening, saving and closing a
// client, the year-end, the client list and the trial-balance, Database and comparer
// screens.

#include "clientstore/ClientListScreen.h"
#include "clientstore/Opening.h"
#include "clientstore/TrialBalanceScreen.h"
#include "clientstore/YearEnd.h"

class App;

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
  void EndManagementSession() override;
  void SaveLayoutIfChanged() override;
  void WriteSessionFile() override;
  void CollectYearTables() override;
  void OpenQuitMenu() override;
  bool MainWindowShown() const override;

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
  void EndManagementSession() override;
  void Reopen() override;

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
