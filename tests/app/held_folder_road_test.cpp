// The open client's folder is held from the opening until the client is given up: a
// folder moved aside while its client is open, with a link to a copy kept elsewhere put
// under its name, is still the one saved into, printed into (the accounts PDF), rolled on and
// cleared of its work files at File > Quit; and once the client is given up
// (another client opened from File > Quit, the main window closed) its folder is no
// longer held.

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/HeldFolders.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;

// Whether the program reaches the file through a held folder rather than by its name.
bool Held(const std::string& path) { return core::ReachPath(path) != path; }

// Each file of a folder with its size and time, which any write would change.
std::map<std::string, std::string> Stamps(const std::string& folder) {
  std::map<std::string, std::string> stamps;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    struct stat st;
    if (::lstat(e.path().c_str(), &st) == 0)
      stamps[e.path().filename().string()] = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
                                             "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return stamps;
}

}  // namespace

TEST_F(AppRoad, AClientFolderReplacedWhileOpenIsStillTheOneSavedAndRolledOn) {
  const std::string data = install.dataPath, harbour = install.ClientFolder(), other = install.ClientFolder("OTHER");
  const std::string aside = data + "HARBOUR-aside/";
  // A link in place of a client folder is followed only to a folder kept outside the
  // data path, so the link put under HARBOUR's name leads to a copy of it kept there.
  const std::string elsewhere = data + "../HARBOUR-elsewhere/";
  std::filesystem::copy(harbour, other);
  std::filesystem::copy(harbour, elsewhere);
  StartProgram();
  OpenClient();
  ASSERT_TRUE(Held(harbour + "L1CTL"));

  std::filesystem::rename(data + "HARBOUR", data + "HARBOUR-aside");
  std::filesystem::create_directory_symlink(elsewhere, data + "HARBOUR");
  const auto otherBefore = Stamps(elsewhere);
  Menu(C::FileSave);
  EXPECT_EQ(app->client.ChangeMark, " ") << "not saved";
  OpenFormat("ACCTS");
  ASSERT_NE(PageViewAt("PL", "Turnover"), 0);
  PrintAllPagesToPdf("ACCTS");
  EXPECT_TRUE(std::filesystem::exists(aside + "ACCTS.pdf"));
  RollIntoNextYear();
  EXPECT_EQ(app->client.YearCode, "310326");
  EXPECT_TRUE(std::filesystem::exists(aside + "310326"));
  EXPECT_TRUE(std::filesystem::exists(aside + "L.TMP"));
  EXPECT_EQ(Stamps(elsewhere), otherBefore);
  EXPECT_TRUE(Held(harbour + "L1CTL"));

  // File > Quit removes the conversion's work files of the folder it holds, and OTHER
  // chosen next: HARBOUR is given up, OTHER held.
  for (const std::string& folder : {aside, other}) core::WriteFileAtomically(folder + "FA.tmp1", "pass");
  boxes->Always("Connection problem");
  boxes->Type("Enter Client Reference", "OTHER{ENTER}");
  Menu(C::QuitQuit);
  Settle(200);
  ASSERT_EQ(app->client.ClientRef, "OTHER");
  EXPECT_FALSE(std::filesystem::exists(aside + "FA.tmp1"));
  EXPECT_TRUE(std::filesystem::exists(other + "FA.tmp1"));
  EXPECT_FALSE(Held(harbour + "L1CTL"));
  EXPECT_FALSE(std::filesystem::exists(aside + "L.TMP"));
  EXPECT_TRUE(Held(other + "L1CTL"));

  app->mainForm.close();
  Settle(100);
  EXPECT_FALSE(app->mainForm.isVisible());
  EXPECT_FALSE(Held(other + "L1CTL"));
  EXPECT_FALSE(std::filesystem::exists(other + "L.TMP"));
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
