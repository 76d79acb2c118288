#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "clientstore/ClientFiles.h"
#include "clientstore/ClientLock.h"
#include "TestFolder.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/UmaskCalls.h"
#include "support/LeasedFile.h"
#include "support/SshfsMount.h"

namespace clientstore {
namespace {

using testing::TempFolder;

// A workstation with its host name, process and clock set by the test. Its flock is
// the real one unless told to fail, to emulate a share whose locks do not reach other
// workstations, or to behave as an NFS mount does.
class FakeMachine : public LockSystem {
 public:
  enum class Locks { Real, NotShared, Nfs };
  explicit FakeMachine(std::string host = "WS1", long long process = 4242) {
    me.Host = std::move(host);
    me.Process = process;
    me.Started = "boot/" + std::to_string(process);
    running.insert(process);
  }
  LockHolder Self() override { return me; }
  bool ProcessRunning(const LockHolder& h) override { return running.count(h.Process) > 0; }
  int Flock(int fd, int operation) override {
    ++flockCalls;
    if (const int err = meddle ? meddle("flock", flockCalls, fd) : 0) {
      errno = err;
      return -1;
    }
    if (failWith != 0) {
      errno = failWith;
      return -1;
    }
    if (locks == Locks::NotShared) return 0;  // another workstation's lock is not seen
    // NFS emulates flock by a whole-file write lock, refused on a file open read-only.
    if (locks == Locks::Nfs && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
      errno = EBADF;
      return -1;
    }
    return ::flock(fd, operation);
  }
  // Writes until `room` bytes have been written, then fails with `writeFailsWith`
  // (a disk that fills up).
  ssize_t Write(int fd, const char* data, size_t size) override {
    ++writeCalls;
    if (const int err = meddle ? meddle("write", writeCalls, fd) : 0) {
      errno = err;
      return -1;
    }
    if (writeFailsWith == 0) return ::write(fd, data, size);
    if (room == 0) {
      errno = writeFailsWith;
      return -1;
    }
    const ssize_t n = ::write(fd, data, std::min(size, room));
    if (n > 0) room -= static_cast<size_t>(n);
    return n;
  }
  long long Now() override { return now; }

  LockHolder me;
  std::set<long long> running;
  Locks locks = Locks::Real;
  int failWith = 0;
  int flockCalls = 0;
  int writeCalls = 0;
  // Another user at work as the lock's flock or write call `number` (from 1) on `fd`
  // begins: what it returns, when not 0, is the error that call then fails with.
  std::function<int(const std::string& call, int number, int fd)> meddle;
  int writeFailsWith = 0;
  size_t room = 0;
  long long now = 1765000000;
};

// A lock file as another instance leaves it, written by hand: host, process, its
// start, and since when, one a line.
std::string Record(const std::string& host, long long process, long long since = 1765000000,
                   const std::string& started = "boot/") {
  const std::string start = started == "boot/" ? started + std::to_string(process) : started;
  return host + "\r\n " + std::to_string(process) + "\r\n" + start + "\r\n " + std::to_string(since) + "\r\n";
}

TEST(ClientLock, CreatesTheRecordedLockAndOnlyItsCreatorRemovesIt) {
  TempFolder dir;
  FakeMachine machine("WS1", 4242);
  ClientLock mine(machine), theirs;
  EXPECT_EQ(mine.Acquire(dir.Path()), LockResult::Created);
  EXPECT_EQ(mine.LockCreated(), 1);
  EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), Record("WS1", 4242));

  EXPECT_EQ(theirs.Acquire(dir.Path()), LockResult::InUse);
  EXPECT_EQ(theirs.LockCreated(), 0);
  EXPECT_TRUE(theirs.Found().Confirmed);  // it holds the flock: certainly running
  theirs.Release();
  EXPECT_TRUE(core::FileExists(dir.File("L.TMP")));

  // Reopening its own client (after a year-end) finds its own lock and goes on.
  EXPECT_EQ(mine.Acquire(dir.Path()), LockResult::AlreadyOurs);
  mine.Release();
  EXPECT_EQ(mine.LockCreated(), 0);
  EXPECT_FALSE(core::FileExists(dir.File("L.TMP")));
}

