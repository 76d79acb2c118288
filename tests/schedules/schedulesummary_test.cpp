// Summaries of a schedule, of the calculation lines and of a posted schedule, the
// summary file, and posting to the Summary Ledger, driven through the list-window
// contract with no display.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "../listwin/ListTestSupport.h"
#include "../support/TempFolder.h"
#include "ScriptDialogs.h"
#include "core/Error.h"
#include "core/Files.h"
#include "schedules/DataScheduleList.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleSummary.h"
#include "support/QuietScheduleLinks.h"

namespace schedules {
namespace {

using clientstore::EntryRecord;
using clientstore::LedgerRecord;
using clientstore::ScheduleRecord;
using listwin::ListContext;
// Function key codes are taken as consecutive, so F4 is F1 plus three.
constexpr int kF4 = listwin::kKeyF1 + 3;

// Sections end at 300 and 400 (the last code feeding control records), highest code
// 999, suspense 998.
constexpr std::array<int16_t, 9> kRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};

// Returns the raw bytes of a hand-written file under the fixtures folder. Line ends are kept as
// stored, so a comparison against the result also checks CR LF.
std::string FixtureBytes(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/schedules/" + name);
}

// The amount is gross and holds its VAT: Entry(300, 120, 20) puts 100 on code 300 and 20 on the
// VAT control. A negative code marks the entry as ticked, and the summary shows it under the
// positive code.
EntryRecord Entry(int code, double amount, double vat = 0) {
  EntryRecord e;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Vat = vat;
  return e;
}

// Answers menus from a queue and keeps each call as "prompt|options|initial choice|help id", so a
// test can compare both the questions and the row each menu started on. Option lists end in a
// comma, hence the ",|" in the expected strings.
class FakePrompts : public clientstore::ListPrompts {
 public:
  int ChooseOption(ListContext&, const std::string& prompt, const std::string& options, int initialChoice,
                   int helpId) override {
    menus.push_back(prompt + "|" + options + "|" + std::to_string(initialChoice) + "|" + std::to_string(helpId));
    // An exhausted script answers 0, the same as leaving the menu, so a menu that comes back after
    // each choice still ends.
    if (choices.empty()) return 0;
    const int c = choices.front();
    choices.pop_front();
    return c;
  }
  void PrintCurrentList(ListContext& ctx) override { printed.push_back(ctx.WinSlot); }
  std::deque<int> choices;
  std::vector<std::string> menus;
  std::vector<int> printed;
};

// Stands in for the control total check made before the menu of a schedule summary opens; a
// nonzero refuse keeps that menu shut.
class FakeLinks : public schedules::testing::QuietSummaryLinks {
 public:
  int CheckControlTotals() override { return refuse; }
  int refuse = 0;
};

// A year of four schedules: Journals 1 (unposted), Sales 1 (unposted, VAT control 200,
// total control 110, a ticked entry, a code of the third section and two entries that
// cancel out),
// Bank Payments 1 (posted) and Purchases 2 (unposted). Column 1 and the control
// records are built by the recompute.
struct SummaryFixture : listwin::testing::ListFixture {
  // Builds the year in directory order, so the schedules get the numbers 1 Journals, 2 Sales, 3
  // Bank Payments and 4 Purchases that the tests pass to Open. postedLines sets how full the
  // Summary Ledger is before a test starts.
  explicit SummaryFixture(int postedLines = 2) {
    program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
    program.settings.AccountRanges = kRanges;
    program.settings.CodeWidth = 3;
    program.settings.ClientDataPath = folder.Root();
    program.LedgerCapacity = 3000;
    // The client's folder has to exist before a summary file is written into it.
    std::filesystem::create_directory(folder.Root() + "DEMO3");
    client.ClientRef = "DEMO3";
    client.YearPrefix = "2503";
    client.TbFigures.Resize(999, 3);
    client.CodeList.resize(1000);
    client.CodeList[110].name = "Debtors";
    client.CodeList[300].name = "Sales";
    client.CodeList[500].name = "Staff numbers";
    auto& t = client.Tables;
    // Record 0 of these tables is a placeholder; real records start at 1, which is also why the
    // ledger table gets capacity plus one elements.
    t.Entries.assign(1, EntryRecord{});
    t.Schedules.assign(1, ScheduleRecord{});
    t.SummaryLedger.assign(static_cast<size_t>(program.LedgerCapacity) + 1, LedgerRecord{});
    t.CalcLines.assign(1, clientstore::CalcLine{});
    Unposted('L', 1, 0, 0, {Entry(50, 10), Entry(60, -10)});
    Unposted('D', 1, 200, 110,
             {Entry(300, 120, 20), Entry(300, 60, 10), Entry(-350, 0.25), Entry(360, 5), Entry(360, -5),
              Entry(500, 7.5)});
    std::vector<LedgerRecord> lines;
    // Lines alternate between code 50 with 5 and code 60 with -5, so an even postedLines adds
    // nothing to the trial balance in sum. With 2 lines the block is {50, 5}, {60, -5}.
    for (int i = 0; i < postedLines; ++i) lines.push_back({static_cast<int16_t>(50 + i % 2 * 10), i % 2 ? -5.0 : 5.0});
    Posted('H', 1, lines);
    Unposted('G', 2, 210, 120, {Entry(400, 30, 5), Entry(390, 1)});
    Recompute();
    // The screens that a summary goes back to are replaced by recorders; each opening is noted as
    // screen number and key, such as "4010 open".
    for (int id : {kScheduleListScreen, kCalculationsScreen, kScheduleEditorScreen})
      ctx.RegisterScreen(id, [this](ListContext& c) { opened.push_back(std::to_string(c.ScreenId) + " " + c.ScreenKey); });
    RegisterScheduleSummary(ctx, screens);
    RegisterCalculationsSummary(ctx, screens);
    RegisterSummaryScreen(ctx, screens);
  }
  // Appends an unposted schedule whose slice of the entry table starts with two control records,
  // VAT first and total second. A slice has no stored start: it follows from the entry counts of
  // the schedules before it, so calls must be made in directory order.
  void Unposted(char type, int number, int vatCode, int totalCode, const std::vector<EntryRecord>& entries) {
    auto& t = client.Tables;
    ScheduleRecord r;
    r.TypeLetter = type;
    r.Number = static_cast<int16_t>(number);
    // The 2 covers the control records, which belong to the slice like any entry.
    r.EntryCount = static_cast<int16_t>(entries.size() + 2);
    // Control amounts start at 0 and are filled by the recompute, so Recompute must run after the
    // last schedule is added.
    t.Entries.push_back(Entry(vatCode, 0));
    t.Entries.push_back(Entry(totalCode, 0));
    for (const EntryRecord& e : entries) t.Entries.push_back(e);
    t.EntryCount += r.EntryCount;
    t.Schedules.push_back(r);
    ++t.ScheduleCount;
  }
  void Posted(char type, int number, const std::vector<LedgerRecord>& lines) {
    auto& t = client.Tables;
    ScheduleRecord r;
    r.TypeLetter = type;
    r.Number = static_cast<int16_t>(number);
    r.LedgerCount = static_cast<int16_t>(lines.size());
    for (const LedgerRecord& l : lines) t.SummaryLedger[static_cast<size_t>(++t.LedgerCount)] = l;
    t.Schedules.push_back(r);
    ++t.ScheduleCount;
  }
  // Column 1 built from scratch.
  std::vector<double> Recompute() {
    // A separate state keeps the recompute from touching the schedule state under test. The
    // client's own figures are rebuilt, though, so a test that wants the column as the code left
    // it must read Column1 before calling this.
    ScheduleState scratch;
    NoFigureViews views;
    testing::ScriptDialogs d;
    RecomputeTrialBalance(client, kRanges, scratch, views, d);
    std::vector<double> column;
    for (int k = 0; k <= 999; ++k) column.push_back(client.TbFigures.At(k, 1));
    return column;
  }
  // Reads the column as it stands, without a recompute, so that figures left by a posting can be
  // compared with freshly built ones.
  std::vector<double> Column1() const {
    std::vector<double> column;
    for (int k = 0; k <= 999; ++k) column.push_back(client.TbFigures.At(k, 1));
    return column;
  }
  // Sets the current schedule and its type as the calling screen would, then dispatches the "open"
  // key. With current at 0, as for the calculations summary, the type is left alone because there
  // is no schedule to take it from.
  void Open(int screenId, int current = 2) {
    schedule.CurrentSchedule = current;
    if (current > 0)
      client.Tables.CurrentScheduleType =
          clientstore::ScheduleTypeOf(client.Tables.Schedules[static_cast<size_t>(current)].TypeLetter);
    ctx.ScreenId = screenId;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
  }
  // Collects one column from row 1 to the last row, total rows included; row n is therefore at
  // index n - 1.
  std::vector<std::string> Cells(int column) {
    std::vector<std::string> out;
    for (int row = 1; row <= ctx.Slot(kSummarySlot).SlotRowCount; ++row)
      out.push_back(listwin::CellText(ctx, row, column));
    return out;
  }
  // Flattens each dialog shown to "prompt / title / help topic", so one comparison covers wording,
  // order and number of messages.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& q : dialogs.asked) out.push_back(q.prompt + " / " + q.title + " / " + std::to_string(q.helpTopic));
    return out;
  }

