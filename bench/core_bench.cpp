// Amount texts are made for every cell of every painted or printed row.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Numbers.h"
#include "core/TextFile.h"

namespace {

void BM_AmountText(benchmark::State& state) {
  std::vector<double> amounts;
  // Whole hundredths from -10000.00 to at most 10000.02, scattered by the multiplier: i = 1 gives
  // 79.19 - 10000 = -9920.81.
  for (int64_t i = 0; i < state.range(0); ++i) amounts.push_back((i * 7919 % 2000003) / 100.0 - 10000.0);
  for (auto _ : state) {
    size_t total = 0;
    for (double a : amounts) total += core::AmountText(a).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AmountText)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_TextFileRead(benchmark::State& state) {
  std::string bytes;
  for (int64_t i = 0; i < state.range(0); ++i) bytes += core::NumberText(static_cast<long long>(i)) + "\r\n";
  for (auto _ : state) {
    // A new reader each pass, to start again at the first line. The loop ends when no number comes
    // back, not on a zero value, so the first line, 0, does not stop it.
    core::TextFileReader r(bytes);
    double sum = 0;
    while (auto v = r.Number()) sum += *v;
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextFileRead)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
