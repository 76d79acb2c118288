// The rewrite passes of the FRS 102 conversion over tagged accounts of 1,000, 10,000
// and 100,000 lines. Each pass is one walk over the lines, so its time must grow in
// step with the size.

#include <benchmark/benchmark.h>
#include <string>

#include "ixbrl/ConversionUi.h"
#include "ixbrl/frs102/Passes.h"
#include "support/TempFolder.h"

namespace {

// Tagged accounts of about `lines` lines: a head, the two leading tables, then
// tables of rows whose cells carry anchors, with runs of the same href.
std::string TaggedAccounts(size_t lines) {
  std::string text =
      "<HTML>\r\n  <HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
      "charset=UTF-8\">\r\n</HEAD>\r\n<BODY>\r\n<table width=\"100%\" border=\"0\">\r\n</table>\r\n"
      "<p/>\r\n<table width=\"100%\" border=\"0\">\r\n</table>\r\n<p/>\r\n";
  // Counts the CRLF-ended lines already in `text`: the opening literal holds 11. Each `written +=`
  // below must match the line breaks its literals add, or the text drifts from the requested size.
  size_t written = 11;
  size_t row = 0;
  // The size is tested only between rows, so the loop can overshoot by a few lines. For 1,000 it
  // stops at 1,004 after 194 rows, 34 rows into the fifth table, which the tail then closes.
  while (written < lines) {
    if (row % 40 == 0) {
      text += "<table width=\"100%\" border=\"0\">\r\n<col width=\"40.0\"/>\r\n"
              "<col width=\"123.45\" align=\"right\"/>\r\n";
      written += 3;
    }
    const std::string n = std::to_string(row);
    text += "<tr>\r\n<td class=\"n\">Item&nbsp;" + n + " &LT;" + n + "&GT;</td>\r\n";
    // Rows 0 to 2 share uk-core_Item0 but carry members M0, M1 and M2, so their full hrefs differ.
    text += "<td class=\"v\"><a href=\"uk-core_Item" + std::to_string(row / 3) + "|CORE.M" +
            n + "\">\x9c" + n + ",000</a></td>\r\n";
    // This href is the same in every row; only the anchor's text changes.
    text += "<td class=\"n\"><a href=\"uk-bus_NameEntityOfficer|BUS.DIRECTOR1\">Name" + n +
            "</a></td>\r\n</tr>\r\n";
    written += 5;
    // The increment comes before the test, so a table closes after rows 0 to 39: 3 + 40 * 5 + 2 =
    // 205 lines.
    if (++row % 40 == 0) {
      text += "</table>\r\n<p/>\r\n";
      written += 2;
    }
  }
  return text + "</table>\r\n<p/>\r\n</BODY>\r\n</HTML>\r\n";
}

void BM_FirstPass(benchmark::State& state) {
  const std::string input = TaggedAccounts(static_cast<size_t>(state.range(0)));
  testsupport::TempFolder client;
  ixbrl::ScriptedConversionUi ui;
  for (auto _ : state) {
    // A new state for each round keeps one round's results out of the next; building it is part of
    // the measured time.
    ixbrl::ConversionState conversion;
    benchmark::DoNotOptimize(ixbrl::frs102::FirstPass(input, conversion, ui, client.Root()));
  }
  // The fit uses the requested line count, not the slightly larger real one.
  state.SetComplexityN(state.range(0));
}

void BM_MergePass(benchmark::State& state) {
  const std::string input = TaggedAccounts(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ixbrl::frs102::MergePass(input));
  state.SetComplexityN(state.range(0));
}

void BM_SecondPass(benchmark::State& state) {
  const std::string input = TaggedAccounts(static_cast<size_t>(state.range(0)));
  // Unlike the state in BM_FirstPass, one converter serves all rounds and keeps whatever it holds
  // between them.
  ixbrl::frs102::AnchorTextConverter converter;
  ixbrl::ScriptedConversionUi ui;
  for (auto _ : state) benchmark::DoNotOptimize(ixbrl::frs102::SecondPass(input, converter, ui));
  state.SetComplexityN(state.range(0));
}

void BM_TablePass(benchmark::State& state) {
  const std::string input = TaggedAccounts(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ixbrl::frs102::TablePass(input));
  state.SetComplexityN(state.range(0));
}

}  // namespace

// oN fixes the fit to a straight line; steeper growth shows up as a larger RMS, not as a failed
// run.
BENCHMARK(BM_FirstPass)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_MergePass)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_SecondPass)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_TablePass)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
