#pragma once
// A client host for tests that open and save clients without windows: every service
// does nothing, the picker is cancelled. Tests override what they watch.

#include "clientstore/Opening.h"

namespace clientstore::testing {

class QuietClientHost : public ClientHost {
 public:
  PickerAnswer ShowClientPicker(const PickerRequest&) override { return {"", 27, {}, {}}; }
  void FocusStartWindow() override {}
  void OpenClientList(const std::vector<std::string>&, const std::string&) override {}
  void RunNewClientWizard() override {}
  void OpenEditorFileList() override {}
  void ShowMainWindow() override {}
  void SetMainCaption() override {}
  void BusyOn() override {}
  void BusyOff() override {}
  void ReportFileError(const core::AppError&) override {}
  void ReportError(const core::AppError&, int) override {}
  int CheckControlTotals() override { return 0; }
  void EndManagementSession() override {}
  void CollectYearTables() override {}
  void SaveLayoutIfChanged() override {}
  void WriteSessionFile() override {}
  void OpenQuitMenu() override {}
  bool MainWindowShown() const override { return true; }
};

}  // namespace clientstore::testing
