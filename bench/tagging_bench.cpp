// The tagged HTML accounts: the line writer over formed accounts of 10, 100 and 1,000
// pages, and the whole accounts writer with its file at 10, 60 and 120 pages (the most
// the paging allows). The time must grow in step with the rows.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchWindows.h"
#include "formatting/PageSettings.h"
#include "formatting/PageViewScreen.h"
#include "tagging/HtmlAccounts.h"
#include "tagging/HtmlLines.h"

namespace {

constexpr int kCharWidth = 120;
constexpr int kRowsPerPage = 25;
constexpr int kPagesPerLayout = 3;

class NullUi : public formatting::FormattingUi {
 public:
  int ShowMessage(const std::string&, const std::string&, const std::string&, int) override { return 1; }
  std::optional<std::string> AskLine(const std::string&, int, const std::string&, int) override { return {}; }
  int ChooseOption(const std::string&, const std::string&, int, int) override { return 0; }
  void Beep() override {}
  void ReportError(const core::AppError&) override {}
};

class NoDrawing : public formatting::FormedLineDrawer {
 public:
  void DrawFormedLine(listwin::ListContext&, platform::Surface&, const formatting::FormedRowDrawing&) override {}
};

class NoConversion : public tagging::HtmlConverter {
 public:
  std::string openHtmlFRS102(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {};
  }
  std::string openHtml(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};

class NoDialogs : public listwin::Dialogs {
 public:
  int ShowMessage(const std::string&, int, const std::string&, int) override { return 1; }
  listwin::InputAnswer AskText(const std::string&, const std::string&, const std::string&, int) override { return {}; }
};

// One formed line in the layout-line form: (column, text) cells.
std::string Line(std::initializer_list<std::pair<int, std::string>> cells) {
  std::string line = "\x01";
  for (const auto& [column, text] : cells) line += text + "\x01" + char('0' + column);
  return line;
}

struct Accounts {
  explicit Accounts(int pageCount) {
    program.fonts.AccountsCharWidth = kCharWidth;
    state.Contents.resize(1);
    state.LineTable.resize(1);
    state.RowMap.resize(1);
    pages.PageMap.resize(static_cast<size_t>(pageCount * kRowsPerPage + 1));
    const std::string tag = "\xAC" "Tree\\Node#uk-core_Turnover#Y=CY#F#R=S3:R3:";
    int contents = 0;
    for (int page = 1; page <= pageCount; ++page) {
      if ((page - 1) % kPagesPerLayout == 0) contents = AddLayout();
      for (int r = 1; r <= kRowsPerPage; ++r) {
        std::string text;
        if (r % 8 == 0) text = Line({{4, "-"}, {6, "-"}});
        else if (r % 5 == 0) text = Line({{2, "Notes on the #accounts> of the year & more"}});
        else text = Line({{1, "Turnover " + std::to_string(r)}, {4, "1,234" + tag}, {6, "(567)"}});
        AddRow(contents, text);
      }
      if (page <= formatting::kMaxPages) {
        this->pages.PageCount = static_cast<int16_t>(page);
        this->pages.PageTable[0][static_cast<size_t>(page)] = this->pages.PageRowCount;
      }
    }
  }
  int AddLayout() {
    formatting::PageLayoutValues v;
    v.PageWidthKind = ' ';
    v.PageWidth = 78 * kCharWidth;
    v.StandardColumns = 6;
    const int widths[] = {30, 4, 2, 24, 1, 12};
    for (int k = 0; k < 6; ++k) v.ColumnWidths[static_cast<size_t>(k + 1)] = widths[k] * kCharWidth;
    v.FigureWidths[4] = v.FigureWidths[6] = 10 * kCharWidth;
    formatting::ContentsRecord entry;
    entry.PageSettings = formatting::StorePageSettings(formatting::NewLayoutPageSettings(), v, kCharWidth);
    state.Contents.push_back(entry);
    state.ContentsCount = static_cast<int>(state.Contents.size()) - 1;
    return state.ContentsCount;
  }
  void AddRow(int contents, const std::string& text) {
    state.LineTable.push_back({text, 0, 240});
    state.RowMap.push_back(static_cast<int>(state.LineTable.size()) - 1);
    ++pages.PageRowCount;
    pages.PageMap[static_cast<size_t>(pages.PageRowCount)] = {static_cast<int16_t>(contents),
                                                              static_cast<int16_t>(state.RowMap.size() - 1), 240};
  }

  core::ProgramState program;
  NoDialogs dialogs;
  bench::BenchHost host;
  listwin::ListContext list{program, listwin::ListServices{&dialogs, nullptr, nullptr, nullptr, &host, nullptr}};
  tagging::TagState tags{list};
  formatting::FormattingState state;
  formatting::FormedPages pages;
  clientstore::ClientState client;
  formatting::AccountsView view;
  NullUi ui;
  formatting::AccountsContext acc{state, pages, client, view, ui};
  NoDrawing drawer;
  formatting::PageViewHooks pageView{acc, drawer};
};

void BM_WriteHtmlLines(benchmark::State& st) {
  Accounts a(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    core::TextFileWriter out;
    tagging::HtmlLineWriter writer(a.tags, a.state, a.pages, a.pageView, out);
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
  a.program.ProgramFolder = root;
  a.program.settings.ClientDataPath = root + "clients/";
  a.client.ClientRef = "BENCH";
  a.client.YearCode = "310324";
  a.state.AccountsStandardCode = "FRS102";
  tagging::RecordingViewer viewer;
  tagging::HtmlAccountsWriter writer(a.tags, a.state, a.pages, a.pageView, a.client,
                                     [] { return std::make_unique<NoConversion>(); }, viewer);
  for (auto _ : st) writer.WriteHtmlAccounts();
  st.SetItemsProcessed(st.iterations() * a.pages.PageRowCount);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_WriteHtmlAccounts)->Arg(10)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
