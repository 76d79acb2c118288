// The spreadsheet transfer and find and replace, each at 1,000, 8,000 and 30,000 rows
// or entries: a CSV source loaded and transferred through 300 code pairs; Find Next
// from the first entry to a match on the last; Replace All in the narrative column and
// in the code column of a year with 150 calculation lines. The time should grow in
// step with the rows.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "clientstore/ClientState.h"
#include "schedules/Calculations.h"
#include "schedules/FindReplace.h"
#include "schedules/Recompute.h"
#include "schedules/Transfer.h"

namespace {

// Sets up inputs for two separate parts of the schedules code and times them. The CSV run needs
// only text, a column mapping and canned answers. The find and replace runs share Year, which
// wires a client, a recompute and a replacer to one silent set of windows and dialogs, and offers
// the entries through a grid. Finding can reuse one Year for the whole run, whereas replacing uses
// up its matches and so gets a new Year for each pass, built while the clock is stopped.
constexpr std::array<int16_t, 9> kRanges = {0, 299, 499, 799, 999, 998, 996, 997, 1};

// Gives one of 300 codes, repeating after that: 305 becomes C005. For k from 0 up the text is four
// characters and its terminator, well within the buffer.
std::string OtherCode(int k) {
  char text[8];
  std::snprintf(text, sizeof text, "C%03d", k % 300);
  return text;
}

// Every question answered with code 100.
struct Answers : schedules::TransferQuestions {
  std::optional<int> PickCode(const std::string&, const std::string&) override { return 100; }
  // Takes choice 1 whatever the options are, so a transfer never waits for a user.
  int Choose(const std::string&, const std::string&, const std::vector<std::string>&, int) override { return 1; }
};

void BM_CsvTransfer(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::string csv;
  // The comma inside the quoted name makes the reader honour quotes; a plain split would shift the
  // later columns. Row 305 reads 31/03/2024,"Customer 305, Ltd",C005,45.50,2.10.
  for (int r = 0; r < rows; ++r)
    csv += "31/03/2024,\"Customer " + std::to_string(r) + ", Ltd\"," + OtherCode(r) + "," +
           std::to_string(10 + r % 90) + ".50,2.10\r\n";
  schedules::TransferMapping base;
  // Each field is given the number of its CSV column as text, so these five must follow the order
  // in which the rows above are written.
  base.Data[schedules::kFieldDate] = " 1";
  base.Data[schedules::kFieldNarrative1] = " 2";
  base.Data[schedules::kFieldOtherCode] = " 3";
  base.Data[schedules::kFieldDebit] = " 4";
  base.Data[schedules::kFieldVat] = " 5";
  // Covers every code that OtherCode can return, so each row finds a pair. The targets run from 1
  // to 300, within the entry limit of 499 set below.
  for (int k = 0; k < 300; ++k) base.AddPair({OtherCode(k) + "\t", 1 + k % 499});
  schedules::TransferSetup setup;
  setup.ScheduleName = "Bench";
  setup.ScheduleType = 4;
  setup.CodeEntryLimit = kRanges[2];
  setup.HighestCode = kRanges[4];
  setup.SuspenseCode = kRanges[5];
  Answers answers;
  for (auto _ : state) {
    const schedules::TransferSource source = schedules::ReadCsvSource(csv);
    // Each pass works on its own copy of base, so nothing one transfer does to the mapping can
    // carry into the next. The copy and the reading of the CSV are part of the time.
    schedules::TransferMapping mapping = base;
    schedules::TransferOutcome out = schedules::RunTransfer(source, mapping, setup, answers);
    benchmark::DoNotOptimize(out.ScheduleBytes.data());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// Stands in for the windows, the change notices and the dialogs at once, which is why Year hands
// the same object over several times. It reports every slot as closed and answers at once, leaving
// only the work on the data to be timed.
struct Quiet : schedules::ScheduleWindows, schedules::ChangeNotices, clientstore::ClientDialogs {
  bool IsSlotOpen(int) const override { return false; }
  int SlotRowCount(int) const override { return 0; }
  void SetSlotRowCount(int, int) override {}
  void ClearFootStrip() override {}
  void PaintFootRow(int, int) override {}
  void SetToolbarLabels(const std::string&, const std::string&) override {}
  void MarkChanged() override {}
  void ClearRoundedColumn(int) override {}
  void InvalidateTrialBalance() override {}
  void InvalidateNominalLedger() override {}
  void UnloadSideWindows() override {}
  int ShowMessage(const std::string&, int, const std::string&, int) override { return 1; }
  clientstore::AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {};
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
};

// One Journals schedule of `entries` entries after its two control records, codes
// 401 and 402 taking turns, and 150 calculation lines; the trial balance recomputed.
struct Year {
  explicit Year(int entries) {
    program.settings.AccountRanges = kRanges;
    program.EntryCapacity = entries + 10;
    auto& t = client.Tables;
    // Row 0 is unused, rows 1 and 2 are the control records and the entries start at row 3. For
    // 1,000 entries the table has 1,003 rows, the last being row 1002.
    t.Entries.assign(static_cast<size_t>(entries + 3), clientstore::EntryRecord{});
    for (int e = 3; e <= entries + 2; ++e) {
      auto& r = t.Entries[static_cast<size_t>(e)];
      r.Date = 240315;
      // Odd rows get 401 and even rows 402, so the first entry, row 3, has 401.
      r.Code = static_cast<int16_t>(e % 2 ? 401 : 402);
      r.Amount = 10 + e % 7;
      r.Narrative = "Rent for March " + std::to_string(e);
      // Narratives are kept at a fixed length, padded with blanks.
      r.Narrative.resize(clientstore::EntryRecord::kNarrativeLength, ' ');
    }
    // The same code as TotalControlCode below; the two have to be changed together.
    t.Entries[2].Code = 100;
    t.EntryCount = entries + 2;
    t.Schedules.assign(2, clientstore::ScheduleRecord{});
    t.Schedules[1].TypeLetter = 'L';
    t.Schedules[1].Number = 1;
    // The count is 16 bits wide. The largest run gives 30,002, and anything above 32,765 entries
    // would no longer fit.
    t.Schedules[1].EntryCount = static_cast<int16_t>(entries + 2);
    t.ScheduleCount = 1;
    t.SummaryLedger.assign(1, clientstore::LedgerRecord{});
    t.CalcLines.assign(151, clientstore::CalcLine{});
    for (int i = 1; i <= 150; ++i) {
      t.CalcLines[static_cast<size_t>(i)].Code = static_cast<int16_t>(800 + i);
      t.CalcLines[static_cast<size_t>(i)].Formula = "C1:199*-.19+C300:499/2";
      t.CalcLines[static_cast<size_t>(i)].Formula.resize(clientstore::CalcLine::kFormulaLength, ' ');
    }
    t.CalcLineCount = 150;
    // The type as the letter's place in the alphabet: 'L' is the twelfth, matching TypeLetter
    // above.
    t.CurrentScheduleType = 12;
    client.CodeList.resize(1000);
    client.TbFigures.Resize(999, 3);
    schedule.CurrentSchedule = 1;
    schedule.ScheduleOffset = 0;
    schedule.EntrySign = 1;
    schedule.TotalControlCode = 100;
    // Comes after the tables, the figures' size and the schedule's settings, since it works from
    // all of them. The members declared further down are already constructed when this body runs.
    recompute.RecomputeTrialBalance(client);
    grid.FirstRow = 3;
    grid.LastRow = entries + 2;
    grid.LastColumn = 6;
    // Reads the live entries, so a replaced code or narrative shows at once. It holds this, so a
    // Year must not be copied or moved.
    grid.CellText = [this](int row, int column) -> std::string {
      const auto& r = client.Tables.Entries[static_cast<size_t>(row)];
      if (column == 2) return std::to_string(std::abs(r.Code));
      if (column == 6) return r.Narrative;
      return {};
    };
  }
  core::ProgramState program;
  clientstore::ClientState client;
  schedules::ScheduleState schedule;
  schedules::NoFigureViews views;
  Quiet quiet;
  // Takes references to members above it, and replacer in turn takes recompute, so this order of
  // declaration has to be kept.
  schedules::TrialBalanceRecompute recompute{program.settings, schedule, views, quiet};
  schedules::EntryReplacer replacer{client, schedule, program, recompute, quiet, quiet, quiet};
  schedules::EntryGrid grid;
};

void BM_FindNextToTheLastEntry(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  Year year(entries);
  auto& last = year.client.Tables.Entries[static_cast<size_t>(entries + 2)].Narrative;
  // Swaps the eight characters of "Rent for" for eight others, which keeps the narrative's length
  // and leaves the only match in the last row.
  last.replace(0, 8, "Rates 24");
  for (auto _ : state) benchmark::DoNotOptimize(year.replacer.FindFrom(year.grid, 3, 6, "rates"));
  state.SetItemsProcessed(state.iterations() * entries);
}

void BM_ReplaceAllNarratives(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Year year(entries);
    state.ResumeTiming();
    // Every narrative begins with "Rent", so every entry is changed, and each replacement is one
    // character longer than what it replaces.
    benchmark::DoNotOptimize(year.replacer.ReplaceAll(year.grid, 3, 6, "rent", "Lease"));
  }
  state.SetItemsProcessed(state.iterations() * entries);
}

void BM_ReplaceAllCodes(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Year year(entries);
    state.ResumeTiming();
    benchmark::DoNotOptimize(year.replacer.ReplaceAll(year.grid, 3, 2, "401", "403"));
  }
  // Only the odd rows hold 401, so half the entries are counted as items.
  state.SetItemsProcessed(state.iterations() * entries / 2);
}

BENCHMARK(BM_CsvTransfer)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextToTheLastEntry)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceAllNarratives)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllCodes)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
