// The names a master installation and a whole-folder restore once staged into
// (".MA.installing~", "HARBOUR-copying") taken by another user before the run: another
// user's client renamed there in a data path every user may write, or another user's
// folder or link planted there in a sticky one. The run stages into a folder of its own
// and completes; what stands under the old name stays as it was, every file kept.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnotherUser.h"
#include "BackupScript.h"
#include "MasterFakes.h"
#include "SwappedFolder.h"
#include "TestFolder.h"
#include "clientstore/BackupRestore.h"
#include "clientstore/MasterClientFiles.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::AsAnotherUser;
using testing::StepResult;

constexpr uid_t kUserA = 65533, kUserB = testing::kNobody, kDataOwner = 65532;

// A data path of kDataOwner's with `dataMode`, holding B's client OTHER (only B may
// write it); the downloaded master client MA in a program folder and a backup of
// HARBOUR, both of which B may read.
class StagingNames {
 public:
  explicit StagingNames(mode_t dataMode) {
    ::chmod(root_.Path().c_str(), 0755);
    fs::create_directories(Data());
    fs::create_directories(Program() + "MA-T");
    fs::create_directories(Backups());
    for (const char* name : {"L1CTL", "CLIST", "310325"}) WriteBytes(Program() + "MA-T/" + name, std::string("MA ") + name);
    fs::copy(testing::FixtureClient("DEMO3"), Data() + "OTHER");
    fs::copy(testing::FixtureClient("DEMO3"), Backups() + "HARBOUR");
    testing::GiveFolderTo(Data() + "OTHER", kUserB, kUserB, 0755, 0644);
    testing::GiveFolderTo(Data(), kDataOwner, kDataOwner, dataMode, 0);
  }
  std::string Data() const { return root_.File("data/"); }
  std::string Program() const { return root_.File("prog/"); }
  std::string Backups() const { return root_.File("bk/"); }

 private:
  testing::TempFolder root_;
};

// What a folder holds (testing::EntriesOf, each file's bytes as their digest), or that
// it is gone.
std::map<std::string, std::string> Inside(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return {{"(gone)", ""}};
  std::map<std::string, std::string> entries = testing::EntriesOf(folder);
  for (auto& [name, what] : entries) what = std::to_string(std::hash<std::string>{}(what));
  return entries;
}

// B installs MA through `ops` (the real file system when none); what B was told ("0"
// and nothing else when it was installed, otherwise the error number and each message).
StepResult InstallAsB(const StagingNames& d, const std::function<std::unique_ptr<FolderOps>()>& ops = {},
                      const std::vector<gid_t>& groups = {}) {
  return AsAnotherUser(
      [&](std::string& told) {
        MasterContext ctx;
        ctx.ProgramFolder = d.Program();
        ctx.ClientDataPath = d.Data();
        ctx.CurrentMasterClient = "MA";
        ScriptedMasterDialogs dialogs;
        ctx.dialogs = &dialogs;
        const std::unique_ptr<FolderOps> own = ops ? ops() : std::make_unique<RealFolderOps>();
        InstallMasterFolder(ctx, *own);
        told = std::to_string(ctx.ErrNumber);
        for (const std::string& m : dialogs.shown) told += "\n" + m;
        return 0;
      },
      kUserB, kUserB, groups);
}

// B restores HARBOUR, which the data path does not hold, as a whole folder through
// `ops` (the real file system when none); the last line B was told, or with `all` every
// message's whole text, one a line.
StepResult RestoreAsB(const StagingNames& d, const std::function<std::unique_ptr<FolderOps>()>& ops = {},
                      const std::vector<gid_t>& groups = {}, bool all = false) {
  return AsAnotherUser(
      [&](std::string& told) {
        const std::unique_ptr<FolderOps> own = ops ? ops() : std::make_unique<RealFolderOps>();
        std::vector<std::string> prompts;
        const std::vector<std::string> log =
            testing::RestoreFrom(d.Data(), d.Backups(), d.Backups() + "HARBOUR/", *own, &prompts);
        told = log.back();
        if (all)
          for (const std::string& p : prompts) told += "\n" + p;
        return 0;
      },
      kUserB, kUserB, groups);
}

