#include "shell/Launcher.h"

namespace shell {

LaunchResult StartListKey(ProgramState& state, const std::vector<StartEntry>& entries, int index, int key,
                          listwin::Dialogs& dialogs) {
  if (key == kKeyEscape) return LaunchResult::EndProgram;
  if (key != kKeyEnter || index < 0 || index >= static_cast<int>(entries.size())) return LaunchResult::Stay;
  if (index == static_cast<int>(entries.size()) - 1) return LaunchResult::EndProgram;  // "Quit"
  state.ModuleChoice = index + 1;
  // The modules themselves are not part of this program yet.
  dialogs.ShowMessage(entries[index].text + " is not available yet.", platform::kButtonsOk, entries[index].text,
                      0);
  return LaunchResult::Stay;
}

}  // namespace shell
