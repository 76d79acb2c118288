// The List of Data Schedules driven through the list-window contract with no
// display: fake windows, scripted dialogs, a small directory made here, and the
// screens it opens standing in as recorders.

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "../listwin/ListTestSupport.h"
#include "clientstore/MainYearFile.h"
#include "core/Files.h"
#include "core/TextFile.h"
#include "schedules/DataScheduleList.h"
#include "schedules/ScheduleFile.h"
#include "listwin/ListPrinting.h"
#include "support/QuietScheduleLinks.h"

namespace schedules {
namespace {

using listwin::ListContext;
using listwin::testing::ListFixture;
// Function key codes run on from F1, so F2 is one above it and F4 three above.
constexpr int kF2 = listwin::kKeyF1 + 1, kF4 = listwin::kKeyF1 + 3;

// Counts recomputes and computes nothing, so the figures a test reads back are those the test or
// the list itself wrote. Recalculations of the current calculations leave no trace here.
class FakeTrialBalance : public clientstore::TrialBalanceService {
 public:
  void RecomputeTrialBalance(clientstore::ClientState&) override { ++recomputes; }
  void RecalcCurrentCalculations(clientstore::ClientState&) override {}
  int recomputes = 0;
};

// Each question is recorded with its arguments joined by '|', so one string comparison covers the
// prompt, the length, the default text and the help number. Lines typed are used up one per
// question; an empty queue answers as Esc.
class FakePrompts : public clientstore::ListPrompts {
 public:
  std::optional<std::string> AskLine(ListContext&, const std::string& prompt, int maxLength,
                                     const std::string& text, int helpId) override {
    asked.push_back(prompt + "|" + std::to_string(maxLength) + "|" + text + "|" + std::to_string(helpId));
    if (lines.empty()) return std::nullopt;  // Esc
    std::string line = lines.front();
    lines.pop_front();
    return line;
  }
  int ChooseOptionFirst(ListContext&, const std::string& prompt, const std::string& options, int helpId) override {
    menus.push_back(prompt + "|" + options + "|" + std::to_string(helpId));
    // Not used up, unlike the lines: every menu in a test gets the same answer. Options count from
    // 1, and 0 means none was chosen.
    return choice;
  }
  void PrintCurrentList(ListContext& ctx) override { printed.push_back(ctx.WinSlot); }

  std::deque<std::string> lines;
  std::vector<std::string> asked, menus;
  std::vector<int> printed;
  int choice = 0;
};

// Keeps the calls in one list so that tests can compare their order as well as their presence. The
// control total check is counted apart and does not appear in that list.
class FakeLinks : public schedules::testing::QuietScheduleListLinks {
 public:
  int CheckControlTotals() override {
    ++checks;
    // Anything but 0 keeps the user in the open editor; the list must then leave the current
    // schedule as it is.
    return refuse;
  }
  void HideTickedTotal() override { calls.push_back("hide ticked"); }
  void UnloadSideWindows() override { calls.push_back("unload side"); }
  bool ManagementSessionActive() const override { return session; }
  bool FillEmptySchedule(ListContext&) override {
    calls.push_back("fill");
    return false;
  }
  // Insert and Delete only note the cursor row they were called on. The directory stays unchanged,
  // so the row map below holds after either key.
  void InsertSchedule(ListContext& ctx) override { calls.push_back("insert " + std::to_string(ctx.CurRow)); }
  void DeleteSchedule(ListContext& ctx) override { calls.push_back("delete " + std::to_string(ctx.CurRow)); }
  void FullPrint(ListContext&, const clientstore::ClientState&, clientstore::ListPrompts&) override {
    calls.push_back("full print");
  }
  void LedgerUpdate(ListContext&) override { calls.push_back("ledger update"); }

