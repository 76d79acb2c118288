// The portal hand-off with a recording process runner and a fixed clock: the lines and
// arguments the portal program gets, the identifier file, the private folder of the
// command and batch files, and what counts as the program's success.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestFolder.h"
#include "clientstore/Portal.h"
#include "core/Files.h"

namespace clientstore::testing {
namespace {

// Binary mode keeps "\r\n" as it is, so line ends can be compared byte for byte. A file that can't
// be opened also gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Numbers the identifiers in the order they are asked for, so a test can tell a new one from one
// read back: the first begins {00000001, the second {00000002. A failing call throws before made
// is raised.
class CountingIds : public PortalIdSource {
 public:
  int made = 0;
  bool fail = false;
  std::string NewUniqueId() override {
    if (fail) throw std::runtime_error("no database");
    return "{0000000" + std::to_string(++made) + "-AAAA-BBBB-CCCC-DDDDDDDDDDDD}";
  }
};

// 15 March 2026, 09:05:07 in UTC.
constexpr std::time_t kNow = 1773565507;

// The member initializers run in order of declaration and before the constructor body. temp must
// stay first, as settings builds its paths from it, and portal must come after all it is given.
// The folders and the program file are created only after portal has been built.
struct Rig {
  Rig() {
    setenv("TZ", "UTC", 1);
    tzset();
    std::filesystem::create_directories(temp.File("suite"));
    std::filesystem::create_directories(temp.File("tmp"));
    std::filesystem::create_directories(temp.File("data/ACME"));
    std::ofstream(temp.File("suite/Dunmarrow")) << "x";
  }
  TempFolder temp;
  CountingIds ids;
  platform::FakeProcessRunner runner;
  listwin::ScriptedDialogs dialogs;
  PortalSettings settings{temp.File("suite"), temp.File("tmp"), "https://example.invalid/portal"};
  Portal portal{settings, &ids, runner, dialogs, [] { return kNow; }};
  std::string Private() const { return temp.File("tmp/tavora-portal-" + std::to_string(getuid())); }
};

TEST(Portal, StampNameAndExeCutBack) {
  setenv("TZ", "UTC", 1);
  tzset();
  // The stamp is day, month, year, hour, minute and second, with leading zeros kept: 15 03 2026 09
  // 05 07. The zone is pinned first so that a stamp in local time comes out the same on any
  // machine.
  EXPECT_EQ(StampName("Administrator", kNow), "Administrator15032026090507");
  struct Case {
    std::string given, folder;
  };
  // A path that ends in .exe, whatever the case of the letters, loses its last part, at either
  // kind of slash. Without that ending it is taken as a folder and comes back unchanged.
  for (const Case& c : std::vector<Case>{{"/opt/suite/Dunmarrow.EXE", "/opt/suite"},
                                         {"/opt/suite/tool.exe", "/opt/suite"},
                                         {"/opt/suite", "/opt/suite"},
                                         {"C:\\suite\\x.Exe", "C:\\suite"}})
    EXPECT_EQ(PortalFolderOf(c.given), c.folder) << c.given;
  Rig rig;
  EXPECT_TRUE(rig.portal.PortalHelperInstalled(rig.temp.File("suite/anything.exe")));
  EXPECT_FALSE(rig.portal.PortalHelperInstalled(rig.temp.File("data")));
}

TEST(Portal, IdentifierFileMadeOnceAndEmptyOneReplaced) {
  Rig rig;
  const std::string folder = rig.temp.File("data/ACME");
  const std::string file = folder + "/ACME.SFGUID";
  // The trailing slash must not change the file name, which is the folder's last part plus
  // .SFGUID; the later call without the slash has to find the same file.
  const std::string first = rig.portal.GetClientPortalId(folder + "/");
  EXPECT_EQ(first, "{00000001-AAAA-BBBB-CCCC-DDDDDDDDDDDD}");
  EXPECT_EQ(Slurp(file), first + "\r\n");
  EXPECT_EQ(rig.portal.GetClientPortalId(folder), first);
  EXPECT_EQ(rig.ids.made, 1);

  // The first line is blank, so the file counts as holding no identifier although text follows,
  // and a second one is made.
  std::ofstream(file, std::ios::trunc) << "\r\nleft over\r\n";
  EXPECT_EQ(rig.portal.GetClientPortalId(folder), "{00000002-AAAA-BBBB-CCCC-DDDDDDDDDDDD}");

  // No practice database: an empty identifier and no file.
  std::filesystem::remove(file);
  // With the file gone a new identifier is needed, and the source now throws. The portal must
  // catch that and answer with an empty string, leaving no file that a later call would read.
  rig.ids.fail = true;
  EXPECT_EQ(rig.portal.GetClientPortalId(folder), "");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(rig.portal.GetClientPortalId(""), "");
}

TEST(Portal, BatchPushRunsTheProgramWithTheCommandFile) {
  Rig rig;
  std::string pending =
      rig.portal.AppendPortalBatchLine("Administrator", "", 10, "{ID}", "/d/ACME/acc.docx", "/d/ACME/acc.docx",
                                       "ADMINISTRATOR");
  const std::string batch = rig.Private() + "/Administrator15032026090507.sfbf";
  EXPECT_EQ(pending, batch);
  EXPECT_EQ(Slurp(batch), "10,{ID},/d/ACME/acc.docx,/d/ACME/acc.docx,ADMINISTRATOR\r\n");
  struct stat st {};
  ASSERT_EQ(stat(rig.Private().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::ofstream(rig.temp.File("tmp/SFBReturnFile.SFRF")) << "old";
  // A successful push clears pending, which is why the second push below returns false: it has no
  // batch left to send.
  EXPECT_TRUE(rig.portal.PushPendingPortalBatch(pending));
  EXPECT_EQ(pending, "");
  EXPECT_FALSE(std::filesystem::exists(rig.temp.File("tmp/SFBReturnFile.SFRF")));
  const std::string command = rig.Private() + "/Administrator15032026090507.sfpf";
  ASSERT_EQ(rig.runner.calls.size(), 1u);
  EXPECT_EQ(rig.runner.calls[0].program, rig.temp.File("suite/Dunmarrow"));
  EXPECT_EQ(rig.runner.calls[0].args, (std::vector<std::string>{"-pf", command}));
  EXPECT_TRUE(rig.runner.calls[0].waited);
  EXPECT_EQ(Slurp(command), "-b|True|-f|" + batch + "|-sc|ADMINISTRATOR|-c|True\r\n");
  EXPECT_FALSE(rig.portal.PushPendingPortalBatch(pending));

  // A second command file in the same second is the same file, one line more.
  EXPECT_TRUE(rig.portal.PushToPortal("Administrator", "ADMINISTRATOR", rig.temp.File("suite/Dunmarrow.exe"), 10,
                                      "{ID}", "/d/ACME/one.docx", ""));
  // The .exe path was cut to its folder, and the fixed clock gave the same stamp, so the new line
  // is appended below the first. Its -d field is the last part of the document's path, one.docx.
  EXPECT_EQ(Slurp(command), "-b|True|-f|" + batch + "|-sc|ADMINISTRATOR|-c|True\r\n" +
                                "-p|10|-r|{ID}|-d|one.docx|-f|/d/ACME/one.docx|-t|False|-sc|ADMINISTRATOR|-c|True\r\n");
}

TEST(Portal, OnlyANormalExitWithZeroSucceeds) {
  struct Case {
    platform::StartResult result;
    bool ok;
    std::string message;
  };
  // When the first value is true the message carries the exit code; when it is false it carries
  // the text, so the last row shows "No such file" and not -1.
  const std::vector<Case> cases = {
      {{true, 0, {}}, true, ""},
      {{true, 3, {}}, false, "An error occurred : 3"},
      {{true, -1, {}}, false, "An error occurred : -1"},  // ended by a signal
      {{false, -1, "No such file"}, false, "An error occurred : No such file"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.runner.result = c.result;
    EXPECT_EQ(rig.portal.PushToPortal("Administrator", "ADMINISTRATOR", rig.settings.HelperFolder, 10, "{ID}",
                                      "/d/a.docx", ""),
              c.ok);
    if (c.message.empty()) {
      EXPECT_TRUE(rig.dialogs.asked.empty());
    } else {
      ASSERT_EQ(rig.dialogs.asked.size(), 1u);
      EXPECT_EQ(rig.dialogs.asked[0].prompt, c.message);
      EXPECT_EQ(rig.dialogs.asked[0].title, "Push to Sharefold");
    }
  }
}

TEST(Portal, FieldsThatWouldSplitALineAreRefused) {
  // The command file separates fields with |, the batch file with commas, and a line break ends an
  // entry in both. As the identifier, a,b would turn the five fields of a batch line into six.
  for (const std::string bad : {"a|b", "a,b", "a\"b", "a\nb", "a\rb"}) {
    Rig rig;
    EXPECT_EQ(rig.portal.AppendPortalBatchLine("Administrator", "", 10, bad, "/d/a.docx", "/d/a.docx", "U"), "");
    EXPECT_EQ(rig.portal.AppendPortalBatchLine("Administrator", "", 10, "{ID}", "/d/" + bad, "/d/" + bad, "U"), "");
    EXPECT_FALSE(rig.portal.PushToPortal("Administrator", "U", rig.settings.HelperFolder, 10, bad, "/d/a.docx", ""));
    EXPECT_TRUE(rig.runner.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(rig.Private() + "/Administrator15032026090507.sfbf"));
  }
}

TEST(Portal, PrivateFolderNeverFollowsALinkOrSharesAFolder) {
  {
    Rig rig;
    std::filesystem::create_directories(rig.temp.File("elsewhere"));
    // The link is in place before the portal first needs its folder. It points to a real folder,
    // so a check that followed links would accept it.
    std::filesystem::create_directory_symlink(rig.temp.File("elsewhere"), rig.Private());
    EXPECT_EQ(rig.portal.PrivateFolder(), "");
    EXPECT_EQ(rig.portal.AppendPortalBatchLine("Administrator", "", 10, "{ID}", "/a", "/a", "U"), "");
    EXPECT_TRUE(std::filesystem::is_empty(rig.temp.File("elsewhere")));
  }
  {
    Rig rig;
    std::filesystem::create_directory(rig.Private());
    // chmod sets the mode exactly, whatever the umask did to the new folder. Access for others is
    // enough for the folder to be refused.
    chmod(rig.Private().c_str(), 0755);
    EXPECT_EQ(rig.portal.PrivateFolder(), "");
  }
  {
    // A planted link under the command file's name is not written through.
    Rig rig;
    ASSERT_FALSE(rig.portal.PrivateFolder().empty());
    std::ofstream(rig.temp.File("target")) << "keep";
    std::filesystem::create_symlink(rig.temp.File("target"), rig.Private() + "/Administrator15032026090507.sfpf");
    EXPECT_EQ(rig.portal.WritePortalCommandFile("Administrator", "-b|True"), "");
    EXPECT_EQ(Slurp(rig.temp.File("target")), "keep");
  }
  {
    // No temporary folder: no command file, and the program still starts.
    Rig rig;
    PortalSettings none = rig.settings;
    none.TempFolder.clear();
    Portal portal(none, &rig.ids, rig.runner, rig.dialogs, [] { return kNow; });
    EXPECT_EQ(portal.WritePortalCommandFile("Administrator", "-b|True"), "");
    EXPECT_TRUE(portal.PushToPortal("Administrator", "U", none.HelperFolder, 10, "{ID}", "/d/a.docx", ""));
    ASSERT_EQ(rig.runner.calls.size(), 1u);
    // The empty path is still passed as an argument of its own, so -pf keeps a value after it.
    EXPECT_EQ(rig.runner.calls[0].args, (std::vector<std::string>{"-pf", ""}));
  }
}

TEST(Portal, ClientLogAndMissingProgram) {
  Rig rig;
  rig.portal.ShowClientPortalLog("ADMINISTRATOR", rig.settings.HelperFolder, "{ID}", 10);
  ASSERT_EQ(rig.runner.calls.size(), 1u);
  EXPECT_EQ(rig.runner.calls[0].args,
            (std::vector<std::string>{"-s", "log", "-r", "{ID}", "-sc", "ADMINISTRATOR", "-p", "10", "-q", "False"}));
  rig.runner.result = {true, 2, {}};
  rig.portal.ShowClientPortalLog("ADMINISTRATOR", rig.settings.HelperFolder, "{ID}", 10);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].title, "Show Client Sharefold Log");

  std::ofstream(rig.temp.File("suite/Dunmarrow"), std::ios::trunc);  // empty: not installed
  rig.portal.ShowClientPortalLog("ADMINISTRATOR", rig.settings.HelperFolder, "{ID}", 10);
  EXPECT_EQ(rig.runner.calls.size(), 2u);
  ASSERT_EQ(rig.dialogs.asked.size(), 2u);
  EXPECT_EQ(rig.dialogs.asked[1].prompt, "To upload files to Sharefold the Norwake suite needs to be installed");
  EXPECT_EQ(rig.dialogs.asked[1].title, "Missing Files");

  // The page doesn't depend on the suite: it opens although the program file is still empty, with
  // the address as the sole argument.
  rig.portal.ShowPortalInfoPage();
  ASSERT_EQ(rig.runner.calls.size(), 3u);
  EXPECT_EQ(rig.runner.calls[2].args, (std::vector<std::string>{"https://example.invalid/portal"}));
}

}  // namespace
}  // namespace clientstore::testing
