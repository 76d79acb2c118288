// Backup and restore of client folders, driven through a scripted window layer: the
// path rules, the refusals, the whole-folder copy and the file-by-file copy with its
// date rule, and a failure at any file operation.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <filesystem>
#include <map>

#include "AnotherUser.h"
#include "BackupScript.h"
#include "SwappedFolder.h"
#include "TestFolder.h"
#include "clientstore/BackupRestore.h"
#include "core/Files.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUi;
using testing::TempFolder;

constexpr std::int64_t kMinute = 60LL * 1000000000;

// A data path with client ABC and an empty backup folder beside it.
struct Roots {
  Roots() {
    fs::create_directories(data + "ABC/SUB");
    fs::create_directories(backup);
    Write(data + "ABC/L1CTL", "control");
    Write(data + "ABC/CLIST", "codes");
    Write(data + "ABC/SUB/inner", "inner");
    Write(data + "ABC/.hidden", "hidden");
  }
  static void Write(const std::string& path, const std::string& bytes) { core::WriteFileAtomically(path, bytes); }
  static std::int64_t Time(const std::string& path) {
    RealFolderOps ops;
    return ops.ModifiedTime(path);
  }
  static void SetTime(const std::string& path, std::int64_t ns) {
    RealFolderOps ops;
    ops.SetModifiedTime(path, ns);
  }
  TempFolder root;
  std::string data = root.File("data/");
  std::string backup = root.File("bk/");
};

std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    files[name] = e.is_symlink() ? "link" : e.is_regular_file() ? core::ReadWholeFile(e.path().string()) : "/";
  }
  return files;
}

TEST(BackupRestore, PathsOfTheFolderAndTheClient) {
  const struct {
    const char* chosen;
    const char* folder;
  } backups[] = {{"/bk/ABC/", "/bk/"}, {"/bk/abc", "/bk/"}, {"/bk/XABC/", "/bk/XABC/"}, {"/bk", "/bk/"},
                 {"/ABC/", "/"}};
  for (const auto& c : backups) EXPECT_EQ(BackupFolderOf(c.chosen, "ABC"), c.folder) << c.chosen;

  const struct {
    const char* chosen;
    const char* folder;
    const char* client;
  } restores[] = {{"/bk/ABC/", "/bk/", "ABC"}, {"/bk/abc", "/bk/", "ABC"}, {"/", "", ""},
                  {"/bk/AB-C/", "", ""},       {"/bk/ABCDEFGHI", "", ""}, {"ABC", "", ""}};
  for (const auto& c : restores) {
    const RestoreSource s = RestoreSourceOf(c.chosen);
    EXPECT_EQ(s.Folder, c.folder) << c.chosen;
    EXPECT_EQ(s.ClientRef, c.client) << c.chosen;
  }

  std::vector<std::string> names = {"ZZ", "B0000000x", "A", "B0000000a", "AB"};
  SortByFirstEight(names);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "AB", "B0000000x", "B0000000a", "ZZ"}));
}

// The folder step offers the folder chosen last; while none has been chosen, the folder
// that holds the client data path rather than the unset "C:".
TEST(BackupRestore, TheFolderStepProposesTheDataPathsParentUntilAFolderIsChosen) {
  const struct {
    bool restore;
    const char* backupPath;
    const char* dataPath;
    const char* proposed;
  } cases[] = {{false, "C:", "/srv/tavora/clients/", "/srv/tavora/"},
               {true, "C:", "/srv/tavora/clients/", "/srv/tavora/"},
               {false, "", "/clients/", "/"},
               {false, "/media/usb/", "/srv/tavora/clients/", "/media/usb/"}};
  for (const auto& c : cases) {
    ScriptedUi ui;
    ui.clients = {"ABC"};
    BackupRestoreRun run{c.restore, c.dataPath, c.backupPath, "", 0};
    RealFolderOps ops;
    RunBackupRestore(run, ui, ops);  // the folder step is left with Esc
    const std::string item = c.restore ? "Restore " : "Backup ";
    const auto asked = std::find_if(ui.log.begin(), ui.log.end(),
                                    [](const std::string& line) { return line.rfind("folder ", 0) == 0; });
    ASSERT_NE(asked, ui.log.end()) << c.backupPath;
    EXPECT_EQ(asked->substr(0, asked->rfind(' ')), "folder " + item + c.proposed) << c.backupPath;
    EXPECT_EQ(std::count_if(ui.log.begin(), ui.log.end(), [](const std::string& l) { return l.rfind("saved", 0) == 0; }),
              0) << "nothing was chosen, so nothing is remembered";
  }
}

