// Which program the desktop's opener hands a document to, over a small desktop tree
// written here: MIME globs, mimeapps.list files, a mimeinfo.cache and .desktop files.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DesktopDefaults.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

constexpr const char* kDocx = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

class DesktopTree : public ::testing::Test {
 protected:
  void Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = root() + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  void Program(const std::string& relative, const std::string& name, const std::string& extra = {}) {
    Write(relative, "[Desktop Entry]\nType=Application\nName[de]=Anders\nName=" + name + "\nExec=true %f\n" + extra +
                        "\n[Desktop Action New]\nName=New Document\n");
  }
  std::string root() const { return folder.Root(); }
  XdgDirs Dirs() const {
    return {root() + "config", {root() + "etc/xdg"}, root() + "home", {root() + "usr/local", root() + "usr"}, {}};
  }
  void SetUp() override {
    Write("usr/mime/globs2",
          "# generated\n"
          "50:" + std::string(kDocx) + ":*.docx\n"
          "50:message/rfc822:*.eml\n"
          "50:application/x-trash:*~\n"
          "55:text/x-readme:README*:cs\n"
          "50:application/x-compressed-tar:*.tar.gz\n"
          "45:application/gzip:*.gz\n"
          "40:application/x-gzip-old:*.tar.gz\n");
    Program("usr/applications/writer.desktop", "Writer");
    Program("usr/applications/mailer.desktop", "Mail Reader");
  }
  testsupport::TempFolder folder;
};

TEST_F(DesktopTree, TheTypeComesFromTheHeaviestThenLongestGlob) {
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"/c/HARBOUR/ACCS.docx", kDocx},
      {"/c/HARBOUR/Smith.DOCX", kDocx},  // case does not matter ...
      {"README.txt", "text/x-readme"},    // ... unless the glob says so
      {"readme.txt", ""},
      {"backup.tar.gz", "application/x-compressed-tar"},  // heavier and longer than *.gz
      {"letter.gz", "application/gzip"},
      {"notes.xyz", ""},
      {"/c/folder/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MimeTypeOfName(c.name, Dirs()), c.type) << c.name;
}

TEST_F(DesktopTree, TheDefaultIsTheFirstInstalledProgramOfTheFirstListNamingTheType) {
  // Nothing names .docx yet: the cache of the programs that can open it answers.
  Write("usr/applications/mimeinfo.cache",
        "[MIME Cache]\n" + std::string(kDocx) + "=missing.desktop;writer.desktop;\nmessage/rfc822=mailer.desktop;\n");
  EXPECT_EQ(DefaultProgramName("/c/ACCS.docx", Dirs()), "Writer");

  // A system list, then the user's: the user's wins; a program named but not installed
  // is passed over for the next; another group's entry is not a default.
  Program("usr/applications/office/docs.desktop", "Office Docs");
  Write("etc/xdg/mimeapps.list", "[Default Applications]\n" + std::string(kDocx) + "=office-docs.desktop\n");
  EXPECT_EQ(DefaultProgramName("/c/ACCS.docx", Dirs()), "Office Docs");
  Program("home/applications/editor.desktop", "Home Editor");
  Write("config/mimeapps.list", "[Added Associations]\n" + std::string(kDocx) + "=writer.desktop;\n" +
                                    "[Default Applications]\n" + std::string(kDocx) +
                                    " = gone.desktop;editor.desktop;\n");
  EXPECT_EQ(DefaultProgramName("/c/ACCS.docx", Dirs()), "Home Editor");

  // The current desktop's own list comes before the plain one in the same folder.
  Write("config/xfce-mimeapps.list", "[Default Applications]\n" + std::string(kDocx) + "=writer.desktop\n");
  XdgDirs xfce = Dirs();
  xfce.desktops = {"xfce"};
  EXPECT_EQ(DefaultProgramName("/c/ACCS.docx", xfce), "Writer");

  // A hidden program counts as not installed.
  Program("home/applications/editor.desktop", "Home Editor", "Hidden=true");
  EXPECT_EQ(DefaultProgramName("/c/ACCS.docx", Dirs()), "Office Docs");

  EXPECT_EQ(DefaultProgramName("/c/HARBOUR-20250303.eml", Dirs()), "Mail Reader");
  EXPECT_EQ(DefaultProgramName("/c/notes.xyz", Dirs()), "");
}

TEST_F(DesktopTree, WithoutAProgramTheWordingNamesTheDesktopsDefault) {
  EXPECT_EQ(HandedToProgramName("/c/ACCS.docx", Dirs()), "the desktop's default program");
  XdgDirs none;
  EXPECT_EQ(HandedToProgramName("/c/ACCS.docx", none), "the desktop's default program");
  // An id that would leave the applications folder is not followed.
  Program("usr/secret.desktop", "Outside");
  Write("config/mimeapps.list", "[Default Applications]\n" + std::string(kDocx) + "=../secret.desktop\n");
  EXPECT_EQ(HandedToProgramName("/c/ACCS.docx", Dirs()), "the desktop's default program");
}

// The folders come from the environment as the opener reads them.
TEST_F(DesktopTree, TheEnvironmentNamesTheFolders) {
  const char* names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"};
  std::string saved[5];
  bool had[5];
  for (int i = 0; i < 5; ++i) {
    const char* value = ::getenv(names[i]);
    had[i] = value != nullptr;
    if (value) saved[i] = value;
  }
  ::setenv("XDG_CONFIG_HOME", (root() + "config").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (root() + "etc/xdg").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root() + "home").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root() + "usr/local:" + root() + "usr").c_str(), 1);
  ::setenv("XDG_CURRENT_DESKTOP", "X-Cinnamon:XFCE", 1);
  const XdgDirs dirs = XdgDirsFromEnvironment();
  Write("usr/applications/mimeinfo.cache", "[MIME Cache]\n" + std::string(kDocx) + "=writer.desktop;\n");
  const std::string name = HandedToProgramName("/c/ACCS.docx");
  for (int i = 0; i < 5; ++i) {
    if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
    else ::unsetenv(names[i]);
  }
  EXPECT_EQ(dirs.configHome, root() + "config");
  EXPECT_EQ(dirs.dataDirs, (std::vector<std::string>{root() + "usr/local", root() + "usr"}));
  EXPECT_EQ(dirs.desktops, (std::vector<std::string>{"x-cinnamon", "xfce"}));
  EXPECT_EQ(name, "Writer");
}

}  // namespace
}  // namespace platform
