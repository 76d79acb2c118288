// The write side of the file helpers under failing file operations, read-only files,
// over-long paths and a journal that tries to reach outside its folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>

#include "core/Error.h"
#include "core/FailingFileOps.h"
#include "core/FileLimits.h"
#include "core/RandomAccessFile.h"
#include "core/Files.h"
#include "core/SaveJournal.h"
#include "core/UmaskCalls.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileOps;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "tavora-files-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    path_ += "/";
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.insert(e.path().filename().string());
    return names;
  }

 private:
  std::string path_;
};

int ErrorOf(const std::function<void()>& act) {
  try {
    act();
  } catch (const AppError& e) {
    return e.number();
  }
  return 0;
}

// Whichever operation of an atomic write fails, the old file stands with its
// permissions, no new file is left and the error names the file.
TEST(WriteFileAtomically, AnyFailedStepKeepsTheOldFile) {
  Folder dir;
  const std::string path = dir.File("f.txt");
  WriteFileAtomically(path, "old");
  ::chmod(path.c_str(), 0640);
  FailingFileOps counting;
  WriteFileAtomically(path, "old", counting);
  ASSERT_EQ(counting.count, 5);  // make, write, sync, close, rename
  for (int n = 1; n <= counting.count; ++n) {
    FailingFileOps ops;
    ops.failAt = n;
    try {
      WriteFileAtomically(path, "new", ops);
      FAIL() << n;
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), kErrDeviceIo) << n;
      EXPECT_NE(e.text().find(path), std::string::npos) << n;
    }
    EXPECT_EQ(ReadWholeFile(path), "old") << n;
    EXPECT_EQ(dir.Names(), std::set<std::string>{"f.txt"}) << n;
  }
  WriteFileAtomically(path, "new");
  EXPECT_EQ(ReadWholeFile(path), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A file written into a folder takes the folder's write bits: read and write for every
// class of user that may write the folder, and the folder's group when that group may
// write it; beyond that what the file it replaces allowed, or the umask for a new one.
// A class that may not write the folder loses any write permission the old file gave
// it. A file its owner has made read-only stays so, and a folder whose files only their
// owners may remove (the sticky bit) gives nothing.
TEST(GiveFolderPermissions, AFileTakesTheWriteBitsOfItsFolder) {
  constexpr gid_t kFolderGroup = 65534, kOldGroup = 65533;
  const bool administrator = ::geteuid() == 0;  // may give files any group
  const struct {
    mode_t umask, folder, old, file;  // old 0: no file there yet
  } cases[] = {
      {022, 0755, 0, 0644},     {022, 0775, 0, 0664},     {022, 02770, 0, 0664},    {077, 0775, 0, 0660},
      {022, 0777, 0, 0666},     {002, 0755, 0, 0644},     {0277, 0700, 0, 0600},    {022, 01777, 0, 0644},
      {022, 0775, 0644, 0664},  {022, 0755, 0600, 0600},  {027, 0775, 0640, 0660},  {022, 0777, 0640, 0666},
      {022, 0775, 0444, 0444},  {022, 01777, 0640, 0640}, {022, 0755, 0664, 0644},  {022, 02775, 0666, 0664},
      {022, 0700, 0666, 0644},  {022, 0755, 0646, 0644},  {022, 01777, 0666, 0666}, {022, 01775, 0666, 0664},
  };
  const mode_t saved = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.umask) + " " + std::to_string(c.folder) + " " + std::to_string(c.old));
    Folder dir;
    const std::string folder = dir.File("client"), path = folder + "/YEAR";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    if (c.old != 0) {
      WriteFileAtomically(path, "old");
      ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
      if (administrator) {
        ASSERT_EQ(::chown(path.c_str(), 0, kOldGroup), 0);
      }
    }
    if (administrator) {
      ASSERT_EQ(::chown(folder.c_str(), 0, kFolderGroup), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
    ::umask(c.umask);
    WriteFileAtomically(path, "new");
    ::umask(022);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.file);
    const bool groupWrites = (c.folder & (S_ISVTX | S_IWGRP)) == S_IWGRP;
    if (administrator && (groupWrites || c.old != 0)) {
      EXPECT_EQ(st.st_gid, groupWrites && (c.old == 0 || (c.old & S_IWUSR)) ? kFolderGroup : kOldGroup);
    }
  }
  ::umask(saved);
}