TEST(BackupRestore, ABackupIntoANewFolderCopiesTheWholeClientWithItsTimes) {
  Roots r;
  fs::create_symlink("CLIST", r.data + "ABC/LINK");
  Roots::Write(r.data + "ABC/L.TMP", "");
  fs::remove(r.data + "ABC/L.TMP");  // the client is not open
  Roots::SetTime(r.data + "ABC/SUB/inner", 1'600'000'000LL * 1000000000);
  ScriptedUi ui;
  ui.clients = {"abc"};
  ui.folders = {r.backup + "ABC/"};
  BackupRestoreRun run{false, r.data, r.root.File("old"), "", 0};
  RealFolderOps ops;
  RunBackupRestore(run, ui, ops);

  EXPECT_EQ(run.BackupPath, r.backup);
  EXPECT_EQ(ui.requests.at(0).Caption, "Backup");
  EXPECT_EQ(ui.requests.at(0).HelpId, 6520);
  EXPECT_FALSE(ui.requests.at(0).ShowClientList || ui.requests.at(0).ShowNewClient);
  auto expected = Tree(r.data + "ABC/");
  expected.erase("LINK");
  EXPECT_EQ(Tree(r.backup + "ABC/"), expected);
  EXPECT_EQ(Roots::Time(r.backup + "ABC/SUB/inner"), 1'600'000'000LL * 1000000000);
  EXPECT_EQ(ui.log.back(), "Backup ABC: Complete (6570)");
  EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), "saved " + r.backup), ui.log.end());
}

// A whole-folder copy, either way, leaves out what runs leave in a client folder: the
// mark of a restore cut short and a new file that a copy cut short left beside (and
// the lock, as ever). A backup of a client holding them, restored whole, is then never
// told at its openings as a restore that did not finish.
TEST(BackupRestore, AWholeFolderCopyLeavesOutARestoresMarkAndWhatACopyLeftBeside) {
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "backup");
    Roots r;
    const std::string src = (restore ? r.backup : r.data) + "ABC/";
    if (restore) fs::rename(r.data + "ABC", src);
    Roots::Write(src + kRestoreMark, "");
    Roots::Write(src + "CLIST.part~Ab3dE9", "left beside");
    auto expected = Tree(src);
    expected.erase(kRestoreMark);
    expected.erase("CLIST.part~Ab3dE9");
    ScriptedUi ui;
    if (!restore) ui.clients = {"ABC"};
    ui.folders = {restore ? src : r.backup};
    BackupRestoreRun run{restore, r.data, r.backup, "", 0};
    RealFolderOps ops;
    RunBackupRestore(run, ui, ops);
    EXPECT_EQ(ui.log.back(), restore ? "Restore ABC: Complete (6580)" : "Backup ABC: Complete (6570)");
    EXPECT_EQ(Tree((restore ? r.data : r.backup) + "ABC/"), expected);
  }
}

// A folder standing under the name a whole-folder copy once staged into ("ABC-copying")
// was not made by this run: what a copy killed part way left, or another client's
// folder that someone who may write the data path renamed to that name. It stays where
// it is with its files, and the copy completes through a staging folder of its own.
TEST(BackupRestore, AFolderUnderAnOldStagingNameIsLeftAsItIs) {
  Roots r;
  fs::rename(r.data + "ABC", r.backup + "ABC");
  fs::create_directories(r.data + "OTHER");
  Roots::Write(r.data + "OTHER/310325", "the other client's year");
  fs::rename(r.data + "OTHER", r.data + "ABC-copying");
  ScriptedUi ui;
  ui.folders = {r.backup + "ABC/"};
  BackupRestoreRun run{true, r.data, r.backup, "", 0};
  RealFolderOps ops;
  RunBackupRestore(run, ui, ops);
  EXPECT_EQ(ui.log.back(), "Restore ABC: Complete (6580)");
  EXPECT_EQ(Tree(r.data + "ABC/"), Tree(r.backup + "ABC/"));
  EXPECT_EQ(Tree(r.data + "ABC-copying/"),
            (std::map<std::string, std::string>{{"310325", "the other client's year"}}));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(r.data)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ABC", "ABC-copying"}));
}

