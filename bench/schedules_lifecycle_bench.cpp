// A schedule's life after keying, at three sizes of schedule (1,000, 8,000 and 30,000
// entries) in the middle of a directory: sorting it, summarising it, posting it to the
// Summary Ledger (its block put between the other blocks, its slice taken out of the
// entries) and un-posting it; and a Sales Ledger schedule posted from its monthly
// posting file and un-posted. Each step alone and the whole cycle, so that a step that
// grows faster than its entries shows by itself.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "clientstore/ClientState.h"
#include "core/FixedRecord.h"
#include "schedules/LedgerPosting.h"
#include "schedules/ScheduleCommands.h"
#include "schedules/ScheduleSummary.h"

namespace {

constexpr int kHighestCode = 999, kLastControlledCode = 499, kSuspenseCode = 998;
constexpr schedules::SummaryCodes kCodes{kHighestCode, kLastControlledCode, kSuspenseCode};
// Schedules before the middle one are posted (ten ledger lines each); those after it
// hold entries that move when its slice goes.
constexpr int kSchedulesAround = 50, kLinesPerPostedSchedule = 10, kEntriesPerLaterSchedule = 50;
constexpr int kMiddle = kSchedulesAround + 1;
constexpr int kLedgerCapacity = 3000;

// An entry of a busy sales schedule: dates of two years on both sides of the century,
// codes over both account sections and beyond, amounts and narratives that repeat.
clientstore::EntryRecord Sale(int e) {
  clientstore::EntryRecord r;
  r.Date = static_cast<float>(((e * 37) % 60 + 40) % 100 * 10000 + (e * 11) % 12 * 100 + 101);
  r.Code = static_cast<int16_t>(1 + (e * 7) % 900);
  r.Amount = 120.0 + e % 13;
  r.Vat = 20.0;
  r.Narrative = "Invoice " + std::to_string((e * 7919) % 5000);
  r.Narrative.resize(clientstore::EntryRecord::kNarrativeLength, ' ');
  return r;
}

// The year: posted schedules, then the middle schedule of type `middleType` with
// `entries` records (control records included; none for a ledger schedule), then
// unposted schedules.
void Year(clientstore::ClientState& c, char middleType, int entries) {
  c.TbFigures.Resize(kHighestCode, 1);
  auto& t = c.Tables;
  t.Schedules.assign(2 * kSchedulesAround + 2, {});
  t.SummaryLedger.assign(1, {});
  t.Entries.assign(1, {});
  for (int i = 1; i <= 2 * kSchedulesAround + 1; ++i) {
    clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(i)];
    s.TypeLetter = i == kMiddle ? middleType : 'D';
    s.Number = static_cast<int16_t>(i % 99 + 1);
    if (i < kMiddle) {
      s.LedgerCount = kLinesPerPostedSchedule;
      for (int l = 0; l < kLinesPerPostedSchedule; ++l) t.SummaryLedger.push_back({static_cast<int16_t>(1 + l), 1.0});
      continue;
    }
    const int count = i == kMiddle ? entries : kEntriesPerLaterSchedule;
    s.EntryCount = static_cast<int16_t>(count);
    for (int e = 1; e <= count; ++e) {
      clientstore::EntryRecord r = Sale(e + i);
      if (e <= 2) r = {0, static_cast<int16_t>(e == 1 ? 410 : 360), 0, 0};
      t.Entries.push_back(std::move(r));
    }
  }
  t.ScheduleCount = 2 * kSchedulesAround + 1;
  t.EntryCount = static_cast<int>(t.Entries.size()) - 1;
  t.LedgerCount = static_cast<int>(t.SummaryLedger.size()) - 1;
  t.SummaryLedger.resize(kLedgerCapacity + 1);
  t.CurrentScheduleType = middleType - 64;
}