  std::vector<std::string> calls;
  int checks = 0, refuse = 0;
  bool session = false;
};

// The name is filled with spaces to the record's fixed length, or cut to it, which is why the name
// cells expected below end in spaces.
clientstore::ScheduleRecord Schedule(char type, int number, const char* name, int period, int entries,
                                     int ledgerLines) {
  clientstore::ScheduleRecord r;
  r.TypeLetter = type;
  r.Number = static_cast<int16_t>(number);
  r.Name = name;
  r.Name.resize(clientstore::ScheduleRecord::kNameLength, ' ');
  r.Period = static_cast<int16_t>(period);
  r.EntryCount = static_cast<int16_t>(entries);
  r.LedgerCount = static_cast<int16_t>(ledgerLines);
  return r;
}

// Rows of this directory: 1 -1, 2 k1, 3 -2, 4 k2, 5 -3, 6 -4, 7 k3, 8 k4, 9..12 -5..-8,
// 13 k5, 14..17 -9..-12, 18 k6, 19 -13, 20 -14.
struct ScreenFixture : ListFixture {
  ScreenFixture() {
    program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
    program.settings.AccountRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};
    client.ClientRef = "DEMO3";
    client.YearCode = "310325";
    client.YearPrefix = "2503";
    // Codes go up to 999, so code 2000 in the Summary Ledger below lies outside the list on
    // purpose.
    client.TbFigures.Resize(999, 5);
    auto& t = client.Tables;
    // Index 0 is a blank record, so a schedule's index is the positive number its row holds. The
    // six cover the cases the list tells apart: with entries, an empty Sales Ledger month, empty
    // with a period, reversed (-3), another period (5) and posted. With the fourteen headings they
    // make 20 rows.
    t.Schedules = {{},
                   Schedule('A', 1, "Balances b/f", 0, 4, 0),
                   Schedule('B', 2403, "Sales ledger", 0, 0, 0),
                   Schedule('D', 1, "Shop takings", 3, 0, 0),
                   Schedule('D', 2, "Reversed takings", -3, 2, 0),
                   Schedule('H', 1, "Bank payments", 5, 3, 0),
                   Schedule('L', 1, "Year-end journal", 0, 0, 2)};
    t.ScheduleCount = 6;
    t.SummaryLedger = {{}, {100, 50.25}, {2000, 7}};
    t.LedgerCount = 2;
    t.CalcLineCount = 2;
    for (int id : {4040, 4050, 4080, 4100})
      ctx.RegisterScreen(id, [this](ListContext& c) {
        // Opened screens are noted as id and key; 4100 adds its caption, since the summary's title
        // is built by the list. The lambda holds the fixture's address, so a fixture must not be
        // copied or moved once built.
        opened.push_back(std::to_string(c.ScreenId) + " " + c.ScreenKey + (c.ScreenId == 4100 ? " " + c.WinCaption : ""));
      });
    RegisterDataScheduleList(ctx, list);
  }
  void OpenList() {
    ctx.ScreenId = kScheduleListScreen;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
  }
  // The cursor to (row, column), then a key.
  void KeyAt(int row, int column, int key) {
    listwin::SlotTables& t = ctx.Slot(4);
    t.SlotScrollRow = row;
    t.SlotScrollCol = column;
    ctx.WinSlot = 4;
    // The scroll values only request a position; the repaint turns them into the cursor's row and
    // column. The checks after it catch a row or column that was not accepted, and a failure there
    // returns from this helper before the key is sent.
    listwin::RepaintListWindow(ctx);
    ASSERT_EQ(t.SlotRow, row);
    ASSERT_EQ(t.SlotCol, column);
    Key(4, key);
  }
  // Flattens every message shown so far to "prompt / title / help number", oldest first.
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& q : dialogs.asked) out.push_back(q.prompt + " / " + q.title + " / " + std::to_string(q.helpTopic));
    return out;
  }

  clientstore::ClientState client;
  ScheduleState schedule;
  FakeTrialBalance trialBalance;
  FakePrompts prompts;
  FakeLinks links;
  // Members are built in the order declared and destroyed in reverse, so the list must stay below
  // the five objects it is given.
  DataScheduleList list{client, schedule, trialBalance, prompts, links};
  std::vector<std::string> opened;
};

