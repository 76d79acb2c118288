/*
 * Lets a test run main-window commands and then read what happened from plain members.
 * MainWindowFakes owns the program state, the client, the list context and the services; Context()
 * hands them to a MainWindow, and MainWindowRig adds the fake view and the window. Answers go the
 * other way: a test fills the prompt queues, sets flags or hangs callbacks before it runs a
 * command, and the fakes consult them when called. The program state is shared with the window, so
 * a test may set it after the window is built and read it back later.
 */
#pragma once
// A main window with no display: a fake view, the list windows on a fake host, and
// services that record what the menus asked of them.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "../listwin/ListTestSupport.h"
#include "clientstore/ClientState.h"
#include "core/Error.h"
#include "formatting/FormattingState.h"
#include "listwin/ErrorReport.h"
#include "platform/Process.h"
#include "shell/MainWindow.h"
#include "shell/ProgramState.h"
#include "support/QuietShellServices.h"

namespace shell::testing {

class FakeMainView : public MainWindowView {
 public:
  void SetCaption(const std::string& c) override { captions.push_back(c); }
  void SetFileTitle(const std::string& c) override { fileTitles.push_back(c); }
  void SetTitleVisibility(const std::array<bool, kTitleCount>& v) override { titles = v; }
  void ToolbarChanged() override { ++toolbarChanges; }
  void ProcessEvents() override {}
  void Cascade() override {}
  void Tile() override {}
  bool IsVisible() const override { return visible; }
  WindowRect Geometry() const override { return geometry; }
  // A fixed 120 comes off the width and, below, 1200 off the height, with no floor: a width of 100
  // gives -20.
  int ClientWidth() const override { return geometry.width - 120; }
  int ClientHeight() const override { return geometry.height - 1200; }
  // Throws before the rectangle is stored, so after a refused placement Geometry() still gives the
  // old one.
  void SetGeometry(const WindowRect& r) override {
    if (failPlacement) throw core::AppError(75, "window placement refused");
    geometry = r;
  }
  void ShowAbout(const std::string& text) override { about = text; }
  void ShowStylePopup(const std::vector<MenuItem>& items) override { stylePopup = items; }
  bool FocusMultiLineEditor() override { return editorVisible; }
  void FocusStartWindow() override { ++startWindowFocus; }
  void EnterMenuMode() override { ++menuMode; }

  std::vector<std::string> captions, fileTitles;
  std::array<bool, kTitleCount> titles{};
  int toolbarChanges = 0;
  bool visible = true;
  WindowRect geometry{120, 90, 9600, 7200};
  std::string about;
  std::vector<MenuItem> stylePopup;
  bool editorVisible = false;
  bool failPlacement = false;
  int startWindowFocus = 0;
  int menuMode = 0;
};

// Records every call in order, with a probe the test can run at each.
class RecordingSession : public ClientSession {
 public:
  // The entry goes into the log before the probe runs, so onOpen finds its own call last there.
  void OpenClient() override { log.push_back("OpenClient"); if (onOpen) onOpen(); }
  // A save that succeeds leaves ChangeMark as one blank; with saveSucceeds false the mark stays as
  // it was. client has to be set by then, which MainWindowFakes does in its constructor.
  void SaveClientData() override {
    log.push_back("SaveClientData");
    if (saveSucceeds) client->ChangeMark = " ";
  }
  void YearEnd(int choice) override { log.push_back("YearEnd " + std::to_string(choice)); }
  void ChangeYearEnd() override { log.push_back("ChangeYearEnd"); }
  void CompareDatabaseWithMaster() override { log.push_back("Compare"); }
  std::string PickCurrencyCode(const std::string&) override { return pickedCode; }
  std::string AskCurrencySign(const std::string&) override { return {}; }
  void ShowClientPortalLog(const std::string&, const std::string&, int) override {}
  void DeleteClientTempFiles() override { ++workFileDeletions; }
  int workFileDeletions = 0;

