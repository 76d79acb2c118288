// The names a master installation and a whole-folder restore once staged into
// (".MA.installing~", "HARBOUR-copying") taken by another user before the run: another
// user's client renamed there in a data path every user may write, or another user's
// folder or link planted there in a sticky one. The run stages into a folder of its own
// and completes; what stands under the old name stays as it was, every file kept.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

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

// B installs MA; what B was told ("0" and nothing else when it was installed).
StepResult InstallAsB(const StagingNames& d) {
  return AsAnotherUser(
      [&](std::string& told) {
        MasterContext ctx;
        ctx.ProgramFolder = d.Program();
        ctx.ClientDataPath = d.Data();
        ctx.CurrentMasterClient = "MA";
        ScriptedMasterDialogs dialogs;
        ctx.dialogs = &dialogs;
        InstallMasterFolder(ctx);
        told = std::to_string(ctx.ErrNumber);
        for (const std::string& m : dialogs.shown) told += "\n" + m;
        return 0;
      },
      kUserB, kUserB);
}

// B restores HARBOUR, which the data path does not hold, as a whole folder; the last
// line B was told.
StepResult RestoreAsB(const StagingNames& d) {
  return AsAnotherUser(
      [&](std::string& told) {
        RealFolderOps ops;
        told = testing::RestoreFrom(d.Data(), d.Backups(), d.Backups() + "HARBOUR/", ops).back();
        return 0;
      },
      kUserB, kUserB);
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
      if (fs::is_directory(fs::symlink_status(made)))
        EXPECT_EQ(ReadBytes(made + "310325"), install ? "MA 310325" : ReadBytes(d.Backups() + "HARBOUR/310325"));
      auto after = testing::EntriesOf(d.Data());
      after.erase(install ? "MA" : "HARBOUR");
      EXPECT_EQ(after, before) << "the data path holds more, or other, than before and the new folder";
      EXPECT_EQ(Inside(old + "/"), inside);
    }
  }
}

}  // namespace
}  // namespace clientstore
