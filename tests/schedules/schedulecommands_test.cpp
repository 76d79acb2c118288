// The editor's F4 commands on Sales 1 of the small open year (see LifecycleFixture.h):
// its slice is Entries 5 .. 8, the two control records then two entries on code 400.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "LifecycleFixture.h"
#include "core/Files.h"
#include "schedules/ScheduleCommands.h"
#include "schedules/ScheduleSummary.h"
#include "support/QuietScheduleLinks.h"

namespace schedules::testing {
namespace {

namespace fs = std::filesystem;

// The lifecycle's scripted prompts, with the menus' preselected item in what they record
// and the list prints counted.
class CommandPrompts : public LifecyclePrompts {
 public:
  int ChooseOption(ListContext& ctx, const std::string& prompt, const std::string& options, int initialChoice,
                   int helpId) override {
    const int c = LifecyclePrompts::ChooseOption(ctx, prompt, options, initialChoice, helpId);
    menus.back() = prompt + "|" + options + "|" + std::to_string(initialChoice) + "|" + std::to_string(helpId);
    return c;
  }
  void PrintCurrentList(ListContext&) override { ++listPrints; }

  int listPrints = 0;
};

class RecordingLinks : public schedules::testing::QuietCommandLinks {
 public:
  void InvalidateNominalLedger(ListContext&) override { ++nlInvalidations; }
  void ShowTickedTotal(ListContext&, const ScheduleEditorFlags& f) override { shownTotals.push_back(f.TickedTotal); }
  void HideTickedTotal(ListContext&) override { ++hides; }
  void ReopenEditor(ListContext&) override { ++reopens; }
  void OpenScheduleSummary(ListContext& ctx) override {
    calls.push_back("summary-open printing=" + std::to_string(ctx.draw.PrintingOn));
    ctx.Slot(kSummarySlot).SlotRowCount = summaryRows;
  }
  void CloseScheduleSummary(ListContext&) override { calls.push_back("summary-close"); }
  void RunPrintJob(ListContext& ctx) override {
    calls.push_back("job slot=" + std::to_string(ctx.WinSlot));
    if (!printDialogOk) return;
    ctx.draw.PrintingOn = 1;
    ctx.PrintLineHeight = 200;
    ctx.PrintPageBottom = 10000;
    ctx.draw.PrinterY = printerY;
    ctx.ListHeaderState = 2;
  }
  void PrintListPages(ListContext& ctx) override {
    calls.push_back("pages slot=" + std::to_string(ctx.WinSlot) + " y=" + std::to_string(ctx.draw.PrinterY) +
                    " header=" + std::to_string(ctx.ListHeaderState));
  }
  void EndPrintJob(ListContext& ctx) override {
    ctx.draw.PrintingOn = 0;
    calls.push_back("end");
  }
  void SaveListCsv(ListContext&, const std::string& fullPath) override { csvPaths.push_back(fullPath); }

  int nlInvalidations = 0, hides = 0, reopens = 0;
  int summaryRows = 10;
  bool printDialogOk = true;
  int printerY = 1000;
  std::vector<double> shownTotals;
  std::vector<std::string> calls, csvPaths;
};

EntryRecord Rec(float date, int code, double amount, const std::string& narrative) {
  EntryRecord e;
  e.Date = date;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Narrative = narrative;
  e.Narrative.resize(EntryRecord::kNarrativeLength, ' ');
  return e;
}

std::string Tag(const EntryRecord& e) { return e.Narrative.substr(0, e.Narrative.find(' ')); }

struct CommandsFixture : LifecycleFixture {
  CommandsFixture() {
    client.Tables.CurrentScheduleType = 4;
    schedule.CurrentSchedule = 2;
    schedule.ScheduleOffset = 4;
    schedule.VatControlCode = 220;
    schedule.TotalControlCode = 100;
    schedule.EntrySign = -1;
    client.Tables.Schedules[2].Name = "Shop takings          ";
    ScheduleTitle(client, schedule, program.ScheduleTypeNames);
    fs::create_directories(folder.Root() + "DEMO3");
    before = Column1(client);
  }
  std::vector<EntryRecord>& E() { return client.Tables.Entries; }
  const ScheduleRecord& Sales1() const { return client.Tables.Schedules[2]; }
  void ExpectTrialBalanceUnchanged() {
    EXPECT_EQ(Column1(client), before);
    ExpectSettled();
  }
  std::string Path(const std::string& name) const { return folder.Root() + "DEMO3/" + name; }

