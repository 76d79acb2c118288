// A master client installed into a data path that every user may write, while another
// user swaps the folder it is being copied into for a link to a client of the
// installing user's.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "AnotherUser.h"
#include "MasterFakes.h"
#include "SwappedFolder.h"
#include "TestFolder.h"
#include "clientstore/MasterClientFiles.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::AsAnotherUser;

constexpr uid_t kUserA = 65533, kUserB = testing::kNobody;

// The downloaded master client MC1 (a control file, a code list and a main year file)
// in the program folder; B's client OTHER, which only B may write, holding files of the
// same names, in a data path of the administrator's open to every user (0777); and A's
// link to OTHER, made beforehand.
class Installation {
 public:
  Installation() {
    ::chmod(root_.Path().c_str(), 0755);
    fs::create_directories(Program() + "MC1-T");
    for (const char* name : {"L1CTL", "CLIST", "310325"}) WriteBytes(Program() + "MC1-T/" + name, std::string("MC1 ") + name);
    fs::create_directory(Data());
    ::chmod(Data().c_str(), 0777);
    fs::copy(testing::FixtureClient("DEMO3"), Data() + "OTHER");
    for (const auto& e : fs::directory_iterator(Data() + "OTHER")) EXPECT_EQ(::chown(e.path().c_str(), kUserB, kUserB), 0);
    EXPECT_EQ(::chown((Data() + "OTHER").c_str(), kUserB, kUserB), 0);
    EXPECT_TRUE(testing::PlantLinks(Data() + "OTHER", {Data() + "SWAP"}, kUserA, {}));
  }
  std::string Program() const { return root_.File("prog/"); }
  std::string Data() const { return root_.File("data/"); }

 private:
  testing::TempFolder root_;
};

// B installs MC1; before the n-th file operation (0: never) the staging folder
// (".MC1.installing~" and the letters drawn for it) is renamed aside and A's link to OTHER put in its place. Whatever
// the moment, OTHER is as it was, and the installation either ends in the folder it
// made or is refused with a message, never installing the link.
TEST(MasterInstallation, AStagingFolderSwappedForAnotherUsersLinkNeverReplacesThatClientsFiles) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const auto installAsB = [](const Installation& d, int n) {
    return AsAnotherUser(
        [&](std::string& told) {
          MasterContext ctx;
          ctx.ProgramFolder = d.Program();
          ctx.ClientDataPath = d.Data();
          ctx.CurrentMasterClient = "MC1";
          ScriptedMasterDialogs dialogs;
          ctx.dialogs = &dialogs;
          testing::SwappedBefore ops(n, [&] { return testing::SwapForLink(testing::EntryNamedFrom(d.Data(), ".MC1.installing~"), d.Data() + "SWAP"); });
          InstallMasterFolder(ctx, ops);
          told = std::to_string(ctx.ErrNumber);
          for (const std::string& m : dialogs.shown) told += "\n" + m;
          return n == 0 ? ops.Count() : ops.Swapped() ? 0 : 1;
        },
        kUserB, kUserB, {});
  };
  int operations = 0;
  {
    Installation d;
    const testing::StepResult counted = installAsB(d, 0);
    ASSERT_EQ(counted.output, "0");
    operations = counted.code;
  }
  ASSERT_GE(operations, 7);  // each of the three files copied beside and renamed in, then the folder
  for (int n = 1; n <= operations; ++n) {
    SCOPED_TRACE("swapped before operation " + std::to_string(n));
    Installation d;
    const auto other = testing::EntriesOf(d.Data() + "OTHER");
    const testing::StepResult b = installAsB(d, n);
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_TRUE(testing::EntriesOf(d.Data() + "OTHER") == other) << "OTHER changed";
    struct stat st;
    if (b.output == "0") {
      ASSERT_EQ(::lstat((d.Data() + "MC1").c_str(), &st), 0);
      ASSERT_TRUE(S_ISDIR(st.st_mode)) << "MC1 is not the folder made";
      for (const char* name : {"L1CTL", "CLIST", "310325"})
        EXPECT_EQ(ReadBytes(d.Data() + "MC1/" + name), std::string("MC1 ") + name);
    } else {
      EXPECT_NE(b.output.find("\nMC1: Copying folder failed: "), std::string::npos) << b.output;
      EXPECT_NE(::lstat((d.Data() + "MC1").c_str(), &st), 0);
    }
  }
}

}  // namespace
}  // namespace clientstore
