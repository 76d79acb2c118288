// Filling an empty schedule: the choice, the two control-code prompts, the new empty
// slice, reading a schedule file or a summary file into the slice, the spreadsheet
// and CSV transfers, and every way back to the number prompt. After every fill the
// trial balance equals what the recompute builds from scratch.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "LifecycleFixture.h"
#include "core/Files.h"
#include "schedules/ScheduleFill.h"

namespace schedules::testing {
namespace {

namespace fs = std::filesystem;

// Journals 2 (k4) is the empty schedule at row 16; Journals 4 (k5) after it is given
// a slice here, so that a fill must move later records up.
constexpr int kJournals2Row = 16;
constexpr int kJournalsHeadingRow = 14;

using FillDialogs = ScriptDialogs;

class ContextWindows : public ScheduleWindows {
 public:
  explicit ContextWindows(ListContext& ctx) : ctx_(ctx) {}
  bool IsSlotOpen(int slot) const override { return ctx_.Slot(slot).SlotOpen == -1; }
  int SlotRowCount(int slot) const override { return ctx_.Slot(slot).SlotRowCount; }
  void SetSlotRowCount(int slot, int lastRow) override { ctx_.Slot(slot).SlotRowCount = lastRow; }
  void ClearFootStrip() override {}
  void PaintFootRow(int row, int) override { feet.push_back(row); }
  void SetToolbarLabels(const std::string&, const std::string&) override {}
  std::vector<int> feet;

 private:
  ListContext& ctx_;
};

class ScriptedSheet : public Sheet {
 public:
  std::optional<SheetSelection> Selection() override { return selection; }
  void Release() override { ++releases; }
  std::optional<SheetSelection> selection;
  int releases = 0;
};

// A transfer that writes the given files and reports the given count.
class ScriptedTransfer : public SheetTransfer {
 public:
  TransferResult ExcelImport(const TransferRequest& r) override {
    requests.push_back(r);
    if (before) before(r);
    return result;
  }
  std::function<void(const TransferRequest&)> before;
  TransferResult result;
  std::vector<TransferRequest> requests;
};

std::string Fixture(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/schedules/" + name);
}

struct FillFixture : LifecycleFixture {
  FillFixture() {
    auto& t = client.Tables;
    // Journals 4 gets three records: no control codes, one entry.
    t.Schedules[5].EntryCount = 3;
    t.Entries.push_back(Entry(0, 0));
    t.Entries.push_back(Entry(0, 0));
    t.Entries.push_back(Entry(350, 5));
    t.Entries.back().Narrative = std::string("Later schedule") + std::string(20, ' ');
    t.EntryCount = 11;
    Recompute();
    client.CodeList.resize(1000);
    for (int code = 1; code < 1000; ++code) client.CodeList[code].name = "Account " + std::to_string(code);
    client.CodeList[250].lockType = 'L';
    program.settings.ScheduleControlCodes[12] = {220, 100};
    fs::create_directories(Folder());
    links.fill = [this](ListContext& c) { return fill.FillEmptySchedule(c) == FillOutcome::BackToNumber; };
    ctx.RegisterScreen(kScheduleEditorScreen, [this](ListContext&) { ++editorOpens; });
    OpenList();
  }
  std::string Folder() const { return folder.Root() + "DEMO3/"; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Folder() + name, std::ios::binary) << bytes;
  }
  // The messages of the list-window dialogs as prompt|title|help.
  std::vector<std::string> Shown() const { return Messages(); }
  struct Snapshot {
    std::vector<EntryRecord> entries;
    std::vector<ScheduleRecord> schedules;
    std::vector<double> column1;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    const auto& t = client.Tables;
    return {std::vector<EntryRecord>(t.Entries.begin(), t.Entries.begin() + t.EntryCount + 1),
            std::vector<ScheduleRecord>(t.Schedules.begin(), t.Schedules.begin() + t.ScheduleCount + 1),
            Column1(client)};
  }

