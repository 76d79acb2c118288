/*
 * Runs real schedule screens by events against one client year held in memory. The constructor
 * loads codes, figures and empty tables and registers the screens on a shared ListContext. A test
 * then fills the tables with AddSchedule and AddLine, sends events through Dispatch or Calc, and
 * reads the outcome from Messages, Printed, CellOf or Column1. The screens work on the same
 * client, so what one changes the next one sees. Answers for the code picker must be queued before
 * the event that asks for them.
 */
#pragma once
// A small open year behind the Calculations screen and the run that prints every
// schedule: the real List of Data Schedules, Calculations screen, summaries and active
// schedules; the schedule editor (slot 5) and the trial balance (slot 2) are scripted
// stand-ins that open a window of their own rows and print it. Lists print on a
// recording printer through a scripted print dialog. No display.
//
// Ranges: the second section ends at 400, the highest code is 999, the suspense code
// 998. Codes 350, 360, 500 and 510 are of lock type "C"; 700 is not. Column 1 holds
// 100 on code 1 and 20 on code 5.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <tuple>
#include <optional>

#include "../listwin/ListTestSupport.h"
#include "ScriptDialogs.h"
#include "ScriptPrompts.h"
#include "listwin/ListPrinting.h"
#include "platform/RecordingPrinter.h"
#include "schedules/ActiveSchedules.h"
#include "schedules/CalculationsScreen.h"
#include "schedules/DataScheduleList.h"
#include "schedules/FullPrint.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleSummary.h"
#include "support/QuietScheduleLinks.h"

namespace schedules::testing {

using listwin::ListContext;

// The code picker answered from a queue (cancelled when empty).
class CalcLinks : public schedules::testing::QuietCalculationsLinks {
 public:
  int PickCode(ListContext&, const std::string& caption, const std::string& prompt, const std::string& codeSearch,
               int codeFilter, int codeLimit, int helpId) override {
    // Recorded before the queue is looked at, so a picker that ends up cancelled leaves its line
    // here too.
    pickers.push_back(caption + "|" + prompt + "|" + codeSearch + "|" + std::to_string(codeFilter) + "|" +
                      std::to_string(codeLimit) + "|" + std::to_string(helpId));
    if (picks.empty()) return 0;
    const int c = picks.front();
    picks.pop_front();
    return c;
  }
  std::deque<int> picks;
  std::vector<std::string> pickers;
};

// Lets a test step into a run: the hook, when set, gets the context each time pending events are
// asked for. Unset, the call does nothing.
class RunLinks : public schedules::testing::QuietScheduleListLinks {
 public:
  void ProcessPendingEvents(ListContext& ctx) override {
    if (events) events(ctx);
  }
  std::function<void(ListContext&)> events;
};

struct CalcYear : listwin::testing::ListFixture {
  // Positions matter: element 2 is the 400 that ends the second section, element 4 the highest
  // code 999, element 5 the suspense code 998.
  static constexpr std::array<int16_t, 9> kRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};

  CalcYear() {
    program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
    program.settings.AccountRanges = kRanges;
    program.settings.CodeWidth = 3;
    program.settings.PrintDateStamp = "N";
    program.settings.PrintTimeStamp = "N";
    client.ClientRef = "DEMO3";
    client.YearCode = "310325";
    // Resize takes the highest code, while the code list below takes a number of elements: 1000
    // are needed for index 999 to exist.
    client.TbFigures.Resize(999, 3);
    client.CodeList.resize(1000);
    for (auto [code, name, lock] : {std::tuple{350, "Provision", 'C'}, std::tuple{360, "Reserve", 'C'},
                                    std::tuple{500, "Tax charge", 'C'}, std::tuple{510, "Deferred tax", 'C'},
                                    std::tuple{700, "Sales", ' '}})
      client.CodeList[static_cast<size_t>(code)] = {name, 0, lock};
    client.TbFigures.Ref(1, 1) = 100;
    client.TbFigures.Ref(5, 1) = 20;
    // Each table starts with an unused element 0 and a count of 0, so the first record pushed
    // lands at index 1, equal to its count once raised.
    client.Tables.CalcLines.assign(1, {});
    client.Tables.Schedules.assign(1, {});
    client.Tables.Entries.assign(1, {});
    client.Tables.SummaryLedger.assign(1, {});
    prompts.printLists = true;
    ctx.ListPrinter = &printer;
    ctx.PrintDialogs = &printDialog;
    RegisterCalculationsScreen(ctx, calc);
    RegisterDataScheduleList(ctx, list);
    RegisterCalculationsSummary(ctx, summaries);
    RegisterSummaryScreen(ctx, summaries);
    RegisterActiveSchedules(ctx, active);
    editor.id = kScheduleEditorScreen;
    editor.slot = kScheduleEditorSlot;
    editor.caption = "Schedule";
    trialBalance.id = kTrialBalanceScreen;
    trialBalance.slot = kTrialBalanceSlot;
    trialBalance.caption = "Trial Balance";
    trialBalance.rows = 3;
    // The editor's screen id is registered once more below, with a handler that calls editor.Run
    // itself; the trial balance gets no such wrapper.
    for (listwin::testing::TestScreen* s : {&editor, &trialBalance}) s->Register(ctx);
    // The stand-ins print their window and go back to the list on Esc.
    ctx.RegisterScreen(kScheduleEditorScreen, [this](ListContext& c) {
      if (c.ScreenKey == "open") {
        // Caption and rows are set before Run, so that the window opens on the current schedule.
        // The rows include the two control records; a posted schedule, with no entries, gives 0
        // rows.
        editor.caption = "Schedule " + std::to_string(schedule.CurrentSchedule);
        editor.rows = client.Tables.Schedules[static_cast<size_t>(schedule.CurrentSchedule)].EntryCount;
      }
      editor.Run(c);
      if (c.ScreenKey == "print") {
        // The count goes up before the hook runs, and the hook before the printing: during the
        // second print the hook sees editorPrints at 2 and can still change what follows.
        ++editorPrints;
        if (onEditorPrint) onEditorPrint(c);
        prompts.PrintCurrentList(c);
      } else if (c.ScreenKey == "esc") {
        c.ScreenId = kScheduleListScreen;
        c.ScreenKey = "open";
        // Dispatched from inside this handler, so the list has already handled its "open" when the
        // Esc event returns.
        listwin::DispatchScreen(c);
      }
    });
  }