// The umask is read, never set, not even for a moment: meanwhile another thread may be
// creating a file, which would then get every permission.
TEST(CurrentUmask, ReadsTheUmaskWithoutChangingIt) {
  const mode_t saved = ::umask(027);
  Folder dir;
  testing::umaskCalls = 0;
  EXPECT_EQ(CurrentUmask(), 027u);
  WriteFileAtomically(dir.File("NEW"), "x");
  EXPECT_EQ(testing::umaskCalls, 0);
  struct stat st;
  ASSERT_EQ(::stat(dir.File("NEW").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ::umask(saved);
}

TEST(Files, OverLongPathIsAPathError) {
  Folder dir;
  const std::string longName = dir.File(std::string(300, 'A'));
  const std::string longPath = dir.Path() + std::string(5000, 'B') + "/F";
  for (const std::string& path : {longName, longPath}) {
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(path); }), kErrPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(path, "x"); }), kErrPathFileAccess);
    EXPECT_EQ(ProbeFile(path).errNumber, kErrPathFileAccess);
    EXPECT_EQ(ProbeFile(path).errorText, "Path/File access error");
  }
  const std::pair<int, int> mapped[] = {{ENAMETOOLONG, kErrPathFileAccess}, {ELOOP, kErrPathFileAccess},
                                        {EISDIR, kErrPathFileAccess},       {ENOENT, kErrFileNotFound},
                                        {EACCES, kErrPermissionDenied},    {EIO, kErrDeviceIo},
                                        {EBADF, kErrBadFileNumber}};
  for (auto [err, number] : mapped) EXPECT_EQ(ErrorNumberFromErrno(err), number) << err;
}

// A work file whose name is fixed is used as it stands only when it is this user's own
// file with no other name. Whatever else stands there -- a link to a file elsewhere
// (even one that is not there yet), a second name of another file, a FIFO -- is
// replaced by a new file, and what it led to is left untouched; a folder there is an
// error naming the file.
// A write to a work file that has been closed is told as such, naming the file, never as
// a failure of the device; the file is left as it was.
TEST(RandomAccessFile, AWriteAfterCloseIsABadFileNumber) {
  Folder dir;
  const std::string path = dir.File("nlf.tmp");
  RandomAccessFile file;
  file.Open(path);
  file.Write(0, "records");
  file.Close();
  try {
    file.Write(7, "more");
    FAIL() << "written to a closed file";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrBadFileNumber);
    EXPECT_EQ(e.text(), "Bad file name or number: " + path);
  }
  EXPECT_EQ(ReadWholeFile(path), "records");
}

TEST(OpenWorkFile, NeverWritesThroughALinkOrASecondName) {
  enum class Stands { Nothing, OwnFile, Link, DanglingLink, SecondName, Fifo, Folder };
  const struct {
    Stands stands;
    bool empty;
    const char* after;  // what the file holds once "new" is written at its start
  } cases[] = {
      {Stands::Nothing, false, "new"},    {Stands::OwnFile, false, "newt records"},
      {Stands::OwnFile, true, "new"},     {Stands::Link, false, "new"},
      {Stands::DanglingLink, false, "new"}, {Stands::SecondName, false, "new"},
      {Stands::Fifo, false, "new"},       {Stands::Folder, false, nullptr},
  };
  const mode_t saved = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stands) * 2 + c.empty);
    Folder dir, elsewhere;
    const std::string path = dir.File("nlf.tmp"), victim = elsewhere.File("mine");
    WriteFileAtomically(victim, "precious");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0775), 0);
    switch (c.stands) {
      case Stands::Nothing: break;
      case Stands::OwnFile: WriteFileAtomically(path, "kept records"); break;
      case Stands::Link: ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0); break;
      case Stands::DanglingLink: ASSERT_EQ(::symlink(elsewhere.File("made").c_str(), path.c_str()), 0); break;
      case Stands::SecondName: ASSERT_EQ(::link(victim.c_str(), path.c_str()), 0); break;
      case Stands::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); break;
      case Stands::Folder: ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); break;
    }
    if (!c.after) {
      try {
        OpenWorkFile(path, c.empty);
        FAIL();
      } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Path/File access error: " + path);
      }
      continue;
    }
    const int fd = OpenWorkFile(path, c.empty);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "new", 3, 0), 3);
    ASSERT_EQ(::close(fd), 0);
    EXPECT_EQ(ReadWholeFile(path), c.after);
    struct stat st, kept;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);  // the folder's write bits
    EXPECT_EQ(ReadWholeFile(victim), "precious");
    ASSERT_EQ(::stat(victim.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0600u);
    EXPECT_EQ(elsewhere.Names(), std::set<std::string>{"mine"});
  }
  ::umask(saved);
}