  FillDialogs fillDialogs;
  ContextWindows windows{ctx};
  ScriptedSheet sheet;
  ScriptedTransfer transfer;
  platform::FakeMessageBox systemBox;
  ScheduleFill fill{client, schedule, prompts, fillDialogs, windows, notices, trialBalance, sheet, transfer, systemBox};
  int editorOpens = 0;
};

TEST(ScheduleFill, CsvFilesAreFoundByTheirEndingInAnyCaseAndNeverWithAComma) {
  testsupport::TempFolder dir;
  for (const char* name : {"b.CSV", "a.csv", "c.Csv", "x,y.csv", "notes.txt", "csv"})
    std::ofstream(dir.Root() + name) << "1,2\n";
  fs::create_directories(dir.Root() + "folder.csv");
  EXPECT_EQ(CsvFilesOf(dir.Root()), (std::vector<std::string>{"a.csv", "b.CSV", "c.Csv"}));
  EXPECT_TRUE(CsvFilesOf(dir.Root() + "missing/").empty());
}

TEST(ScheduleFill, WithNothingToOfferTheNewScheduleAsksItsControlCodesAndMakesTheSlice) {
  FillFixture f;
  f.prompts.lines = {"220", "100"};
  f.At(kJournals2Row, "rtn");
  EXPECT_TRUE(f.fillDialogs.lists.empty());
  EXPECT_EQ(f.prompts.asked, (std::vector<std::string>{"VAT-column control code|4|220|4025",
                                                       "Total-column control code|4|100|4025"}));
  const auto& t = f.client.Tables;
  EXPECT_EQ(t.EntryCount, 13);
  EXPECT_EQ(t.Schedules[4].EntryCount, 2);
  EXPECT_EQ(t.Entries[9].Code, 220);
  EXPECT_EQ(t.Entries[10].Code, 100);
  EXPECT_EQ(t.Entries[9].Amount, 0);
  EXPECT_EQ(t.Entries[10].Narrative, std::string(34, ' '));
  // Journals 4's records moved up two places, in order.
  EXPECT_EQ(t.Entries[13].Code, 350);
  EXPECT_EQ(t.Entries[13].Narrative.substr(0, 14), "Later schedule");
  EXPECT_EQ(f.ctx.Slot(kScheduleEditorSlot).SlotRowCount, 10);
  EXPECT_EQ(f.editorOpens, 1);
  f.ExpectSettled();
}

TEST(ScheduleFill, ControlCodeAnswersAreCheckedUntilAccepted) {
  struct Case {
    const char* name;
    std::deque<std::string> lines;
    std::vector<std::string> asked;
    int vat, total;
  };
  const std::vector<Case> cases = {
      {"locked code shown again", {"250", "220", "100"},
       {"VAT-column control code|4|220|4025", "VAT-column control code|4|250|4025",
        "Total-column control code|4|100|4025"}, 220, 100},
      {"above the second section shown again", {"500", "", ""},
       {"VAT-column control code|4|220|4025", "VAT-column control code|4|500|4025",
        "Total-column control code|4|100|4025"}, 0, 0},
      {"VAT code without a total refused", {"220", "", "100"},
       {"VAT-column control code|4|220|4025", "Total-column control code|4|100|4025",
        "Total-column control code|4||4025"}, 220, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillFixture f;
    f.prompts.lines = c.lines;
    f.At(kJournals2Row, "rtn");
    EXPECT_EQ(f.prompts.asked, c.asked);
    EXPECT_EQ(f.client.Tables.Entries[9].Code, c.vat);
    EXPECT_EQ(f.client.Tables.Entries[10].Code, c.total);
    f.ExpectSettled();
  }
}

TEST(ScheduleFill, OpeningAndNonAccountingSchedulesGetNoControlCodes) {
  FillFixture f;
  // An empty Non-accounting Figures schedule at the end of the directory.
  auto& t = f.client.Tables;
  t.Schedules.push_back(Schedule('N', 1, 0, 0));
  t.ScheduleCount = 6;
  f.OpenList();
  f.At(20, "rtn");
  EXPECT_TRUE(f.prompts.asked.empty());
  EXPECT_EQ(t.Schedules[6].EntryCount, 2);
  EXPECT_EQ(t.EntryCount, 13);
  EXPECT_EQ(t.Entries[12].Code, 0);
  EXPECT_EQ(t.Entries[13].Code, 0);
  EXPECT_EQ(f.editorOpens, 1);
}

TEST(ScheduleFill, BackingOutReturnsToTheNumberPromptWhoseEscRemovesTheSchedule) {
  // Enter on an empty schedule: Esc at the total prompt goes back to the VAT prompt
  // (its answer as the default), Esc there to the number prompt, whose Esc removes it.
  FillFixture f;
  f.prompts.lines = {"210"};
  f.At(kJournals2Row, "rtn");
  EXPECT_EQ(f.prompts.asked, (std::vector<std::string>{
                                 "VAT-column control code|4|220|4025", "Total-column control code|4|100|4025",
                                 "VAT-column control code|4|210|4025", "New Data Schedule Number  1 - 99|3|2|4020"}));
  EXPECT_EQ(f.Types(), (std::vector<char>{'A', 'D', 'L', 'L'}));
  EXPECT_EQ(f.client.Tables.EntryCount, 11);
  EXPECT_EQ(f.editorOpens, 0);
  f.ExpectSettled();
}

TEST(ScheduleFill, ClosingTheChoiceAfterInsertAsksTheNumberAgainAndFillsUnderTheNewOne) {
  FillFixture f;
  f.Put("2503L03", Fixture("2503L02"));
  f.fillDialogs.picks = {0};
  f.prompts.lines = {"3", "5", "", ""};
  f.At(18, "ins");  // below Journals 4: Journals 1, 2 and 4 are in use, 3 is proposed
  EXPECT_EQ(f.fillDialogs.lists,
            (std::vector<std::string>{"Insert Data Schedule: Journals 3|Choose from the following possibilites:|"
                                      "New,Data schedule from disk,|1|4021"}));
  EXPECT_EQ(f.prompts.asked, (std::vector<std::string>{
                                 "New Data Schedule Number  1 - 99|3|3|4020", "New Data Schedule Number  1 - 99|3|3|4020",
                                 "VAT-column control code|4|220|4025", "Total-column control code|4|100|4025"}));
  const auto& t = f.client.Tables;
  ASSERT_EQ(t.ScheduleCount, 6);
  EXPECT_EQ(t.Schedules[6].Number, 5);
  EXPECT_EQ(t.Schedules[6].EntryCount, 2);
  EXPECT_EQ(t.EntryCount, 13);
  EXPECT_EQ(f.editorOpens, 1);
  f.ExpectSettled();
}

TEST(ScheduleFill, TheChoiceOffersWhatIsFoundAndItsCancelGoesBackToTheNumber) {
  FillFixture f;
  f.Put("2503L02", Fixture("2503L02"));
  f.Put("2503L02S", Fixture("2503D01S"));
  f.Put("Bank.CSV", "1,2\r\n");
  f.sheet.selection = SheetSelection{3, 2};
  f.At(kJournals2Row, "rtn");
  EXPECT_EQ(f.fillDialogs.lists,
            (std::vector<std::string>{"Insert Data Schedule: Journals 2|Choose from the following possibilites:|"
                                      "New,Data schedule from disk,Data schedule summary from disk,"
                                      "Highlighted area from Excel,CSV file,|1|4021"}));
  EXPECT_EQ(f.prompts.asked, (std::vector<std::string>{"New Data Schedule Number  1 - 99|3|2|4020"}));
  EXPECT_EQ(f.sheet.releases, 1);
  EXPECT_EQ(f.client.Tables.ScheduleCount, 4);
  EXPECT_EQ(f.client.Tables.EntryCount, 11);
  f.ExpectSettled();
}

TEST(ScheduleFill, TheSpreadsheetIsOfferedOnlyForARangeOfTwoByTwoOnAnAccountingType) {
  struct Case {
    const char* name;
    std::optional<SheetSelection> selection;
    char type;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"2 x 2", SheetSelection{2, 2}, 'L', true},
      {"one column", SheetSelection{40, 1}, 'L', false},
      {"rows beyond 16 bits count as 0", SheetSelection{70000, 4}, 'L', false},
      {"none running", std::nullopt, 'L', false},
      {"Non-accounting Figures", SheetSelection{5, 5}, 'N', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillFixture f;
    int k = 4;
    if (c.type != 'L') {  // an empty schedule of the type at the end of the directory
      f.client.Tables.Schedules.push_back(Schedule(c.type, 1, 0, 0));
      k = f.client.Tables.ScheduleCount = 6;
      f.OpenList();
    }
    f.sheet.selection = c.selection;
    f.Put(k == 4 ? "2503L02" : "2503N01", Fixture("2503L02"));
    int row = 0;
    for (int r = 1; r <= f.list.Rows.RowCount; ++r)
      if (f.list.Rows.Rows[r] == k) row = r;
    f.At(row, "rtn");
    ASSERT_EQ(f.fillDialogs.lists.size(), 1u);
    EXPECT_EQ(f.fillDialogs.lists[0].find("Highlighted area from Excel") != std::string::npos, c.offered);
  }
}

// The fixture's bytes with one field of record `record` (from 1) overwritten: the
// Date (float32 at byte 0), the Code (int16 at 4) or the Amount (float64 at 6).
std::string WithDate(std::string bytes, int record, float date) {
  std::memcpy(bytes.data() + (record - 1) * 56, &date, 4);
  return bytes;
}
std::string WithCode(std::string bytes, int record, int16_t code) {
  std::memcpy(bytes.data() + (record - 1) * 56 + 4, &code, 2);
  return bytes;
}
std::string WithAmount(std::string bytes, int record, double amount) {
  std::memcpy(bytes.data() + (record - 1) * 56 + 6, &amount, 8);
  return bytes;
}

TEST(ScheduleFill, AScheduleFileFillsTheSliceUpToItsCountAndAppliesEveryEntry) {
  FillFixture f;
  f.Put("2503L02", Fixture("2503L02"));
  f.fillDialogs.picks = {2};
  f.At(kJournals2Row, "rtn");
  const auto& t = f.client.Tables;
  // Four records, not the older tail of six.
  EXPECT_EQ(t.Schedules[4].EntryCount, 4);
  EXPECT_EQ(t.EntryCount, 15);
  EXPECT_EQ(t.Schedules[4].Name, "Quarter rent journal  ");
  EXPECT_EQ(t.Entries[9].Code, 220);
  EXPECT_EQ(t.Entries[10].Code, 100);
  EXPECT_EQ(t.Entries[11].Narrative.substr(0, 4), "Rent");
  EXPECT_EQ(t.Entries[12].Code, -300);  // the tick is kept
  EXPECT_EQ(t.Entries[15].Code, 350);   // Journals 4 moved up four places
  // The control amounts are rebuilt from the entries: VAT 20, total -(100 + 20 - 50).
  EXPECT_DOUBLE_EQ(t.Entries[9].Amount, 20);
  EXPECT_DOUBLE_EQ(t.Entries[10].Amount, -70);
  EXPECT_EQ(f.schedule.VatControlCode, 220);
  EXPECT_EQ(f.schedule.TotalControlCode, 100);
  EXPECT_EQ(f.ctx.Slot(kScheduleEditorSlot).SlotRowCount, 12);
  EXPECT_EQ(f.windows.feet, (std::vector<int>{-2, -1}));
  EXPECT_EQ(f.editorOpens, 1);
  EXPECT_EQ(f.trialBalance.recalcs, 1);
  f.ExpectSettled();
}

TEST(ScheduleFill, ASummaryFileGivesOneEntryPerCodeDatedTheYearEndMonthWithoutControls) {
  FillFixture f;
  f.Put("2503L02S", Fixture("2503D01S"));
  f.fillDialogs.picks = {2};  // "New," and the summary
  f.At(kJournals2Row, "rtn");
  const auto& t = f.client.Tables;
  ASSERT_EQ(t.Schedules[4].EntryCount, 8);
  EXPECT_EQ(t.Schedules[4].Name, std::string(22, ' '));
  EXPECT_EQ(t.Entries[9].Code, 0);
  EXPECT_EQ(t.Entries[10].Code, 0);
  const std::vector<std::pair<int, double>> expected = {{110, 180.25}, {200, -30},  {300, -150},
                                                       {350, -.25},  {360, 0},    {500, -7.5}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const EntryRecord& e = t.Entries[11 + i];
    EXPECT_EQ(e.Code, expected[i].first);
    EXPECT_DOUBLE_EQ(e.Amount, expected[i].second);  // Journals: EntrySign +1
    EXPECT_EQ(e.Vat, 0);
    EXPECT_EQ(e.Date, 250300.0f);
    EXPECT_EQ(e.Narrative, ("Account " + std::to_string(expected[i].first)) + std::string(34 - 11, ' '));
  }
  EXPECT_EQ(f.editorOpens, 1);
  f.ExpectSettled();
}

TEST(ScheduleFill, ShortTruncatedAndLyingFilesAreReportedAndChangeNothing) {
  const std::string good = Fixture("2503L02");
  const std::string summary = Fixture("2503D01S");
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"count 1", "2503L02", WithDate(good, 1, 1)},
      {"count 0", "2503L02", WithDate(good, 1, 0)},
      {"count negative", "2503L02", WithDate(good, 1, -3)},
      {"count beyond the file", "2503L02", WithDate(good, 1, 7)},
      {"count not whole", "2503L02", WithDate(good, 1, 3.5f)},
      {"truncated inside a counted record", "2503L02", good.substr(0, 56 * 3 + 20)},
      {"shorter than the control records", "2503L02", good.substr(0, 60)},
      {"an amount that is no number", "2503L02", WithAmount(good, 3, std::nan(""))},
      {"summary count beyond its lines", "2503L02S", " 7 \r\n" + summary.substr(summary.find('\n') + 1)},
      {"summary count negative", "2503L02S", "-1 \r\n" + summary.substr(summary.find('\n') + 1)},
      {"summary code 0", "2503L02S", " 1 \r\n  0 5 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillFixture f;
    f.Put(c.file, c.bytes);
    f.fillDialogs.picks = {2};
    const FillFixture::Snapshot before = f.Take();
    f.At(kJournals2Row, "rtn");
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].title, "The file cannot be input");
    EXPECT_EQ(f.dialogs.asked[0].helpTopic, 7060);
    EXPECT_NE(f.dialogs.asked[0].prompt.find(" Error 1001 5"), std::string::npos) << f.dialogs.asked[0].prompt;
    EXPECT_EQ(f.fillDialogs.beeps, 1);
    EXPECT_TRUE(f.Take() == before);
    EXPECT_EQ(f.editorOpens, 0);
  }
}

