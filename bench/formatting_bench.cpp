// Splitting and joining layout lines (done for every row drawn, measured or exported)
// and re-forming one layout inside formed accounts of growing size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "formatting/FormingDriver.h"
#include "formatting/FormingEngine.h"
#include "formatting/LayoutLine.h"
#include "formatting/LineTable.h"
#include "formatting/PagingEngine.h"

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

// Forming a format of `layouts` layouts of 50 lines each (50, 500 and 5,000 lines) over
// a code list of 1,000 codes: formulas, ranges, a listing, totals, a jump and a
// Database text on every layout. The cost must grow in step with the lines.
class SilentUi : public formatting::FormattingUi {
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
class BenchClient : public formatting::FormingClient {
 public:
  int DatabaseRowCount() const override { return 10; }
  std::string DatabaseText(int row, int column) const override { return "Entry " + std::to_string(row); }
  std::optional<double> DateValue(const std::string&) const override { return 45000.0; }
  std::string TimeText() const override { return "12:00"; }
  std::string AskText(const std::string&, const std::string&, int) override { return "1"; }
  void BusyOn() override {}
  void BusyOff() override {}
};

std::string Cell(int n, const std::string& text) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  cells[static_cast<size_t>(n)] = text;
  return formatting::JoinLayoutLine(cells, attrs);
}
std::string Cells2(const std::string& description, const std::string& figure) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  cells[2] = description;
  cells[4] = figure;
  return formatting::JoinLayoutLine(cells, attrs);
}

void BM_FormFormat(benchmark::State& bench) {
  const int layouts = static_cast<int>(bench.range(0));
  formatting::FormattingState state;
  formatting::SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
  formatting::PageLayoutValues page;
  page.ColumnWidths = {0, 400, 3000, 400, 1100, 100, 1100};
  page.FigureWidths = {0, 0, 0, 0, 1100, 0, 1100};
  core::TbFigures tb(1000, 3);
  core::CodeList codes(1001);
  for (int k = 1; k <= 1000; ++k) {
    codes[static_cast<size_t>(k)].name = "Account " + std::to_string(k);
    codes[static_cast<size_t>(k)].lockType = 'A';
    tb.Ref(k, 1) = k * 1.25;
    tb.Ref(k, 2) = (k % 7) * 3.5;
  }
  SilentUi ui;
  BenchClient client;
  formatting::FormingInputs inputs{state, page, tb, codes, ui, client};
  inputs.AccountRanges = {0, 300, 700, 900, 1000, 0, 0, 0, 1};
  inputs.YearColumnMap = {0, 1, 2, 3};
  std::vector<std::string> layout;
  for (int block = 0; block < 5; ++block) {
    const int base = block * 150 + 1;
    layout.push_back(Cells2("Sales", "-C" + std::to_string(base) + ":" + std::to_string(base + 99)));
    layout.push_back(Cells2("Costs", "+C" + std::to_string(base + 100) + "-C" + std::to_string(base + 101)));
    layout.push_back(Cells2("  C", "+C" + std::to_string(base + 102) + ":" + std::to_string(base + 106)));
    layout.push_back(Cells2("*Z", ""));
    layout.push_back(Cells2("Note [t3] from [Tdate]", ""));
    layout.push_back(Cell(1, "*Z"));
    layout.push_back(Cells2("Subtotal", "S"));
    layout.push_back(Cells2("/ACW", "+C999=T"));
    layout.push_back(Cells2("Retained \\profit\\loss\\ for the year", "+C999"));
    layout.push_back(Cells2("Total", "T"));
  }
  long long lines = 0;
  for (auto _ : bench) {
    for (int k = 0; k < layouts; ++k) {
      formatting::EmptyWorkSections(state);
      for (size_t i = 0; i < layout.size(); ++i) state.LineTable[i + 1].Text = layout[i];
      state.SectionEnd[1] = static_cast<int>(layout.size());
      formatting::FormingEngine engine(inputs);
      engine.ColumnCount = 6;
      engine.LastYearColumn = 6;
      engine.FormLayout();
      lines += static_cast<long long>(layout.size());
      benchmark::DoNotOptimize(state.SectionEnd[2]);
    }
  }
  bench.counters["layout_lines"] = static_cast<double>(layouts) * 50;
  bench.SetItemsProcessed(lines);
}
BENCHMARK(BM_FormFormat)->Arg(1)->Arg(10)->Arg(100);

