// Two imports into one output folder: the second started while the first writes is
// kept out with a word and writes nothing, and the first completes, its database whole.
// And what a run killed while it wrote the tree file left is removed by the next run,
// that and nothing else.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/Error.h"
#include "support/TempFolder.h"
#include "taxtree/import/Import.h"
#include "taxtree/import/ImportTestSupport.h"
#include "taxtree/import/WorkingCopy.h"

namespace {

namespace fs = std::filesystem;
using taxtree::import::ImportOptions;
using taxtree::import::ImportTaxonomy;

// The first import, in a child process, stops inside its database's commit: it has
// written every table into its working copy and holds it open. It tells so through
// `gReady` and waits there until a byte comes through `gGo`.
int gReady = -1, gGo = -1;

int WaitInsideTheCommit(void*) {
  static bool stopped = false;
  if (stopped) return 0;
  stopped = true;
  if (::write(gReady, "!", 1) != 1) ::_exit(3);
  char go = 0;
  if (::read(gGo, &go, 1) != 1) ::_exit(4);
  return 0;
}

int WatchCommits(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(db, &WaitInsideTheCommit, nullptr);
  return SQLITE_OK;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else
      result = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

class ImportLockTest : public ::testing::Test {
 protected:
  ImportOptions Options() const {
    ImportOptions options;
    options.releaseFolder = importtest::kFixture + "/release";
    options.outputFolder = out;
    options.minimumSetFile = importtest::kFixture + "/minimum-set.txt";
    return options;
  }
  void ExpectTheFixturesImport() const {
    const std::string db = out + "TreecodesFRS102.sqlite";
    EXPECT_EQ(IntegrityCheck(db), "ok");
    EXPECT_EQ(importtest::DumpDatabase(db), importtest::ReadBytes(importtest::kFixture + "/expected/tables.txt"));
    EXPECT_EQ(importtest::ReadBytes(out + "TreeViewFRS102.csv"),
              importtest::ReadBytes(importtest::kFixture + "/expected/TreeViewFRS102.csv"));
  }
  void SetUp() override {
    out = temp.Root() + "out/";
    fs::create_directories(out);
  }
  testsupport::TempFolder temp;
  std::string out;
};

TEST_F(ImportLockTest, ASecondImportIntoTheFolderIsKeptOutWhileTheFirstWrites) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    gReady = ready[1];
    gGo = go[0];
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&WatchCommits));
    try {
      ImportTaxonomy(Options());
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char told = 0;
  const bool writing = ::read(ready[0], &told, 1) == 1;
  ::close(ready[0]);
  if (writing) {
    ASSERT_TRUE(fs::exists(out + "TreecodesFRS102.sqlite.new~import"));
    // In this process, and as the command a second user runs.
    try {
      ImportTaxonomy(Options());
      ADD_FAILURE() << "the second import went on";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrFileAlreadyOpen);
      EXPECT_NE(e.text().find(out), std::string::npos) << e.text();
      EXPECT_NE(e.text().find("another taxonomy import is writing into this folder"), std::string::npos) << e.text();
    }
    const std::string errors = temp.Root() + "second.txt";
    const std::string command = std::string(TAVORA_IMPORTER) + " '" + importtest::kFixture + "/release' '" +
                                out + "' >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(importtest::ReadBytes(errors).find("another taxonomy import is writing into this folder"),
              std::string::npos)
        << importtest::ReadBytes(errors);
    fs::remove(errors);
    // The first's working copy is as it left it, and nothing stands in place yet.
    EXPECT_TRUE(fs::exists(out + "TreecodesFRS102.sqlite.new~import"));
    EXPECT_FALSE(fs::exists(out + "TreecodesFRS102.sqlite"));
  }
  ASSERT_EQ(::write(go[1], "!", 1), 1);
  ::close(go[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(writing) << "the first import ended before its commit, status " << status;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first import did not complete: " << status;
  ExpectTheFixturesImport();
  // Nothing is left beside the two files, the lock file neither.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"TreeViewFRS102.csv", "TreecodesFRS102.sqlite"}));
}

// A run killed after it wrote the new tree file and before it renamed it leaves the file
// under its unique name; the next run removes it, and leaves what only looks like one
// (another file's, an ending of another length, a folder) and a link's target as they are.
TEST_F(ImportLockTest, TheNextRunRemovesTheTreeFileAKilledRunLeft) {
  const std::string elsewhere = temp.Root() + "elsewhere.csv";
  std::ofstream(elsewhere, std::ios::binary) << "not the import's";
  const char* left[] = {"TreeViewFRS102.csv.new~a1B2c3", "TreeViewFRS102DPL.csv.new~zzzzzz",
                        "TreeViewUKGAAP.csv.new~000000"};
  const char* kept[] = {"TreeViewFRS102.csv.new~a1B2c", "TreeViewFRS102.csv.new~a1B2c3d", "Other.csv.new~a1B2c3",
                        "TreeViewFRS102.csv.keep", "TreeViewFRS102.csv.new~a.B2c3"};
  for (const char* name : left) std::ofstream(out + name, std::ios::binary) << "1|half a tree";
  for (const char* name : kept) std::ofstream(out + name, std::ios::binary) << "mine";
  const std::string linked = out + "TreeViewFRS102DPLProper.csv.new~L1nk00";
  ASSERT_EQ(::symlink(elsewhere.c_str(), linked.c_str()), 0);
  const std::string folder = out + "TreeViewFRS102.csv.new~folder";
  fs::create_directory(folder);

  const taxtree::import::ImportReport report = ImportTaxonomy(Options());
  ExpectTheFixturesImport();
  for (const char* name : left) {
    EXPECT_FALSE(fs::exists(out + name)) << name;
    EXPECT_NE(std::find(report.lines.begin(), report.lines.end(),
                        std::string(name) + ": removed, left by an import that was stopped"),
              report.lines.end())
        << name;
  }
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_EQ(importtest::ReadBytes(elsewhere), "not the import's");
  EXPECT_TRUE(fs::is_directory(folder));
  for (const char* name : kept) EXPECT_EQ(importtest::ReadBytes(out + name), "mine") << name;
}

// What stands under the lock file's name and is no plain file stops the import, naming
// it; a link's target is never touched, and nothing is written.
TEST_F(ImportLockTest, ALinkOrAFolderUnderTheLockFilesNameStopsTheImport) {
  const std::string lock = out + taxtree::import::kImportLockFileName;
  const std::string elsewhere = temp.Root() + "elsewhere.lock";
  std::ofstream(elsewhere, std::ios::binary) << "not the import's";
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a folder");
    if (link) ASSERT_EQ(::symlink(elsewhere.c_str(), lock.c_str()), 0);
    else fs::create_directory(lock);
    try {
      ImportTaxonomy(Options());
      ADD_FAILURE() << "the import went on";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrPermissionDenied);
      EXPECT_NE(e.text().find(lock), std::string::npos) << e.text();
      EXPECT_NE(e.text().find(link ? "a link stands under its name" : "a folder stands under its name"),
                std::string::npos)
          << e.text();
    }
    EXPECT_EQ(importtest::ReadBytes(elsewhere), "not the import's");
    EXPECT_FALSE(fs::exists(out + "TreecodesFRS102.sqlite"));
    fs::remove(lock);
  }
  // A lock file a killed run left is taken over.
  std::ofstream(lock, std::ios::binary) << "";
  ImportTaxonomy(Options());
  ExpectTheFixturesImport();
}

}  // namespace