// A FIFO that another user put under a new schedule's file name (the schedule file or
// its summary) is refused by the probe at once, whether or not anyone holds its other
// end, with a message naming it; the new empty schedule is then made, as after any
// probe that fails. A hang ends the test program.
TEST(ScheduleFill, AFifoUnderAScheduleFileNameIsRefusedNamingItWithoutWaiting) {
  for (const char* name : {"2503L02", "2503L02S"}) {
    for (bool writer : {false, true}) {
      SCOPED_TRACE(std::string(name) + (writer ? ", a writer holds it" : ", nobody holds it"));
      FillFixture f;
      const std::string path = f.Folder() + name;
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      const int held = writer ? ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
      f.prompts.lines = {"220", "100"};
      ::alarm(20);
      f.At(kJournals2Row, "rtn");
      ::alarm(0);
      if (held >= 0) ::close(held);
      EXPECT_EQ(f.Shown(), std::vector<std::string>{"Damaged file " + path + ": it is a named pipe, not a file|Error|7060"});
      EXPECT_TRUE(f.fillDialogs.lists.empty());
      EXPECT_EQ(f.client.Tables.Schedules[4].EntryCount, 2);
      EXPECT_EQ(f.editorOpens, 1);
      f.ExpectSettled();
    }
  }
}

