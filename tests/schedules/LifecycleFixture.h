#pragma once
// A small open year in memory behind the List of Data Schedules, with the real
// Insert, Delete and ledger update attached and every dialog scripted: no display.
//
// Ranges: the second section ends at 400 (the last code feeding control records), the
// highest code is 999 and the suspense code 998. Directory and rows:
//   row 1 heading 1, row 2 Opening Balances 1 (k1, entries),
//   rows 3 .. 5 headings 2 .. 4, row 6 Sales 1 (k2, entries with VAT),
//   rows 7 .. 14 headings 5 .. 12, row 15 Journals 1 (k3, posted), row 16 Journals 2
//   (k4, empty), row 17 Journals 4 (k5, empty), row 18 heading 13, row 19 heading 14.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <optional>

#include "../listwin/ListTestSupport.h"
#include "../support/TempFolder.h"
#include "ScriptDialogs.h"
#include "ScriptPrompts.h"
#include "schedules/DataScheduleEditor.h"
#include "schedules/DataScheduleList.h"
#include "schedules/LedgerPosting.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleLifecycle.h"
#include "support/QuietScheduleLinks.h"

namespace schedules::testing {

using clientstore::EntryRecord;
using clientstore::LedgerRecord;
using clientstore::ScheduleRecord;
using listwin::ListContext;

inline constexpr std::array<int16_t, 9> kRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};

using LifecyclePrompts = ScriptPrompts;

// The editor's cells answered from a queue (Esc when it is empty); the text each
// question started with is recorded.
class QueuedCells : public EditorCellAsker {
 public:
  std::optional<std::string> AskCell(ListContext&, const CellQuestion& q) override {
    defaults.push_back(q.Text);
    if (replies.empty()) return std::nullopt;
    std::optional<std::string> r = replies.front();
    replies.pop_front();
    return r;
  }
  std::deque<std::optional<std::string>> replies;
  std::vector<std::string> defaults;
};

class LifecycleLinks : public schedules::testing::LifecycleListLinks {
 public:
  int CheckControlTotals() override { return 0; }
  void HideTickedTotal() override { ++hides; }
  bool FillEmptySchedule(ListContext& ctx) override {
    ++fills;
    return fill ? fill(ctx) : false;
  }
  int hides = 0, fills = 0;
  // When set, the filling itself; true asks the number again.
  std::function<bool(ListContext&)> fill;
};

class CountingTrialBalance : public clientstore::TrialBalanceService {
 public:
  void RecomputeTrialBalance(clientstore::ClientState&) override {}
  void RecalcCurrentCalculations(clientstore::ClientState&) override { ++recalcs; }
  int recalcs = 0;
};

inline ScheduleRecord Schedule(char type, int number, int entries, int ledgerLines) {
  ScheduleRecord r;
  r.TypeLetter = type;
  r.Number = static_cast<int16_t>(number);
  r.EntryCount = static_cast<int16_t>(entries);
  r.LedgerCount = static_cast<int16_t>(ledgerLines);
  return r;
}

inline EntryRecord Entry(int code, double amount, double vat = 0) {
  EntryRecord e;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Vat = vat;
  return e;
}

// The cursor of the List of Data Schedules to `row`, then an event of the list ("ins",
// "del", "f4"). False, with no event, when the cursor could not be put there.
inline bool ListEventAt(ListContext& ctx, int row, const std::string& event) {
  listwin::SlotTables& t = ctx.Slot(kScheduleListSlot);
  t.SlotScrollRow = row;
  t.SlotScrollCol = 1;
  ctx.WinSlot = kScheduleListSlot;
  listwin::RepaintListWindow(ctx);
  if (t.SlotRow != row) return false;
  ctx.ScreenId = kScheduleListScreen;
  ctx.WinSlot = kScheduleListSlot;
  ctx.CurRow = row;
  ctx.ScreenKey = event;
  listwin::DispatchScreen(ctx);
  return true;
}

// An event of the data schedule editor at (row, col).
inline void EditorEvent(ListContext& ctx, const std::string& key, int row, int col = 1) {
  ctx.ScreenId = kScheduleEditorScreen;
  ctx.WinSlot = kScheduleEditorSlot;
  ctx.CurRow = row;
  ctx.CurCol = col;
  ctx.ScreenKey = key;
  listwin::DispatchScreen(ctx);
}