  clientstore::ClientState* client = nullptr;
  bool saveSucceeds = true;
  std::string pickedCode;
  std::function<void()> onOpen;
  std::vector<std::string> log;
};

class RecordingSchedules : public shell::testing::QuietScheduleServices {
 public:
  int MgmtSession() override { return mgmtSession; }
  void RecomputeTrialBalance() override { ++recomputes; }
  void HideTickedTotal() override { ++hides; }
  schedules::ScheduleEditorFlags* EditorFlags() override { return &flags; }
  // The probe runs while mgmtSession still has its old value; the session reads as ended, 0, once
  // the probe has returned.
  void MgmtEndSession() override {
    if (onEnd) onEnd();
    mgmtSession = 0;
  }
  int mgmtSession = 0;
  int recomputes = 0, hides = 0;
  std::function<void()> onEnd;
  schedules::ScheduleEditorFlags flags;
};

class RecordingFormats : public shell::testing::QuietFormattingServices {
 public:
  void SaveLayoutIfChanged() override {
    if (onSaveLayout) onSaveLayout();
  }
  bool CheckLayoutEditable() override { return editable; }
  int MeasureLineHeight() override { return height; }
  bool editable = true;
  int height = 0;
  std::function<void()> onSaveLayout;
};

class ScriptedPrompts : public PromptBar {
 public:
  // Takes the scripted answers in order. A queued nullopt and an empty queue both come back as no
  // answer, so a prompt too many reads as given up instead of blocking the test.
  std::optional<std::string> AskLine(const std::string& prompt, int, const std::string& text, int) override {
    asked.push_back(prompt + "|" + text);
    if (lines.empty()) return std::nullopt;
    std::optional<std::string> a = lines.front();
    lines.pop_front();
    return a;
  }
  int ChooseOptionFirst(const std::string& prompt, const std::string&, int) override {
    asked.push_back(prompt);
    if (choices.empty()) return 0;
    int c = choices.front();
    choices.pop_front();
    return c;
  }
  std::deque<std::optional<std::string>> lines;
  std::deque<int> choices;
  std::vector<std::string> asked;
};

// The fakes a main window runs over, set up as an open QA installation; a rig adds the
// view (a fake, or the real window) and the window logic on top.
struct MainWindowFakes {
  // lists is given the addresses of other members and session.client points at this object's own
  // client, so a copied session would still refer to the original's client.
  MainWindowFakes()
      : lists(program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}),
        errors(dialogs, screen) {
    program.UserRights = "5YYYYYY";
    program.settings.ProgramVersion = "QA";
    program.settings.AccountRanges[2] = 800;
    program.settings.AccountRanges[4] = 999;
    session.client = &client;
  }

  // The order must follow the fields of MainWindowContext. measuring comes after the closing
  // nullptr and keeps its default, so a test that wants a measuring surface sets it afterwards.
  MainWindowContext Context() {
    return MainWindowContext{program, client, formatting, lists,    dialogs,   keys,   errors,  screen,
                             processes, session, schedules, formats, output, prompts, nullptr};
  }

  ProgramState program;
  clientstore::ClientState client;
  formatting::FormattingState formatting;
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  listwin::testing::FakeHost host;
  // Has to stay below program and the services it is built from, because members are constructed
  // in the order they are declared; the same holds for errors.
  listwin::ListContext lists;
  listwin::ErrorReporter errors;
  platform::FakeProcessRunner processes;
  RecordingSession session;
  RecordingSchedules schedules;
  RecordingFormats formats;
  QuietOutputServices output;
  ScriptedPrompts prompts;
};

struct MainWindowRig : MainWindowFakes {
  MainWindowRig() : window(Context(), view) {}

  // Alt is written as % before the key, and a key without a character as its number in braces: Alt
  // with F gives %F, key 40 without a character gives {40}. Other modifiers leave no trace.
  std::string SentKeys() const {
    std::string out;
    for (const auto& k : keys.sent) {
      if (k.modifiers & listwin::kAlt) out += "%";
      out += k.ch ? std::string(1, k.ch) : "{" + std::to_string(k.key) + "}";
    }
    return out;
  }

  FakeMainView view;
  MainWindow window;
};

}  // namespace shell::testing
