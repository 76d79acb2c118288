// The year-end roll forward at three sizes, into a new year and into a held year,
// with the lister's bank pass and the recompute as plain fakes. The held year is as
// large as the old one (its entries, schedules and full Summary Ledger are read, its
// A 1 replaced and the whole file written back). Time should grow in step with codes
// plus entries.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "clientstore/YearEnd.h"
#include "core/Files.h"

namespace {

using namespace clientstore;

struct Size {
  int codes, entries, schedules;
  bool fullLedger;
};
constexpr Size kSizes[] = {{999, 1000, 10, false}, {9999, 8000, 50, false}, {9999, 30000, 250, true}};

class Links : public YearEndLinks {
 public:
  int TotalControlCode(const ClientState&, int) override { return 400; }
  std::vector<double> BankListBalances(ClientState&, int, int) override { return {10, -250, 500}; }
  std::string ScheduleFileBytes(const std::vector<EntryRecord>& r) override {
    return std::string(r.size() * EntryRecord::kSize, ' ');
  }
  void HideTickedTotal() override {}
  void EndManagementSession() override {}
  void Reopen() override {}
};

// One pass over the entries into column 1, as the recompute makes it.
class Recompute : public TrialBalanceService {
 public:
  void RecomputeTrialBalance(ClientState& c) override {
    for (int i = 1; i <= c.Tables.EntryCount; ++i) {
      const EntryRecord& e = c.Tables.Entries[static_cast<size_t>(i)];
      const int code = e.Code < 0 ? -e.Code : e.Code;
      if (code <= c.TbFigures.HighestCode()) c.TbFigures.Ref(code, 1) += e.Amount - e.Vat;
    }
  }
  void RecalcCurrentCalculations(ClientState&) override {}
};

class Dialogs : public ClientDialogs {
 public:
  int ShowMessage(const std::string&, int buttons, const std::string&, int) override { return buttons == 4 ? 6 : 1; }
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {1, "310326"};
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
};

struct Client {
  explicit Client(const Size& s) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavora-ye-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    root += "/";
    std::filesystem::create_directory(root + "BENCH");
    program.settings.ClientDataPath = root;
    program.settings.CodeWidth = s.codes > 999 ? 4 : 3;
    const int h = s.codes;
    program.settings.AccountRanges = {0, static_cast<int16_t>(h * 3 / 10), static_cast<int16_t>(h / 2),
                                      static_cast<int16_t>(h * 8 / 10), static_cast<int16_t>(h), 0, 0, 0, 1};
    program.EntryCapacity = 40000;
    caps = CapacitiesOf(program);
    caps.HighestCode = h;
    Fill(s);
  }
  ~Client() { std::filesystem::remove_all(root); }

  void Fill(const Size& s) {
    const int h = s.codes;
    codes.assign(static_cast<size_t>(h) + 1, core::CodeRecord{std::string(40, ' '), 0, ' '});
    tb.Resize(h, 3);
    const int bsFirst = h * 3 / 10 + 1, bsLast = h / 2;
    double sum = 0;
    for (int c = bsFirst + 1; c <= bsLast; ++c) sum += tb.Ref(c, 1) = (c % 2 ? 1.5 : -2.25);
    tb.Ref(bsFirst, 1) = -sum;
    tables.SizeTo(caps);
    const int per = s.entries / s.schedules;
    for (int i = 1; i <= s.schedules; ++i) {
      ScheduleRecord& r = tables.Schedules[static_cast<size_t>(i)];
      // The year's own opening balances on top, as after an earlier year-end.
      r.TypeLetter = i == 1 ? 'A' : i % 5 == 0 ? 'H' : 'D';
      r.Number = static_cast<int16_t>(i == 1 ? 1 : i % 99 + 1);
      r.EntryCount = static_cast<int16_t>(per);
    }
    tables.ScheduleCount = s.schedules;
    tables.EntryCount = per * s.schedules;
    for (int i = 1; i <= tables.EntryCount; ++i) {
      EntryRecord& e = tables.Entries[static_cast<size_t>(i)];
      e.Code = static_cast<int16_t>(1 + i % h);
      e.Amount = i % 7;
    }
    if (s.fullLedger) {
      ScheduleRecord& last = tables.Schedules[static_cast<size_t>(s.schedules)];
      tables.EntryCount -= last.EntryCount;
      last.EntryCount = 0;
      last.LedgerCount = static_cast<int16_t>(caps.LedgerCapacity);
      tables.LedgerCount = caps.LedgerCapacity;
      for (int i = 1; i <= caps.LedgerCapacity; ++i)
        tables.SummaryLedger[static_cast<size_t>(i)] = {static_cast<int16_t>(1 + i % h), 1.0};
    }
  }

  // The client as opened in its old year (or with the next year already held).
  void Reset(bool held) {
    client.ClientRef = "BENCH";
    client.ClientName = "Bench Ltd";
    client.YearCodes.assign(21, "");
    client.YearFlags.assign(21, 0);
    client.YearCodes[1] = "310325";
    client.YearCodes[2] = "310326";
    client.YearCount = held ? 2 : 1;
    client.CurrentYearIndex = 1;
    client.YearCode = "310325";
    client.CodeList = codes;
    client.TbFigures = tb;
    client.Tables = tables;
  }

  std::string root;
  core::ProgramState program;
  MainYearCapacities caps;
  core::CodeList codes;
  core::TbFigures tb;
  MainYearTables tables;
  ClientState client;
};

void RollForward(benchmark::State& state, bool held) {
  const Size& s = kSizes[state.range(0)];
  Client c(s);
  Links links;
  Recompute recompute;
  Dialogs dialogs;
  if (held) {  // the held year's files exist from a first year-end; its main file is full size
    c.Reset(false);
    YearEnd(c.client, c.program, 1, links, recompute, dialogs);
    core::WriteFileAtomically(c.root + "BENCH/310326", MainYearFileBytes(c.tables, 0));
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!held)
      for (const char* name : {"310326", "2603A01", "2603TBAS", "260331D"})
        std::filesystem::remove(c.root + "BENCH/" + name);
    c.Reset(held);
    state.ResumeTiming();
    YearEnd(c.client, c.program, 1, links, recompute, dialogs);
    benchmark::DoNotOptimize(c.client.Tables.EntryCount);
  }
  // A run that stopped early (a refusal, a placement on disk only) would time nothing.
  const ScheduleRecord& first = c.client.Tables.Schedules[1];
  if (c.client.YearCode != "310326" || first.TypeLetter != 'A' || first.EntryCount < 3 ||
      c.client.Tables.EntryCount < (held ? s.entries / 2 : first.EntryCount))
    state.SkipWithError("the roll forward did not place the opening balances");
  state.counters["codes+entries"] = s.codes + s.entries;
}

void BM_YearEndNewYear(benchmark::State& state) { RollForward(state, false); }
void BM_YearEndHeldYear(benchmark::State& state) { RollForward(state, true); }
BENCHMARK(BM_YearEndNewYear)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearEndHeldYear)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