  testsupport::TempFolder folder;
  clientstore::ClientState client;
  ScheduleState schedule;
  FakePrompts prompts;
  FakeLinks links;
  // Must stay below the four objects it is built from, since members are constructed in the order
  // they are declared. Tests change the prompts and links afterwards and expect the screens to see
  // it.
  SummaryScreens screens{client, schedule, prompts, links};
  std::vector<std::string> opened;
};

using Rows = std::vector<int16_t>;

TEST(ScheduleSummary, RowsTotalsAndCellsOfASalesSchedule) {
  SummaryFixture f;
  f.Open(kScheduleSummaryScreen);
  const SummaryList& l = f.screens.List;
  // The two-section codes in ascending order, the total rows, then the third section.
  EXPECT_EQ(l.SummaryRows, (Rows{0, 110, 200, 300, 350, 360, -1, -2, -3, 500}));
  // Counts code rows only: five codes up to 400 and code 500. The unused element 0 and the three
  // total rows are left out, while SlotRowCount below has the total rows and gives 9.
  EXPECT_EQ(l.SummaryRowCount, 6);
  // The first total is the debit side, here the debtors' control alone. The second is the credit
  // side: 30 VAT + 150 + 0.25 = 180.25.
  EXPECT_EQ(l.SummaryTotals[0], 180.25);
  EXPECT_EQ(l.SummaryTotals[1], 180.25);  // the third-section figure is not counted
  EXPECT_TRUE(f.schedule.CodesUsed.empty());
  // Built from the year prefix 2503, the type letter D, the number in two digits and a closing S.
  EXPECT_EQ(f.schedule.SummaryFileName, "2503D01S");

  const listwin::SlotTables& t = f.ctx.Slot(1);
  EXPECT_EQ(f.ctx.Window(1).Caption, "Sales 1  Summary");
  EXPECT_EQ(t.SlotScreen, kScheduleSummaryScreen);
  EXPECT_EQ(t.SlotKeys, "PH004zEPE0000r");
  EXPECT_EQ(t.SlotRowCount, 9);
  EXPECT_EQ(t.SlotSpareRow, 0);
  EXPECT_EQ(t.SlotHeading[4], "Code name");

  using S = std::vector<std::string>;
  EXPECT_EQ(f.Cells(1), (S{" 110", " 200", " 300", " 350", " 360", "", "", "", " 500"}));
  // Column 2 holds debits and column 3 credits. Code 360 took 5 and -5, so it keeps its row but
  // both cells are blank. The rows -1, -2 and -3 show a rule, the total and a double rule.
  EXPECT_EQ(f.Cells(2), (S{"     180.25", "", "", "", "", "-", "180.25", "=", ""}));
  EXPECT_EQ(f.Cells(3), (S{"", "      30.00", "     150.00", "       0.25", "", "-", "180.25", "=", "       7.50"}));
  EXPECT_EQ(listwin::CellText(f.ctx, 1, 4), "Debtors");
  // Rows outside 1 to 9 give empty text: row 0 is before the first, row 10 just past the last.
  EXPECT_EQ(listwin::CellText(f.ctx, 0, 1), "");
  EXPECT_EQ(listwin::CellText(f.ctx, 10, 1), "");
  // Only the total cells ask for the currency sign.
  f.ctx.draw.CellAttrs = {};
  // Called for its side effect on the cell attributes, which are cleared first so that an earlier
  // cell cannot supply the answer. Row 7 is the total row -2, after five codes and the rule.
  listwin::CellText(f.ctx, 7, 3);
  EXPECT_EQ(f.ctx.draw.CellAttrs[3][1], -1);
  f.ctx.draw.CellAttrs = {};
  listwin::CellText(f.ctx, 1, 2);
  EXPECT_EQ(f.ctx.draw.CellAttrs[2][1], 0);
}