TEST(DataScheduleListScreen, OpenDeclaresTheWindowAndAnswersCellsFromTheDirectory) {
  ScreenFixture f;
  // Schedule 4 is on row 8 of the map above, and the window has to open with its cursor there.
  f.schedule.CurrentSchedule = 4;
  f.OpenList();
  const listwin::SlotTables& t = f.ctx.Slot(4);
  EXPECT_EQ(f.ctx.Window(4).Caption, "List of Data Schedules");
  EXPECT_EQ(t.SlotScreen, 4010);
  EXPECT_EQ(t.SlotKeys, "PHIUFFEPEDRDLE");
  EXPECT_EQ(t.SlotColCount, 5);
  EXPECT_EQ(t.SlotHeading[1], "   Schedule name");
  EXPECT_EQ(t.SlotHeading[5], "Entries");
  EXPECT_EQ(t.SlotRowCount, 20);
  EXPECT_EQ(t.SlotMode, 3);
  // The spare row is row 21, one past the 20 counted. It shows no text, but Insert works on it.
  EXPECT_EQ(t.SlotSpareRow, 1);
  EXPECT_EQ(t.SlotRow, 8);  // the current schedule's row
  EXPECT_EQ(f.Port(4).syncs > 0, true);

  // One cell for each way a text is made: number 2403 of a Sales Ledger schedule shows as MAR24,
  // an empty one as Excl., a posted one as Lr, and the Calculations heading shows the 2
  // calculation lines. Only headings are bold.
  const struct {
    int row, col;
    const char* text;
    bool bold;
  } cells[] = {{1, 1, "Opening Balances", true},  {2, 1, "   Balances b/f          ", false},
               {2, 5, " 4", false},                 {4, 2, "MAR24", false},
               {4, 5, "Excl.", false},              {8, 3, "-3", false},
               {18, 5, "   Lr", false},             {19, 1, "Calculations", true},
               {19, 5, " 2", false},                {20, 5, "", false},
               {21, 1, "", false}};
  for (const auto& c : cells) {
    EXPECT_EQ(listwin::CellText(f.ctx, c.row, c.col), c.text) << c.row << "," << c.col;
    EXPECT_EQ(f.ctx.draw.CellAttrs[static_cast<size_t>(c.col)][2] == 11, c.bold) << c.row << "," << c.col;
    // Drawing a cell sets the attributes of its column, so they are cleared here; otherwise a bold
    // heading could pass for the next cell checked in the same column.
    f.ctx.draw.CellAttrs = {};
  }
  // Every call leaves the screen's own id and slot in the contract.
  EXPECT_EQ(f.ctx.ScreenId, 4010);
  EXPECT_EQ(f.ctx.WinSlot, 4);

  // After a posting there is no current schedule: the cursor opens below the current
  // type's heading by that type's list position.
  f.ctx.Slot(4).SlotOpen = 1;
  f.schedule.CurrentSchedule = 0;
  f.client.Tables.CurrentScheduleType = 4;
  // Type 4 has its heading on row 6, and position 2 below it gives row 8.
  f.client.Tables.TypeListPositions[4] = 2;
  f.OpenList();
  EXPECT_EQ(f.ctx.Slot(4).SlotRow, 8);
}

// All the keys go to one fixture, so messages, opened screens and link calls add up over the whole
// sequence and are compared together at the end.
TEST(DataScheduleListScreen, EnterOpensWhatTheRowHolds) {
  ScreenFixture f;
  f.OpenList();
  f.KeyAt(3, 1, listwin::kKeyEnter);  // a heading
  f.KeyAt(19, 1, listwin::kKeyEnter);  // the Calculations heading
  f.KeyAt(2, 1, listwin::kKeyEnter);  // a schedule with entries
  EXPECT_EQ(f.schedule.CurrentSchedule, 1);
  EXPECT_EQ(f.client.Tables.CurrentScheduleType, 1);
  f.KeyAt(7, 1, listwin::kKeyEnter);  // an empty schedule
  EXPECT_EQ(f.schedule.CurrentSchedule, 3);
  f.KeyAt(4, 1, listwin::kKeyEnter);  // an empty Sales Ledger schedule: nothing
  // Still 3: Enter on the empty Sales Ledger schedule does not even make it the current one.
  EXPECT_EQ(f.schedule.CurrentSchedule, 3);

  EXPECT_EQ(f.Titles(), std::vector<std::string>{
                            "To create a schedule, 'Insert' below this heading / Enter key / 7250"});
  // 4040 comes from the Calculations heading and 4050 from the schedule with entries. The empty
  // schedule on row 7 went to the fill link, which returned false, so no editor opened for it.
  EXPECT_EQ(f.opened, (std::vector<std::string>{"4040 open", "4050 open"}));
  EXPECT_EQ(f.links.calls, (std::vector<std::string>{"hide ticked", "fill"}));
}