  CommandPrompts cmdPrompts;
  RecordingLinks cmdLinks;
  ScheduleEditorFlags flags;
  ScheduleCommandContext c{client, schedule, flags, cmdPrompts, cmdLinks};
  std::vector<double> before;
};

// ---- Output ------------------------------------------------------------------------

TEST(ScheduleCommandsTest, OutputWritesTheSliceOverAnOlderLongerFile) {
  CommandsFixture f;
  f.E()[7] = Rec(240315, 400, 120, "Till roll A");
  f.E()[7].Vat = 20;
  f.E()[8] = Rec(991231, -400, 60, "Old year");
  f.E()[8].Vat = 10;
  f.cmdPrompts.choices = {1};  // Lock
  ASSERT_TRUE(LockSchedule(f.ctx, f.c));
  // An older file of the schedule with more records than the slice now has.
  core::WriteFileAtomically(f.Path("2503D01"), std::string(7 * EntryRecord::kSize, 'x'));
  f.ctx.Slot(kScheduleListSlot).SlotOpen = -1;

  OutputSchedule(f.ctx, f.c);

  const std::string expected = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/schedules/2503D01");
  EXPECT_EQ(core::ReadWholeFile(f.Path("2503D01")), expected);
  EXPECT_EQ(f.Sales1().Altered, ' ');
  EXPECT_EQ(f.ctx.Slot(kScheduleListSlot).SlotOpen, 1);  // rebuilt when next shown
  // The lock survives reading the file back.
  const auto back = ReadScheduleFile(f.Path("2503D01"), 100);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1].Narrative[0], 'L');
  f.ExpectTrialBalanceUnchanged();

  // One entry fewer: four records become three and record 1 says so.
  f.E()[8] = EntryRecord{};
  f.client.Tables.Schedules[2].EntryCount = 3;
  f.client.Tables.EntryCount = 7;
  OutputSchedule(f.ctx, f.c);
  const std::string bytes = core::ReadWholeFile(f.Path("2503D01"));
  EXPECT_EQ(bytes.size(), 3 * EntryRecord::kSize);
  EXPECT_EQ(bytes.substr(0, 2 * EntryRecord::kSize).substr(4), expected.substr(4, 2 * EntryRecord::kSize - 4));
  EXPECT_EQ(ReadScheduleFile(f.Path("2503D01"), 100)[0].Date, 3.0f);
}

TEST(ScheduleCommandsTest, OutputFailureIsReportedAndKeepsAltered) {
  CommandsFixture f;
  f.client.Tables.Schedules[2].Altered = 'A';
  fs::remove_all(f.folder.Root() + "DEMO3");
  const auto entries = f.E();
  f.cmdPrompts.choices = {1};
  ScheduleCommandMenu(f.ctx, f.c);
  EXPECT_EQ(f.Sales1().Altered, 'A');
  EXPECT_EQ(f.E(), entries);
  EXPECT_EQ(f.dialogs.asked.size(), 1u);  // the error report
  EXPECT_EQ(f.cmdPrompts.menus.size(), 1u);
}

// ---- The sort ----------------------------------------------------------------------

// The sort as an insertion sort moving each row up past every greater key: the order
// the stable sort must give.
template <typename Less>
void InsertionSort(std::vector<EntryRecord>& v, int first, int last, Less less) {
  for (int i = first; i < last; ++i) {
    EntryRecord next = v[static_cast<size_t>(i + 1)];
    int j = i;
    while (j >= first && less(next, v[static_cast<size_t>(j)])) {
      v[static_cast<size_t>(j + 1)] = v[static_cast<size_t>(j)];
      --j;
    }
    v[static_cast<size_t>(j + 1)] = next;
  }
}