TEST(ClientLock, NeverDeletesALockThatAnotherInstanceMadeAfterOurs) {
  TempFolder dir;
  ClientLock mine;
  ASSERT_EQ(mine.Acquire(dir.Path()), LockResult::Created);
  core::DeleteIfExists(dir.File("L.TMP"));  // removed by hand, as a left-behind lock
  ClientLock other;
  ASSERT_EQ(other.Acquire(dir.Path()), LockResult::Created);
  mine.Release();
  EXPECT_TRUE(core::FileExists(dir.File("L.TMP")));
  EXPECT_EQ(other.LockCreated(), 1);
}

// A lock file that no running instance holds, recorded by this machine for a process
// that has ended, is told apart from a held one, and only such a one can be removed.
TEST(ClientLock, LockFileOfAnEndedProcessHereIsLeftBehind) {
  TempFolder dir;
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string host = MachineLockSystem().Self().Host;
  core::WriteFileAtomically(dir.File("L.TMP"), Record(host, ended, 1765000000, ""));
  ClientLock lock;
  EXPECT_EQ(lock.Acquire(dir.Path()), LockResult::LeftBehind);
  EXPECT_EQ(lock.LockCreated(), 0);
  EXPECT_TRUE(core::FileExists(dir.File("L.TMP")));
  EXPECT_TRUE(ClientLock::RemoveLeftBehind(dir.Path()));
  EXPECT_FALSE(core::FileExists(dir.File("L.TMP")));
  EXPECT_TRUE(ClientLock::RemoveLeftBehind(dir.Path()));  // already gone

  // A live process of this machine (the one that started the test): in use.
  core::WriteFileAtomically(dir.File("L.TMP"), Record(host, ::getppid(), 1765000000, ""));
  EXPECT_EQ(lock.Acquire(dir.Path()), LockResult::InUse);
  EXPECT_FALSE(ClientLock::RemoveLeftBehind(dir.Path()));
  core::DeleteIfExists(dir.File("L.TMP"));

  ASSERT_EQ(lock.Acquire(dir.Path()), LockResult::Created);
  EXPECT_EQ(ParseLockRecord(core::ReadWholeFile(dir.File("L.TMP")))->Process, ::getpid());
  EXPECT_FALSE(ClientLock::RemoveLeftBehind(dir.Path()));  // held: left alone
  EXPECT_TRUE(core::FileExists(dir.File("L.TMP")));
  ClientLock other;
  EXPECT_EQ(other.Acquire(dir.Path()), LockResult::InUse);
  // Only the lock file itself is in the folder: the name it was made under is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A free lock (its flock taken by the look, as on a share whose locks do not reach
// other workstations) is judged by whom it records: left behind only when it is of
// this machine and its process is gone.
TEST(ClientLock, AFreeLockIsJudgedByTheHostAndProcessItRecords) {
  const struct {
    const char* name;
    std::string content;
    LockResult result;
    bool confirmed, otherHost;
  } cases[] = {
      {"this host, process gone", Record("WS1", 777), LockResult::LeftBehind, false, false},
      {"this host, process running", Record("WS1", 888), LockResult::InUse, true, false},
      {"another host", Record("WS2", 777), LockResult::InUse, false, true},
      {"another host, with the id of a process running here", Record("WS2", 888), LockResult::InUse, false, true},
      {"no holder recorded (an older program's empty lock)", "", LockResult::InUse, false, false},
      {"a record that cannot be read", "WS1\r\nabc\r\n", LockResult::InUse, false, false},
      {"another host, since a moment beyond any date", Record("WS2", 777, 99999999999999), LockResult::InUse, false,
       false},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    core::WriteFileAtomically(dir.File("L.TMP"), c.content);
    FakeMachine machine("WS1", 4242);
    machine.running.insert(888);
    ClientLock lock(machine);
    EXPECT_EQ(lock.Acquire(dir.Path()), c.result) << c.name;
    EXPECT_EQ(lock.LockCreated(), 0) << c.name;
    EXPECT_EQ(lock.Found().Confirmed, c.confirmed) << c.name;
    EXPECT_EQ(lock.Found().OtherHost, c.otherHost) << c.name;
    if (c.otherHost) {
      EXPECT_EQ(lock.Found().Holder->Host, "WS2") << c.name;
      EXPECT_EQ(lock.Found().Holder->Since, 1765000000) << c.name;
      EXPECT_FALSE(ClientLock::RemoveLeftBehind(dir.Path())) << c.name;  // never as left behind
    }
    EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), c.content) << c.name;
    // Removal of what was found: never of a holder known to run.
    EXPECT_EQ(lock.RemoveFound(dir.Path()), !c.confirmed) << c.name;
    EXPECT_EQ(core::FileExists(dir.File("L.TMP")), c.confirmed) << c.name;
  }
}