TEST(DataScheduleListScreen, EnterOnAPostedScheduleBuildsItsSummary) {
  ScreenFixture f;
  // Leftovers in the scratch column. Code 100 must end at 50.25 and not 149.25, and code 200,
  // which the schedule does not use, must go back to 0.
  f.client.TbFigures.Ref(100, 0) = 99;
  f.client.TbFigures.Ref(200, 0) = 5;
  f.OpenList();
  f.KeyAt(18, 1, listwin::kKeyEnter);
  EXPECT_EQ(f.schedule.CurrentSchedule, 6);
  EXPECT_EQ(f.client.TbFigures.At(100, 0), 50.25);
  EXPECT_EQ(f.client.TbFigures.At(200, 0), 0);    // the scratch column starts empty
  EXPECT_EQ(f.client.TbFigures.At(998, 0), 7);    // a code outside the list: suspense
  EXPECT_EQ(f.client.TbFigures.At(2000, 0), 0);
  // One flag for each code from 0 to 999, indexed by the code itself.
  ASSERT_EQ(f.schedule.CodesUsed.size(), 1000u);
  EXPECT_EQ(f.schedule.CodesUsed[100], 1);
  EXPECT_EQ(f.schedule.CodesUsed[998], 1);
  EXPECT_EQ(f.schedule.CodesUsed[200], 0);
  EXPECT_EQ(f.schedule.SummaryFileName, f.schedule.ScheduleFileName + "S");
  ASSERT_EQ(f.opened.size(), 1u);
  EXPECT_EQ(f.opened[0], "4100 open " + f.schedule.ScheduleCaption + " Summary");

  // A directory whose ledger block runs past the Summary Ledger is reported, not read.
  f.client.Tables.Schedules[6].LedgerCount = 5;
  // The block would now need five lines where the Summary Ledger holds two.
  f.KeyAt(18, 1, listwin::kKeyEnter);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this checks how the title
  // begins and leaves the rest of it open.
  EXPECT_EQ(f.dialogs.asked[0].title.rfind("Error 9 mo 4010 f 4", 0), 0u);
}

// With period 3 selected, only a schedule of period 3 opens normally. A negative period has its
// own refusal, even -3, which reverses into the selected period. A full print must not stop for
// messages, so the same rows raise none while it runs.
TEST(DataScheduleListScreen, PeriodGuardWhileAPeriodIsSelected) {
  const struct {
    int row;
    bool fullPrint;
    const char* message;  // empty: the schedule opens
  } cases[] = {
      {8, false, "No access: -ve period"},          // period -3
      {13, false, "Must be within current period"},  // period 5
      {2, false, "Must be within current period"},   // period 0
      {7, false, ""},                                 // period 3: filled
      {8, true, ""},                                  // reversed into the period: opened while printing
      {13, true, ""},                                 // another period while printing: nothing, silently
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    f.client.CurrentPeriod = 3;
    // A print run index other than 0 tells the list that a full print is under way.
    f.ctx.PrintRunIndex = c.fullPrint ? 1 : 0;
    f.OpenList();
    f.KeyAt(c.row, 1, listwin::kKeyEnter);
    // Tests the first character, so an empty text selects the branch that expects no message.
    if (*c.message) {
      ASSERT_EQ(f.dialogs.asked.size(), 1u) << c.row;
      EXPECT_EQ(f.dialogs.asked[0].prompt, c.message);
      EXPECT_EQ(f.dialogs.asked[0].title, "Data schedule");
      EXPECT_EQ(f.dialogs.asked[0].helpTopic, 7260);
      EXPECT_EQ(f.screen.beeps, 1);
      EXPECT_TRUE(f.opened.empty() && f.links.calls.empty());
    } else {
      EXPECT_TRUE(f.dialogs.asked.empty()) << c.row;
    }
  }
}