TEST(ScheduleCommandsTest, SortKeysOrderAsTheTableSays) {
  struct Case {
    SortKey key;
    int start, length;
    std::vector<EntryRecord> rows;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // 0 stays 0; 50 .. 99 are the 1900s, 00 .. 49 the 2000s; equal dates keep order.
      {SortKey::Date, 1, 0,
       {Rec(240315, 1, 0, "a"), Rec(991231, 1, 0, "b"), Rec(0, 1, 0, "c"), Rec(500101, 1, 0, "d"),
        Rec(491231, 1, 0, "e"), Rec(240315, 1, 0, "f")},
       {"c", "d", "b", "a", "f", "e"}},
      // The tick is no part of the account.
      {SortKey::AccountCode, 1, 0,
       {Rec(0, -300, 0, "a"), Rec(0, 200, 0, "b"), Rec(0, 300, 0, "c"), Rec(0, 100, 0, "d")},
       {"d", "b", "a", "c"}},
      {SortKey::Total, 1, 0,
       {Rec(0, 1, 5, "a"), Rec(0, 1, -10, "b"), Rec(0, 1, 5, "c"), Rec(0, 1, 0, "d")},
       {"b", "d", "a", "c"}},
      // Characters 2 .. 4, upper-cased.
      {SortKey::Narrative, 2, 3,
       {Rec(0, 1, 0, "1xBCd"), Rec(0, 1, 0, "2xabc"), Rec(0, 1, 0, "3xABC"), Rec(0, 1, 0, "4x")},
       {"4x", "2xabc", "3xABC", "1xBCd"}},
  };
  for (const Case& k : cases) {
    std::vector<EntryRecord> v = {EntryRecord{}};
    v.insert(v.end(), k.rows.begin(), k.rows.end());
    SortEntries(v, 1, static_cast<int>(k.rows.size()), k.key, k.start, k.length);
    std::vector<std::string> got;
    for (size_t i = 1; i < v.size(); ++i) got.push_back(Tag(v[i]));
    EXPECT_EQ(got, k.expected) << "key " << static_cast<int>(k.key);
  }
}

TEST(ScheduleCommandsTest, SortGivesTheInsertionSortOrder) {
  std::mt19937 rng(7);
  std::vector<EntryRecord> v(401);
  const char letters[] = "aAbBc";
  for (size_t i = 1; i < v.size(); ++i) {
    std::string n = std::to_string(i) + " ";
    n.resize(10, ' ');
    n += std::string(1, letters[rng() % 5]) + letters[rng() % 5];
    v[i] = Rec(static_cast<float>((rng() % 3) * 400000 + rng() % 3), static_cast<int>(rng() % 5) - 2,
               static_cast<double>(rng() % 4) - 1.5, n);
  }
  auto upper = [](const EntryRecord& e) {
    std::string s = e.Narrative.substr(10, 2);
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  };
  const std::vector<std::pair<SortKey, std::function<bool(const EntryRecord&, const EntryRecord&)>>> keys = {
      {SortKey::Date, [](auto& a, auto& b) { return ExpandDate6(a.Date) < ExpandDate6(b.Date); }},
      {SortKey::AccountCode, [](auto& a, auto& b) { return std::abs(a.Code) < std::abs(b.Code); }},
      {SortKey::Total, [](auto& a, auto& b) { return a.Amount < b.Amount; }},
      {SortKey::Narrative, [&](auto& a, auto& b) { return upper(a) < upper(b); }},
  };
  for (const auto& [key, less] : keys) {
    std::vector<EntryRecord> expected = v, got = v;
    InsertionSort(expected, 5, 400, less);
    SortEntries(got, 5, 400, key, 11, 2);
    EXPECT_EQ(got, expected) << "key " << static_cast<int>(key);
  }
}

