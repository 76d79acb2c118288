#pragma once
// The shell works with the program-wide state under its own names; the state itself
// lives at the bottom of the rooms so that the list windows and the client store can
// read it without depending on the shell.

#include "core/ProgramState.h"

namespace shell {
using core::FontSetEntry;
using core::FontState;
using core::ProgramState;
using core::SessionValues;
using core::Settings;
using core::UserLevel;
using core::UserTable;
}  // namespace shell