// Read-only is judged from the permission bits, so it holds for the administrator too.
TEST(RefuseReadOnlyFile, NamesAFileWithoutWritePermission) {
  Folder dir;
  const std::string path = dir.File("YEAR");
  WriteFileAtomically(path, "x");
  EXPECT_EQ(ErrorOf([&] { RefuseReadOnlyFile(path); }), 0);
  EXPECT_EQ(ErrorOf([&] { RefuseReadOnlyFile(dir.File("NEW")); }), 0);  // not there yet
  ::chmod(path.c_str(), 0444);
  try {
    RefuseReadOnlyFile(path);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
    EXPECT_EQ(e.text(), "Permission denied: " + path);
  }
  // A link to a read-only file is not the file: a save's rename replaces the link.
  const std::string link = dir.File("LINK");
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  EXPECT_EQ(ErrorOf([&] { RefuseReadOnlyFile(link); }), 0);
}

TEST(JournalledSave, ReplacesTogetherAndLeavesOnlyTheFiles) {
  Folder dir;
  WriteFileAtomically(dir.File("A"), "old a");
  SystemFileOps ops;
  JournalledSave save(dir.Path(), ops);
  save.Add("A", "new a");
  save.Add("B", "new b");
  EXPECT_EQ(ReadWholeFile(dir.File("A")), "old a");  // nothing replaced before the commit
  save.Commit();
  EXPECT_EQ(ReadWholeFile(dir.File("A")), "new a");
  EXPECT_EQ(ReadWholeFile(dir.File("B")), "new b");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(FinishInterruptedSave(dir.Path()), SaveRecovery::Nothing);

  // A save given up before its commit takes its new files with it.
  {
    JournalledSave abandoned(dir.Path(), ops);
    abandoned.Add("A", "newer a");
  }
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"A", "B"}));
}

// A file can go with the save: removed only once the journal is on disk, by the commit
// or by the recovery that finishes it, which names the files the save was changing.
TEST(JournalledSave, RemovesAFileTogetherWithTheRenames) {
  Folder dir;
  WriteFileAtomically(dir.File("A"), "old a");
  WriteFileAtomically(dir.File("B"), "old b");
  SystemFileOps ops;
  {
    JournalledSave save(dir.Path(), ops);
    save.Add("A", "new a");
    save.Remove("B");
    save.Remove("C");  // not there: nothing to do
    EXPECT_TRUE(fs::exists(dir.File("B")));
    save.Commit();
  }
  EXPECT_EQ(ReadWholeFile(dir.File("A")), "new a");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"A"}));

  WriteFileAtomically(dir.File("B"), "old b");
  WriteFileAtomically(dir.File("A.new~abcdef"), "newer a");
  WriteFileAtomically(dir.File(kSaveJournalFile), "save journal\n\tB\nA.new~abcdef\tA\nend\n");
  std::vector<std::string> names;
  EXPECT_EQ(FinishInterruptedSave(dir.Path(), &names), SaveRecovery::Completed);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(ReadWholeFile(dir.File("A")), "newer a");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"A"}));

  // A folder can be neither removed nor replaced: refused before anything changes.
  fs::create_directory(dir.File("D"));
  JournalledSave refused(dir.Path(), ops);
  EXPECT_THROW(refused.Remove("D"), AppError);
  EXPECT_THROW(refused.Add("D", "x"), AppError);

  // A link to a folder under a name is not a folder: the save replaces the link, and
  // the folder it led to stays as it was.
  Folder elsewhere;
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), dir.File("E").c_str()), 0);
  JournalledSave overLink(dir.Path(), ops);
  overLink.Add("E", "new e");
  overLink.Commit();
  EXPECT_EQ(ReadWholeFile(dir.File("E")), "new e");
  EXPECT_FALSE(fs::is_symlink(dir.File("E")));
  EXPECT_TRUE(elsewhere.Names().empty());
}