TEST(ScheduleCommandsTest, SortByTotalFromTheSecondRowAndItsRefusals) {
  CommandsFixture f;
  // A third entry makes room to leave the first in place.
  f.E().insert(f.E().begin() + 9, Rec(0, 400, -5, "c"));
  f.E()[7].Narrative = "a";
  f.E()[8].Narrative = "b";
  f.client.Tables.EntryCount = 9;
  f.client.Tables.Schedules[2].EntryCount = 5;
  f.Recompute();
  f.before = CommandsFixture::Column1(f.client);

  f.ctx.CurRow = 8;
  f.cmdPrompts.choices = {3, 2};  // Total, Yes
  ASSERT_TRUE(SortSchedule(f.ctx, f.c));
  EXPECT_EQ(Tag(f.E()[7]), "a");
  EXPECT_EQ(Tag(f.E()[8]), "c");  // -5 before 60
  EXPECT_EQ(Tag(f.E()[9]), "b");
  EXPECT_EQ(f.Sales1().Altered, 'A');
  f.ExpectTrialBalanceUnchanged();

  // Narrative from 33 for 3 is refused and the start asked again; 33 for 2 runs.
  f.cmdPrompts.choices = {4};
  f.cmdPrompts.lines = {"33", "3", "33", "2"};
  f.cmdPrompts.asked.clear();
  EXPECT_TRUE(SortSchedule(f.ctx, f.c));
  EXPECT_EQ(f.cmdPrompts.asked,
            (std::vector<std::string>{"SORT by Narrative. Start position|2|1|4225",
                                      "SORT by Narrative: Length of sort field|2||4230",
                                      "SORT by Narrative. Start position|2|1|4225",
                                      "SORT by Narrative: Length of sort field|2||4230"}));
  EXPECT_FALSE(NarrativeSortFits(33, 3));
  EXPECT_FALSE(NarrativeSortFits(1, 0));

  // No at the question returns to the key choice; Esc there ends without a sort.
  f.cmdPrompts.menus.clear();
  f.cmdPrompts.choices = {1, 1, 0};
  EXPECT_FALSE(SortSchedule(f.ctx, f.c));
  EXPECT_EQ(f.cmdPrompts.menus.size(), 3u);
  EXPECT_EQ(f.cmdPrompts.menus[1], "Sort by Date from marked position to last entry|No,Yes,|1|4235");

  // On the last data row, or locked, nothing is asked.
  f.cmdPrompts.menus.clear();
  f.ctx.CurRow = 9;
  EXPECT_FALSE(SortSchedule(f.ctx, f.c));
  f.ctx.CurRow = 7;
  f.flags.ScheduleLocked = 1;
  EXPECT_FALSE(SortSchedule(f.ctx, f.c));
  EXPECT_TRUE(f.cmdPrompts.menus.empty());
}

// ---- Lock, Name, Up and Down -------------------------------------------------------

TEST(ScheduleCommandsTest, LockRefusesNameMovesAndSortUntilUnlocked) {
  CommandsFixture f;
  f.cmdPrompts.choices = {1};
  ASSERT_TRUE(LockSchedule(f.ctx, f.c));
  EXPECT_EQ(f.cmdPrompts.menus.back(), "Lock File against alteration|Lock,Unlock,|2|4210");
  EXPECT_EQ(f.E()[6].Narrative, std::string("L") + std::string(33, ' '));
  EXPECT_EQ(f.flags.ScheduleLocked, 1);

  const auto order = f.E();
  f.ctx.CurRow = 7;
  EXPECT_FALSE(MoveScheduleEntry(f.ctx, f.c, +1));
  f.ctx.CurRow = 8;
  EXPECT_FALSE(MoveScheduleEntry(f.ctx, f.c, -1));
  NameSchedule(f.ctx, f.c);
  EXPECT_EQ(f.screen.beeps, 3);
  EXPECT_TRUE(f.cmdPrompts.asked.empty());
  EXPECT_EQ(f.E(), order);

  // Esc leaves the lock; Unlock (preselected Lock now) clears it.
  f.cmdPrompts.choices = {0};
  EXPECT_FALSE(LockSchedule(f.ctx, f.c));
  EXPECT_EQ(f.flags.ScheduleLocked, 1);
  f.cmdPrompts.choices = {2};
  ASSERT_TRUE(LockSchedule(f.ctx, f.c));
  EXPECT_EQ(f.cmdPrompts.menus.back(), "Lock File against alteration|Lock,Unlock,|1|4210");
  EXPECT_EQ(f.E()[6].Narrative, std::string(34, ' '));
  f.ctx.CurRow = 8;
  EXPECT_TRUE(MoveScheduleEntry(f.ctx, f.c, -1));
  f.ExpectTrialBalanceUnchanged();
}