// Calls the layout alone, on figures in column 0. The last argument drops codes whose figure is
// zero, and the total rows appear only when at least one code of the first two sections is kept.
TEST(ScheduleSummary, LayOutRulesForTotalRowsAndZeroFigures) {
  core::TbFigures tb(999, 1);
  // Highest code, last code of the second section and suspense code, with the same values as in
  // kRanges. Codes above 400 therefore go below the totals.
  const SummaryCodes codes{999, 400, 998};
  std::vector<uint8_t> used(1000, 0);
  // Only third-section codes: no total rows at all.
  used[500] = used[600] = 1;
  tb.Ref(500, 0) = 3;
  EXPECT_EQ(LayOutSummary(tb, used, codes, false).SummaryRows, (Rows{0, 500, 600}));
  // A zero figure stays in a schedule summary and leaves the calculations summary.
  EXPECT_EQ(LayOutSummary(tb, used, codes, true).SummaryRows, (Rows{0, 500}));
  // A figure that rounds to 0.00 counts as zero.
  used[100] = 1;
  tb.Ref(100, 0) = 0.001;
  EXPECT_EQ(LayOutSummary(tb, used, codes, true).SummaryRows, (Rows{0, 500}));
  // Code 100 is shown in spite of its near-zero figure, and being below 400 it brings the total
  // rows with it.
  EXPECT_EQ(LayOutSummary(tb, used, codes, false).SummaryRows, (Rows{0, 100, -1, -2, -3, 500, 600}));
}

