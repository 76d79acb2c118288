#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"
#include "core/SaveJournal.h"

namespace core {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A data path with the client CLIENT and the client OTHER, each with a file "MAIN".
class HeldFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tavora_held_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* c : {"CLIENT", "OTHER"}) {
      fs::create_directories(root_ / c);
      std::ofstream(root_ / c / "MAIN") << c;
    }
    data_ = root_.string() + "/";
  }
  void TearDown() override { fs::remove_all(root_); }

  // What another user does between the program's check and its writes: the folder
  // renamed away and a link to the other client put under its name.
  void SwapForLinkToOther() {
    fs::rename(root_ / "CLIENT", root_ / "CLIENT.moved");
    fs::create_directory_symlink(root_ / "OTHER", root_ / "CLIENT");
  }

  fs::path root_;
  std::string data_;
};

TEST_F(HeldFolders, EveryFileCallReachesTheFolderAsItWasHeld) {
  FolderHold hold(data_ + "CLIENT/");
  ASSERT_TRUE(hold.IsHeld());
  SwapForLinkToOther();
  const std::string folder = data_ + "CLIENT/";
  EXPECT_EQ(ReadWholeFile(folder + "MAIN"), "CLIENT");
  WriteFileAtomically(folder + "MAIN", "new");
  {
    SystemFileOps ops;
    JournalledSave save(folder, ops);
    save.Add("SUMMARY", "summary");
    save.Commit();
  }
  const int fd = OpenWorkFile(folder + "work.tmp", true);
  ::close(fd);
  EXPECT_TRUE(FileExists(folder + "SUMMARY"));
  DeleteIfExists(folder + "work.tmp");
  // Judged by its name again, as a save judges it, the link to another client of the
  // data path is not followed, whoever made it.
  try {
    FinishInterruptedSave(folder);
    ADD_FAILURE() << "the link to OTHER was followed";
  } catch (const AppError& e) {
    EXPECT_NE(e.text().find("CLIENT is a link to " + (root_ / "OTHER").string() + ", which is " + data_ + "OTHER,"),
              std::string::npos)
        << e.text();
  }

  EXPECT_EQ(Content(root_ / "CLIENT.moved" / "MAIN"), "new");
  EXPECT_EQ(Content(root_ / "CLIENT.moved" / "SUMMARY"), "summary");
  EXPECT_FALSE(fs::exists(root_ / "CLIENT.moved" / "work.tmp"));
  EXPECT_EQ(Content(root_ / "OTHER" / "MAIN"), "OTHER");
  int others = 0;
  for (const auto& e : fs::directory_iterator(root_ / "OTHER")) others += e.path().filename() != "MAIN";
  EXPECT_EQ(others, 0);

  // Once released, the name is followed as it stands again.
  hold.Release();
  EXPECT_EQ(ReadWholeFile(folder + "MAIN"), "OTHER");
}

TEST_F(HeldFolders, AFolderInsideAHeldOneIsReachedThroughItAndAMissingOneIsNotHeld) {
  fs::create_directories(root_ / "CLIENT" / "sub");
  FolderHold outer(data_ + "CLIENT");
  FolderHold inner(data_ + "CLIENT/sub/");
  FolderHold missing(data_ + "NONE/");
  EXPECT_FALSE(missing.IsHeld());
  SwapForLinkToOther();
  WriteFileAtomically(data_ + "CLIENT/sub/F", "x");
  EXPECT_TRUE(fs::exists(root_ / "CLIENT.moved" / "sub" / "F"));
  // A hold moved on keeps holding; the one moved from holds nothing.
  FolderHold moved = std::move(outer);
  EXPECT_FALSE(outer.IsHeld());
  WriteFileAtomically(data_ + "CLIENT/G", "y");
  EXPECT_TRUE(fs::exists(root_ / "CLIENT.moved" / "G"));
  EXPECT_FALSE(fs::exists(root_ / "OTHER" / "G"));
}

// A folder held again while it is held (the client's lock in an open client's folder)
// is the folder held, not what stands under its name by then; and it stays held when
// the first hold ends.
TEST_F(HeldFolders, AFolderHeldAgainIsTheFolderHeldNotItsNameAgain) {
  FolderHold first(data_ + "CLIENT/");
  SwapForLinkToOther();
  FolderHold again(data_ + "CLIENT");
  ASSERT_TRUE(again.IsHeld());
  first.Release();
  WriteFileAtomically(data_ + "CLIENT/G", "y");
  EXPECT_TRUE(fs::exists(root_ / "CLIENT.moved" / "G"));
  EXPECT_FALSE(fs::exists(root_ / "OTHER" / "G"));
}

TEST_F(HeldFolders, ALinkAnotherUserPutInPlaceBeforeTheHoldIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the administrator to make a link as another user";
  SwapForLinkToOther();
  ASSERT_EQ(::lchown((root_ / "CLIENT").c_str(), 12345, 12345), 0);
  try {
    FolderHold hold(data_ + "CLIENT/");
    FAIL() << "held a link another user made";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
    EXPECT_NE(e.text().find("CLIENT"), std::string::npos);
  }
}

}  // namespace
}  // namespace core
