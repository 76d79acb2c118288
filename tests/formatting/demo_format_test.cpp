// The demo client's accounts format, formed and paged from the demo client's own files:
// its trial balance recomputed from its schedules, its comparatives, its Database. The
// format files are the generator's; the test reads them as the program would.
#ifdef TAVORA_DEMO

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "../schedules/ScriptDialogs.h"
#include "EngineHarness.h"
#include "FormatSource.h"
#include "clientstore/ClientState.h"
#include "core/Files.h"
#include "core/Text.h"
#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"
#include "formatting/PagesScreen.h"
#include "support/DemoClient.h"

namespace formatting::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDemoSource = std::string(TAVORA_DEMO) + "/formatgen/HARBOUR.fmt";

// Every formed line one 12-point line high.
class LineHigh : public FormingOutput {
  int MeasureLineHeight(const std::string&, const PageLayoutValues&, int) override { return 240; }
  int CheckLayoutWidths(PageLayoutValues&, int, const FormattingState&, int, int, int, int set) override {
    return set;
  }
  void SetToolbarFont(int) override {}
  void MarkPageViewClosed() override {}
  void UnloadLayoutEditor() override {}
};

// A copy of the demo client opened as the program opens it (its demo base settings),
// its format formed whole and paged on A4 with one-inch margins. With
// `roundingDifference` a few figures get pence that round away on their own but not in
// total, in both years: 40p on rent and on light and heat, less 80p at the bank.
// `formatName` forms another of the year's formats than the current one, and
// `roundings` gives the format another rounding unit.
struct FormedDemo {
  explicit FormedDemo(bool roundingDifference = false, const std::string& formatName = "",
                      const std::string& roundings = "") {
    const std::string folder = temp.Root() + "HARBOUR/";
    testsupport::OpenDemoClient(temp.Root(), program, client, dialogs);
    for (int year = 1; roundingDifference && year <= 2; ++year) {
      client.TbFigures.Ref(110, year) += 0.4;
      client.TbFigures.Ref(115, year) += 0.4;
      client.TbFigures.Ref(360, year) -= 0.8;
    }

    SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.FormatCount = client.Tables.FormatCount;
    for (int k = 0; k <= state.FormatCount; ++k)
      state.Formats[static_cast<size_t>(k)] = client.Tables.Formats[static_cast<size_t>(k)];
    state.CurrentFormat = client.Tables.LastFormat;
    for (int k = 1; k <= state.FormatCount && !formatName.empty(); ++k)
      if (state.Formats[static_cast<size_t>(k)].FormatFileName == (formatName + "        ").substr(0, 8))
        state.CurrentFormat = k;
    FormatRecord& format = state.Formats[static_cast<size_t>(state.CurrentFormat)];
    if (!roundings.empty()) format.Roundings = (roundings + std::string(11, ' ')).substr(0, 11);
    const FormatFile file = ReadFormatFile(folder + core::TrimRight(format.FormatFileName) + ".F", 150);
    for (size_t k = 0; k < file.Entries.size(); ++k) state.Contents[k + 1] = file.Entries[k];
    state.ContentsCount = static_cast<int>(file.Entries.size());
    state.ComparativeMode = OptionCode(format, 2);
    state.FigureMode = OptionCode(format, 3);

    inputs.AccountRanges = program.settings.AccountRanges;
    inputs.TBColumns = client.TBColumns;
    inputs.YearColumnMap = {0, 1, 2, 3, 4};
    inputs.TodayShort = "01/06/25";
    inputs.ProgramVersion = "QA";
    FormingRun run(inputs, ClientFolder{program.settings.ClientDataPath, "HARBOUR"}, database, output, program);
    run.FormingMode = kFormWholeFormat;
    FormAccounts(run);
    formingMode = run.FormingMode;

    PagesScreenRun paging(state, pages, ui);
    paging.Paging = {16838, 1440, 1440, 240, 15};
    paging.FormingMode = run.FormingMode;
    PagesScreen(paging);
  }

