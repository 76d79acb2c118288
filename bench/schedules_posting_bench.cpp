// Posting a Sales Ledger schedule in the middle of the directory from its monthly
// posting file, and un-posting it, at three sizes of file: the file read and checked,
// condensed to one line per code, its block put into the Summary Ledger between the
// other blocks, then taken out again. The time should grow in step with the entries.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "clientstore/ClientState.h"
#include "core/FixedRecord.h"
#include "schedules/LedgerPosting.h"

namespace {

constexpr int kHighestCode = 999, kSuspenseCode = 998;
constexpr int kSchedules = 200, kLinesPerPostedSchedule = 10;

// A posting file of `entries` records in two blocks, the postings spread over the codes.
std::string PostingFile(int entries) {
  core::RecordWriter out;
  const int k = entries / 2;
  for (int i = 1; i <= entries; ++i) {
    clientstore::EntryRecord r;
    r.Date = i == 1 ? static_cast<float>(k) : i == 2 ? static_cast<float>(entries) : 240301.0f;
    r.Code = static_cast<int16_t>(1 + (i * 37) % 1200);  // some beyond the highest code
    r.Amount = (i % 7) * 12.34;
    r.Vat = (i % 3) * 1.5;
    clientstore::WriteEntryRecord(out, r);
  }
  return out.Bytes();
}

// 200 posted schedules of ten lines each; the middle one is the Sales Ledger month,
// not yet posted.
void Year(clientstore::ClientState& c) {
  c.TbFigures.Resize(kHighestCode, 1);
  auto& t = c.Tables;
  t.Schedules.assign(kSchedules + 1, {});
  t.SummaryLedger.assign(1, {});
  for (int i = 1; i <= kSchedules; ++i) {
    t.Schedules[i].TypeLetter = i == kSchedules / 2 ? 'B' : 'L';
    if (i == kSchedules / 2) continue;
    t.Schedules[i].LedgerCount = kLinesPerPostedSchedule;
    for (int l = 0; l < kLinesPerPostedSchedule; ++l) t.SummaryLedger.push_back({static_cast<int16_t>(1 + l), 1.0});
  }
  t.ScheduleCount = kSchedules;
  t.LedgerCount = static_cast<int>(t.SummaryLedger.size()) - 1;
}

void BM_PostAndUnpostLedgerSchedule(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string bytes = PostingFile(entries);
  clientstore::ClientState c;
  Year(c);
  const int middle = kSchedules / 2;
  for (auto _ : state) {
    const auto records = schedules::ParseLedgerPostingFile(bytes, "MAR24S");
    const auto lines = schedules::CondenseLedgerPostings(c, records, -1, kHighestCode, kSuspenseCode);
    schedules::InsertLedgerBlock(c, middle, lines, kHighestCode, kSuspenseCode);
    schedules::RemoveLedgerBlock(c, middle, kHighestCode, kSuspenseCode);
    benchmark::DoNotOptimize(c.Tables.LedgerCount);
  }
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_PostAndUnpostLedgerSchedule)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
