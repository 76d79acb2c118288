// Saving a year whole and the lock of an open client, against a copy of the fixture
// client DEMO3: a save cut short at any file operation, or by killing the process
// that saves, leaves the year all old or all new for the next opening; a read-only
// file stops the save before anything is replaced; a lock left behind by a killed
// process is offered for removal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <filesystem>
#include <random>
#include <tuple>

#include "support/QuietClientHost.h"
#include "AnotherUser.h"
#include "BackupScript.h"
#include "TestFolder.h"
#include "clientstore/BackupRestore.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/MainYearFile.h"
#include "clientstore/Opening.h"
#include "clientstore/TBSummaryFile.h"
#include "core/FailingFileOps.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/SaveJournal.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::AsAnotherUser;
using testing::CanActAsAnotherUser;
using testing::FixtureClient;
using testing::kNobody;

const char kYear[] = "310325", kSummary[] = "2503TBAS", kDatabase[] = "250331D";

// A client data path holding a copy of DEMO3.
class DataPath {
 public:
  DataPath() { fs::copy(FixtureClient("DEMO3"), root_.File("DEMO3")); }
  const std::string& Root() const { return root_.Path(); }
  std::string Folder() const { return root_.File("DEMO3/"); }
  std::string File(const std::string& name) const { return Folder() + name; }
  // What is in the folder besides the client's own files: new files and journals.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(Folder())) {
      std::string name = e.path().filename().string();
      if (core::IsTemporaryName(name) || core::IsLoneTemporaryName(name) || name == core::kSaveJournalFile)
        found.push_back(name);
    }
    return found;
  }

 private:
  testing::TempFolder root_;
};

class Host : public testing::QuietClientHost {
 public:
  PickerAnswer ShowClientPicker(const PickerRequest&) override {
    events.push_back("picker");
    return {"", 27, {}, {}};
  }
  void ShowMainWindow() override { events.push_back("main"); }
  void ReportFileError(const core::AppError& e) override { errors.push_back(e.text()); }
  void ReportError(const core::AppError& e, int line) override {
    errors.push_back(e.text());
    errorNumbers.push_back(e.number() * 1000 + line);
  }

  std::vector<std::string> events, errors;
  std::vector<int> errorNumbers;
};

// Messages are recorded; questions are answered from a queue, No when it is empty.
class Dialogs : public ClientDialogs {
 public:
  int ShowMessage(const std::string& prompt, int buttons, const std::string&, int) override {
    messages.push_back(prompt);
    if (buttons == 0 || answers.empty()) return buttons == 0 ? 1 : 7;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override { return {}; }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}

  std::deque<int> answers;
  std::vector<std::string> messages;
};

class NoRecompute : public TrialBalanceService {
 public:
  void RecomputeTrialBalance(ClientState&) override {}
  void RecalcCurrentCalculations(ClientState&) override {}
};

const std::string kCompleted = "The last save of this client was interrupted; it has been completed.";
const std::string kKept =
    "The last save of this client was interrupted; the files as they were before it have been kept.";
const std::string kLeftBehind = "Remove the lock left behind and open?";

struct Session {
  explicit Session(const DataPath& data) : program(testing::FixtureProgram()) {
    program.settings.ClientDataPath = data.Root();
    program.session.DefaultCurrencyCode = "GBP";
  }
  bool Open() {
    client.ClientRef = "DEMO3";
    client.OpenRequest = 5;
    client.ModuleChoice = 1;
    NoRecompute recompute;
    OpenClient(client, program, host, recompute, dialogs);
    return !host.events.empty() && host.events.back() == "main";
  }
  // One generation of the year: the same number marks all three files.
  void Change(int generation) {
    client.Tables.TypeListPositions[0] = static_cast<int16_t>(generation);
    client.TbFigures.Ref(1, 1) = generation;
    client.Database.Rows[1].Title = "Gen " + std::to_string(generation);
    client.DatabaseChanged = 1;
    client.ChangeMark = "*";
  }
  void Save(core::FileOps& ops) { SaveClientData(client, program, host, dialogs, ops); }
  void Save() { SaveClientData(client, program, host, dialogs); }

  core::ProgramState program;
  ClientState client;
  Host host;
  Dialogs dialogs;
};

