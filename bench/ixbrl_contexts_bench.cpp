// A converter looks up the context of every tagged fact, and writes each new one once.
// Both must cost the same per context however many contexts a conversion holds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "ixbrl/contexts/ContextRegistry.h"

namespace {

std::string MemberKey(int64_t i) { return "CORE.MEMBER" + std::to_string(i) + "B"; }

// One lookup per registered context, by the lower-case key an anchor would give.
void BM_FindContext(benchmark::State& state) {
  ixbrl::contexts::ContextRegistry registry;
  std::vector<std::string> lookups;
  for (int64_t i = 0; i < state.range(0); ++i) {
    registry.AddSlot(MemberKey(i), MemberKey(i));
    lookups.push_back(core::LowerCase(MemberKey(i)));
  }
  for (auto _ : state) {
    size_t found = 0;
    for (const std::string& key : lookups) found += registry.FindContext(key, "!").size();
    benchmark::DoNotOptimize(found);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindContext)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Every context written twice over: the second pass finds each one already there.
void BM_WriteContext(benchmark::State& state) {
  const std::string body = "<xbrli:entity>\r\n</xbrli:entity>\r\n</xbrli:context>\r\n";
  for (auto _ : state) {
    ixbrl::contexts::ContextRegistry registry;
    std::string resources;
    for (int pass = 0; pass < 2; ++pass)
      for (int64_t i = 0; i < state.range(0); ++i) registry.WriteContext(MemberKey(i), body, resources);
    benchmark::DoNotOptimize(resources.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteContext)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