TEST(ScheduleCommandsTest, UpAndDownSwapWithTheNeighbourAndBeepAtTheEnds) {
  CommandsFixture f;
  const EntryRecord first = f.E()[7], second = f.E()[8];
  f.ctx.CurRow = 7;
  EXPECT_FALSE(MoveScheduleEntry(f.ctx, f.c, -1));  // first data row
  f.ctx.CurRow = 8;
  EXPECT_FALSE(MoveScheduleEntry(f.ctx, f.c, +1));  // last data row
  f.ctx.CurRow = 9;
  EXPECT_FALSE(MoveScheduleEntry(f.ctx, f.c, -1));  // the spare row
  EXPECT_EQ(f.screen.beeps, 3);
  f.ctx.CurRow = 7;
  ASSERT_TRUE(MoveScheduleEntry(f.ctx, f.c, +1));
  EXPECT_EQ(f.ctx.CurRow, 8);  // the cursor follows the record
  EXPECT_EQ(f.E()[7], second);
  EXPECT_EQ(f.E()[8], first);
  EXPECT_EQ(f.Sales1().Altered, 'A');
  EXPECT_EQ(f.cmdLinks.nlInvalidations, 1);
  f.ExpectTrialBalanceUnchanged();
}

TEST(ScheduleCommandsTest, NameRenamesOnlyOnAChangedAnswer) {
  CommandsFixture f;
  f.ctx.Slot(kScheduleListSlot).SlotOpen = 1;
  f.cmdPrompts.lines = {"Shop takings"};
  NameSchedule(f.ctx, f.c);  // unchanged
  NameSchedule(f.ctx, f.c);  // Esc
  EXPECT_EQ(f.cmdPrompts.asked.front(), "Enter Full file name for Sales 1|22|Shop takings|4215");
  EXPECT_EQ(f.Sales1().Altered, ' ');
  f.cmdPrompts.lines = {"Market stall takings and more"};
  NameSchedule(f.ctx, f.c);
  EXPECT_EQ(f.Sales1().Name, "Market stall takings a");
  EXPECT_EQ(f.Sales1().Altered, 'A');
  EXPECT_EQ(f.schedule.ScheduleCaption, "Sales 1  Market stall takings a");
  EXPECT_EQ(f.ctx.WinCaption, f.schedule.ScheduleCaption);
  EXPECT_EQ(f.cmdLinks.nlInvalidations, 1);
}

// ---- The Tick column ---------------------------------------------------------------