struct LifecycleFixture : listwin::testing::ListFixture {
  LifecycleFixture() {
    program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
    program.settings.AccountRanges = kRanges;
    program.settings.ClientDataPath = folder.Root();
    program.EntryCapacity = 1000;
    client.ClientRef = "DEMO3";
    client.YearCode = "310325";
    client.YearPrefix = "2503";
    client.TbFigures.Resize(999, 3);
    auto& t = client.Tables;
    t.Schedules = {{}, Schedule('A', 1, 4, 0), Schedule('D', 1, 4, 0), Schedule('L', 1, 0, 2), Schedule('L', 2, 0, 0),
                   Schedule('L', 4, 0, 0)};
    t.ScheduleCount = 5;
    // Opening balances without control codes; Sales 1 with VAT control 220 and total
    // control 100, its control amounts as keying leaves them.
    t.Entries = {{},         Entry(0, 0),   Entry(0, 0),  Entry(200, 1000), Entry(300, -1000),
                 Entry(220, 30), Entry(100, -180), Entry(400, 120, 20), Entry(400, 60, 10)};
    t.EntryCount = 8;
    t.SummaryLedger = {{}, {300, 25}, {301, -25}};
    t.LedgerCount = 2;
    t.CalcLines.assign(1, {});
    Recompute();
    lifecycle.emplace(client, schedule, list, prompts, links, trialBalance, notices);
    list.AttachLifecycle(*lifecycle);
    links.lifecycle = &*lifecycle;
    RegisterDataScheduleList(ctx, list);
    OpenList();
  }
  void OpenList() {
    ctx.ScreenId = kScheduleListScreen;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
  }
  // The cursor to `row`, then an event of the list ("ins", "del", "f4").
  void At(int row, const std::string& event) { ASSERT_TRUE(ListEventAt(ctx, row, event)) << "row " << row; }
  // Column 1 built whole from the directory.
  std::vector<double> Rebuilt() const {
    clientstore::ClientState copy;
    CopyYear(client, copy);
    ScheduleState s;
    NoFigureViews views;
    ScriptDialogs quiet;
    RecomputeTrialBalance(copy, kRanges, s, views, quiet);
    return Column1(copy);
  }
  // The year's tables and figures (a client state holds its lock and is not copied).
  static void CopyYear(const clientstore::ClientState& from, clientstore::ClientState& to) {
    to.Tables = from.Tables;
    to.TbFigures = from.TbFigures;
    to.CurrentPeriod = from.CurrentPeriod;
  }
  static std::vector<double> Column1(const clientstore::ClientState& c) {
    std::vector<double> out;
    for (int code = 0; code <= c.TbFigures.HighestCode(); ++code) out.push_back(c.TbFigures.At(code, 1));
    return out;
  }
  void Recompute() {
    ScheduleState s;
    NoFigureViews views;
    ScriptDialogs quiet;
    RecomputeTrialBalance(client, kRanges, s, views, quiet);
  }
  // Column 1 as kept step by step equals to the penny what the recompute builds.
  void ExpectSettled() const {
    const std::vector<double> kept = Column1(client), rebuilt = Rebuilt();
    for (size_t code = 1; code < kept.size(); ++code)
      EXPECT_LT(std::fabs(kept[code] - rebuilt[code]), 0.005) << "code " << code;
  }
  double Tb(int code) const { return client.TbFigures.At(code, 1); }
  std::vector<char> Types() const {
    std::vector<char> out;
    for (int i = 1; i <= client.Tables.ScheduleCount; ++i) out.push_back(client.Tables.Schedules[i].TypeLetter);
    return out;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& q : dialogs.asked) out.push_back(q.prompt + "|" + q.title + "|" + std::to_string(q.helpTopic));
    return out;
  }

  testsupport::TempFolder folder;
  clientstore::ClientState client;
  ScheduleState schedule;
  LifecyclePrompts prompts;
  LifecycleLinks links;
  CountingNotices notices;
  CountingTrialBalance trialBalance;
  DataScheduleList list{client, schedule, trialBalance, prompts, links};
  std::optional<ScheduleLifecycle> lifecycle;
};

}  // namespace schedules::testing