  int Entry(const std::string& name) const {
    for (int k = 1; k <= state.ContentsCount; ++k)
      if (state.Contents[static_cast<size_t>(k)].LayoutFileName == (name + "        ").substr(0, 8)) return k;
    ADD_FAILURE() << name << " is not in the format";
    return 0;
  }
  // The formed lines of entry k, as cells.
  std::vector<std::map<int, std::string>> Lines(int k) const {
    int first = state.SectionLimit[2] + 1;
    for (int i = 1; i < k; ++i) first += state.Contents[static_cast<size_t>(i)].LineCount;
    std::vector<std::map<int, std::string>> out;
    for (int i = 0; i < state.Contents[static_cast<size_t>(k)].LineCount; ++i)
      out.push_back(Cells(state.LineTable[static_cast<size_t>(first + i)].Text));
    return out;
  }
  // Column 4 and 6 of the last line of the layout whose column 2 reads `label` (the
  // last line with a figure when the label is empty; the first such line when `first`),
  // as numbers of pounds.
  std::pair<double, double> Figures(const std::string& layout, const std::string& label, bool first = false) const {
    std::pair<double, double> found{0, 0};
    bool any = false;
    for (const auto& cells : Lines(Entry(layout))) {
      auto text = [&](int n) { return cells.count(n) ? cells.at(n) : std::string(); };
      const bool figure = !text(4).empty() && text(4) != "--" && text(4) != "=";
      const bool labelled = cells.count(2) && cells.at(2) == label;
      if (figure && (label.empty() ? !cells.count(2) || cells.at(2).empty() : labelled)) {
        found = {Pounds(text(4)), Pounds(text(6))};
        any = true;
        if (first) break;
      }
    }
    EXPECT_TRUE(any) << layout << " has no line " << label;
    return found;
  }
  // A rounded figure's text: "12,345 ", "(1,234)" or "- ".
  static double Pounds(std::string text) {
    double sign = 1;
    std::string digits;
    for (char c : text) {
      if (c == '(') sign = -1;
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    }
    return digits.empty() ? 0 : sign * std::stod(digits);
  }
  // The page holding the first placed row of entry k.
  int FirstPageOf(int k) const {
    for (int p = 1; p <= pages.PageCount; ++p)
      for (int r = pages.PageTable[0][static_cast<size_t>(p - 1)] + 1; r <= pages.PageTable[0][static_cast<size_t>(p)]; ++r)
        if (pages.PageMap[static_cast<size_t>(r)].ContentsIndex == k) return p;
    return 0;
  }

  testsupport::TempFolder temp;
  core::ProgramState program;
  clientstore::ClientState client;
  schedules::testing::ScriptDialogs dialogs;
  FormattingState state;
  PageLayoutValues page;
  FakeUi ui;
  testsupport::DemoFormingClient database{client.Database};
  FormingInputs inputs{state, page, client.TbFigures, client.CodeList, ui, database};
  LineHigh output;
  FormedPages pages;
  int formingMode = 0;
};

