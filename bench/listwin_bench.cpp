// Painting and scrolling a list window of many rows with no display: the cost of one
// screenful (a page move, a jump to the end, a full repaint) must not grow with the
// number of rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchWindows.h"
#include "listwin/CellEditing.h"
#include "listwin/Contract.h"
#include "listwin/PromptBar.h"
#include "listwin/ListCsv.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListKeys.h"
#include "listwin/ListWindow.h"
#include "platform/RecordingPrinter.h"
#include "platform/RecordingSurface.h"

namespace {

using namespace listwin;

using bench::BenchHost;
using bench::BenchPort;

struct Bench {
  explicit Bench(int rows) {
    program.fonts.FontSets.resize(2);
    program.fonts.FontSets[1].LineHeight = 240;
    ctx.RegisterScreen(3090, [this, rows](ListContext& c) {
      c.ScreenId = 3090;
      c.WinSlot = 1;
      if (c.ScreenKey == "open") {
        c.ColumnSpec = ",,1,R,Code,5,L,Name,30,R,Dr,11,R,Cr,11,";
        SlotTables& t = c.Slot(1);
        t.SlotKeys = "PH00ffEPE0000E";
        t.SlotMode = 1;
        t.SlotSpareRow = 0;
        t.SlotRowCount = rows;
        t.SlotFirstRow = 1;
        c.StartRow = 1;
        OpenListWindow(c);
      } else if (c.ScreenKey.empty()) {
        c.ScreenText = c.CurCol == 2 ? "Account name" : c.CurCol == 1 ? std::to_string(c.CurRow) : "1234.56";
      }
    });
    ctx.ScreenId = 3090;
    ctx.ScreenKey = "open";
    DispatchScreen(ctx);
  }
  core::ProgramState program;
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  BenchHost host;
  ListContext ctx{program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};
};

// Page Down through the list and back to the top: each page shifts the rows and
// paints only those that came into view.
void BM_PageThroughList(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) ListKeyDown(b.ctx, 1, kKeyPageDown, 0);
    ListKeyDown(b.ctx, 1, kKeyHome, 0);
  }
  benchmark::DoNotOptimize(b.ctx.Slot(1).SlotRow);
}

// End and Home: a jump across the whole list repaints one screenful.
void BM_JumpEndHome(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ListKeyDown(b.ctx, 1, kKeyEnd, 0);
    ListKeyDown(b.ctx, 1, kKeyHome, 0);
  }
  benchmark::DoNotOptimize(b.ctx.Slot(1).SlotRow);
}

// One row down and one row back up in the middle of the list, in turn: each shifts the
// painted rows through the off-screen picture and paints only the rows that came into
// view, so the cost and the drawing calls stay the same whatever the number of rows.
void BM_ScrollOneRow(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  SlotTables& t = b.ctx.Slot(1);
  t.SlotScrollRow = static_cast<int>(state.range(0)) / 2;
  RepaintListWindow(b.ctx);
  const int top = t.SlotShownTop, below = t.SlotShownBottom + 1;
  auto* port = static_cast<BenchPort*>(b.ctx.Window(1).port.get());
  long long before = port->grid.calls;
  for (auto _ : state) {
    t.SlotScrollRow = below;
    ScrollWindow(b.ctx);
    t.SlotScrollRow = top;
    ScrollWindow(b.ctx);
  }
  if (t.SlotShownTop != top) state.SkipWithError("the window did not come back to its top row");
  state.counters["draws"] =
      benchmark::Counter(static_cast<double>(port->grid.calls - before), benchmark::Counter::kAvgIterations);
}

// Every visible row painted again.
void BM_RefreshRowCount(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  b.ctx.Slot(1).SlotScrollRow = static_cast<int>(state.range(0)) / 2;
  RepaintListWindow(b.ctx);
  for (auto _ : state) RefreshRowCount(b.ctx);
  benchmark::DoNotOptimize(b.ctx.Slot(1).SlotShownTop);
}

