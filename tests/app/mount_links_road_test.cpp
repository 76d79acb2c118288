// The client data path on a file server's mount that shows every entry under one owner
// (bindfs forcing the owner, as CIFS with uid= does), the folder behind the mount on
// this machine too. Another user renames HARBOUR aside on the server and puts in its
// place a link to the client OTHER by the folder behind the mount: by its path there, by
// a way up out of the mount and down again, or through a link of his own outside the
// mount. The mount shows the link as its one owner's, so who made it cannot be told: the
// opening, a save, a year-end, a file-by-file restore and a backup each refuse it,
// saying what it is, and OTHER is never written, rolled on or copied as HARBOUR.
// Skipped, saying why, when not run by the administrator or when no mount can be made.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "../clientstore/AnotherUser.h"
#include "AppDriver.h"
#include "clientstore/FolderOps.h"
#include "clientstore/forms/DataPath.h"
#include "support/BindfsMount.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr uid_t kAnotherUser = 65533;

// Each entry of a folder with its size and time, which any write would change.
std::map<std::string, std::string> Stamps(const std::string& folder) {
  std::map<std::string, std::string> stamps;
  for (const auto& e : fs::directory_iterator(folder)) {
    struct stat st;
    if (::lstat(e.path().c_str(), &st) == 0)
      stamps[e.path().filename().string()] = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
                                             "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return stamps;
}

class MountLinkRoad : public AppRoad {
 protected:
  // A link in place of HARBOUR, as the other user puts it: its text, and the first
  // folder outside the mount it passes.
  struct Link {
    const char* what;
    std::string text;
    std::string through;
  };

  void SetUp() override {
    AppRoad::SetUp();
    if (!clientstore::testing::CanActAsAnotherUser())
      GTEST_SKIP() << "needs the administrator to act as another user";
    root_ = install.folder.Root();
    served_ = root_ + "served/";
    hops_ = root_ + "hops/";
    // The demo's client data path becomes the folder behind the mount, which every user
    // may write; the program's data path is its mount.
    fs::rename(install.dataPath, served_);
    fs::copy(served_ + "HARBOUR", served_ + "OTHER");
    fs::create_directory(install.dataPath);
    fs::create_directory(hops_);
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(served_.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(hops_.c_str(), 0777), 0);
    mount_ = std::make_unique<testsupport::BindfsMount>(
        served_, install.dataPath, std::vector<std::string>{"--force-user=nobody", "--force-group=nogroup"});
    if (!mount_->Mounted()) GTEST_SKIP() << mount_->Why();
    const std::string real = fs::canonical(root_).string() + "/";
    links_ = {{"to OTHER by the folder behind the mount", served_ + "OTHER", real + "served"},
              {"up out of the mount and down to OTHER behind it", "../served/OTHER", real + "served"},
              {"to a link outside the mount that leads to OTHER", hops_ + "hop", real + "hops"}};
    otherBefore_ = Stamps(served_ + "OTHER");
  }
  void TearDown() override {
    AppRoad::TearDown();
    mount_.reset();
  }

  // The other user puts `link` in place of HARBOUR on the server, or through the mount
  // when `throughTheMount` (as a folder open through the mount follows a rename made
  // there): HARBOUR itself moved aside the first time, an earlier link replaced after.
  void PutLink(const Link& link, bool throughTheMount = false) {
    const std::string harbour = (throughTheMount ? install.dataPath : served_) + "HARBOUR";
    const clientstore::testing::StepResult put = clientstore::testing::AsAnotherUser(
        [&](std::string& told) {
          struct stat st;
          if (::lstat(harbour.c_str(), &st) == 0 &&
              (S_ISDIR(st.st_mode) ? ::rename(harbour.c_str(), (harbour + "-aside").c_str())
                                   : ::unlink(harbour.c_str())) != 0)
            told = "HARBOUR not moved aside";
          if (::lstat((hops_ + "hop").c_str(), &st) != 0 && ::symlink((served_ + "OTHER").c_str(), (hops_ + "hop").c_str()) != 0)
            told = "no hop";
          if (::symlink(link.text.c_str(), harbour.c_str()) != 0) told = "no link";
          return told.empty() ? 0 : 1;
        },
        kAnotherUser, kAnotherUser);
    ASSERT_EQ(put.code, 0) << put.output;
    struct stat shown;
    ASSERT_EQ(::lstat((install.dataPath + "HARBOUR").c_str(), &shown), 0);
    ASSERT_TRUE(S_ISLNK(shown.st_mode));
    ASSERT_EQ(shown.st_uid, clientstore::testing::kNobody) << "the mount does not show the link as its one owner's";
  }

  // HARBOUR back under its name, through the mount, the link gone.
  void TakeBackHarbour() {
    const std::string harbour = install.dataPath + "HARBOUR";
    ASSERT_EQ(::unlink(harbour.c_str()), 0);
    ASSERT_EQ(::rename((harbour + "-aside").c_str(), harbour.c_str()), 0);
  }

  // What the program says of the link: what it is, and why it is not followed.
  std::string Refusal(const Link& link) const {
    return "Permission denied: " + install.dataPath + "HARBOUR is a link to " + link.text +
           ", which leads out of the file server's mount holding " + install.dataPath + " (through " + link.through +
           "), and it is not followed";
  }

  // The boxes since `mark` that say `text`.
  int BoxesSaying(size_t mark, const std::string& text) const {
    int n = 0;
    for (size_t i = mark; i < boxes->seen.size(); ++i)
      if (boxes->seen[i].text.find(text) != std::string::npos) ++n;
    return n;
  }

  // The steps of one link's road are done: every box was expected and every step used.
  void EndOfSteps() {
    EXPECT_EQ(boxes->Pending(), 0u);
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "Unexpected window: " << Describe(box);
    boxes->Reset();
  }

  // OTHER is as it was: no file written, added or removed, no lock taken.
  void ExpectOtherUntouched() {
    EXPECT_EQ(Stamps(served_ + "OTHER"), otherBefore_);
    EXPECT_FALSE(fs::exists(served_ + "OTHER/L.TMP"));
  }

  std::string root_, served_, hops_;
  std::vector<Link> links_;
  std::map<std::string, std::string> otherBefore_;
  std::unique_ptr<testsupport::BindfsMount> mount_;
};

TEST_F(MountLinkRoad, TheOpeningRefusesALinkToAnotherClientBehindTheMount) {
  StartProgram();
  for (const Link& link : links_) {
    SCOPED_TRACE(link.what);
    PutLink(link);
    const size_t mark = boxes->seen.size();
    boxes->Always("Connection problem");
    boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
    boxes->Answer(Refusal(link), "OK");
    boxes->Answer("Enter Client Reference", "Cancel");  // asked again after the refusal
    app->startWindow.ShowAndFocus();
    Press("{ENTER}");
    Settle(200);
    boxes->ClearStanding();
    EXPECT_EQ(BoxesSaying(mark, Refusal(link)), 1);
    EXPECT_FALSE(app->mainForm.isVisible()) << "the client was opened through the link";
    ExpectOtherUntouched();
    EndOfSteps();
    if (app->mainForm.isVisible()) return;
  }
}

// The link is put in place of HARBOUR while it is open. The year-end refuses it; its
// reopening of the client, which judges the folder by its name again, refuses it too
// and leaves the picker up. A save refuses it and the client stays open, unsaved.
TEST_F(MountLinkRoad, AYearEndAndASaveRefuseALinkPutInPlaceOfTheOpenClient) {
  StartProgram();
  for (const Link& link : links_) {
    SCOPED_TRACE(std::string("year-end, a link ") + link.what);
    OpenClient();
    PutLink(link, true);
    const size_t mark = boxes->seen.size();
    boxes->Type("Enter new year-end date", "{ENTER}");
    boxes->Always("Create opening balances", "Yes");
    boxes->Answer(Refusal(link), "OK");
    boxes->Answer(Refusal(link), "OK");  // the reopening's
    boxes->Answer("Enter Client Reference", "Cancel");
    Menu(C::YearNext);
    Settle(200);
    boxes->ClearStanding();
    EXPECT_EQ(BoxesSaying(mark, Refusal(link)), 2);
    EXPECT_NE(app->client.YearCode, "310326") << "the year was rolled on";
    EXPECT_FALSE(app->mainForm.isVisible()) << "the client was opened again through the link";
    EndOfSteps();
    ExpectOtherUntouched();
    TakeBackHarbour();
  }
  OpenClient();
  ChangeABankReceipt();
  for (const Link& link : links_) {
    SCOPED_TRACE(std::string("save, a link ") + link.what);
    PutLink(link, true);
    const size_t mark = boxes->seen.size();
    boxes->Answer(Refusal(link), "OK");
    Menu(C::FileSave);
    EXPECT_EQ(BoxesSaying(mark, Refusal(link)), 1);
    EXPECT_EQ(app->client.ChangeMark, "*") << "told as saved";
    EndOfSteps();
    ExpectOtherUntouched();
  }
}

TEST_F(MountLinkRoad, AFileByFileRestoreAndABackupRefuseALinkToAnotherClientBehindTheMount) {
  // A backup of HARBOUR whose files are an hour newer, so that each would be restored,
  // and an empty folder to back up into.
  const std::string backup = root_ + "backups/HARBOUR/", into = root_ + "backups-new/";
  fs::create_directories(backup);
  fs::create_directories(into);
  fs::copy(served_ + "HARBOUR", backup);
  clientstore::RealFolderOps ops;
  for (const auto& e : fs::directory_iterator(backup))
    if (e.is_regular_file())
      ops.SetModifiedTime(e.path().string(), ops.ModifiedTime(e.path().string()) + 3600LL * 1000000000);
  StartProgram();
  for (const Link& link : links_) {
    SCOPED_TRACE(link.what);
    PutLink(link);
    size_t mark = boxes->seen.size();
    boxes->Then("Enter source drive and path", FolderTyped(backup));
    boxes->Answer("Client:  HARBOUR", "Yes");
    boxes->Answer(Refusal(link), "OK");
    boxes->Then("Enter source drive and path", FolderTyped(""));
    app->launcher.RunBackupRestore(true);
    Settle(100);
    EXPECT_EQ(BoxesSaying(mark, Refusal(link)), 1);
    EXPECT_EQ(BoxesSaying(mark, "Complete"), 0);
    EndOfSteps();
    ExpectOtherUntouched();

    mark = boxes->seen.size();
    boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
    boxes->Then("Enter destination path", FolderTyped(into));
    boxes->Answer("Client:  HARBOUR", "Yes");
    boxes->Answer(Refusal(link), "OK");
    boxes->Answer("Enter Client Reference", "Cancel");
    app->launcher.RunBackupRestore(false);
    Settle(100);
    EXPECT_EQ(BoxesSaying(mark, Refusal(link)), 1);
    EXPECT_EQ(BoxesSaying(mark, "Complete"), 0);
    EndOfSteps();
    EXPECT_TRUE(fs::is_empty(into)) << "OTHER was copied as HARBOUR";
    ExpectOtherUntouched();
  }
}

}  // namespace
}  // namespace apptest