// A lock that changed hands after it was looked at is not removed on the first look's
// word.
TEST(ClientLock, RemovingWhatWasFoundLeavesALockThatChangedHands) {
  TempFolder dir;
  core::WriteFileAtomically(dir.File("L.TMP"), Record("WS2", 10));
  FakeMachine machine("WS1", 4242);
  ClientLock lock(machine);
  ASSERT_EQ(lock.Acquire(dir.Path()), LockResult::InUse);
  core::WriteFileAtomically(dir.File("L.TMP"), Record("WS3", 20));
  EXPECT_FALSE(lock.RemoveFound(dir.Path()));
  EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), Record("WS3", 20));
}

// Two workstations on a share whose locks do not reach each other: the second is
// told the client is in use on the first and since when; only when its user says the
// first has stopped is the lock removed, and the first closing then leaves the
// second's lock alone, so a third is still kept out.
TEST(ClientLock, ALiveLockOfAnotherWorkstationIsNeverTakenForOneLeftBehind) {
  TempFolder dir;
  FakeMachine a("WS1", 100), b("WS2", 100), c("WS3", 300);
  for (FakeMachine* m : {&a, &b, &c}) m->locks = FakeMachine::Locks::NotShared;
  b.now = a.now + 60;
  ClientLock onA(a), onB(b), onC(c);
  ASSERT_EQ(onA.Acquire(dir.Path()), LockResult::Created);
  ASSERT_EQ(onB.Acquire(dir.Path()), LockResult::InUse);
  EXPECT_FALSE(onB.Found().Confirmed);
  EXPECT_TRUE(onB.Found().OtherHost);
  EXPECT_EQ(*onB.Found().Holder, (LockHolder{"WS1", 100, "boot/100", a.now}));

  ASSERT_TRUE(onB.RemoveFound(dir.Path()));  // its user says WS1 has stopped
  ASSERT_EQ(onB.Acquire(dir.Path()), LockResult::Created);
  onA.Release();
  EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), Record("WS2", 100, b.now));
  EXPECT_EQ(onC.Acquire(dir.Path()), LockResult::InUse);
  EXPECT_EQ(onC.Found().Holder->Host, "WS2");
  onB.Release();
  EXPECT_EQ(onC.Acquire(dir.Path()), LockResult::Created);
}

// Closing removes the lock file only while it still records this instance, even when
// it is the same file (a server may give a new file the number of a removed one).
TEST(ClientLock, ClosingLeavesALockThatNoLongerRecordsUs) {
  TempFolder dir;
  FakeMachine machine("WS1", 4242);
  ClientLock mine(machine);
  ASSERT_EQ(mine.Acquire(dir.Path()), LockResult::Created);
  {
    std::ofstream rewrite(dir.File("L.TMP"), std::ios::binary | std::ios::trunc);  // the same file
    rewrite << Record("WS2", 55);
  }
  EXPECT_EQ(mine.Acquire(dir.Path()), LockResult::InUse);  // a reopening: no longer ours
  EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), Record("WS2", 55));
  EXPECT_EQ(mine.LockCreated(), 0);
}

// A lock call that fails other than by the lock being held (a descriptor the server
// cannot lock, no lock manager) is reported with the file's name; it is never taken
// for a free lock or a held one.
TEST(ClientLock, ALockCallThatFailsIsReportedNeverTakenForFreeOrHeld) {
  for (int err : {EBADF, ENOLCK}) {
    SCOPED_TRACE(err);
    TempFolder dir;
    FakeMachine failing("WS1", 4242);
    failing.failWith = err;
    auto expectReported = [&](auto&& call, const std::string& path) {
      try {
        call();
        ADD_FAILURE() << "not reported";
      } catch (const ClientFileError& e) {
        EXPECT_EQ(e.title(), "Error in File " + path);
        EXPECT_EQ(e.helpTopic(), 7080);
        EXPECT_NE(e.text().find(core::SystemErrorText(err)), std::string::npos) << e.text();
      }
    };
    ClientLock lock(failing);
    // No lock yet: nothing is created, nothing is left in the folder.
    expectReported([&] { lock.Acquire(dir.Path()); }, dir.File("L.TMP"));
    EXPECT_EQ(lock.LockCreated(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);

    // A held lock, and one left behind here: neither is judged.
    FakeMachine working("WS1", 5151);
    ClientLock held(working);
    ASSERT_EQ(held.Acquire(dir.Path()), LockResult::Created);
    expectReported([&] { lock.Acquire(dir.Path()); }, dir.File("L.TMP"));
    held.Release();
    core::WriteFileAtomically(dir.File("L.TMP"), Record("WS1", 777));
    expectReported([&] { lock.Acquire(dir.Path()); }, dir.File("L.TMP"));
    EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), Record("WS1", 777));

    core::WriteFileAtomically(dir.File("L1CTL"), "X\r\n");
    ControlFileGuard guard(failing);
    expectReported([&] { guard.Lock(dir.File("L1CTL")); }, dir.File("L1CTL"));
  }
}

