// What a backup or a whole-folder restore tells of a folder it cannot copy: the folder
// by the path the user knows, never by the path the program reaches it by.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "AnotherUser.h"
#include "BackupScript.h"
#include "SwappedFolder.h"
#include "TestFolder.h"
#include "clientstore/BackupRestore.h"
#include "core/Files.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;

// A client folder HARBOUR holding a subfolder SUB, or a file SECRET, that its user may
// not read (0000), copied whole by a backup (from the data path) or a restore (from a
// backup folder), as another user where the test may act as one. The message names
// what could not be read by its path in the client folder it was copied from, never by
// the path its held folder is reached by nor by the copy that was to be made; nothing
// is left in the destination.
TEST(BackupPaths, WhatCannotBeReadIsNamedByItsPathInTheFolderCopied) {
  const struct {
    bool restore;
    const char* unreadable;
    const char* told;  // after the item's text
  } cases[] = {{false, "SUB", " Error: Permission denied: {}SUB  Ref 170"},
               {true, "SUB", " Error: Permission denied: {}SUB  Ref 170"},
               {false, "SECRET", " Error: Cannot read \"{}SECRET\": Permission denied  Ref 170"},
               {true, "SECRET", " Error: Cannot read \"{}SECRET\": Permission denied  Ref 170"}};
  for (const auto& c : cases) {
    const bool restore = c.restore;
    SCOPED_TRACE(std::string(restore ? "restore, " : "backup, ") + c.unreadable);
    testing::TempFolder root;
    const std::string data = root.File("data/"), backups = root.File("bk/");
    const std::string source = (restore ? backups : data) + "HARBOUR/";
    fs::create_directories(source + "SUB");
    fs::create_directories(restore ? data : backups);
    core::WriteFileAtomically(source + "L1CTL", "control");
    core::WriteFileAtomically(source + "SUB/inner", "inner");
    core::WriteFileAtomically(source + "SECRET", "secret");
    const std::string unreadable = source + c.unreadable;
    ASSERT_EQ(::chmod(root.Path().c_str(), 0755), 0);
    if (testing::CanActAsAnotherUser()) {
      for (const auto& e : fs::recursive_directory_iterator(root.Path()))
        ASSERT_EQ(::lchown(e.path().c_str(), testing::kNobody, testing::kNobody), 0);
    }
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);

    const testing::StepResult run = testing::AsAnotherUser([&](std::string& told) {
      const int readable = ::open(unreadable.c_str(), O_RDONLY | O_CLOEXEC);
      if (readable >= 0) {
        ::close(readable);
        return testing::kCannotActAsAnotherUser;
      }
      testing::ScriptedUi ui;
      if (!restore) ui.clients = {"HARBOUR"};
      ui.folders = {restore ? source : backups};
      BackupRestoreRun r{restore, data, backups, "", 0};
      RealFolderOps ops;
      RunBackupRestore(r, ui, ops);
      for (const std::string& line : ui.log) told += line + "\n";
      return 0;
    });
    ::chmod(unreadable.c_str(), 0755);
    if (run.code == testing::kCannotActAsAnotherUser) GTEST_SKIP() << "the subfolder cannot be made unreadable";
    ASSERT_EQ(run.code, 0) << run.output;
    std::string told = (restore ? "Restore" : "Backup") + std::string(c.told);
    told.replace(told.find("{}"), 2, source);
    told += " (" + std::to_string(restore ? kRestoreHelpFolder : kBackupHelpFolder) + ")\n";
    EXPECT_NE(run.output.find(told), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("/proc/"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists((restore ? data : backups) + "HARBOUR"));
    EXPECT_EQ(testing::EntryNamedFrom(restore ? data : backups, "HARBOUR-copying"), "");
  }
}

}  // namespace
}  // namespace clientstore
