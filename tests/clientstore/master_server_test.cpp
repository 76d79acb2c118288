// Master clients against the local HTTPS test server: a first installation of two
// master clients, a later check after the server's date moves on, and the answers that
// must leave the earlier local copy in place.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "MasterFakes.h"
#include "clientstore/MasterUpdates.h"
#include "support/HttpsServer.h"
#include "support/TempFolder.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
// Days with a fraction: 1 January 2026 is 46023, so 46037 is the 15th, and 10:20:30 is 37230 of
// the day's 86400 seconds.
const double kJan = 46037 + (10 * 3600 + 20 * 60 + 30) / 86400.0;  // 15/01/2026 10:20:30

// Stands in for the window: ShowModal runs onModal at once in place of a user, and the last
// report's rows are kept for the test to read afterwards.
class NoWindow : public MasterUpdView {
 public:
  void SetCaption(const std::string&) override {}
  void ShowSelectionView(const MasterSelectionView&) override {}
  void ShowProgressView(const std::string&) override {}
  void ShowReportView(const std::vector<MasterUpdateRow>& r, const std::vector<bool>&,
                      const int (&)[kMasterColumns]) override {
    rows = r;
  }
  bool IsShown() const override { return shown; }
  void ShowModal() override {
    // Set before onModal runs, so that code called from it sees an open window through IsShown.
    shown = true;
    if (onModal) onModal();
    shown = false;
  }
  void CloseWindow() override {}
  int CursorRow() const override { return -1; }
  void SetCursorRow(int) override {}
  MasterWindowPlace Place() const override { return {}; }
  void SetPlace(const MasterWindowPlace&) override {}
  void ColumnWidths(int (&w)[kMasterColumns]) const override { std::fill(std::begin(w), std::end(w), 1000); }
  std::vector<MasterUpdateRow> rows;
  bool shown = false;
  std::function<void()> onModal;
};

// One server serves the whole suite, so files put there by one test remain for the next; the
// folders, context and view are new for each test.
class MasterServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new testsupport::HttpsServer(std::string(TAVORA_SOURCE_DIR) + "/tests/fixtures/http/test_server.py");
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // File times are compared as local text, so the zone is fixed; tzset makes the C library read
    // the new value.
    setenv("TZ", "Europe/London", 1);
    tzset();
    UseTestFolders(ctx_, temp_.Root());
    ctx_.settings.MasterClientServer = server_->Base();
    ctx_.settings.MasterClientLogin = testsupport::HttpsServer::Login();
    ctx_.settings.MasterClientPassword = testsupport::HttpsServer::Password();
    ctx_.settings.CaFile = server_->CaFile();
    ctx_.settings.RequestTimeout = 5;
    // ctx_ points to http_ and dialogs_, which are declared before it and so outlive it.
    ctx_.http = &http_;
    ctx_.dialogs = &dialogs_;
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  static testsupport::HttpsServer* server_;
  testsupport::TempFolder temp_;
  platform::CurlHttpClient http_;
  ScriptedMasterDialogs dialogs_;
  MasterContext ctx_;
  core::ProgramState program_;
  NoWindow view_;
};
testsupport::HttpsServer* MasterServerTest::server_ = nullptr;

