#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "clientstore/ClientFiles.h"
#include "clientstore/ClientLock.h"
#include "TestFolder.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace clientstore {
namespace {

using testing::TempFolder;

TEST(ClientLock, CreatesTheEmptyLockAndOnlyItsCreatorRemovesIt) {
  TempFolder dir;
  ClientLock mine, theirs;
  EXPECT_EQ(mine.Acquire(dir.Path()), LockResult::Created);
  EXPECT_EQ(mine.LockCreated(), 1);
  EXPECT_TRUE(core::FileExists(dir.File("L.TMP")));
  EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), "");

  EXPECT_EQ(theirs.Acquire(dir.Path()), LockResult::InUse);
  EXPECT_EQ(theirs.LockCreated(), 0);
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

// A lock file that no running instance holds (its holder ended without giving the
// client up) is told apart from a held one, and only such a one can be removed.
TEST(ClientLock, LockFileNobodyHoldsIsLeftBehind) {
  TempFolder dir;
  core::WriteFileAtomically(dir.File("L.TMP"), "");
  ClientLock lock;
  EXPECT_EQ(lock.Acquire(dir.Path()), LockResult::LeftBehind);
  EXPECT_EQ(lock.LockCreated(), 0);
  EXPECT_TRUE(core::FileExists(dir.File("L.TMP")));
  EXPECT_TRUE(ClientLock::RemoveLeftBehind(dir.Path()));
  EXPECT_FALSE(core::FileExists(dir.File("L.TMP")));
  EXPECT_TRUE(ClientLock::RemoveLeftBehind(dir.Path()));  // already gone

  ASSERT_EQ(lock.Acquire(dir.Path()), LockResult::Created);
  EXPECT_EQ(core::ReadWholeFile(dir.File("L.TMP")), "");
  EXPECT_FALSE(ClientLock::RemoveLeftBehind(dir.Path()));  // held: left alone
  EXPECT_TRUE(core::FileExists(dir.File("L.TMP")));
  ClientLock other;
  EXPECT_EQ(other.Acquire(dir.Path()), LockResult::InUse);
  // Only the lock file itself is in the folder: the name it was made under is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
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
  EXPECT_EQ(next.Acquire(dir.Path()), LockResult::LeftBehind);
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
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        char c;
        if (::read(go[0], &c, 1) < 0) ::_exit(3);
        ClientLock lock;
        LockResult r = lock.Acquire(dir.Path());
        // Keep the lock: a winner that ended would release it.
        if (r == LockResult::Created) {
          ::usleep(200000);
          ::_exit(0);
        }
        ::_exit(r == LockResult::InUse ? 1 : 2);
      }
      children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // releases every child at once
    int winners = 0, losers = 0;
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      if (WEXITSTATUS(status) == 0) ++winners;
      if (WEXITSTATUS(status) == 1) ++losers;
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

TEST(ControlFileGuard, HoldsTheControlFileWhileAClientOpens) {
  TempFolder dir;
  core::WriteFileAtomically(dir.File("L1CTL"), "X\r\n");
  ControlFileGuard first, second;
  ASSERT_TRUE(first.Lock(dir.File("L1CTL")));
  EXPECT_EQ(first.ReadAll(), "X\r\n");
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

}  // namespace
}  // namespace clientstore