TEST(DataScheduleListScreen, F2SetsThePeriodOfASchedule) {
  ScreenFixture f;
  f.OpenList();
  f.KeyAt(2, 1, kF2);  // the name column: a hint only
  EXPECT_EQ(f.Titles(), std::vector<std::string>{"Alter Name via NAME (F4 in data schedule) / Edit / 4215"});

  // Typed text is rounded to a whole number, 2.6 giving 3, and text that is no number gives 0.
  // Typing the period already there (-3 on row 8) counts as no change, just like Esc. The prompt
  // starts with the present period, or empty when that is 0.
  const struct {
    int row;
    std::optional<std::string> typed;  // nothing: Esc
    int period;                        // the period afterwards
    bool changed;
    const char* defaultText;
  } cases[] = {
      {2, "-2", -2, true, ""},  {8, "-3", -3, false, "-3"}, {8, std::nullopt, -3, false, "-3"},
      {13, "2.6", 3, true, "5"}, {13, "x", 0, true, "5"},
  };
  for (const auto& c : cases) {
    ScreenFixture g;
    g.OpenList();
    if (c.typed) g.prompts.lines.push_back(*c.typed);
    const int refreshes = g.Port(4).refreshes;
    g.KeyAt(c.row, 3, kF2);
    // The row map gives the schedule's index: rows 2, 8 and 13 hold 1, 4 and 5. A heading's row
    // would give a negative number, so only rows of schedules belong in this table.
    const int k = g.list.Rows.Rows[static_cast<size_t>(c.row)];
    EXPECT_EQ(g.client.Tables.Schedules[static_cast<size_t>(k)].Period, c.period) << c.row;
    // The change mark is set only when the period really changed.
    EXPECT_EQ(g.client.ChangeMark, c.changed ? "*" : " ") << c.row;
    ASSERT_EQ(g.prompts.asked.size(), 1u);
    EXPECT_EQ(g.prompts.asked[0], std::string("Enter Period number (-ve to reverse)|3|") + c.defaultText + "|4015");
    if (c.changed) {
      EXPECT_GT(g.Port(4).refreshes, refreshes);
      // Period 0 means none and shows as an empty cell.
      EXPECT_EQ(listwin::CellText(g.ctx, c.row, 3), c.period ? core::NumberText(static_cast<long long>(c.period)) : "");
    }
    EXPECT_EQ(g.trialBalance.recomputes, 0);  // no period selected
  }

  // With a period selected the trial balance is recomputed at once; in a management
  // session the side windows go and the trial balance is stale.
  ScreenFixture h;
  h.client.CurrentPeriod = 3;
  h.links.session = true;
  h.OpenList();
  h.prompts.lines.push_back("3");
  // Row 2 has period 0, so Enter would be refused while period 3 is selected; F2 must still work,
  // since it is how a schedule is brought into the period.
  h.KeyAt(2, 3, kF2);
  EXPECT_EQ(h.trialBalance.recomputes, 1);
  EXPECT_EQ(h.links.calls, (std::vector<std::string>{"hide ticked", "unload side"}));
  // Column 3 of a heading, and other columns: nothing.
  h.KeyAt(1, 3, kF2);
  h.KeyAt(2, 4, kF2);
  // Still the one question from row 2, so neither of the last two keys asked anything.
  EXPECT_EQ(h.prompts.asked.size(), 1u);
}

// SL-Update is the fourth option and is offered only on the Sales Ledger row. Choice 0 must do
// nothing at all.
TEST(DataScheduleListScreen, MenuOffersTheLedgerUpdateOnLedgerRows) {
  const struct {
    int row, choice;
    const char* options;
    const char* result;
  } cases[] = {
      {2, 1, "Print,Full-print,Active-schedules,", "print"},
      {4, 4, "Print,Full-print,Active-schedules,SL-Update,", "ledger update"},
      {1, 2, "Print,Full-print,Active-schedules,", "full print"},
      {13, 3, "Print,Full-print,Active-schedules,", "4080 open"},
      {13, 0, "Print,Full-print,Active-schedules,", ""},
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    f.OpenList();
    f.prompts.choice = c.choice;
    f.KeyAt(c.row, 1, kF4);
    ASSERT_EQ(f.prompts.menus.size(), 1u);
    EXPECT_EQ(f.prompts.menus[0], std::string("List of Data Schedules|") + c.options + "|4030");
    // Each choice ends in a different recorder, so the first one that is not empty names what the
    // menu did.
    std::string result = !f.prompts.printed.empty() ? "print"
                         : !f.links.calls.empty()   ? f.links.calls[0]
                         : !f.opened.empty()        ? f.opened[0]
                                                    : "";
    EXPECT_EQ(result, c.result) << c.row;
  }
  // The menu on a Sales Ledger row makes its type the current one.
  ScreenFixture f;
  f.OpenList();
  f.KeyAt(4, 2, kF4);
  // The answer here is 0, so the type becomes current even when no option is chosen.
  EXPECT_EQ(f.client.Tables.CurrentScheduleType, 2);
}

