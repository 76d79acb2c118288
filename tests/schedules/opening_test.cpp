// Opening, saving and quitting a client as a scripted session: a fake picker and
// fake windows, the real files of a copy of the fixture client DEMO3 and the real
// recompute.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <functional>
#include <filesystem>

#include "ScriptDialogs.h"
#include "clientstore/ClientLock.h"
#include "clientstore/Opening.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "schedules/Recompute.h"

namespace schedules {
namespace {

namespace fs = std::filesystem;
using clientstore::ClientState;
using clientstore::PickerAnswer;
using testing::ScriptDialogs;
using testing::Shown;

// Reads the untouched fixture, not the test's copy, so a test can compare what a save wrote with
// the bytes the client started from.
std::string Fixture(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/clients/DEMO3/" + name);
}

// A client data path holding a copy of DEMO3, removed afterwards.
class DataPath {
 public:
  // Gives each instance its own folder, so a test can delete or damage files without touching the
  // fixture or another test's data.
  DataPath() {
    std::string pattern = (fs::temp_directory_path() / "tavora-open-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and it returns that same buffer as the name of the folder it made.
    root_ = ::mkdtemp(pattern.data());
    // Root() and File() join names by plain concatenation, so the root has to end in a slash.
    root_ += "/";
    // Without the recursive option, fs::copy takes the files directly inside DEMO3 and does not go
    // down into subfolders.
    fs::copy(std::string(TAVORA_FIXTURES) + "/clients/DEMO3", root_ + "DEMO3");
  }
  ~DataPath() {
    // With an error_code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const std::string& Root() const { return root_; }
  std::string File(const std::string& name) const { return root_ + "DEMO3/" + name; }
  // Tells only that DEMO3 has a lock file, not who holds it. Tests that care about ownership also
  // check LockCreated().
  bool Locked() const { return core::FileExists(File("L.TMP")); }

 private:
  std::string root_;
};

// Base settings for DEMO3, a client with 3-digit codes. Session keeps the result by value, so a
// test may change a setting, such as CodeWidth or EntryCapacity, between building the Session and
// calling Open. The capacity of 600 leaves ample room, as DEMO3 needs 5 entries.
core::ProgramState Program(const DataPath& data) {
  core::ProgramState p;
  p.settings.ClientDataPath = data.Root();
  p.settings.CodeWidth = 3;
  p.settings.ProgramVersion = "QA";
  p.settings.AccountRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};
  p.EntryCapacity = 600;
  p.TBColumns = 5;
  p.UserRights = "5YYYYYY";
  p.session.DefaultCurrencyCode = "GBP";
  return p;
}

// The windows around opening. The picker answers from a script (Cancel when it runs
// out) and notes, each time it shows, whether the client's lock file exists.
class FakeHost : public clientstore::ClientHost {
 public:
  // Keeps a reference, so the DataPath must outlive the host. The tests declare the DataPath first
  // for this reason.
  explicit FakeHost(const DataPath& data) : data_(data) {}
  PickerAnswer ShowClientPicker(const clientstore::PickerRequest& r) override {
    requests.push_back(r);
    // The lock is sampled at the moment the picker shows. A check after Open returns could not
    // tell whether the lock was given up before or after the picker.
    lockedAtPicker.push_back(data_.Locked());
    events.push_back("picker");
    // An exhausted script answers Cancel, which also ends the loop of refusal and new picker. A
    // test that scripts one refused client therefore sees two pickers and then the start window.
    if (picks.empty()) return {"", 27, {}, {}};
    PickerAnswer a = picks.front();
    picks.pop_front();
    return a;
  }
  void FocusStartWindow() override { events.push_back("start"); }
  void OpenClientList(const std::vector<std::string>&, const std::string&) override { events.push_back("list"); }
  void RunNewClientWizard() override { events.push_back("wizard"); }
  void OpenEditorFileList() override { events.push_back("editor"); }
  void ShowMainWindow() override { events.push_back("main"); }
  void SetMainCaption() override {}
  void BusyOn() override { ++busy; }
  // Resets the count instead of lowering it, so busy == 0 means that no BusyOn came after the last
  // BusyOff, not that the calls were paired.
  void BusyOff() override { busy = 0; }
  void ReportFileError(const core::AppError& e) override { errors.push_back(e.number()); }
  void ReportError(const core::AppError& e, int line) override { errors.push_back(e.number() * 1000 + line); }
  // Zero lets a save go ahead; a test sets refuseControlTotals to 1 to have the save refused.
  int CheckControlTotals() override { return refuseControlTotals; }
  void EndManagementSession() override {}
  void CollectYearTables() override {}
  void SaveLayoutIfChanged() override {}
  void WriteSessionFile() override {
    events.push_back("session");
    lockedAtSession.push_back(data_.Locked());
  }
  void OpenQuitMenu() override { events.push_back("quit menu"); }
  bool MainWindowShown() const override { return true; }