// On an NFS mount flock is a whole-file write lock, which needs the file open for
// writing: the control file and the lock file are locked that way, so a second
// opening is refused as in use, and a held lock is never read as free.
TEST(ClientLock, LocksHoldWhereTheServerLocksOnlyFilesOpenForWriting) {
  TempFolder dir;
  FakeMachine first("WS1", 100), second("WS1", 200);
  for (FakeMachine* m : {&first, &second}) {
    m->locks = FakeMachine::Locks::Nfs;
    m->running = {100, 200};
  }
  core::WriteFileAtomically(dir.File("L1CTL"), "X\r\n");
  ControlFileGuard opening(first), another(second);
  ASSERT_TRUE(opening.Lock(dir.File("L1CTL")));
  EXPECT_FALSE(another.Lock(dir.File("L1CTL")));
  opening.Unlock();

  ClientLock holder(first), other(second);
  ASSERT_EQ(holder.Acquire(dir.Path()), LockResult::Created);
  EXPECT_EQ(other.Acquire(dir.Path()), LockResult::InUse);
  EXPECT_TRUE(other.Found().Confirmed);
  EXPECT_GT(second.flockCalls, 0);
}

// A folder made read-only while the client was open keeps the lock file when the
// client is given up; the next opening recognises it as left behind all the same.
TEST(ClientLock, LockThatCouldNotBeDeletedIsLeftBehind) {
  if (::geteuid() == 0) GTEST_SKIP() << "the administrator may delete in a read-only folder";
  TempFolder dir;
  ClientLock lock;
  ASSERT_EQ(lock.Acquire(dir.Path()), LockResult::Created);
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0555));
  lock.Release();
  EXPECT_TRUE(core::FileExists(dir.File("L.TMP")));
  ClientLock next;
  EXPECT_EQ(next.Acquire(dir.Path()), LockResult::LeftBehind);  // this process's own, not held
  EXPECT_THROW(ClientLock::RemoveLeftBehind(dir.Path()), ClientFileError);
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
}

TEST(ClientLock, LockingAnotherClientReleasesTheFirst) {
  TempFolder a, b;
  ClientLock lock;
  ASSERT_EQ(lock.Acquire(a.Path()), LockResult::Created);
  ASSERT_EQ(lock.Acquire(b.Path()), LockResult::Created);
  EXPECT_FALSE(core::FileExists(a.File("L.TMP")));
  EXPECT_TRUE(core::FileExists(b.File("L.TMP")));
}

// The folder renamed away while its client is locked, and another folder (a link to
// another client, or a folder with a lock of its own) put under its name, with no other
// hold on it: the lock is removed from the folder it was made in, and nothing under the
// name is touched.
TEST(ClientLock, ALockIsRemovedFromTheFolderItWasMadeInNeverByTheFoldersName) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link to another client" : "another folder with a lock");
    TempFolder dir;
    const std::string client = dir.File("CLIENT"), other = dir.File("OTHER");
    ASSERT_EQ(::mkdir(client.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
    core::WriteFileAtomically(other + "/L.TMP", "their lock");
    ClientLock lock;
    ASSERT_EQ(lock.Acquire(client + "/"), LockResult::Created);
    ASSERT_EQ(::rename(client.c_str(), (client + ".moved").c_str()), 0);
    ASSERT_EQ(link ? ::symlink(other.c_str(), client.c_str()) : ::rename(other.c_str(), client.c_str()), 0);
    lock.Release();
    EXPECT_EQ(lock.LockCreated(), 0);
    EXPECT_FALSE(core::FileExists(client + ".moved/L.TMP"));
    EXPECT_EQ(core::ReadWholeFile(client + "/L.TMP"), "their lock");
  }
}