// Results for one code replace each other and are not added up. Code 160 gives 0 and gets no row,
// and code 450 lies beyond 400, so it goes under the totals.
TEST(CalculationsSummary, LaterLineWinsAndZeroResultsGiveNoRow) {
  SummaryFixture f;
  auto& lines = f.client.Tables.CalcLines;
  const std::pair<int, double> given[] = {{150, 5}, {150, 7}, {160, 0}, {450, -2.5}};
  for (auto [code, result] : given) {
    clientstore::CalcLine line;
    line.Code = static_cast<int16_t>(code);
    line.Result = result;
    lines.push_back(line);
  }
  f.client.Tables.CalcLineCount = 4;
  f.Open(kCalculationsSummaryScreen, 0);
  EXPECT_EQ(f.ctx.Window(1).Caption, "Calculations Summary");
  EXPECT_EQ(f.screens.List.SummaryRows, (Rows{0, 150, -1, -2, -3, 450}));
  // 7 from the second line on code 150, not 12. The credit side stays at 0, since -2.5 belongs to
  // the third section: a calculations summary need not balance.
  EXPECT_EQ(f.screens.List.SummaryTotals[0], 7);
  EXPECT_EQ(f.screens.List.SummaryTotals[1], 0);

  // Its menu offers Print only; Esc goes back to the Calculations screen.
  f.prompts.choices = {0};
  f.Key(1, kF4);
  EXPECT_EQ(f.prompts.menus, (std::vector<std::string>{"Calculations Summary|Print,|1|4110"}));
  f.Key(1, listwin::kKeyEsc);
  EXPECT_EQ(f.opened, (std::vector<std::string>{"4040 open"}));
}

TEST(PostedSummary, ShowsTheBlockPreparedByTheListAndGoesBackToIt) {
  SummaryFixture f;
  // The opening screen only lays out what it is given: used codes, figures in column 0 and a
  // caption. All three must be in place before Open.
  f.schedule.CodesUsed.assign(1000, 0);
  f.schedule.CodesUsed[50] = f.schedule.CodesUsed[60] = 1;
  f.client.TbFigures.Ref(50, 0) = 5;
  f.client.TbFigures.Ref(60, 0) = -5;
  f.ctx.WinCaption = "Bank Payments 1 Summary";
  f.Open(kSummaryScreen, 3);
  EXPECT_EQ(f.screens.List.SummaryRows, (Rows{0, 50, 60, -1, -2, -3}));
  // Index 3 is row 4, the total row after codes 50, 60 and the rule.
  EXPECT_EQ(f.Cells(2)[3], "5.00");
  f.prompts.choices = {1};
  f.Key(1, kF4);
  EXPECT_EQ(f.prompts.menus, (std::vector<std::string>{"Bank Payments 1 Summary|Print,|1|4110"}));
  EXPECT_EQ(f.prompts.printed, (std::vector<int>{1}));
  f.Key(1, listwin::kKeyEsc);
  EXPECT_EQ(f.opened, (std::vector<std::string>{"4010 open"}));
}