  std::deque<PickerAnswer> picks;
  std::vector<clientstore::PickerRequest> requests;
  std::vector<bool> lockedAtPicker;
  std::vector<bool> lockedAtSession;
  std::vector<std::string> events;
  std::vector<int> errors;
  int busy = 0;
  int refuseControlTotals = 0;

 private:
  const DataPath& data_;
};

PickerAnswer Pick(const std::string& text) { return {text, 13, {}, {}}; }

// Everything one session needs, wired as the program wires it.
struct Session {
  explicit Session(const DataPath& data) : program(Program(data)), host(data) {}
  // Runs one opening from start to finish. Request 1 begins at the picker, while the tests use 2
  // and 5 with ClientRef already set, and then the picker appears only after a refusal. Further
  // calls on the same Session keep its client, lock and recorded events, which is how reopening is
  // tested.
  void Open(int request = 1) {
    client.OpenRequest = request;
    // The module is held both in the client and in the program state, so both are set from the one
    // field. A test that wants another module must set it before calling Open.
    client.ModuleChoice = program.ModuleChoice = module;
    // Built anew for each opening, after the test has made its changes to the settings, and alive
    // until OpenClient returns.
    TrialBalanceRecompute recompute(program.settings, schedule, views, dialogs);
    clientstore::OpenClient(client, program, host, recompute, dialogs);
  }
  // Column 1 is the open year; columns 2 and up are the comparatives.
  double Tb(int code, int column = 1) const { return client.TbFigures.At(code, column); }

