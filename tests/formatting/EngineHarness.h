#pragma once
// A small client for the forming engine: codes 1..999 (sections ending at 299, 699,
// 899), three trial-balance columns, a Database, and helpers to build layout lines and
// read formed lines back as cells.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FakeUi.h"
#include "formatting/FormingEngine.h"
#include "formatting/LineTable.h"

namespace formatting::testing {

class FakeClient : public FormingClient {
 public:
  std::map<int, std::pair<std::string, std::string>> database;  // entry: title, text
  std::map<std::string, double> dates;                          // text -> date value
  std::vector<std::string> prompts;
  std::vector<std::string> answers;
  int DatabaseRowCount() const override { return database.empty() ? 0 : database.rbegin()->first; }
  std::string DatabaseText(int row, int column) const override {
    auto found = database.find(row);
    if (found == database.end()) return {};
    return column == 2 ? found->second.first : column == 3 ? found->second.second : std::string();
  }
  std::optional<double> DateValue(const std::string& text) const override {
    auto found = dates.find(text);
    if (found == dates.end()) return std::nullopt;
    return found->second;
  }
  std::string TimeText() const override { return "09:41:07"; }
  std::string AskText(const std::string& prompt, const std::string&, int) override {
    prompts.push_back(prompt);
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void BusyOn() override {}
  void BusyOff() override {}
};

// One layout cell: column and text, with optional attribute items.
struct Cell {
  int column;
  std::string text;
  int format = 0, style = 0, currency = 0;
};

inline std::string Line(const std::vector<Cell>& cells) {
  LineCells c;
  CellAttrs a{};
  for (const Cell& cell : cells) {
    c[static_cast<size_t>(cell.column)] = cell.text;
    a[static_cast<size_t>(cell.column)][1] = cell.format;
    a[static_cast<size_t>(cell.column)][2] = cell.style;
    a[static_cast<size_t>(cell.column)][3] = cell.currency;
  }
  return JoinLayoutLine(c, a);
}

struct Harness {
  FormattingState state;
  PageLayoutValues page;
  core::TbFigures tb{999, 3};
  core::CodeList codes = core::CodeList(1000);
  FakeUi ui;
  FakeClient client;
  FormingInputs inputs{state, page, tb, codes, ui, client};

  Harness() {
    SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    inputs.AccountRanges = {0, 299, 699, 899, 999, 0, 0, 0, 1};
    inputs.TBColumns = 3;
    inputs.YearColumnMap = {0, 1, 2, 3};
    inputs.TodayShort = "05/04/24";
    inputs.LineHeight = 240;
    inputs.AccountsCharWidth = 100;
    inputs.ProgramVersion = "QA";
    // Layout of 6 columns: codes 400, text 3000, notes 400, figure 1100, spacer 100, figure 1100.
    page.LastColumnType = kLastColumnNormal;
    page.ColumnWidths = {0, 400, 3000, 400, 1100, 100, 1100};
    page.FigureWidths = {0, 0, 0, 0, 1100, 0, 1100};
    for (int k = 1; k < 1000; ++k) codes[static_cast<size_t>(k)].lockType = 'U';
  }

  void Code(int code, const std::string& name, double y1, double y2 = 0, double y3 = 0, char lock = 'U') {
    codes[static_cast<size_t>(code)].name = name + std::string(40 - name.size(), ' ');
    codes[static_cast<size_t>(code)].lockType = lock;
    tb.Ref(code, 1) = y1;
    tb.Ref(code, 2) = y2;
    tb.Ref(code, 3) = y3;
  }

  void Layout(const std::vector<std::string>& lines) {
    EmptyWorkSections(state);
    for (size_t i = 0; i < lines.size(); ++i) state.LineTable[i + 1].Text = lines[i];
    state.SectionEnd[1] = static_cast<int>(lines.size());
  }

  // Forms with ColumnCount 6 (two years) unless told otherwise.
  FormingEngine Form(int columnCount = 6) {
    FormingEngine engine(inputs);
    engine.EngineMode = kEngineForming;
    engine.ColumnCount = columnCount;
    engine.LastYearColumn = page.LastColumnType >= 2 ? columnCount - 2 : columnCount;
    engine.FormLayout();
    return engine;
  }

  // The formed lines of section 2 as texts.
  std::vector<std::string> Formed() const {
    std::vector<std::string> out;
    for (int i = state.SectionLimit[1] + 1; i <= state.SectionEnd[2]; ++i)
      out.push_back(state.LineTable[static_cast<size_t>(i)].Text);
    return out;
  }

  // Test mode: one formula for one year column.
  FormingEngine Test(const std::string& formula, int column = 4) {
    FormingEngine engine(inputs);
    engine.EngineMode = kEngineTest;
    engine.ColumnCount = 6;
    engine.LastYearColumn = 6;
    engine.EngineColumn = column;
    engine.LineText = formula;
    engine.FormLayout();
    return engine;
  }
};

// A formed line's cell texts by column (only the columns present).
inline std::map<int, std::string> Cells(const std::string& line) {
  LineCells c;
  CellAttrs a{};
  SplitLayoutLine(line, c, a);
  std::map<int, std::string> out;
  for (int n = 1; n <= kLayoutColumns; ++n)
    if (!c[static_cast<size_t>(n)].empty()) out[n] = c[static_cast<size_t>(n)];
  return out;
}

}  // namespace formatting::testing