// A file moved with the save keeps its bytes and permissions under its new name: the
// same file given a second name, or a flushed copy where the file system has no such
// names. The old name stays until the journal is on disk.
TEST(JournalledSave, MovesAFileAsARenameWould) {
  struct NoLinks : FailingFileOps {
    int Link(const std::string&, const std::string&) override {
      errno = EPERM;
      return -1;
    }
  };
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "no links");
    Folder dir;
    WriteFileAtomically(dir.File("A"), "bytes of a");
    ::chmod(dir.File("A").c_str(), 0640);
    struct stat old;
    ASSERT_EQ(::stat(dir.File("A").c_str(), &old), 0);
    SystemFileOps system;
    NoLinks noLinks;
    FileOps& ops = links ? static_cast<FileOps&>(system) : noLinks;
    {
      JournalledSave save(dir.Path(), ops);
      save.Move("A", "B");
      EXPECT_EQ(ReadWholeFile(dir.File("A")), "bytes of a");
      EXPECT_EQ(dir.Names().size(), 2u);  // A and the new name made beside
      save.Commit();
    }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"B"}));
    EXPECT_EQ(ReadWholeFile(dir.File("B")), "bytes of a");
    struct stat moved;
    ASSERT_EQ(::stat(dir.File("B").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mode & 07777, 0640u);
    EXPECT_EQ(moved.st_ino == old.st_ino, links);

    // Given up before the commit: the new name goes, the file stays as it was.
    {
      JournalledSave abandoned(dir.Path(), ops);
      abandoned.Move("B", "C");
    }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"B"}));
  }
}

// A journal is read back from disk: names that would reach outside the folder, or a
// journal that is not whole, are not followed; the new files are removed instead.
TEST(FinishInterruptedSave, FollowsOnlyAWholeJournalOfPlainNames) {
  Folder outer;
  fs::create_directory(outer.File("C"));
  const std::string folder = outer.File("C/");
  WriteFileAtomically(outer.File("X"), "outside");
  WriteFileAtomically(outer.File("X.new~abcdef"), "planted");
  WriteFileAtomically(folder + "Y", "old y");
  const std::string journals[] = {
      "save journal\n../X.new~abcdef\t../X\nend\n",
      "save journal\nY.new~abcdef\tY\n",                // no end line
      "save journal\nY.new~abcdef\tZ\nend\n",           // not the file's own new file
      // too large to be a journal of ours
      "save journal\n" + std::string(kSaveJournalFileLimit, '\n') + "Y.new~abcdef\tY\nend\n",
  };
  for (const std::string& journal : journals) {
    WriteFileAtomically(folder + "Y.new~abcdef", "new y");
    WriteFileAtomically(folder + kSaveJournalFile, journal);
    EXPECT_EQ(FinishInterruptedSave(folder), SaveRecovery::Kept) << journal;
    EXPECT_EQ(ReadWholeFile(outer.File("X")), "outside");
    EXPECT_EQ(ReadWholeFile(folder + "Y"), "old y");
    EXPECT_FALSE(fs::exists(folder + "Z"));
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "Y");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
  }
  WriteFileAtomically(folder + "Y.new~abcdef", "new y");
  WriteFileAtomically(folder + kSaveJournalFile, "save journal\nY.new~abcdef\tY\nend\n");
  EXPECT_EQ(FinishInterruptedSave(folder), SaveRecovery::Completed);
  EXPECT_EQ(ReadWholeFile(folder + "Y"), "new y");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

// A lone file's new file (the wizard's, a backup's or a restore's) is no save's: the
// save's recovery neither follows nor reports it, and the opening removes it (a link
// under such a name is removed, not followed; a folder stays) without a word.
TEST(RemoveLoneTemporaries, RemovesWhatALoneWriteLeftAndNothingOfASave) {
  Folder outer;
  fs::create_directory(outer.File("C"));
  const std::string folder = outer.File("C/");
  WriteFileAtomically(outer.File("kept"), "outside");
  WriteFileAtomically(folder + "L1CTL", "control");
  FailingFileOps stopped;
  stopped.failAt = 5;  // made, written, flushed and closed; stopped before the rename
  stopped.stops = true;
  EXPECT_THROW(WriteFileAtomically(folder + "L1CTL", "new control", stopped, TemporaryKind::Lone), AppError);
  fs::create_symlink(outer.File("kept"), folder + "CLIST.part~Ab3dE9");
  fs::create_directory(folder + "SUB.part~Ab3dE9");
  std::set<std::string> lone, save;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (IsLoneTemporaryName(name)) lone.insert(name);
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
  EXPECT_EQ(lone.size(), 3u);
  std::vector<std::string> names;
  EXPECT_EQ(FinishInterruptedSave(folder, &names), SaveRecovery::Nothing);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 4);

  WriteFileAtomically(folder + "310325.new~abcdef", "a save's");
  RemoveLoneTemporaries(folder);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"L1CTL", "SUB.part~Ab3dE9", "310325.new~abcdef"}));
  EXPECT_EQ(ReadWholeFile(folder + "L1CTL"), "control");
  EXPECT_EQ(ReadWholeFile(outer.File("kept")), "outside");
}

}  // namespace
}  // namespace core