TEST(ScheduleFill, ACodeOutsideTheCodeListBooksToTheSuspenseCode) {
  FillFixture f;
  // An entry code above the highest, a ticked one far beyond it, and a control code
  // stored negative.
  f.Put("2503L02", WithCode(WithCode(WithCode(Fixture("2503L02"), 3, 1200), 4, -2000), 2, -100));
  f.fillDialogs.picks = {2};
  f.At(kJournals2Row, "rtn");
  const auto& t = f.client.Tables;
  EXPECT_EQ(t.Entries[11].Code, 998);
  EXPECT_EQ(t.Entries[12].Code, -998);
  EXPECT_EQ(t.Entries[10].Code, 100);
  EXPECT_DOUBLE_EQ(f.Tb(998) - f.Rebuilt()[998], 0);
  f.ExpectSettled();
}

TEST(ScheduleFill, AFileThatWouldFillTheEntriesIsRefused) {
  for (int spare : {4, 5}) {
    SCOPED_TRACE(spare);
    FillFixture f;
    f.program.EntryCapacity = 11 + spare;  // the four records reach the capacity at 4
    f.Put("2503L02", Fixture("2503L02"));
    f.fillDialogs.picks = {2};
    const FillFixture::Snapshot before = f.Take();
    f.At(kJournals2Row, "rtn");
    if (spare == 4) {
      EXPECT_EQ(f.Shown(), (std::vector<std::string>{"Too many entries|Data|7160"}));
      EXPECT_TRUE(f.Take() == before);
    } else {
      EXPECT_TRUE(f.Shown().empty());
      EXPECT_EQ(f.client.Tables.EntryCount, 15);
      f.ExpectSettled();
    }
  }
}

