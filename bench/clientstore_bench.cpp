// Reading and writing a client's files at up to full capacity: the largest code list,
// and a main year file with every entry, schedule, ledger line, calculation line and
// format the capacities allow. Three sizes (a quarter, a half, all of it) so that the
// growth shows; it must be linear. And a restore of a client that has nothing to copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "clientstore/BackupRestore.h"
#include "clientstore/ClientFiles.h"
#include "clientstore/FolderOps.h"
#include "clientstore/MainYearFile.h"
#include "clientstore/TBSummaryFile.h"

namespace {

using namespace clientstore;

constexpr int kFullEntries = 32000;  // a 16-bit count: the largest EntryCapacity
constexpr int kHighestCode = 9999;   // 4-digit codes

MainYearCapacities FullCapacities() {
  MainYearCapacities caps;
  caps.EntryCapacity = kFullEntries;
  caps.HighestCode = kHighestCode;
  return caps;
}

// Tables filled to `eighths` eighths of every capacity.
MainYearTables Year(int eighths) {
  MainYearCapacities caps = FullCapacities();
  MainYearTables t;
  // Sized to the full capacities whatever `eighths` is; just the counts in use shrink with it.
  t.SizeTo(caps);
  t.CalcLineCount = caps.CalcLineCapacity * eighths / 8;
  for (int i = 1; i <= t.CalcLineCount; ++i) t.CalcLines[i].Code = static_cast<int16_t>(i);
  t.FormatCount = caps.MaxFormats * eighths / 8;
  t.ScheduleCount = caps.ScheduleCapacity * eighths / 8;
  // Shares per schedule, rounded down. The totals below are share times schedule count, so they
  // agree with the schedules' own counts but may fall a little short of the eighths asked for (a
  // quarter of the entries is 32000 * 2 / 8 = 8000). ScheduleCount must be at least 1, as both
  // shares divide by it.
  const int perSchedule = kFullEntries * eighths / 8 / t.ScheduleCount;
  const int ledgerPer = caps.LedgerCapacity * eighths / 8 / t.ScheduleCount;
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    // Letters run A to N and numbers 1 to 99, so schedule 1 is B2; a pair comes round again after
    // 1386 schedules.
    t.Schedules[i].TypeLetter = static_cast<char>('A' + i % 14);
    t.Schedules[i].Number = static_cast<int16_t>(i % 99 + 1);
    t.Schedules[i].EntryCount = static_cast<int16_t>(perSchedule);
    t.Schedules[i].LedgerCount = static_cast<int16_t>(ledgerPer);
  }
  t.EntryCount = perSchedule * t.ScheduleCount;
  for (int i = 1; i <= t.EntryCount; ++i) {
    t.Entries[i].Date = 250101;
    // Codes stay within 1 to 9999 and wrap: entry 1 gets 2, entry 9998 gets 9999 and entry 9999
    // gets 1.
    t.Entries[i].Code = static_cast<int16_t>(i % kHighestCode + 1);
    t.Entries[i].Amount = i * 1.25;
  }
  t.LedgerCount = ledgerPer * t.ScheduleCount;
  for (int i = 1; i <= t.LedgerCount; ++i) t.SummaryLedger[i] = {static_cast<int16_t>(i % kHighestCode + 1), -i * 0.5};
  return t;
}

// The process id keeps two bench programs running at once off each other's files; the suffix
// separates the benchmarks within one.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("tavora-bench-") + std::to_string(::getpid()) + name))
      .string();
}

void BM_MainYearFileWriteAndRead(benchmark::State& state) {
  const int eighths = static_cast<int>(state.range(0));
  MainYearTables year = Year(eighths);
  const std::string path = TempPath("-year");
  for (auto _ : state) {
    WriteMainYearFile(path, year, 0);
    MainYearTables back = ReadMainYearFile(path, FullCapacities(), "BENCH");
    benchmark::DoNotOptimize(back.EntryCount);
  }
  std::filesystem::remove(path);
  // The linear fit runs against the entries really written, not the argument 2, 4 or 8, because of
  // the rounding in Year.
  state.SetComplexityN(year.EntryCount);
  state.counters["entries"] = year.EntryCount;
}
BENCHMARK(BM_MainYearFileWriteAndRead)->Arg(2)->Arg(4)->Arg(8)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The same without the disk: the cost of the bytes alone.
void BM_MainYearFileBytes(benchmark::State& state) {
  MainYearTables year = Year(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string bytes = MainYearFileBytes(year, 0);
    MainYearTables back = ParseMainYearFile(bytes, "year", FullCapacities(), "BENCH");
    benchmark::DoNotOptimize(back.EntryCount);
  }
  state.SetComplexityN(year.EntryCount);
}
BENCHMARK(BM_MainYearFileBytes)->Arg(2)->Arg(4)->Arg(8)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_CodeListWriteAndRead(benchmark::State& state) {
  // Arguments 4, 6 and 8 give highest codes of 4999, 7499 and 9999, rounded down. The list has one
  // element more, since a code is its own index and element 0 stays at its default.
  const int highest = kHighestCode * static_cast<int>(state.range(0)) / 8;
  core::CodeList codes(static_cast<size_t>(highest) + 1);
  for (int c = 1; c <= highest; ++c) codes[c] = {"Account " + std::to_string(c), 0, ' '};
  const std::string path = TempPath("-clist");
  for (auto _ : state) {
    WriteCodeListFile(path, codes, 4);
    core::CodeList back = ReadCodeListFile(path, 4, highest, "QB");
    benchmark::DoNotOptimize(back.size());
  }
  std::filesystem::remove(path);
  state.SetComplexityN(highest);
}
// A 4-digit code list under 60000 bytes is refused, so the smallest size is a half.
BENCHMARK(BM_CodeListWriteAndRead)->Arg(4)->Arg(6)->Arg(8)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_TBSummaryWriteAndRead(benchmark::State& state) {
  const int highest = kHighestCode * static_cast<int>(state.range(0)) / 8;
  std::vector<TBSummaryLine> lines;
  for (int c = 1; c <= highest; ++c) lines.push_back({c, c * -1.5});
  const std::string path = TempPath("-tbas");
  for (auto _ : state) {
    WriteTBSummaryFile(path, lines, 4);
    // The limit passed is 9999 at every size, while the lines stop at `highest`: 2499 for argument
    // 2.
    TBSummary back = ReadTBSummaryFile(path, 4, kHighestCode);
    benchmark::DoNotOptimize(back.Lines.size());
  }
  std::filesystem::remove(path);
  state.SetComplexityN(highest);
}
BENCHMARK(BM_TBSummaryWriteAndRead)->Arg(2)->Arg(4)->Arg(8)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