// The Database in a row store of n rows, its entry column open in the multi-line
// editor in the middle of the list.
struct EditBench {
  explicit EditBench(int rows) {
    program.fonts.FontSets.resize(2);
    program.fonts.FontSets[1].LineHeight = 240;
    ctx.rowShared.DefaultRowHeight = [] { return 240; };
    ctx.Prompts = &prompts;
    auto store = std::make_unique<ccz>(ctx.rowShared);
    store->zf = 14;
    ctx.rowShared.TableInfo[14].ColumnCount = 3;
    store->Insa(1, rows);
    for (int r = 1; r <= rows; ++r) {
      store->Puts(r, 1, std::to_string(r));
      store->Puts(r, 2, "Title");
      store->Puts(r, 3, "Entry text");
    }
    ctx.RowStores[14] = std::move(store);
    ctx.RegisterScreen(1050, [rows](ListContext& c) {
      c.ScreenId = 1050;
      c.WinSlot = 14;
      if (c.ScreenKey == "open") {
        c.ColumnSpec = ",,1,L,No,4,L,Title,20,L,Entry,40,";
        SlotTables& t = c.Slot(14);
        t.SlotKeys = "PHIU4FEPEDRDLE";
        t.SlotMode = 1;
        t.SlotSpareRow = 0;
        t.SlotRowCount = rows;
        t.SlotFirstRow = 1;
        OpenListWindow(c);
      } else if (c.ScreenKey.empty()) {
        c.ScreenText = c.RowStore(14)->Gets(c.CurRow, c.CurCol);
      }
    });
    ctx.rowShared.TableInfo[14].CursorRow = static_cast<int16_t>(rows / 2);
    ctx.ScreenId = 1050;
    ctx.ScreenKey = "open";
    DispatchScreen(ctx);
    SlotTables& t = ctx.Slot(14);
    t.SlotScrollCol = 3;
    RepaintListWindow(ctx);
    ctx.EditLineBreaks = -1;
    prompts.PromptMaxLen = 3000;
    EntryLineGotFocus(ctx, 14);
  }
  core::ProgramState program;
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  BenchHost host;
  PromptVariables prompts;
  ListContext ctx{program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};
};

// One keystroke in the multi-line editor: the cell stored, the row measured and
// repainted. The cost must not depend on the number of rows.
void BM_Text2Keystroke(benchmark::State& state) {
  EditBench b(static_cast<int>(state.range(0)));
  CellEditState& e = b.ctx.CellEdits[14];
  if (!e.Text2.visible) state.SkipWithError("the multi-line editor did not open");
  std::string text = e.Text2.text;
  bool grow = true;
  for (auto _ : state) {
    // Typed and taken back in turn, so that the row keeps its height.
    std::string next = grow ? text + "x" : text;
    grow = !grow;
    MultiLineChanged(b.ctx, 14, next, static_cast<int>(next.size()), static_cast<int>(next.size()));
  }
  benchmark::DoNotOptimize(b.ctx.RowStore(14)->CellString(static_cast<int>(state.range(0)) / 2));
}

BENCHMARK(BM_Text2Keystroke)->Arg(200)->Arg(2000)->Arg(20000);
// The whole list as CSV text (the file's bytes, without the disk).
void BM_ListCsvText(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ListCsvText(b.ctx));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole list printed on a printer that counts its drawing calls.
void BM_PrintList(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  platform::RecordingPrinter printer;
  printer.recording = false;
  ScriptedPrintDialog dialog;
  b.ctx.ListPrinter = &printer;
  b.ctx.PrintDialogs = &dialog;
  b.ctx.PrintClock = [] { return std::string("12:00"); };
  for (auto _ : state) {
    b.ctx.WinSlot = 1;
    b.ctx.ScreenId = 3090;
    PrintCurrentList(b.ctx);
    printer.sheets.clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ListCsvText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageThroughList)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_JumpEndHome)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RefreshRowCount)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ScrollOneRow)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
