#pragma once
// Formed accounts built by hand for the HTML writer: layouts with their page settings
// (widths in characters), formed lines written in the layout-line form byte by byte,
// the row map, the page map and the page table.

#include <string>
#include <vector>

#include "TaggingTestSupport.h"
#include "formatting/FakeUi.h"
#include "formatting/PageSettings.h"
#include "formatting/PageViewScreen.h"
#include "tagging/HtmlLines.h"

namespace tagging::testing {

inline constexpr int kCharWidth = 120;  // twips per accounts character

// One cell of a formed line: its attribute items (format, style, currency prefix; 0 not
// given), its text and its column.
struct Cell {
  int column = 1;
  std::string text;
  int format = 0, style = 0, prefix = 0;
};
inline std::string Line(const std::vector<Cell>& cells) {
  std::string line = "\x01";
  for (const Cell& c : cells) {
    const int attrs[3] = {c.format, c.style, c.prefix};
    for (int i = 0; i < 3; ++i)
      if (attrs[i] > 0) line += std::string("\x02") + char('0' + i + 1) + char('0' + attrs[i]);
    line += c.text + "\x01" + char('0' + c.column);
  }
  return line;
}

class NoDrawing : public formatting::FormedLineDrawer {
 public:
  void DrawFormedLine(listwin::ListContext&, platform::Surface&, const formatting::FormedRowDrawing&) override {}
};

struct AccountsFixture {
  AccountsFixture() {
    list().program.fonts.AccountsCharWidth = kCharWidth;
    state.Contents.resize(1);
    state.LineTable.resize(1);
    state.RowMap.resize(1);
  }
  listwin::ListContext& list() { return tagFixture.list.ctx; }
  TagState& tags() { return tagFixture.tags; }

  // A layout whose columns 1..n are `widths` characters wide; `figures` gives the figure
  // widths of columns 4, 6, ... Returns its Format Contents entry.
  int AddLayout(const std::vector<int>& widths, const std::vector<int>& figures = {}, int pageChars = 78) {
    formatting::PageLayoutValues v;
    v.PageWidthKind = ' ';
    v.PageWidth = pageChars * kCharWidth;
    v.StandardColumns = static_cast<int>(widths.size());
    v.ComparativeColumns = 0;
    for (size_t k = 0; k < widths.size(); ++k) v.ColumnWidths[k + 1] = widths[k] * kCharWidth;
    for (size_t j = 0; j < figures.size(); ++j) v.FigureWidths[4 + 2 * j] = figures[j] * kCharWidth;
    formatting::ContentsRecord entry;
    entry.PageSettings = formatting::StorePageSettings(formatting::NewLayoutPageSettings(), v, kCharWidth);
    state.Contents.push_back(entry);
    state.ContentsCount = static_cast<int>(state.Contents.size()) - 1;
    return state.ContentsCount;
  }
  // A formed line of entry `contents` on the page being filled (negative: a page header
  // row); returns its page row.
  int AddRow(int contents, const std::string& text) {
    state.LineTable.push_back({text, 0, 240});
    state.RowMap.push_back(static_cast<int>(state.LineTable.size()) - 1);
    ++pages.PageRowCount;
    formatting::PageMapRow& row = pages.PageMap[static_cast<size_t>(pages.PageRowCount)];
    row.ContentsIndex = static_cast<int16_t>(contents);
    row.DisplayRow = static_cast<int16_t>(state.RowMap.size() - 1);
    row.RowHeight = 240;
    return pages.PageRowCount;
  }
  // A filler row of the page being filled: no entry and no line.
  void AddFiller() {
    ++pages.PageRowCount;
    pages.PageMap[static_cast<size_t>(pages.PageRowCount)] = {0, 0, 240};
  }
  // Ends the page being filled at the last row added.
  void EndPage() {
    ++pages.PageCount;
    pages.PageTable[0][static_cast<size_t>(pages.PageCount)] = pages.PageRowCount;
    pages.PageTable[1][static_cast<size_t>(pages.PageCount)] = pages.PageCount;
  }

  listwin::testing::ListFixture& listFixture() { return tagFixture.list; }

  TagFixture tagFixture;
  formatting::FormattingState state;
  formatting::FormedPages pages;
  clientstore::ClientState client;
  formatting::AccountsView view;
  formatting::testing::FakeUi ui;
  formatting::AccountsContext acc{state, pages, client, view, ui};
  NoDrawing drawer;
  formatting::PageViewHooks pageView{acc, drawer};
};

// The lines a writer put out, without their CR LF.
inline std::vector<std::string> Lines(const core::TextFileWriter& out) {
  std::vector<std::string> lines;
  const std::string& bytes = out.Bytes();
  size_t from = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", from)) {
    lines.push_back(bytes.substr(from, at - from));
    from = at + 2;
  }
  return lines;
}

}  // namespace tagging::testing
