// The change of year-end date: which names change, the checks of the revised date,
// the renaming of a whole folder with its control file, and a failure at any file
// operation leaving the client whole under the old date or the new one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "support/QuietClientHost.h"
#include "TestFolder.h"
#include "core/FailingFileOps.h"
#include "clientstore/ClientFiles.h"
#include "clientstore/Opening.h"
#include "clientstore/YearEndChange.h"
#include "core/Files.h"
#include "core/SaveJournal.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::FixtureClient;
using testing::TempFolder;

// Every file of a folder with its bytes; links by their target.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // The map keeps names in sorted order, so two snapshots compare equal whatever order the
  // directory was listed in.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // The link test has to come first. is_regular_file follows links, so a link to a file would be
    // read as that file, and one whose target has been renamed away would be recorded as a folder.
    if (e.is_symlink()) files[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file()) files[name] = core::ReadWholeFile(e.path().string());
    else files[name] = "<folder>";
  }
  return files;
}

// Fills the year fields by hand, without opening a folder. current counts from 1 and codes must
// hold at least that many entries. With {"310322", "310323"} and 2, the open year is 310323, its
// prefix 2303, its summary 2303TBAS and its Database 230331D.
void SetYears(ClientState& c, std::vector<std::string> codes, int current) {
  if (c.ClientRef.empty()) c.ClientRef = "ABC";
  if (c.ClientName.empty()) c.ClientName = "Fixture Trading Ltd";
  c.YearCount = static_cast<int>(codes.size());
  c.CurrentYearIndex = current;
  // Slot 0 stays empty and years start at slot 1, so 21 slots leave room for 20 years. Assigning
  // also clears whatever an earlier call left behind.
  c.YearCodes.assign(21, "");
  c.YearFlags.assign(21, 0);
  for (size_t i = 0; i < codes.size(); ++i) c.YearCodes[i + 1] = codes[i];
  c.YearCode = codes[static_cast<size_t>(current - 1)];
  c.YearPrefix = YearPrefixOf(c.YearCode);
  c.TBSummaryName = c.YearPrefix + "TBAS";
  c.DatabaseFileName = DatabaseFileNameOf(c.YearCode);
}