// A lock whose flock or record fails removes what this run made and nothing else:
// another user who moved the file made away and put his own under its name (its own
// random name, or "L.TMP" where the server cannot link) keeps his file.
TEST(ClientLock, AFailedLockOrRecordRemovesOnlyTheFileItMade) {
  for (const std::string failing : {"flock", "write"}) {
    SCOPED_TRACE(failing);
    TempFolder dir;
    FakeMachine machine("WS1", 4242);
    machine.meddle = [&](const std::string& call, int, int) {
      if (call != failing) return 0;
      std::vector<std::string> made;
      for (const auto& e : std::filesystem::directory_iterator(dir.Path())) made.push_back(e.path().string());
      EXPECT_EQ(made.size(), 1u);
      for (const std::string& name : made) {
        std::filesystem::rename(name, dir.File("moved"));
        core::WriteFileAtomically(name, "his");
      }
      return failing == "flock" ? ENOLCK : EIO;
    };
    ClientLock lock(machine);
    EXPECT_THROW(lock.Acquire(dir.Path()), ClientFileError);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      left.push_back(e.path().filename().string() + " " + core::ReadWholeFile(e.path().string()));
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0].starts_with("L.TMP.new~") && left[0].ends_with(" his")) << left[0];
    EXPECT_TRUE(left[1].starts_with("moved")) << left[1];
  }
}

// The lock's folder served over SSH and mounted by sshfs, which gives a link an inode
// number of its own and numbers each name rather than each file.
class SshfsLock : public ::testing::Test {
 protected:
  void Mount(const std::string& options = {}) {
    std::filesystem::create_directories(dir.File("served"));
    std::filesystem::create_directories(dir.File("mount"));
    std::filesystem::create_directories(dir.File("sshd"));
    ::chmod(dir.File("served").c_str(), 0777);
    mount = std::make_unique<testsupport::SshfsMount>(dir.File("served"), dir.File("mount"), dir.File("sshd"), options);
    if (!mount->Why().empty()) GTEST_SKIP() << mount->Why();
    ASSERT_TRUE(mount->Mounted()) << mount->Failure();
  }
  // The names in the served folder, as the server has them once the mount has removed
  // the files it hid while they were open (".fuse_hidden…", gone when last closed).
  std::vector<std::string> Served() {
    std::vector<std::string> names;
    for (int look = 0; look < 100; ++look) {
      names.clear();
      bool hidden = false;
      for (const auto& e : std::filesystem::directory_iterator(dir.File("served"))) {
        names.push_back(e.path().filename().string());
        hidden = hidden || names.back().starts_with(".fuse_hidden");
      }
      if (!hidden) break;
      ::usleep(20000);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Client() const { return dir.File("mount/"); }
  std::string ServedLock() const { return dir.File("served/L.TMP"); }
  TempFolder dir;
  std::unique_ptr<testsupport::SshfsMount> mount;
};

// The lock made there is this instance's for as long as it holds it and is removed at
// its release; another instance of this machine finds it locked; a lock another
// workstation put under the name meanwhile stays.
TEST_F(SshfsLock, TheLockMadeIsReleasedAndNoOtherEver) {
  Mount();
  if (IsSkipped() || HasFatalFailure()) return;
  FakeMachine here("WS1", 4242), again("WS1", 5151);
  ClientLock mine(here), theirs(again);
  ASSERT_EQ(mine.Acquire(Client()), LockResult::Created);
  EXPECT_EQ(Served(), std::vector<std::string>{"L.TMP"});
  EXPECT_EQ(core::ReadWholeFile(ServedLock()), Record("WS1", 4242));
  EXPECT_EQ(theirs.Acquire(Client()), LockResult::InUse);
  EXPECT_TRUE(theirs.Found().Confirmed);  // it holds the flock of the lock file itself
  EXPECT_EQ(mine.Acquire(Client()), LockResult::AlreadyOurs);
  mine.Release();
  EXPECT_EQ(Served(), std::vector<std::string>{});

  ASSERT_EQ(mine.Acquire(Client()), LockResult::Created);
  ASSERT_EQ(::unlink(ServedLock().c_str()), 0);  // another workstation removes it and locks
  core::WriteFileAtomically(ServedLock(), Record("WS2", 55));
  mine.Release();
  EXPECT_EQ(core::ReadWholeFile(ServedLock()), Record("WS2", 55));
}

// Where the mount cannot link (sshfs with hard links off), the lock file is made in
// place, locked, then recorded; a record that fails there removes it only while it is
// still the file made: another workstation's lock put under the name meanwhile (which
// the mount shows under the same number) stays. (A lock call that fails leaves the
// file made empty, and the mount, which keeps a file's size for a while, then reads
// another's put there as empty too: nothing there tells the two apart.)
TEST_F(SshfsLock, WithoutLinksAFailedRecordRemovesOnlyTheFileItMade) {
  Mount("disable_hardlink");
  if (IsSkipped() || HasFatalFailure()) return;
  {
    FakeMachine here("WS1", 4242);
    ClientLock lock(here);
    ASSERT_EQ(lock.Acquire(Client()), LockResult::Created);
    lock.Release();
    EXPECT_EQ(Served(), std::vector<std::string>{});
  }
  FakeMachine here("WS1", 4242);
  // The made file's own record (1) passes; the lock file's (2) fails after its host.
  here.meddle = [&](const std::string& call, int number, int fd) {
    if (call != "write" || number != 2) return 0;
    EXPECT_EQ(::write(fd, "WS1\r\n", 5), 5);
    ::unlink(ServedLock().c_str());
    core::WriteFileAtomically(ServedLock(), Record("WS2", 55));
    return EIO;
  };
  ClientLock lock(here);
  EXPECT_THROW(lock.Acquire(Client()), ClientFileError);
  EXPECT_EQ(Served(), std::vector<std::string>{"L.TMP"});
  EXPECT_EQ(core::ReadWholeFile(ServedLock()), Record("WS2", 55));
}

TEST(ClientLock, MissingFolderIsAnErrorWithTheLockPathAsTitle) {
  TempFolder dir;
  ClientLock lock;
  try {
    lock.Acquire(dir.File("GONE"));
    FAIL();
  } catch (const ClientFileError& e) {
    EXPECT_EQ(e.title(), "Error in File " + dir.File("GONE/L.TMP"));
    EXPECT_EQ(e.helpTopic(), 7080);
  }
  EXPECT_EQ(lock.LockCreated(), 0);
}

// Processes released at one moment race for one client: exactly one may win.
TEST(ClientLock, ExactlyOneOfRacingProcessesWins) {
  for (int round = 0; round < 5; ++round) {
    TempFolder dir;
    int go[2], results[2], release[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(release), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        ::close(results[0]);
        ::close(release[1]);
        char c;
        if (::read(go[0], &c, 1) < 0) ::_exit(3);
        ClientLock lock;
        LockResult r = lock.Acquire(dir.Path());
        const char answer = r == LockResult::Created ? '0' : r == LockResult::InUse ? '1' : '2';
        if (::write(results[1], &answer, 1) != 1) ::_exit(3);
        // The winner keeps the lock until every racer has answered, however slowly
        // the others start: a winner that ended would release it.
        if (r == LockResult::Created) (void)::read(release[0], &c, 1);
        ::_exit(answer - '0');
      }
      children.push_back(pid);
    }
    ::close(go[0]);
    ::close(results[1]);
    ::close(release[0]);
    ::close(go[1]);  // releases every child at once
    int winners = 0, losers = 0;
    char answer;
    for (std::size_t n = 0; n < children.size() && ::read(results[0], &answer, 1) == 1; ++n) {
      if (answer == '0') ++winners;
      if (answer == '1') ++losers;
    }
    ::close(release[1]);  // lets the winner go
    ::close(results[0]);
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status));
    }
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(losers, 7);
  }
}