TEST(ScheduleSummaryFile, OutputMatchesTheHandWrittenFileAndComesBackToOutput) {
  SummaryFixture f;
  f.Open(kScheduleSummaryScreen);
  const std::string path = f.folder.Root() + "DEMO3/2503D01S";
  // An older, longer file is replaced whole.
  core::WriteFileAtomically(path, std::string(500, 'x'));
  // One key press runs the whole script: Output, Yes, Output, Yes, leave. After an output the menu
  // returns starting on choice 2, so the second round also shows that writing over an existing
  // summary gives the same bytes.
  f.prompts.choices = {2, 1, 2, 1, 0};
  f.Key(1, kF4);
  EXPECT_EQ(core::ReadWholeFile(path), FixtureBytes("2503D01S"));
  EXPECT_EQ(f.prompts.menus, (std::vector<std::string>{
                                 "Sales 1  Summary|Print,Output,Ledger,|1|4110",
                                 "Output Summary File to disk: 2503D01S|Yes,No,|1|4120",
                                 "Sales 1  Summary|Print,Output,Ledger,|2|4110",
                                 "Output Summary File to disk: 2503D01S|Yes,No,|1|4120",
                                 "Sales 1  Summary|Print,Output,Ledger,|2|4110",
                             }));
  EXPECT_EQ(core::ReadWholeFile(path), FixtureBytes("2503D01S"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(f.folder.Root() + "DEMO3"))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, (std::vector<std::string>{"2503D01S"}));  // no temporary left beside it
}

// In the file debits are positive and credits negative, the reverse of the raw sales entries. Code
// 360 is present with 0, because a used code keeps its line.
TEST(ScheduleSummaryFile, ReaderTakesTheHandWrittenFile) {
  const std::vector<SummaryLine> expected = {{110, 180.25}, {200, -30}, {300, -150},
                                             {350, -0.25},  {360, 0},   {500, -7.5}};
  // The last two arguments are the width of the code column and the highest code accepted.
  EXPECT_EQ(ParseScheduleSummaryFile(FixtureBytes("2503D01S"), "2503D01S", 3, 999), expected);
  // Lines after the count are not part of it; a lone LF ends a line too.
  EXPECT_EQ(ParseScheduleSummaryFile(" 1 \n 20 4 \n 30 5 \n", "x", 3, 999), (std::vector<SummaryLine>{{20, 4}}));
  // A count of 0 is a valid empty summary, unlike a file with no bytes, which is refused.
  EXPECT_EQ(ParseScheduleSummaryFile(" 0 \r\n", "x", 3, 999), std::vector<SummaryLine>{});
}

// Each case must throw the damaged-file error with the file name in its text, so no partly read
// list is ever returned.
TEST(ScheduleSummaryFile, ShortTruncatedAndLyingFilesAreRefusedWhole) {
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"count negative", "-1 \r\n"},
      {"count not whole", " 1.5 \r\n 20 4 \r\n 30 5 \r\n"},
      {"count beyond the lines", " 3 \r\n 20 4 \r\n 30 5 \r\n"},
      {"truncated inside the last line", " 2 \r\n 20 4 \r\n"},
      {"count 1e9", " 1000000000 \r\n 20 4 \r\n"},
      {"code 0", " 1 \r\n  0 4 \r\n"},
      {"code above the highest", " 1 \r\n801 4 \r\n"},
      {"code negative", " 1 \r\n -5 4 \r\n"},
      {"no code", " 1 \r\nabc 4 \r\n"},
      {"blank code line", " 1 \r\n\r\n"},
  };
  for (const auto& c : cases) {
    try {
      // The highest code is lowered to 800 here, which makes 801 the first code out of range.
      ParseScheduleSummaryFile(c.bytes, "2503D01S", 3, 800);
      ADD_FAILURE() << c.why << ": accepted";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile) << c.why;
      EXPECT_NE(e.text().find("2503D01S"), std::string::npos) << c.why;
    }
  }
  testsupport::TempFolder folder;
  // A file that is not there is reported through the same exception type as a damaged one.
  EXPECT_THROW(ReadScheduleSummaryFile(folder.Root() + "missing", 3, 999), core::AppError);
}