TEST(DataScheduleListScreen, AnOpenEditorIsCheckedBeforeLeavingIt) {
  ScreenFixture f;
  f.OpenList();
  f.schedule.CurrentSchedule = 1;
  // Marks the editor's window, slot 5, as already open. Without this there would be nothing to
  // check before leaving.
  f.ctx.Slot(5).SlotOpen = -1;
  f.KeyAt(2, 1, listwin::kKeyEnter);  // the editor's own schedule: brought back unchecked
  EXPECT_EQ(f.links.checks, 0);
  f.links.refuse = 1;
  f.KeyAt(8, 1, listwin::kKeyEnter);  // another schedule: refused
  f.KeyAt(8, 3, kF2);
  f.KeyAt(8, 1, kF4);
  // One check for each of the three keys on row 8. A refusal stops Enter, the period question and
  // the menu alike, before anything is asked.
  EXPECT_EQ(f.links.checks, 3);
  EXPECT_EQ(f.schedule.CurrentSchedule, 1);
  EXPECT_TRUE(f.prompts.asked.empty() && f.prompts.menus.empty());
  f.links.refuse = 0;
  f.KeyAt(8, 1, listwin::kKeyEnter);  // accepted: the editor rebuilds for schedule 4
  EXPECT_EQ(f.schedule.CurrentSchedule, 4);
  // The slot goes from -1 to 1, which makes the editor build its window anew instead of showing
  // schedule 1 again.
  EXPECT_EQ(f.ctx.Slot(5).SlotOpen, 1);
  // The first opening brought back the editor's own schedule and the second is schedule 4; the
  // refused Enter added none.
  EXPECT_EQ(f.opened, (std::vector<std::string>{"4050 open", "4050 open"}));
}

TEST(DataScheduleListScreen, EscInsertAndDelete) {
  ScreenFixture f;
  f.OpenList();
  f.KeyAt(21, 1, listwin::kKeyInsert);  // the spare row
  f.KeyAt(7, 1, listwin::kKeyDelete);
  f.KeyAt(21, 1, listwin::kKeyDelete);  // no schedule on the spare row: nothing
  EXPECT_EQ(f.links.calls, (std::vector<std::string>{"insert 21", "delete 7"}));
  f.KeyAt(7, 1, listwin::kKeyEsc);
  // The expected keys go through the same parser, so the comparison is between keystrokes and not
  // spellings.
  EXPECT_EQ(f.keys.sent, listwin::ParseKeystrokes("%{right 2}"));
}

// The menu's choice is asked in the prompt bar as options; Print with no printer says so.
TEST(DataScheduleListScreen, PrintWithNoPrinterSaysSo) {
  ScreenFixture f;
  schedules::testing::QuietScheduleListLinks plain;
  listwin::PromptVariables vars;
  listwin::ScriptedPromptBar bar;
  clientstore::ListPrompts barPrompts(vars, bar);
  DataScheduleList list(f.client, f.schedule, f.trialBalance, barPrompts, plain);
  // Registering again puts this list in place of the fixture's, so the keys below reach the real
  // prompts and the scripted bar. It still shares the fixture's client and schedule state.
  RegisterDataScheduleList(f.ctx, list);
  f.OpenList();
  listwin::UnavailablePrintDialog noPrinter;  // as the program has it until it can print
  f.ctx.PrintDialogs = &noPrinter;
  // Enter alone takes the option the bar starts on, which is the first.
  bar.replies.push_back("{enter}");  // Print
  f.KeyAt(7, 1, kF4);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "Printing is not available yet.");
  ASSERT_EQ(bar.asked.size(), 1u);
  // A menu is answered by picking an option, not by typing text.
  EXPECT_FALSE(bar.asked[0].textMode);
}

TEST(DataScheduleListScreen, PeriodIsAskedInThePromptBar) {
  ScreenFixture f;
  listwin::PromptVariables vars;
  listwin::ScriptedPromptBar bar;
  clientstore::ListPrompts barPrompts(vars, bar);
  DataScheduleList list(f.client, f.schedule, f.trialBalance, barPrompts, f.links);
  RegisterDataScheduleList(f.ctx, list);
  f.OpenList();
  // The bar opens holding the present period, "3", so one backspace clears it before -1 is typed.
  bar.replies.push_back("{backspace}-1{enter}");
  f.KeyAt(7, 3, kF2);
  EXPECT_EQ(f.client.Tables.Schedules[3].Period, -1);
  ASSERT_EQ(bar.asked.size(), 1u);
  EXPECT_EQ(bar.asked[0].prompt, "Enter Period number (-ve to reverse)");
  EXPECT_TRUE(bar.asked[0].textMode);
  EXPECT_EQ(bar.asked[0].text, "3");
  EXPECT_EQ(vars.PromptMaxLen, 3);

  // The text is now "-1", two characters, hence two backspaces. The 7 typed before Esc must be
  // dropped.
  bar.replies.push_back("{backspace}{backspace}7{esc}");  // Esc keeps the period
  f.KeyAt(7, 3, kF2);
  EXPECT_EQ(f.client.Tables.Schedules[3].Period, -1);
}

}  // namespace
}  // namespace schedules