// The marks of the three files of the year as they are on disk.
using Marks = std::tuple<int, double, std::string>;
Marks MarksOn(const DataPath& data, const core::ProgramState& program) {
  MainYearTables year = ReadMainYearFile(data.File(kYear), CapacitiesOf(program), "DEMO3");
  double first = 0;
  for (const TBSummaryLine& line : ReadTBSummaryFile(data.File(kSummary), 3, 999).Lines)
    if (line.Code == 1) first += line.Amount;
  ClientDatabase database = ReadDatabaseFile(data.File(kDatabase), 200);
  return {year.TypeListPositions[0], first, database.Rows.size() > 1 ? database.Rows[1].Title : ""};
}
Marks MarksOf(int generation) { return {generation, generation, "Gen " + std::to_string(generation)}; }

// Every operation of one save made to fail, alone or as if the program stopped there:
// the next opening finds the year all old or all new, opens it and leaves no new file
// or journal behind. A save that reported an error keeps the change mark.
TEST(SaveClientData, AFailureAtAnyStepLeavesTheYearWholeForTheNextOpening) {
  DataPath counted;
  Session s(counted);
  ASSERT_TRUE(s.Open());
  const Marks before = MarksOn(counted, s.program);
  s.Change(1001);
  core::testing::FailingFileOps counting;
  s.Save(counting);
  ASSERT_TRUE(s.host.errors.empty());
  ASSERT_EQ(MarksOn(counted, s.program), MarksOf(1001));
  ASSERT_GE(counting.count, 20);

  for (bool stops : {false, true}) {
    for (int n = 1; n <= counting.count; ++n) {
      SCOPED_TRACE((stops ? "stopped at operation " : "failed operation ") + std::to_string(n));
      DataPath data;
      {
        Session saving(data);
        ASSERT_TRUE(saving.Open());
        saving.Change(1001);
        core::testing::FailingFileOps ops;
        ops.failAt = n;
        ops.stops = stops;
        saving.Save(ops);
        if (!saving.host.errors.empty()) {
          EXPECT_EQ(saving.client.ChangeMark, "*");
          EXPECT_EQ(saving.client.DatabaseChanged, 1);
          EXPECT_EQ(saving.host.errorNumbers[0] % 1000, 499);
        } else {
          EXPECT_EQ(MarksOn(data, saving.program), MarksOf(1001));  // told saved: it is
        }
      }
      Session next(data);
      ASSERT_TRUE(next.Open());
      const Marks after = MarksOn(data, next.program);
      EXPECT_TRUE(after == before || after == MarksOf(1001));
      EXPECT_EQ(next.client.Tables.TypeListPositions[0], std::get<0>(after));
      EXPECT_TRUE(data.Leftovers().empty());
      for (const std::string& m : next.dialogs.messages) {
        EXPECT_TRUE(m == kCompleted || m == kKept) << m;
        EXPECT_EQ(m == kCompleted, after == MarksOf(1001));
      }
    }
  }
}