TEST(ScheduleFill, ATransferIsReadFromItsSummaryWhenItWouldLeaveLessThan200Spare) {
  for (int written : {150, 50}) {
    SCOPED_TRACE(written);
    FillFixture f;
    f.program.EntryCapacity = 11 + 300;  // 100 may be taken before the 200 spare
    f.sheet.selection = SheetSelection{10, 3};
    f.transfer.before = [&f](const TransferRequest&) {
      f.Put("2503L02", Fixture("2503L02"));
      f.Put("2503L02S", Fixture("2503D01S"));
    };
    f.transfer.result = {0, written};
    f.fillDialogs.picks = {2};  // "New," and the spreadsheet
    f.At(kJournals2Row, "rtn");
    ASSERT_EQ(f.transfer.requests.size(), 1u);
    const TransferRequest& r = f.transfer.requests[0];
    EXPECT_EQ(r.TransferSource, "Excel");
    EXPECT_EQ(r.SourceRowCount, 10);
    EXPECT_EQ(r.SourceColumnCount, 3);
    EXPECT_EQ(r.ScheduleFileName, "2503L02");
    EXPECT_EQ(r.CurrentScheduleType, 12);
    // The summary gives 8 records, the schedule file 4.
    EXPECT_EQ(f.client.Tables.Schedules[4].EntryCount, written == 150 ? 8 : 4);
    EXPECT_EQ(f.editorOpens, 1);
    f.ExpectSettled();
  }
}

