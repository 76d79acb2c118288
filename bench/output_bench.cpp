// Appending a formed layout's lines to the display rows, each measured for its row
// height, and the width check of that layout, over 500, 5,000 and 50,000 formed lines:
// each line is split and its cells measured once, so the time grows in step with the
// lines.

#include <benchmark/benchmark.h>

#include <string>

#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"
#include "listwin/Contract.h"
#include "output/AccountsOutput.h"
#include "output/LayoutWidths.h"
#include "platform/RecordingSurface.h"

namespace {

std::string Cell(int column, const std::string& text) { return text + "\x01" + static_cast<char>(48 + column); }

void BM_CheckLayoutWidths(benchmark::State& st) {
  const int lines = static_cast<int>(st.range(0));
  core::FontState fonts;
  fonts.FontSets.resize(7);
  fonts.FontSetNames.resize(7);
  for (auto& e : fonts.FontSets) e.FontSize = 10;
  fonts.AccountsCharWidth = 100;
  formatting::FormattingState state;
  state.LineTable.resize(static_cast<size_t>(lines) + 1);
  for (int i = 1; i <= lines; ++i)
    state.LineTable[static_cast<size_t>(i)].Text = "\x01" + Cell(2, "Line " + std::to_string(i) + " of the note") +
                                                   Cell(4, "(" + std::to_string(i * 7) + ")") + Cell(6, "1,234 ");
  platform::RecordingSurface surface;
  surface.recording = false;
  output::WidthCheckFonts in{fonts, 0, "\xA3", nullptr};
  for (auto _ : st) {
    formatting::PageLayoutValues page;
    page.PageWidth = 9000;
    page.ColumnWidths = {0, 200, 5000, 100, 1500, 100, 1500};
    page.FigureWidths[4] = page.FigureWidths[6] = 1200;
    benchmark::DoNotOptimize(output::CheckLayoutWidths(surface, in, page, 6, state, 1, lines, "NOTES", 2));
  }
  st.SetComplexityN(lines);
}
BENCHMARK(BM_CheckLayoutWidths)->Arg(500)->Arg(5000)->Arg(50000)->Complexity(benchmark::oN);

// The forming driver's step for each formed line of a layout: the line becomes the next
// display row and its height is measured (`AddFormedLine`), column 2 wrapping across the
// empty columns after it.
void BM_AddFormedLine(benchmark::State& st) {
  const int lines = static_cast<int>(st.range(0));
  core::ProgramState program;
  program.fonts.FontSets.resize(3);
  program.fonts.FontSetNames.resize(3);
  for (auto& e : program.fonts.FontSets) e.FontSize = 10;
  program.TwipsPerPixelX = program.TwipsPerPixelY = 15;
  listwin::ListContext ctx{program, listwin::ListServices{}};
  platform::RecordingSurface surface;
  surface.recording = false;
  output::AccountsOutput out{ctx, surface};
  formatting::PageLayoutValues page;
  page.StandardColumns = 6;
  page.ColumnWidths = {0, 200, 5000, 100, 1500, 100, 1500};

  formatting::FormattingState formed;
  formatting::SizeFormattingTables(formed, 1, 2, {0, 10, 10 + lines, 10 + 2 * lines}, {0, 10, 10, 10 + lines});
  for (int i = 1; i <= lines; ++i)
    formed.LineTable[static_cast<size_t>(10 + i)].Text =
        "\x01" + Cell(2, "Line " + std::to_string(i) + " of the note, long enough to wrap once or twice") +
        (i % 3 == 0 ? Cell(4, "(" + std::to_string(i * 7) + ")") : std::string());
  formed.CurrentContents = 1;
  formed.ContentsCount = 1;
  for (auto _ : st) {
    st.PauseTiming();
    formatting::FormattingState state = formed;
    st.ResumeTiming();
    formatting::InsertFormedLayout(state, lines, [&](formatting::LineRecord& line) {
      formatting::MeasureFormedRow(line, page, 2, [&](const std::string& text,
                                                       const formatting::PageLayoutValues& values, int set) {
        return out.MeasureLineHeight(text, values, set);
      });
    });
    benchmark::DoNotOptimize(state.RowSectionEnd[3]);
  }
  st.SetComplexityN(lines);
}
BENCHMARK(BM_AddFormedLine)->Arg(500)->Arg(5000)->Arg(50000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
