// The practice database as the program opens it at its start: only read.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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

}  // namespace apptest
