#include "shell/Launcher.h"

#include <filesystem>
#include <system_error>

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

// The keys of a text in the key notation, as another program is typed them.
std::vector<platform::ProgramKey> ProgramKeys(const std::string& notation) {
  std::vector<platform::ProgramKey> keys;
  for (const listwin::KeyStroke& k : listwin::ParseKeystrokes(notation)) keys.push_back({k.key, k.ch, k.modifiers});
  return keys;
}

// A sibling is installed when its program file is there and may be run.
bool IsInstalled(const std::string& program) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::file_status status = fs::status(program, error);
  if (error || !fs::is_regular_file(status)) return false;
  constexpr fs::perms kAnyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (status.permissions() & kAnyExec) != fs::perms::none;
}

// Starts the sibling and types its keys. The start window goes only once the sibling is
// running: a program that is not installed or cannot be started is told, and the start
// list stays as it was.
LaunchResult StartSibling(LaunchServices& s, const StartEntry& entry, const std::string& keys) {
  std::string program = SiblingProgramFile(s.state.ProgramFolder, entry.code);
  std::string name = SiblingProgramName(entry.code);
  if (!IsInstalled(program)) {
    s.dialogs.ShowMessage(name + " is not installed.", platform::kButtonsOk, entry.text, 0);
    return LaunchResult::Stay;
  }
  platform::StartResult started = s.processes.Start(program, {});
  if (!started.started) {
    s.dialogs.ShowMessage(name + " could not be started: " + started.errorText, platform::kButtonsOk, entry.text,
                          0);
    return LaunchResult::Stay;
  }
  s.host.UnloadStartWindow();
  if (keys.empty()) return LaunchResult::EndProgram;
  const platform::KeyHandOff handOff = s.siblingKeys.TypeInto(started.pid, ProgramKeys(keys));
  if (!handOff.typed) {
    const std::string what = entry.code == "Drisket" ? "the client reference could not be typed into it"
                                                     : "it could not be taken to " + entry.text;
    s.dialogs.ShowMessage(name + " was started, but " + what + ": " + handOff.failure + ".", platform::kButtonsOk,
                          entry.text, 0);
  }
  return LaunchResult::EndProgram;
}

}  // namespace

std::string SiblingProgramName(const std::string& code) { return code == "N3TR" ? std::string("Morvane") : code; }

std::string SiblingProgramFile(const std::string& programFolder, const std::string& code) {
  return core::JoinPath(programFolder, SiblingProgramName(code));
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
  const StartEntry& entry = entries[static_cast<size_t>(index)];
  const std::string& code = entry.code;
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
    return StartSibling(s, entry, core::IsValidClientRef(ref) ? ref : std::string());
  } else {
    return StartSibling(s, entry, SiblingKeys(index));
  }
  return LaunchResult::Stay;
}

}  // namespace shell