TEST(DemoFormat, FormsWithoutAMessageAndEveryStatementAddsUpInBothYears) {
  FormedDemo demo;
  ASSERT_EQ(demo.formingMode, kFormWholeFormat);
  EXPECT_TRUE(demo.ui.messages.empty());
  EXPECT_TRUE(demo.ui.errors.empty());
  EXPECT_TRUE(demo.dialogs.messages.empty());
  EXPECT_TRUE(demo.database.asked.empty());  // every page reference names a listed layout

  // The balance sheet balances in both years, with figures in both.
  const auto netAssets = demo.Figures("BS", "Net assets");
  EXPECT_EQ(netAssets, demo.Figures("BS", "Shareholders' funds"));
  EXPECT_GT(netAssets.first, 0);
  EXPECT_GT(netAssets.second, 0);

  // The notes agree with the statements that refer to them, and the year's profit
  // reaches the reserves: (layout, line, layout, line, sign between them).
  struct Agreement {
    const char *noteLayout, *noteLine, *statement, *statementLine;
    int sign;
  };
  const Agreement agreements[] = {
      {"TURNOVER", "The turnover of the company arises from its principal activity, wholly within the United Kingdom.",
       "PL", "Turnover", 1},
      {"TAX", "UK corporation tax on the profit for the year", "PL", "Tax on profit", -1},
      {"DEBTORS", "", "BS", "Debtors", 1},
      {"CREDITS", "", "BS", "Creditors: amounts falling due within one year", -1},
      {"SHARES", "Allotted, called up and fully paid: ordinary shares of \x9C" "1 each", "BS",
       "Called up share capital", 1},
  };
  for (const Agreement& a : agreements) {
    const auto note = demo.Figures(a.noteLayout, a.noteLine);
    const auto statement = demo.Figures(a.statement, a.statementLine);
    EXPECT_EQ(note.first, a.sign * statement.first) << a.noteLayout;
    EXPECT_EQ(note.second, a.sign * statement.second) << a.noteLayout;
  }
  // The fixed-asset note shows only the year: cost less depreciation is the net book
  // value, which is the balance sheet's.
  const double cost = demo.Figures("TFACOST", "At the end of the year").first;
  const double depreciation = demo.Figures("TFADEP", "At the end of the year", true).first;
  const double bookValue = demo.Figures("TFADEP", "At the end of the year").first;
  EXPECT_EQ(cost - depreciation, bookValue);
  EXPECT_EQ(bookValue, demo.Figures("BS", "Tangible assets").first);
  EXPECT_EQ(demo.Figures("TFADEP", "At the start of the year").first, demo.Figures("BS", "Tangible assets").second);

  // Profit: the P&L's lines add up to the profit, which moves the reserve.
  const auto profit = demo.Figures("PL", "Profit for the financial year");
  const auto pl = [&](const char* line) { return demo.Figures("PL", line); };
  EXPECT_EQ(profit.first, pl("Turnover").first + pl("Cost of sales").first + pl("Administrative expenses").first +
                              pl("Other interest receivable").first + pl("Tax on profit").first);
  EXPECT_EQ(profit.second, pl("Turnover").second + pl("Cost of sales").second +
                               pl("Administrative expenses").second + pl("Other interest receivable").second +
                               pl("Tax on profit").second);
  // The demo's figures: turnover 234,230 this year, 171,250 last year.
  EXPECT_EQ(pl("Turnover"), std::make_pair(234230.0, 171250.0));

  // Under the P&L a bar graph of three series over both years: one graph line of kind 3
  // and 4 rows of 6 cells, the last the years; its row is 6 lines of font set 1 high.
  const int plEntry = demo.Entry("PL");
  int first = demo.state.SectionLimit[2] + 1;
  for (int i = 1; i < plEntry; ++i) first += demo.state.Contents[static_cast<size_t>(i)].LineCount;
  const LineRecord* graph = nullptr;
  for (int i = 0; i < demo.state.Contents[static_cast<size_t>(plEntry)].LineCount; ++i) {
    const LineRecord& line = demo.state.LineTable[static_cast<size_t>(first + i)];
    if (!line.Text.empty() && line.Text[0] > 1) graph = &line;
  }
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->Text.substr(0, 2), std::string("\x03\x04"));
  EXPECT_EQ(std::count(graph->Text.begin(), graph->Text.end(), '\x01'), 24);
  EXPECT_NE(graph->Text.find("B\x01Turnover\x01\x01" "234,230 \x01\x01" "171,250 \x01"), std::string::npos)
      << graph->Text;
  EXPECT_EQ(graph->RowHeight, 6 * 240);
}

// The pence left over by rounding each figure go to the code the P&L rounding code
// names (sundry expenses), so the profit moves by a pound and the reserves with it.
TEST(DemoFormat, RoundingDifferencesKeepTheBalanceSheetBalanced) {
  FormedDemo plain;
  FormedDemo demo(true);
  EXPECT_TRUE(demo.ui.messages.empty());
  EXPECT_EQ(demo.Figures("BS", "Net assets"), demo.Figures("BS", "Shareholders' funds"));
  const auto before = plain.Figures("PL", "Administrative expenses");
  EXPECT_EQ(demo.Figures("PL", "Administrative expenses"), std::make_pair(before.first - 1, before.second - 1));
  const auto profit = plain.Figures("PL", "Profit for the financial year");
  EXPECT_EQ(demo.Figures("PL", "Profit for the financial year"), std::make_pair(profit.first - 1, profit.second - 1));
}

