// The client data path on an sshfs mount, served by an SSH server on the loopback
// interface as a workstation mounts a file server's share (sshfs gives a hard link an
// inode number of its own): every session gives its lock back at its close, so the next
// opening, on this workstation or another, asks nothing, and while a client is open a
// second program is kept out of it. Skipped, saying why, where the machine cannot
// mount one.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "AppDriver.h"
#include "clientstore/ClientLock.h"
#include "support/SshfsMount.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

// This machine as another workstation: its own host name, the rest this machine's.
class OtherWorkstation : public clientstore::LockSystem {
 public:
  clientstore::LockHolder Self() override {
    clientstore::LockHolder me = machine_.Self();
    me.Host = "WS-OTHER";
    return me;
  }
  bool ProcessRunning(const clientstore::LockHolder& holder) override { return machine_.ProcessRunning(holder); }
  int Flock(int fd, int operation) override { return machine_.Flock(fd, operation); }
  ssize_t Write(int fd, const char* data, size_t size) override { return machine_.Write(fd, data, size); }
  long long Now() override { return machine_.Now(); }

 private:
  clientstore::LockSystem& machine_ = clientstore::MachineLockSystem();
};

class SshfsRoad : public AppRoad {
 protected:
  void SetUp() override {
    AppRoad::SetUp();
    // The demo's client data path becomes the served folder; the program's data path
    // is its mount.
    const std::string root = install.folder.Root();
    served_ = root + "served/";
    fs::rename(install.dataPath, served_);
    fs::create_directory(install.dataPath);
    fs::create_directory(root + "sshd");
    mount_ = std::make_unique<testsupport::SshfsMount>(served_, install.dataPath, root + "sshd");
    if (!mount_->Why().empty()) GTEST_SKIP() << mount_->Why();
    ASSERT_TRUE(mount_->Mounted()) << mount_->Failure();
  }
  void TearDown() override {
    AppRoad::TearDown();
    mount_.reset();
  }

  // HARBOUR's lock file as the server keeps it.
  bool LockOnTheServer() const { return fs::exists(served_ + "HARBOUR/L.TMP"); }

  // A second program of this workstation tries the client open now: what it finds
  // ("in use" when it is kept out by a lock it knows to be held).
  std::string SecondProgramFinds() {
    const std::string folder = install.ClientFolder();
    const pid_t child = ::fork();
    if (child == 0) {
      int code = 3;
      try {
        clientstore::ClientLock lock;
        const clientstore::LockResult result = lock.Acquire(folder);
        code = result == clientstore::LockResult::InUse ? (lock.Found().Confirmed ? 0 : 1)
               : result == clientstore::LockResult::LeftBehind ? 2
                                                                : 4;
      } catch (...) {
        code = 5;
      }
      ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "(not run)";
    switch (WEXITSTATUS(status)) {
      case 0: return "in use";
      case 1: return "in use, its holder unconfirmed";
      case 2: return "left behind";
      case 4: return "opened";
      default: return "an error";
    }
  }

  // The main window closed by its close box, as the user ends the session; the boxes
  // of the session are all expected ones.
  void CloseTheSession() {
    app->mainForm.close();
    Settle(100);
    EXPECT_FALSE(app->mainForm.isVisible());
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "Unexpected window: " << Describe(box);
    boxes->unexpected.clear();
  }

  // The program ended and started again, as the user starts it next.
  void StartAgain() {
    app->CloseListWindows();
    app->Close();
    app.reset();
    StartProgram();
  }

  std::string served_;
  std::unique_ptr<testsupport::SshfsMount> mount_;
  OtherWorkstation otherWorkstation_;
};

TEST_F(SshfsRoad, OpenSaveAndCloseLeaveNoLockAndTheNextOpeningAsksNothing) {
  StartProgram();
  OpenClient();
  EXPECT_TRUE(LockOnTheServer());
  EXPECT_EQ(SecondProgramFinds(), "in use");
  ChangeABankReceipt();
  Menu(C::FileSave);
  EXPECT_EQ(app->client.ChangeMark, " ") << "not saved";
  CloseTheSession();
  EXPECT_FALSE(LockOnTheServer()) << "the lock is left behind";

  StartAgain();
  OpenClient();  // no box: a lock left behind would be asked about
  EXPECT_EQ(SecondProgramFinds(), "in use");
  CloseTheSession();
  EXPECT_FALSE(LockOnTheServer()) << "the lock is left behind";
  for (const auto& e : fs::directory_iterator(served_ + "HARBOUR"))
    EXPECT_FALSE(e.path().filename().string().starts_with("L.TMP")) << e.path();
}

TEST_F(SshfsRoad, AnotherWorkstationsOpeningAfterTheCloseIsNotInUse) {
  StartProgram();
  OpenClient();
  Menu(C::FileSave);
  CloseTheSession();

  StartAgain();
  app->client.Lock.UseSystem(otherWorkstation_);
  OpenClient();  // no box: "Already in use on …" and "Has … stopped?" before
  EXPECT_EQ(SecondProgramFinds(), "in use");
  CloseTheSession();
  EXPECT_FALSE(LockOnTheServer()) << "the lock is left behind";
}

}  // namespace
}  // namespace apptest
