#pragma once
// Keys of the start list: Esc ends the program, Enter runs the selected entry.

#include <vector>

#include "listwin/Dialogs.h"
#include "shell/ProgramState.h"
#include "shell/Startup.h"

namespace shell {

enum class LaunchResult { Stay, EndProgram };

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// Acts on a key pressed in the start list with entry `index` selected.
LaunchResult StartListKey(ProgramState& state, const std::vector<StartEntry>& entries, int index, int key,
                          listwin::Dialogs& dialogs);

}  // namespace shell