// A year code is day, month, year, while the other names begin with year and month. 310323
// therefore gives the main file 310323, the Database 230331D and the prefix 2303. Names of another
// year, a bare prefix and longer names such as 2303TBASX must be left alone.
TEST(ChangeYearEnd, NamesOfTheOpenYearTakeTheRevisedDateAndKeepTheirOwnLetters) {
  const struct {
    const char* name;
    const char* renamed;  // empty: the name stays
  } cases[] = {
      {"310323", "310722"},     {"230331D", "220731D"},   {"230331d", "220731d"},  {"2303D01", "2207D01"},
      {"2303b01", "2207b01"},   {"2303TBAS", "2207TBAS"}, {"2303tbas", "2207tbas"}, {"2303D01S", "2207D01S"},
      {".L", ""},               {"MAR23S", ""},           {"InfoTmp.TVR", ""},     {"2303TBAS.bad", ""},
      {"ACCTS.L", ""},          {"310322", ""},           {"2203TBAS", ""},        {"220331D", ""},
      {"L1CTL", ""},            {"CLIST", ""},            {"2303", ""},            {"2303TBASX", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RenamedYearFile(c.name, "310323", "310722"), c.renamed) << c.name;
  // Same month, other day: only the main file and the Database change.
  EXPECT_EQ(RenamedYearFile("2303TBAS", "310323", "300323"), "");
  // The prefix 2303 holds no day, but the Database name does: 230331D becomes 230330D when the
  // 31st becomes the 30th.
  EXPECT_EQ(RenamedYearFile("230331D", "310323", "300323"), "230330D");
}

TEST(ChangeYearEnd, RevisedDatesAreCheckedAgainstTheNeighbouringYears) {
  using R = RevisedDateCheck;
  ClientState middle;
  // The open year lies between June 2022 and December 2023. 310722 and 301123 fit between them,
  // while a date in either neighbour's own month is refused. 290224 is a real leap day, so it gets
  // past the date check and fails on the next year instead.
  SetYears(middle, {"300622", "310323", "311223"}, 2);
  const struct {
    const char* typed;
    R expected;
  } cases[] = {
      {"31072", R::NotAYearCode},     {"3107222", R::NotAYearCode},   {"31a722", R::NotAYearCode},
      {"310223", R::NotAYearCode},    {"001023", R::NotAYearCode},    {"311323", R::NotAYearCode},
      {"", R::NotAYearCode},          {"310323", R::SameAsCurrent},   {"300622", R::NotAfterPrevious},
      {"010622", R::NotAfterPrevious}, {"310522", R::NotAfterPrevious}, {"311223", R::NotBeforeNext},
      {"310124", R::NotBeforeNext},   {"310722", R::Accepted},        {"301123", R::Accepted},
      {"290224", R::NotBeforeNext},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckRevisedYearCode(middle, c.typed), c.expected) << c.typed;

  // Years 50 to 99 come before 2000: January 2000 follows December 1999.
  ClientState century;
  // The open year is the last one, so there is no later neighbour and just the lower limit
  // applies. Compared by two-digit year, 00 would sort before 99; the key makes it 200001 against
  // 199912.
  SetYears(century, {"311299", "310300"}, 2);
  EXPECT_EQ(CheckRevisedYearCode(century, "310100"), R::Accepted);
  EXPECT_EQ(CheckRevisedYearCode(century, "301199"), R::NotAfterPrevious);
  EXPECT_EQ(YearMonthKey("310100"), 200001);
  EXPECT_EQ(YearMonthKey("311299"), 199912);
}

// This reading is looser than the check of a revised date, which refuses 31a722. Here each pair is
// taken as a number and written back with two digits: "3a" gives 03, " 1" gives 01 and "xx" gives
// 00. The result must still be a real date, so "-3" fails as a month.
TEST(YearCodeAnswer, PairsAreReadAsNumbersAndMustMakeARealDate) {
  using K = YearCodeAnswer::Kind;
  const struct {
    const char* typed;
    K kind;
    const char* code;
  } cases[] = {
      {"310324", K::Accepted, "310324"}, {"3a0324", K::Accepted, "030324"}, {" 10324", K::Accepted, "010324"},
      {"3103xx", K::Accepted, "310300"}, {"290224", K::Accepted, "290224"}, {"290223", K::NotADate, ""},
      {"300223", K::NotADate, ""},       {"310499", K::NotADate, ""},       {"000399", K::NotADate, ""},
      {"311399", K::NotADate, ""},       {"31-399", K::NotADate, ""},       {"31039", K::WrongLength, ""},
      {"3103999", K::WrongLength, ""},   {"", K::WrongLength, ""},
  };
  for (const auto& c : cases) {
    const YearCodeAnswer a = ReadYearCodeAnswer(c.typed);
    EXPECT_EQ(a.Result, c.kind) << c.typed;
    // A refused answer must carry an empty code, so a half-read date cannot be picked up by the
    // caller.
    EXPECT_EQ(a.YearCode, c.code) << c.typed;
  }
}

// A folder holding every kind of name the change meets.
struct YearFolder {
  YearFolder() {
    fs::create_directories(folder);
    // Each file holds its own original name, so after a rename the content shows which file was
    // moved.
    for (const char* name : {"310323", "230331D", "2303D01", "2303b01", "2303TBAS", "2303D01S", "ACCTS.L", ".L",
                             "MAR23S", "InfoTmp.TVR", "310322", "2203TBAS", "220331D", "CLIST", "2303TBAS.bad"})
      core::WriteFileAtomically(folder + name, std::string("bytes of ") + name);
    // After the client name and two numbers, the control file holds a code and a flag for each
    // year.
    core::WriteFileAtomically(folder + "L1CTL",
                         "Fixture Trading Ltd\r\n 2 \r\n 2 \r\n310322\r\n 0 \r\n310323\r\n 1 \r\n");
    // A folder and a link that begin with the old prefix: both must keep their names, since the
    // change renames regular files.
    fs::create_directory(folder + "2303SUB");
    fs::create_symlink("2303TBAS", folder + "2303LINK");
  }
  // root must stay declared before folder, because members are initialised in that order and
  // folder is built from root.
  TempFolder root;
  std::string folder = root.File("ABC/");
};

TEST(ChangeYearEnd, RenamesTheYearsFilesAndRewritesTheControlFile) {
  YearFolder data;
  ClientState c;
  SetYears(c, {"310322", "310323"}, 2);
  // Agrees with the flag 1 that L1CTL holds for 310323, so the rewritten control file should
  // differ in the code alone.
  c.YearFlags[2] = 1;
  RealFolderOps ops;
  ChangeYearEndModel model(c, data.root.Path(), ops);
  ASSERT_EQ(model.Enter("310722"), ChangeYearEndModel::Outcome::Done);

  std::vector<std::string> names;
  for (const auto& [name, bytes] : Snapshot(data.folder)) names.push_back(name);
  const std::vector<std::string> expected = {".L",       "2203TBAS",    "220331D", "2207D01",  "2207D01S",
                                             "2207TBAS", "2207b01",     "220731D", "2303LINK", "2303SUB",
                                             "2303TBAS.bad", "ACCTS.L", "CLIST",   "InfoTmp.TVR", "L1CTL",
                                             "MAR23S",   "310322",      "310722"};
  // The expected list is written for reading; sorting puts it into the byte order in which the map
  // yields its names.
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted);
  EXPECT_EQ(core::ReadWholeFile(data.folder + "2207TBAS"), "bytes of 2303TBAS");
  EXPECT_EQ(core::ReadWholeFile(data.folder + "L1CTL"),
            "Fixture Trading Ltd\r\n 2 \r\n 2 \r\n310322\r\n 0 \r\n310722\r\n 1 \r\n");
  EXPECT_EQ(c.YearCode, "310722");
  EXPECT_EQ(c.YearPrefix, "2207");
  EXPECT_EQ(c.TBSummaryName, "2207TBAS");
  EXPECT_EQ(c.DatabaseFileName, "220731D");
  EXPECT_EQ(c.YearCodes[2], "310722");

  // Refusals change nothing at all.
  const auto before = Snapshot(data.folder);
  // The open year is now 310722, so typing that again is no change. 300322 falls in the month of
  // the previous year end, 31072 is too short and 310223 is no date.
  for (const char* typed : {"310722", "300322", "31072", "310223"})
    EXPECT_EQ(model.Enter(typed), ChangeYearEndModel::Outcome::Refused) << typed;
  EXPECT_EQ(Snapshot(data.folder), before);
}

