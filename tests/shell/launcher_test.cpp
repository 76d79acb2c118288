#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "ShellTestSupport.h"
#include "listwin/Keystrokes.h"
#include "platform/ProgramKeys.h"
#include "shell/Launcher.h"
#include "support/QuietLauncherHost.h"

namespace shell {
namespace {

std::vector<std::string> Texts(const std::vector<StartEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.text);
  return out;
}

TEST(StartList, PositionsByEditionAndModuleMarks) {
  struct Case {
    // Character n of the mask, counted from 1, belongs to position n of the edition's full list. A
    // space keeps the entry; another character hides it.
    std::string edition, mask;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"QA", std::string(50, ' '),
       {"Accounts", "Sales ledger", "Purchase ledger", "Word-processor", "Time recording", "Fees ledger", "Editor",
        "Fixed assets register", "Configuration", "Backup and Restore", "Quit"}},
      {"QC", std::string(50, ' '),
       {"Accounts", "Sales ledger", "Purchase ledger", "Word-processor", "Hylton-Nomis transfer",
        "Farmplan transfer", "Editor", "Fixed assets register", "Configuration", "Backup and Restore",
        "Data Transfer import", "Quit"}},
      // No "Time and fees" right: positions 5 and 6 marked; no Configuration right: 9.
      {"QB", "    XX  X" + std::string(41, ' '),
       {"Accounts", "Sales ledger", "Purchase ledger", "Word-processor", "Editor", "Fixed assets register",
        "Backup and Restore", "Quit"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(BuildStartList(c.edition, c.mask)), c.texts) << c.edition;
}

// All overrides write to one log, so a test can check the order of calls across different methods
// as well as their number.
class RecordingHost : public testing::QuietLauncherHost {
 public:
  void UnloadStartWindow() override { log.push_back("unload"); }
  void OpenClient() override { log.push_back("open"); }
  void OpenConfiguration() override { log.push_back("configuration"); }
  // The logged number is the one-based position of the entry, so list index 9 gives "backup 10".
  void ShowBackupRestore(int choice) override { log.push_back("backup " + std::to_string(choice)); }
  void StartMasterUpdate(int type) override { log.push_back("master " + std::to_string(type)); }
  std::vector<std::string> log;
};

// One program run in miniature. The members outlive a single key press, so state, files and logs
// carry over from one Key call to the next, and a test that wants a clean log must clear it.
struct LaunchRig {
  explicit LaunchRig(const std::string& tag) : folder(tag) {
    state.ProgramFolder = folder.Program();
    state.settings.ProgramVersion = "QA";
  }
  LaunchResult Key(const std::string& mask, int index, int key) {
    // The list is rebuilt for every key, so a changed ProgramVersion or mask takes effect at the
    // next press. An index means something only together with that edition and mask.
    entries = BuildStartList(state.settings.ProgramVersion, mask);
    LaunchServices s{state, host, processes, keys, dialogs};
    return StartListKey(s, entries, index, key);
  }
  testing::ProgramFolder folder;
  ProgramState state;
  RecordingHost host;
  platform::FakeProcessRunner processes;
  platform::RecordingOtherProgramKeys keys;
  testing::RecordingDialogs dialogs;
  std::vector<StartEntry> entries;
};

// A stand-in program file: executable or not.
void PutProgram(const testing::ProgramFolder& folder, const std::string& name, bool executable) {
  folder.Put(name, "#!/bin/sh\n");
  // The permissions are set in both directions because the launcher tells the two apart: a file
  // without the execute permission counts as not installed.
  std::filesystem::permissions(folder.File(name), executable ? std::filesystem::perms::owner_all
                                                             : std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::owner_write);
}

// Index 0 is Accounts. The master update, when one is due, must come before the client is opened,
// and its type depends on whether the first-installation file exists.
TEST(Launcher, AccountsRunsTheMasterCheckOnlyWhenItShould) {
  LaunchRig rig("launch_accounts");
  const std::string all(50, ' ');
  // With this file present the update is of type 3; once it is removed, the same ticked clients
  // give type 2.
  rig.folder.Put("NewInst.tmp", "");
  rig.state.session.TickedMasterClients = "ABBR";
  EXPECT_EQ(rig.Key(all, 0, kKeyEnter), LaunchResult::Stay);
  EXPECT_EQ(rig.host.log, (std::vector<std::string>{"master 3", "open"}));  // first installation
  // ModuleChoice holds the one-based module number, so index 0 is stored as 1.
  EXPECT_EQ(rig.state.ModuleChoice, 1);
  // The flag must be down again once the key has been handled, even though an update was started.
  EXPECT_FALSE(rig.state.MasterCheckRunning);

  std::filesystem::remove(rig.folder.File("NewInst.tmp"));
  rig.host.log.clear();
  // Set again before the second run, so that its result does not depend on what the first run left
  // in the field.
  rig.state.session.TickedMasterClients = "ABBR";
  rig.Key(all, 0, kKeyEnter);
  EXPECT_EQ(rig.host.log, (std::vector<std::string>{"master 2", "open"}));

  rig.host.log.clear();
  // A single dash stands for no ticked clients: the client opens with no update before it.
  rig.state.session.TickedMasterClients = "-";
  rig.Key(all, 0, kKeyEnter);
  EXPECT_EQ(rig.host.log, std::vector<std::string>{"open"});

  rig.host.log.clear();
  rig.state.session.TickedMasterClients = "ABBR";
  // Two blanks are enough to count as an earlier client, so the ticked list no longer starts an
  // update. The test would lose its point with an empty name.
  rig.state.ClientName = "  ";  // a client was opened before
  rig.Key(all, 0, kKeyEnter);
  EXPECT_EQ(rig.host.log, std::vector<std::string>{"open"});

  // Editor, Configuration, Backup and Restore stay in the program; Esc and Quit end it.
  rig.host.log.clear();
  EXPECT_EQ(rig.Key(all, 6, kKeyEnter), LaunchResult::Stay);
  EXPECT_EQ(rig.state.ModuleChoice, 7);
  rig.Key(all, 8, kKeyEnter);
  EXPECT_EQ(rig.state.ConfigOpenedFrom, "frm1");
  rig.Key(all, 9, kKeyEnter);
  // The log was not cleared between the three keys, so it shows Editor opening a client, then
  // Configuration, then Backup and Restore, in that order.
  EXPECT_EQ(rig.host.log, (std::vector<std::string>{"open", "configuration", "backup 10"}));
  EXPECT_EQ(rig.Key(all, 10, kKeyEnter), LaunchResult::EndProgram);
  // Esc ends the program from whichever entry is current; index 3 would otherwise start the
  // word-processor.
  EXPECT_EQ(rig.Key(all, 3, kKeyEscape), LaunchResult::EndProgram);
  // Key 40 is the down arrow, the same code that "{down}" gives further on. It moves in the list
  // and must start nothing.
  EXPECT_EQ(rig.Key(all, 3, 40), LaunchResult::Stay);
  // None of the entries used above may go through the process runner.
  EXPECT_TRUE(rig.processes.calls.empty());
}

TEST(Launcher, SiblingNotInstalledOrNotStartedIsTold) {
  struct Case {
    int index;           // in the QA start list
    const char* file;    // the program file put in the folder, or null
    bool executable;
    bool startFails;
    const char* prompt;  // empty: started
    const char* title;
  } cases[] = {
      {1, nullptr, false, false, "Pellor is not installed.", "Sales ledger"},
      {4, nullptr, false, false, "Morvane is not installed.", "Time recording"},
      {3, "Quillon", false, false, "Quillon is not installed.", "Word-processor"},  // not executable
      {7, "Pellor", true, true, "Pellor could not be started: Exec format error", "Fixed assets register"},
      {2, "Pellor", true, false, "", ""},
  };
  for (const Case& c : cases) {
    // A new rig for each case keeps a program file or a dialog of one case out of the next.
    LaunchRig rig("launch_missing");
    if (c.file) PutProgram(rig.folder, c.file, c.executable);
    // The fields are started, process id and error text. The error text appears in the prompt
    // after the colon.
    if (c.startFails) rig.processes.result = {false, -1, "Exec format error"};
    LaunchResult result = rig.Key(std::string(50, ' '), c.index, kKeyEnter);
    if (*c.prompt == '\0') {
      EXPECT_EQ(result, LaunchResult::EndProgram) << c.index;
      EXPECT_TRUE(rig.dialogs.shown.empty());
      EXPECT_EQ(rig.host.log, std::vector<std::string>{"unload"});
      continue;
    }
    EXPECT_EQ(result, LaunchResult::Stay) << c.prompt;
    // An ASSERT, because the lines below read element 0 and would go out of range on an empty
    // list.
    ASSERT_EQ(rig.dialogs.shown.size(), 1u) << c.prompt;
    EXPECT_EQ(rig.dialogs.shown[0].prompt, c.prompt);
    EXPECT_EQ(rig.dialogs.shown[0].title, c.title);
    EXPECT_EQ(rig.dialogs.shown[0].buttons, platform::kButtonsOk);
    // A missing or non-executable file is found before the runner is asked, so the count is 0. It
    // is 1 when the file was usable and the start itself failed.
    EXPECT_EQ(rig.processes.calls.size(), c.startFails ? 1u : 0u) << c.prompt;
    EXPECT_TRUE(rig.host.log.empty()) << c.prompt;  // the start window stays
    EXPECT_TRUE(rig.keys.calls.empty());
  }
}

// The keys of a text in the key notation, as the sibling is typed them.
std::vector<platform::ProgramKey> Keys(const std::string& notation) {
  // Goes through the same parser as the list windows, so an expectation can be written in key
  // notation. "{down 5}{enter}" expands to six keys, five downs and one Enter.
  std::vector<platform::ProgramKey> keys;
  for (const listwin::KeyStroke& k : listwin::ParseKeystrokes(notation)) keys.push_back({k.key, k.ch, k.modifiers});
  return keys;
}

TEST(Launcher, SiblingIsStartedAndTypedItsListIndex) {
  LaunchRig rig("launch_sibling");
  // Rights that hide 5 and 6 put "Fixed assets register" at list index 5.
  const std::string mask = "    XX" + std::string(44, ' ');
  std::string script = rig.folder.File("Pellor");
  std::string out = rig.folder.File("started.txt");
  // The script writes the number of its arguments to a file, so the test sees both that it ran and
  // that it was given none.
  core::WriteFileAtomically(script, "#!/bin/sh\nprintf 'args:%s' \"$#\" > '" + out + "'\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  // The real runner replaces the rig's fake for this first part, so the services are put together
  // by hand instead of through Key.
  platform::PosixProcessRunner real;
  LaunchServices services{rig.state, rig.host, real, rig.keys, rig.dialogs};
  auto entries = BuildStartList("QA", mask);
  // Without the mask this entry has index 7. Two hidden entries before it bring it to 5, and that
  // shorter index is what must be typed into the sibling.
  ASSERT_EQ(entries[5].text, "Fixed assets register");
  EXPECT_EQ(StartListKey(services, entries, 5, kKeyEnter), LaunchResult::EndProgram);
  // The launcher does not wait for the process, so the file is polled for up to 200 times 10 ms,
  // about two seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) usleep(10000);
  // The shell creates the output file before printf fills it, so a file that exists may still be
  // empty. This short pause lets the text arrive.
  usleep(20000);
  EXPECT_EQ(rig.folder.Read("started.txt"), "args:0");
  EXPECT_EQ(rig.host.log, std::vector<std::string>{"unload"});
  // The keys go to the process just started.
  ASSERT_EQ(rig.keys.calls.size(), 1u);
  EXPECT_GT(rig.keys.calls[0].pid, 0);
  EXPECT_EQ(rig.keys.calls[0].keys, Keys("{down 5}{enter}"));
  ASSERT_EQ(rig.keys.calls[0].keys.size(), 6u);
  // The down arrow carries no character, while Enter carries 13 both as key and as character.
  EXPECT_EQ(rig.keys.calls[0].keys[0], (platform::ProgramKey{40, 0, 0}));
  EXPECT_EQ(rig.keys.calls[0].keys[5], (platform::ProgramKey{13, 13, 0}));
  EXPECT_TRUE(rig.dialogs.shown.empty());

  // Time recording starts Morvane; Data Transfer import types the client reference.
  PutProgram(rig.folder, "Morvane", true);
  PutProgram(rig.folder, "Drisket", true);
  rig.keys.calls.clear();
  // From here on Key uses the fake runner, which hands out this process id. The same id must reach
  // the key sender further down.
  rig.processes.result.pid = 4321;
  rig.Key(std::string(50, ' '), 4, kKeyEnter);
  ASSERT_EQ(rig.processes.calls.size(), 1u);
  EXPECT_EQ(rig.processes.calls[0].program, rig.folder.File("Morvane"));
  // In edition QC index 10 is Data Transfer import, not Quit as in QA.
  rig.state.settings.ProgramVersion = "QC";
  rig.state.session.ClientRef = "OAK1";
  rig.keys.calls.clear();
  EXPECT_EQ(rig.Key(std::string(50, ' '), 10, kKeyEnter), LaunchResult::EndProgram);
  EXPECT_EQ(rig.processes.calls.back().program, rig.folder.File("Drisket"));
  ASSERT_EQ(rig.keys.calls.size(), 1u);
  EXPECT_EQ(rig.keys.calls[0].pid, 4321);
  // The reference is typed as it stands, with no arrow keys before it and no Enter after it.
  EXPECT_EQ(rig.keys.calls[0].keys, Keys("OAK1"));

  // A program file that cannot be started leaves the start list.
  rig.processes.result = {false, -1, "not executable"};
  rig.host.log.clear();
  EXPECT_EQ(rig.Key(std::string(50, ' '), 10, kKeyEnter), LaunchResult::Stay);
  EXPECT_TRUE(rig.host.log.empty());
}

// Keys that cannot be typed leave the sibling at its own first screen: that is told,
// and this program still ends, the sibling running.
TEST(Launcher, SiblingThatCannotBeTypedIntoIsTold) {
  struct Case {
    const char* edition;
    int index;
    const char* clientRef;
    const char* prompt;  // empty: no keys to type, nothing told
    const char* title;
  } cases[] = {
      {"QA", 1, "", "Pellor was started, but it could not be taken to Sales ledger: there is no display.",
       "Sales ledger"},
      {"QA", 4, "", "Morvane was started, but it could not be taken to Time recording: there is no display.",
       "Time recording"},
      {"QC", 10, "OAK1",
       "Drisket was started, but the client reference could not be typed into it: there is no display.",
       "Data Transfer import"},
      {"QC", 10, "", "", ""},  // no client reference: nothing to type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    LaunchRig rig("launch_untyped");
    // All three programs are present in every case, so a missing file cannot be the reason for a
    // dialog.
    for (const char* name : {"Pellor", "Morvane", "Drisket"}) PutProgram(rig.folder, name, true);
    rig.state.settings.ProgramVersion = c.edition;
    rig.state.session.ClientRef = c.clientRef;
    // The reason given here is repeated in the prompt after the colon.
    rig.keys.answer = {false, "there is no display"};
    EXPECT_EQ(rig.Key(std::string(50, ' '), c.index, kKeyEnter), LaunchResult::EndProgram);
    EXPECT_EQ(rig.processes.calls.size(), 1u);
    // The start window is unloaded although the typing failed, because the sibling is already
    // running.
    EXPECT_EQ(rig.host.log, std::vector<std::string>{"unload"});
    if (*c.prompt == '\0') {
      // With no client reference the key sender is not called at all, so its prepared failure is
      // not reported.
      EXPECT_TRUE(rig.keys.calls.empty());
      EXPECT_TRUE(rig.dialogs.shown.empty());
      continue;
    }
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].prompt, c.prompt);
    EXPECT_EQ(rig.dialogs.shown[0].title, c.title);
    EXPECT_EQ(rig.dialogs.shown[0].buttons, platform::kButtonsOk);
  }
}

}  // namespace
}  // namespace shell
