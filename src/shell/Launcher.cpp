#include "shell/Launcher.h"

#include "core/Error.h"
#include "core/Paths.h"

namespace shell {
namespace {

// While this file is in the program folder, the master clients have not been chosen yet.
constexpr const char* kNewInstallationFile = "NewInst.tmp";

void OpenAccounts(LaunchServices& s) {
  ProgramState& state = s.state;
  if (state.settings.ProgramVersion == "QA" && state.ClientName.empty()) {
    std::string& ticked = state.session.TickedMasterClients;
    if (core::FileExists(core::JoinPath(state.ProgramFolder, kNewInstallationFile))) ticked.clear();
    // A second Enter while the check downloads does nothing.
    if (state.MasterCheckRunning) return;
    state.MasterCheckRunning = true;
    try {
      if (ticked != "-") s.host.StartMasterUpdate(ticked.empty() ? 3 : 2);
    } catch (...) {
      state.MasterCheckRunning = false;
      throw;
    }
    state.MasterCheckRunning = false;
  }
  s.host.OpenClient();
}

// Starts the sibling and types its keys. The start window goes only once the sibling is
// running: a program that cannot be started leaves the start list as it was.
LaunchResult StartSibling(LaunchServices& s, const std::string& code, const std::string& keys) {
  std::string program = SiblingProgramFile(s.state.ProgramFolder, code);
  if (!core::FileExists(program)) return LaunchResult::Stay;
  platform::StartResult started = s.processes.Start(program, {});
  if (!started.started) return LaunchResult::Stay;
  s.host.UnloadStartWindow();
  if (!keys.empty()) listwin::SendKeystrokes(s.siblingKeys, keys, true);
  return LaunchResult::EndProgram;
}

}  // namespace

std::string SiblingProgramFile(const std::string& programFolder, const std::string& code) {
  return core::JoinPath(programFolder, code == "N3TR" ? std::string("Morvane") : code);
}

std::string SiblingKeys(int listIndex) { return "{down " + std::to_string(listIndex) + "}{enter}"; }

LaunchResult StartListKey(LaunchServices& s, const std::vector<StartEntry>& entries, int index, int key) {
  s.host.ComputePageSize();
  if (key == kKeyEscape) {
    s.host.UnloadStartWindow();
    return LaunchResult::EndProgram;
  }
  s.host.RepaintStartWindow();
  if (key != kKeyEnter || index < 0 || index >= static_cast<int>(entries.size())) return LaunchResult::Stay;
  if (index == static_cast<int>(entries.size()) - 1) return LaunchResult::EndProgram;  // "Quit"

  s.state.ModuleChoice = index + 1;
  const std::string& code = entries[static_cast<size_t>(index)].code;
  if (code == "N3O") {
    OpenAccounts(s);
  } else if (code == "N3E") {
    s.host.OpenClient();
  } else if (code == "N3CC") {
    s.host.ShowBackupRestore(s.state.ModuleChoice);
  } else if (code == "N3C") {
    s.state.ConfigOpenedFrom = "frm1";
    s.host.OpenConfiguration();
  } else if (code == "Drisket") {
    // The reference is typed as keys: only a plain reference is.
    const std::string& ref = s.state.session.ClientRef;
    return StartSibling(s, code, core::IsValidClientRef(ref) ? ref : std::string());
  } else {
    return StartSibling(s, code, SiblingKeys(index));
  }
  return LaunchResult::Stay;
}

}  // namespace shell
