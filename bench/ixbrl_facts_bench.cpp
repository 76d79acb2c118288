// The FRS 102 tag converter over 100, 1,000 and 10,000 anchors against element sets of
// 5,000 rows each. Every anchor costs one indexed search and one registry lookup, so
// the time must grow in step with the anchors.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/contexts/Contexts.h"
#include "ixbrl/frs102/Dimensions.h"
#include "ixbrl/frs102/FactConverter.h"
#include "support/TempFolder.h"

namespace {

constexpr int kElements = 5000;
constexpr int kMembers = 50;

void Exec(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// A taxonomy database with 5,000 elements in every set and kMembers core members,
// each under a dimension of its own.
std::string BuildTaxonomy(const std::string& folder) {
  const std::string path = folder + "TreecodesFRS102.sqlite";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "BEGIN");
  struct Table {
    const char* name;
    const char* prefix;
    const char* columns;
  };
  const Table tables[] = {
      {"frc-core-2023-01-01", "core_", "Field14, Field18, Field21"},
      {"bus-2023-01-01", "bus_", "Field14, Field18, Field20"},
      {"direp-2023-01-01", "direp_", "Field14, Field18, field21"},
      {"aurep-2023-01-01", "aurep_", "Field14, Field18, Field20"},
      {"accrep-2023-01-01", "accrep_", "Field14, Field18, Field19"},
      {"dpl-2013-10-01", "dpl_", "Field16, Field20, Field22"},
      {"dpl-frc-2015-02-14", "dpl-frc_", "Field10, Field14, Field16"},
  };
  for (const Table& t : tables) {
    Exec(db, std::string("CREATE TABLE [") + t.name + "] (" + t.columns + ")");
    for (int i = 0; i < kElements; ++i) {
      const char* type = i % 3 == 0 ? "xbrli:stringItemType" : "xbrli:monetaryItemType";
      Exec(db, std::string("INSERT INTO [") + t.name + "] VALUES ('" + t.prefix + "Item" + std::to_string(i) +
                   "', '" + type + "', '" + (i % 2 ? "instant" : "duration") + "')");
    }
  }
  Exec(db, "CREATE TABLE [frc-core-2023-01-01-definition] (Field15, Field16, Field17, Field18)");
  for (int i = 0; i < kMembers; ++i) {
    const std::string m = "core_M" + std::to_string(i);
    Exec(db, "INSERT INTO [frc-core-2023-01-01-definition] VALUES "
             "('http://xbrl.org/int/dim/arcrole/dimension-domain', '" + m + "Dimension', '" + m + "', '" + m + "')");
  }
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return path;
}

// Anchor i: an element of the core set, every fourth with a member.
std::string AnchorLine(int i) {
  std::string tag = "uk-core_Item" + std::to_string(i % kElements);
  if (i % 4 == 0) tag += "|CORE_M" + std::to_string(i % kMembers);
  return "<td class=\"v\"><a href=\"" + tag + "\">" + std::to_string(i) + ",000</a></td>";
}

void BM_ConvertAnchors(benchmark::State& state) {
  testsupport::TempFolder folder;
  const std::string path = BuildTaxonomy(folder.Root());
  const int anchors = static_cast<int>(state.range(0));
  std::vector<std::string> lines;
  for (int i = 0; i < anchors; ++i) lines.push_back(AnchorLine(i));
  // The conversion of the previous round is let go while the clock is stopped.
  std::unique_ptr<ixbrl::ConversionState> conversion;
  std::unique_ptr<ixbrl::frs102::Frs102TagConverter> converter;
  ixbrl::ScriptedConversionUi ui;
  for (auto _ : state) {
    state.PauseTiming();
    converter.reset();
    conversion = std::make_unique<ixbrl::ConversionState>();
    conversion->TaxonomyConnection = std::make_unique<platform::Database>();
    conversion->TaxonomyConnection->Open(path, true);
    conversion->EntityIdentifier = "01234567";
    conversion->PeriodStart = "01/01/2023";
    conversion->PeriodEnd = "31/12/2023";
    conversion->ConversionCurrency = "GBP";
    ixbrl::contexts::ContextInputs in = ixbrl::frs102::ContextInputsOf(*conversion);
    ixbrl::contexts::AddBaseContexts(in);
    converter = std::make_unique<ixbrl::frs102::Frs102TagConverter>(*conversion, ui);
    // The element sets are read at the first anchor, once per conversion.
    std::string first = AnchorLine(1);
    converter->ConvertLine(first);
    std::vector<std::string> work = lines;
    state.ResumeTiming();
    for (std::string& line : work) converter->ConvertLine(line);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetComplexityN(anchors);
}
BENCHMARK(BM_ConvertAnchors)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
