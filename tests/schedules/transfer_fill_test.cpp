// Two transfers end to end through the fill of an empty schedule: a hand-made workbook
// into Journals 2 and a CSV file into Sales 2, each mapped in the transfer window as a
// user clicks it, with the run's questions answered from a script. The files written
// equal hand-worked fixtures byte for byte, the entries inserted equal the hand-worked
// list, and the trial balance equals a fresh recompute.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "LifecycleFixture.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Text.h"
#include "platform/Sheet.h"
#include "schedules/ContextWindows.h"
#include "schedules/TransferWindow.h"

namespace schedules::testing {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(TAVORA_FIXTURES) + "/transfer/";

struct QuietView : TransferView {
  std::string prompt;
  bool closed = false;
  void SetCaption(const std::string&) override {}
  void SetHelpText(const std::string&) override {}
  void SetSourceList(const std::string&, const std::vector<std::string>&) override {}
  void SetMappingRows(const std::array<std::string, kTransferFieldCount>&) override {}
  void SetControls(bool, int, bool, bool) override {}
  void SetBoldButton(int) override {}
  void SetPairs(const std::vector<std::string>&, const std::vector<std::string>&) override {}
  void SetPrompt(const std::string& p) override { prompt = p; }
  void Close() override { closed = true; }
};

// The user's clicks: the source row moved on, each field mapped to a column, then
// "Transfer data".
struct ScriptedDisplay : TransferDisplay {
  QuietView view;
  int nextRows = 0;
  std::vector<std::pair<int, int>> clicks;  // target field, source column
  TransferView& Open() override {
    view = {};
    return view;
  }
  void Run(TransferWindow& window) override {
    for (int i = 0; i < nextRows; ++i) window.NextRow();
    for (auto [field, column] : clicks) window.ClickSource(field, column);
    window.TransferData();
  }
};

struct ScriptedQuestions : TransferQuestions {
  std::deque<std::optional<int>> picks;
  std::deque<int> choices;
  std::vector<std::string> asked;
  std::optional<int> PickCode(const std::string& caption, const std::string&) override {
    asked.push_back(caption);
    if (picks.empty()) return std::nullopt;
    const auto p = picks.front();
    picks.pop_front();
    return p;
  }
  int Choose(const std::string& caption, const std::string&, const std::vector<std::string>&, int) override {
    asked.push_back(caption);
    if (choices.empty()) return 0;
    const int c = choices.front();
    choices.pop_front();
    return c;
  }
};

EntryRecord Record(int date, int code, double amount, double vat, const std::string& narrative) {
  EntryRecord r;
  r.Date = static_cast<float>(date);
  r.Code = static_cast<int16_t>(code);
  r.Amount = amount;
  r.Vat = vat;
  r.Narrative = narrative;
  r.Narrative.resize(EntryRecord::kNarrativeLength, ' ');
  return r;
}

// Sales 2 (empty) stands in the directory after Sales 1, Journals 2 after Journals 1.
struct TransferFill : LifecycleFixture {
  TransferFill() {
    auto& t = client.Tables;
    t.Schedules.insert(t.Schedules.begin() + 3, Schedule('D', 2, 0, 0));
    t.ScheduleCount = 6;
    client.CodeList.resize(1000);
    for (int code = 1; code < 1000; ++code) client.CodeList[code].name = "Account " + std::to_string(code);
    program.settings.ScheduleControlCodes[12] = {220, 100};
    program.settings.ScheduleControlCodes[4] = {220, 100};
    fs::create_directories(Folder());
    links.fill = [this](ListContext& c) { return fill.FillEmptySchedule(c) == FillOutcome::BackToNumber; };
    ctx.RegisterScreen(kScheduleEditorScreen, [this](ListContext&) { ++editorOpens; });
    fill.SetWorkbookReader(&reader);
    Recompute();
    OpenList();
  }
  std::string Folder() const { return folder.Root() + "DEMO3/"; }
  void Copy(const std::string& from, const std::string& to) const {
    fs::copy_file(kFixtures + from, Folder() + to, fs::copy_options::overwrite_existing);
  }
  // The list row of the schedule `number` in the directory.
  int RowOf(int number) const {
    const ScheduleListRows& rows = list.Rows;
    for (int row = 1; row <= rows.RowCount && row < static_cast<int>(rows.Rows.size()); ++row)
      if (rows.Rows[static_cast<size_t>(row)] == number) return row;
    return 0;
  }
  std::vector<EntryRecord> Slice(int number) const {
    const auto& t = client.Tables;
    int offset = 0;
    for (int i = 1; i < number; ++i) offset += t.Schedules[static_cast<size_t>(i)].EntryCount;
    const int n = t.Schedules[static_cast<size_t>(number)].EntryCount;
    return {t.Entries.begin() + offset + 1, t.Entries.begin() + offset + 1 + n};
  }

