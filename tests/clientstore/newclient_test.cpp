// The new-client wizard driven through scripted dialogs: references, a client made
// from another, a blank client, and the recovery of existing clients, with a failure
// at any file operation of the main-file write and of the control file's.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>

#include "AnotherUser.h"
#include "MainYearBytes.h"
#include "SwappedFolder.h"
#include "TestFolder.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/NewClientWizard.h"
#include "core/FailingFileOps.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Questions answered from a queue of texts (an empty queue cancels); messages from a
// queue of answer codes (Yes when empty, OK for OK-only messages).
class Script : public ClientDialogs {
 public:
  int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int) override {
    log.push_back("msg " + prompt + " | " + title);
    if (buttons == 0) return 1;
    if (answers.empty()) return 6;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  AskTextResult AskText(const std::string& prompt, const std::string&, const std::string& defaultText,
                        int) override {
    log.push_back("ask " + prompt.substr(0, prompt.find('\r')) + " [" + defaultText + "]");
    if (texts.empty()) return {2, ""};
    std::string t = texts.front();
    texts.pop_front();
    return {1, t};
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {
    ++beeps;
    log.push_back("beep");
  }
  std::deque<std::string> texts;
  std::deque<int> answers;
  std::vector<std::string> log;
  int beeps = 0;
};

struct Data {
  Data() {
    fs::create_directories(root.File("LTD"));
    Put("LTD/L1CTL", "Ltd Template\r\n 1 \r\n 1 \r\n310324\r\n 0 \r\n");
    // Three 48-byte records: name, carry-forward code, lock letter.
    std::string codes;
    for (const char* name : {"Sales", "Purchases", "Bank"}) {
      std::string record = name;
      record.resize(45, ' ');
      codes += record + std::string("\x00\x00", 2) + " ";
    }
    Put("LTD/CLIST", codes);
    Put("LTD/310324", testing::YearWithFormats());
    Put("LTD/240331D", " 1 \r\nCompany name\r\n 1 \r\n 1 \r\nLtd Template\r\n"
                       " 2 \r\nDirectors\r\n 2 \r\n 2 \r\nA Smith\r\n"
                       " 7 \r\nNotes\r\n 7 \r\n 7 \r\n\r\n"
                       " 200 \r\nDropped\r\n 200 \r\n 200 \r\nnever\r\n");
  }
  void Put(const std::string& name, const std::string& bytes) { core::WriteFileAtomically(root.File(name), bytes); }
  std::string Bytes(const std::string& name) { return core::ReadWholeFile(root.File(name)); }
  WizardInputs Inputs(int ledgerCapacity = 3000) {
    WizardInputs in;
    in.ClientDataPath = root.Path();
    in.CodeWidth = 3;
    in.ProgramVersion = "QA";
    in.Caps.EntryCapacity = 600;
    in.Caps.LedgerCapacity = ledgerCapacity;
    in.Caps.HighestCode = 999;
    return in;
  }
  TempFolder root;
};

struct WizardRun {
  explicit WizardRun(Data& d, FolderOps* ops = nullptr, int ledgerCapacity = 3000)
      : wizard(client, d.Inputs(ledgerCapacity), script, ops ? *ops : real,
               [this](const core::AppError& e) { errors.push_back(e.what()); }) {}
  ClientState client;
  Script script;
  RealFolderOps real;
  std::vector<std::string> errors;
  NewClientWizard wizard;
};

TEST(NewClientWizard, ReferencesAreCheckedAndNoAtConfirmLeavesNoFolder) {
  Data d;
  WizardRun r(d);
  r.script.texts = {"abc", "NEW", "AB-C", "ABCDEFGHI", "\xC0" "BC", "   ", ""};
  r.script.answers = {7};  // No to "Confirm New Client"
  r.wizard.Run();
  const std::vector<std::string> expected = {
      "ask Enter up to 8 letters/digits []",
      "msg Confirm New Client | ABC",
      "ask Enter up to 8 letters/digits []",
      "beep",
      "ask Enter up to 8 letters/digits []",
      "beep",
      "ask Enter up to 8 letters/digits [AB-C]",
      "ask Enter up to 8 letters/digits [ABCDEFGHI]",
      "beep",
      "ask Enter up to 8 letters/digits [\xC0" "BC]",
      "ask Enter up to 8 letters/digits []",
  };
  EXPECT_EQ(r.script.log, expected);
  EXPECT_FALSE(fs::exists(d.root.File("ABC")));
  EXPECT_EQ(r.client.OpenRequest, 1);
}

// A new client given up before its control file is written leaves no folder, which
// would otherwise be offered as a client that cannot be opened.
TEST(NewClientWizard, GivenUpBeforeItsControlFileLeavesNoFolder) {
  const struct {
    const char* how;
    std::deque<std::string> texts;
  } cases[] = {
      {"cancel at the name", {"ABC"}},
      {"empty date, then cancel at the name", {"ABC", "Abc Ltd", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Data d;
    WizardRun r(d);
    r.script.texts = c.texts;
    r.wizard.Run();
    EXPECT_FALSE(fs::exists(d.root.File("ABC")));
    EXPECT_TRUE(fs::exists(d.root.File("LTD/L1CTL")));
    EXPECT_EQ(r.client.OpenRequest, 1);
    // The reference question came back after the cancel, and the run ended there.
    EXPECT_EQ(r.script.log.back(), "ask Enter up to 8 letters/digits []");
  }
}

TEST(NewClientWizard, AClientMadeFromAnotherCopiesItsCodesFormatsAndDatabase) {
  Data d;
  WizardRun r(d);
  r.script.texts = {"acme", "Acme Trading Ltd", "310499", "000399", "31039", "3a0324", "ltd", "LTD"};
  r.wizard.Run();
  EXPECT_EQ(r.client.OpenRequest, 2);
  EXPECT_EQ(r.client.ChangeMark, " ");
  EXPECT_EQ(r.client.LockCreated(), 1);  // held through the reopening
  EXPECT_EQ(r.script.beeps, 2);          // 31 April and day 00
  EXPECT_EQ(d.Bytes("ACME/L1CTL"), "Acme Trading Ltd\r\n 1 \r\n 1 \r\n030324\r\n 0 \r\n");
  EXPECT_EQ(d.Bytes("ACME/CLIST"), d.Bytes("LTD/CLIST"));
  // The main-file question offers the code list's source; the Database is not asked.
  EXPECT_NE(std::find(r.script.log.begin(), r.script.log.end(), "ask New Main File: From which Client? [LTD]"),
            r.script.log.end());
  for (const std::string& line : r.script.log) EXPECT_EQ(line.find("New Database"), std::string::npos);

  MainYearCapacities caps = d.Inputs().Caps;
  const MainYearTables year = ReadMainYearFile(d.root.File("ACME/030324"), caps, "ACME");
  ASSERT_EQ(year.FormatCount, 2);
  EXPECT_EQ(year.Formats[1].MasterClient, "LTD     ");
  EXPECT_EQ(year.Formats[2].MasterClient, "PNR     ");
  EXPECT_EQ(year.ScheduleCount, 0);
  EXPECT_EQ(year.CurrentScheduleType, 1);
  const ClientDatabase db = ReadDatabaseFile(d.root.File("ACME/240303D"), 200);
  EXPECT_EQ(db.DatabaseRowCount, 7);
  EXPECT_EQ(db.Rows[1].Text, "Ltd Template");
  EXPECT_EQ(db.Rows[2].Title, "Directors");
  EXPECT_EQ(db.Rows[7].Title, "Notes");
  EXPECT_EQ(db.Rows[3].Title, "");
}

TEST(NewClientWizard, ABlankClientHoldsOnlyScheduleA1) {
  Data d;
  WizardRun r(d);
  r.script.texts = {"BLANK", "Blank Ltd", "310324", "", "", ""};
  r.wizard.Run();
  ASSERT_EQ(r.client.OpenRequest, 2);
  const MainYearTables year = ReadMainYearFile(d.root.File("BLANK/310324"), d.Inputs().Caps, "BLANK");
  ASSERT_EQ(year.ScheduleCount, 1);
  EXPECT_EQ(year.Schedules[1].TypeLetter, 'A');
  EXPECT_EQ(year.Schedules[1].Number, 1);
  EXPECT_EQ(year.Schedules[1].EntryCount, 0);
  EXPECT_EQ(year.Schedules[1].LedgerCount, 0);
  EXPECT_EQ(year.FormatCount, 0);
  EXPECT_EQ(year.EntryCount, 0);
  EXPECT_EQ(d.Bytes("BLANK/CLIST").size(), 999u * 48u);
}

std::map<std::string, std::pair<std::string, std::int64_t>> Snapshot(const std::string& folder) {
  std::map<std::string, std::pair<std::string, std::int64_t>> files;
  RealFolderOps ops;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name == "L.TMP") continue;
    files[name] = {core::ReadWholeFile(e.path().string()), ops.ModifiedTime(e.path().string())};
  }
  return files;
}

// A new client made in a data path that several users may write (here its group) may be
// written by each of them: the client's folder and every file in it take the data
// path's write bits and group, whatever the umask of the user who made it.
TEST(NewClientWizard, ANewClientMayBeWrittenByWhoeverMayWriteTheDataPath) {
  Data d;
  const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();  // the administrator may give any group
  ASSERT_EQ(::chown(d.root.Path().c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod(d.root.Path().c_str(), 0775), 0);
  const mode_t saved = ::umask(022);
  WizardRun r(d);
  r.script.texts = {"BLANK", "Blank Ltd", "310324", "", "", ""};
  r.wizard.Run();
  ::umask(saved);
  ASSERT_EQ(r.client.OpenRequest, 2);
  struct stat st;
  ASSERT_EQ(::stat(d.root.File("BLANK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0775u);
  EXPECT_EQ(st.st_gid, group);
  int files = 0;
  for (const auto& e : fs::directory_iterator(d.root.File("BLANK"))) {
    SCOPED_TRACE(e.path().filename().string());
    ++files;
    ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_gid, group);
  }
  EXPECT_GE(files, 5);  // control file, lock, code list, main year file, Database
}

TEST(NewClientWizard, AnIntactClientIsRecoveredWithoutAChange) {
  Data d;
  fs::copy(testing::FixtureClient("DEMO3"), d.root.File("DEMO3"));
  const auto before = Snapshot(d.root.File("DEMO3"));
  WizardRun r(d);
  r.script.texts = {"demo3"};
  r.wizard.Run();
  EXPECT_EQ(r.client.OpenRequest, 2);
  EXPECT_EQ(r.script.log, (std::vector<std::string>{"ask Enter up to 8 letters/digits []",
                                                     "msg Is name correct? | Demo Three Ltd    Ref: DEMO3  310325"}));
  EXPECT_EQ(Snapshot(d.root.File("DEMO3")), before);
}

// A client whose main file stores 3 ledger lines while its schedule holds 2.
void MismatchedClient(Data& d) {
  fs::create_directories(d.root.File("REC"));
  d.Put("REC/L1CTL", "Recovered Ltd\r\n 1 \r\n 1 \r\n310324\r\n 0 \r\n");
  d.Put("REC/CLIST", d.Bytes("LTD/CLIST"));
  d.Put("REC/310324", testing::YearWithLedger(3));
  d.Put("REC/2403TBAS", " 0 \r\n");
  d.Put("REC/240331D", " 1 \r\nCompany name\r\n 1 \r\n 1 \r\nRecovered Ltd\r\n");
}

TEST(NewClientWizard, ALedgerCountMismatchIsRewrittenAndAFileOverCapacityLeftAlone) {
  Data d;
  MismatchedClient(d);
  {
    WizardRun over(d, nullptr, 1);
    over.script.texts = {"REC", ""};
    over.wizard.Run();
    EXPECT_EQ(over.client.OpenRequest, 1);
    EXPECT_EQ(d.Bytes("REC/310324"), testing::YearWithLedger(3));
    EXPECT_TRUE(fs::exists(d.root.File("REC/2403TBAS")));
    EXPECT_FALSE(fs::exists(d.root.File("REC/L.TMP")));
  }
  WizardRun r(d);
  r.script.texts = {"REC"};
  r.wizard.Run();
  EXPECT_EQ(r.client.OpenRequest, 2);
  EXPECT_EQ(d.Bytes("REC/310324"), testing::YearWithLedger(2));
  EXPECT_FALSE(fs::exists(d.root.File("REC/2403TBAS")));
}

TEST(NewClientWizard, AFailureInTheMainFileWriteLeavesTheClientReadable) {
  Data d;
  MismatchedClient(d);
  FailingFolderOps counting;
  {
    Data copy;
    MismatchedClient(copy);
    WizardRun r(copy, &counting);
    r.script.texts = {"REC"};
    r.wizard.Run();
    ASSERT_EQ(r.client.OpenRequest, 2);
  }
  ASSERT_GE(counting.Count(), 3);
  for (int n = 1; n <= counting.Count(); ++n) {
    MismatchedClient(d);
    FailingFolderOps failing(n);
    WizardRun r(d, &failing);
    r.script.texts = {"REC", ""};
    r.wizard.Run();
    EXPECT_EQ(r.client.OpenRequest, 1) << n;
    EXPECT_EQ(r.errors.size(), 1u) << n;
    EXPECT_EQ(d.Bytes("REC/310324"), testing::YearWithLedger(3)) << n;
    for (const auto& e : fs::directory_iterator(d.root.File("REC")))
      EXPECT_FALSE(core::IsTemporaryName(e.path().filename().string()) ||
                   core::IsLoneTemporaryName(e.path().filename().string()))
          << e.path() << " " << n;
    EXPECT_FALSE(fs::exists(d.root.File("REC/L.TMP"))) << n;
    WizardRun again(d);
    again.script.texts = {"REC"};
    again.wizard.Run();
    EXPECT_EQ(again.client.OpenRequest, 2) << n;
    EXPECT_EQ(d.Bytes("REC/310324"), testing::YearWithLedger(2)) << n;
  }
}

// Two users share the data path through its group. User A puts links to a file of user
// B's under the names the wizard's files were once written beside ("CLIST.new" and the
// like); B's wizard then recovers the client's code list, main year file and Database
// in files of their own, and B's file behind the links is as it was.
TEST(NewClientWizard, LinksPutBesideTheClientsFilesByAnotherUserAreNeverWrittenThrough) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  constexpr uid_t kUserA = 65533, kUserB = testing::kNobody;
  constexpr gid_t kShared = testing::kNobody;
  Data d;
  MismatchedClient(d);
  for (const char* name : {"REC/CLIST", "REC/310324", "REC/2403TBAS", "REC/240331D"}) fs::remove(d.root.File(name));
  for (const std::string& folder : {d.root.Path(), d.root.File("REC")}) {
    ASSERT_EQ(::chown(folder.c_str(), 0, kShared), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
  }
  const testing::PrivateFile bs(d.root.Path(), kUserB);
  const std::vector<std::string> links = {d.root.File("REC/CLIST.new"), d.root.File("REC/310324.new"),
                                          d.root.File("REC/240331D.new")};
  ASSERT_TRUE(testing::PlantLinks(bs.Path(), links, kUserA, {kShared}));
  const testing::StepResult b = testing::AsAnotherUser(
      [&](std::string& told) {
        WizardRun r(d);
        r.script.texts = {"REC", "LTD", "LTD", "LTD"};
        r.wizard.Run();
        told = std::to_string(r.client.OpenRequest);
        for (const std::string& e : r.errors) told += "\n" + e;
        return 0;
      },
      kUserB, kUserB, {kShared});
  ASSERT_EQ(b.code, 0);
  EXPECT_EQ(b.output, "2");
  EXPECT_TRUE(bs.Untouched());
  EXPECT_EQ(d.Bytes("REC/CLIST"), d.Bytes("LTD/CLIST"));
  for (const char* name : {"REC/CLIST", "REC/310324", "REC/240331D"}) {
    SCOPED_TRACE(name);
    struct stat st;
    ASSERT_EQ(::lstat(d.root.File(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, kUserB);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
  }
}

// B's clients HARBOUR and OTHER, copies of one client (only B may write OTHER), and the
// client SRC, in a data path of the administrator's that B and A may write through
// their group.
class SharedClients {
 public:
  static constexpr uid_t kUserA = 65533, kUserB = testing::kNobody;
  static constexpr gid_t kShared = testing::kNobody;
  SharedClients() {
    ::chmod(root_.Path().c_str(), 0755);
    fs::create_directory(Data());
    for (const char* ref : {"HARBOUR", "OTHER", "SRC"}) fs::copy(testing::FixtureClient("DEMO3"), Data() + ref);
    Own(Data() + "HARBOUR", kUserB, kShared, 02775, 0664);
    Own(Data() + "OTHER", kUserB, kUserB, 0755, 0644);
    Own(Data(), 0, kShared, 02775, 0);
  }
  std::string Data() const { return root_.File("data/"); }
  std::string Bytes(const std::string& name) const { return core::ReadWholeFile(Data() + name); }
  WizardInputs Inputs() const {
    const core::ProgramState program = testing::FixtureProgram();
    return {Data(), 3, "QA", CapacitiesOf(program), program.MaxYears, program.DatabaseRowLimit};
  }

 private:
  static void Own(const std::string& folder, uid_t user, gid_t group, mode_t folderMode, mode_t fileMode) {
    testing::GiveFolderTo(folder, user, group, folderMode, fileMode);
  }
  TempFolder root_;
};

// B's wizard recovers HARBOUR (its code list and Database missing, its main file
// damaged) or makes the new client NEWCO, each from SRC. Before one of its file
// operations, the client folder is renamed aside and A's link to B's client OTHER put
// in its place. The wizard finishes in the folder it judged, never moving OTHER's main
// file aside nor writing there, and its lock, kept for the reopening, goes from that
// folder when the client is given up.
TEST(NewClientWizard, AClientFolderSwappedForAnotherUsersLinkWhileItRunsIsStillTheOneWritten) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  using S = SharedClients;
  const struct {
    const char* ref;
    std::deque<std::string> texts;
  } runs[] = {
      {"HARBOUR", {"HARBOUR", "SRC", "SRC", "SRC"}},
      {"NEWCO", {"NEWCO", "Newco Ltd", "310325", "SRC", "SRC"}},
  };
  for (const auto& run : runs) {
    const std::string ref = run.ref;
    const auto prepare = [&](S& d) {
      fs::remove(d.Data() + "HARBOUR/CLIST");
      fs::remove(d.Data() + "HARBOUR/250331D");
      core::WriteFileAtomically(d.Data() + "HARBOUR/310325", "damaged");
      ASSERT_TRUE(testing::PlantLinks(d.Data() + "OTHER", {d.Data() + "SWAP"}, S::kUserA, {S::kShared}));
    };
    // B's run, the folder swapped before its n-th file operation (0: never): how it
    // ended and any error; its answer the number of operations, or 1 when no swap was made.
    const auto wizardAsB = [&](const S& d, int n) {
      return testing::AsAnotherUser(
          [&](std::string& told) {
            testing::SwappedBefore ops(n, [&] { return testing::SwapForLink(d.Data() + ref, d.Data() + "SWAP"); });
            ClientState client;
            Script script;
            script.texts = run.texts;
            NewClientWizard wizard(client, d.Inputs(), script, ops,
                                   [&](const core::AppError& e) { told += e.text() + "\n"; });
            wizard.Run();
            told += std::to_string(client.OpenRequest);
            // Given up as the client picker gives up a client before the next.
            GiveUpClientFolder(client);
            return n == 0 ? ops.Count() : ops.Swapped() ? 0 : 1;
          },
          S::kUserB, S::kUserB, {S::kShared});
    };
    int operations = 0;
    {
      S d;
      prepare(d);
      const testing::StepResult counted = wizardAsB(d, 0);
      ASSERT_EQ(counted.output, "2") << ref;
      operations = counted.code;
    }
    ASSERT_GE(operations, 6) << ref;
    int swapped = 0;
    for (int n = 1; n <= operations; ++n) {
      SCOPED_TRACE(ref + ", swapped before operation " + std::to_string(n));
      S d;
      prepare(d);
      const auto other = testing::EntriesOf(d.Data() + "OTHER");
      const testing::StepResult b = wizardAsB(d, n);
      if (b.code == 1) continue;  // the new client's folder not made yet
      ASSERT_EQ(b.code, 0) << b.output;
      ++swapped;
      EXPECT_EQ(b.output, "2");
      EXPECT_TRUE(testing::EntriesOf(d.Data() + "OTHER") == other) << "OTHER changed";
      const std::string own = d.Data() + ref + "-aside/";
      EXPECT_EQ(d.Data() + "OTHER", fs::read_symlink(d.Data() + ref).string());
      EXPECT_TRUE(fs::exists(own + "CLIST") && d.Bytes("SRC/CLIST") == d.Bytes(ref + "-aside/CLIST"));
      EXPECT_NO_THROW(ReadMainYearFile(own + "310325", d.Inputs().Caps, ref));
      EXPECT_NO_THROW(ReadDatabaseFile(own + "250331D", d.Inputs().DatabaseRowLimit));
      if (ref == "HARBOUR") {
        EXPECT_TRUE(fs::exists(own + "310325.bad") && d.Bytes("HARBOUR-aside/310325.bad") == "damaged");
      }
      for (const auto& e : fs::directory_iterator(own))
        EXPECT_FALSE(core::IsLoneTemporaryName(e.path().filename().string())) << e.path();
      EXPECT_FALSE(fs::exists(own + "L.TMP")) << "the wizard's lock left behind";
    }
    EXPECT_GE(swapped, operations - 1) << ref;
  }
}

// The control file is written beside, flushed and renamed over: a write that fails, or
// a program stopped, at any of its steps leaves the old file or the new one, whole,
// and the next write of the wizard takes away what a stopped one left beside.
TEST(NewClientWizard, TheControlFileIsReplacedWholeAtAnyStepCutShort) {
  const std::string oldControl = "Recovered Ltd\r\n 1 \r\n 1 \r\n310324\r\n 0 \r\n";
  const std::string newControl = "Renamed Ltd\r\n 1 \r\n 1 \r\n310324\r\n 0 \r\n";
  // "No" to "Is name correct?", a new name, then the reference question given up.
  const auto renameClient = [](Data& d, core::FileOps& ops, std::vector<std::string>* errors) {
    Script script;
    RealFolderOps folder;
    ClientState client;
    NewClientWizard wizard(client, d.Inputs(), script, folder, ops, [&](const core::AppError& e) {
      if (errors) errors->push_back(e.what());
    });
    script.texts = {"REC", "Renamed Ltd"};
    script.answers = {7};
    wizard.Run();
  };
  const auto besideNames = [](Data& d) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d.root.File("REC")))
      if (e.path().filename().string().starts_with("L1CTL.")) names.push_back(e.path().filename().string());
    return names;
  };
  int operations = 0;
  {
    Data d;
    MismatchedClient(d);
    core::testing::FailingFileOps counting;
    renameClient(d, counting, nullptr);
    EXPECT_EQ(d.Bytes("REC/L1CTL"), newControl);
    operations = counting.count;
  }
  ASSERT_GE(operations, 5);  // made beside, written, flushed, closed, renamed over
  for (bool stops : {false, true}) {
    for (int n = 1; n <= operations; ++n) {
      SCOPED_TRACE((stops ? "stopped at operation " : "failed operation ") + std::to_string(n));
      Data d;
      MismatchedClient(d);
      std::vector<std::string> errors;
      core::testing::FailingFileOps ops;
      ops.failAt = n;
      ops.stops = stops;
      renameClient(d, ops, &errors);
      const std::string control = d.Bytes("REC/L1CTL");
      EXPECT_TRUE(control == oldControl || control == newControl) << control;
      EXPECT_EQ(errors.size(), control == oldControl ? 1u : 0u);
      if (!stops) {
        EXPECT_TRUE(besideNames(d).empty());
      }

      core::SystemFileOps system;
      renameClient(d, system, nullptr);
      EXPECT_EQ(d.Bytes("REC/L1CTL"), newControl);
      EXPECT_TRUE(besideNames(d).empty());
    }
  }
}

// The client folder renamed away between the wizard's look at the reference and its
// hold, and something put under the name right after the hold found nothing: a link
// to another client (one the wizard's user may follow), or the folder renamed back.
// The wizard recovers nothing by the name: it says the folder is not there and starts
// again, and neither the other client nor the folder renamed away gets a lock or a
// file; nothing stays under the name that the wizard made.
TEST(NewClientWizard, AClientFolderNotThereAtItsHoldIsNeitherRecoveredNorMade) {
  class RenamedAwayAtTheHold : public RealFolderOps {
   public:
    RenamedAwayAtTheHold(std::string folder, std::function<void()> after)
        : folder_(std::move(folder)), after_(std::move(after)) {}
    core::FolderHold TakeHold(const std::string& folder) override {
      if (!after_ || core::WithoutFinalSlash(folder) != folder_) return RealFolderOps::TakeHold(folder);
      EXPECT_EQ(::rename(folder_.c_str(), (folder_ + "-aside").c_str()), 0);
      core::FolderHold hold = RealFolderOps::TakeHold(folder);
      std::exchange(after_, {})();
      return hold;
    }

   private:
    std::string folder_;
    std::function<void()> after_;
  };
  for (const bool renamedBack : {false, true}) {
    SCOPED_TRACE(renamedBack ? "renamed back" : "a link to another client");
    Data d;
    const std::string abc = d.root.File("ABC");
    fs::copy(d.root.File("LTD"), abc);
    const auto ltd = testing::EntriesOf(d.root.File("LTD"));
    const auto before = testing::EntriesOf(abc);
    RenamedAwayAtTheHold ops(abc, [&] {
      if (renamedBack) {
        EXPECT_EQ(::rename((abc + "-aside").c_str(), abc.c_str()), 0);
      } else {
        EXPECT_EQ(::symlink(d.root.File("LTD").c_str(), abc.c_str()), 0);
      }
    });
    WizardRun r(d, &ops);
    r.script.texts = {"ABC"};
    r.wizard.Run();
    EXPECT_EQ(r.errors, std::vector<std::string>{"Path not found: " + abc});
    EXPECT_EQ(r.client.OpenRequest, 1);
    EXPECT_EQ(r.client.LockCreated(), 0);
    EXPECT_FALSE(r.client.Hold.IsHeld());
    EXPECT_EQ(testing::EntriesOf(d.root.File("LTD")), ltd);
    EXPECT_EQ(testing::EntriesOf(renamedBack ? abc : abc + "-aside"), before);
  }
}

}  // namespace
}  // namespace clientstore
