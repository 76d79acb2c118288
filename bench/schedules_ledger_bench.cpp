// The nominal ledger over all codes and the entry lister's report, each at three
// sizes; the time should grow in step with the entries. The ledger's first screenful
// is also timed over a short and a full range, which should cost the same.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/MainYearFile.h"
#include "core/Paths.h"
#include "listwin/Contract.h"
#include "schedules/EntryLister.h"
#include "schedules/NominalLedger.h"
#include "schedules/ScheduleFile.h"

namespace {

// Fills a synthetic client year, held partly in memory and partly in schedule files on disk, and
// times readers over it. Each benchmark constructs its own Bench before the timed loop, so the
// cost of making the data is left out. The ledger runs walk the codes upwards, passing one builder
// and one state object from code to code and counting the records handed to a callback. The lister
// run first writes the same tables out as a year file, then repeats a pass and a sort on one
// lister. All of them share the folder that Folder() names.
constexpr std::array<int16_t, 9> kRanges = {0, 299, 499, 799, 999, 998, 996, 997, 1};
constexpr int kBank = 120;

std::string Folder() {
  // Worked out once and kept for the process. The closing slash matters, because callers append
  // names straight to it.
  static const std::string root = (std::filesystem::temp_directory_path() / "tavora-ledger-bench").string() + "/";
  return root;
}

struct Bench {
  core::ProgramState program;
  clientstore::ClientState client;
  // Built from program, so it has to stay declared after it: members are initialised in the order
  // of declaration.
  listwin::ListContext ctx{program, listwin::ListServices{}};

  // `entries` records over 100 unposted schedules and 20 posted ones whose files hold
  // as many records again; dates run backwards so that the lister must sort.
  explicit Bench(int entries) {
    program.settings.AccountRanges = kRanges;
    program.settings.ClientDataPath = Folder();
    program.settings.CodeWidth = 3;
    // The 100 unposted schedules put entries + 200 records in memory, as each adds two leading
    // records to its own; 300 leaves room for that.
    program.EntryCapacity = entries + 300;
    program.LedgerCapacity = 30000;
    program.CalcLineCapacity = 150;
    program.ScheduleCapacity = 250;
    program.MaxFormats = 10;
    program.ScheduleTypeNames = schedules::StandardScheduleTypeNames("QA");
    client.ClientRef = "BENCH";
    client.YearPrefix = "2503";
    // Slot 0 is a blank filler, so that CurrentYearIndex 1 picks the first real year.
    client.YearCodes = {"", "310325"};
    client.YearCount = 1;
    client.CurrentYearIndex = 1;
    client.CodeList.resize(1000);
    client.TbFigures.Resize(999, 3);
    std::filesystem::create_directories(Folder() + "BENCH");
    auto& t = client.Tables;
    t = {};
    // Row 0 of each table is a placeholder. Records are pushed from row 1, which keeps each count
    // equal to the table's size less one.
    t.Entries.resize(1);
    t.Schedules.resize(1);
    t.SummaryLedger.resize(1);
    t.CalcLines.resize(1);
    t.Formats.resize(1);
    const int per = entries / 100;
    int date = 250331;
    for (int s = 1; s <= 120; ++s) {
      clientstore::ScheduleRecord r;
      r.TypeLetter = 'H';
      r.Number = static_cast<int16_t>(s % 100);
      const bool posted = s > 100;
      std::vector<clientstore::EntryRecord> slice(2);
      slice[1].Code = kBank;
      for (int i = 0; i < per; ++i) {
        clientstore::EntryRecord e;
        e.Date = static_cast<float>(date);
        // Steps from 250331 down to 250302 and then starts again at the top, giving 30 different
        // dates.
        date = date <= 250302 ? 250331 : date - 1;
        // Spreads the codes over 1 to 998. Schedule 1 starts at 1 + 37 = 38, and its next entry
        // goes to 51.
        e.Code = static_cast<int16_t>(1 + (s * 37 + i * 13) % 998);
        e.Amount = 1 + i % 50;
        slice.push_back(e);
        client.TbFigures.Ref(e.Code, 1) += e.Amount;
      }
      if (posted) {
        r.TypeLetter = 'G';
        r.LedgerCount = 2;
        t.SummaryLedger.push_back({kBank, 1});
        t.SummaryLedger.push_back({static_cast<int16_t>(s), 1});
        t.LedgerCount += 2;
        // A posted schedule's first record carries the record count in its Date, itself included:
        // 32 when per is 30. It must be set after the last push_back.
        slice[0].Date = static_cast<float>(slice.size());
        schedules::WriteScheduleFile(Folder() + "BENCH/" + schedules::ScheduleFileNameOf("2503", 'G', r.Number), slice);
      } else {
        r.EntryCount = static_cast<int16_t>(slice.size());
        for (const auto& e : slice) t.Entries.push_back(e);
        t.EntryCount += static_cast<int>(slice.size());
      }
      t.Schedules.push_back(r);
      ++t.ScheduleCount;
    }
  }
};

void BM_NominalLedgerAllCodes(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  schedules::NlOptions o;
  o.FileKind = static_cast<int>(state.range(1));
  o.FirstCode = 1;
  o.LastCode = 999;
  for (auto _ : state) {
    // A new builder and state for each pass, so that nothing kept from one walk over the codes
    // shortens the next.
    schedules::NominalLedgerBuilder builder(b.client, b.ctx);
    schedules::NominalLedgerState st;
    long records = 0;
    for (int code = 1; code <= 999; ++code)
      builder.Build(code, o, st, Folder() + "BENCH/", [&](const schedules::NlRecord&) { ++records; });
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_NominalLedgerAllCodes)->ArgsProduct({{3000, 10000, 30000}, {1, 2}})->Unit(benchmark::kMillisecond);

// The window's first screenful (30 records) over a short range and over every code.
void BM_NominalLedgerFirstScreen(benchmark::State& state) {
  Bench b(30000);
  schedules::NlOptions o;
  o.FirstCode = 1;
  o.LastCode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    schedules::NominalLedgerBuilder builder(b.client, b.ctx);
    schedules::NominalLedgerState st;
    int records = 0;
    // The count is tested only between codes, so the code that reaches 30 is still built to its
    // end.
    for (int code = 1; records < 30 && code <= o.LastCode; ++code)
      builder.Build(code, o, st, Folder() + "BENCH/", [&](const schedules::NlRecord&) { ++records; });
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_NominalLedgerFirstScreen)->Arg(10)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_EntryListerReport(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  // Named after the year code set in Bench and written once, ahead of the timing.
  clientstore::WriteMainYearFile(Folder() + "BENCH/310325", b.client.Tables, 0);
  struct NoPrompts : clientstore::ListPrompts {
  } prompts;
  struct QuietListerLinks : schedules::ListerLinks {
    int PickCode(listwin::ListContext&, const std::string&, int, int) override { return 0; }
    void ReturnToConfiguration(listwin::ListContext&) override {}
    void Beep() override {}
  } links;
  schedules::EntryLister lister(b.client, prompts, links);
  b.program.session.ListerKind = 2;
  for (auto _ : state) {
    // The sort works on the State of the same lister, so it has to follow the pass.
    lister.YearEndPass(b.ctx, kBank, 1);
    schedules::SortListerEntries(lister.State);
    benchmark::DoNotOptimize(lister.State.ListerCount);
  }
}
BENCHMARK(BM_EntryListerReport)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
