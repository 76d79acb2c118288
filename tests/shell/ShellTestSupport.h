/*
 * Runs LoadStartWindow in a test against a throwaway folder and keeps what it asked for.
 * StartupRig makes the folder and points the program state at it; Load() gathers the fakes into
 * StartupServices and passes them on with the state and the view. Files to be read have to be Put
 * before Load(). The state and the fakes outlive the call, so a second Load() goes on from what
 * the first left.
 */
#pragma once
// A program folder in a temporary directory, fixtures copied in, and fakes for
// everything the start-up reaches outside.

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Files.h"
#include "platform/Instance.h"
#include "platform/Process.h"
#include "platform/RecordingSurface.h"
#include "platform/Registry.h"
#include "platform/Ui.h"
#include "shell/Login.h"
#include "shell/Startup.h"

namespace shell::testing {

inline std::string Fixture(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/settings/" + name);
}

class ProgramFolder {
 public:
  // The folder name joins the tag and the process number: tag "first" in process 412 gives
  // tavora_shell_first_412. Two folders alive in one process need different tags, since the second
  // constructor would empty the first one's folder.
  explicit ProgramFolder(const std::string& tag)
      : root_(std::filesystem::temp_directory_path() / ("tavora_shell_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "program");
    std::filesystem::create_directories(root_ / "clients");
  }
  ~ProgramFolder() { std::filesystem::remove_all(root_); }
  // The closing slash is part of the path, and File() relies on it when it appends a name.
  std::string Program() const { return (root_ / "program").string() + "/"; }
  std::string Clients() const { return (root_ / "clients").string() + "/"; }
  std::string File(const std::string& name) const { return Program() + name; }
  void Put(const std::string& name, const std::string& bytes) const { core::WriteFileAtomically(File(name), bytes); }
  bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }
  std::string Read(const std::string& name) const { return core::ReadWholeFile(File(name)); }

 private:
  std::filesystem::path root_;
};

class FakeLogin : public Login {
 public:
  // The rights are set even when allow is false, so a refused login is told by the return value
  // and not by UserRights.
  bool Run(ProgramState& state) override {
    ++runs;
    state.UserRights = "5YYYYYY";
    return allow;
  }
  bool allow = true;
  int runs = 0;
};

class RecordingDialogs : public listwin::Dialogs {
 public:
  struct Shown {
    std::string prompt;
    int buttons;
    std::string title;
    int help;
  };
  // Answers go by position: the second message takes answers[1]. Past the end of answers, the
  // reply is the first one that ButtonAnswers gives for the box's buttons.
  int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int help) override {
    shown.push_back({prompt, buttons, title, help});
    return shown.size() <= answers.size() ? answers[shown.size() - 1] : platform::ButtonAnswers(buttons).front();
  }
  listwin::InputAnswer AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {platform::kCancel, {}};
  }
  std::vector<Shown> shown;
  std::vector<int> answers;
};

class FakeView : public StartWindowView {
 public:
  void SetVersionLabel(const std::string& text) override { label = text; }
  void SetStartList(const std::vector<StartEntry>& e) override { entries = e; }
  void SelectEntry(int index) override { selected = index; }
  void ShowAndFocus() override { shown = true; }
  void ProcessEvents() override {}
  void PressEnter() override { ++enters; }
  void TypeKeys(const std::string& keys) override { typed += keys; }
  std::string label;
  std::vector<StartEntry> entries;
  int selected = -1;
  bool shown = false;
  int enters = 0;
  std::string typed;
};

// Measures a text as tall as its font is large (20 twips a point), so that a line
// height shows which font it was measured in.
class PointMeasure : public platform::RecordingSurface {
 public:
  int TextHeight(std::string_view) override { return Font().size * 20; }
};

// Stands for a practice database that cannot be opened: Open fails, IsOpen stays false and no
// upgrade number is given.
class NoPracticeDatabase : public PracticeDatabase {
 public:
  bool Open(const std::string&) override { return false; }
  void Close() override {}
  bool IsOpen() const override { return false; }
  std::string Folder() const override { return {}; }
  std::string LastError() const override { return {}; }
  std::optional<int> UpgradeNumber() const override { return std::nullopt; }
};

// Everything a start-up test needs, with the program folder's state.
struct StartupRig {
  explicit StartupRig(const std::string& tag) : folder(tag) { state.ProgramFolder = folder.Program(); }
  // The last item is a fixed day, so a test does not depend on the clock.
  StartupServices Services() {
    return StartupServices{registry, instance, systemBox, screen, fontMeasure, processes, dialogs, login, practiceDb,
                           {2026, 3, 7}};
  }
  LoadResult Load() {
    StartupServices services = Services();
    return LoadStartWindow(state, services, view);
  }
  ProgramFolder folder;
  ProgramState state;
  platform::MemoryRegistry registry;
  platform::FakeInstanceCheck instance;
  platform::FakeMessageBox systemBox;
  platform::FakeScreen screen;
  PointMeasure fontMeasure;
  platform::FakeProcessRunner processes;
  RecordingDialogs dialogs;
  FakeLogin login;
  NoPracticeDatabase practiceDb;
  FakeView view;
};

}  // namespace shell::testing