TEST(ScheduleFill, ACsvTransferOffersTheFolderCsvFilesAndBacksOutOfAnEmptyOne) {
  FillFixture f;
  f.Put("Empty.CSV", "");
  f.Put("Sales.csv", "1,2\r\n");
  f.Put("a,b.csv", "1,2\r\n");
  // "New," and "CSV file,"; then the empty file; then at the number prompt Esc.
  f.fillDialogs.picks = {2, 1};
  f.At(kJournals2Row, "rtn");
  ASSERT_EQ(f.fillDialogs.lists.size(), 2u);
  EXPECT_EQ(f.fillDialogs.lists[1],
            "Insert Data Schedule: Journals 2|Choose CSV file to be imported:|Empty.CSV,Sales.csv,|1|4021");
  ASSERT_EQ(f.systemBox.shown.size(), 1u);
  EXPECT_EQ(f.systemBox.shown[0].prompt, "No entries in file " + f.Folder() + "Empty.CSV");
  EXPECT_EQ(f.systemBox.shown[0].title, "Excel Import");
  EXPECT_TRUE(f.transfer.requests.empty());
  EXPECT_EQ(f.prompts.asked, (std::vector<std::string>{"New Data Schedule Number  1 - 99|3|2|4020"}));

  // A file with data goes to the transfer; leaving it without one backs out to the
  // number, and the choice closed after it backs out again.
  FillFixture g;
  g.Put("Sales.csv", "1,2\r\n");
  g.fillDialogs.picks = {2, 1};
  g.prompts.lines = {"2"};
  g.At(kJournals2Row, "rtn");
  ASSERT_EQ(g.transfer.requests.size(), 1u);
  EXPECT_EQ(g.transfer.requests[0].TransferSource, "CSV");
  EXPECT_EQ(g.transfer.requests[0].CsvPath, g.Folder() + "Sales.csv");
  EXPECT_EQ(g.client.Tables.ScheduleCount, 4);
  g.ExpectSettled();
}

