// Master clients in a data path that several users may write: an update, a format
// overwrite or a client overwrite never writes through a link that another user put
// under the installed master client's name, and what one member of the data path's
// group installs another may update.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AnotherUser.h"
#include "MasterFakes.h"
#include "SwappedFolder.h"
#include "TestFolder.h"
#include "clientstore/MasterUpdates.h"
#include "core/ProgramState.h"
#include "platform/Http.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::AsAnotherUser;
using testing::StepResult;

// A and B share the data path through its group (B's own group, "nogroup").
constexpr uid_t kUserA = 65533, kUserB = testing::kNobody, kDataOwner = 65532;
constexpr gid_t kShared = testing::kNobody;
const std::string kServer = "https://mc.example.test/registrations/docs/Tavora/";

// A format file as its byte table gives it: the 70-byte format record, the count (16
// bits, little endian) 1, and one 168-byte contents record whose first 8 bytes name the
// layout B.
std::string FormatNamingLayoutB() { return std::string(70, ' ') + std::string("\x01\x00", 2) + "B" + std::string(167, ' '); }

// The downloaded master client MA (the format A.F with its layout B.L, a main year
// file 310325, and a layout in the subfolder SUB) in a program folder, with its package
// and a current local report whose two rows stay Ready (their last update lies after
// any file time); and an empty data path of `dataOwner`'s with `dataMode`.
class MasterData {
 public:
  MasterData(mode_t dataMode, uid_t dataOwner, gid_t dataGroup) {
    ::chmod(root_.Path().c_str(), 0755);
    fs::create_directories(Program() + "MA-T/SUB");
    WriteBytes(Program() + "MA-T/A.F", FormatNamingLayoutB());
    WriteBytes(Program() + "MA-T/B.L", "MA layout");
    WriteBytes(Program() + "MA-T/310325", "MA main year");
    WriteBytes(Program() + "MA-T/SUB/N.L", "MA subfolder layout");
    WriteBytes(Program() + "MA-P.txt", PackageEnd());
    WriteBytes(Program() + "MA-Updates.txt",
               "01/03/2026\r\n310325|F|e|1|01/01/2099|01/03/2026 00:00:00|\r\n"
               "SUB\\N.L|F|e|2|01/01/2099|01/03/2026 00:00:00|\r\n");
    // The program folder is the group's, so that either member may run the window.
    for (const auto& e : fs::recursive_directory_iterator(Program())) {
      EXPECT_EQ(::chown(e.path().c_str(), kUserB, kShared), 0);
      EXPECT_EQ(::chmod(e.path().c_str(), e.is_directory() ? 02775 : 0664), 0);
    }
    testing::GiveFolderTo(Program(), kUserB, kShared, 02775, 0);
    fs::create_directory(Data());
    testing::GiveFolderTo(Data(), dataOwner, dataGroup, dataMode, 0);
  }
  std::string Program() const { return root_.File("prog/"); }
  std::string Data() const { return root_.File("data/"); }

 private:
  testing::TempFolder root_;
};

// `user` (in the group, at umask 002) opens the Master Clients window from the picker,
// checks MA and, once its report is showing, does `act`; answers every question Yes.
// The window's file operations are `ops` when given. The output is every message
// shown, one a line; the code what `act` returned.
StepResult CheckAndAct(const MasterData& d, uid_t user, const std::function<int(MasterUpd&, FakeMasterView&)>& act,
                       FolderOps* ops = nullptr) {
  return AsAnotherUser(
      [&](std::string& told) {
        MasterContext ctx;
        ctx.ProgramFolder = d.Program();
        ctx.ClientDataPath = d.Data();
        ctx.settings.MasterClientServer = kServer;
        platform::FakeHttpClient http;
        http.Answer(kServer + "MCdates.txt", 200, "0\r\nMA\r\n01/03/2026\r\n");
        ctx.http = &http;
        ScriptedMasterDialogs dialogs;
        ctx.dialogs = &dialogs;
        ctx.folderOps = ops;
        core::ProgramState program;
        FakeMasterView view;
        MasterUpd upd(ctx, program, view);
        upd.MCtype = 1;
        int code = 0;
        view.onModal = [&] {
          upd.CheckNow(2);
          code = act(upd, view);
        };
        upd.MCstart();
        for (const std::string& m : dialogs.shown) told += m + "\n";
        return code;
      },
      user, user, {kShared}, 002);
}

