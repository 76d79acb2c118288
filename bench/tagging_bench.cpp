// The tagged HTML accounts: the line writer over formed accounts of 10, 100 and 1,000
// pages, and the whole accounts writer with its file at 10, 60 and 120 pages (the most
// the paging allows). The time must grow in step with the rows.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tagging/AccountsTestSupport.h"
#include "tagging/HtmlAccounts.h"
#include "tagging/HtmlLines.h"

namespace {

using tagging::testing::AccountsFixture;
using tagging::testing::Line;

constexpr int kRowsPerPage = 25;
constexpr int kPagesPerLayout = 3;

class NoConversion : public tagging::HtmlConverter {
 public:
  std::string openHtmlFRS102(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {};
  }
  std::string openHtml(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};

// Formed accounts of `pageCount` pages of 25 rows, a new layout every third page: text
// rows with a tagged figure and an untagged one, notes with a marked span, and
// underline lines. Pages past the paging's limit have rows but no page table entry.
struct Accounts : AccountsFixture {
  explicit Accounts(int pageCount) {
    pages.PageMap.resize(static_cast<size_t>(pageCount * kRowsPerPage + 1));
    const std::string tag = "\xAC" "Tree\\Node#uk-core_Turnover#Y=CY#F#R=S3:R3:";
    int contents = 0;
    for (int page = 1; page <= pageCount; ++page) {
      if ((page - 1) % kPagesPerLayout == 0) contents = AddLayout({30, 4, 2, 24, 1, 12}, {10, 10});
      for (int r = 1; r <= kRowsPerPage; ++r) {
        if (r % 8 == 0) AddRow(contents, Line({{4, "-"}, {6, "-"}}));
        else if (r % 5 == 0) AddRow(contents, Line({{2, "Notes on the #accounts> of the year & more"}}));
        else AddRow(contents, Line({{1, "Turnover " + std::to_string(r)}, {4, "1,234" + tag}, {6, "(567)"}}));
      }
      if (page <= formatting::kMaxPages) EndPage();
    }
  }
};

void BM_WriteHtmlLines(benchmark::State& st) {
  Accounts a(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    core::TextFileWriter out;
    tagging::HtmlLineWriter writer(a.tags(), a.state, a.pages, a.pageView, out);
    for (int row = 1; row <= a.pages.PageRowCount; ++row) writer.WriteHtmlLines(row);
    writer.CloseHtmlTable();
    benchmark::DoNotOptimize(out.Bytes().size());
  }
  st.SetItemsProcessed(st.iterations() * a.pages.PageRowCount);
}
BENCHMARK(BM_WriteHtmlLines)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WriteHtmlAccounts(benchmark::State& st) {
  Accounts a(static_cast<int>(st.range(0)));
  std::string pattern = (std::filesystem::temp_directory_path() / "tavora-bench-XXXXXX").string();
  const std::string root = std::string(::mkdtemp(pattern.data())) + "/";
  std::filesystem::create_directories(root + "clients/BENCH");
  std::ofstream(root + tagging::kHtmlHeadTemplate) << "<HTML>\n<HEAD>\n</HEAD>\n";
  a.list().program.ProgramFolder = root;
  a.list().program.settings.ClientDataPath = root + "clients/";
  a.client.ClientRef = "BENCH";
  a.client.YearCode = "310324";
  a.state.AccountsStandardCode = "FRS102";
  tagging::RecordingViewer viewer;
  tagging::HtmlAccountsWriter writer(a.tags(), a.state, a.pages, a.pageView, a.client,
                                     [] { return std::make_unique<NoConversion>(); }, viewer);
  for (auto _ : st) writer.WriteHtmlAccounts();
  st.SetItemsProcessed(st.iterations() * a.pages.PageRowCount);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_WriteHtmlAccounts)->Arg(10)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