TEST(ScheduleFill, TheTransferUntilItIsBuiltLeavesWithoutOne) {
  NoSheetTransfer none;
  const TransferResult r = none.ExcelImport({});
  EXPECT_EQ(r.LastKey, 27);
  EXPECT_FALSE(NoSheet().Selection().has_value());
}

}  // namespace
}  // namespace schedules::testing

namespace schedules::testing {
namespace {

TEST(ScheduleFill, AWorkbookOfTheFolderGivesTheCellsOfTheRangeAsked) {
  platform::sheet::XlsxSheetReader reader;
  const std::string bank = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/transfer/bank.xlsx");
  FillFixture f;
  f.fill.SetWorkbookReader(&reader);
  f.Put("Bank.XLSX", bank);
  f.Put("no,comma.xlsx", bank);
  // "Highlighted area from Excel", the workbook, a range of 3 rows by 8 columns.
  f.fillDialogs.picks = {2, 1};
  f.prompts.lines = {"Bank!A2:H4"};
  f.At(kJournals2Row, "rtn");
  ASSERT_GE(f.fillDialogs.lists.size(), 2u);
  EXPECT_EQ(f.fillDialogs.lists[0], "Insert Data Schedule: Journals 2|Choose from the following possibilites:|New,Highlighted area "
                                    "from Excel,|1|4021");
  ASSERT_EQ(f.transfer.requests.size(), 1u);
  const TransferRequest& r = f.transfer.requests[0];
  EXPECT_EQ(r.TransferSource, "Excel");
  EXPECT_EQ(r.SourceRowCount, 3);
  EXPECT_EQ(r.SourceColumnCount, 8);
  EXPECT_EQ(r.Cells[0][0], "31/03/2024");
  EXPECT_EQ(r.Cells[2][7], "April");

  // A range smaller than 2 by 2, and one the workbook refuses, go back with a message.
  FillFixture g;
  g.fill.SetWorkbookReader(&reader);
  g.Put("Bank.xlsx", bank);
  g.fillDialogs.picks = {2, 1};
  g.prompts.lines = {"A1:A4"};
  g.At(kJournals2Row, "rtn");
  EXPECT_TRUE(g.transfer.requests.empty());
  ASSERT_EQ(g.systemBox.shown.size(), 1u);
  EXPECT_EQ(g.systemBox.shown[0].prompt, "Choose a range of at least 2 rows and 2 columns");
  FillFixture h;
  h.fill.SetWorkbookReader(&reader);
  h.Put("Bank.xlsx", "not a workbook");
  h.fillDialogs.picks = {2, 1};
  h.At(kJournals2Row, "rtn");
  EXPECT_TRUE(h.transfer.requests.empty());
  ASSERT_FALSE(h.Shown().empty());
  EXPECT_NE(h.Shown()[0].find("Damaged workbook"), std::string::npos) << h.Shown()[0];
}

}  // namespace
}  // namespace schedules::testing