// The iXBRL formats in thousands: the dates of their period table and the number of
// employees are no amounts, so they keep their values and their tags take no rounding,
// while the amounts are shown and tagged in thousands.
TEST(DemoFormat, DatesAndEmployeesKeepTheirValuesInThousands) {
  struct Case {
    const char *format, *periods, *staff, *balanceSheet;
  };
  const auto shown = [](const std::string& cell) { return cell.substr(0, cell.find(core::kNotSign)); };
  const auto tag = [](const std::string& cell) {
    const size_t at = cell.find(core::kNotSign);
    return at == std::string::npos ? std::string() : cell.substr(at + 1);
  };
  for (const Case& c : {Case{"FRS102", "XBRLFRS", "FSTAFF", "FBS"}, Case{"ABBR", "XBRL", "ASTAFF", "ABS"}}) {
    FormedDemo demo(false, c.format, "1000");
    EXPECT_TRUE(demo.ui.errors.empty()) << c.format;
    std::map<std::string, std::string> periods;
    for (const auto& cells : demo.Lines(demo.Entry(c.periods)))
      if (cells.count(1) && cells.count(2)) periods[cells.at(1)] = cells.at(2);
    const std::map<std::string, std::string> dates = {{"Period start", "1 April 2024"},
                                                      {"Period end", "31 March 2025"},
                                                      {"Previous period start", "1 April 2023"},
                                                      {"Previous period end", "31 March 2024"}};
    for (const auto& [label, date] : dates) {
      ASSERT_TRUE(periods.count(label)) << c.format << " " << label;
      EXPECT_EQ(shown(periods[label]), date) << c.format << " " << label;
      EXPECT_NE(tag(periods[label]), "") << c.format << " " << label;
      EXPECT_EQ(tag(periods[label]).find("#R="), std::string::npos) << c.format << " " << label;
    }
    bool employees = false;
    for (const auto& cells : demo.Lines(demo.Entry(c.staff)))
      if (cells.count(4) && tag(cells.at(4)).find("AverageNumberEmployees") != std::string::npos) {
        employees = true;
        EXPECT_EQ(core::Trim(shown(cells.at(4))), "4") << c.format;
        EXPECT_EQ(tag(cells.at(4)).find("#R="), std::string::npos) << c.format << " " << tag(cells.at(4));
      }
    EXPECT_TRUE(employees) << c.format << " shows no number of employees";
    // The stock of 9,650 pounds is shown as 10 thousand, tagged as rounded.
    bool stocks = false;
    for (const auto& cells : demo.Lines(demo.Entry(c.balanceSheet)))
      if (cells.count(2) && cells.count(4) && core::Trim(shown(cells.at(2))) == "Stocks") {
        stocks = true;
        EXPECT_EQ(core::Trim(shown(cells.at(4))), "10") << c.format;
        EXPECT_NE(tag(cells.at(4)).find("#R=S3:R3:"), std::string::npos) << c.format << " " << tag(cells.at(4));
      }
    EXPECT_TRUE(stocks) << c.format << " shows no stocks";
  }
}