TEST(PostToSummaryLedger, PostsTheBlockInPlaceAndLeavesTheTrialBalanceAsTheRecomputeBuildsIt) {
  SummaryFixture f;
  // Start values that differ from the expected ones, so that the 1s checked at the end can only
  // come from the posting.
  f.ctx.Slot(kScheduleListSlot).SlotOpen = -1;
  f.client.NlRebuild = f.ctx.NlRebuild = 0;
  const std::vector<double> before = f.Column1();
  f.Open(kScheduleSummaryScreen);
  // 3 is Ledger in the menu and 1 is Yes to the posting question.
  f.prompts.choices = {3, 1};
  f.Key(1, kF4);
  EXPECT_EQ(f.prompts.menus, (std::vector<std::string>{"Sales 1  Summary|Print,Output,Ledger,|1|4110",
                                                       "2503D01S  Post to Summary Ledger|Yes,No,|1|4130"}));
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"Complete / Post to Ledger / 4130"}));
  const auto& t = f.client.Tables;
  // The block opens after the blocks before it (none) and moves the later block up.
  const std::vector<LedgerRecord> ledger(t.SummaryLedger.begin() + 1, t.SummaryLedger.begin() + t.LedgerCount + 1);
  EXPECT_EQ(ledger, (std::vector<LedgerRecord>{{110, 180.25}, {200, -30}, {300, -150}, {350, -0.25}, {360, 0},
                                               {500, -7.5}, {50, 5}, {60, -5}}));
  // The schedule now counts six ledger lines, one for each code row, and no entries; it has moved
  // from one table to the other.
  EXPECT_EQ(t.Schedules[2].LedgerCount, 6);
  // Started with 4 + 8 + 4 = 16 entries; the eight of Sales 1 are removed, leaving 8.
  EXPECT_EQ(t.Schedules[2].EntryCount, 0);
  // The slice is gone; the later schedule's records follow Journals 1 in their order.
  ASSERT_EQ(t.EntryCount, 8);
  std::vector<int> codes;
  for (int i = 1; i <= t.EntryCount; ++i) codes.push_back(t.Entries[static_cast<size_t>(i)].Code);
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 50, 60, 210, 120, 400, 390}));
  // The first record past the new end is blank, not a leftover of the entries that were moved
  // down.
  EXPECT_EQ(t.Entries[9], EntryRecord{});
  // The trial balance is untouched and equal to what the recompute builds from scratch.
  EXPECT_EQ(f.Column1(), before);
  // Column1 is compared first, because this call rebuilds the column and would hide a wrong figure
  // left by the posting.
  EXPECT_EQ(f.Recompute(), before);
  EXPECT_EQ(f.client.ChangeMark, "*");
  EXPECT_EQ(f.client.NlRebuild, 1);  // the nominal ledger is built again from the new block
  EXPECT_EQ(f.ctx.NlRebuild, 1);
  EXPECT_EQ(f.schedule.CurrentSchedule, 0);
  EXPECT_EQ(f.ctx.Slot(kScheduleListSlot).SlotOpen, 1);
  EXPECT_EQ(f.opened, (std::vector<std::string>{"4010 open"}));
}