// A file-by-file restore of a client whose files all have the backup's sizes and times:
// nothing to copy, so the cost is the listing and the comparison of each pair. 750,
// 1,500 and 3,000 files of 4 KiB.
class NothingToCopyUi : public BackupRestoreUi {
 public:
  explicit NothingToCopyUi(std::string chosen) : chosen_(std::move(chosen)) {}
  PickerAnswer PickClient(const PickerRequest&) override { return {"", 27, {}, {}}; }
  // Hands out the chosen folder once. A later call on the same object gets an empty folder with
  // 27, so the run is not given that folder again.
  DataPathModel::Answer PickFolder(const std::string&, const std::string&, const std::string&, int) override {
    if (asked_) return {"", 27};
    asked_ = true;
    return {chosen_, 0};
  }
  // Keeps the latest prompt, overwriting the one before; the benchmark reads it to learn how the
  // restore ended.
  int ShowMessage(const std::string& prompt, int buttons, const std::string&, int) override {
    last = prompt;
    return buttons == 4 ? 6 : 1;
  }
  void SystemBox(const std::string&, const std::string&) override {}
  int AskOlderFile(const std::string&, const std::string&, const std::string&) override { return kSkipFile; }
  void ShowProgress(const std::string&) override {}
  void UpdateProgress(double) override {}
  void EndProgress() override {}
  void BusyOn() override {}
  void BusyOff() override {}
  void SaveBackupPath(const std::string&) override {}
  std::string last;

 private:
  std::string chosen_;
  bool asked_ = false;
};

void BM_RestoreWithNothingToCopy(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tavora-restore-bench-" + std::to_string(::getpid()));
  // The benchmark library may call this function several times for one size, and the root is the
  // same throughout the process, so each call starts from an empty tree.
  std::filesystem::remove_all(root);
  // Paths below are made by plain joining, so both folders must end in a slash.
  const std::string data = (root / "data").string() + "/", backups = (root / "bk").string() + "/";
  std::filesystem::create_directories(data + "HARBOUR");
  std::filesystem::create_directories(backups + "HARBOUR");
  const std::string bytes(4096, 'x');
  for (int i = 0; i < files; ++i) {
    // Starting at 100000 keeps the names equally long: F100000 up to F102999 at 3,000 files.
    const std::string name = "F" + std::to_string(100000 + i);
    for (const std::string& folder : {backups, data}) {
      const std::string path = folder + "HARBOUR/" + name;
      FILE* f = std::fopen(path.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    // The data copy is written after the backup copy and could carry a later time. With the
    // backup's time set on it the pair matches; otherwise the restore would meet files that differ
    // and the timing would cover other work.
    std::filesystem::last_write_time(data + "HARBOUR/" + name,
                                     std::filesystem::last_write_time(backups + "HARBOUR/" + name));
  }
  for (auto _ : state) {
    RealFolderOps ops;
    // A new object each pass, because asked_ stays true once PickFolder has answered; reused, it
    // would give the second pass no folder.
    NothingToCopyUi ui(backups + "HARBOUR/");
    BackupRestoreRun run{true, data, backups, "", 0};
    RunBackupRestore(run, ui, ops);
    // Any last prompt but Complete marks the benchmark as failed and shows that prompt, so an
    // abandoned restore is not reported as a fast one.
    if (ui.last != "Complete") state.SkipWithError(("the restore ended: " + ui.last).c_str());
  }
  state.SetComplexityN(files);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_RestoreWithNothingToCopy)->Arg(750)->Arg(1500)->Arg(3000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