TEST(ScheduleCommandsTest, TickAllThereAndBackRestoresCodesAndTickedTotal) {
  struct Case {
    int bank, entrySign;
    double ticked;  // the ticked total after Tick-all from 7.00
  };
  // Sales 1's entries are 120 and 60 on 400; its total control code is 100.
  const std::vector<Case> cases = {
      {100, -1, 187},  // the total control code: the entries on other codes count
      {100, 1, -173},  //   negated with EntrySign +1
      {400, -1, -173}, // another code: only the entries on it, negated with EntrySign -1
      {220, -1, 7},    // no entry on it
      {0, -1, 7},      // no box shown
  };
  for (const Case& k : cases) {
    CommandsFixture f;
    f.flags.TickColumnOn = -1;
    f.flags.ShownBankCode = k.bank;
    f.flags.TickedTotal = 7;
    f.schedule.EntrySign = k.entrySign;
    const auto original = f.E();
    f.cmdPrompts.choices = {1, 2, 2, 2};  // Tick, Yes; Untick, Yes
    ASSERT_TRUE(TickAllEntries(f.ctx, f.c));
    EXPECT_EQ(f.E()[7].Code, -400);
    EXPECT_EQ(f.E()[8].Code, -400);
    EXPECT_EQ(f.E()[5].Code, 220);  // the control records are not rows
    EXPECT_NEAR(f.flags.TickedTotal, k.ticked, 1e-9) << "bank " << k.bank;
    ASSERT_TRUE(TickAllEntries(f.ctx, f.c));
    EXPECT_EQ(f.E(), original);
    EXPECT_NEAR(f.flags.TickedTotal, 7, 1e-9);
    EXPECT_EQ(f.cmdLinks.shownTotals.size(), k.bank > 0 ? 2u : 0u);
    EXPECT_EQ(f.Sales1().Altered, 'A');
    f.ExpectTrialBalanceUnchanged();
  }
  // Esc at the choice or No at the question changes nothing.
  CommandsFixture f;
  const auto original = f.E();
  f.cmdPrompts.choices = {0};
  EXPECT_FALSE(TickAllEntries(f.ctx, f.c));
  f.cmdPrompts.choices = {1, 1};
  EXPECT_FALSE(TickAllEntries(f.ctx, f.c));
  EXPECT_EQ(f.cmdPrompts.menus[2], "Tick the whole column|No,Yes,|1|4245");
  EXPECT_EQ(f.E(), original);
  EXPECT_EQ(f.Sales1().Altered, ' ');
}

TEST(ScheduleCommandsTest, TickColumnShowsAndHidesAndReopensTheEditor) {
  CommandsFixture f;
  ToggleTickColumn(f.ctx, f.c);
  EXPECT_EQ(f.flags.TickColumnOn, -1);
  f.flags.ShownBankCode = 100;
  ToggleTickColumn(f.ctx, f.c);
  EXPECT_EQ(f.flags.TickColumnOn, 0);
  EXPECT_EQ(f.flags.ShownBankCode, 0);
  EXPECT_EQ(f.cmdLinks.hides, 1);
  EXPECT_EQ(f.cmdLinks.reopens, 2);
}

// ---- The menu ----------------------------------------------------------------------

TEST(ScheduleCommandsTest, MenuShowsItselfAgainWithTheCommandsOwnItem) {
  CommandsFixture f;
  f.ctx.CurRow = 7;
  // Output; Lock then Esc; Down; Up; Sort on a row it cannot run from; Tick-all is not
  // offered while the column is hidden; then Esc.
  f.cmdPrompts.choices = {1, 4, 0, 8, 7, 6, 0};
  f.ctx.CurRow = 7;
  ScheduleCommandMenu(f.ctx, f.c);
  std::vector<std::string> initials;
  for (const std::string& m : f.cmdPrompts.menus)
    if (m.rfind("Data Schedule: ", 0) == 0) initials.push_back(m.substr(m.size() - 6, 1));
  // The sort's key choice was cancelled: the menu came back on 6.
  EXPECT_EQ(initials, (std::vector<std::string>{"1", "1", "4", "8", "7", "6"}));
  EXPECT_EQ(f.cmdPrompts.menus.front(),
            "Data Schedule: Sales 1  Shop takings|Output,Print,Summary,Lock,Name,Sort,Up,Down,Tick-column,|1|4200");
  EXPECT_TRUE(fs::exists(f.Path("2503D01")));
  f.ExpectTrialBalanceUnchanged();

  // With the Tick column shown Tick-all is item 10 and brings the menu back on it.
  CommandsFixture g;
  g.flags.TickColumnOn = -1;
  g.flags.InitialChoice = 3;
  g.cmdPrompts.choices = {10, 0, 9};
  ScheduleCommandMenu(g.ctx, g.c);
  EXPECT_EQ(g.cmdPrompts.menus[0],
            "Data Schedule: Sales 1  Shop takings|Output,Print,Summary,Lock,Name,Sort,Up,Down,Tick-column,Tick-all,|3|4200");
  EXPECT_EQ(g.cmdPrompts.menus[2].substr(g.cmdPrompts.menus[2].size() - 8), "|10|4200");
  EXPECT_EQ(g.flags.TickColumnOn, 0);  // Tick-column ended the command
  EXPECT_EQ(g.cmdLinks.reopens, 1);
}

