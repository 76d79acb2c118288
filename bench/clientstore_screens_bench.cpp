// The trial-balance window and the code list comparer at 1,000, 3,000 and 9,999 codes
// (the most a 4-digit client holds): building the rows and loading the other client's
// list grow in step with the codes; one screenful, Page Down and End stay flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "BenchWindows.h"
#include "clientstore/CodeListCompare.h"
#include "clientstore/TrialBalanceScreen.h"
#include "core/Files.h"
#include "listwin/ListKeys.h"
#include "listwin/ListWindow.h"

namespace {

using listwin::ListContext;

class OneAnswer : public clientstore::ListPrompts {
 public:
  std::optional<std::string> AskLine(ListContext&, const std::string&, int, const std::string&, int) override {
    return answer;
  }
  std::string answer;
};

struct TbHooks : listwin::Detached<> {
  clientstore::TrialBalanceScreen* tb = nullptr;
  int TbRowCode(int row) override { return tb->TbRowCode(row); }
};

struct Bench {
  explicit Bench(int codes) {
    program.fonts.FontSets.resize(2);
    program.fonts.FontSets[1].LineHeight = 240;
    program.settings.CodeWidth = codes > 999 ? 4 : 3;
    program.settings.ProgramVersion = "QA";
    program.settings.AccountRanges = {0, static_cast<int16_t>(codes / 4), static_cast<int16_t>(codes / 2),
                                      static_cast<int16_t>(codes - 1), static_cast<int16_t>(codes), 0, 0, 0, 1};
    program.session.TbIncludeCfLock = 1;
    program.session.TbIncludeNonAccounting = 1;
    client.ClientRef = "OPEN";
    client.TBColumns = 5;
    client.CodeList.assign(static_cast<size_t>(codes) + 1, core::CodeRecord{"Account name", 0, ' '});
    client.TbFigures.Resize(codes, 5);
    for (int c = 1; c <= codes; ++c) client.TbFigures.Ref(c, 1) = (c % 2 ? 1 : -1) * (c + 0.25);
    clientstore::ResetTrialBalanceForClient(state, ctx, client);
    hooks.tb = &tb;
    ctx.hooks = &hooks;
    clientstore::RegisterTrialBalanceScreen(ctx, tb);
    clientstore::RegisterCodeListCompareScreen(ctx, comparer);
  }
  void OpenTrialBalance() {
    ctx.TbGridStale = 1;
    listwin::OpenScreen(ctx, clientstore::kTrialBalanceScreen);
  }
  core::ProgramState program;
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  bench::BenchHost host;
  ListContext ctx{program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};
  clientstore::ClientState client;
  clientstore::TrialBalanceState state;
  OneAnswer prompts;
  // Every link does the least: the screens run here without the program.
  struct QuietScreenLinks : clientstore::ClientScreenLinks {
    void UnloadSideWindows(listwin::ListContext&) override {}
    void ClearRoundedColumn(int) override {}
    void ClearRoundedColumns() override {}
    int MgmtSession() override { return 0; }
    int MgmtSessionStale() override { return 0; }
    void MgmtStartSession(listwin::ListContext&) override {}
    void MgmtEndSession(listwin::ListContext&) override {}
    std::string MgmtTypeCaption() override { return {}; }
    bool TitlesEditable() override { return false; }
    void SetTitlesEditable(bool) override {}
    void MarkChanged() override {}
  } links;
  clientstore::TrialBalanceScreen tb{client, state, prompts, links};
  clientstore::CodeListComparer comparer{client, prompts, links};
  TbHooks hooks;
};

// Every code listed: the rows, the totals and the window opened afresh.
void BM_TrialBalanceRows(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  b.program.TbRowSelection = 1;
  for (auto _ : state) b.OpenTrialBalance();
  state.SetComplexityN(state.range(0));
}

// Page Down twenty times and back Home; End and Home.
void BM_TrialBalancePaging(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  b.program.TbRowSelection = 1;
  b.OpenTrialBalance();
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) listwin::ListKeyDown(b.ctx, 2, listwin::kKeyPageDown, 0);
    listwin::ListKeyDown(b.ctx, 2, listwin::kKeyEnd, 0);
    listwin::ListKeyDown(b.ctx, 2, listwin::kKeyHome, 0);
  }
  benchmark::DoNotOptimize(b.ctx.Slot(2).SlotRow);
}

// The other client's code list read and the comparer's rows built.
void BM_CompareLoad(benchmark::State& state) {
  const int codes = static_cast<int>(state.range(0));
  Bench b(codes);
  const std::string root = (std::filesystem::temp_directory_path() / "tavora-compare-bench/").string();
  std::filesystem::create_directories(root + "OTHER");
  b.program.settings.ClientDataPath = root;
  const size_t length = codes > 999 ? 40 : 48;
  std::string bytes;
  // A 4-digit client's list is never shorter than the width test's 60000 bytes.
  const int records = std::max(codes, static_cast<int>(60000 / length));
  for (int c = 1; c <= records; ++c) {
    std::string r = "Other name " + std::to_string(c);
    r.resize(length, ' ');
    bytes += r;
  }
  core::WriteFileAtomically(root + "OTHER/CLIST", bytes);
  b.prompts.answer = "OTHER";
  for (auto _ : state) b.comparer.CompareCodeList(b.ctx);
  state.counters["rows"] = b.ctx.Slot(1).SlotRowCount;
  if (!b.dialogs.asked.empty()) state.SetLabel(b.dialogs.asked[0].prompt);
  state.SetComplexityN(state.range(0));
  std::filesystem::remove_all(root);
}

BENCHMARK(BM_TrialBalanceRows)->Arg(1000)->Arg(3000)->Arg(9999)->Complexity();
BENCHMARK(BM_TrialBalancePaging)->Arg(1000)->Arg(3000)->Arg(9999);
BENCHMARK(BM_CompareLoad)->Arg(1000)->Arg(3000)->Arg(9999)->Complexity();

}  // namespace

BENCHMARK_MAIN();