  // A schedule of `entries` records (two of them control records) or of posted lines.
  void AddSchedule(char type, int number, int period, int entries, int ledgerLines = 0) {
    // Records go at the end of their tables in directory order, and no start position is stored,
    // so the counts in each directory record must match what is pushed here.
    auto& t = client.Tables;
    clientstore::ScheduleRecord r;
    r.TypeLetter = type;
    r.Number = static_cast<int16_t>(number);
    r.Period = static_cast<int16_t>(period);
    r.EntryCount = static_cast<int16_t>(entries);
    r.LedgerCount = static_cast<int16_t>(ledgerLines);
    for (int i = 0; i < entries; ++i) {
      clientstore::EntryRecord e;
      // Four entries get the codes 0, 0, 1, 1: the control records carry no code.
      e.Code = static_cast<int16_t>(i < 2 ? 0 : 1);
      t.Entries.push_back(e);
    }
    t.EntryCount += entries;
    // Lines alternate 5.0 on code 5 and -5.0 on code 1, so an even number nets to nil and an odd
    // number leaves 5.0 over.
    for (int i = 0; i < ledgerLines; ++i) t.SummaryLedger.push_back({static_cast<int16_t>(i % 2 ? 1 : 5), i % 2 ? -5.0 : 5.0});
    t.LedgerCount += ledgerLines;
    t.Schedules.push_back(r);
    ++t.ScheduleCount;
  }
  void AddLine(int code, const std::string& formula, double result) {
    clientstore::CalcLine line;
    line.Code = static_cast<int16_t>(code);
    line.Formula = formula;
    // Brings the formula to its fixed length: a short one is padded with blanks, a longer one is
    // cut.
    line.Formula.resize(clientstore::CalcLine::kFormulaLength, ' ');
    line.Result = result;
    client.Tables.CalcLines.push_back(line);
    ++client.Tables.CalcLineCount;
  }
  void Dispatch(int id, const std::string& key, int row = 1, int col = 1) {
    ctx.ScreenId = id;
    // Only the Calculations screen gets its slot set here. For another screen the slot stays as
    // the last event or CellOf left it, so the caller sets ctx.WinSlot first where it matters.
    ctx.WinSlot = id == kCalculationsScreen ? kCalculationsSlot : ctx.WinSlot;
    ctx.CurRow = row;
    ctx.CurCol = col;
    ctx.ScreenKey = key;
    listwin::DispatchScreen(ctx);
  }
  void OpenCalculations() { Dispatch(kCalculationsScreen, "open"); }
  void Calc(const std::string& key, int row, int col = 1) { Dispatch(kCalculationsScreen, key, row, col); }
  std::string CellOf(int row, int col) {
    // Slot and screen id are not put back afterwards.
    ctx.WinSlot = kCalculationsSlot;
    ctx.ScreenId = kCalculationsScreen;
    return listwin::CellText(ctx, row, col);
  }
  std::vector<double> Column1() const {
    std::vector<double> out;
    // Starts at code 0 so that the index in the result is the code itself.
    for (int code = 0; code <= 999; ++code) out.push_back(client.TbFigures.At(code, 1));
    return out;
  }
  double Tb(int code) const { return client.TbFigures.At(code, 1); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& q : dialogs.asked) out.push_back(q.prompt + "|" + q.title + "|" + std::to_string(q.helpTopic));
    return out;
  }
  // Every text printed, sheet by sheet, in order.
  std::vector<std::string> Printed() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < printer.sheets.size(); ++i)
      for (const auto& t : printer.Texts(i)) out.push_back(t.text);
    return out;
  }

  clientstore::ClientState client;
  ScheduleState schedule;
  // Apart from the fixture's own dialogs: what the recompute asks here does not show in
  // Messages().
  ScriptDialogs quiet;
  NoFigureViews views;
  // Members are built in the order they are declared, so this stays below the state, views and
  // dialogs it is given, and above the screens that are given it.
  TrialBalanceRecompute recompute{program.settings, schedule, views, quiet};
  ScriptPrompts prompts;
  CalcLinks links;
  CountingNotices notices;
  RunLinks listLinks;
  schedules::testing::QuietSummaryLinks summaryLinks;
  CalculationsScreen calc{client, schedule, recompute, prompts, notices, links};
  DataScheduleList list{client, schedule, recompute, prompts, listLinks};
  SummaryScreens summaries{client, schedule, prompts, summaryLinks};
  ActiveSchedules active{client, prompts};
  listwin::testing::TestScreen editor, trialBalance;
  int editorPrints = 0;
  std::function<void(ListContext&)> onEditorPrint;
  platform::RecordingPrinter printer;
  listwin::ScriptedPrintDialog printDialog;
};

}  // namespace schedules::testing