TEST(BackupRestore, RefusalsAskAgain) {
  Roots r;
  fs::create_directories(r.backup + "ABC");
  Roots::Write(r.backup + "ABC/L.TMP", "");
  fs::create_symlink(r.data, r.root.File("link"));
  ScriptedUi ui;
  // Restore: "/" is too short and asked again; a path without a valid reference names
  // no client; the data path itself, through a link, is the same path; then a client
  // open elsewhere is refused.
  ui.folders = {"/", r.backup + "AB-C", "xy/ABCDEFGHI", r.root.File("link/ABC/"), r.backup + "ABC/"};
  BackupRestoreRun run{true, r.data, r.backup, "", 0};
  RealFolderOps ops;
  r.Write(r.data + "ABC/L.TMP", "");
  RunBackupRestore(run, ui, ops);
  const std::vector<std::string> expected = {
      "folder Restore " + r.backup + " 6550",
      "folder Restore " + r.backup + " 6550",
      "box Restore client: Please select a client",
      "folder Restore " + r.backup + " 6550",
      "box Restore client: Please select a client",
      "folder Restore " + r.backup + " 6550",
      "box Restore client: Cannot use same path",
      "folder Restore " + r.backup + " 6550",
      "Restore: Client:  ABC (6550)",
      "Client ABC: Already in use (7070)",
  };
  EXPECT_EQ(ui.log, expected);

  // Backup into the client's own folder is the same path too.
  ScriptedUi inside;
  inside.clients = {"ABC"};
  inside.folders = {r.data + "ABC/SUB/"};
  BackupRestoreRun backup{false, r.data, r.backup, "", 0};
  RunBackupRestore(backup, inside, ops);
  EXPECT_EQ(inside.log.at(1), "box Backup: Cannot use same path");
  EXPECT_FALSE(fs::exists(r.data + "ABC/SUB/ABC"));
}

TEST(BackupRestore, FilesOneByOneFollowTheDateRule) {
  Roots r;
  const std::string src = r.backup + "ABC/", dst = r.data + "ABC/";
  fs::create_directories(src + "NEWSUB");
  const std::int64_t t = Roots::Time(dst + "CLIST");
  // name: source time offset against the destination (minutes), or none there.
  const struct {
    const char* name;
    std::int64_t minutes;
    bool there;
  } files[] = {{"A1MIN", 1, true}, {"B10MIN", 10, true}, {"COLDER1", -1440, true}, {"DNEW", 0, false},
               {"EOLDER2", -1440, true}, {"FOLDER3", -1440, true}};
  for (const auto& f : files) {
    Roots::Write(src + f.name, std::string("new ") + f.name);
    Roots::SetTime(src + f.name, t + f.minutes * kMinute);
    if (f.there) {
      Roots::Write(dst + f.name, std::string("old ") + f.name);
      Roots::SetTime(dst + f.name, t);
    }
  }
  Roots::Write(src + ".hidden2", "x");
  // What a copy cut short left beside, and the mark of a restore cut short, are no
  // client files.
  Roots::Write(src + "CLIST.part~Ab3dE9", "left beside");
  Roots::Write(src + kRestoreMark, "");
  Roots::Write(dst + "EXTRA", "kept");
  ScriptedUi ui;
  ui.folders = {src};
  ui.older = {kSkipFile, kCopyAllFiles};
  BackupRestoreRun run{true, r.data, r.backup, "", 0};
  RealFolderOps ops;
  RunBackupRestore(run, ui, ops);

  const auto read = [&](const char* name) { return core::ReadWholeFile(dst + name); };
  EXPECT_EQ(read("A1MIN"), "new A1MIN");  // within the tolerance, but other bytes
  EXPECT_EQ(read("B10MIN"), "new B10MIN");
  EXPECT_EQ(read("COLDER1"), "old COLDER1");
  EXPECT_EQ(read("DNEW"), "new DNEW");
  EXPECT_EQ(read("EOLDER2"), "new EOLDER2");
  EXPECT_EQ(read("FOLDER3"), "new FOLDER3");
  EXPECT_EQ(Roots::Time(dst + "B10MIN"), t + 10 * kMinute);
  EXPECT_EQ(read("EXTRA"), "kept");
  EXPECT_FALSE(fs::exists(dst + ".hidden2"));
  EXPECT_FALSE(fs::exists(dst + "CLIST.part~Ab3dE9"));
  EXPECT_FALSE(fs::exists(dst + kRestoreMark));  // the restore came to its end
  EXPECT_FALSE(fs::exists(dst + "NEWSUB"));
  EXPECT_EQ(std::count_if(ui.log.begin(), ui.log.end(), [](const std::string& s) { return s.rfind("older", 0) == 0; }),
            2);
  EXPECT_EQ(ui.log.back(), "Restore ABC: Complete (6580)");
  EXPECT_DOUBLE_EQ(ui.last, 1.0);

  // Cancel stops after the file shown.
  Roots::SetTime(dst + "COLDER1", t + 2880 * kMinute);
  Roots::SetTime(dst + "EOLDER2", t + 2880 * kMinute);
  ScriptedUi cancel;
  cancel.folders = {src};
  cancel.older = {kCancelCopy};
  RunBackupRestore(run, cancel, ops);
  EXPECT_EQ(read("EOLDER2"), "new EOLDER2");
  EXPECT_EQ(cancel.log.back(), "Restore ABC: Cancelled (6580)");

  // An empty source folder.
  fs::remove_all(src);
  fs::create_directories(src);
  ScriptedUi empty;
  empty.folders = {src};
  RunBackupRestore(run, empty, ops);
  EXPECT_EQ(empty.log.back(), "Client  ABC: No files on path " + src + " (6550)");
}

