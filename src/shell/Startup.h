#pragma once
// The load of the start window, which is the program's start-up: registry, practice
// database and its upgrade, the second-copy question, on the first load the settings
// files, font sets and the login, then on every load the session restore, the start
// list and the automatic actions.

#include <string>
#include <vector>

#include "listwin/Dialogs.h"
#include "platform/Instance.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Surface.h"
#include "platform/Ui.h"
#include "shell/Login.h"
#include "clientstore/PracticeDatabase.h"
#include "shell/ProgramState.h"

namespace shell {

// The program's own registry keys.
using clientstore::kRegistryApp;
using clientstore::kRegistrySection;
// The practice database, read at start-up.
using clientstore::PracticeDatabase;
using clientstore::CheckandlaunchRVupgrade;

struct Date {
  int year = 2000, month = 1, day = 1;
};

// What the start-up needs of the outside world, all replaceable in tests.
struct StartupServices {
  platform::Registry& registry;
  platform::InstanceCheck& instance;
  platform::MessageBox& systemBox;
  platform::Screen& screen;
  // Where the line heights of the font set in use are measured when it comes without
  // them (the surface the font-set screen measures a chosen font on).
  platform::Surface& fontMeasure;
  platform::ProcessRunner& processes;
  listwin::Dialogs& dialogs;
  Login& login;
  PracticeDatabase& practiceDb;
  Date today;
};

// One entry of the start list.
struct StartEntry {
  std::string text;
  std::string code;
};

// The start window as the start-up drives it.
class StartWindowView {
 public:
  virtual ~StartWindowView() = default;
  virtual void SetVersionLabel(const std::string& text) = 0;
  virtual void SetStartList(const std::vector<StartEntry>& entries) = 0;
  virtual void SelectEntry(int index) = 0;
  virtual void ShowAndFocus() = 0;
  virtual void ProcessEvents() = 0;
  // Acts as Enter on the selected entry of the start list.
  virtual void PressEnter() = 0;
  // Types keys (key notation) into the program's focused window without waiting.
  virtual void TypeKeys(const std::string& keys) = 0;
};

enum class LoadResult { Shown, EndProgram };

// Runs one load of the start window. The first load is the one while ModuleChoice is 0.
LoadResult LoadStartWindow(ProgramState& state, StartupServices& services, StartWindowView& view);

// The start list for the edition and the module mask, in list order.
std::vector<StartEntry> BuildStartList(const std::string& programVersion, const std::string& moduleMask);

// The three lines of the version label.
std::string VersionLabel(const std::string& programVersion, const std::string& versionText, int year);

// Today's date as "dd/mm/yy", "ddmmyy" and "14 December 2026".
void SetTodayTexts(ProgramState& state, const Date& today);

// The schedule type names, with "Creditors & Stocks" for edition QC.
void SetScheduleTypeNames(ProgramState& state);

}  // namespace shell
