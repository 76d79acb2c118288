#pragma once
// What the start list reaches in the program, for tests that run it alone: no client,
// window or configuration opens. Tests override what they watch.

#include "shell/Launcher.h"

namespace shell::testing {

class QuietLauncherHost : public LauncherHost {
 public:
  void ComputePageSize() override {}
  void RepaintStartWindow() override {}
  void UnloadStartWindow() override {}
  void OpenClient() override {}
  void OpenConfiguration() override {}
  void ShowBackupRestore(int) override {}
  void RunBackupRestore(bool) override {}
  void StartMasterUpdate(int) override {}
};

}  // namespace shell::testing