// The ways of copying into the installed master client, each with the file it copies
// last or nearly (a whole folder's order is the listing's).
struct Road {
  const char* name;
  std::function<void(MasterUpd&, FakeMasterView&)> take;
  const char* copies;
};
const Road kRoads[] = {
    {"Do Update at the cursor",
     [](MasterUpd& upd, FakeMasterView& view) {
       view.cursor = 0;
       upd.DoUpdateAtCursor();
     },
     "310325"},
    {"All Ready files do update", [](MasterUpd& upd, FakeMasterView&) { upd.DoUpdateAllReady(); }, "SUB/N.L"},
    {"Format overwrite", [](MasterUpd& upd, FakeMasterView&) { upd.FormatOverwrite("A.F"); }, "B.L"},
    {"Client overwrite", [](MasterUpd& upd, FakeMasterView&) { upd.ClientOverwrite(); }, "SUB/N.L"},
};

// B's client OTHER, which only B may write, beside B's installed MA in a data path that
// every user may write (0777), and A's link to OTHER under the name SWAP.
void PlaceOtherAndMaster(const MasterData& d) {
  const std::string other = d.Data() + "OTHER";
  fs::copy(testing::FixtureClient("DEMO3"), other);
  testing::GiveFolderTo(other, kUserB, kUserB, 0755, 0644);
  fs::create_directory(d.Data() + "MA");
  testing::GiveFolderTo(d.Data() + "MA", kUserB, kUserB, 0755, 0);
  EXPECT_TRUE(testing::PlantLinks(other, {d.Data() + "SWAP"}, kUserA, {}));
}

// B's client OTHER, which only B may write, stands beside MA; A's link to it stands
// under the master client's name: in a data path every user may write (0777), B's
// installed MA is swapped for it while B's report shows; in one where only an entry's
// owner may rename it (1777), A made it under the name MA before B's check. Whichever
// way B copies, OTHER stays as it was, B is told that the link is another user's and
// not followed, and never that anything was copied.
TEST(MasterShared, NoCopyIsWrittenThroughAnotherUsersLinkUnderTheMasterClientsName) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const struct {
    const char* name;
    mode_t dataMode;
    bool swappedAfterTheCheck;
  } ways[] = {{"swapped after the check, 0777", 0777, true}, {"planted before the check, 1777", 01777, false}};
  for (const auto& way : ways) {
    for (const Road& road : kRoads) {
      SCOPED_TRACE(std::string(way.name) + ": " + road.name);
      MasterData d(way.dataMode, 0, 0);
      const std::string other = d.Data() + "OTHER";
      if (way.swappedAfterTheCheck) {
        PlaceOtherAndMaster(d);
      } else {
        fs::copy(testing::FixtureClient("DEMO3"), other);
        testing::GiveFolderTo(other, kUserB, kUserB, 0755, 0644);
        ASSERT_TRUE(testing::PlantLinks(other, {d.Data() + "MA"}, kUserA, {}));
      }
      const auto before = testing::EntriesOf(other);

      const StepResult b = CheckAndAct(d, kUserB, [&](MasterUpd& upd, FakeMasterView& view) {
        if (way.swappedAfterTheCheck &&
            (!upd.ReportShowing() || !testing::SwapForLink(d.Data() + "MA", d.Data() + "SWAP")))
          return 1;
        if (upd.ReportShowing()) road.take(upd, view);
        return 0;
      });
      ASSERT_EQ(b.code, 0) << b.output;
      EXPECT_TRUE(testing::EntriesOf(other) == before) << "OTHER changed\n" << b.output;
      EXPECT_NE(b.output.find(d.Data() + "MA is a link to " + other + " that another user ("), std::string::npos)
          << b.output;
      EXPECT_EQ(b.output.find("copied"), std::string::npos) << b.output;
      EXPECT_EQ(b.output.find("File has been updated"), std::string::npos) << b.output;
      struct stat st;
      ASSERT_EQ(::lstat((d.Data() + "MA").c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << "installed over the link";
    }
  }
}

// B's installed MA swapped for A's link to OTHER while B copies into it, before each of
// the copy's file operations in turn: the copy goes on into the folder B judged (now
// named MA-aside) to its last file, and never into OTHER.
TEST(MasterShared, AMasterClientSwappedForALinkWhileItIsCopiedIntoIsStillTheOneWritten) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  for (const Road& road : kRoads) {
    int operations = 0;
    for (int n = 0; n == 0 || n <= operations; ++n) {
      SCOPED_TRACE(std::string(road.name) + ", swapped before operation " + std::to_string(n));
      MasterData d(0777, 0, 0);
      PlaceOtherAndMaster(d);
      const std::string other = d.Data() + "OTHER";
      const auto before = testing::EntriesOf(other);
      testing::SwappedBefore ops(n, [&] { return testing::SwapForLink(d.Data() + "MA", d.Data() + "SWAP"); });
      const StepResult b = CheckAndAct(
          d, kUserB,
          [&](MasterUpd& upd, FakeMasterView& view) {
            if (!upd.ReportShowing()) return 255;
            road.take(upd, view);
            return n == 0 ? ops.Count() : ops.Swapped() ? 0 : 254;
          },
          &ops);
      if (n == 0) {
        operations = b.code;
        ASSERT_GE(operations, 2) << b.output;
        ASSERT_LT(operations, 254) << b.output;
        continue;
      }
      ASSERT_EQ(b.code, 0) << b.output;
      EXPECT_TRUE(testing::EntriesOf(other) == before) << "OTHER changed\n" << b.output;
      EXPECT_EQ(ReadBytes(d.Data() + "MA-aside/" + road.copies), ReadBytes(d.Program() + "MA-T/" + road.copies))
          << b.output;
    }
  }
}