TEST(DemoFormat, CoverPageReferencesAndFooterFollowThePages) {
  FormedDemo demo;
  const FormedPages& p = demo.pages;
  ASSERT_GE(p.PageCount, 5);
  const int cover = demo.Entry("COVER");
  const int footer = demo.Entry("FOOTER");

  // Expanding the cover's contents as the page view draws them.
  FieldCodeContext context;
  for (int page = 1; page <= p.PageCount; ++page)
    context.Pages.push_back({p.PageTable[0][static_cast<size_t>(page)], p.PageTable[1][static_cast<size_t>(page)]});
  context.Contents = &demo.state.Contents;
  context.ContentsCount = demo.state.ContentsCount;
  std::map<std::string, std::string> contents;
  for (int r = 1; r <= p.PageTable[0][1]; ++r) {
    const PageMapRow& row = p.PageMap[static_cast<size_t>(r)];
    if (row.ContentsIndex != cover) continue;
    context.DrawnRow = r;
    context.DrawnContentsIndex = row.ContentsIndex;
    const int line = std::abs(demo.state.RowMap[static_cast<size_t>(row.DisplayRow)]);
    LineCells cells;
    CellAttrs attrs{};
    ASSERT_TRUE(SplitLayoutLine(demo.state.LineTable[static_cast<size_t>(line)].Text, cells, attrs, &context));
    if (!cells[3].empty()) contents[cells[2]] = cells[3];
  }
  auto printed = [&](const char* layout) {
    return std::to_string(p.PageTable[1][static_cast<size_t>(demo.FirstPageOf(demo.Entry(layout)))]);
  };
  const int lastNotePage = demo.FirstPageOf(demo.Entry("SHARES"));
  const std::string notes = printed("NOTES") + (lastNotePage > demo.FirstPageOf(demo.Entry("NOTES"))
                                                    ? "-" + std::to_string(p.PageTable[1][static_cast<size_t>(lastNotePage)])
                                                    : std::string());
  EXPECT_EQ(contents, (std::map<std::string, std::string>{{"", "Page"},
                                                           {"Directors' report", printed("DIRREP")},
                                                           {"Profit and loss account", printed("PL")},
                                                           {"Balance sheet", printed("BS")},
                                                           {"Notes to the financial statements", notes}}));
  // Each statement starts a page of its own, after the cover.
  EXPECT_EQ(contents["Directors' report"], "2");
  EXPECT_EQ(contents["Profit and loss account"], "3");
  EXPECT_EQ(contents["Balance sheet"], "4");
  EXPECT_EQ(notes.substr(0, 1), "5");

  // The footer closes every page but the cover.
  for (int page = 1; page <= p.PageCount; ++page) {
    const PageMapRow& last = p.PageMap[static_cast<size_t>(p.PageTable[0][static_cast<size_t>(page)])];
    EXPECT_EQ(last.ContentsIndex == -footer, page > 1) << "page " << page;
  }
}

// The generator, run into a copy of the demo client, writes the committed files again,
// and a second run changes nothing.
TEST(DemoFormat, GeneratorRewritesTheSameBytes) {
  testsupport::TempFolder temp;
  const std::string folder = temp.Root() + "HARBOUR/";
  fs::create_directories(folder);
  fs::copy_file(testsupport::kDemoClient + "310325", folder + "310325");
  const demo::FormatSource source = demo::ParseFormatSource(core::ReadWholeFile(kDemoSource), 100);
  ASSERT_EQ(source.Layouts.size(), source.Format.Entries.size());

  for (int run = 1; run <= 2; ++run) {
    demo::WriteDemoFormat(source, folder, "310325", "HARBOUR");
    int files = 0;
    for (const auto& written : fs::directory_iterator(folder)) {
      const std::string name = written.path().filename().string();
      EXPECT_TRUE(core::ReadWholeFile(written.path().string()) == core::ReadWholeFile(testsupport::kDemoClient + name))
          << name << " differs on run " << run;
      ++files;
    }
    EXPECT_EQ(files, static_cast<int>(source.Layouts.size()) + 2);  // the layouts, the format, the year
  }
}

TEST(DemoFormat, GeneratorNamesTheSourceLineItCannotRead) {
  const std::string head = "format F\nlayout L\nlines:\n";
  const std::pair<std::string, std::string> cases[] = {
      {"layout L\n", "line 1: a layout needs its format first"},
      {"format F\nshade: grey\n", "line 2: unknown format key shade"},
      {"format F\nlayout TOOLONGNAME\n", "line 2: a name must have 1 to 8 characters"},
      {"format F\nlayout A-B\n", "line 2: a name holds only letters and digits"},
      {"format F\nlayout L\ncolumn: 5\n", "line 3: column is 1 to 4"},
      {head + "2: text | no column\n", "line 4: a cell is \"column: text\""},
      {head + "31: text\n", "line 4: a column runs from 1 to 30"},
      {head + "2x: text\n", "line 4: unknown cell mark x"},
      {"format F\n", "the source holds no layout"},
  };
  for (const auto& [text, message] : cases) {
    try {
      demo::ParseFormatSource(text, 100);
      ADD_FAILURE() << "no error for " << text;
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.text(), message) << text;
    }
  }
}

}  // namespace
}  // namespace formatting::testing

#endif  // TAVORA_DEMO