// An instance that is just making its lock file is never taken for one that ended:
// while two processes take and give up one client over and over, neither ever finds
// a lock left behind.
TEST(ClientLock, AFreshLockIsNeverTakenForOneLeftBehind) {
  TempFolder dir;
  auto churn = [&](int times) {
    int leftBehind = 0;
    for (int i = 0; i < times; ++i) {
      ClientLock lock;
      if (lock.Acquire(dir.Path()) == LockResult::LeftBehind) ++leftBehind;
    }
    return leftBehind;
  };
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(churn(2000) == 0 ? 0 : 1);
  EXPECT_EQ(churn(2000), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(core::FileExists(dir.File("L.TMP")));
}

// Fields beyond what a writer can write make a record that names no holder: a since
// beyond any date (or before 1970), a process number that no system gives.
TEST(ClientLock, RecordFieldsOutOfRangeNameNoHolder) {
  const struct {
    std::string since, process;
    bool read;
  } cases[] = {
      {" 0", " 1", true},
      {" 253402214400", " 2147483647", true},  // 31/12/9999 00:00 UTC, the largest process number
      {" 253402214401", " 4242", false},
      {" 99999999999999", " 4242", false},  // would show as a date in the year 3170843
      {" 1E+20", " 4242", false},           // beyond any integer
      {" 1E400", " 4242", false},           // beyond any number
      {"-1", " 4242", false},
      {" 1765000000", " 0", false},
      {" 1765000000", " 2147483648", false},
      {" 1765000000", " 1E400", false},
      {" 1765000000", "-1E400", false},
  };
  for (const auto& c : cases) {
    const std::string text = "WS2\r\n" + c.process + "\r\nboot/1\r\n" + c.since + "\r\n";
    const std::optional<LockHolder> holder = ParseLockRecord(text);
    EXPECT_EQ(holder.has_value(), c.read) << c.since << " " << c.process;
    if (holder && c.read) {
      EXPECT_EQ(LockSinceText(holder->Since).size(), 16u) << c.since;
    }
  }
}

// A disk too full for the record does not stop the lock: it is taken as an empty file
// (however much of the record was written), which others judge as a lock that records
// no holder, and the failure is given once. Any other write failure still refuses.
TEST(ClientLock, ADiskTooFullForTheRecordTakesTheLockEmpty) {
  for (int err : {ENOSPC, EDQUOT}) {
    for (size_t room : {size_t{0}, size_t{7}}) {
      SCOPED_TRACE(std::to_string(err) + " after " + std::to_string(room) + " bytes");
      TempFolder dir;
      FakeMachine full("WS1", 4242);
      full.writeFailsWith = err;
      full.room = room;
      ClientLock lock(full);
      ASSERT_EQ(lock.Acquire(dir.Path()), LockResult::Created);
      EXPECT_EQ(lock.LockCreated(), 1);
      EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), "");
      EXPECT_EQ(lock.TakeRecordFailure(), err);
      EXPECT_EQ(lock.TakeRecordFailure(), 0);  // told once

      FakeMachine here("WS1", 5151), there("WS2", 6161);
      there.locks = FakeMachine::Locks::NotShared;
      ClientLock same(here), other(there);
      EXPECT_EQ(same.Acquire(dir.Path()), LockResult::InUse);
      EXPECT_TRUE(same.Found().Confirmed);
      EXPECT_EQ(other.Acquire(dir.Path()), LockResult::InUse);
      EXPECT_FALSE(other.Found().Holder.has_value());
      EXPECT_FALSE(other.Found().OtherHost);

      EXPECT_EQ(lock.Acquire(dir.Path()), LockResult::AlreadyOurs);
      lock.Release();
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
    }
  }
  TempFolder dir;
  FakeMachine failing("WS1", 4242);
  failing.writeFailsWith = EIO;
  ClientLock lock(failing);
  EXPECT_THROW(lock.Acquire(dir.Path()), ClientFileError);
  EXPECT_EQ(lock.LockCreated(), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
}