TEST(StagingNames, WhatStandsUnderAnOldStagingNameStaysAndTheRunCompletes) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  enum class Taken { ClientRenamed, FolderPlanted, LinkPlanted };
  const struct {
    const char* what;
    Taken taken;
    mode_t dataMode;
  } cases[] = {
      {"B's client OTHER renamed there by A, every user writing the data path", Taken::ClientRenamed, 0777},
      {"A's folder, in a sticky data path", Taken::FolderPlanted, 01777},
      {"A's link to OTHER, in a sticky data path", Taken::LinkPlanted, 01777},
  };
  for (const auto& c : cases) {
    for (const bool install : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (install ? ", installation" : ", restore"));
      StagingNames d(c.dataMode);
      const std::string old = d.Data() + (install ? ".MA.installing~" : "HARBOUR-copying");
      const StepResult taken = AsAnotherUser(
          [&](std::string&) {
            switch (c.taken) {
              case Taken::ClientRenamed: return ::rename((d.Data() + "OTHER").c_str(), old.c_str());
              case Taken::FolderPlanted:
                return ::mkdir(old.c_str(), 0755) == 0 && ::mkdir((old + "/SUB").c_str(), 0755) == 0 ? 0 : 1;
              case Taken::LinkPlanted: return ::symlink((d.Data() + "OTHER/").c_str(), old.c_str());
            }
            return 1;
          },
          kUserA, kUserA);
      ASSERT_EQ(taken.code, 0);
      const auto before = testing::EntriesOf(d.Data());
      const auto inside = Inside(old + "/");

      const StepResult b = install ? InstallAsB(d) : RestoreAsB(d);
      ASSERT_EQ(b.code, 0) << b.output;
      EXPECT_EQ(b.output, install ? "0" : "Restore HARBOUR: Complete (6580)");
      const std::string made = d.Data() + (install ? "MA/" : "HARBOUR/");
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(made)));
      if (fs::is_directory(fs::symlink_status(made))) {
        EXPECT_EQ(ReadBytes(made + "310325"), install ? "MA 310325" : ReadBytes(d.Backups() + "HARBOUR/310325"));
      }
      auto after = testing::EntriesOf(d.Data());
      after.erase(install ? "MA" : "HARBOUR");
      EXPECT_EQ(after, before) << "the data path holds more, or other, than before and the new folder";
      EXPECT_EQ(Inside(old + "/"), inside);
    }
  }
}