// The user has made one of the year's files read-only: the save stops naming it, and
// no file of the year is replaced.
TEST(SaveClientData, ReadOnlyFileStopsTheSaveBeforeAnythingIsReplaced) {
  for (const char* name : {kYear, kSummary, kDatabase}) {
    DataPath data;
    Session s(data);
    ASSERT_TRUE(s.Open());
    const Marks before = MarksOn(data, s.program);
    ::chmod(data.File(name).c_str(), 0444);
    s.Change(7);
    s.Save();
    ASSERT_EQ(s.host.errors.size(), 1u) << name;
    EXPECT_EQ(s.host.errors[0], "Permission denied: " + data.File(name));
    EXPECT_EQ(s.host.errorNumbers[0], core::kErrPermissionDenied * 1000 + 499);
    EXPECT_EQ(MarksOn(data, s.program), before) << name;
    EXPECT_TRUE(data.Leftovers().empty()) << name;
    EXPECT_EQ(s.client.ChangeMark, "*");
    struct stat st;
    ASSERT_EQ(::stat(data.File(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);  // still the user's read-only file

    ::chmod(data.File(name).c_str(), 0644);
    s.Save();
    EXPECT_EQ(MarksOn(data, s.program), MarksOf(7)) << name;
    EXPECT_EQ(s.client.ChangeMark, " ");
  }
}

// A child process holds the client open and saves in a loop until it is killed at a
// random moment. The next opening is offered the lock left behind, removes it on Yes,
// and finds the year of one save whole.
TEST(SaveClientData, KilledWhileSavingLeavesAWholeYearAndALockToRemove) {
  std::mt19937 random(20261214);
  const auto started = std::chrono::steady_clock::now();
  int rounds = 0, mixed = 0, asked = 0, interrupted = 0;
  DataPath data;
  Marks lastSeen = MarksOn(data, Session(data).program);
  for (; rounds < 50 && std::chrono::steady_clock::now() - started < std::chrono::seconds(15); ++rounds) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const int firstGeneration = 500 * (rounds + 1);  // the marks stay within 16 bits
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      Session s(data);
      s.dialogs.answers = {6};
      if (!s.Open()) ::_exit(2);
      if (::write(ready[1], "r", 1) != 1) ::_exit(3);
      for (int g = firstGeneration;; ++g) {
        s.Change(g);
        s.Save();
      }
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<unsigned>(0, 15000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    Session next(data);
    next.dialogs.answers = {6};
    ASSERT_TRUE(next.Open());
    if (!next.dialogs.messages.empty() && next.dialogs.messages[0] == kLeftBehind) ++asked;
    for (const std::string& m : next.dialogs.messages) interrupted += m == kCompleted || m == kKept;
    const Marks now = MarksOn(data, next.program);
    const int generation = std::get<0>(now);
    if (now != lastSeen && (generation < firstGeneration || now != MarksOf(generation))) {
      ++mixed;
      ADD_FAILURE() << "round " << rounds << ": " << std::get<0>(now) << " " << std::get<1>(now) << " "
                    << std::get<2>(now) << " after " << std::get<0>(lastSeen) << " " << std::get<1>(lastSeen) << " "
                    << std::get<2>(lastSeen);
    }
    lastSeen = now;
    EXPECT_TRUE(data.Leftovers().empty());
    ReleaseClientLock(next.client);
  }
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(asked, rounds);  // every killed holder left its lock behind
  EXPECT_GE(rounds, 10);
  EXPECT_GT(interrupted, 0);  // some kills did catch a save halfway
}

// While the process holding the client lives, another opening is told it is in use;
// once it is killed, its lock is recognised as left behind: No leaves it, Yes opens.
TEST(OpenClient, LockOfAKilledProcessIsOfferedForRemoval) {
  DataPath data;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    Session s(data);
    if (!s.Open() || ::write(ready[1], "r", 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  Session blocked(data);
  EXPECT_FALSE(blocked.Open());
  EXPECT_EQ(blocked.dialogs.messages, std::vector<std::string>{"Already in use"});

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(core::FileExists(data.File("L.TMP")));

  Session declined(data);
  EXPECT_FALSE(declined.Open());
  EXPECT_EQ(declined.dialogs.messages, std::vector<std::string>{kLeftBehind});
  EXPECT_EQ(declined.host.events, (std::vector<std::string>{"picker"}));
  EXPECT_TRUE(core::FileExists(data.File("L.TMP")));

  Session accepted(data);
  accepted.dialogs.answers = {6};
  EXPECT_TRUE(accepted.Open());
  EXPECT_EQ(accepted.dialogs.messages, std::vector<std::string>{kLeftBehind});
  EXPECT_EQ(accepted.client.LockCreated(), 1);

  // Now held again by a live instance: in use, and no offer.
  Session later(data);
  EXPECT_FALSE(later.Open());
  EXPECT_EQ(later.dialogs.messages, std::vector<std::string>{"Already in use"});
}

// A lock another workstation recorded, free as on a share whose locks do not reach
// across: the client is in use there and since when; its removal is a question of its
// own, No by default, and only a Yes opens the client here.
TEST(OpenClient, AnotherWorkstationsLockIsRemovedOnlyOnItsOwnQuestion) {
  DataPath data;
  const std::string other = "OTHER-WS\r\n 4242\r\n\r\n 1765000000\r\n";
  core::WriteFileAtomically(data.File("L.TMP"), other);
  const std::string inUse = "Already in use on OTHER-WS since " + LockSinceText(1765000000);

  Session declined(data);
  EXPECT_FALSE(declined.Open());
  ASSERT_EQ(declined.dialogs.messages.size(), 2u);
  EXPECT_EQ(declined.dialogs.messages[0], inUse);
  EXPECT_EQ(declined.dialogs.messages[1].rfind("Has OTHER-WS stopped (switched off or failed)", 0), 0u);
  EXPECT_EQ(core::ReadWholeFile(data.File("L.TMP")), other);

  Session accepted(data);
  accepted.dialogs.answers = {6};
  EXPECT_TRUE(accepted.Open());
  EXPECT_EQ(accepted.dialogs.messages.size(), 2u);
  EXPECT_EQ(accepted.client.LockCreated(), 1);
  EXPECT_EQ(ParseLockRecord(core::ReadWholeFile(data.File("L.TMP")))->Host, MachineLockSystem().Self().Host);
  ReleaseClientLock(accepted.client);
  EXPECT_FALSE(core::FileExists(data.File("L.TMP")));

  // A lock that records no holder (as older programs leave it) is asked about alike.
  core::WriteFileAtomically(data.File("L.TMP"), "");
  Session unknown(data);
  EXPECT_FALSE(unknown.Open());
  ASSERT_EQ(unknown.dialogs.messages.size(), 2u);
  EXPECT_EQ(unknown.dialogs.messages[0], "Already in use");
  EXPECT_EQ(unknown.dialogs.messages[1].rfind("The lock does not say which workstation", 0), 0u);
  EXPECT_TRUE(core::FileExists(data.File("L.TMP")));
}

// This machine, but the lock's record is written by `write`.
class MachineWriting : public LockSystem {
 public:
  explicit MachineWriting(std::function<ssize_t(int, const char*, size_t)> write) : write_(std::move(write)) {}
  LockHolder Self() override { return MachineLockSystem().Self(); }
  bool ProcessRunning(const LockHolder& h) override { return MachineLockSystem().ProcessRunning(h); }
  int Flock(int fd, int operation) override { return MachineLockSystem().Flock(fd, operation); }
  ssize_t Write(int fd, const char* data, size_t size) override { return write_(fd, data, size); }
  long long Now() override { return MachineLockSystem().Now(); }

 private:
  std::function<ssize_t(int, const char*, size_t)> write_;
};

// On a disk too full for the lock's record the client opens all the same, its lock an
// empty file that still keeps other instances out, and the user is told once.
TEST(OpenClient, AFullDiskOpensTheClientWithALockThatRecordsNoHolderAndSaysSoOnce) {
  DataPath data;
  MachineWriting full([](int, const char*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  Session s(data);
  s.client.Lock.UseSystem(full);
  ASSERT_TRUE(s.Open());
  EXPECT_EQ(s.dialogs.messages, std::vector<std::string>{"Disk full: the lock of this client cannot record which "
                                                         "workstation has it open. Free some space on the disk."});
  EXPECT_EQ(s.client.LockCreated(), 1);
  EXPECT_EQ(core::ReadWholeFile(data.File("L.TMP")), "");

  Session other(data);
  EXPECT_FALSE(other.Open());
  EXPECT_EQ(other.dialogs.messages, std::vector<std::string>{"Already in use"});

  s.dialogs.messages.clear();
  ASSERT_TRUE(s.Open());  // opened again on the lock it holds: not told again
  EXPECT_TRUE(s.dialogs.messages.empty());
  ReleaseClientLock(s.client);
  EXPECT_FALSE(core::FileExists(data.File("L.TMP")));
}

// An opening killed while it makes its lock file, before it is linked in under its
// name.
void KillAnOpeningMakingItsLock(const DataPath& data) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    MachineWriting stuck([&](int, const char*, size_t) -> ssize_t {
      if (::write(ready[1], "r", 1) != 1) ::_exit(2);
      for (;;) ::pause();
    });
    Session s(data);
    s.client.Lock.UseSystem(stuck);
    s.Open();
    ::_exit(1);
  }
  ::close(ready[1]);
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_FALSE(core::FileExists(data.File("L.TMP")));
  ASSERT_EQ(data.Leftovers().size(), 1u);
}

// What a killed opening leaves is its own, not a save's: the next opening (or the
// reopening after a new client, on the lock it already holds) removes it without a
// word of a save. A save cut short beside it is told all the same.
TEST(OpenClient, TheLockFileOfAKilledOpeningIsRemovedWithoutASaveMessage) {
  const struct {
    const char* name;
    bool lockHeld, saveCutShort;
    std::vector<std::string> messages;
  } cases[] = {
      {"the next opening", false, false, {}},
      {"a reopening on the lock held", true, false, {}},
      {"with a save cut short", false, true, {kKept}},
  };
  for (const auto& c : cases) {
    DataPath data;
    KillAnOpeningMakingItsLock(data);
    if (c.saveCutShort) core::WriteFileAtomically(data.File(std::string(kYear) + ".new~Ab3dE9"), "cut short");
    Session s(data);
    if (c.lockHeld) {
      ASSERT_EQ(s.client.Lock.Acquire(data.Folder()), LockResult::Created) << c.name;
    }
    ASSERT_TRUE(s.Open()) << c.name;
    EXPECT_EQ(s.dialogs.messages, c.messages) << c.name;
    EXPECT_TRUE(data.Leftovers().empty()) << c.name;
    EXPECT_EQ(s.client.LockCreated(), 1) << c.name;
  }
}

// --- Several users on one client data path -------------------------------------------

// A file server that locks only files open for writing, as an NFS mount does: flock is
// a whole-file byte-range lock there, and an exclusive one cannot be taken through a
// descriptor open only for reading (EBADF). A read lock through it is granted unless
// another holds the file exclusively.
class LocksOnlyFilesOpenForWriting : public LockSystem {
 public:
  LockHolder Self() override { return MachineLockSystem().Self(); }
  bool ProcessRunning(const LockHolder& h) override { return MachineLockSystem().ProcessRunning(h); }
  int Flock(int fd, int operation) override {
    if ((operation & LOCK_EX) != 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
      errno = EBADF;
      return -1;
    }
    return ::flock(fd, operation);
  }
  ssize_t Write(int fd, const char* data, size_t size) override { return ::write(fd, data, size); }
  long long Now() override { return MachineLockSystem().Now(); }
};

// The client's files as another user's program left them, written under umask 022.
void WrittenByAnotherUser(const DataPath& data, uid_t owner = 0, gid_t group = 0) {
  for (const auto& e : fs::directory_iterator(data.Folder())) {
    if (CanActAsAnotherUser()) {
      ASSERT_EQ(::chown(e.path().c_str(), owner, group), 0);
    }
    ASSERT_EQ(::chmod(e.path().c_str(), 0644), 0);
  }
}

// What an opening or a save of another user was told, one message a line, and how it
// ended.
std::string Told(const Session& s, const std::string& end) {
  std::string told;
  for (const std::string& m : s.dialogs.messages) told += m + "\n";
  for (const std::string& e : s.host.errors) told += e + "\n";
  return told + end;
}

// Another user's control file, which this user may only read, on a server that locks
// only files open for writing: the opening takes a read lock on it and opens the
// client. An instance holding the control file while it opens the client, or holding
// the client, keeps this one out as before. Where the test cannot act as another user,
// a control file of this user's that it may only read stands for the other's.
TEST(OpenClient, AnotherUsersControlFileOpensWhereOnlyFilesOpenForWritingLock) {
  enum class Holder { None, ControlFile, Client };
  const struct {
    const char* name;
    Holder holder;
    std::string told;
  } cases[] = {
      {"no other instance", Holder::None, "opened"},
      {"an instance opening the client", Holder::ControlFile, "Already in use\nrefused"},
      {"an instance holding the client", Holder::Client, "Already in use\nrefused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataPath data;
    ASSERT_EQ(::chmod(data.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(data.Folder().c_str(), 0777), 0);
    WrittenByAnotherUser(data);
    ControlFileGuard opening;
    Session holding(data);
    if (c.holder == Holder::ControlFile) {
      ASSERT_TRUE(opening.Lock(data.File("L1CTL")));
    }
    if (c.holder == Holder::Client) {
      ASSERT_TRUE(holding.Open());
    }
    if (!CanActAsAnotherUser()) {
      ASSERT_EQ(::chmod(data.File("L1CTL").c_str(), 0444), 0);
    }

    const testing::StepResult other = AsAnotherUser([&](std::string& told) {
      LocksOnlyFilesOpenForWriting server;
      Session s(data);
      s.client.Lock.UseSystem(server);
      told = Told(s, s.Open() ? "opened" : "refused");
      ReleaseClientLock(s.client);
      return 0;
    });
    ASSERT_EQ(other.code, 0) << other.output;
    EXPECT_EQ(other.output, c.told);
    EXPECT_EQ(core::FileExists(data.File("L.TMP")), c.holder == Holder::Client);
  }
}

// Two users share the client data path through the client folder's group, each with
// umask 022. Each opens the client and saves over files another user wrote (first the
// files of an older program, 0644, then the other's), and every file a save writes is
// the saver's, in the folder's group, which may read and write it. In a folder where
// only a file's owner may remove it, another user's files cannot be replaced: the save
// is refused before anything is.
TEST(SaveClientData, AUserWhoMayWriteTheFolderSavesOverFilesAnotherUserWrote) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  constexpr uid_t kFirst = 65533;
  DataPath data;
  ASSERT_EQ(::chmod(data.Root().c_str(), 0755), 0);
  ASSERT_EQ(::chown(data.Folder().c_str(), 0, kNobody), 0);
  ASSERT_EQ(::chmod(data.Folder().c_str(), 0775), 0);
  WrittenByAnotherUser(data);
  const core::ProgramState program = testing::FixtureProgram();
  auto saveAs = [&](uid_t user, int generation) {
    return AsAnotherUser(
        [&](std::string& told) {
          Session s(data);
          if (!s.Open()) {
            told = Told(s, "not opened");
            return 1;
          }
          s.Change(generation);
          s.Save();
          told = Told(s, s.client.ChangeMark == " " ? "saved" : "not saved");
          ReleaseClientLock(s.client);
          return 0;
        },
        user, user, {kNobody});
  };
  const struct {
    uid_t user;
    int generation;
  } saves[] = {{kFirst, 11}, {kNobody, 12}, {kFirst, 13}};
  for (const auto& save : saves) {
    SCOPED_TRACE(save.user);
    const testing::StepResult saved = saveAs(save.user, save.generation);
    ASSERT_EQ(saved.code, 0) << saved.output;
    EXPECT_EQ(saved.output, "saved");
    EXPECT_EQ(MarksOn(data, program), MarksOf(save.generation));
    for (const char* name : {kYear, kSummary, kDatabase}) {
      struct stat st;
      ASSERT_EQ(::stat(data.File(name).c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, save.user) << name;
      EXPECT_EQ(st.st_gid, kNobody) << name;
      EXPECT_EQ(st.st_mode & 07777, 0664u) << name;
    }
    EXPECT_FALSE(core::FileExists(data.File("L.TMP")));
    EXPECT_TRUE(data.Leftovers().empty());
  }

  ASSERT_EQ(::chmod(data.Folder().c_str(), 01777), 0);
  const testing::StepResult refused = saveAs(kNobody, 14);
  ASSERT_EQ(refused.code, 0) << refused.output;
  EXPECT_EQ(refused.output, "Permission denied: " + data.File(kYear) + "\nnot saved");
  EXPECT_EQ(MarksOn(data, program), MarksOf(13));
  EXPECT_TRUE(data.Leftovers().empty());
}

// A client restored into a data path that its group may write, from backup files kept
// read-only (0444, as read-only media keep them) or open to every account (0666, as a
// data path open to everyone left them), the whole folder at once or file by file over
// the client: the restored files take the folder's modes, as a new client's do. Each
// user of the group then saves in turn, and no account outside the group may write any
// file of the client.
TEST(SaveClientData, AClientRestoredFromReadOnlyOrOpenBackupFilesIsSavedByEachUserOfTheGroup) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  constexpr uid_t kFirst = 65533;
  const core::ProgramState program = testing::FixtureProgram();
  for (const mode_t backupMode : {0444, 0666}) {
    for (const bool wholeFolder : {true, false}) {
      SCOPED_TRACE(std::to_string(backupMode) + (wholeFolder ? " whole folder" : " file by file"));
      DataPath data;
      testing::TempFolder backups;
      const std::string backup = backups.File("DEMO3/");
      fs::copy(FixtureClient("DEMO3"), backup);
      RealFolderOps ops;
      for (const auto& e : fs::directory_iterator(backup)) {
        ops.SetModifiedTime(e.path().string(), ops.ModifiedTime(e.path().string()) + 3600LL * 1000000000);
        ASSERT_EQ(::chmod(e.path().c_str(), backupMode), 0);
      }
      ASSERT_EQ(::chmod(backups.Path().c_str(), 0755), 0);
      if (wholeFolder) fs::remove_all(data.Folder());
      for (const std::string& folder : {data.Root(), data.Folder()}) {
        if (!fs::exists(folder)) continue;
        ASSERT_EQ(::chown(folder.c_str(), 0, kNobody), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
      }
      const testing::StepResult restored = AsAnotherUser(
          [&](std::string& told) {
            RealFolderOps real;
            told = testing::RestoreFrom(data.Root(), backups.Path(), backup, real).back();
            return 0;
          },
          kFirst, kFirst, {kNobody});
      ASSERT_EQ(restored.code, 0);
      ASSERT_EQ(restored.output, "Restore DEMO3: Complete (6580)");

      const struct {
        uid_t user;
        int generation;
      } saves[] = {{kFirst, 21}, {kNobody, 22}};
      for (const auto& save : saves) {
        SCOPED_TRACE(save.user);
        const testing::StepResult saved = AsAnotherUser(
            [&](std::string& told) {
              Session s(data);
              if (!s.Open()) {
                told = Told(s, "not opened");
                return 1;
              }
              s.Change(save.generation);
              s.Save();
              told = Told(s, s.client.ChangeMark == " " ? "saved" : "not saved");
              ReleaseClientLock(s.client);
              return 0;
            },
            save.user, save.user, {kNobody});
        ASSERT_EQ(saved.code, 0) << saved.output;
        EXPECT_EQ(saved.output, "saved");
        EXPECT_EQ(MarksOn(data, program), MarksOf(save.generation));
      }
      struct stat st;
      ASSERT_EQ(::stat(data.Folder().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IWOTH, 0u);
      int files = 0;
      for (const auto& e : fs::directory_iterator(data.Folder())) {
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << e.path();
        EXPECT_EQ(st.st_gid, kNobody) << e.path();
        ++files;
      }
      EXPECT_GE(files, 6);
    }
  }
}

// Losing the changes puts the e-mail address and salutation back as the client was
// opened or last saved with them (a save that failed does not count), while the
// currency code and sign, chosen without marking anything, stay as chosen.
TEST(LoseClientChanges, PutsTheEMailFieldsBackAsOpenedOrSavedAndKeepsTheCurrency) {
  DataPath data;
  Session s(data);
  ASSERT_TRUE(s.Open());
  ASSERT_EQ(s.client.Settings.ClientEmail, "accounts@demo3.example");
  ASSERT_EQ(s.client.Settings.ClientSalutation, "Dear Anne");
  auto edit = [&](const std::string& email, const std::string& salutation) {
    s.client.Settings.ClientEmail = email;
    s.client.Settings.ClientSalutation = salutation;
    s.client.ChangeMark = "*";
  };

  edit("anne@new.example", "Dear Mrs Smith");
  s.client.Settings.CurrencyCode = "EUR";
  s.client.Settings.CurrencySign = "E";
  LoseClientChanges(s.client);
  EXPECT_EQ(s.client.ChangeMark, " ");
  EXPECT_EQ(s.client.Settings.ClientEmail, "accounts@demo3.example");
  EXPECT_EQ(s.client.Settings.ClientSalutation, "Dear Anne");
  EXPECT_EQ(s.client.Settings.CurrencyCode, "EUR");
  EXPECT_EQ(s.client.Settings.CurrencySign, "E");

  edit("saved@new.example", "Dear Anne Smith");
  s.Save();
  ASSERT_EQ(s.client.ChangeMark, " ");
  edit("later@new.example", "Hello");
  core::testing::FailingFileOps failing;
  failing.failAt = 1;
  s.Save(failing);
  ASSERT_EQ(s.client.ChangeMark, "*") << "the failing save was told as done";
  LoseClientChanges(s.client);
  EXPECT_EQ(s.client.Settings.ClientEmail, "saved@new.example");
  EXPECT_EQ(s.client.Settings.ClientSalutation, "Dear Anne Smith");
}

}  // namespace
}  // namespace clientstore
