// Filling an empty schedule: the choice, the two control-code prompts, the new empty
// slice, reading a schedule file or a summary file into the slice, the spreadsheet
// and CSV transfers, and every way back to the number prompt. After every fill the
// trial balance equals what the recompute builds from scratch.

#include <gtest/gtest.h>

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

class FillDialogs : public ScriptDialogs {
 public:
  int ChooseFromList(const std::string& caption, const std::string& label, const std::vector<std::string>& options,
                     int initial, int help) override {
    std::string joined;
    for (const auto& o : options) joined += o + ",";
    lists.push_back(caption + "|" + label + "|" + joined + "|" + std::to_string(initial) + "|" +
                    std::to_string(help));
    if (picks.empty()) return 0;
    int p = picks.front();
    picks.pop_front();
    return p;
  }
  std::deque<int> picks;
  std::vector<std::string> lists;
};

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

}  // namespace
}  // namespace schedules::testing