// The lock file may be read and written by every class of user that may write its
// folder, and read as the umask allows by the others; in a folder where only a file's
// owner may remove it, the others may only read it. The umask is read without being
// changed.
TEST(ClientLock, TheLockFileMayBeWrittenByWhoeverMayWriteItsFolder) {
  const struct {
    mode_t umask, folder, lock;
  } cases[] = {
      {022, 0755, 0644}, {022, 0700, 0644}, {022, 0775, 0664}, {022, 02770, 0664}, {022, 0777, 0666},
      {077, 0755, 0600}, {077, 0775, 0660}, {002, 0755, 0644}, {022, 01777, 0644},
  };
  const mode_t saved = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.umask) + " " + std::to_string(c.folder));
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), c.folder), 0);
    ::umask(c.umask);
    core::testing::umaskCalls = 0;
    ClientLock lock;
    ASSERT_EQ(lock.Acquire(dir.Path()), LockResult::Created);
    EXPECT_EQ(core::testing::umaskCalls, 0);
    struct stat st;
    ASSERT_EQ(::stat(dir.File("L.TMP").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.lock);
  }
  ::umask(saved);
}

// Another user on a server that locks only files open for writing. The lock an
// instance of one user leaves behind may be taken over by another user, since it may
// write it; a lock file that user may only read (as older programs made it) is in use
// by the holder it records, never reported as a lock that failed. The other user runs
// in a child process (the administrator acting as nobody).
TEST(ClientLock, AnotherUsersLockOnAServerThatLocksOnlyFilesOpenForWriting) {
  TempFolder dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const mode_t saved = ::umask(022);
  // Runs `step` as the other user; its exit code, 77 when it cannot become that user.
  auto asOtherUser = [](auto&& step) {
    pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
      try {
        ::_exit(step());
      } catch (...) {
        ::_exit(99);
      }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
  };

  // Left behind by an instance that ended without giving it up.
  pid_t ended = ::fork();
  if (ended == 0) {
    FakeMachine first("WS1", 100);
    ClientLock* kept = new ClientLock(first);  // never released
    ::_exit(kept->Acquire(dir.Path()) == LockResult::Created ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(ended, &status, 0), ended);
  ::umask(saved);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const int tookOver = asOtherUser([&] {
    FakeMachine second("WS1", 200);
    second.locks = FakeMachine::Locks::Nfs;
    ClientLock lock(second);
    if (lock.Acquire(dir.Path()) != LockResult::LeftBehind) return 1;
    if (!lock.RemoveFound(dir.Path())) return 2;
    return lock.Acquire(dir.Path()) == LockResult::Created ? 0 : 3;
  });
  if (tookOver == 77) GTEST_SKIP() << "cannot act as another user";
  EXPECT_EQ(tookOver, 0);

  // Lock files the other user may only read.
  const struct {
    const char* name;
    std::string content;
    bool otherHost;
  } cases[] = {
      {"another workstation's", Record("WS2", 77), true},
      {"this workstation's, of a process that has ended", Record("WS1", 777), false},
  };
  for (const auto& c : cases) {
    core::DeleteIfExists(dir.File("L.TMP"));
    core::WriteFileAtomically(dir.File("L.TMP"), c.content);
    ASSERT_EQ(::chmod(dir.File("L.TMP").c_str(), 0444), 0);
    const int judged = asOtherUser([&] {
      FakeMachine second("WS1", 200);
      second.locks = FakeMachine::Locks::Nfs;
      ClientLock lock(second);
      if (lock.Acquire(dir.Path()) != LockResult::InUse) return 1;
      if (lock.Found().Holder != ParseLockRecord(c.content) || !lock.Found().Holder) return 2;
      if (!lock.Found().Confirmed || lock.Found().OtherHost != c.otherHost) return 3;
      return lock.RemoveFound(dir.Path()) ? 4 : 0;
    });
    EXPECT_EQ(judged, 0) << c.name;
    EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), c.content) << c.name;
  }
}