// The middle schedule as the editor and the summary find it.
schedules::ScheduleState MiddleSchedule() {
  schedules::ScheduleState s;
  s.CurrentSchedule = kMiddle;
  s.ScheduleOffset = 0;  // the schedules before it are posted and hold no entries
  s.EntrySign = -1;      // Sales
  return s;
}

// The steps of the cycle; each runs on the year as the step before left it.
void Sort(clientstore::ClientState& c, const schedules::ScheduleState& s) {
  const schedules::SliceRows rows = schedules::CurrentSliceRows(c, s);
  schedules::SortEntries(c.Tables.Entries, rows.First, rows.Last, schedules::SortKey::Date);
  schedules::SortEntries(c.Tables.Entries, rows.First, rows.Last, schedules::SortKey::Narrative, 9, 4);
}
schedules::SummaryList Summarise(clientstore::ClientState& c, schedules::ScheduleState& s) {
  schedules::BuildScheduleSummary(c, s, kCodes);
  schedules::SummaryList list = schedules::LayOutSummary(c.TbFigures, s.CodesUsed, kCodes, false);
  benchmark::DoNotOptimize(schedules::SummaryLinesOf(list, c.TbFigures).size());
  return list;
}
void PostAndUnpost(clientstore::ClientState& c, schedules::ScheduleState& s, const schedules::SummaryList& list) {
  schedules::PostToSummaryLedger(c, s, list, kLedgerCapacity);
  schedules::RemoveLedgerBlock(c, kMiddle, kHighestCode, kSuspenseCode);
}

enum Step { kSort, kSummarise, kPostAndUnpost, kWholeCycle };
constexpr std::array<const char*, 4> kStepNames = {"sort", "summarise", "post and un-post", "whole cycle"};

// One step (or the cycle) on a fresh copy of the year each time; the copy is not timed.
void BM_ScheduleLifecycle(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const auto step = static_cast<Step>(state.range(1));
  clientstore::ClientState pristine, c;
  Year(pristine, 'D', entries);
  schedules::ScheduleState s = MiddleSchedule();
  schedules::ScheduleState summarised = MiddleSchedule();
  schedules::SummaryList list = Summarise(pristine, summarised);
  for (auto _ : state) {
    state.PauseTiming();
    c.Tables = pristine.Tables;
    c.TbFigures = pristine.TbFigures;
    s = MiddleSchedule();
    state.ResumeTiming();
    switch (step) {
      case kSort: Sort(c, s); break;
      case kSummarise: Summarise(c, s); break;
      case kPostAndUnpost: PostAndUnpost(c, s, list); break;
      case kWholeCycle:
        Sort(c, s);
        PostAndUnpost(c, s, Summarise(c, s));
        break;
    }
    benchmark::DoNotOptimize(c.Tables.LedgerCount);
  }
  state.SetLabel(kStepNames[static_cast<size_t>(step)]);
}
BENCHMARK(BM_ScheduleLifecycle)
    ->ArgNames({"entries", "step"})
    ->ArgsProduct({{1000, 8000, 30000}, {kSort, kSummarise, kPostAndUnpost, kWholeCycle}})
    ->Unit(benchmark::kMicrosecond);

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

// The Sales Ledger month in the middle of the directory, posted from its file (read,
// checked, condensed to one line per code) and un-posted.
void BM_PostAndUnpostLedgerSchedule(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string bytes = PostingFile(entries);
  clientstore::ClientState c;
  Year(c, 'B', 0);
  for (auto _ : state) {
    const auto records = schedules::ParseLedgerPostingFile(bytes, "MAR24S");
    const auto lines = schedules::CondenseLedgerPostings(c, records, -1, kHighestCode, kSuspenseCode);
    schedules::InsertLedgerBlock(c, kMiddle, lines, kHighestCode, kSuspenseCode);
    schedules::RemoveLedgerBlock(c, kMiddle, kHighestCode, kSuspenseCode);
    benchmark::DoNotOptimize(c.Tables.LedgerCount);
  }
}
BENCHMARK(BM_PostAndUnpostLedgerSchedule)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
