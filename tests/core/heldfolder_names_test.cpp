// A folder held inside a held folder is reached through the outer folder's hold; what
// its refusal says still names it, and the folder holding it, by the paths given.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Error.h"
#include "core/HeldFolders.h"

namespace core {
namespace {

namespace fs = std::filesystem;

TEST(HeldFolderNames, ARefusalInsideAHeldFolderNamesThePathsGiven) {
  const fs::path root = fs::temp_directory_path() / ("tavora_held_names_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "CLIENT" / "LOCKED");
  fs::create_directories(root / "ELSEWHERE");
  { std::ofstream(root / "CLIENT" / "FILE") << "no folder"; }
  // A link another user made in place of a subfolder (where the test may make one), a
  // subfolder no one may read (which the administrator still may), and a file.
  fs::create_directory_symlink(root / "ELSEWHERE", root / "CLIENT" / "LINKED");
  constexpr uid_t kNobody = 65534;
  const bool anotherUsersLink = ::lchown((root / "CLIENT" / "LINKED").c_str(), kNobody, kNobody) == 0;
  ::chmod((root / "CLIENT" / "LOCKED").c_str(), 0);
  const std::string client = root.string() + "/CLIENT/";
  {
    FolderHold held(client);
    ASSERT_TRUE(held.IsHeld());
    const struct {
      const char* name;
      bool refused;
      std::string told;
    } cases[] = {
        {"LINKED", anotherUsersLink,
         "Permission denied: " + client + "LINKED is a link to " + (root / "ELSEWHERE").string() +
             " that another user (nobody) put in place of the folder, and it is not followed: a folder is reached "
             "through a link only when this user, the administrator or the owner of " + client + " made it"},
        {"LOCKED", ::geteuid() != 0, "Permission denied: " + client + "LOCKED"},
        {"FILE", true, "Path not found: " + client + "FILE"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      try {
        FolderHold inner(client + c.name);
        EXPECT_FALSE(c.refused);
      } catch (const AppError& e) {
        EXPECT_TRUE(c.refused) << e.text();
        EXPECT_EQ(e.text(), c.told);
      }
    }
  }
  ::chmod((root / "CLIENT" / "LOCKED").c_str(), 0755);
  fs::remove_all(root);
}

}  // namespace
}  // namespace core
