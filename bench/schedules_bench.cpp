// Opening a year and recomputing its trial balance at full entry capacity, at three
// sizes: reading the main year file, then the recompute with its calculation lines.
// The time should grow in step with the entries.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/MainYearFile.h"
#include "core/Files.h"
#include "schedules/Recompute.h"

namespace {

// One table serves both the program settings and the recompute calls, so the two cannot disagree.
constexpr std::array<int16_t, 9> kRanges = {0, 299, 499, 799, 999, 998, 996, 997, 1};

class NoDialogs : public clientstore::ClientDialogs {
 public:
  int ShowMessage(const std::string&, int, const std::string&, int) override { return 1; }
  clientstore::AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {};
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
};

// The capacity equals the number of entries generated, so the tables are full and have no spare
// room in any case.
core::ProgramState Program(int entries) {
  core::ProgramState p;
  p.settings.AccountRanges = kRanges;
  p.EntryCapacity = entries;
  p.TBColumns = 4;
  return p;
}

// A year of 200 schedules sharing `entries` records, and 20 calculation lines.
std::string YearBytes(int entries) {
  // The tables are sized before filling because records are written by index, from 1 up. The entry
  // count should be a multiple of 200, as the division drops any remainder: 4,000 gives 20 a
  // schedule, 32,000 gives 160.
  clientstore::MainYearTables t;
  clientstore::MainYearCapacities caps = clientstore::CapacitiesOf(Program(entries));
  t.SizeTo(caps);
  const int schedules = 200;
  const int perSchedule = entries / schedules;
  for (int s = 1; s <= schedules; ++s) {
    clientstore::ScheduleRecord& r = t.Schedules[s];
    // Spreads the schedules evenly over the values 4 to 11: schedule 25 gives 4, 26 gives 5 and
    // 200 gives 11. Dividing by 201 keeps the last one from reaching 12.
    r.TypeLetter = clientstore::ScheduleTypeLetter(4 + s * 8 / (schedules + 1));
    // Numbers run from 1 to 99 and repeat, but schedules that share one, such as 1 and 100, get
    // different type values (4 and 7).
    r.Number = static_cast<int16_t>(s % 99 + 1);
    r.EntryCount = static_cast<int16_t>(perSchedule);
    for (int e = 1; e <= perSchedule; ++e) {
      // A schedule is given only a count, so its records are laid out together, in schedule order.
      clientstore::EntryRecord& rec = t.Entries[++t.EntryCount];
      // Codes stay within 1 to 480: entry 3 of schedule 1 gets 1 + 22 = 23. The first two entries
      // of each schedule have fixed codes.
      rec.Code = static_cast<int16_t>(e == 1 ? 410 : e == 2 ? 360 : 1 + (e * 7 + s) % 480);
      rec.Amount = 120.0 + e % 13;
      rec.Vat = 20.0;
    }
  }
  t.ScheduleCount = schedules;
  for (int i = 1; i <= 20; ++i) {
    t.CalcLines[i].Code = static_cast<int16_t>(500 + i);
    t.CalcLines[i].Formula = "C1:199*-.19+C300:499/2";
    // Pads the 22 characters of the formula with spaces to 31.
    t.CalcLines[i].Formula.resize(31, ' ');
  }
  t.CalcLineCount = 20;
  return clientstore::MainYearFileBytes(t, 0);
}

// The file is written once, outside the timed loop; each round then resets the client, reads the
// file and recomputes. The size in the file name keeps the cases apart.
void BM_OpenAndRecompute(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string path = (std::filesystem::temp_directory_path() / ("tavora-bench-" + std::to_string(entries))).string();
  core::WriteFileAtomically(path, YearBytes(entries));
  const core::ProgramState program = Program(entries);
  clientstore::ClientState client;
  schedules::ScheduleState schedule;
  schedules::NoFigureViews views;
  NoDialogs dialogs;
  for (auto _ : state) {
    clientstore::ResetClientState(client, program);
    client.Tables = clientstore::ReadMainYearFile(path, clientstore::CapacitiesOf(program), "BENCH");
    schedules::RecomputeTrialBalance(client, kRanges, schedule, views, dialogs);
    benchmark::DoNotOptimize(client.TbFigures.At(1, 1));
  }
  state.SetComplexityN(entries);
  std::remove(path.c_str());
}
BENCHMARK(BM_OpenAndRecompute)->Arg(4000)->Arg(12000)->Arg(32000)->Complexity(benchmark::oN);

// The year is parsed from memory once, before timing, so the gap between this and the benchmark
// above is the cost of resetting and reading.
void BM_Recompute(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const core::ProgramState program = Program(entries);
  clientstore::ClientState client;
  clientstore::ResetClientState(client, program);
  client.Tables = clientstore::ParseMainYearFile(YearBytes(entries), "bench", clientstore::CapacitiesOf(program),
                                                 "BENCH");
  schedules::ScheduleState schedule;
  schedules::NoFigureViews views;
  NoDialogs dialogs;
  for (auto _ : state) {
    schedules::RecomputeTrialBalance(client, kRanges, schedule, views, dialogs);
    benchmark::DoNotOptimize(client.TbFigures.At(1, 1));
  }
  state.SetComplexityN(entries);
}
BENCHMARK(BM_Recompute)->Arg(4000)->Arg(12000)->Arg(32000)->Complexity(benchmark::oN);

}  // namespace
// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