// A file changed after the backup, and restored within the time the date rule counts
// as the same (0.002 day): the times cannot tell the two apart, the bytes can. A
// client file changed a minute (or a second) after the backup, to other bytes of the
// same length or another length, asks the older-file question, and "Copy this file"
// brings the backup's copy back; one changed a minute before is copied without a
// question, as is one whose time is the same; one whose bytes are the backup's stays,
// without a question.
TEST(BackupRestore, AFileChangedWithinTheToleranceIsNotTheSameUnlessItsBytesAre) {
  const struct {
    const char* what;
    const char* client;        // the client's file, changed after the backup
    std::int64_t changedAfter;  // nanoseconds after the backup's time
    bool asked;
    bool restored;
  } cases[] = {
      {"a minute after, other bytes", "310325 changed", 60LL * 1000000000, true, true},
      {"a minute after, same length", "310325 backuP", 60LL * 1000000000, true, true},
      {"a second after", "310325 changed", 1000000000LL, true, true},
      {"at the same time", "310325 changed", 0, false, true},
      {"a minute before", "310325 changed", -60LL * 1000000000, false, true},
      {"a minute after, the same bytes", "310325 backup", 60LL * 1000000000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Roots r;
    const std::string src = r.backup + "ABC/", dst = r.data + "ABC/";
    fs::create_directories(src);
    Roots::Write(src + "310325", "310325 backup");
    const std::int64_t backedUp = Roots::Time(src + "310325");
    Roots::Write(dst + "310325", c.client);
    Roots::SetTime(dst + "310325", backedUp + c.changedAfter);
    ScriptedUi ui;
    ui.folders = {src};
    ui.older = {kCopyFile};
    BackupRestoreRun run{true, r.data, r.backup, "", 0};
    RealFolderOps ops;
    RunBackupRestore(run, ui, ops);
    const bool asked = std::count_if(ui.log.begin(), ui.log.end(),
                                     [](const std::string& l) { return l.starts_with("older Restore "); }) == 1;
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(core::ReadWholeFile(dst + "310325"), c.restored ? "310325 backup" : c.client);
    EXPECT_EQ(Roots::Time(dst + "310325"), c.restored ? backedUp : backedUp + c.changedAfter);
    EXPECT_EQ(ui.log.back(), "Restore ABC: Complete (6580)");
  }
}

// Every file operation of a restore failed in turn: the folder holds whole files only
// (old or new), no staging file or folder, and a second run completes the copy.
TEST(BackupRestore, AFailureAtAnyOperationLeavesWholeFilesAndASecondRunSucceeds) {
  for (bool wholeFolder : {true, false}) {
    Roots r;
    const std::string src = r.backup + "ABC/", dst = r.data + "ABC/";
    fs::create_directories(src + "SUB");
    for (const char* name : {"L1CTL", "CLIST", "310325", "2503TBAS", "SUB/inner"})
      Roots::Write(src + name, std::string("backup ") + name);
    if (wholeFolder) fs::remove_all(dst);
    const auto before = Tree(dst);
    const auto wanted = [&] {
      auto t = Tree(src);
      if (!wholeFolder) {  // subfolders are copied only with the whole folder
        t = Tree(dst);
        for (const char* name : {"L1CTL", "CLIST", "310325", "2503TBAS"}) t[name] = std::string("backup ") + name;
      }
      return t;
    }();
    for (const char* name : {"L1CTL", "CLIST", "310325", "2503TBAS"})
      Roots::SetTime(src + name, Roots::Time(src + name) + 10 * kMinute);

    FailingFolderOps counting;
    {
      TempFolder scratch;
      fs::create_directories(scratch.File("data"));
      fs::copy(r.data, scratch.File("data"), fs::copy_options::recursive);
      ScriptedUi ui;
      ui.folders = {src};
      BackupRestoreRun run{true, scratch.File("data/"), r.backup, "", 0};
      RunBackupRestore(run, ui, counting);
      ASSERT_EQ(ui.log.back(), "Restore ABC: Complete (6580)");
    }
    ASSERT_GE(counting.Count(), 4) << wholeFolder;
    for (int n = 1; n <= counting.Count(); ++n) {
      fs::remove_all(dst);
      if (!before.empty()) {
        fs::create_directories(dst + "SUB");
        for (const auto& [name, bytes] : before)
          if (bytes != "/") Roots::Write(dst + name, bytes);
      }
      ScriptedUi ui;
      ui.folders = {src, src};
      BackupRestoreRun run{true, r.data, r.backup, "", 0};
      FailingFolderOps failing(n);
      std::map<std::string, std::string> after;
      bool failed = false;
      ui.OnError([&] {
        failed = true;
        after = Tree(dst);
      });
      RunBackupRestore(run, ui, failing);
      EXPECT_TRUE(failed) << wholeFolder << " " << n;
      if (wholeFolder) {
        EXPECT_TRUE(after.empty()) << n;
      } else {
        for (const auto& [name, bytes] : after) {
          if (name == kRestoreMark) continue;  // told at the next opening
          const auto old = before.find(name), now = wanted.find(name);
          EXPECT_TRUE((old != before.end() && old->second == bytes) || (now != wanted.end() && now->second == bytes))
              << name << " " << n;
        }
      }
      EXPECT_EQ(testing::EntryNamedFrom(r.data, "ABC-copying"), "") << n;
      // The run went back to the folder choice, where the second answer copied all.
      EXPECT_EQ(ui.log.back(), "Restore ABC: Complete (6580)") << wholeFolder << " " << n;
      EXPECT_EQ(Tree(dst), wanted) << wholeFolder << " " << n;
    }
  }
}

// Two users share the data path through its group. User A puts a link to a file of
// user B's under the name a restored file was once copied beside (".310325.copying");
// B's restore, file by file, then replaces the client's file with a file of its own,
// and B's file behind the link is as it was.
TEST(BackupRestore, ALinkPutBesideARestoredFileByAnotherUserIsNeverWrittenThrough) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  constexpr uid_t kUserA = 65533, kUserB = testing::kNobody;
  constexpr gid_t kShared = testing::kNobody;
  Roots r;
  const std::string src = r.backup + "ABC/", dst = r.data + "ABC/";
  fs::create_directories(src);
  Roots::Write(dst + "310325", "old year");
  Roots::Write(src + "310325", "backed-up year");
  Roots::SetTime(src + "310325", Roots::Time(dst + "310325") + 10 * kMinute);
  ASSERT_EQ(::chmod(r.root.Path().c_str(), 0755), 0);
  for (const std::string& folder : {r.data, dst}) {
    ASSERT_EQ(::chown(folder.c_str(), 0, kShared), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
  }
  const testing::PrivateFile bs(r.root.Path(), kUserB);
  ASSERT_TRUE(testing::PlantLinks(bs.Path(), {dst + ".310325.copying"}, kUserA, {kShared}));
  const testing::StepResult b = testing::AsAnotherUser(
      [&](std::string& told) {
        RealFolderOps ops;
        told = testing::RestoreFrom(r.data, r.backup, src, ops).back();
        return 0;
      },
      kUserB, kUserB, {kShared});
  ASSERT_EQ(b.code, 0);
  EXPECT_EQ(b.output, "Restore ABC: Complete (6580)");
  EXPECT_TRUE(bs.Untouched());
  EXPECT_EQ(core::ReadWholeFile(dst + "310325"), "backed-up year");
  struct stat st;
  ASSERT_EQ(::lstat((dst + "310325").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, kUserB);
}

}  // namespace
}  // namespace clientstore