TEST(ChangeYearEnd, ATakenNewNameRenamesNothing) {
  YearFolder data;
  // Takes one of the names the change needs. The clash has to be found before the first rename, or
  // the folder would be left with names of both dates.
  core::WriteFileAtomically(data.folder + "2207TBAS", "already here");
  const auto before = Snapshot(data.folder);
  ClientState c;
  SetYears(c, {"310322", "310323"}, 2);
  RealFolderOps ops;
  ChangeYearEndModel model(c, data.root.Path(), ops);
  EXPECT_EQ(model.Enter("310722"), ChangeYearEndModel::Outcome::Failed);
  EXPECT_NE(model.FailureText().find("2207TBAS"), std::string::npos);
  EXPECT_EQ(Snapshot(data.folder), before);
  EXPECT_EQ(c.YearCode, "310323");
}

// Opening a copy of DEMO3 (years 310324 and 310325, the later one open).
struct OpenedDemo : testing::QuietClientHost, ClientDialogs, TrialBalanceService {
  // Reaching the main window is what counts as a successful opening; Open returns this flag.
  void ShowMainWindow() override { shown = true; }
  // An error reported through the dialogs would otherwise pass unseen, so it fails the test here.
  void ReportFileError(const core::AppError& e) override { ADD_FAILURE() << e.what(); }
  void ReportError(const core::AppError& e, int) override { ADD_FAILURE() << e.what(); }
  int ShowMessage(const std::string&, int, const std::string&, int) override { return 7; }
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override { return {}; }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
  void RecomputeTrialBalance(ClientState&) override {}
  void RecalcCurrentCalculations(ClientState&) override {}

  explicit OpenedDemo(const std::string& root) : program(testing::FixtureProgram()) {
    program.settings.ClientDataPath = root;
    program.session.DefaultCurrencyCode = "GBP";
  }
  bool Open() {
    client.ClientRef = "DEMO3";
    client.OpenRequest = 5;
    client.ModuleChoice = 1;
    // One object stands in for the host, the dialogs and the trial-balance service.
    OpenClient(client, program, *this, *this, *this);
    return shown;
  }
  core::ProgramState program;
  ClientState client;
  bool shown = false;
};

// The DEMO3 years as the open client holds them.
void SetDemoYears(ClientState& c) {
  // The reference and name are set before SetYears, which fills in its own defaults where they are
  // empty.
  c.ClientRef = "DEMO3";
  c.ClientName = "Demo Three Ltd";
  SetYears(c, {"310324", "310325"}, 2);
}