TEST_F(MasterServerTest, InstallsThenChecksWhenTheServerMovesOn) {
  server_->Put("MCdates.txt", "1\r\nMA\r\n01/02/2026\r\nMB\r\n01/02/2026\r\n");
  for (const char* mc : {"MA", "MB"}) {
    server_->Put(std::string(mc) + "-P.txt",
                 PackageRecordBytes("A.F", kJan, "format") + PackageRecordBytes("B.L", kJan, "layout") + PackageEnd());
    server_->Put(std::string(mc) + "-Updates.txt", "01/02/2026\r\nA.F|F|e|1||15/01/2026 10:20:30|\r\n");
  }
  {
    // The block ends this upd before the check below, which must therefore find the installation
    // through the context, the program state and the folders.
    MasterUpd upd(ctx_, program_, view_);
    upd.MCtype = 3;
    view_.onModal = [&] { upd.Install(); };
    upd.MCstart();
  }
  for (const char* mc : {"MA", "MB"}) {
    struct stat st {};
    ASSERT_EQ(stat((ctx_.ClientDataPath + mc + "/B.L").c_str(), &st), 0);
    // The file's time is the one in its package record, not the time of the download.
    EXPECT_EQ(UkDateTimeText(st.st_mtim.tv_sec), "15/01/2026 10:20:30");
  }
  EXPECT_TRUE(dialogs_.shown.empty());

  // The server's date moves on: the check (mode 1) fetches the new package and report.
  server_->Put("MCdates.txt", "1\r\nMA\r\n01/03/2026\r\nMB\r\n01/02/2026\r\n");
  // kJan + 40 is 24 February, the later date in the second report line.
  server_->Put("MA-P.txt", PackageRecordBytes("A.F", kJan + 40, "format 2") + PackageEnd());
  server_->Put("MA-Updates.txt",
               "01/03/2026\r\nA.F|F|e|1||15/01/2026 10:20:30|\r\nA.F|F|second|2|15/01/2026 10:20:30|24/02/2026 10:20:30|\r\n");
  MasterUpd upd(ctx_, program_, view_);
  upd.MCtype = 1;
  // Replaces the lambda whose upd has gone out of scope.
  view_.onModal = [&] { upd.CheckNow(2); };
  upd.MCstart();
  ASSERT_EQ(view_.rows.size(), 2u);
  // The installed A.F is of 15 January, so the first line's update is in place and the second's
  // still waits. The new bytes are so far checked in the program folder's MA-T.
  EXPECT_EQ(view_.rows[0].Status, MasterUpdateStatus::Done);
  EXPECT_EQ(view_.rows[1].Status, MasterUpdateStatus::Ready);
  EXPECT_EQ(ReadBytes(ctx_.ProgramFolder + "MA-T/A.F"), "format 2");
}

TEST_F(MasterServerTest, FailedAnswersLeaveTheEarlierCopy) {
  const std::string local = ctx_.ProgramFolder + "X.txt";
  server_->Put("page.txt", "<!DOCTYPE html>");
  server_->Put("four.txt", "abcd");
  struct Case {
    const char* what;
    std::string name;
    std::function<void()> arrange;
    bool saved;
  };
  // Each case starts from these settings, so what one arranges does not reach the next.
  const MasterClientSettings good = ctx_.settings;
  // The last case proves that a download can succeed; without it the others would also pass if
  // nothing were ever saved.
  const Case cases[] = {
      {"web page", "page.txt", [] {}, false},
      {"404", "missing", [] {}, false},
      {"401", "four.txt", [&] { ctx_.settings.MasterClientPassword = "wrong"; }, false},
      {"redirect to http", "redirect-http", [] {}, false},
      {"untrusted certificate", "four.txt", [&] { ctx_.settings.CaFile = server_->OtherCaFile(); }, false},
      {"http setting", "four.txt", [&] { ctx_.settings.MasterClientServer = "http://127.0.0.1:1/"; }, false},
      {"never answers", "hang", [&] { ctx_.settings.RequestTimeout = 1; }, false},
      {"four bytes", "four.txt", [] {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx_.settings = good;
    c.arrange();
    WriteBytes(local, "earlier");
    DownloadMasterFile(ctx_, c.name, local);
    EXPECT_EQ(ReadBytes(local), c.saved ? "abcd" : "earlier");
    // Nothing in the loop clears ErrNumber, so the last case, after seven failures, also shows
    // that a successful download leaves no earlier error standing.
    EXPECT_EQ(ctx_.ErrNumber > 0, !c.saved);
  }
}

}  // namespace
}  // namespace clientstore