// Paging formed accounts of 250, 1,000 and 4,000 lines in entries of 50 lines: two
// header lines each, every third entry a block, a pair of empty lines every ten lines,
// on A4 pages. The cost must grow in step with the lines.
void BM_PageAccounts(benchmark::State& bench) {
  const int lines = static_cast<int>(bench.range(0));
  const int entries = lines / 50;
  formatting::FormattingState state;
  formatting::SizeFormattingTables(state, 4, 150, {0, 250, 1500, 6000}, {0, 250, 1500, 6000});
  const std::string text = formatting::JoinLayoutLine(formatting::LineCells{"", "", "Line"}, formatting::CellAttrs{});
  int line = state.SectionLimit[2];
  for (int k = 1; k <= entries; ++k) {
    formatting::ContentsRecord& c = state.Contents[static_cast<size_t>(k)];
    c.ContentsColumn = k % 3 == 0 ? '2' : '1';
    c.PageType = k % 3 == 0 ? 'B' : 'C';
    c.HeaderLines = 2;
    c.PagingStatus = 'I';
    c.LineCount = 50;
    for (int i = 0; i < 50; ++i) {
      ++line;
      state.LineTable[static_cast<size_t>(line)] = {i % 10 >= 8 ? std::string("\x01") : text, 0, 240};
      state.RowMap[static_cast<size_t>(line)] = line;
    }
  }
  state.ContentsCount = entries;
  state.SectionEnd[3] = state.RowSectionEnd[3] = line;
  const formatting::PagingSettings settings{16838, 1440, 1440, 240, 15};
  formatting::FormedPages pages;
  for (auto _ : bench) {
    formatting::PageAccounts(state, settings, pages);
    benchmark::DoNotOptimize(pages.PageCount);
  }
  bench.SetItemsProcessed(bench.iterations() * lines);
}
BENCHMARK(BM_PageAccounts)->Arg(250)->Arg(1000)->Arg(4000);

// Fitting formed accounts of 300, 1,500 and 3,500 lines (entries of 50 lines, every
// other one spanning the whole usable width) to another paper size: each entry's page
// settings loaded and column 2 rewritten, every row built again and every line measured
// by a stand-in that reads its text. The cost must grow in step with the lines.
void BM_RefitFormedLines(benchmark::State& bench) {
  const int lines = static_cast<int>(bench.range(0));
  const int entries = (lines + 49) / 50;
  formatting::FormattingState state;
  formatting::SizeFormattingTables(state, 4, 150, {0, 250, 1500, 5000}, {0, 250, 1500, 5000});
  const std::string text = TypicalLine(8);
  std::string fullWidth = formatting::NewLayoutPageSettings();
  std::string ownWidth = fullWidth;
  ownWidth[4] = ' ';
  int line = state.SectionLimit[2];
  for (int k = 1; k <= entries; ++k) {
    formatting::ContentsRecord& c = state.Contents[static_cast<size_t>(k)];
    c.PageSettings = k % 2 == 0 ? fullWidth : ownWidth;
    c.FontSetCode = 2;
    c.LineCount = static_cast<int16_t>(std::min(50, lines - (line - state.SectionLimit[2])));
    for (int i = 0; i < c.LineCount; ++i) {
      ++line;
      state.LineTable[static_cast<size_t>(line)] = {i % 10 == 9 ? std::string() : text, 0, 240};
      state.RowMap[static_cast<size_t>(line - state.SectionLimit[2] + state.RowSectionLimit[2])] = line;
    }
  }
  state.ContentsCount = entries;
  state.SectionEnd[3] = line;
  state.RowSectionEnd[3] = line - state.SectionLimit[2] + state.RowSectionLimit[2];
  const formatting::MeasureLine measure = [](const std::string& lineText, const formatting::PageLayoutValues& page,
                                             int) { return 200 + static_cast<int>(lineText.size()) % 40 + page.ColumnWidths[2] % 7; };
  int maxPageWidth = 9000;
  for (auto _ : bench) {
    maxPageWidth = maxPageWidth == 9000 ? 9600 : 9000;
    formatting::RefitFormedLines(state, 120, maxPageWidth, 9, measure, [](int) {});
    benchmark::DoNotOptimize(state.RowSectionEnd[3]);
  }
  bench.SetItemsProcessed(bench.iterations() * lines);
}
BENCHMARK(BM_RefitFormedLines)->Arg(300)->Arg(1500)->Arg(3500);

}  // namespace

BENCHMARK_MAIN();
