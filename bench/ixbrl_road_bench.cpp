// Whole conversions of the fixture client's accounts grown to 200, 2,000 and 20,000
// anchors, and grown to 0.5, 5 and 50 MB: passes, facts, hidden facts, assembly and
// the output checks. The document is read once for its contexts and the duplicate
// search looks facts up by their context, so the time must grow in step with the size.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/Files.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/Tavora.h"
#include "support/TempFolder.h"

namespace {

void BuildDatabase(const std::string& path, std::initializer_list<const char*> fixtures) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  for (const char* fixture : fixtures) {
    const std::string sql = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/ixbrl/" + fixture);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// The accounts with `anchors` more figure rows in the balance sheet, each a current
// and a previous-period anchor of one of four elements.
std::string GrownAccounts(int anchors) {
  std::string text =
      core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/tagging/2024-03-31 FRS102.tmp");
  const char* const elements[] = {"uk-core_FixedAssets", "uk-core_Creditors",
                                  "uk-core_NetAssetsLiabilities", "uk-core_ProfitLoss"};
  std::string rows;
  for (int i = 0; i < anchors / 2; ++i) {
    const std::string tag = std::string("S3:R3:") + elements[i % 4];
    rows += "<tr>\r\n<td>Row</td>\r\n<td align=\"right\"><a href=\"" + tag + "\">" +
            std::to_string(i) + "</a></td>\r\n<td align=\"right\"><a href=\"PY:" + tag + "\">" +
            std::to_string(i + 1) + "</a></td>\r\n</tr>\r\n";
  }
  const std::string anchor = "<td align=\"right\"><a href=\"PY:S3:R3:uk-core_FixedAssets\">10</a></td>\r\n</tr>\r\n";
  const size_t at = text.find(anchor);
  if (at != std::string::npos) text.insert(at + anchor.size(), rows);
  return text;
}

void BM_ConvertAccounts(benchmark::State& state) {
  testsupport::TempFolder folder;
  const std::string program = folder.Root() + "program/";
  const std::string client = folder.Root() + "client/";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(client);
  BuildDatabase(program + "TreecodesFRS102.sqlite", {"frs102/Taxonomy.sql", "road/Elements.sql"});
  BuildDatabase(program + "TavoraTag.sqlite", {"TavoraTag.sql"});
  const std::string input = client + "2024-03-31 FRS102.tmp";
  core::WriteFileAtomically(input, GrownAccounts(static_cast<int>(state.range(0))));
  size_t warnings = 0;
  for (auto _ : state) {
    ixbrl::ScriptedConversionUi ui;
    ui.dates = ixbrl::PeriodDates{"01/04/2022", "31/03/2023"};
    ixbrl::Tavora tavora(ui);
    benchmark::DoNotOptimize(tavora.openHtmlFRS102(input, program, client));
    warnings = ui.warnings.size();
  }
  state.counters["warnings"] = static_cast<double>(warnings);
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ConvertAccounts)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// The accounts with figure rows added until the text holds `bytes`: figures of both
// periods and of a member beside a text cell; a fact repeats only with its own value,
// as in sound accounts.
std::string AccountsOfSize(size_t bytes) {
  std::string text =
      core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/tagging/2024-03-31 FRS102.tmp");
  const char* const elements[] = {"uk-core_FixedAssets", "uk-core_Creditors",
                                  "uk-core_NetAssetsLiabilities", "uk-core_ProfitLoss"};
  const std::string anchor = "<td align=\"right\"><a href=\"PY:S3:R3:uk-core_FixedAssets\">10</a></td>\r\n</tr>\r\n";
  const size_t at = text.find(anchor);
  if (at == std::string::npos) return text;
  std::string rows;
  rows.reserve(bytes + 1024);
  for (size_t i = 0; text.size() + rows.size() < bytes; ++i) {
    const std::string tag = std::string("S3:R3:") + elements[i % 4];
    rows += "<tr>\r\n<td align=\"left\">Row " + std::to_string(i) + " of the notes</td>\r\n<td align=\"right\"><a href=\"" +
            tag + "\">1,000</a></td>\r\n<td align=\"right\"><a href=\"PY:" + tag +
            "\">(2,000)</a></td>\r\n<td align=\"right\"><a href=\"S3:R3:uk-core_Equity|core_ShareCapital\">1</a></td>\r\n</tr>\r\n";
  }
  text.insert(at + anchor.size(), rows);
  return text;
}

void BM_ConvertAccountsOfSize(benchmark::State& state) {
  testsupport::TempFolder folder;
  const std::string program = folder.Root() + "program/";
  const std::string client = folder.Root() + "client/";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(client);
  BuildDatabase(program + "TreecodesFRS102.sqlite", {"frs102/Taxonomy.sql", "road/Elements.sql"});
  BuildDatabase(program + "TavoraTag.sqlite", {"TavoraTag.sql"});
  const std::string input = client + "2024-03-31 FRS102.tmp";
  const std::string accounts = AccountsOfSize(static_cast<size_t>(state.range(0)) * 1024);
  core::WriteFileAtomically(input, accounts);
  for (auto _ : state) {
    ixbrl::ScriptedConversionUi ui;
    ui.dates = ixbrl::PeriodDates{"01/04/2022", "31/03/2023"};
    ixbrl::Tavora tavora(ui);
    benchmark::DoNotOptimize(tavora.openHtmlFRS102(input, program, client));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(accounts.size()));
  state.SetComplexityN(state.range(0));
}

// Sizes in KB: 0.5, 5 and 50 MB.
BENCHMARK(BM_ConvertAccountsOfSize)
    ->Arg(512)
    ->Arg(5 * 1024)
    ->Arg(50 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