  ScriptDialogs fillDialogs;
  ContextWindows windows{ctx};
  NoSheet sheet;
  platform::FakeMessageBox systemBox;
  ScriptedQuestions questions;
  ScriptedDisplay display;
  std::vector<std::string> reported;
  WindowTransfer transfer{client,    schedule,  program,  fillDialogs,
                          systemBox, questions, display,  [this](const core::AppError& e) {
                            reported.push_back(e.text());
                          }};
  platform::sheet::XlsxSheetReader reader;
  ScheduleFill fill{client, schedule, prompts, fillDialogs, windows, notices, trialBalance, sheet, transfer, systemBox};
  int editorOpens = 0;
};

TEST(TransferFill, TheWorkbookIntoJournals) {
  TransferFill f;
  f.Copy("bank.xlsx", "Bank.xlsx");
  constexpr int kJournals2 = 5;
  const int row = f.RowOf(kJournals2);
  ASSERT_GT(row, 0);
  // "Highlighted area from Excel", the workbook, then its whole used range.
  f.fillDialogs.picks = {2, 1};
  f.prompts.lines = {"Bank!A1:H4"};
  f.display.clicks = {{kFieldDate, 1}, {kFieldOtherCode, 2}, {kFieldDebit, 3}, {kFieldCredit, 4},
                      {kFieldVat, 5},  {kFieldTick, 6},      {kFieldNarrative1, 7}, {kFieldNarrative2, 8}};
  // The heading row ignored, "Tea" mapped once for "TEA" too, the VAT then the total
  // control code asked at the first VAT, "Rent" mapped.
  f.questions.picks = {std::nullopt, 350, 220, 100, 360};
  f.questions.choices = {2};
  f.At(row, "rtn");

  EXPECT_TRUE(f.reported.empty());
  EXPECT_EQ(f.questions.asked,
            (std::vector<std::string>{"Select Tavora code for: Code", "No code selected for: Code",
                                      "Select Tavora code for: Tea", "VAT column control code",
                                      "Total column control code", "Select Tavora code for: Rent"}));
  const std::string folder = f.Folder();
  EXPECT_EQ(core::ReadWholeFile(folder + "2503L02"), core::ReadWholeFile(kFixtures + "journals_2503L02"));
  EXPECT_EQ(core::ReadWholeFile(folder + "2503L02S"), core::ReadWholeFile(kFixtures + "journals_2503L02S"));
  EXPECT_EQ(core::ReadWholeFile(folder + "ExcelToTavora"), core::ReadWholeFile(kFixtures + "journals_ExcelToTavora"));
  EXPECT_EQ(core::Trim(f.client.Tables.Schedules[kJournals2].Name), "From Excel");
  EXPECT_EQ(f.Slice(kJournals2), (std::vector<EntryRecord>{
                                     Record(5, 220, 2, 0, "From Excel"),
                                     Record(5, 100, -482, 0, ""),
                                     Record(240331, 350, 12, 2, "Staff tea R1"),
                                     Record(240401, -350, -30, 0, "Refund"),
                                     Record(240401, 360, 500, 0, " April"),
                                 }));
  EXPECT_EQ(f.editorOpens, 1);
  EXPECT_DOUBLE_EQ(f.Tb(350), -20);
  EXPECT_DOUBLE_EQ(f.Tb(360), 500);
  f.ExpectSettled();
}

TEST(TransferFill, TheCsvFileIntoSales) {
  TransferFill f;
  f.Copy("sales.csv", "Sales.csv");
  constexpr int kSales2 = 3;
  const int row = f.RowOf(kSales2);
  ASSERT_GT(row, 0);
  // "CSV file", the file. "Code (Tavora)" is mapped on the first data row: the
  // heading's "Code" is no code.
  f.fillDialogs.picks = {2, 1};
  f.display.nextRows = 1;
  f.display.clicks = {{kFieldDate, 1}, {kFieldNarrative1, 2}, {kFieldDebit, 3}, {kFieldCode, 4},
                      {kFieldNarrative2, 5}};
  // The heading row ignored; the short last line's missing code to the suspense
  // account (998, beyond the entry limit 400); the total control code at the end.
  f.questions.picks = {std::nullopt, std::nullopt, 100};
  f.questions.choices = {2, 1};
  f.At(row, "rtn");

  EXPECT_TRUE(f.reported.empty());
  EXPECT_TRUE(f.systemBox.shown.empty());
  const std::string folder = f.Folder();
  EXPECT_EQ(core::ReadWholeFile(folder + "2503D02"), core::ReadWholeFile(kFixtures + "sales_2503D02"));
  EXPECT_EQ(core::ReadWholeFile(folder + "2503D02S"), core::ReadWholeFile(kFixtures + "sales_2503D02S"));
  EXPECT_EQ(core::ReadWholeFile(folder + "ExcelToTavora"), core::ReadWholeFile(kFixtures + "sales_ExcelToTavora"));
  // Inserted, the entries are applied one by one: the suspense entry (beyond the
  // last controlled code) stays out of the total-control record, as keyed it would.
  // The quoted "1,234" is the figure its thousands comma shows.
  EXPECT_EQ(f.Slice(kSales2), (std::vector<EntryRecord>{
                                  Record(5, 0, 0, 0, "From CSV"),
                                  Record(5, 100, -1246.5, 0, ""),
                                  Record(240331, 301, 1234, 0, "Smith, J \"Jack\" Ltd a b"),
                                  Record(240401, 302, 12.5, 0, "Jones"),
                                  Record(240402, 998, 7, 0, "Short"),
                              }));
  // Sales take the opposite sign: the sales codes in credit, the debtors' control in
  // debit.
  EXPECT_DOUBLE_EQ(f.Tb(301), -25 - 1234);  // the posted ledger's -25, then the sale
  EXPECT_DOUBLE_EQ(f.Tb(998), -7);
  f.ExpectSettled();
}

TEST(TransferFill, ASourceTooLongIsReportedAndNothingIsInserted) {
  TransferFill f;
  std::string lines;
  for (int i = 0; i <= kMaxTransferRows; ++i) lines += "1,2\n";
  std::ofstream(f.Folder() + "Long.csv", std::ios::binary) << lines;
  constexpr int kJournals2 = 5;
  const std::vector<EntryRecord> before(f.client.Tables.Entries.begin(),
                                        f.client.Tables.Entries.begin() + f.client.Tables.EntryCount + 1);
  f.fillDialogs.picks = {2, 1};
  f.At(f.RowOf(kJournals2), "rtn");
  ASSERT_EQ(f.reported.size(), 1u);
  EXPECT_EQ(f.reported[0], "The source holds more than 32765 rows, too many for a schedule");
  EXPECT_EQ(f.client.Tables.Schedules[kJournals2].EntryCount, 0);
  EXPECT_EQ(std::vector<EntryRecord>(f.client.Tables.Entries.begin(),
                                     f.client.Tables.Entries.begin() + f.client.Tables.EntryCount + 1),
            before);
  EXPECT_EQ(f.client.Tables.Schedules[kJournals2].Name, std::string(22, ' '));  // loading stopped first
  EXPECT_FALSE(fs::exists(f.Folder() + "2503L02"));
}

// A CSV file beyond its limit is refused by its size before it is read: reported as
// damaged, and nothing is inserted.
TEST(TransferFill, ACsvFileBeyondItsLimitIsRefused) {
  TransferFill f;
  std::ofstream(f.Folder() + "Big.csv", std::ios::binary) << "1,2\n";
  fs::resize_file(f.Folder() + "Big.csv", core::kTransferCsvFileLimit + 1);
  constexpr int kJournals2 = 5;
  f.fillDialogs.picks = {2, 1};
  f.At(f.RowOf(kJournals2), "rtn");
  ASSERT_EQ(f.reported.size(), 1u);
  EXPECT_EQ(f.reported[0].rfind("Damaged file " + f.Folder() + "Big.csv", 0), 0u) << f.reported[0];
  EXPECT_EQ(f.client.Tables.Schedules[kJournals2].EntryCount, 0);
  EXPECT_FALSE(fs::exists(f.Folder() + "2503L02"));
}

TEST(TransferFill, ANamedScheduleKeepsItsNameAndExitTransfersNothing) {
  TransferFill f;
  f.Copy("sales.csv", "Sales.csv");
  constexpr int kSales2 = 3;
  auto& name = f.client.Tables.Schedules[kSales2].Name;
  name = "Shop";
  name.resize(22, ' ');
  struct ExitDisplay : TransferDisplay {
    QuietView view;
    TransferView& Open() override { return view; }
    void Run(TransferWindow& window) override { window.Exit(); }
  } exitDisplay;
  WindowTransfer transfer{f.client, f.schedule, f.program, f.fillDialogs, f.systemBox, f.questions, exitDisplay,
                          [](const core::AppError&) {}};
  TransferRequest request;
  request.TransferSource = "CSV";
  request.CsvPath = f.Folder() + "Sales.csv";
  request.CurrentSchedule = kSales2;
  request.CurrentScheduleType = f.client.Tables.CurrentScheduleType = 4;  // as the fill leaves it
  const TransferResult result = transfer.ExcelImport(request);
  EXPECT_EQ(result.LastKey, 27);
  EXPECT_EQ(result.RecordsWritten, 0);
  EXPECT_EQ(core::Trim(name), "Shop");
  EXPECT_EQ(f.schedule.ScheduleCaption, "Sales 2  Shop");
  EXPECT_FALSE(fs::exists(f.Folder() + "2503D02"));
}

}  // namespace
}  // namespace schedules::testing
