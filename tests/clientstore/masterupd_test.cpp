/*
 * Runs MasterUpd, the window that installs and updates master clients, against a fake server,
 * scripted dialogs and a fake view, but with real files in a temporary folder. A test serves or
 * writes the list of dates, a package and a report, sets MCtype and then calls MCstart. MCstart
 * shows the view, whose onModal callback plays the user by calling Install, CheckNow or the copy
 * commands. Package files are unpacked into the "-T" folder under the program folder, and
 * installing or updating copies them into the client's folder under the data path. Tests then
 * check files and times on disk, row statuses, messages and session state.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "AnotherUser.h"
#include "MasterFakes.h"
#include "clientstore/MasterUpdates.h"
#include "support/TempFolder.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
const std::string kServer = "https://mc.example.test/registrations/docs/Tavora/";
// A count of days whose fraction is the time of day: 10:20:30 is 37230 seconds, so the fraction is
// 37230/86400. The same moment is 1768472430 in Unix seconds, the number other tests give to
// SetTime. All these forms must change together, or files stop matching their report rows.
const double kJan = 46037 + (10 * 3600 + 20 * 60 + 30) / 86400.0;  // 15/01/2026 10:20:30
const char* kJanText = "15/01/2026 10:20:30";

class MasterUpdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // File times are compared as local text, so the zone has to be fixed. London keeps UTC in
    // January and February, hence 1768472430 reads 10:20:30 and 1772000000 reads 06:13:20 on any
    // machine. The C library takes up the new zone at tzset.
    setenv("TZ", "Europe/London", 1);
    tzset();
    UseTestFolders(ctx_, temp_.Root());
    ctx_.settings.MasterClientServer = kServer;
    ctx_.http = &http_;
    ctx_.dialogs = &dialogs_;
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  // The name is joined on as it stands, with no separator, so the folder in the context has to end
  // in a slash. The same holds for Data.
  std::string Prog(const std::string& n) const { return ctx_.ProgramFolder + n; }
  std::string Data(const std::string& n) const { return ctx_.ClientDataPath + n; }
  void Serve(const std::string& name, const std::string& bytes) { http_.Answer(kServer + name, 200, bytes); }
  // Counts by the exact address, each match adding 1. A test can so tell a file fetched once from
  // one that was not fetched, which the served answers alone would not show.
  size_t Requests(const std::string& name) const {
    size_t n = 0;
    for (const platform::HttpRequest& r : http_.requests) n += r.url == kServer + name;
    return n;
  }
  // Master client MC on the server: a package of A.F and B.L dated kJan, and a report.
  void ServeMaster(const std::string& mc, const std::string& reportDate, const std::string& rows) {
    // The package is a run of records closed by an end mark; both files carry kJan, so a report
    // row whose update time is kJanText describes exactly these files.
    Serve(mc + "-P.txt", PackageRecordBytes("A.F", kJan, "format") + PackageRecordBytes("B.L", kJan, "layout") +
                             PackageEnd());
    // The first line of a report is its date, compared with the date in MCdates.txt to decide
    // whether to download. Rows follow, with fields split by "|": the file first, its last update
    // fifth and this update sixth.
    Serve(mc + "-Updates.txt", reportDate + "\r\n" + rows);
  }
  void SetTime(const std::string& path, std::time_t t) {
    // UTIME_OMIT leaves the access time alone; only the modification time, which the statuses are
    // derived from, is set, in whole seconds.
    struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }

  // Members are destroyed in reverse order. The context points at http_ and dialogs_, so it stands
  // after them, and the folder stands first to outlast everything that may use its files.
  testsupport::TempFolder temp_;
  platform::FakeHttpClient http_;
  ScriptedMasterDialogs dialogs_;
  MasterContext ctx_;
  core::ProgramState program_;
  FakeMasterView view_;
};

TEST_F(MasterUpdTest, FirstInstallationOfTwoMasterClientsKeepsEveryFileTime) {
  // The leading number is one less than the number of clients listed: 1 for MA and MB here, 0
  // where MA is served alone. Each client then has a line for its name and one for its date.
  Serve("MCdates.txt", "1\r\nMA\r\n01/02/2026\r\nMB\r\n01/02/2026\r\n");
  ServeMaster("MA", "01/02/2026", std::string("A.F|F1|First|1||") + kJanText + "|\r\n");
  ServeMaster("MB", "01/02/2026", std::string("B.L|F1|Second|1||") + kJanText + "|\r\n");
  WriteBytes(Prog("NewInst.tmp"), "");
  MasterUpd upd(ctx_, program_, view_);
  upd.MCtype = 3;
  // Must be set before MCstart, since it runs while the window is open. The ticks are checked
  // before Install because both clients are expected to be ticked without the user doing anything.
  view_.onModal = [&] {
    EXPECT_TRUE(view_.selection.InstallVisible);
    EXPECT_EQ(view_.caption, "Master Client Installation");
    EXPECT_EQ(view_.selection.List1Ticks, (std::vector<bool>{true, true}));
    upd.Install();
  };
  upd.MCstart();
  for (const char* mc : {"MA", "MB"}) {
    EXPECT_EQ(ReadBytes(Data(mc) + "/A.F"), "format");
    // The time is checked as well as the bytes: a later check takes a file for the report's update
    // when the two times are equal, so a copy dated now would not read as Done.
    struct stat st {};
    stat((Data(mc) + "/B.L").c_str(), &st);
    EXPECT_EQ(UkDateTimeText(st.st_mtim.tv_sec), kJanText);
  }
  EXPECT_EQ(view_.reports, 0);  // freshly installed: every row is Done, nothing to show
  EXPECT_EQ(upd.MCtype, 1);     // the installation turns into the update mode
  EXPECT_EQ(view_.caption, "Master Client Updates");
  EXPECT_EQ(program_.session.TickedMasterClients, "MA,MB");
  EXPECT_FALSE(program_.MasterUpdatesOffered);
  EXPECT_FALSE(fs::exists(Prog("NewInst.tmp")));
}

// A package that fails at its second record, by its name or by a write, installs
// nothing and keeps nothing that the next check would install; the next sound package
// then installs whole.
TEST_F(MasterUpdTest, APackageFailingAtItsSecondRecordInstallsNothingAndTheNextInstallsWhole) {
  std::string deep;
  // Builds 24 folder names of 200 letters, 4824 characters with the slashes. Each name is short
  // enough for a Linux file system, but the whole path exceeds the 4096 limit, so this record
  // fails when written and not because of its name.
  for (int i = 0; i < 24; ++i) deep += std::string(200, 'd') + "/";
  const std::string first = PackageRecordBytes("A.F", kJan, "format");
  for (const std::string& second : {PackageRecordBytes(".", kJan, "x"), PackageRecordBytes("A.F\\x", kJan, "x"),
                                    PackageRecordBytes(deep + "x.L", kJan, "x")}) {
    // The second half of the loop leaves MA installed, so without this the next case would find
    // its files and prove nothing about the failed package.
    fs::remove_all(ctx_.ProgramFolder);
    fs::remove_all(ctx_.ClientDataPath);
    UseTestFolders(ctx_, temp_.Root());
    Serve("MCdates.txt", "0\r\nMA\r\n01/02/2026\r\n");
    // The sound record comes first on purpose: A.F can already be unpacked when the second record
    // fails, and has to be taken back.
    Serve("MA-P.txt", first + second + PackageEnd());
    Serve("MA-Updates.txt", std::string("01/02/2026\r\nA.F|F1|First|1||") + kJanText + "|\r\n");
    MasterUpd failing(ctx_, program_, view_);
    failing.MCtype = 3;
    view_.onModal = [&] { failing.Install(); };
    failing.MCstart();
    // Three places are checked: the client's folder, the unpacked files and the downloaded
    // package. A package or unpacked folder left here could pass for a finished download at the
    // next check.
    EXPECT_FALSE(fs::exists(Data("MA")));
    EXPECT_FALSE(fs::exists(Prog("MA-T")));
    EXPECT_FALSE(fs::exists(Prog("MA-P.txt")));

    // The server mends the package; the next check fetches it and installs it whole.
    ServeMaster("MA", "01/02/2026", std::string("A.F|F1|First|1||") + kJanText + "|\r\n");
    MasterUpd next(ctx_, program_, view_);
    next.MCtype = 1;
    view_.onModal = [&] { next.CheckNow(2); };
    next.MCstart();
    EXPECT_EQ(ReadBytes(Data("MA/A.F")), "format");
    EXPECT_EQ(ReadBytes(Data("MA/B.L")), "layout");
    // Counts every entry below the folder, so exactly A.F and B.L are there and no lock or
    // temporary file stayed behind.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(Data("MA")), {}), 2);
  }
}

// The installed folder moved away the moment its installation ends, by another user of
// the data path's group: the hold taken after the installation finds no folder, and the
// turn fails saying so, rather than going on as if the master client were installed.
TEST_F(MasterUpdTest, AnInstalledFolderGoneBeforeItIsHeldFailsItsTurnNamingIt) {
  // A data path that the group "nogroup" may write; user 65533 of that group moves the
  // installed master client away once it stands whole under its name, when the
  // installation gives up its hold of the folder it copied into. (Not run as the
  // administrator, the move is this user's own.)
  ::chmod(temp_.Root().c_str(), 0755);
  // Group write permission on the data path, with no sticky bit in 02775, is what lets another
  // user rename a folder there that he does not own.
  if (testing::CanActAsAnotherUser()) {
    ASSERT_EQ(::chown(ctx_.ClientDataPath.c_str(), ::geteuid(), testing::kNobody), 0);
  }
  ::chmod(ctx_.ClientDataPath.c_str(), 02775);
  class MovingAway : public RealFolderOps {
   public:
    MovingAway(std::string installed, std::string away) : installed_(std::move(installed)), away_(std::move(away)) {}
    // The real release goes first, so the move falls in the gap after the installation's own hold
    // ends and before the next hold is taken.
    void ReleaseFolder(const std::string& folder) override {
      RealFolderOps::ReleaseFolder(folder);
      MoveOnce();
    }
    bool moved = false;

   private:
    // B.L is the package's last record, so its presence under the final name shows that the client
    // stands whole. Earlier releases find no B.L and do nothing; a rename that fails leaves moved
    // false, so a later release tries again.
    void MoveOnce() {
      std::error_code ec;
      if (moved || !fs::is_regular_file(installed_ + "/B.L", ec)) return;
      moved = testing::AsAnotherUser(
                  [&](std::string&) { return ::rename(installed_.c_str(), away_.c_str()) == 0 ? 0 : 1; }, 65533,
                  65533, {testing::kNobody})
                  .code == 0;
    }
    std::string installed_, away_;
  } movingAway(Data("MA"), Data("MOVED"));
  ctx_.folderOps = &movingAway;
  Serve("MCdates.txt", "0\r\nMA\r\n01/02/2026\r\n");
  ServeMaster("MA", "01/02/2026", std::string("A.F|F1|First|1||") + kJanText + "|\r\n");
  MasterUpd upd(ctx_, program_, view_);
  upd.MCtype = 3;
  view_.onModal = [&] { upd.Install(); };
  upd.MCstart();
  // Without the move the expectations below would test an ordinary installation, so the test stops
  // here and prints the messages shown.
  ASSERT_TRUE(movingAway.moved) << ::testing::PrintToString(dialogs_.shown);
  EXPECT_FALSE(fs::exists(Data("MA")));
  EXPECT_EQ(ReadBytes(Data("MOVED/A.F")), "format");
  EXPECT_NE(std::find(dialogs_.shown.begin(), dialogs_.shown.end(), "MA: Path not found: " + Data("MA")),
            dialogs_.shown.end())
      << ::testing::PrintToString(dialogs_.shown);
  EXPECT_EQ(ctx_.ErrNumber, 76);
}

TEST_F(MasterUpdTest, InstallWithNothingTickedDoesNothing) {
  Serve("MCdates.txt", "0\r\nMA\r\n01/02/2026\r\n");
  MasterUpd upd(ctx_, program_, view_);
  upd.MCtype = 3;
  view_.onModal = [&] {
    // Takes one value for each row of the list. With no row ticked the session text becomes "-",
    // which is not the same as an empty text.
    upd.SetTicks({false});
    EXPECT_EQ(program_.session.TickedMasterClients, "-");
    upd.Install();
  };
  upd.MCstart();
  EXPECT_EQ(Requests("MA-P.txt"), 0u);
  EXPECT_EQ(program_.session.TickedMasterClients, "-");
}

TEST_F(MasterUpdTest, CheckAfterTheServerMovesOnDownloadsAndDerivesStatuses) {
  // Installed earlier; the local report is older than the server's date.
  Serve("MCdates.txt", "0\r\nMA\r\n01/03/2026\r\n");
  // The local copy is complete but dated 01/02/2026 against the server's 01/03/2026, so the date
  // alone causes the download.
  fs::create_directories(Prog("MA-T"));
  WriteBytes(Prog("MA-P.txt"), PackageEnd());
  WriteBytes(Prog("MA-Updates.txt"), "01/02/2026\r\n");
  fs::create_directories(Data("MA"));
  WriteBytes(Data("MA/A.F"), "changed here");
  SetTime(Data("MA/A.F"), 1772000000);  // 25/02/2026, after A.F's last update
  // A.F was last updated on 01/01/2026 but its installed file is from 25/02/2026, so it was
  // changed locally and reads Check. B.L has no installed file, so nothing can be lost and it
  // reads Ready.
  ServeMaster("MA", "01/03/2026",
              std::string("A.F|F1|Changed locally|1|01/01/2026 00:00:00|") + kJanText + "|\r\n" +
                  "B.L|F1|New layout|2||" + kJanText + "|\r\n");
  MasterUpd upd(ctx_, program_, view_);
  upd.MCtype = 1;
  view_.onModal = [&] { upd.CheckNow(2); };
  upd.MCstart();
  EXPECT_EQ(Requests("MA-P.txt"), 1u);
  EXPECT_EQ(Requests("MA-Updates.txt"), 1u);
  ASSERT_EQ(view_.rows.size(), 2u);
  EXPECT_EQ(view_.rows[0].Status, MasterUpdateStatus::Check);
  EXPECT_EQ(view_.rows[0].Master, "25/02/2026 06:13:20");
  EXPECT_EQ(view_.rows[1].Status, MasterUpdateStatus::Ready);
  // A check unpacks the package into the program folder; copying into the client's folder is left
  // to the update commands.
  EXPECT_EQ(ReadBytes(Prog("MA-T/B.L")), "layout");
}

TEST_F(MasterUpdTest, CurrentLocalReportDownloadsNothingAndShowsStoredStatuses) {
  Serve("MCdates.txt", "0\r\nMA\r\n01/03/2026\r\n");
  fs::create_directories(Prog("MA-T"));
  fs::create_directories(Data("MA"));
  WriteBytes(Prog("MA-P.txt"), PackageEnd());
  WriteBytes(Prog("MA-Updates.txt"), "01/03/2026\r\nX.L|F|e|1||01/03/2026 00:00:00|\r\nX.L|F|e|1||01/03/2026 00:00:00|\r\n");
  MasterClientUserState stored;
  // A stored status belongs to a file name together with its update time. The two report rows are
  // equal in both, but one stored row serves one report row: the first takes the 3, Hold, and the
  // second counts as new.
  stored.Rows = {{"X.L", "01/03/2026 00:00:00", 3}};
  WriteBytes(Prog("MA-UpdatesUser.cdb"), MasterClientUserStateBytes(stored));
  MasterUpd upd(ctx_, program_, view_);
  upd.MCtype = 1;
  view_.onModal = [&] { upd.CheckNow(0); };
  upd.MCstart();
  EXPECT_EQ(http_.requests.size(), 1u);  // MCdates.txt only
  ASSERT_EQ(view_.rows.size(), 2u);
  EXPECT_EQ(view_.rows[0].Status, MasterUpdateStatus::Hold);   // the first of two equal rows
  EXPECT_EQ(view_.rows[1].Status, MasterUpdateStatus::Ready);  // is new, not below a Hold
}

TEST_F(MasterUpdTest, AutomaticCheckWithNothingNewShowsNoWindowYetWithdrawsTheOffer) {
  Serve("MCdates.txt", "0\r\nMA\r\n01/03/2026\r\n");
  fs::create_directories(Prog("MA-T"));
  fs::create_directories(Data("MA"));
  WriteBytes(Prog("MA-P.txt"), PackageEnd());
  WriteBytes(Prog("MA-Updates.txt"), "01/03/2026\r\n");
  // The automatic check, MCtype 2, opens no window here in which a client could be ticked, so the
  // ticks have to be in the session beforehand.
  program_.session.TickedMasterClients = "MA";
  MasterUpd upd(ctx_, program_, view_);
  upd.MCtype = 2;
  upd.MCstart();
  EXPECT_EQ(view_.modals, 0);
  EXPECT_FALSE(program_.MasterUpdatesOffered);
  EXPECT_TRUE(dialogs_.shown.empty());
}

// No server set, the default: the check at start and the first installation ask
// nothing, show nothing and change nothing; from the picker the window opens and says
// that no server is set and where to set it.
TEST_F(MasterUpdTest, NoServerSetMakesNoCheckAndThePickersWindowSaysWhereToSetIt) {
  ctx_.settings.MasterClientServer.clear();
  ctx_.SettingsFile = "/home/clerk/.config/tavora/registry.ini";
  // Written once before the loop, so it has to survive all three modes, the installation mode
  // included.
  WriteBytes(Prog("NewInst.tmp"), "");
  for (int mode : {2, 3, 1}) {
    program_.session.TickedMasterClients = mode == 2 ? "MA" : "";
    // Set to true for each mode, so that a withdrawn offer would be seen.
    program_.MasterUpdatesOffered = true;
    // A fresh view clears the count of windows and also the callback, so this must come before
    // onModal is set.
    view_ = FakeMasterView();
    bool sawWindow = false;
    view_.onModal = [&] {
      sawWindow = true;
      EXPECT_EQ(view_.view, "selection");
      EXPECT_EQ(view_.caption, "Master Clients");
      const MasterSelectionView& v = view_.selection;
      EXPECT_FALSE(v.InstallVisible);
      EXPECT_FALSE(v.CheckVisible);
      EXPECT_FALSE(v.ListVisible);
      EXPECT_NE(v.Instruction.find("No master-client server is set"), std::string::npos) << v.Instruction;
      EXPECT_NE(v.Instruction.find("MasterClientServer"), std::string::npos);
      EXPECT_NE(v.Instruction.find("[Tavora/MasterClients]"), std::string::npos);
      EXPECT_NE(v.Instruction.find("\r\n  /home/clerk/.config/tavora/registry.ini\r\n"), std::string::npos);
    };
    MasterUpd upd(ctx_, program_, view_);
    upd.MCtype = mode;
    upd.MCstart();
    EXPECT_EQ(view_.modals, mode == 1 ? 1 : 0) << mode;
    EXPECT_EQ(sawWindow, mode == 1) << mode;
    EXPECT_TRUE(http_.requests.empty()) << mode;
    EXPECT_TRUE(dialogs_.shown.empty()) << mode;  // no "Connection problem" box
    // The picker keeps its button, and a first installation is still to come.
    EXPECT_TRUE(program_.MasterUpdatesOffered) << mode;
    EXPECT_EQ(program_.session.TickedMasterClients, mode == 2 ? "MA" : "") << mode;
    EXPECT_TRUE(fs::exists(Prog("NewInst.tmp"))) << mode;
  }
}

TEST_F(MasterUpdTest, StatusesOfTheReport) {
  // Rows and the installed file's time; the expected status and Master text.
  struct Case {
    const char* what;
    std::string rows;  // report lines after the date
    // Saved statuses as three lines a row: file, update time and status number. Empty means that
    // no saved file is written.
    std::string stored;
    std::time_t installed;  // 0: no installed file
    std::vector<MasterUpdateStatus> statuses;
    std::string master;  // Master of the first row
  };
  using S = MasterUpdateStatus;
  const std::time_t jan = 1768472430;  // kJanText
  const std::time_t feb = 1772000000;  // 25/02/2026 06:13:20
  // The file's time is first compared with this update: equal gives Done. Otherwise it is compared
  // with the last update: 25/02/2026 is after 01/01/2026, which gives Check, and before
  // 01/03/2026, which gives Ready. A stored Hold stands, and a new row for the same file above it
  // becomes Check. Master carries the installed file's time for Check and Hold, and stays empty
  // when there is no such file.
  const Case cases[] = {
      {"installed file carries this update", "A.F|f|e|1|01/01/2026|15/01/2026 10:20:30|\r\n", "", jan, {S::Done}, ""},
      {"changed after last update", "A.F|f|e|1|01/01/2026|20/03/2026 00:00:00|\r\n", "", feb, {S::Check}, "25/02/2026 06:13:20"},
      {"changed before last update", "A.F|f|e|1|01/03/2026|20/03/2026 00:00:00|\r\n", "", feb, {S::Ready}, ""},
      {"empty last update is the earliest", "A.F|f|e|1||20/03/2026 00:00:00|\r\n", "", feb, {S::Check}, "25/02/2026 06:13:20"},
      {"no installed file", "A.F|f|e|1||20/03/2026 00:00:00|\r\n", "", 0, {S::Ready}, ""},
      {"hold shows the time", "A.F|f|e|1||20/03/2026 00:00:00|\r\n", "A.F\r\n20/03/2026 00:00:00\r\n 3\r\n", feb, {S::Hold}, "25/02/2026 06:13:20"},
      {"new row above a held one", "A.F|f|e|2||21/03/2026 00:00:00|\r\nA.F|f|e|1||20/03/2026 00:00:00|\r\n",
       "A.F\r\n20/03/2026 00:00:00\r\n 3\r\n", 0, {S::Check, S::Hold}, ""},
      {"stored unknown number reads Ready", "A.F|f|e|1||20/03/2026 00:00:00|\r\n", "A.F\r\n20/03/2026 00:00:00\r\n 4\r\n", 0, {S::Ready}, ""},
      {"outside name never looked at", "..\\A.F|f|e|1||20/03/2026 00:00:00|\r\n", "", feb, {S::Ready}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the saved statuses of the case before, which would otherwise be applied to the
    // same file names.
    fs::remove_all(ctx_.ProgramFolder);
    fs::remove_all(ctx_.ClientDataPath);
    fs::create_directories(Prog("MA-T"));
    fs::create_directories(Data("MA"));
    WriteBytes(Prog("MA-P.txt"), PackageEnd());
    WriteBytes(Prog("MA-Updates.txt"), "01/03/2026\r\n" + c.rows);
    // Eleven lines of numbers come before the first saved row, so the rows must follow them
    // directly to be read as rows.
    if (!c.stored.empty())
      WriteBytes(Prog("MA-UpdatesUser.cdb"), " 960\r\n 1000\r\n 5000\r\n 0\r\n 1900\r\n 1900\r\n 1900\r\n 1800\r\n 0\r\n 0\r\n 6000\r\n" + c.stored);
    if (c.installed != 0) {
      WriteBytes(Data("MA/A.F"), "x");
      // This is the file that "..\A.F" would reach from inside MA. Dated 25/02/2026 with an empty
      // last update, it would give Check and a time if it were looked at; the case expects Ready
      // and no time.
      WriteBytes(Data("A.F"), "x");
      SetTime(Data("MA/A.F"), c.installed);
      SetTime(Data("A.F"), c.installed);
    }
    Serve("MCdates.txt", "0\r\nMA\r\n01/03/2026\r\n");
    view_ = FakeMasterView();
    MasterUpd upd(ctx_, program_, view_);
    upd.MCtype = 1;
    view_.onModal = [&] { upd.CheckNow(2); };
    upd.MCstart();
    ASSERT_EQ(view_.rows.size(), c.statuses.size());
    for (size_t i = 0; i < c.statuses.size(); ++i) EXPECT_EQ(view_.rows[i].Status, c.statuses[i]) << i;
    EXPECT_EQ(view_.rows[0].Master, c.master);
  }
}

// Tests of the commands on an open report. The folders are made in SetUp so that a test can put
// unpacked and installed files in place before it calls ShowReport.
class MasterReportTest : public MasterUpdTest {
 protected:
  void SetUp() override {
    MasterUpdTest::SetUp();
    fs::create_directories(Prog("MA-T"));
    fs::create_directories(Data("MA"));
  }
  // Opens the report without a download, as the local date equals the server's, and runs act while
  // the window is open. If no report shows, the ASSERT leaves just the callback: act is skipped,
  // the failure is recorded and MCstart still returns normally.
  void ShowReport(const std::string& rows, const std::function<void(MasterUpd&)>& act) {
    Serve("MCdates.txt", "0\r\nMA\r\n01/03/2026\r\n");
    fs::create_directories(Prog("MA-T"));
    fs::create_directories(Data("MA"));
    WriteBytes(Prog("MA-P.txt"), PackageEnd());
    WriteBytes(Prog("MA-Updates.txt"), "01/03/2026\r\n" + rows);
    MasterUpd upd(ctx_, program_, view_);
    upd.MCtype = 1;
    view_.onModal = [&] {
      upd.CheckNow(2);
      ASSERT_TRUE(upd.ReportShowing());
      act(upd);
    };
    upd.MCstart();
  }
};

TEST_F(MasterReportTest, DoUpdateCopiesReadyRowsOnlyInsideTheFolderAndNotUnderALock) {
  WriteBytes(Prog("MA-T/A.F"), "new");
  WriteBytes(Prog("MA-T/H.F"), "held");
  SetTime(Prog("MA-T/A.F"), 1768472430);
  // The rows are, from 0: a file to copy, one to hold, one named outside the folder and one
  // without an unpacked file. With none of them installed, they start as Ready, so whatever is
  // refused below is refused for another reason.
  ShowReport("A.F|f|e|1||x|\r\nH.F|f|e|1||x|\r\n..\\x|f|e|1||x|\r\nMISSING.F|f|e|1||x|\r\n", [&](MasterUpd& upd) {
    upd.SetCursorStatus(MasterUpdateStatus::Hold);  // no cursor: nothing
    view_.cursor = 1;
    upd.SetCursorStatus(MasterUpdateStatus::Hold);
    EXPECT_EQ(upd.StatusItemsEnabled(), (std::vector<bool>{true, true, false}));
    upd.DoUpdateAtCursor();  // Hold: nothing
    view_.cursor = 2;
    upd.DoUpdateAtCursor();  // outside the folder: nothing
    // A file L.TMP in the client's folder marks it as open in another instance; the same command
    // goes through once the file is removed.
    WriteBytes(Data("MA/L.TMP"), "");
    view_.cursor = 0;
    upd.DoUpdateAtCursor();  // open elsewhere: refused
    EXPECT_FALSE(fs::exists(Data("MA/A.F")));
    fs::remove(Data("MA/L.TMP"));
    dialogs_.shown.clear();
    upd.DoUpdateAtCursor();
    EXPECT_EQ(dialogs_.shown, std::vector<std::string>{"A.F: File has been updated"});
    view_.cursor = 3;
    dialogs_.shown.clear();
    upd.DoUpdateAtCursor();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_NE(dialogs_.shown[0].find(" : MISSING.F"), std::string::npos);
    EXPECT_EQ(dialogs_.shown[0].rfind("Cannot update: ", 0), 0u);
    // A copy that failed must leave the row Ready, so that it can be tried again.
    EXPECT_EQ(upd.Rows()[3].Status, MasterUpdateStatus::Ready);
    upd.ClientNext();
  });
  EXPECT_EQ(ReadBytes(Data("MA/A.F")), "new");
  struct stat st {};
  stat(Data("MA/A.F").c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1768472430);
  EXPECT_FALSE(fs::exists(Data("MA/H.F")));
  // The two places "..\x" could lead to: beside MA in the data path, or beside MA-T in the program
  // folder.
  EXPECT_FALSE(fs::exists(Data("x")));
  EXPECT_FALSE(fs::exists(Prog("x")));
  // Next saved the statuses.
  std::optional<MasterClientUserState> saved = ReadMasterClientUserState(Prog("MA-UpdatesUser.cdb"));
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->Rows.size(), 4u);
  // Saved rows keep the report's order: A.F, copied, is saved as 1, and H.F, set to Hold, as 3.
  EXPECT_EQ(saved->Rows[0].Status, 1);
  EXPECT_EQ(saved->Rows[1].Status, 3);
}

TEST_F(MasterReportTest, FormatOverwriteRefusesALayoutNamedOutsideTheFolder) {
  // A format file: 70-byte format record, count 2, two 168-byte contents records.
  std::string format(70, ' ');
  // The length is given because the count holds a zero byte, at which a plain literal would end.
  // The file comes to 70 + 2 + 2 * 168 = 408 bytes.
  format += std::string("\x02\x00", 2);
  std::string first = "../x" + std::string(164, ' ');
  std::string second = "GOOD    " + std::string(160, ' ');
  format += first + second;
  WriteBytes(Prog("MA-T/M.F"), format);
  WriteBytes(Prog("MA-T/GOOD.L"), "good layout");
  // Lies exactly where "../x.L" leads from MA-T. The source therefore exists, and only the check
  // of the name can keep it from being copied.
  WriteBytes(Prog("x.L"), "outside");
  WriteBytes(Data("MA/M.F"), "old");
  ShowReport("M.F|f|e|1||x|\r\n", [&](MasterUpd& upd) {
    EXPECT_EQ(upd.FormatOverwriteItems(), std::vector<std::string>{"M.F"});
    dialogs_.shown.clear();
    upd.FormatOverwrite("M.F");
  });
  EXPECT_EQ(ReadBytes(Data("MA/M.F")), format);
  EXPECT_EQ(ReadBytes(Data("MA/GOOD.L")), "good layout");
  EXPECT_FALSE(fs::exists(Data("x.L")));
  EXPECT_FALSE(fs::exists(Data("MA/x.L")));
  ASSERT_GE(dialogs_.shown.size(), 3u);
  // One refused layout does not stop the rest: the message about it comes before the one for the
  // format, and GOOD.L is copied too.
  EXPECT_EQ(dialogs_.shown[1], "Cannot replace MA: Not a layout name: ../x.L");
  EXPECT_EQ(dialogs_.shown[2], "Copy: Format M.F copied");
}

TEST_F(MasterReportTest, EveryCopyIsRefusedWhileTheInstalledMasterClientIsOpen) {
  // Another instance has MA open: its format must not change under it.
  const struct {
    const char* action;
    std::function<void(MasterUpd&)> run;
    const char* title;
  } cases[] = {
      {"update at the cursor", [&](MasterUpd& upd) { view_.cursor = 0; upd.DoUpdateAtCursor(); }, "Cannot update"},
      {"update all ready", [](MasterUpd& upd) { upd.DoUpdateAllReady(); }, "Cannot update"},
      {"format overwrite", [](MasterUpd& upd) { upd.FormatOverwrite("A.F"); }, "Cannot replace MA"},
      {"client overwrite", [](MasterUpd& upd) { upd.ClientOverwrite(); }, "Cannot replace MA"},
  };
  for (const auto& c : cases) {
    // The format names no layouts, its count being zero, so B.L, which is not in the report
    // either, can only arrive through the overwrite of the whole client.
    WriteBytes(Prog("MA-T/A.F"), std::string(70, ' ') + std::string("\0\0", 2));
    WriteBytes(Prog("MA-T/B.L"), "new layout");
    WriteBytes(Data("MA/L.TMP"), "");
    dialogs_.shown.clear();
    ShowReport("A.F|f|e|1||x|\r\n", [&](MasterUpd& upd) {
      c.run(upd);
      // The status is checked along with the files, since a refused copy marked Done would hide
      // the update from the user.
      EXPECT_EQ(upd.Rows()[0].Status, MasterUpdateStatus::Ready) << c.action;
      upd.ClientNext();
    });
    EXPECT_FALSE(fs::exists(Data("MA/A.F"))) << c.action;
    EXPECT_FALSE(fs::exists(Data("MA/B.L"))) << c.action;
    const std::string refusal =
        std::string(c.title) + ": Master client MA is open. Close it before copying into it.";
    EXPECT_NE(std::find(dialogs_.shown.begin(), dialogs_.shown.end(), refusal), dialogs_.shown.end())
        << c.action;
    fs::remove(Data("MA/L.TMP"));
  }
}

TEST_F(MasterReportTest, ClosingMovesOnWhileTheReportShowsAndIsRefusedDuringARequest) {
  ShowReport("A.F|f|e|1||x|\r\n", [&](MasterUpd& upd) {
    ctx_.RequestRunning = true;
    EXPECT_FALSE(upd.QueryClose(false));
    EXPECT_TRUE(upd.ReportShowing());
    ctx_.RequestRunning = false;
    // Closing does what Next does: it saves the statuses and goes on to the next client. MA is the
    // last, so the selection comes back, and the close after that is allowed.
    EXPECT_FALSE(upd.QueryClose(false));  // moves on instead; the pass ends
    EXPECT_FALSE(upd.ReportShowing());
    EXPECT_EQ(view_.view, "selection");
    EXPECT_TRUE(upd.QueryClose(false));
  });
  EXPECT_TRUE(fs::exists(Prog("MA-UpdatesUser.cdb")));
  // The client just gone through is no longer ticked, which leaves the text for no ticks at all.
  EXPECT_EQ(program_.session.TickedMasterClients, "-");
}

}  // namespace
}  // namespace clientstore
