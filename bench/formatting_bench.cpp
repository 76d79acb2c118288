// Splitting and joining layout lines (done for every row drawn, measured or exported)
// and re-forming one layout inside formed accounts of growing size.
#include <benchmark/benchmark.h>

#include <string>

#include "formatting/LayoutLine.h"
#include "formatting/LineTable.h"

namespace {

std::string TypicalLine(int columns) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  cells[2] = "Turnover and other operating income <N>";
  attrs[2][formatting::kCellStyle] = 1;
  for (int n = 4; n <= columns; n += 2) {
    cells[static_cast<size_t>(n)] = "=1000-1999*" + std::to_string(n);
    attrs[static_cast<size_t>(n)][formatting::kCurrencyPrefix] = 1;
  }
  return formatting::JoinLayoutLine(cells, attrs);
}

void BM_SplitAndJoin(benchmark::State& bench) {
  const std::string line = TypicalLine(static_cast<int>(bench.range(0)));
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  for (auto _ : bench) {
    formatting::SplitLayoutLine(line, cells, attrs);
    benchmark::DoNotOptimize(formatting::JoinLayoutLine(cells, attrs));
  }
}
BENCHMARK(BM_SplitAndJoin)->Arg(6)->Arg(14)->Arg(30);

// Formed accounts of `entries` layouts of 50 lines; the first one is removed and
// inserted again, which moves every later line and row once.
void BM_ReformFirstLayout(benchmark::State& bench) {
  const int entries = static_cast<int>(bench.range(0));
  formatting::FormattingState state;
  formatting::SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
  state.ContentsCount = entries;
  formatting::ResetFormedAccounts(state);
  const std::string line = TypicalLine(8);
  auto form = [&](int k) {
    formatting::LayoutLineOffset(state, k);
    formatting::RemoveLayoutLines(state);
    for (int i = 1; i <= 50; ++i) state.LineTable[static_cast<size_t>(250 + i)].Text = line;
    formatting::InsertFormedLayout(state, 50, [](formatting::LineRecord& l) { l.RowHeight = 240; });
  };
  for (int k = 1; k <= entries; ++k) form(k);
  for (auto _ : bench) form(1);
}
BENCHMARK(BM_ReformFirstLayout)->Arg(4)->Arg(16)->Arg(39);

}  // namespace

BENCHMARK_MAIN();
