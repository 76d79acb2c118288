// The practice database as the program opens it at its start: only read.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "clientstore/PracticeDatabase.h"

#include "../clientstore/AnotherUser.h"
#include "../shell/PlantedBeside.h"
#include "AppDriver.h"

namespace apptest {

// The practice database's folder, which anyone may write, holds another user's journal
// of an unfinished change beside "Hesperline.sqlite": the start says the database could
// not be opened, naming the journal, and the database, the journal and the folder are
// as they were.
TEST_F(AppRoad, AnotherUsersJournalBesideThePracticeDatabaseIsNeverPlayedIn) {
  if (!clientstore::testing::CanActAsAnotherUser()) GTEST_SKIP() << "needs the administrator to act as another user";
  const std::string folder = install.folder.Root() + "practice/", path = folder + "Hesperline.sqlite";
  // The other user reaches the folder through the test's own, made for this user alone.
  ASSERT_EQ(::chmod(install.folder.Root().c_str(), 0755), 0);
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (32);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  const std::string before = shell::testing::FileBytes(path);
  const clientstore::testing::StepResult step = clientstore::testing::AsAnotherUser(
      [&](std::string& output) { return shell::testing::PlantBeside(path, shell::testing::Planted::Journal, output); });
  ASSERT_EQ(step.code, 0) << step.output;
  const std::string journal = shell::testing::FileBytes(path + "-journal");
  std::ofstream(install.configFolder + "registry.ini") << "[RV+/Controls]\nDataPath=" << folder << "\n";

  // The box comes while the program starts, before a script could be given: it is
  // dismissed with its only button, and looked at here.
  StartProgram();
  const auto told = [&](const SeenBox& box) {
    return box.text.find("The practice database could not be opened: ") != std::string::npos &&
           box.text.find(path + "-journal") != std::string::npos;
  };
  EXPECT_EQ(std::count_if(boxes->seen.begin(), boxes->seen.end(), told), 1);
  std::erase_if(boxes->unexpected, told);
  EXPECT_FALSE(app->practiceDb.IsOpen());
  EXPECT_TRUE(shell::testing::FileBytes(path) == before) << "the practice database changed";
  EXPECT_TRUE(shell::testing::FileBytes(path + "-journal") == journal) << "the journal changed or went";
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
}

namespace {

// A practice database holding upgrade number 32 in `folder`, made anew under a short
// name in `root` (SQLite itself makes none under a name of 512 bytes or more) and moved
// into it.
void MakePracticeDatabase(const std::string& root, const std::string& folder) {
  const std::string made = root + "made.sqlite";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(made.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (32);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  ASSERT_EQ(std::rename(made.c_str(), (folder + "Hesperline.sqlite").c_str()), 0);
}

}  // namespace

// The start has opened the practice database, in a folder anyone may write (the sticky
// bit set), and found it up to date; another user then puts a journal of his beside it.
// The upgrade check of the program's own connection cannot read the database: it says
// so, naming the journal, and never starts the upgrade program (which would take the
// journal in); the database and the journal are as they were.
TEST_F(AppRoad, AJournalPutBesideThePracticeDatabaseAfterItsOpeningNeverStartsTheUpgrade) {
  if (!clientstore::testing::CanActAsAnotherUser()) GTEST_SKIP() << "needs the administrator to act as another user";
  const std::string folder = install.folder.Root() + "practice/", path = folder + "Hesperline.sqlite";
  const std::string programs = install.folder.Root() + "suite/", ran = install.folder.Root() + "upgrade-ran";
  ASSERT_EQ(::chmod(install.folder.Root().c_str(), 0755), 0);
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  MakePracticeDatabase(install.folder.Root(), folder);
  ASSERT_TRUE(std::filesystem::create_directory(programs));
  std::ofstream(programs + "rvdbupgrade") << "#!/bin/sh\necho ran > '" << ran << "'\n";
  ASSERT_EQ(::chmod((programs + "rvdbupgrade").c_str(), 0755), 0);
  std::ofstream(install.configFolder + "registry.ini")
      << "[RV+/Controls]\nDataPath=" << folder << "\nexePath=" << programs << "\n";
  StartProgram();
  ASSERT_TRUE(app->practiceDb.IsOpen()) << app->practiceDb.LastError();
  ASSERT_FALSE(std::filesystem::exists(ran)) << "the upgrade ran on a database up to date";
  const std::string before = shell::testing::FileBytes(path);

  const clientstore::testing::StepResult step = clientstore::testing::AsAnotherUser(
      [&](std::string& output) { return shell::testing::PlantBeside(path, shell::testing::Planted::Journal, output); });
  ASSERT_EQ(step.code, 0) << step.output;
  const std::string journal = shell::testing::FileBytes(path + "-journal");
  boxes->seen.clear();
  EXPECT_EQ(clientstore::CheckandlaunchRVupgrade(app->practiceDb, app->registry, app->processes, app->dialogs),
            clientstore::kRequiredUpgradeNumber);
  Settle();
  EXPECT_FALSE(std::filesystem::exists(ran)) << "the upgrade program was started";
  const auto told = [&](const SeenBox& box) {
    return box.text.find("The practice database could not be read, so its upgrade program was not started: ") !=
               std::string::npos &&
           box.text.find(path + "-journal") != std::string::npos;
  };
  EXPECT_EQ(std::count_if(boxes->seen.begin(), boxes->seen.end(), told), 1);
  std::erase_if(boxes->unexpected, told);
  EXPECT_TRUE(shell::testing::FileBytes(path) == before) << "the practice database changed";
  EXPECT_TRUE(shell::testing::FileBytes(path + "-journal") == journal) << "the journal changed or went";
}

// The practice database under a folder path longer than SQLite's own file layer takes
// (512 bytes with the file's name) is opened at the start as any other.
TEST_F(AppRoad, APracticeDatabaseUnderAFolderPathOf509BytesOrMoreOpensAtTheStart) {
  std::string folder = install.folder.Root() + "practice/";
  while (folder.size() < 509) folder += std::string(100, 'p') + "/";
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  MakePracticeDatabase(install.folder.Root(), folder);
  std::ofstream(install.configFolder + "registry.ini") << "[RV+/Controls]\nDataPath=" << folder << "\n";
  StartProgram();
  EXPECT_TRUE(app->practiceDb.IsOpen()) << app->practiceDb.LastError();
  EXPECT_EQ(app->practiceDb.UpgradeNumber(), 32);
  EXPECT_TRUE(std::none_of(boxes->seen.begin(), boxes->seen.end(),
                           [](const SeenBox& box) { return box.title == "Practice database"; }));
}

}  // namespace apptest
