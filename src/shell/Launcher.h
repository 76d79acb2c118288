#pragma once
// The start list's keys: Esc ends the program; Enter runs the selected entry. Accounts
// and the Editor open a client, Configuration and Backup and Restore stay in this
// program, and every other entry starts a sibling program of the suite from the
// program folder, types its keys into it and ends this program. A sibling that is not
// installed (no program file, or one that may not be run) or that fails to start is
// told in a message and the start list stays; one whose keys cannot be typed (no
// display to type into, no window of it taking the focus) is told so before this
// program ends, since it then opens at its own first screen.

#include <string>
#include <vector>

#include "listwin/Dialogs.h"
#include "listwin/Keystrokes.h"
#include "platform/Process.h"
#include "platform/ProgramKeys.h"
#include "shell/ProgramState.h"
#include "shell/Startup.h"

namespace shell {

enum class LaunchResult { Stay, EndProgram };

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// What running an entry needs of the windows and the other subsystems; the program
// answers every hook.
class LauncherHost {
 public:
  virtual ~LauncherHost() = default;
  // `ComputePageSize`, run at every key.
  virtual void ComputePageSize() = 0;
  virtual void RepaintStartWindow() = 0;
  virtual void UnloadStartWindow() = 0;
  // `OpenClient` for ModuleChoice (1 Accounts, above 1 the Editor).
  virtual void OpenClient() = 0;
  // Configuration: main menu titles hidden, events processed, the Configuration screen
  // opened with ConfigOpenedFrom "frm1", the start window unloaded.
  virtual void OpenConfiguration() = 0;
  // The Backup / Restore sub-list beside the start list, focused on its first entry.
  virtual void ShowBackupRestore(int moduleChoice) = 0;
  // Enter on the sub-list: a backup (false) or a restore (true) of one client.
  virtual void RunBackupRestore(bool restore) = 0;
  // `MasterUpd` with `MCtype`, then `MCstart`.
  virtual void StartMasterUpdate(int mcType) = 0;
};

// The name of a sibling program: its code; "N3TR" is `Morvane`.
std::string SiblingProgramName(const std::string& code);
// The program file of a sibling: its name in the program folder.
std::string SiblingProgramFile(const std::string& programFolder, const std::string& code);

// The keys typed into a sibling started from list index `listIndex` (0-based): the
// down arrow as many times as the index, then Enter.
std::string SiblingKeys(int listIndex);

struct LaunchServices {
  ProgramState& state;
  LauncherHost& host;
  platform::ProcessRunner& processes;
  // Brings the sibling just started to the front and types its keys into it.
  platform::OtherProgramKeys& siblingKeys;
  // Tells that a sibling is not installed or could not be started.
  listwin::Dialogs& dialogs;
};

// Acts on a key pressed in the start list with entry `index` selected.
LaunchResult StartListKey(LaunchServices& services, const std::vector<StartEntry>& entries, int index, int key);

}  // namespace shell
