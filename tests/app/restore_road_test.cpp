// A restore from the start window after one that was killed: the lock the killed run
// left (its process gone from this machine) is offered for removal, and the restore then
// runs to its end. A whole-folder restore after one that was killed says where the
// staging folder the killed run left stands, removes nothing of it, and completes.

#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>

#include <ctime>
#include <filesystem>
#include <functional>

#include "AppDriver.h"
#include "clientstore/ClientLock.h"
#include "clientstore/FolderOps.h"
#include "clientstore/forms/DataPath.h"
#include "core/Files.h"

namespace apptest {

namespace fs = std::filesystem;

TEST_F(AppRoad, ARestoreAfterAKilledOneOffersTheLockLeftBehindAndCompletes) {
  // A backup of HARBOUR whose files are an hour newer, so that each is restored.
  const std::string backups = fs::path(install.dataPath).parent_path().parent_path().string() + "/backups/";
  const std::string backup = backups + "HARBOUR/";
  fs::create_directories(backups);
  fs::copy(install.ClientFolder(), backup);
  clientstore::RealFolderOps ops;
  for (const auto& e : fs::directory_iterator(backup))
    if (e.is_regular_file()) ops.SetModifiedTime(e.path().string(), ops.ModifiedTime(e.path().string()) + 3600LL * 1000000000);
  // The lock of a restore killed part-way: this machine's, of a process that is gone.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  clientstore::LockHolder holder = clientstore::MachineLockSystem().Self();
  holder.Process = gone;
  holder.Started.clear();
  holder.Since = static_cast<long long>(std::time(nullptr));
  core::WriteFileAtomically(install.ClientFolder() + "L.TMP", clientstore::LockRecordText(holder));

  StartProgram();
  boxes->Then("Enter source drive and path", FolderTyped(backup));
  boxes->Answer("Client:  HARBOUR", "Yes");
  boxes->Answer("Remove the lock left behind and restore?", "Yes");
  boxes->Answer("Complete", "OK");
  app->launcher.RunBackupRestore(true);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_FALSE(fs::exists(install.ClientFolder() + "L.TMP"));
  for (const auto& e : fs::directory_iterator(backup))
    if (e.is_regular_file()) {
      EXPECT_EQ(ops.ModifiedTime(install.ClientFolder() + e.path().filename().string()),
                ops.ModifiedTime(e.path().string()))
          << e.path().filename();
    }
}

TEST_F(AppRoad, AWholeRestoreAfterAKilledOneNamesTheFolderItLeftAndCompletes) {
  const std::string backups = fs::path(install.dataPath).parent_path().parent_path().string() + "/backups/";
  const std::string backup = backups + "HARBOUR/";
  fs::create_directories(backups);
  fs::copy(install.ClientFolder(), backup);
  fs::remove_all(install.ClientFolder());
  // What a whole restore killed after its first file leaves: its staging folder.
  const std::string left = install.dataPath + "HARBOUR-copying~Kx7Qm2Za";
  fs::create_directory(left);
  fs::copy_file(backup + "L1CTL", left + "/L1CTL");

  StartProgram();
  boxes->Then("Enter source drive and path", FolderTyped(backup));
  boxes->Answer("Client:  HARBOUR", "Yes");
  boxes->Answer("A folder left by an earlier restore of HARBOUR that did not finish stands at " + left +
                    ". It may be removed once no restore of HARBOUR is going.",
                "OK");
  boxes->Answer("Complete", "OK");
  app->launcher.RunBackupRestore(true);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_EQ(core::ReadWholeFile(left + "/L1CTL"), core::ReadWholeFile(backup + "L1CTL"));
  EXPECT_EQ(std::distance(fs::directory_iterator(left), fs::directory_iterator()), 1);
  for (const auto& e : fs::directory_iterator(backup))
    if (e.is_regular_file()) {
      EXPECT_EQ(core::ReadWholeFile(install.ClientFolder() + e.path().filename().string()),
                core::ReadWholeFile(e.path().string()))
          << e.path().filename();
    }
}

}  // namespace apptest
