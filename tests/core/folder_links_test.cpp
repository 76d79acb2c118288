// A link in place of a folder of a data path is judged by where it leads, whoever the
// file system shows made it: never to another folder of the same data path or into one,
// never to the data path or above it, never to or into a folder another name of the
// data path leads to; a client kept elsewhere is still reached through its link.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"

namespace core {
namespace {

namespace fs = std::filesystem;

const std::string kAnother = "already there under another name";

TEST(FolderLinks, ALinkInPlaceOfAFolderIsFollowedOnlyOutsideTheDataPathToAFolderNoOtherNameReaches) {
  const fs::path root = fs::temp_directory_path() / ("tavora_folder_links_" + std::to_string(::getpid()));
  const std::string data = (root / "data").string() + "/", away = (root / "away").string() + "/";
  const struct {
    const char* what;
    std::string target;
    std::string kept;     // a link KEPT -> away/KEPT made beside it first, when set
    std::string refusal;  // what the refusal says after "... is a link to TARGET", or "" when followed
  } cases[] = {
      {"another client of the data path", "OTHER", "", ", which is " + data + "OTHER, " + kAnother},
      {"another client by its whole path", data + "OTHER", "", ", which is " + data + "OTHER, " + kAnother},
      {"a folder of another client", "OTHER/SUB", "", ", which is inside " + data + "OTHER, " + kAnother},
      {"another client through a second link", "SECOND", "", ", which is " + data + "OTHER, " + kAnother},
      {"the data path", ".", "", ", which is " + data + " or a folder above it"},
      {"the folder above the data path", "..", "", ", which is " + data + " or a folder above it"},
      {"a client kept elsewhere under another name too", away + "KEPT", "y",
       ", which is " + data + "KEPT, " + kAnother},
      {"a folder inside a client kept elsewhere under another name", away + "KEPT/SUB", "y",
       ", which is inside " + data + "KEPT, " + kAnother},
      {"a client kept elsewhere", away + "CLIENT", "", ""},
      {"a client kept elsewhere, beside another kept there", away + "CLIENT", "y", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    for (const std::string& folder : {data + "OTHER/SUB", away + "KEPT/SUB", away + "CLIENT"})
      fs::create_directories(folder);
    std::ofstream(data + "OTHER/MAIN") << "OTHER";
    std::ofstream(away + "CLIENT/MAIN") << "kept elsewhere";
    fs::create_directory_symlink("OTHER", data + "SECOND");
    if (!c.kept.empty()) fs::create_directory_symlink(away + "KEPT", data + "KEPT");
    fs::create_directory_symlink(c.target, data + "CLIENT");
    const std::string told = "Permission denied: " + data + "CLIENT is a link to " + c.target + c.refusal +
                             ", and it is not followed, whoever made it: a link in place of a folder is followed only "
                             "to a folder outside " + data + " that no other name in it leads to";
    // Held, as every road holds a client folder; judged by its name, as a save does again.
    for (const bool held : {true, false}) {
      SCOPED_TRACE(held ? "held" : "judged by its name");
      try {
        if (held) {
          const FolderHold hold(data + "CLIENT/");
          ASSERT_TRUE(hold.IsHeld());
          EXPECT_EQ(ReadWholeFile(data + "CLIENT/MAIN"), "kept elsewhere");
        } else {
          RefuseFolderLinkOfAnotherUser(data + "CLIENT/");
        }
        EXPECT_TRUE(c.refusal.empty()) << "followed";
      } catch (const AppError& e) {
        EXPECT_EQ(e.number(), kErrPermissionDenied);
        EXPECT_EQ(e.text(), c.refusal.empty() ? std::string("followed") : told);
      }
    }
    EXPECT_EQ(ReadWholeFile(data + "OTHER/MAIN"), "OTHER");
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace core