TEST(PostToSummaryLedger, RefusalsChangeNothingAndBringTheMenuBack) {
  const struct {
    const char* why;
    char type;
    char altered;
    int postedLines;
    const char* message;
  } cases[] = {
      {"debtors", 'J', ' ', 2, "Cannot post Reserves Schedule / Data / 7190"},
      {"creditors", 'K', ' ', 2, "Cannot post Reserves Schedule / Data / 7190"},
      {"altered", 'D', 'A', 2, "OUTPUT Schedule before posting / Data / 7200"},
      // 2994 lines and a summary of 6 rows would leave no line of the 3000 free.
      {"full", 'D', ' ', 2994, "Summary Ledger is full / Sales 1  Summary / 7060"},
  };
  for (const auto& c : cases) {
    SummaryFixture f(c.postedLines);
    // Only the letter is changed, after the year is built, so entries and figures stay those of
    // the Sales schedule and the type alone decides the refusal.
    f.client.Tables.Schedules[2].TypeLetter = c.type;
    f.client.Tables.Schedules[2].Altered = c.altered;
    f.Open(kScheduleSummaryScreen);
    // A full copy of the tables, taken after the summary is open, so that the comparison covers
    // just the attempt to post.
    const clientstore::MainYearTables tables = f.client.Tables;
    const std::vector<double> column = f.Column1();
    f.prompts.choices = {3, 0};
    f.Key(1, kF4);
    EXPECT_EQ(f.Messages(), (std::vector<std::string>{c.message})) << c.why;
    // Two menus and no Yes/No question between them: the refusal comes before the user is asked.
    // The second menu starts on choice 3, the Ledger option just tried.
    ASSERT_EQ(f.prompts.menus.size(), 2u) << c.why;
    EXPECT_EQ(f.prompts.menus[1].substr(f.prompts.menus[1].size() - 7), "|3|4110") << c.why;
    EXPECT_TRUE(f.client.Tables.Entries == tables.Entries && f.client.Tables.SummaryLedger == tables.SummaryLedger &&
                f.client.Tables.Schedules == tables.Schedules && f.client.Tables.LedgerCount == tables.LedgerCount)
        << c.why;
    EXPECT_EQ(f.Column1(), column) << c.why;
    EXPECT_TRUE(f.opened.empty()) << c.why;
  }
}

// Posting must leave at least one line of the 3000 free: 2990 + 9 = 2999 is accepted, 2990 + 10 =
// 3000 is refused.
TEST(PostToSummaryLedger, CapacityEdgeAtTwoThousandNineHundredAndNinetyLines) {
  // A Journals schedule without control codes on n codes gives a summary of n rows.
  for (int rows : {9, 10}) {
    SummaryFixture f(2990);
    auto& t = f.client.Tables;
    std::vector<EntryRecord> entries;
    for (int k = 1; k <= rows; ++k) entries.push_back(Entry(k, k));
    f.Unposted('L', 3, 0, 0, entries);
    // The new schedule was added after the fixture's own recompute, so the column has to be
    // rebuilt to hold its figures.
    f.Recompute();
    f.Open(kScheduleSummaryScreen, 5);
    // Confirms the row count the edge depends on; the two control records with code 0 add no row.
    ASSERT_EQ(f.screens.List.SummaryRowCount, rows);
    // For 9 rows the 1 answers Yes. For 10 rows the question is not reached, and the 1 goes to the
    // menu that comes back.
    f.prompts.choices = {3, 1, 0};
    f.Key(1, kF4);
    if (rows == 10) {
      EXPECT_EQ(f.Messages(), (std::vector<std::string>{"Summary Ledger is full / Journals 3  Summary / 7060"}));
      EXPECT_EQ(t.LedgerCount, 2990);
      EXPECT_EQ(t.Schedules[5].LedgerCount, 0);
    } else {
      EXPECT_EQ(f.Messages(), (std::vector<std::string>{"Complete / Post to Ledger / 4130"}));
      EXPECT_EQ(t.LedgerCount, 2999);
      EXPECT_EQ(t.SummaryLedger[2999], (LedgerRecord{9, 9}));  // the last schedule appends
      EXPECT_EQ(t.Schedules[5].EntryCount, 0);
    }
  }
}

TEST(ScheduleSummary, ControlCheckGuardsTheMenuAndEscReturnsToTheEditor) {
  SummaryFixture f;
  f.Open(kScheduleSummaryScreen);
  // With the check refusing, F4 must not even show the menu; the same key works again once refuse
  // is back at 0.
  f.links.refuse = 1;
  f.Key(1, kF4);
  EXPECT_TRUE(f.prompts.menus.empty());
  f.links.refuse = 0;
  f.prompts.choices = {1};
  f.Key(1, kF4);
  EXPECT_EQ(f.prompts.printed, (std::vector<int>{1}));
  // Answering No to the posting question changes nothing and brings the menu back.
  f.prompts.choices = {3, 2, 0};
  f.Key(1, kF4);
  EXPECT_EQ(f.prompts.menus.back(), "Sales 1  Summary|Print,Output,Ledger,|3|4110");
  EXPECT_EQ(f.client.Tables.Schedules[2].LedgerCount, 0);
  f.Key(1, listwin::kKeyEsc);
  EXPECT_EQ(f.opened, (std::vector<std::string>{"4050 open"}));
}

}  // namespace
}  // namespace schedules