TEST(ChangeYearEnd, AFailureAtAnyOperationLeavesTheClientUnderTheOldOrTheNewDateWhole) {
  TempFolder root;
  fs::copy(FixtureClient("DEMO3"), root.File("DEMO3"));
  const std::string folder = root.File("DEMO3/");
  const auto before = Snapshot(folder);
  int entries = 0;
  {
    OpenedDemo demo(root.Path());
    ASSERT_TRUE(demo.Open());
    // The entry count of the untouched client is the yardstick for each later opening.
    entries = demo.client.Tables.EntryCount;
  }
  RealFolderOps listing;
  // With no failure point set, this run goes through to the end and counts the operations, which
  // gives the loop below its upper limit. It also yields the snapshot of a completed change.
  core::testing::FailingFileOps counting;
  {
    ClientState c;
    SetDemoYears(c);
    ChangeYearEndDate(c, root.Path(), "300425", listing, counting);
  }
  const int operations = counting.count;
  const auto after = Snapshot(folder);
  ASSERT_GE(operations, 20);  // four new names, the control file, the journal, the renames
  // The counting run has changed the folder, so the loop must begin from a fresh copy.
  fs::remove_all(folder);
  fs::copy(FixtureClient("DEMO3"), folder);

  // Before the journal is on disk a failure leaves every file as it was; after it the
  // change is made, and the rename that failed is done again at once.
  int kept = 0;
  for (int n = 1; n <= operations; ++n) {
    ClientState c;
    SetDemoYears(c);
    // A new object for each round, so that its count starts again and operation n is the one that
    // fails.
    core::testing::FailingFileOps failing;
    failing.failAt = n;
    bool threw = false;
    try {
      ChangeYearEndDate(c, root.Path(), "300425", listing, failing);
    } catch (const core::AppError&) {
      threw = true;
    }
    // The leftover journal is forgiven just when the call succeeded. After an exception it stays
    // in the snapshot, so a journal left behind would make the comparison with the old state fail.
    auto now = Snapshot(folder);
    // A journal that could not be removed names only renames already done.
    if (!threw) now.erase(core::kSaveJournalFile);
    if (threw) {
      ++kept;
      EXPECT_EQ(now, before) << n;
      EXPECT_EQ(c.YearCode, "310325") << n;
    } else {
      EXPECT_EQ(now, after) << n;
      EXPECT_EQ(c.YearCode, "300425") << n;
    }
    {
      // Files that match are not enough: the client must also open, under the same date that the
      // state in memory ended with, and with its entries intact.
      OpenedDemo demo(root.Path());
      ASSERT_TRUE(demo.Open()) << n;
      EXPECT_EQ(demo.client.YearCode, c.YearCode) << n;
      EXPECT_EQ(demo.client.Tables.EntryCount, entries) << n;
    }
    fs::remove_all(folder);
    fs::copy(FixtureClient("DEMO3"), folder);
  }
  // Both outcomes must have occurred. If all rounds had thrown, or none, the loop would have
  // tested one side of the journal alone.
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, operations);

  // A change made with the client open: it opens under the new date and a save writes the
  // trial-balance summary under the new prefix.
  {
    OpenedDemo demo(root.Path());
    ASSERT_TRUE(demo.Open());
    RealFolderOps ops;
    ChangeYearEndDate(demo.client, root.Path(), "300425", ops);
    // The first four are the renamed files of the open year; the 2403 files and BUDGETS must still
    // be there under their old names.
    for (const char* name : {"300425", "250430D", "2504D01", "2504TBAS", "2403TBAS", "2403TBCS", "BUDGETS"})
      EXPECT_TRUE(fs::exists(folder + name)) << name;
    // Removed so that finding it again proves the save wrote it, and not the rename before.
    fs::remove(folder + "2504TBAS");
    demo.client.ChangeMark = "*";
    SaveClientData(demo.client, demo.program, demo, demo);
    EXPECT_TRUE(fs::exists(folder + "2504TBAS"));
    // A summary under 2503 would mean the save still used a name kept from before the change.
    EXPECT_FALSE(fs::exists(folder + "2503TBAS"));
  }
  // A fresh opening reads the saved client back from disk, so nothing rests on the state held in
  // memory above.
  OpenedDemo demo(root.Path());
  ASSERT_TRUE(demo.Open());
  EXPECT_EQ(demo.client.YearCode, "300425");
  EXPECT_EQ(demo.client.Tables.EntryCount, entries);
}

}  // namespace
}  // namespace clientstore