  core::ProgramState program;
  int module = 1;
  ClientState client;
  ScheduleState schedule;
  NoFigureViews views;
  ScriptDialogs dialogs;
  FakeHost host;
  clientstore::ClientLock otherInstance;  // a second instance's hold on the client
};

// The steps build on one another: the save needs the opened client, and the last Open needs the
// lock that the first one took. Moving a step changes what the later checks mean.
TEST(OpenClient, ScriptedSessionOpensRecomputesSavesAndQuits) {
  DataPath data;
  Session s(data);
  s.host.picks = {Pick(" demo3 ")};  // typed in lower case, with blanks
  s.Open();

  // A single picker followed by the main window shows that the typed text was accepted at the
  // first try.
  EXPECT_EQ(s.host.events, (std::vector<std::string>{"picker", "main"}));
  EXPECT_EQ(s.host.requests[0].Caption, "Accounts: Client selection");
  EXPECT_TRUE(s.host.requests[0].ShowNewClient);
  EXPECT_EQ(s.host.requests[0].HelpId, 6560);
  EXPECT_TRUE(s.dialogs.messages.empty());
  EXPECT_EQ(s.client.ClientRef, "DEMO3");
  EXPECT_EQ(s.client.ClientName, "Demo Three Ltd");
  EXPECT_EQ(s.client.YearCode, "310325");
  EXPECT_TRUE(data.Locked());
  EXPECT_EQ(s.client.LockCreated(), 1);
  EXPECT_EQ(s.client.ChangeMark, " ");
  EXPECT_EQ(s.host.busy, 0);

  // Column 1 worked out by hand from the year's schedules (sales with sign -1, the
  // posted journal) and the calculation line 300 = C1*0.2.
  const std::pair<int, double> year[] = {{1, -150}, {450, -15}, {200, -30},   {110, 180},
                                         {100, 50.25}, {840, -50.25}, {300, -30}};
  // Code 300 is the calculated one: code 1 stands at -150, and -150 * 0.2 gives -30. The pair 100
  // and 840 holds the posted journal, 50.25 and -50.25.
  for (auto [code, figure] : year) EXPECT_DOUBLE_EQ(s.Tb(code), figure) << code;
  // The comparative columns: the first held year's summary, then the hand-entered
  // comparative before it; the two earlier comparatives do not exist.
  EXPECT_DOUBLE_EQ(s.Tb(1, 2), -99.99);
  EXPECT_DOUBLE_EQ(s.Tb(100, 2), 99.99);
  EXPECT_DOUBLE_EQ(s.Tb(840, 3), -0.5);
  EXPECT_DOUBLE_EQ(s.Tb(840, 4) + s.Tb(840, 5), 0);
  EXPECT_EQ(s.client.ComparativeMode, 2);
  // The index is the column number, so entry 2 names the source of column 2. An empty name goes
  // with a column that has no file, and such a column reads as zero.
  EXPECT_EQ(s.client.TBColumnFiles[2], "+2403TBA");
  EXPECT_EQ(s.client.TBColumnFiles[3], "+2403TBC");
  EXPECT_EQ(s.client.TBColumnFiles[4], "");
  EXPECT_EQ(s.client.Database.DatabaseRowCount, 7);
  EXPECT_EQ(s.client.Database.Rows[2].Title, "Directors");
  EXPECT_EQ(s.client.Settings.CurrencyCode, "GBP");
  EXPECT_EQ(s.client.Tables.Formats[0].Reserved55, "l");  // the format work record

  // An edit of the Database, then File > Save.
  s.client.Database.Rows[2].Title = "Officers";
  // The two marks do different work. DatabaseChanged decides whether the Database file is written,
  // and ChangeMark records unsaved changes to the client as a whole. Both must be cleared by a
  // successful save.
  s.client.DatabaseChanged = 1;
  s.client.ChangeMark = "*";
  clientstore::SaveClientData(s.client, s.program, s.host, s.dialogs);
  EXPECT_EQ(s.client.ChangeMark, " ");
  EXPECT_EQ(s.client.DatabaseChanged, 0);
  EXPECT_TRUE(s.host.errors.empty());

  // The main file comes back as read, except the calculation line's result (at
  // bytes 35 to 42), now -30.
  std::string main = Fixture("310325");
  const double result = -30;
  // Puts the raw bytes of the double into the expected file: 8 bytes from offset 35, ending at 42.
  // Comparing the whole file then proves that no other byte moved.
  std::memcpy(main.data() + 35, &result, sizeof result);
  EXPECT_EQ(core::ReadWholeFile(data.File("310325")), main);
  // The summary starts with the number of codes that have a figure, then gives one line per code
  // in ascending order. Codes are right-aligned to three places, and a minus sign takes the place
  // of the blank before a positive figure: "  1-150" is code 1 at -150, "110 180" is code 110 at
  // 180.
  EXPECT_EQ(core::ReadWholeFile(data.File("2503TBAS")),
            " 7 \r\n  1-150 \r\n100 50.25 \r\n110 180 \r\n200-30 \r\n300-30 \r\n450-15 \r\n840-50.25 \r\n");
  std::string database = Fixture("250331D");
  // The new title is one character shorter than the old, so the expected file shrinks by one byte
  // while everything around the title stays as it was.
  database.replace(database.find("Directors"), 9, "Officers");
  EXPECT_EQ(core::ReadWholeFile(data.File("250331D")), database);

  // Asking for another client gives this one's lock up before the picker shows.
  s.Open();
  // The script has run out by now, so this picker is cancelled and the session ends at the start
  // window with no client held.
  EXPECT_EQ(s.host.lockedAtPicker.back(), false);
  EXPECT_EQ(s.host.events.back(), "start");
  EXPECT_FALSE(data.Locked());
  EXPECT_EQ(s.client.LockCreated(), 0);
}

TEST(OpenClient, SecondProcessIsToldTheClientIsInUse) {
  DataPath data;
  Session s(data);
  s.host.picks = {Pick("DEMO3")};
  s.Open();
  ASSERT_TRUE(data.Locked());

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child is a real second process with its own process id, working on the same folder. A
  // failed EXPECT there would not reach the parent's test result, so the child gathers its checks
  // into its exit status. It leaves through _exit, which skips destructors; otherwise its copy of
  // data would delete the folder the parent is still using.
  if (child == 0) {
    Session other(data);
    other.client.ClientRef = "DEMO3";
    other.Open(5);
    bool told = !other.dialogs.messages.empty() &&
                other.dialogs.messages[0] == Shown{"Already in use", "Client DEMO3", 7070, {}};
    // The one picker is the one shown after the refusal: request 5 goes straight to the client
    // named in ClientRef.
    bool pickerAgain = other.host.events == std::vector<std::string>{"picker", "start"};
    ::_exit(told && pickerAgain && data.Locked() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status means something only if the child ended normally, so WIFEXITED is tested
  // first; a child killed by a signal fails here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(data.Locked());  // the refused process left our lock alone
  EXPECT_EQ(s.client.LockCreated(), 1);
}

TEST(OpenClient, ControlFileHeldByAnotherOpeningIsInUse) {
  DataPath data;
  clientstore::ControlFileGuard other;
  // Holds the control file without creating L.TMP, so the refusal must come from the control file
  // itself. The user sees the same message as for a foreign lock file.
  ASSERT_TRUE(other.Lock(data.File("L1CTL")));
  Session s(data);
  s.host.picks = {Pick("DEMO3")};
  s.Open();
  ASSERT_EQ(s.dialogs.messages.size(), 1u);
  EXPECT_EQ(s.dialogs.messages[0], (Shown{"Already in use", "Client DEMO3", 7070, {}}));
  EXPECT_FALSE(data.Locked());
}

// Every refusal shows its messages, goes back to the picker with no lock file left,
// and leaves nothing of the refused client loaded.
TEST(OpenClient, FailedOpeningsLeaveNoLockAndGiveTheirMessage) {
  struct Case {
    const char* name;
    // Runs after the Session is built and before Open, so it can change either the files or the
    // program settings.
    std::function<void(DataPath&, Session&)> arrange;
    std::string typed;
    // A function rather than a fixed list, because the expected texts contain the path of a
    // temporary folder that exists only once the case runs.
    std::function<std::vector<Shown>(const DataPath&)> messages;
    // True only where the lock file belongs to someone else: a refused opening removes its own
    // lock but must leave a foreign one.
    bool lockFileRemains = false;
  };
  const Case cases[] = {
      {"missing code list", [](DataPath& d, Session&) { fs::remove(d.File("CLIST")); }, "DEMO3",
       [](const DataPath& d) {
         return std::vector<Shown>{{d.File("CLIST"), "File not found", 0, {}},
                                   {"Missing Codelist", "Client DEMO3", 7090, {}}};
       }},
      {"missing main file", [](DataPath& d, Session&) { fs::remove(d.File("310325")); }, "DEMO3",
       [](const DataPath& d) {
         return std::vector<Shown>{{d.File("310325"), "File not found", 0, {}},
                                   {"Missing Main File. " + d.File("310325"), "Client DEMO3", 7090, {}}};
       }},
      {"too many entries", [](DataPath&, Session& s) { s.program.EntryCapacity = 4; }, "DEMO3",
       [](const DataPath&) {
         // The capacity is set to 4 and the message names the 5 entries the client needs, one more
         // than fits.
         return std::vector<Shown>{{"Insufficient Data Memory (requires 5. See Special codes (number 7) in manual",
                                    "Client DEMO3", 7090, {}}};
       }},
      {"missing control file", [](DataPath& d, Session&) { fs::remove(d.File("L1CTL")); }, "DEMO3",
       [](const DataPath& d) { return std::vector<Shown>{{d.File("L1CTL"), "File not found", 0, {}}}; }},
      {"no such folder", [](DataPath&, Session&) {}, "NOPE",
       [](const DataPath& d) { return std::vector<Shown>{{"Directory not found", d.Root() + "NOPE", 6560, {}}}; }},
      {"not a client reference", [](DataPath&, Session&) {}, "../DEMO3",
       [](const DataPath& d) {
         return std::vector<Shown>{{"Directory not found", d.Root() + "../DEMO3", 6560, {}}};
       }},
      {"lock file of another instance",
       [](DataPath& d, Session& s) { s.otherInstance.Acquire(d.Root() + "DEMO3"); }, "DEMO3",
       [](const DataPath&) { return std::vector<Shown>{{"Already in use", "Client DEMO3", 7070, {}}}; }, true},
      {"code width", [](DataPath&, Session& s) { s.program.settings.CodeWidth = 4; s.program.settings.ProgramVersion = "QB"; },
       "DEMO3",
       [](const DataPath&) {
         // The message gives the client's own code width, 3, and not the program's, which this
         // case sets to 4.
         return std::vector<Shown>{{"This is a 3 digit code client", "Program version QB", 7060, {}}};
       }},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder and session, since arrange may delete files that the next case
    // needs.
    DataPath data;
    Session s(data);
    c.arrange(data, s);
    s.host.picks = {Pick(c.typed)};  // then Cancel
    s.Open();
    EXPECT_EQ(s.dialogs.messages, c.messages(data)) << c.name;
    EXPECT_EQ(s.host.events, (std::vector<std::string>{"picker", "picker", "start"})) << c.name;
    // Entry 1 is the picker shown after the refusal, so the lock has to be gone by the time the
    // user can choose again, not merely by the end.
    EXPECT_EQ(s.host.lockedAtPicker[1], c.lockFileRemains) << c.name;
    EXPECT_EQ(data.Locked(), c.lockFileRemains) << c.name;
    EXPECT_EQ(s.client.LockCreated(), 0) << c.name;
    // These checks cover openings that fail partway: tables or code names already read must not
    // stay behind for the next client.
    EXPECT_EQ(s.client.Tables.ScheduleCount, 0) << c.name;
    EXPECT_EQ(s.client.CodeList[1].name, "") << c.name;
    EXPECT_EQ(s.host.busy, 0) << c.name;
  }
}

TEST(OpenClient, CancelReturnsToTheStartWindow) {
  DataPath data;
  Session s(data);
  s.Open();
  EXPECT_EQ(s.host.events, (std::vector<std::string>{"picker", "start"}));
  EXPECT_FALSE(data.Locked());
  EXPECT_TRUE(s.dialogs.messages.empty());
}

TEST(OpenClient, DamagedMainFileIsReportedAndKept) {
  DataPath data;
  std::string main = Fixture("310325");
  // Cuts the file to 120 bytes, so it is found and opened but ends too early. That is why the
  // error must differ from "file not found" below.
  core::WriteFileAtomically(data.File("310325"), main.substr(0, 120));
  Session s(data);
  s.host.picks = {Pick("DEMO3")};
  s.Open();
  ASSERT_EQ(s.host.errors.size(), 1u);  // reported once, through the error report
  EXPECT_NE(s.host.errors[0], core::kErrFileNotFound);
  // The damaged bytes stay exactly as they were, so the failed opening wrote nothing over them.
  EXPECT_EQ(core::ReadWholeFile(data.File("310325")), main.substr(0, 120));
  EXPECT_FALSE(data.Locked());
}

TEST(OpenClient, ClientListAndNewClientLeaveThePicker) {
  DataPath data;
  Session s(data);
  s.host.picks = {{"?", 0, {"DEMO3"}, ""}};
  // Set beforehand so that the check after Open can show that going to the client list clears the
  // reference.
  s.client.ClientRef = "DEMO3";
  s.Open();
  EXPECT_EQ(s.host.events, (std::vector<std::string>{"picker", "list"}));
  EXPECT_EQ(s.client.ClientRef, "");

  Session n(data);
  // After the wizard the opening returns to the picker, so a second answer, Cancel, is needed to
  // end the session.
  n.host.picks = {{"new1", -1, {}, {}}, {"", 27, {}, {}}};
  n.Open();
  EXPECT_EQ(n.host.events, (std::vector<std::string>{"picker", "wizard", "picker", "start"}));

  Session bad(data);
  // Even a name with a slash in it leads to the wizard; the opening does not turn it down at the
  // picker.
  bad.host.picks = {{"a/b", -1, {}, {}}};
  bad.Open();
  EXPECT_EQ(bad.host.events[1], "wizard");
}

// A reopening goes on past the lock this instance kept; any other lock file is judged
// as on a first opening: never passed, taken or deleted without the user's word.
TEST(OpenClient, ReopeningPassesOnlyThisInstancesOwnLock) {
  DataPath data;
  Session s(data);
  s.host.picks = {Pick("DEMO3")};
  s.Open();
  ASSERT_TRUE(data.Locked());
  // No second pick is scripted: the reopening has to use the client already held and must not stop
  // at its own lock file.
  s.Open(2);  // the same instance reopens the client it holds
  EXPECT_EQ(s.host.events.back(), "main");
  EXPECT_TRUE(s.dialogs.messages.empty());
  EXPECT_EQ(s.client.LockCreated(), 1);

  const struct {
    const char* name;
    std::function<void(DataPath&, Session&)> arrange;
    Shown message;
  } cases[] = {
      {"another instance's lock is refused",
       [](DataPath& d, Session& r) { r.otherInstance.Acquire(d.Root() + "DEMO3"); },
       {"Already in use", "Client DEMO3", 7070, {}}},
      {"a lock left behind here is asked about (and kept without a Yes)",
       [](DataPath& d, Session&) {
         // The child ends at once and is waited for, which yields the id of a process that is no
         // longer running.
         pid_t ended = ::fork();
         if (ended == 0) ::_exit(0);
         ::waitpid(ended, nullptr, 0);
         // The lock must name this machine, because a process id can only be checked on the
         // machine it belongs to. With another host name the file would not count as left behind
         // here.
         const std::string host = clientstore::MachineLockSystem().Self().Host;
         core::WriteFileAtomically(d.File("L.TMP"), host + "\r\n " + std::to_string(ended) + "\r\n\r\n 0\r\n");
       },
       {"Remove the lock left behind and open?", "Client DEMO3", 7070, {}}},
  };
  for (const auto& c : cases) {
    DataPath other;
    Session r(other);
    c.arrange(other, r);
    r.client.ClientRef = "DEMO3";
    r.Open(2);  // then Cancel at the picker
    // No answer is scripted for the question, so the lock must be treated as not released and the
    // opening refused.
    EXPECT_EQ(r.dialogs.messages, std::vector<Shown>{c.message}) << c.name;
    EXPECT_EQ(r.host.events, (std::vector<std::string>{"picker", "start"})) << c.name;
    EXPECT_EQ(r.client.LockCreated(), 0) << c.name;
    EXPECT_EQ(r.client.Tables.ScheduleCount, 0) << c.name;
    EXPECT_TRUE(other.Locked()) << c.name;
  }
}

TEST(OpenClient, EditorModeStopsAfterTheCodeList) {
  DataPath data;
  Session s(data);
  // Must come before Open, which copies the module into the client and the program state.
  s.module = 2;
  s.host.picks = {Pick("DEMO3")};
  s.Open();
  EXPECT_EQ(s.host.requests[0].Caption, "Editor Client");
  EXPECT_FALSE(s.host.requests[0].ShowClientList);
  EXPECT_FALSE(s.host.requests[0].ShowNewClient);
  EXPECT_EQ(s.host.events.back(), "editor");
  // The code list is loaded, but the year, the schedules and the Database are not. The lock is
  // still taken and kept, since the editor works on the client's files.
  EXPECT_EQ(s.client.YearCode, "");
  EXPECT_EQ(s.client.CodeList[100].name, "Bank current account");
  EXPECT_EQ(s.client.Tables.ScheduleCount, 0);
  EXPECT_EQ(s.client.Database.DatabaseRowCount, 0);
  EXPECT_TRUE(data.Locked());
}

TEST(OpenClient, YearWithoutDatabaseOpensWithAnEmptyOne) {
  DataPath data;
  fs::remove(data.File("250331D"));
  Session s(data);
  s.host.picks = {Pick("DEMO3")};
  s.Open();
  EXPECT_EQ(s.host.events.back(), "main");
  // A missing Database gives a message but does not stop the opening. A missing code list or main
  // file, by contrast, brings a second message and sends the user back to the picker.
  EXPECT_EQ(s.dialogs.messages, (std::vector<Shown>{{data.File("250331D"), "File not found", 0, {}}}));
  EXPECT_EQ(s.client.Database.DatabaseRowCount, 0);
}

// The demo client of the program's demo data path opens onto a balanced year whose
// figures its generator worked out on its own; saved at once, its main file comes
// back byte for byte.
TEST(OpenClient, DemoClientOpensBalanced) {
  DataPath data;
  // HARBOUR is placed beside DEMO3 in the same data path. File() and Locked() look only at DEMO3,
  // so this test builds its own paths.
  fs::copy(std::string(TAVORA_FIXTURES) + "/../../demo/clients/HARBOUR", data.Root() + "HARBOUR");
  Session s(data);
  s.program.settings.AccountRanges = {0, 299, 499, 799, 999, 998, 996, 997, 1};  // the demo base settings
  s.program.EntryCapacity = 5000;
  s.program.TBColumns = 4;
  s.host.picks = {Pick("HARBOUR")};
  s.Open();
  ASSERT_EQ(s.host.events.back(), "main");
  EXPECT_TRUE(s.dialogs.messages.empty());
  double balance = 0;
  for (int code = 0; code <= 499; ++code) balance += s.Tb(code);
  // Many figures with pence are added as doubles, which leaves tiny rounding remainders, so the
  // sum is compared within a tolerance.
  EXPECT_NEAR(balance, 0, 1e-6);
  EXPECT_DOUBLE_EQ(s.Tb(1), -234230);
  EXPECT_NEAR(s.Tb(360), 29932.18, 1e-6);
  EXPECT_NEAR(s.Tb(410), -6444.40, 1e-6);
  EXPECT_DOUBLE_EQ(s.Tb(200), 5139.89);
  EXPECT_DOUBLE_EQ(s.Tb(441), -5139.89);
  EXPECT_DOUBLE_EQ(s.Tb(1, 2), -171250);  // the prior year's comparative
  EXPECT_EQ(s.client.Database.Rows[1].Text, "Harbour Lane Trading Ltd");

  // Read before the save, because the save writes to this same file.
  const std::string main = core::ReadWholeFile(data.Root() + "HARBOUR/310325");
  clientstore::SaveClientData(s.client, s.program, s.host, s.dialogs);
  EXPECT_TRUE(core::ReadWholeFile(data.Root() + "HARBOUR/310325") == main);
  clientstore::ReleaseClientLock(s.client);
}

// --- Saving and closing -------------------------------------------------------------

struct OpenSession {
  // Order matters: s holds a reference to data, so data must be built first and destroyed last.
  DataPath data;
  Session s{data};
  OpenSession() {
    s.host.picks = {Pick("DEMO3")};
    s.Open();
  }
  void Save() { clientstore::SaveClientData(s.client, s.program, s.host, s.dialogs); }
};

// Pass 0 is refused because a period is selected, pass 1 because the control totals check returns
// 1. Neither may write a file or clear the change mark.
TEST(SaveClientData, RefusedInAPeriodOrOutOfBalance) {
  for (int refusal = 0; refusal < 2; ++refusal) {
    OpenSession o;
    // With the summary removed first, its absence after Save proves that nothing was written.
    fs::remove(o.data.File("2503TBAS"));
    o.s.client.ChangeMark = "*";
    if (refusal == 0) o.s.client.CurrentPeriod = 3;
    else o.s.host.refuseControlTotals = 1;
    o.Save();
    EXPECT_EQ(o.s.client.ChangeMark, "*");
    EXPECT_FALSE(core::FileExists(o.data.File("2503TBAS")));
    // Even a permitted save of an unedited client would store the calculated -30, so equality with
    // the fixture shows that the main file was not touched.
    EXPECT_EQ(core::ReadWholeFile(o.data.File("310325")), Fixture("310325"));
    if (refusal == 0) {
      EXPECT_EQ(o.s.dialogs.messages, (std::vector<Shown>{{"Change Period to Year first", "File", 7260, {}}}));
      EXPECT_EQ(o.s.dialogs.beeps, 1);
    }
  }
}

TEST(SaveClientData, FailedDatabaseWriteKeepsTheChangeMark) {
  OpenSession o;
  // A folder where the Database file should go cannot be replaced by a file.
  fs::remove(o.data.File("250331D"));
  fs::create_directory(o.data.File("250331D"));
  // The inner folder keeps the outer one from being empty, so it can be neither overwritten nor
  // simply removed.
  fs::create_directory(o.data.File("250331D/x"));
  o.s.client.ChangeMark = "*";
  o.s.client.DatabaseChanged = 1;
  o.Save();
  // Both marks must survive the failure; otherwise the client would look saved and the edit to the
  // Database could be lost on closing.
  EXPECT_EQ(o.s.client.ChangeMark, "*");
  EXPECT_EQ(o.s.client.DatabaseChanged, 1);
  ASSERT_EQ(o.s.host.errors.size(), 1u);
  // The remainder is the line part of the packed error, so this pins down where the failure was
  // reported.
  EXPECT_EQ(o.s.host.errors[0] % 1000, 499);
}

TEST(SaveClientData, SummaryOfAnAllZeroYearAndTheDatabaseOnlyWhenChanged) {
  OpenSession o;
  o.s.client.TbFigures.Resize(999, 5);
  // Figures are rounded to two decimals before they are counted: 0.004 and -0.004 both become
  // zero, so the summary holds only the count 0.
  o.s.client.TbFigures.Ref(5, 1) = 0.004;
  o.s.client.TbFigures.Ref(6, 1) = -0.004;
  fs::remove(o.data.File("250331D"));
  o.Save();
  EXPECT_EQ(core::ReadWholeFile(o.data.File("2503TBAS")), " 0 \r\n");
  EXPECT_FALSE(core::FileExists(o.data.File("250331D")));  // not changed: not written

  o.s.client.TbFigures.Ref(7, 1) = 0.0095;
  o.Save();
  // 0.0095 rounds up to 0.01, so one code is now counted. The figure is written without a zero
  // before the point, as ".01".
  EXPECT_EQ(core::ReadWholeFile(o.data.File("2503TBAS")), " 1 \r\n  7 .01 \r\n");
}

TEST(CloseClient, RefusedWithChangesOtherwiseGivesTheClientUp) {
  OpenSession o;
  o.s.client.ChangeMark = "*";
  // With unsaved changes the close is refused: the quit menu opens and the client stays locked.
  EXPECT_FALSE(clientstore::CloseClient(o.s.client, o.s.program, o.s.host));
  EXPECT_EQ(o.s.host.events.back(), "quit menu");
  EXPECT_TRUE(o.data.Locked());

  o.s.client.ChangeMark = " ";
  // One temporary file is removed and another planted, so the checks at the end show that closing
  // creates InfoTmp.TVR and deletes nlf.tmp.
  fs::remove(o.data.File("InfoTmp.TVR"));
  core::WriteFileAtomically(o.data.File("nlf.tmp"), "x");
  EXPECT_TRUE(clientstore::CloseClient(o.s.client, o.s.program, o.s.host));
  EXPECT_FALSE(o.data.Locked());
  EXPECT_EQ(o.s.host.events.back(), "session");
  // The lock is given up last: it is still held while the session file is written.
  EXPECT_EQ(o.s.host.lockedAtSession, std::vector<bool>{true});
  EXPECT_TRUE(core::FileExists(o.data.File("InfoTmp.TVR")));
  EXPECT_FALSE(core::FileExists(o.data.File("nlf.tmp")));
}

}  // namespace
}  // namespace schedules
