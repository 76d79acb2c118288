// The formed accounts saved as .docx in tab mode and in table mode at 10, 60 and 120
// pages of 50 rows, the package written to a temporary folder. The time must grow in
// step with the pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchWindows.h"
#include "output/WordOutput.h"
#include "platform/RecordingSurface.h"
#include "support/TempFolder.h"

namespace {

using namespace formatting;

// Answers each dialog without a user, so a save runs unattended under the name BENCH. Reported
// errors are only counted here, and Run reads the count after its timed loop.
class NameUi : public FormattingUi {
 public:
  int ShowMessage(const std::string&, const std::string&, const std::string&, int) override { return 1; }
  std::optional<std::string> AskLine(const std::string&, int, const std::string&, int) override { return "BENCH"; }
  std::optional<std::string> AskFileName(const std::string&, int, const std::string&, int) override {
    return "BENCH";
  }
  int ChooseOption(const std::string&, const std::string&, int, int) override { return 2; }  // overwrite
  void Beep() override {}
  void ReportError(const core::AppError&) override { ++errors; }
  int errors = 0;
};

// Progress calls do nothing, so no drawing is counted in the measured time.
class NoProgress : public FormingProgress {
 public:
  void ShowProgress(const std::string&) override {}
  void UpdateProgressBar(double) override {}
  void EndProgress() override {}
};

constexpr int kRowsPerPage = 50;

// `pageCount` pages of one layout each, every row a text and two figures.
struct Bench {
  explicit Bench(int pageCount) {
    program.fonts.FontSets.resize(3);
    program.fonts.FontSetNames.resize(3);
    program.fonts.AccountsCharWidth = 100;
    program.MaxPageWidth = 9000;
    program.settings.ClientDataPath = tmp.Root() + "/";
    client.ClientRef = "BENCH";
    std::filesystem::create_directories(tmp.Root() + "/BENCH");
    // The tables are sized before the loops below index Contents, LineTable and RowMap by number.
    // The text rows 1501 to 1550 lie between the 1500 and the 3500 passed here.
    SizeFormattingTables(state, 2, pageCount + 1, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.ContentsCount = pageCount;
    for (int k = 1; k <= pageCount; ++k) {
      state.Contents[static_cast<size_t>(k)].LayoutFileName = "L" + std::to_string(k) + std::string(7, ' ');
      state.Contents[static_cast<size_t>(k)].PageSettings = NewLayoutPageSettings();
      state.Contents[static_cast<size_t>(k)].FontSetCode = 2;
    }
    for (int i = 1; i <= kRowsPerPage; ++i) {
      // The literals are split after each \x01 because a hex escape takes in every hex digit that
      // follows: written in one piece, \x01 and 2 would become the single character \x012.
      state.LineTable[static_cast<size_t>(1500 + i)].Text = "\x01" "Line " + std::to_string(i) +
                                                            " of the notes to the accounts, see <PL1>\x01" "2"
                                                            "1,234\x01" "4" "(5,678)\x01" "6";
      state.RowMap[static_cast<size_t>(1500 + i)] = 1500 + i;
    }
    int row = 0;
    for (int p = 1; p <= pageCount; ++p) {
      for (int i = 1; i <= kRowsPerPage; ++i)
        pages.PageMap[static_cast<size_t>(++row)] = {static_cast<int16_t>(p), static_cast<int16_t>(1500 + i), 240};
      // Holds the last map row of page p, so page 3 gets 150.
      pages.PageTable[0][static_cast<size_t>(p)] = static_cast<int16_t>(row);
      pages.PageTable[1][static_cast<size_t>(p)] = static_cast<int16_t>(p);
    }
    pages.PageCount = static_cast<int16_t>(pageCount);
    // Row numbers are stored in 16 bits. 120 pages make 6000 rows, and at 50 rows a page the limit
    // of 32767 allows 655 pages.
    pages.PageRowCount = static_cast<int16_t>(row);
    ctx.Slot(kPageViewSlot).SlotRow = 1;
  }

  // Members are built in this order, and ctx, acc and word are given the ones above them, so each
  // must stay below what it uses. The constructor body fills the data only after word exists.
  testsupport::TempFolder tmp;
  core::ProgramState program;
  bench::BenchHost host;
  listwin::ListContext ctx{program, listwin::ListServices{nullptr, nullptr, nullptr, nullptr, &host, nullptr}};
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  NameUi ui;
  AccountsContext acc{state, pages, client, view, ui};
  NoProgress progress;
  platform::RecordingSurface measuring;
  output::WordOutputState st;
  output::WordOutput word{acc, ctx, st, output::WordOutputServices{progress, measuring, nullptr, nullptr}};
};

// The accounts are built once, outside the timed loop, and each iteration saves the same ones
// again.
void Run(benchmark::State& s, bool tables) {
  Bench b(static_cast<int>(s.range(0)));
  b.st.WordTableMode = tables;
  for (auto _ : s) {
    b.word.WriteAccountsToWord();
    benchmark::DoNotOptimize(b.st.WordDocument.get());
  }
  // A save that fails early would look fast, and NameUi shows nothing, so the run is marked as
  // failed here.
  if (b.ui.errors) s.SkipWithError("the run reported an error");
  s.counters["rows"] = b.pages.PageRowCount;
}

void BM_WordTabs(benchmark::State& s) { Run(s, false); }
void BM_WordTables(benchmark::State& s) { Run(s, true); }
BENCHMARK(BM_WordTabs)->Arg(10)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordTables)->Arg(10)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