// In a data path of a third user's that its group may write (2775), A installs MA at
// umask 002; B, the other member, then updates a file in its subfolder: copied, as in
// its top folder, for everything of the installed master client is the group's to write.
TEST(MasterShared, WhatOneMemberInstallsTheOtherMayUpdateDownToItsSubfolders) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  MasterData d(02775, kDataOwner, kShared);
  const StepResult a = CheckAndAct(d, kUserA, [](MasterUpd& upd, FakeMasterView&) { return upd.ReportShowing() ? 0 : 1; });
  ASSERT_EQ(a.code, 0) << a.output;
  ASSERT_EQ(ReadBytes(d.Data() + "MA/SUB/N.L"), "MA subfolder layout");
  for (const char* name : {"", "SUB"}) {
    struct stat st;
    ASSERT_EQ(::stat((d.Data() + "MA/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02775u) << name;
    EXPECT_EQ(st.st_gid, kShared) << name;
  }
  for (const char* name : {"310325", "SUB/N.L"}) {
    struct stat st;
    ASSERT_EQ(::stat((d.Data() + "MA/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u) << name;
  }

  // A newer downloaded layout, which B's Do Update copies over A's.
  WriteBytes(d.Program() + "MA-T/SUB/N.L", "MA subfolder layout, updated");
  const StepResult b = CheckAndAct(d, kUserB, [](MasterUpd& upd, FakeMasterView& view) {
    if (!upd.ReportShowing() || upd.Rows().size() != 2 || upd.Rows()[1].Status != MasterUpdateStatus::Ready) return 1;
    view.cursor = 1;
    upd.DoUpdateAtCursor();
    return upd.Rows()[1].Status == MasterUpdateStatus::Done ? 0 : 2;
  });
  EXPECT_EQ(b.code, 0) << b.output;
  EXPECT_NE(b.output.find("SUB\\N.L: File has been updated"), std::string::npos) << b.output;
  EXPECT_EQ(ReadBytes(d.Data() + "MA/SUB/N.L"), "MA subfolder layout, updated");
}

}  // namespace
}  // namespace clientstore
