/*
 * Drives the master-client file code from end to end against fakes: a download is judged and
 * saved, a package is unpacked into a "-T" folder under ProgramFolder, and that folder is copied
 * into ClientDataPath. The download, unpack and install functions share one MasterContext, which
 * carries the folders, settings, HTTP client and dialogs in and brings ErrNumber and the client
 * list back. Most tests therefore check three things together: the error number, the exact words
 * told to the user, and what is left on disk. The update list, user state, dates and settings are
 * tested on their own, without that context.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "MasterFakes.h"
#include "clientstore/MasterClientFiles.h"
#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Protect.h"
#include "platform/Registry.h"
#include "support/TempFolder.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
// Ends in a slash because file names are appended to it directly, both here and in the URLs the
// downloads are expected to request.
const std::string kServer = "https://mc.example.test/registrations/docs/Tavora/";

// The context holds plain pointers to the fake client and the dialogs, so these are members of the
// same fixture and are declared before ctx_, which makes them outlive it. Each test gets a new
// fixture, so requests, messages and error numbers don't carry over between tests.
class MasterFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestFolders(ctx_, temp_.Root());
    ctx_.settings.MasterClientServer = kServer;
    ctx_.http = &http_;
    ctx_.dialogs = &dialogs_;
  }
  // Joins without adding a separator, so ProgramFolder has to end in one.
  std::string Prog(const std::string& name) const { return ctx_.ProgramFolder + name; }
  testsupport::TempFolder temp_;
  platform::FakeHttpClient http_;
  ScriptedMasterDialogs dialogs_;
  MasterContext ctx_;
};

// The cases sit on both sides of two rules. Three bytes are refused and four are accepted, and a
// body that starts as a web page is refused although its status is 200. The accepted body holds a
// zero byte and has "<!" at offset 2, so it passes only if the bytes are handled by length and the
// marker is looked for at the start alone.
TEST_F(MasterFilesTest, DownloadJudgesTheAnswerAndKeepsTheOldCopyOnFailure) {
  struct Case {
    const char* what;
    long status;
    std::string body;
    int err;
    bool saved;
  };
  const Case cases[] = {
      {"web page", 200, "<!DOCTYPE html><html></html>", 1, false},
      {"short web page", 200, "<!D", 1, false},
      {"one byte", 200, "x", 1, false},
      {"three bytes", 200, "abc", 1, false},
      {"not found", 404, "abcdefgh", 1, false},
      {"login refused", 401, "abcdefgh", 1, false},
      {"four bytes", 200, std::string("a\0<!", 4), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written again for each case, so a refused answer must leave exactly "earlier" and a copy
    // saved by one case can't help the next.
    WriteBytes(Prog("X-P.txt"), "earlier");
    http_.Answer(kServer + "X-P.txt", c.status, c.body);
    dialogs_.shown.clear();
    DownloadMasterFile(ctx_, "X-P.txt", Prog("X-P.txt"));
    EXPECT_EQ(ctx_.ErrNumber, c.err);
    EXPECT_EQ(ReadBytes(Prog("X-P.txt")), c.saved ? c.body : "earlier");
    if (!c.saved) {
      EXPECT_EQ(dialogs_.shown, std::vector<std::string>{"Internet: X-P.txt not found on server. Cannot download."});
    }
  }
  // The login and time-out of the settings go with the request.
  EXPECT_EQ(http_.requests.back().login, "Ferrox");
  // The same login and time-out that the settings test expects from an empty registry.
  EXPECT_EQ(http_.requests.back().timeoutSeconds, 15);
}

// Separates two kinds of failure. No answer at all gives error 1 and words chosen by MCtype, with
// mode 2 silent. A request that fails for a known reason gives a number above 2 and a message that
// names the target file.
TEST_F(MasterFilesTest, NoAnswerTellsByModeAndFailuresOfTheRequestAreDownloadErrors) {
  const std::pair<int, std::vector<std::string>> modes[] = {
      {1, {"Internet: Connection problem. Cannot check for master client updates."}},
      {2, {}},
      {3, {"Internet: Connection problem. Cannot download for master client installation."}},
  };
  for (const auto& [mode, messages] : modes) {
    ctx_.MCtype = mode;
    dialogs_.shown.clear();
    DownloadMasterFile(ctx_, "A-P.txt", Prog("A-P.txt"));  // nothing scripted: no answer
    EXPECT_EQ(ctx_.ErrNumber, 1);
    EXPECT_EQ(dialogs_.shown, messages) << mode;
  }
  // No server set: no request at all.
  ctx_.settings.MasterClientServer.clear();
  // The count is compared instead of the error alone, because error 1 is also what an unanswered
  // request gives.
  size_t before = http_.requests.size();
  DownloadMasterFile(ctx_, "A-P.txt", Prog("A-P.txt"));
  EXPECT_EQ(ctx_.ErrNumber, 1);
  EXPECT_EQ(http_.requests.size(), before);

  ctx_.settings.MasterClientServer = kServer;
  for (platform::HttpFailure f : {platform::HttpFailure::TimedOut, platform::HttpFailure::Certificate,
                                  platform::HttpFailure::Refused}) {
    http_.Fail(kServer + "A-P.txt", f);
    // Cleared for each failure so that the size check below proves one message per failed
    // download, not one in total.
    dialogs_.shown.clear();
    DownloadMasterFile(ctx_, "A-P.txt", Prog("A-P.txt"));
    EXPECT_GT(ctx_.ErrNumber, 2);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a starts-with test. The reason
    // that follows the line break is left open, as it differs by failure.
    EXPECT_EQ(dialogs_.shown[0].rfind("Download: File " + Prog("A-P.txt") + "\r\n", 0), 0u) << dialogs_.shown[0];
    EXPECT_FALSE(fs::exists(Prog("A-P.txt")));
  }
}

// The first line of the list is the highest index, not the number of entries: "1" is followed by
// two name and date pairs, and " 0" by one. A name that could lead out of the folder is dropped
// together with its date, so one entry remains of two, and the download still ends with error 0.
TEST_F(MasterFilesTest, MasterClientListFillsDatesAndNamesAndPassesOverBadNames) {
  http_.Answer(kServer + "MCdates.txt", 200, "1\r\nMASTA\r\n01/02/2026\r\n../evil\r\n03/02/2026\r\n");
  DownloadMasterFile(ctx_, "MCdates.txt", Prog("MCdates.txt"));
  EXPECT_EQ(ctx_.ErrNumber, 0);
  EXPECT_EQ(ctx_.MClients, "MASTA");
  ASSERT_EQ(ctx_.MasterClientDates.size(), 1u);
  EXPECT_EQ(ctx_.MasterClientDates[0].Date, "01/02/2026");
  EXPECT_EQ(dialogs_.shown.size(), 1u);  // the bad name is told

  http_.Answer(kServer + "MCdates.txt", 200, " 0\r\nONE\r\n05/05/2026\r\n");
  // A second list replaces the first one: MASTA is gone from MClients, not joined by ONE.
  DownloadMasterFile(ctx_, "MCdates.txt", Prog("MCdates.txt"));
  EXPECT_EQ(ctx_.MClients, "ONE");

  ctx_.CurrentMasterClient = "ONE";
  EXPECT_EQ(MasterClientDate(ctx_), "05/05/2026");
  // A client missing from the list gives an empty date and also sets error 1 and a message, so a
  // caller can tell it from a successful lookup.
  ctx_.CurrentMasterClient = "GONE";
  dialogs_.shown.clear();
  EXPECT_EQ(MasterClientDate(ctx_), "");
  EXPECT_EQ(ctx_.ErrNumber, 1);
  EXPECT_EQ(dialogs_.shown, std::vector<std::string>{"Error: Cannot find GONE in MCdates file"});
}

// A first line of -1 means that no list is on offer, which has its own error number, 2, and is
// told in mode 1 but not in mode 2. A list that ends too early is a download error instead: "2"
// promises entries 0 to 2, but the file stops after the name B, before its date.
TEST_F(MasterFilesTest, UnavailableAndShortMasterClientLists) {
  for (int mode : {1, 2}) {
    ctx_.MCtype = mode;
    dialogs_.shown.clear();
    http_.Answer(kServer + "MCdates.txt", 200, "-1\r\n");
    DownloadMasterFile(ctx_, "MCdates.txt", Prog("MCdates.txt"));
    EXPECT_EQ(ctx_.ErrNumber, 2);
    EXPECT_EQ(ctx_.MClients, "");
    EXPECT_EQ(dialogs_.shown.size(), mode == 2 ? 0u : 1u);
  }
  ctx_.MCtype = 1;
  dialogs_.shown.clear();
  http_.Answer(kServer + "MCdates.txt", 200, "2\r\nA\r\n01/01/2026\r\nB\r\n");
  DownloadMasterFile(ctx_, "MCdates.txt", Prog("MCdates.txt"));
  EXPECT_EQ(ctx_.ErrNumber, 62);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].rfind("Download: File ", 0), 0u);
  // A count far beyond the file asks for nothing more than the file holds.
  http_.Answer(kServer + "MCdates.txt", 200, "2000000000\r\nA\r\n01/01/2026\r\n");
  DownloadMasterFile(ctx_, "MCdates.txt", Prog("MCdates.txt"));
  EXPECT_EQ(ctx_.ErrNumber, 62);
}

// Both slash and backslash count as separators, whatever the platform. Refused are a leading
// separator, a drive prefix with or without a separator after it, any ".." part, and empty parts,
// which covers a doubled or trailing separator and the empty name.
TEST(MasterFileNames, OnlyNamesInsideTheFolderPass) {
  const std::pair<const char*, bool> cases[] = {
      {"a.F", true},     {"sub\\a.L", true}, {"sub/a.L", true}, {"..\\x", false}, {"\\x", false},
      {"/x", false},     {"C:\\x", false},   {"C:x", false},    {"a\\..\\b", false}, {"a\\\\b", false},
      {"", false},       {"..", false},      {"a\\", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafeMasterFileName(name), safe) << name;
}

// Sets the time zone for one scope and puts the earlier one back in the destructor, so a failed
// assertion that leaves the test early restores it too. TZ belongs to the whole process, so other
// tests would otherwise run in the wrong zone.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; changing the variable alone need not affect later
    // conversions.
    tzset();
  }
  ~TimeZone() {
    // A variable that was not set is removed again, since an empty TZ is not the same as none.
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

std::time_t ModifiedTime(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

// Shows that unpacking merges into an existing folder: listed files are replaced, unlisted ones
// stay. The four records with names leading outside are passed over while the good records around
// them are still written, and the result is error 0.
TEST_F(MasterFilesTest, PackageUnpacksWholeFilesWithTheirTimesInLocalTime) {
  TimeZone london("Europe/London");
  ctx_.CurrentMasterClient = "MC1";
  const std::string folder = Prog("MC1-T/");
  fs::create_directory(folder);
  // Longer than its replacement on purpose: writing over it without cutting the file short would
  // leave a tail after "new".
  WriteBytes(folder + "A.F", "an older and longer content");
  WriteBytes(folder + "KEEP.L", "stays");
  // Package times are day numbers with the time of day as a fraction, in local time. 10:20:30 is
  // 37230 seconds, so the fraction is 37230 / 86400.
  const double january = 46037 + (10 * 3600 + 20 * 60 + 30) / 86400.0;  // 15/01/2026 10:20:30
  const double july = 46218 + (10 * 3600 + 20 * 60 + 30) / 86400.0;     // 15/07/2026 10:20:30 BST
  std::string package = PackageRecordBytes("A.F", january, "new") + PackageRecordBytes("SUB\\B.L", july, "bee") +
                        PackageRecordBytes("..\\x", july, "out") + PackageRecordBytes("\\x", july, "out") +
                        PackageRecordBytes("C:\\x", july, "out") + PackageRecordBytes("a\\..\\b", july, "out") +
                        PackageEnd();
  WriteBytes(Prog("MC1-P.txt"), package);
  struct stat before {};
  stat((folder + "A.F").c_str(), &before);

  UnpackMasterPackage(ctx_, Prog("MC1-P.txt"));
  EXPECT_EQ(ctx_.ErrNumber, 0);
  EXPECT_EQ(ReadBytes(folder + "A.F"), "new");
  EXPECT_EQ(ReadBytes(folder + "SUB/B.L"), "bee");
  EXPECT_EQ(ReadBytes(folder + "KEEP.L"), "stays");
  // Day 25569 is 1 January 1970, so this is (46037 - 25569) * 86400 + 37230 = 1768472430. London
  // is on GMT in January, so nothing is taken off.
  EXPECT_EQ(ModifiedTime(folder + "A.F"), 1768472430);      // 10:20:30 GMT
  // (46218 - 25569) * 86400 + 37230 = 1784110830, less 3600 for summer time. The zone offset must
  // be that of the file's date, not of the day the test runs.
  EXPECT_EQ(ModifiedTime(folder + "SUB/B.L"), 1784107230);  // 09:20:30 UTC
  EXPECT_FALSE(fs::exists(Prog("x")));
  EXPECT_FALSE(fs::exists(Prog("b")));
  EXPECT_FALSE(fs::exists(folder + "b"));
  // The six are the package, MC1-T, A.F, KEEP.L, SUB and B.L. Counting everything below the folder
  // also catches stray files under names the checks above don't think of.
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(ctx_.ProgramFolder), {}), 6);
  // The way back: the UTC stamp turned into text in local time gives the clock time that the
  // package held.
  EXPECT_EQ(UkDateTimeText(ModifiedTime(folder + "SUB/B.L")), "15/07/2026 10:20:30");
}

TEST_F(MasterFilesTest, StampingLeavesTheAccessTime) {
  TimeZone london("Europe/London");
  WriteBytes(Prog("f"), "x");
  // Both times are set to a known old value first, so that a changed access time can't be mistaken
  // for the one the file was created with.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, Prog("f").c_str(), times, 0);
  EXPECT_TRUE(StampFileTime(Prog("f"), 46037.5));
  struct stat st {};
  // Only stat is used between stamping and checking, as reading the content could itself move the
  // access time.
  stat(Prog("f").c_str(), &st);
  EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mtim.tv_sec, 1768478400);  // 15/01/2026 12:00:00 GMT
  EXPECT_FALSE(StampFileTime(Prog("missing"), 46037.5));
}

// Every bad package leaves the earlier unpacking as it was and nothing of its own: those
// refused by their records before a file is written, and one whose second file cannot
// be written (its path longer than the system takes, as a full disk or an I/O error
// would fail it).
TEST_F(MasterFilesTest, BadPackagesLeaveTheEarlierUnpackingAsItWas) {
  ctx_.CurrentMasterClient = "MC1";
  // A whole, valid record without an end marker. Most cases put it first, so the fault comes after
  // a file that could already have been written.
  const std::string good = PackageRecordBytes("A.F", 46037, "abc");
  std::string deep;
  // Each part has 200 characters and so passes as a file name, but 24 parts with their separators
  // make 24 * 201 = 4824 characters, beyond the 4096 that Linux takes for a path.
  for (int i = 0; i < 24; ++i) deep += std::string(200, 'd') + "\\";
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A record is a 4-byte name length, the name, an 8-byte date, a 4-byte content length and the
  // content. Sixteen zero bytes are therefore a complete record with an empty name and no content,
  // and the zero-bytes case holds 40000 of them.
  const Case cases[] = {
      {"empty", ""},
      {"no end marker", good},
      {"name length -2", good + Int32Bytes(-2) + PackageEnd()},
      {"name beyond the file", good + Int32Bytes(1000) + "ab"},
      {"content length -2", good + Int32Bytes(1) + "B" + DoubleBytes(46037) + Int32Bytes(-2) + PackageEnd()},
      {"content beyond the file", good + Int32Bytes(1) + "B" + DoubleBytes(46037) + Int32Bytes(2000000000) + "x"},
      {"cut in the date", good + Int32Bytes(1) + "B" + "1234"},
      {"a record named .", good + PackageRecordBytes(".", 46037, "x") + PackageEnd()},
      {"a part named .", good + PackageRecordBytes("SUB\\.\\B.L", 46037, "x") + PackageEnd()},
      {"a file, then a file inside it", good + PackageRecordBytes("A.F\\x", 46037, "x") + PackageEnd()},
      {"a file inside a folder, then the folder as a file",
       PackageRecordBytes("A.F/x", 46037, "x") + good + PackageEnd()},
      {"a part longer than a file name", good + PackageRecordBytes(std::string(256, 'n'), 46037, "x") + PackageEnd()},
      {"zero bytes: more records than a client folder has files", std::string(16 * 40000, '\0') + PackageEnd()},
      {"the second file cannot be written", good + PackageRecordBytes(deep + "x.L", 46037, "x") + PackageEnd()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilt for each case, so that anything a failed unpacking leaves behind is counted against
    // the case that left it.
    fs::remove_all(Prog("MC1-T"));
    fs::create_directory(Prog("MC1-T"));
    WriteBytes(Prog("MC1-T/OLD.L"), "old");
    WriteBytes(Prog("MC1-P.txt"), c.bytes);
    dialogs_.shown.clear();
    UnpackMasterPackage(ctx_, Prog("MC1-P.txt"));
    EXPECT_GT(ctx_.ErrNumber, 0);
    EXPECT_EQ(ReadBytes(Prog("MC1-T/OLD.L")), "old");
    // One entry means OLD.L alone: not even the valid first record, A.F, may show up.
    EXPECT_EQ(std::distance(fs::directory_iterator(Prog("MC1-T")), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(ctx_.ProgramFolder), {}), 2);  // "-T" and the package
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].rfind("Download: File ", 0), 0u);
  }
  // A package beyond its kind's limit is refused by its size.
  WriteBytes(Prog("MC1-P.txt"), good + PackageEnd());
  // The start of the file is still a good package with its end marker, and growing it only adds
  // zeros behind that. A reader that stopped at the marker would accept it, so the refusal has to
  // come from the size.
  fs::resize_file(Prog("MC1-P.txt"), core::kMasterPackageFileLimit + 1);
  UnpackMasterPackage(ctx_, Prog("MC1-P.txt"));
  EXPECT_EQ(ctx_.ErrNumber, core::kErrDamagedFile);
  EXPECT_FALSE(fs::exists(Prog("MC1-T/A.F")));
  // Only the end marker: the folder and no file.
  fs::remove_all(Prog("MC1-T"));
  WriteBytes(Prog("MC1-P.txt"), PackageEnd());
  UnpackMasterPackage(ctx_, Prog("MC1-P.txt"));
  EXPECT_EQ(ctx_.ErrNumber, 0);
  EXPECT_TRUE(fs::is_directory(Prog("MC1-T")));
  EXPECT_TRUE(fs::is_empty(Prog("MC1-T")));
  // A plain file where the folder belongs gives way to it.
  fs::remove_all(Prog("MC1-T"));
  WriteBytes(Prog("MC1-T"), "a file");
  WriteBytes(Prog("MC1-P.txt"), good + PackageEnd());
  UnpackMasterPackage(ctx_, Prog("MC1-P.txt"));
  EXPECT_EQ(ctx_.ErrNumber, 0);
  EXPECT_EQ(ReadBytes(Prog("MC1-T/A.F")), "abc");
}

// An answer beyond the limit of its kind is told as too large, not as missing, and the
// earlier copy stays.
TEST_F(MasterFilesTest, AnAnswerBeyondItsKindsLimitIsTooLarge) {
  const struct {
    const char* name;
    std::uint64_t limit;
  } cases[] = {
      {"MCdates.txt", core::kMasterClientListFileLimit},
      {"MA-Updates.txt", core::kMasterUpdateReportFileLimit},
      {"MA-P.txt", core::kMasterPackageFileLimit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit is chosen by file name alone, before anything is requested.
    EXPECT_EQ(MasterServerFileLimit(c.name), c.limit);
    WriteBytes(Prog(c.name), "earlier");
    // The package's limit is only asked for: its answer is not built.
    if (c.limit <= core::kMasterUpdateReportFileLimit) http_.Answer(kServer + c.name, 200, std::string(c.limit + 1, 'x'));
    else http_.Fail(kServer + c.name, platform::HttpFailure::TooLarge);
    dialogs_.shown.clear();
    DownloadMasterFile(ctx_, c.name, Prog(c.name));
    // The limit travels with the request, so the HTTP client knows it before the answer arrives.
    EXPECT_EQ(http_.requests.back().maxBytes, c.limit);
    EXPECT_EQ(ctx_.ErrNumber, core::kErrDamagedFile);
    EXPECT_EQ(dialogs_.shown, std::vector<std::string>{std::string("Internet: ") + c.name +
                                                       " is too large to be a master-client file. Cannot download."});
    EXPECT_EQ(ReadBytes(Prog(c.name)), "earlier");
  }
}

TEST_F(MasterFilesTest, InstallationCopiesWholeOrNothingKeepingTimes) {
  ctx_.CurrentMasterClient = "MC1";
  fs::create_directories(Prog("MC1-T/SUB"));
  WriteBytes(Prog("MC1-T/A.F"), "a");
  WriteBytes(Prog("MC1-T/SUB/B.L"), "b");
  // UTIME_OMIT leaves the access time alone; only the modification time is set, to a value that a
  // fresh copy could not have by chance.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  utimensat(AT_FDCWD, Prog("MC1-T/SUB/B.L").c_str(), times, 0);
  InstallMasterFolder(ctx_);
  EXPECT_EQ(ctx_.ErrNumber, 0);
  EXPECT_EQ(ReadBytes(ctx_.ClientDataPath + "MC1/SUB/B.L"), "b");
  EXPECT_EQ(ModifiedTime(ctx_.ClientDataPath + "MC1/SUB/B.L"), 1700000000);

  // A copy that fails part-way leaves no folder that looks installed.
  ctx_.CurrentMasterClient = "MC2";
  fs::create_directories(Prog("MC2-T"));
  WriteBytes(Prog("MC2-T/A.F"), "a");
  WriteBytes(Prog("MC2-T/Z.F"), "z");
  // A.F can be read and Z.F can't, so the copy fails with a source file that is good and one that
  // is not. Root reads files whatever their mode, which is why the check is left out for root.
  chmod(Prog("MC2-T/Z.F").c_str(), 0);
  if (geteuid() != 0) {
    InstallMasterFolder(ctx_);
    EXPECT_GT(ctx_.ErrNumber, 0);
    EXPECT_FALSE(fs::exists(ctx_.ClientDataPath + "MC2"));
    // The one entry is MC1 from the first half, so a partly filled folder under another name would
    // be noticed as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(ctx_.ClientDataPath), {}), 1);
    EXPECT_EQ(dialogs_.shown.back().rfind("MC2: Copying folder failed: ", 0), 0u);
  }
  chmod(Prog("MC2-T/Z.F").c_str(), 0644);
}

// A master client installed into a data path that its group may write may be written
// by each of that group, as a new client may.
TEST_F(MasterFilesTest, AnInstalledMasterClientTakesTheDataPathsWriteBits) {
  ctx_.CurrentMasterClient = "MC1";
  fs::create_directories(Prog("MC1-T"));
  WriteBytes(Prog("MC1-T/A.F"), "a");
  ASSERT_EQ(chmod(ctx_.ClientDataPath.c_str(), 0775), 0);
  // With this mask a new folder would get at most 0777 & ~022 = 0755. The group write bit expected
  // below can therefore come only from the data path's own mode. The mask is put back right after
  // the call because it holds for the whole process.
  const mode_t saved = umask(022);
  InstallMasterFolder(ctx_);
  umask(saved);
  EXPECT_EQ(ctx_.ErrNumber, 0);
  struct stat st;
  ASSERT_EQ(stat((ctx_.ClientDataPath + "MC1").c_str(), &st), 0);
  // The mask 07777 includes the set-id and sticky bits, so the mode must be exactly 0775 and not
  // just contain those bits.
  EXPECT_EQ(st.st_mode & 07777, 0775u);
  EXPECT_EQ(ReadBytes(ctx_.ClientDataPath + "MC1/A.F"), "a");
  EXPECT_EQ(std::distance(fs::directory_iterator(ctx_.ClientDataPath), {}), 1);
}

TEST(MasterUserState, BytesMatchTheHandWrittenFileAndReadBack) {
  MasterClientUserState s;
  s.Left = 120;
  s.Top = -15;
  s.Height = 7200;
  // The three rows cover a normal row, an empty date, and a status out of range: 9 is written as 4
  // and so reads back as 4.
  s.Rows = {{"A.F", "01/02/2026 10:00:00", 3}, {"B.L", "", 1}, {"C.L", "x", 9}};
  // Eight numbers that this test never sets come first, then Left, Top and Height, then three
  // lines for each row. A number has a leading space where a minus sign would stand, hence " 120"
  // but "-15".
  const std::string expected =
      " 960\r\n 1000\r\n 5000\r\n 0\r\n 1900\r\n 1900\r\n 1900\r\n 1800\r\n"
      " 120\r\n-15\r\n 7200\r\n"
      "A.F\r\n01/02/2026 10:00:00\r\n 3\r\n"
      "B.L\r\n\r\n 1\r\n"
      "C.L\r\nx\r\n 4\r\n";
  EXPECT_EQ(MasterClientUserStateBytes(s), expected);

  testsupport::TempFolder temp;
  WriteBytes(temp.Root() + "u.cdb", expected);
  std::optional<MasterClientUserState> back = ReadMasterClientUserState(temp.Root() + "u.cdb");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Top, -15);
  ASSERT_EQ(back->Rows.size(), 3u);
  EXPECT_EQ(back->Rows[1].ThisUpdate, "");
  EXPECT_EQ(back->Rows[2].Status, 4);
  // Three empty lines in a row's place are no row.
  WriteBytes(temp.Root() + "u.cdb", expected + "\r\n\r\n\r\n");
  back = ReadMasterClientUserState(temp.Root() + "u.cdb");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Rows.size(), 3u);

  // Short and lying files count as no state.
  for (const std::string& bad : {std::string(" 960\r\n"), expected.substr(0, expected.size() - 6),
                                 std::string("abc\r\n") + expected}) {
    WriteBytes(temp.Root() + "u.cdb", bad);
    EXPECT_FALSE(ReadMasterClientUserState(temp.Root() + "u.cdb"));
  }
  EXPECT_FALSE(ReadMasterClientUserState(temp.Root() + "none.cdb"));
}

TEST(MasterUpdateList, FieldsSplitAtBarsMissingOnesEmptyBlankLinesNoRows) {
  testsupport::TempFolder temp;
  // Fields go by position: the sixth is ThisUpdate and the seventh Master, and an eighth is
  // ignored. Of the lines after the date, the empty ones and the one of two spaces give no row,
  // which leaves three.
  WriteBytes(temp.Root() + "u.txt",
             "01/03/2026\r\n\r\nA.F|Main|Text|7|01/01/2026 00:00:00|01/03/2026 09:00:00|M|extra\r\n  \r\nB.L|F2\r\n"
             "|\r\n\r\n");
  MasterClientUpdateList list = ReadMasterClientUpdateList(temp.Root() + "u.txt");
  EXPECT_EQ(list.Date, "01/03/2026");
  ASSERT_EQ(list.Rows.size(), 3u);
  EXPECT_EQ(list.Rows[0].ThisUpdate, "01/03/2026 09:00:00");
  EXPECT_EQ(list.Rows[0].Master, "M");
  EXPECT_EQ(list.Rows[1].Format, "F2");
  EXPECT_EQ(list.Rows[1].ThisUpdate, "");
  EXPECT_EQ(list.Rows[2].File, "");  // a line of empty fields is a row all the same
}

// The report and the state hold at most a row for each of a 16-bit count of updates,
// and are no larger than their kinds' limits.
TEST(MasterUpdateList, RowsAndSizesBeyondTheLimitsAreRefused) {
  testsupport::TempFolder temp;
  const std::string report = temp.Root() + "u.txt", state = temp.Root() + "u.cdb";
  std::string rows = "01/03/2026\r\n";
  for (std::uint64_t i = 0; i < core::kMasterUpdateRowLimit; ++i) rows += "A|\r\n";
  WriteBytes(report, rows);
  EXPECT_EQ(ReadMasterClientUpdateList(report).Rows.size(), core::kMasterUpdateRowLimit);
  WriteBytes(report, rows + "A|\r\n");
  // Caught by hand instead of with EXPECT_THROW, because the error number matters too; ADD_FAILURE
  // covers the case where nothing is thrown.
  try {
    ReadMasterClientUpdateList(report);
    ADD_FAILURE() << "read";
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrDamagedFile);
  }

  MasterClientUserState s;
  s.Rows.assign(core::kMasterUpdateRowLimit, MasterUserRow{"A", "", 1});
  WriteMasterClientUserState(state, s);
  ASSERT_TRUE(ReadMasterClientUserState(state));
  EXPECT_EQ(ReadMasterClientUserState(state)->Rows.size(), core::kMasterUpdateRowLimit);
  s.Rows.push_back({"A", "", 1});
  // Writing one row too many goes through; it is the read that refuses the file. The state then
  // counts as absent, while an oversized report throws.
  WriteMasterClientUserState(state, s);
  EXPECT_FALSE(ReadMasterClientUserState(state));

  WriteBytes(report, "01/03/2026\r\n");
  fs::resize_file(report, core::kMasterUpdateReportFileLimit + 1);
  EXPECT_THROW(ReadMasterClientUpdateList(report), core::AppError);
  WriteMasterClientUserState(state, MasterClientUserState{});
  fs::resize_file(state, core::kMasterUpdateStateFileLimit + 1);
  EXPECT_FALSE(ReadMasterClientUserState(state));
}

// Results are day numbers with noon as .5. Either separator works and seconds may be left out. The
// day comes first without exception: 01/13/2026 is refused, not turned round into 13 January.
TEST(MasterDates, UkFormsWhateverTheLocale) {
  EXPECT_EQ(ParseUkDateTime("15/01/2026"), 46037.0);
  EXPECT_EQ(ParseUkDateTime("15/01/2026 12:00:00"), 46037.5);
  EXPECT_EQ(ParseUkDateTime("15-1-2026 12:00"), 46037.5);
  for (const char* bad : {"", "31/04/2026", "01/13/2026", "1/1", "15/01/2026 25:00:00", "abc"})
    EXPECT_FALSE(ParseUkDateTime(bad)) << bad;
}

TEST(MasterSettings, PasswordIsKeptProtectedAndServerIsEmptyByDefault) {
  testsupport::TempFolder home;
  // Points per-user configuration at the temporary folder, so the test doesn't touch that of
  // whoever runs it.
  setenv("XDG_CONFIG_HOME", home.Root().c_str(), 1);
  platform::MemoryRegistry registry;
  MasterClientSettings d = ReadMasterClientSettings(registry);
  EXPECT_EQ(d.MasterClientServer, "");
  EXPECT_EQ(d.MasterClientLogin, "Ferrox");
  EXPECT_EQ(d.RequestTimeout, 15);
  StorePasswordSetting(registry, kMasterSettingsSection, "MasterClientPassword", "pa55");
  std::string stored = registry.Get(kMasterSettingsApp, kMasterSettingsSection, "MasterClientPassword");
  EXPECT_TRUE(core::IsProtectedText(stored));
  EXPECT_EQ(stored.find("pa55"), std::string::npos);
  EXPECT_EQ(ReadMasterClientSettings(registry).MasterClientPassword, "pa55");
  // A password in the clear is not taken.
  registry.Set(kMasterSettingsApp, kMasterSettingsSection, "MasterClientPassword", "clear");
  EXPECT_EQ(ReadMasterClientSettings(registry).MasterClientPassword, "");
}

}  // namespace
}  // namespace clientstore
