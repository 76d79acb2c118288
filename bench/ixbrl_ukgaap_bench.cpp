// Whole UK-GAAP conversions of tagged accounts grown to 0.5, 5 and 50 MB, against
// element sets of 5,000 rows each: passes, facts, tuples, contexts, assembly and the
// output check. Elements are found through an index, tuples through theirs, and
// contexts through the registry, so the time must grow in step with the size.
//
// The 50 MB case takes a while; run it by hand: build/bench/ixbrl_ukgaap_bench.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/Files.h"
#include "ixbrl/Tavora.h"
#include "support/TempFolder.h"

namespace {

std::string Fixture(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/ixbrl/ukgaap/" + name);
}

void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, ("BEGIN;" + sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The fixture's tag database with 5,000 further rows in each element set.
void BuildTagDatabase(const std::string& path) {
  Exec(path, Fixture("TavoraTag.sql"));
  std::string rows;
  for (const char* table : {"MinTaggingGAAP", "MinTaggingBUS", "MinTaggingDIR", "MinTaggingAu", "MinTaggingDPL"})
    for (int i = 0; i < 5000; ++i)
      rows += std::string("INSERT INTO ") + table + " VALUES ('Filler" + std::to_string(i) +
              "', 'Monetary', 'duration', '');";
  Exec(path, rows);
}

// The small accounts with table rows added until the text holds `bytes`: loans in
// tuples, and figures of the current and previous period and of a member.
std::string GrownAccounts(size_t bytes) {
  std::string text = Fixture("small/2024-03-31 ca1.tmp");
  const std::string end = "</table>\r\n</BODY>";
  std::string rows;
  rows.reserve(bytes + 1024);
  for (size_t i = 0; text.size() + rows.size() < bytes; ++i) {
    // A fact repeats only with its own value, as in sound accounts.
    const std::string n = std::to_string(i % 1000);
    const std::string filler = "uk-gaap_Filler" + std::to_string(i % 5000);
    rows += "<tr>\r\n<td class=\"n\">Loan <a href=\"uk-gaap_DescriptionSpecificBankLoan!" + n + "\">Loan " + n +
            "</a></td>\r\n<td class=\"v\"><a href=\"uk-gaap_AmountSpecificBankLoan!" + n + "\">" + n +
            "</a></td>\r\n<td class=\"v\"><a href=\"PY:" + filler + "\">(1,000)</a></td>\r\n<td class=\"v\"><a href=\"" +
            filler + ".uk-countries_England\">2,000</a></td>\r\n<td class=\"n\"><a href=\"" + filler +
            "\">1,000</a></td>\r\n</tr>\r\n";
  }
  text.insert(text.find(end), rows);
  return text;
}

void BM_ConvertUkGaapAccounts(benchmark::State& state) {
  testsupport::TempFolder folder;
  const std::string program = folder.Root() + "program/";
  const std::string client = folder.Root() + "client/";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(client);
  BuildTagDatabase(program + "TavoraTag.sqlite");
  Exec(program + "Treecodes.sqlite", Fixture("Treecodes.sql"));
  const std::string input = client + "2024-03-31 ca1.tmp";
  const std::string accounts = GrownAccounts(static_cast<size_t>(state.range(0)) * 1024);
  core::WriteFileAtomically(input, accounts);
  for (auto _ : state) {
    ixbrl::ScriptedConversionUi ui;
    ui.dates = ixbrl::PeriodDates{"01/04/2022", "31/03/2023"};
    ixbrl::Tavora tavora(ui);
    benchmark::DoNotOptimize(tavora.openHtml(input, program, client));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(accounts.size()));
  state.SetComplexityN(state.range(0));
}

// Sizes in KB.
BENCHMARK(BM_ConvertUkGaapAccounts)
    ->Arg(512)
    ->Arg(5 * 1024)
    ->Arg(50 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
