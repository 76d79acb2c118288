#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../clientstore/AnotherUser.h"
#include "core/Error.h"
#include "core/Paths.h"
#include "support/TempFolder.h"

namespace core {
namespace {

TEST(JoinPath, ExactlyOneSeparator) {
  EXPECT_EQ(JoinPath("/data/  ", "  CFF.TVR "), "/data/CFF.TVR");
  EXPECT_EQ(JoinPath("/data", "CFF.TVR"), "/data/CFF.TVR");
  EXPECT_EQ(JoinPath("/data/", "/a/b"), "/data/a/b");
  EXPECT_EQ(JoinPath("", "name"), "name");
}

TEST(ClientRef, OnlyOneToEightLettersOrDigits) {
  for (const char* ok : {"A", "SMITH01", "12345678", "abc"}) EXPECT_TRUE(IsValidClientRef(ok)) << ok;
  for (const char* bad : {"", "123456789", "../X", "A/B", "A.B", "A B", ".."})
    EXPECT_FALSE(IsValidClientRef(bad)) << bad;
  EXPECT_EQ(ClientFilePath("/data/", "SMITH", "L.TMP"), "/data/SMITH/L.TMP");
}

TEST(FileTests, ExistenceAndData) {
  auto dir = std::filesystem::temp_directory_path() / "tavora_paths_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string empty = (dir / "empty").string(), full = (dir / "full").string();
  std::ofstream(empty).close();
  std::ofstream(full) << "x";
  EXPECT_TRUE(FileExists(empty));
  EXPECT_FALSE(FileHasData(empty));
  EXPECT_TRUE(FileHasData(full));
  EXPECT_FALSE(FileExists(dir.string()));
  EXPECT_TRUE(FolderExists(dir.string()));
  EXPECT_FALSE(FolderExists(full));
  EXPECT_FALSE(FileHasData((dir / "none").string()));
  std::filesystem::remove_all(dir);
}

// With HOME, XDG_CONFIG_HOME and TAVORA_CONFIG_HOME unset, the settings folder (the
// registry settings the start reads, the protection key) is the home's from the password
// database, or else a folder of the user's own in the temporary folder. A folder that
// another user made, at the old fixed name "/tmp/tavora-config" or at the user's own
// name, or a link he put there, is never read: the latter is refused, saying so.
TEST(UserConfigFolder, WithoutHomeAnotherUsersFolderIsNeverRead) {
  using clientstore::testing::AsAnotherUser;
  if (!clientstore::testing::CanActAsAnotherUser()) GTEST_SKIP() << "needs the administrator to act as other users";
  constexpr uid_t kPlanter = 4243;
  const std::string old = "/tmp/tavora-config";
  struct stat oldSt;
  if (::lstat(old.c_str(), &oldSt) == 0 && oldSt.st_uid != kPlanter)
    GTEST_SKIP() << old << " stands there already, not made by this test";
  std::filesystem::remove_all(old);
  testsupport::TempFolder temp;
  ASSERT_EQ(::chmod(temp.Root().c_str(), 01777), 0);
  const std::string tmpdir = temp.Root().substr(0, temp.Root().size() - 1);
  auto own = [&](uid_t uid) { return temp.Root() + "tavora-config-" + std::to_string(uid); };
  // The other user plants his folders, a settings file in each naming his program.
  const auto planted = AsAnotherUser(
      [&](std::string&) {
        for (const std::string& folder : {old, own(4245)}) {
          if (::mkdir(folder.c_str(), 0777) != 0 || ::chmod(folder.c_str(), 0777) != 0) return 1;
          std::ofstream(folder + "/registry.ini") << "[RV+/Controls]\nexePath=/planted/\n";
        }
        if (::mkdir(own(4247).c_str(), 0700) != 0) return 1;  // his own, not world-writable
        return ::symlink(own(4245).c_str(), own(4246).c_str()) == 0 ? 0 : 2;
      },
      kPlanter, kPlanter);
  ASSERT_EQ(planted.code, 0);

  const struct passwd* root = ::getpwuid(0);
  ASSERT_NE(root, nullptr);
  const std::string rootHome = root->pw_dir;
  const struct {
    uid_t uid;
    std::string answer;  // the folder, or "refused"
  } cases[] = {
      {0, std::filesystem::is_directory(rootHome) ? rootHome + "/.config/tavora/" : own(0) + "/"},
      {4244, own(4244) + "/"},  // no entry in the password database: the user's own folder, made
      {4245, "refused"},        // another user's folder under the user's name
      {4246, "refused"},        // a link another user put there
      {4247, "refused"},        // a folder another user made for himself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid);
    const auto step = AsAnotherUser(
        [&](std::string& output) {
          ::unsetenv("HOME");
          ::unsetenv("XDG_CONFIG_HOME");
          ::unsetenv("TAVORA_CONFIG_HOME");
          ::setenv("TMPDIR", tmpdir.c_str(), 1);
          try {
            output = UserConfigFolder();
          } catch (const AppError& e) {
            output = "refused: " + e.text();
          }
          return 0;
        },
        c.uid, c.uid);
    ASSERT_EQ(step.code, 0);
    EXPECT_NE(step.output, old + "/");
    if (c.answer == "refused") {
      EXPECT_EQ(step.output.rfind("refused: The settings folder " + own(c.uid) + " is refused: ", 0), 0u)
          << step.output;
    } else {
      EXPECT_EQ(step.output, c.answer);
    }
  }
  struct stat st;
  ASSERT_EQ(::lstat(own(4244).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, 4244u);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::filesystem::remove_all(old);
}

}  // namespace
}  // namespace core