TEST(ControlFileGuard, HoldsTheControlFileWhileAClientOpens) {
  TempFolder dir;
  core::WriteFileAtomically(dir.File("L1CTL"), "X\r\n");
  ControlFileGuard first, second;
  ASSERT_TRUE(first.Lock(dir.File("L1CTL")));
  EXPECT_EQ(first.ReadAll(), "X\r\n");
  EXPECT_FALSE(second.Lock(dir.File("L1CTL")));
  first.Unlock();
  EXPECT_TRUE(second.Lock(dir.File("L1CTL")));
  second.Unlock();
  // A control file the user may only read is locked all the same (a read lock through
  // a descriptor open for reading), and an instance holding it keeps that one out.
  ASSERT_TRUE(first.Lock(dir.File("L1CTL")));
  std::filesystem::permissions(dir.File("L1CTL"), std::filesystem::perms(0444));
  EXPECT_FALSE(second.Lock(dir.File("L1CTL")));
  first.Unlock();
  EXPECT_TRUE(second.Lock(dir.File("L1CTL")));
  try {
    ControlFileGuard missing;
    missing.Lock(dir.File("NONE"));
    FAIL();
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrFileNotFound);
  }
}

// A control file that another process holds under a read lease (a file server's
// delegation to another workstation that reads it) is opened for locking as a plain
// open would open it: once the server has recalled the lease. The opening then locks
// and reads it as ever; a hang ends the test program.
TEST(ControlFileGuard, LocksAControlFileUnderAnotherProcesssLeaseOnceTheLeaseIsGivenUp) {
  TempFolder dir;
  core::WriteFileAtomically(dir.File("L1CTL"), "X\r\n");
  testsupport::LeasedFile leased(dir.File("L1CTL"), testsupport::LeasedFile::Lease::Read);
  if (!leased.Held()) GTEST_SKIP() << "no lease can be taken here";
  ControlFileGuard guard;
  ::alarm(30);  // a lease never given up lasts the system's lease-break-time (45 s)
  EXPECT_TRUE(guard.Lock(dir.File("L1CTL")));
  ::alarm(0);
  EXPECT_EQ(guard.ReadAll(), "X\r\n");
  EXPECT_TRUE(leased.Broken()) << "the lease was not asked for";
}

}  // namespace
}  // namespace clientstore
