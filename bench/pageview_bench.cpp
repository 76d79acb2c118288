// The accounts page view drawn by the accounts output with no display: opened at the
// last page of 10, 60 and 120 pages, and scrolled by one row at 700 and 7,000 rows. The
// cost must grow with neither the pages nor the rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchWindows.h"
#include "formatting/PageViewScreen.h"
#include "listwin/ListWindow.h"
#include "output/AccountsOutput.h"
#include "platform/RecordingSurface.h"
#include "support/QuietAccountsLinks.h"

namespace {

using namespace formatting;

using bench::BenchHost;
using bench::BenchPort;

class NoUi : public FormattingUi {
 public:
  int ShowMessage(const std::string&, const std::string&, const std::string&, int) override { return 1; }
  std::optional<std::string> AskLine(const std::string&, int, const std::string&, int) override { return {}; }
  std::optional<std::string> AskFileName(const std::string&, int, const std::string&, int) override {
    return {};
  }
  int ChooseOption(const std::string&, const std::string&, int, int) override { return 0; }
  void Beep() override {}
  void ReportError(const core::AppError&) override {}
};

constexpr int kRowsPerPage = 50;

// `pageCount` pages of one entry each, every page `rowsPerPage` rows of 240 twips drawn
// from the same formed lines, the last row of each page a filler row.
struct Bench {
  explicit Bench(int pageCount, int rowsPerPage = kRowsPerPage) {
    program.fonts.FontSets.resize(3);
    program.fonts.FontSetNames.resize(3);
    program.fonts.FontSets[1].LineHeight = 240;
    program.fonts.FontSets[2].LineHeight = 240;
    SizeFormattingTables(state, 2, pageCount + 1, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.CurrentFormat = 1;
    state.FormatCount = 1;
    state.ContentsCount = pageCount;
    for (int k = 1; k <= pageCount; ++k) {
      state.Contents[static_cast<size_t>(k)].LayoutFileName = "L" + std::to_string(k) + std::string(7, ' ');
      state.Contents[static_cast<size_t>(k)].PageSettings = NewLayoutPageSettings();
      state.Contents[static_cast<size_t>(k)].LineCount = static_cast<int16_t>(rowsPerPage);
    }
    for (int i = 1; i <= rowsPerPage; ++i) {
      state.LineTable[static_cast<size_t>(1500 + i)].Text =
          "\x01" "Line " + std::to_string(i) + " of the notes to the accounts\x01" "2" "1,234 \x01" "4";
      state.RowMap[static_cast<size_t>(1500 + i)] = 1500 + i;
    }
    int row = 0;
    for (int p = 1; p <= pageCount; ++p) {
      for (int i = 1; i < rowsPerPage; ++i)
        pages.PageMap[static_cast<size_t>(++row)] = {static_cast<int16_t>(p), static_cast<int16_t>(1500 + i), 240};
      pages.PageMap[static_cast<size_t>(++row)] = {0, 0, 240};
      pages.PageTable[0][static_cast<size_t>(p)] = static_cast<int16_t>(row);
      pages.PageTable[1][static_cast<size_t>(p)] = static_cast<int16_t>(p);
    }
    pages.PageCount = static_cast<int16_t>(pageCount);
    pages.PageRowCount = static_cast<int16_t>(row);
    ctx.hooks = &forward;
    RegisterAccountsPageView(ctx, screen);
  }

  void OpenAtLastPage() { OpenAt(pages.PageCount); }
  void OpenAt(int page) {
    listwin::CloseListWindow(ctx, kPageViewSlot);
    view.CurrentPage = page;
    state.CurrentContents = page;
    ctx.ScreenId = kPageViewScreen;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
  }

  core::ProgramState program;
  BenchHost host;
  listwin::ListContext ctx{program, listwin::ListServices{nullptr, nullptr, nullptr, nullptr, &host, nullptr}};
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  NoUi ui;
  AccountsContext acc{state, pages, client, view, ui};
  formatting::testing::QuietAccountsLinks links;
  platform::RecordingSurface measuring;
  output::AccountsOutput out{ctx, measuring};
  PageViewHooks hooks{acc, out};
  listwin::Detached<PageViewListHooks> forward{hooks, state};
  int formingMode = 0;
  AccountsPageView screen{acc, links, hooks, formingMode};
};

void BM_PageViewOpenAtLastPage(benchmark::State& st) {
  Bench b(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    b.OpenAtLastPage();
    benchmark::DoNotOptimize(b.ctx.StartRow);
  }
  st.counters["rows"] = b.pages.PageRowCount;
  // Drawing calls per opening: the same screenful whatever the pages.
  auto* port = static_cast<BenchPort*>(b.ctx.Window(kPageViewSlot).port.get());
  st.counters["draws"] = benchmark::Counter(static_cast<double>(port->grid.calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PageViewOpenAtLastPage)->Arg(10)->Arg(60)->Arg(120);

// One row down and back up in the middle of the formed pages, in turn: the painted rows
// are shifted through the off-screen picture and only the rows that came into view are
// drawn, at 700 rows as at 7,000 (10 and 100 pages of 70 rows).
void BM_PageViewScrollOneRow(benchmark::State& st) {
  const int rows = static_cast<int>(st.range(0));
  constexpr int kRows = 70;
  Bench b(rows / kRows, kRows);
  b.OpenAt(b.pages.PageCount / 2);
  listwin::SlotTables& t = b.ctx.Slot(kPageViewSlot);
  b.ctx.WinSlot = kPageViewSlot;
  const int top = t.SlotShownTop, below = t.SlotShownBottom + 1;
  auto* port = static_cast<BenchPort*>(b.ctx.Window(kPageViewSlot).port.get());
  long long before = port->grid.calls;
  for (auto _ : st) {
    t.SlotScrollRow = below;
    listwin::ScrollWindow(b.ctx);
    t.SlotScrollRow = top;
    listwin::ScrollWindow(b.ctx);
  }
  if (t.SlotShownTop != top) st.SkipWithError("the view did not come back to its top row");
  st.counters["rows"] = b.pages.PageRowCount;
  st.counters["draws"] =
      benchmark::Counter(static_cast<double>(port->grid.calls - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PageViewScrollOneRow)->Arg(700)->Arg(7000);

}  // namespace

BENCHMARK_MAIN();
