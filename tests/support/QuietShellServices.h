#pragma once
// What the main window reaches in the schedules, the formatting and the output, for
// tests that run it without them: no session, every check passes, no code is picked,
// nothing else happens. Tests override what they watch.

#include "shell/MainServices.h"

namespace shell::testing {

class QuietScheduleServices : public ScheduleServices {
 public:
  int MgmtSession() override { return 0; }
  bool CheckControlTotals() override { return true; }
  void MgmtStartSession() override {}
  void MgmtEndSession() override {}
  void HideTickedTotal() override {}
  void RecomputeTrialBalance() override {}
  std::string ScheduleCaption() override { return {}; }
  void ShowReplaceWindow() override {}
  schedules::ScheduleEditorFlags* EditorFlags() override { return nullptr; }
};

class QuietFormattingServices : public FormattingServices {
 public:
  void SaveFormat() override {}
  void SaveLayoutIfChanged() override {}
  void FormAccounts() override {}
  bool CheckLayoutEditable() override { return false; }
  int MeasureLineHeight() override { return 0; }
};

class QuietOutputServices : public OutputServices {
 public:
  void ShowLetters(bool, const std::string&) override {}
  int PickCode(const std::string&, const std::string&, int, int) override { return 0; }
};

}  // namespace shell::testing