// A word handed from one process or thread to another through a pipe.
class Signal {
 public:
  Signal() {
    if (::pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Signal() {
    for (int fd : ends_)
      if (fd >= 0) ::close(fd);
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  void Give() const {
    if (::write(ends_[1], "w", 1) != 1) {
    }
  }
  // Whether the word came within 30 seconds.
  bool Take() const {
    pollfd waiting{ends_[0], POLLIN, 0};
    char word = 0;
    return ::poll(&waiting, 1, 30000) == 1 && ::read(ends_[0], &word, 1) == 1;
  }

 private:
  int ends_[2] = {-1, -1};
};

// The real file system that, before it holds a folder whose name begins with `stem`,
// tells `made` and waits for `swapped`: what another user watching the data path does
// between the making of a staging folder and its hold.
class WatchedBeforeTheHold : public RealFolderOps {
 public:
  WatchedBeforeTheHold(std::string stem, const Signal& made, const Signal& swapped)
      : stem_(std::move(stem)), made_(made), swapped_(swapped) {}
  bool HoldFolder(const std::string& folder) override {
    if (!done_ && folder.find(stem_) != std::string::npos) {
      done_ = true;
      made_.Give();
      swapped_.Take();
    }
    return RealFolderOps::HoldFolder(folder);
  }

 private:
  std::string stem_;
  const Signal& made_;
  const Signal& swapped_;
  bool done_ = false;
};

// A, watching a data path that A and B may write (every user, or a group with the
// group's bit kept), renames the staging folder B's installation or whole restore just
// made aside and makes an empty folder of A's own under its name, before B holds it:
// with all permissions, or with those B's had. B never writes into A's folder nor
// installs or restores it: B is told that another user's folder stood under the name,
// never of a time that could not be set; A's folder is as A made it, and neither MA nor
// HARBOUR stands in the data path.
TEST(StagingNames, AnotherUsersFolderSwappedInBeforeTheHoldIsNeitherInstalledNorRestoredInto) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  for (const mode_t dataMode : {mode_t{0777}, mode_t{02775}}) {
    for (const mode_t swappedMode : {mode_t{0777}, mode_t{0700}}) {
      for (const bool install : {true, false}) {
        SCOPED_TRACE(std::string(install ? "installation" : "restore") + ", data path " +
                     std::to_string(dataMode) + ", A's folder " + std::to_string(swappedMode));
        StagingNames d(dataMode);
        const std::vector<gid_t> groups = {kDataOwner};
        const std::string stem = install ? ".MA.installing~" : "HARBOUR-copying~";
        const Signal made, swapped;
        StepResult watcher;
        std::string staging;
        std::thread watching([&] {
          watcher = AsAnotherUser(
              [&](std::string& where) {
                if (!made.Take()) return 1;
                where = testing::EntryNamedFrom(d.Data(), stem);
                const bool done = !where.empty() && ::rename(where.c_str(), (where + "-aside").c_str()) == 0 &&
                                  ::mkdir(where.c_str(), swappedMode) == 0;
                swapped.Give();
                return done ? 0 : 1;
              },
              kUserA, kUserA, groups, 0);
        });
        const auto ops = [&]() -> std::unique_ptr<FolderOps> {
          return std::make_unique<WatchedBeforeTheHold>(stem, made, swapped);
        };
        const StepResult b = install ? InstallAsB(d, ops, groups) : RestoreAsB(d, ops, groups, true);
        watching.join();
        ASSERT_EQ(watcher.code, 0) << "A never swapped the folder";
        staging = watcher.output;
        ASSERT_EQ(b.code, 0) << b.output;

        EXPECT_EQ(b.output.find("Complete"), std::string::npos) << b.output;
        EXPECT_EQ(b.output.find("time"), std::string::npos) << b.output;
        const std::string told = install ? "\nMA: Copying folder failed: Path/File access error: " + staging +
                                               " is not the folder made for the master client: another user's folder ("
                                         : "\nPath/File access error: " + staging +
                                               " is not the folder made for the copy: another user's folder (";
        EXPECT_NE(b.output.find(told), std::string::npos) << b.output;
        struct stat st;
        EXPECT_NE(::lstat((d.Data() + (install ? "MA" : "HARBOUR")).c_str(), &st), 0);
        ASSERT_EQ(::lstat(staging.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kUserA);
        EXPECT_EQ(st.st_mode & 07777, swappedMode | (dataMode & S_ISGID)) << "A's folder given other permissions";
        EXPECT_TRUE(fs::is_empty(staging)) << "written into A's folder";
      }
    }
  }
}

// Runs cut short (killed after their first file) leave their staging folders; the next
// run of the same road for the client says where each stands and that it may be
// removed once no such run is going, removes none, and completes, what it made taking
// the data path's modes.
TEST(StagingNames, FoldersLeftByRunsCutShortAreNamedByTheNextAndStay) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  for (const bool install : {true, false}) {
    SCOPED_TRACE(install ? "installation" : "restore");
    StagingNames d(0777);
    const std::string stem = install ? ".MA.installing~" : "HARBOUR-copying~";
    for (int kill = 1; kill <= 2; ++kill) {
      const auto killed = []() -> std::unique_ptr<FolderOps> {
        return std::make_unique<testing::SwappedBefore>(2, [] { return ::kill(::getpid(), SIGKILL) == 0; });
      };
      const StepResult cut = install ? InstallAsB(d, killed) : RestoreAsB(d, killed);
      ASSERT_EQ(cut.code, 98) << cut.output;
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(d.Data()))
      if (e.path().filename().string().starts_with(stem)) left.push_back(e.path().string());
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 2u);
    std::map<std::string, std::map<std::string, std::string>> inside;
    for (const std::string& l : left) inside[l] = Inside(l + "/");

    const StepResult next = install ? InstallAsB(d) : RestoreAsB(d, {}, {}, true);
    ASSERT_EQ(next.code, 0) << next.output;
    const std::string run = install ? "installation of MA" : "restore of HARBOUR";
    EXPECT_NE(next.output.find("2 folders left by earlier runs of the " + run + " that did not finish stand at:\r\n" +
                               left[0] + "\r\n" + left[1] + "\r\nThey may be removed once no " + run + " is going."),
              std::string::npos)
        << next.output;
    EXPECT_NE(next.output.find(install ? "0\n" : "Restore HARBOUR: Complete (6580)"), std::string::npos)
        << next.output;
    for (const std::string& l : left) EXPECT_EQ(Inside(l + "/"), inside[l]) << l;
    // What it made takes the modes of the data path every user writes.
    struct stat st;
    const std::string made = d.Data() + (install ? "MA" : "HARBOUR");
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u);
    ASSERT_EQ(::lstat((made + "/310325").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0666, 0666u);
  }
}

}  // namespace
}  // namespace clientstore