// ---- Print and CSV -----------------------------------------------------------------

TEST(ScheduleCommandsTest, PrintWithTheSummaryInOneJob) {
  struct Case {
    int printerY;
    int summaryRows;
    std::string pages;  // the summary's printing
  };
  // 200 per line: 10 rows + 5 need 3000 below the position; the page ends at 10000.
  const std::vector<Case> cases = {
      {7000, 10, "pages slot=1 y=7000 header=1"},    // fits below the schedule
      {7001, 10, "pages slot=1 y=10000 header=2"},   // starts a new page
  };
  for (const Case& k : cases) {
    CommandsFixture f;
    f.cmdLinks.printerY = k.printerY;
    f.cmdLinks.summaryRows = k.summaryRows;
    f.cmdPrompts.choices = {1};
    PrintSchedule(f.ctx, f.c);
    EXPECT_EQ(f.cmdLinks.calls, (std::vector<std::string>{"job slot=5", "summary-open printing=0", k.pages, "end",
                                                           "summary-close"}));
    EXPECT_EQ(f.cmdPrompts.menus.front(), "Print Data Schedule|Include-summary,Exclude-summary,CSV-file,|1|4255");
  }
  // A cancelled print dialog prints nothing more; a full print run asks nothing.
  CommandsFixture f;
  f.cmdLinks.printDialogOk = false;
  f.ctx.PrintRunIndex = 3;
  PrintSchedule(f.ctx, f.c);
  EXPECT_EQ(f.cmdLinks.calls, std::vector<std::string>{"job slot=5"});
  EXPECT_TRUE(f.cmdPrompts.menus.empty());
  // Without entries nothing happens; Exclude-summary prints the list alone.
  CommandsFixture g;
  g.client.Tables.Schedules[2].EntryCount = 2;
  g.cmdPrompts.choices = {1, 2};
  PrintSchedule(g.ctx, g.c);
  EXPECT_TRUE(g.cmdLinks.calls.empty());
  PrintSchedule(g.ctx, g.c);
  EXPECT_EQ(g.cmdPrompts.listPrints, 1);
}

TEST(ScheduleCommandsTest, CsvFileStaysInTheClientFolder) {
  CommandsFixture f;
  f.ctx.ScreenText = "kept";
  // Empty answer; Esc; a path out of the folder is refused and asked again.
  f.cmdPrompts.choices = {3, 3, 3};
  f.cmdPrompts.lines = {"  ", "IGNORED"};
  PrintSchedule(f.ctx, f.c);
  f.cmdPrompts.lines.clear();
  PrintSchedule(f.ctx, f.c);
  f.cmdPrompts.lines = {"../OTHER/stolen", "sub/dir", "..", " Sales March "};
  PrintSchedule(f.ctx, f.c);
  EXPECT_EQ(f.cmdLinks.csvPaths,
            (std::vector<std::string>{f.Path("2503D01.CSV"), f.Path("2503D01.CSV"), f.Path("Sales March.CSV")}));
  EXPECT_EQ(f.screen.beeps, 3);
  EXPECT_EQ(f.cmdPrompts.asked.front(), "Enter File name for output (.CSV is added automatically)|80|2503D01|1083");
  EXPECT_EQ(f.schedule.ScheduleFileName, "2503D01");
  EXPECT_EQ(f.ctx.ScreenText, "kept");
  for (const std::string name : {"a\\b", "c:x", "..", "", "x..y"}) EXPECT_FALSE(IsPlainCsvName(name)) << name;
  EXPECT_TRUE(IsPlainCsvName("Sales.March"));
}

TEST(ScheduleCommandsTest, SummaryOpensTheScheduleSummary) {
  CommandsFixture f;
  f.cmdPrompts.choices = {3};
  ScheduleCommandMenu(f.ctx, f.c);
  EXPECT_EQ(f.cmdLinks.calls, std::vector<std::string>{"summary-open printing=0"});
  EXPECT_EQ(f.cmdPrompts.menus.size(), 1u);
}

}  // namespace
}  // namespace schedules::testing
