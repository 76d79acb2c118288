/*
 * Turns rows of the formed pages into HTML table rows with styled, tagged cells. WriteHtmlLines
 * finds the layout line of a page row, opens a new table when the contents entry changes, splits
 * the line into cells and passes them to WriteRow. A row that only underlines figures is held back
 * and drawn as the top border of the next row written. The column list, the waiting marks and the
 * underline state pass from row to row, so rows must come in page order, with CloseHtmlTable
 * called after the last.
 */
#include "tagging/HtmlLines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/BroughtText.h"
#include "core/Encoding.h"
#include "formatting/LayoutLine.h"
#include "tagging/HtmlText.h"

namespace tagging {

namespace {

constexpr char kQuote = '"';

// The value is not escaped, so it must not hold a quote itself.
std::string Quoted(const std::string& value) { return kQuote + value + kQuote; }

// Figures stand in the even columns from 4 upwards; column 2 is even but holds text.
bool IsFigureColumn(int k) { return k >= 4 && k <= formatting::kLayoutColumns && k % 2 == 0; }

// A number in the form "0.0": at least one digit before the point and one after it,
// rounded half away from zero.
std::string OneDecimal(double value) {
  // Working in whole tenths does the rounding: 12.25 gives 122.5, rounded to 123, written as
  // "12.3".
  const long long tenths = std::llround(value * 10);
  return std::to_string(tenths / 10) + "." + std::to_string(std::llabs(tenths % 10));
}

// The Unicode code point of each Windows-1252 byte, taken from the core's conversion.
const std::array<char32_t, 256>& CodePoints() {
  // Built on the first call and shared by later ones.
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const std::string utf8 = core::Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
      const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
      char32_t cp = u[0];
      // Windows-1252 characters take at most three UTF-8 bytes, so these two cases and the single
      // byte suffice. Byte 146 arrives as E2 80 99 and gives 0x2019, which is 8217.
      if (utf8.size() == 2) cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
      if (utf8.size() == 3) cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
      t[static_cast<size_t>(b)] = cp;
    }
    return t;
  }();
  return table;
}

// The apostrophe and every character above 127 as a reference to its code point
// (146 the right single quote gives "&#8217;"); line breaks as "<br />".
std::string WithCharacterReferences(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only the pair CR LF becomes a break, and its line feed is skipped; a lone CR or LF is copied
    // as it stands.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "<br />";
      ++i;
    } else if (c == '\'' || c > 127) {
      out += "&#" + std::to_string(static_cast<unsigned long>(CodePoints()[c])) + ";";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The style items of a cell style code, in the order they are added.
std::vector<std::string> StyleItems(int code, const core::FontState& fonts) {
  std::vector<std::string> items;
  // Codes above the defined font sets give no style. From 8 upwards a code names a font set five
  // places lower, so code 8 reads set 3; codes 1 to 7 are added-up flags.
  if (code > fonts.FontSetCount() + 5) return items;
  if (code >= 8) {
    const size_t f = static_cast<size_t>(code - 5);
    if (f >= fonts.FontSets.size()) return items;
    const core::FontSetEntry& set = fonts.FontSets[f];
    if (set.Bold) items.emplace_back("font-weight:bold");
    if (set.Italic) items.emplace_back("font-style:italic");
    if (set.Underline) items.emplace_back("text-decoration:underline");
    items.push_back("font-size: " + std::to_string(set.FontSize) + "pt");
    // The system colour holds red in its lowest byte, then green, then blue.
    char colour[8];
    const auto c = static_cast<uint32_t>(set.Colour);
    // Six hex digits and the terminator fit the buffer. A colour value of 0x0000FF is pure red and
    // gives "FF0000".
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu);
    items.push_back(std::string("color: #") + colour);
  } else if (code >= 1) {
    // Code 5 is 4 + 1, italic and bold. AddCellStyle puts each later item in front, so the
    // attribute reads "font-weight:bold;font-style:italic".
    if (code & 4) items.emplace_back("font-style:italic");
    if (code & 2) items.emplace_back("text-decoration:underline");
    if (code & 1) items.emplace_back("font-weight:bold");
  }
  return items;
}

}  // namespace

// Works on a start tag whose ">" has not been added yet. A first item creates the attribute; later
// ones go in at its front, since a second style attribute would not be valid.
void AddCellStyle(std::string& cellStart, const std::string& item) {
  const std::string attribute = std::string("style=") + kQuote;
  const size_t at = cellStart.find(attribute);
  if (at == std::string::npos) cellStart += " " + attribute + item + kQuote;
  else cellStart.insert(at + attribute.size(), item + ";");
}

std::string HtmlCellText(const std::string& displayText, const std::vector<std::string>& cellTags,
                         const AnchorReports& reports) {
  // The ampersand has to be replaced first, or the "&" of the references added below would itself
  // be escaped.
  std::string text = ReplaceAll(displayText, "&", "&amp;");
  text = ReplaceAll(text, "\"", "&quot;");
  // Until the anchors are laid on, "_" stands as the layout line's attribute mark,
  // which no cell text can hold: its reference would read as a tag marker, and the
  // anchors' element names keep their own "_".
  text = ReplaceAll(text, "_", std::string(1, formatting::kAttrMark));
  // Done before the anchors are laid, so that the "<" of their own markup is not escaped.
  text = ReplaceAll(text, "<", "&LT;");
  // Element 0 is not looked at. A list whose only further element is an empty text counts as
  // untagged, and the text skips LayTags.
  const bool tagged = (cellTags.size() > 1 && !cellTags[1].empty()) || cellTags.size() > 2;
  if (tagged) text = LayTags(text, cellTags, reports);
  // The anchors laid, a "#", ">" or "_" that text brought in from the Database holds as
  // its stand-in is written as keyed, inside the anchor of the passage around it.
  text = ReplaceAll(text, std::string(1, core::kBroughtGreaterThan), "&GT;");
  text = ReplaceAll(text, std::string(1, core::kBroughtUnderscore), std::string(1, formatting::kAttrMark));
  core::ShowBroughtText(text);
  // Character references come last because they contain "&" and "#", which the earlier steps would
  // treat as text or as a marker.
  return WithCharacterReferences(ReplaceAll(text, std::string(1, formatting::kAttrMark), "&#95;"));
}

HtmlLineWriter::HtmlLineWriter(TagState& tags, formatting::FormattingState& formatting,
                               const formatting::FormedPages& pages, formatting::PageViewHooks& pageView,
                               core::TextFileWriter& out)
    : tags_(tags), formatting_(formatting), pages_(pages), pageView_(pageView), out_(out), fields_(pageView.Fields()) {}

void HtmlLineWriter::ChangeLayout(int contents) {
  // The old table is closed before the new settings are loaded, because a waiting underline row
  // still needs the old columns.
  CloseHtmlTable();
  state.HtmlTableContents = contents;
  pageView_.LoadPageSettings(tags_.list, contents);
  // At least 1, so that the division below cannot be by zero.
  const int charWidth = std::max<int>(tags_.list.program.fonts.AccountsCharWidth, 1);
  state.HtmlLastColumn = 1;
  // Searches from the right for the last column with a width; column 1 stands if there is none.
  // Empty columns at the right edge thus get no cells.
  for (int k = std::min(pageView_.ColumnCount, formatting::kLayoutColumns); k >= 2; --k)
    if (pageView_.Page.ColumnWidths[static_cast<size_t>(k)] / charWidth > 0) {
      state.HtmlLastColumn = k;
      break;
    }
}

// Builds the list that maps table positions to layout columns, counted from 1. Narrow columns are
// left out, so a position and its layout column can differ, and the other methods go through this
// list.
void HtmlLineWriter::StartTable() {
  const formatting::PageLayoutValues& page = pageView_.Page;
  const double charWidth = std::max<int>(tags_.list.program.fonts.AccountsCharWidth, 1);
  state.HtmlColumns.fill(0);
  state.HtmlColumnWidths.fill(0);
  state.HtmlColumnCount = 0;
  auto add = [&](int column, int width) {
    // Columns beyond the available slots are dropped, which keeps both arrays within bounds.
    if (state.HtmlColumnCount >= kHtmlColumnSlots) return;
    ++state.HtmlColumnCount;
    state.HtmlColumns[static_cast<size_t>(state.HtmlColumnCount)] = column;
    state.HtmlColumnWidths[static_cast<size_t>(state.HtmlColumnCount)] = width;
  };
  for (int k = 1; k <= state.HtmlLastColumn; ++k) {
    const int w = page.ColumnWidths[static_cast<size_t>(k)];
    if (w / charWidth <= 1) continue;
    const double figure = IsFigureColumn(k) ? page.FigureWidths[static_cast<size_t>(k)] / charWidth : 0;
    // A wide column with a medium figure width is split so that figures can stand on either side.
    // With a character width of 10, a column of 180 and a figure width of 100, it is 18 and 10
    // characters and becomes two halves of 90. The negative number marks the left half.
    if (figure > 7 && figure < 13 && w / charWidth > 16) {
      const int half = static_cast<int>(std::nearbyint(w / 2.0));
      add(-k, half);
      add(k, half);
    } else {
      add(k, w);
    }
  }
  // One percent of the page width, at least 1 to avoid dividing by zero. For a page width of 9000
  // it is 90, and a column of 1800 gets "20.0%".
  double base = std::nearbyint(page.PageWidth / 100.0);
  if (base < 1) base = 1;
  state.HtmlTableOpen = true;
  out_.Line("<table width=" + Quoted("100%") + ">");
  for (int i = 1; i <= state.HtmlColumnCount; ++i) {
    const int k = std::abs(state.HtmlColumns[static_cast<size_t>(i)]);
    const int w = state.HtmlColumnWidths[static_cast<size_t>(i)];
    std::string line = "<col";
    // Column 1 has an absolute width and columns from 3 a percentage; column 2 has none, which
    // leaves its width to the browser.
    if (k == 1) line += " width=" + Quoted(OneDecimal(w / 12.0));
    if (k >= 3) line += " width=" + Quoted(OneDecimal(w / base) + "%");
    if (k >= 4) line += " align=" + Quoted("right");
    out_.Line(line + "/>");
  }
  // The marks are indexed by table position, so those of an earlier column list must not carry
  // over.
  for (std::string& mark : state.PendingUnderline) mark.clear();
  state.UnderlineState = UnderlineState::None;
}

bool HtmlLineWriter::IsSplitHalfWithoutText(int i, int format) const {
  const int column = state.HtmlColumns[static_cast<size_t>(i)];
  // A figure on its natural side stands in the right half, one on the other side in
  // the left half; a centred one in both.
  if (format == 0) return column < 0;
  // The right half is recognised by the negative entry just before it. An unsplit column has no
  // such neighbour and keeps its text in either format.
  if (format == 1) return column > 0 && i > 1 && state.HtmlColumns[static_cast<size_t>(i - 1)] < 0;
  return false;
}

void HtmlLineWriter::WriteHtmlLines(int pageRow) {
  const formatting::PageMapRow* row = formatting::PageMapRowAt(pages_, pageRow);
  // Rows without a contents entry or a display row write nothing and leave the table state
  // unchanged.
  if (!row || row->ContentsIndex == 0 || row->DisplayRow < 1) return;
  const int contents = std::abs(row->ContentsIndex);
  if (contents != state.HtmlTableContents) ChangeLayout(contents);
  if (!state.HtmlTableOpen) StartTable();

  std::string_view text;
  // The display row leads through the row map to a line of the table, and each index is checked.
  // If one is out of range the text stays empty, and the row is written as a blank one.
  if (static_cast<size_t>(row->DisplayRow) < formatting_.RowMap.size()) {
    const int line = std::abs(formatting_.RowMap[static_cast<size_t>(row->DisplayRow)]);
    if (line >= 1 && static_cast<size_t>(line) < formatting_.LineTable.size())
      text = formatting_.LineTable[static_cast<size_t>(line)].Text;
  }
  if (!text.empty() && text[0] >= 2 && text[0] <= 5) return;  // a graph line: nothing, marks keep waiting

  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  if (!(text.empty() || text == "\x01")) {
    // The split is handed these fields, so they must name the current row before it runs.
    fields_.DrawnRow = pageRow;
    fields_.DrawnContentsIndex = row->ContentsIndex;
    formatting::SplitLayoutLine(text, cells, attrs, &fields_);
  }

  // The underline scan over the figure columns.
  for (int i = 1; i <= state.HtmlColumnCount; ++i) {
    const int k = std::abs(state.HtmlColumns[static_cast<size_t>(i)]);
    if (!IsFigureColumn(k)) continue;
    const std::string& t = cells[static_cast<size_t>(k)];
    if (t.empty() || IsSplitHalfWithoutText(i, attrs[static_cast<size_t>(k)][formatting::kCellFormat])) continue;
    if (t == "-" || t == "=") {
      // The first mark found while the state is None clears old marks and starts an underline row.
      // If a row is already waiting, its marks are kept and this row's are laid over them.
      if (state.UnderlineState == UnderlineState::None) {
        for (std::string& mark : state.PendingUnderline) mark.clear();
        state.UnderlineState = UnderlineState::UnderlineOnly;
      }
      state.PendingUnderline[static_cast<size_t>(i)] = t;
    } else {
      // One figure cell with other text makes this a content row, and a later mark in the same row
      // does not change that back.
      state.UnderlineState = UnderlineState::Content;
    }
  }
  // Nothing is written yet; the marks wait for the next row. As the state is then Pending and not
  // UnderlineOnly, that next row is written whatever it holds.
  if (state.HtmlColumnCount > 0 && state.UnderlineState == UnderlineState::UnderlineOnly) {
    state.UnderlineState = UnderlineState::Pending;
    return;
  }
  WriteRow(pageRow, cells, attrs);
}

// The attributes are taken by value because the format of a centred figure is changed while the
// row is written.
void HtmlLineWriter::WriteRow(int pageRow, const formatting::LineCells& cells, formatting::CellAttrs attrs) {
  const core::ProgramState& program = tags_.list.program;
  const std::string& sign = program.CurrencySign;
  listwin::ListContext& list = tags_.list;
  AnchorReports reports;
  reports.message = [&list](const std::string& prompt) {
    if (list.services.dialogs) list.services.dialogs->ShowMessage(prompt, 0, "", list.HelpId);
  };
  // Captured by reference and set just before each cell's text is made, so a refused tag is
  // reported with the right column.
  int reportColumn = 0;
  reports.refusedTag = [&](const std::string& tag) {
    if (list.services.dialogs)
      list.services.dialogs->ShowMessage("The tag of page row " + std::to_string(pageRow) + ", column " +
                                             std::to_string(reportColumn) +
                                             " holds characters that cannot be filed; its text is written without it.\r\n" +
                                             tag,
                                         0, "iXBRL tag", list.HelpId);
  };

  out_.Line("<tr>");
  for (int i = 1; i <= state.HtmlColumnCount; ++i) {
    const int k = std::abs(state.HtmlColumns[static_cast<size_t>(i)]);
    const auto kk = static_cast<size_t>(k);
    std::string start = "<td";
    bool lastCell = false;
    // A text in the second cell with nothing to its right spans the rest of the table: with 5
    // columns it gets colspan 4 and ends the row. State None rules out a waiting underline, whose
    // marks need their own cells.
    if (state.UnderlineState == UnderlineState::None && i == 2 && !cells[kk].empty()) {
      bool restEmpty = true;
      for (int j = 3; j <= state.HtmlColumnCount && restEmpty; ++j)
        restEmpty = cells[static_cast<size_t>(std::abs(state.HtmlColumns[static_cast<size_t>(j)]))].empty();
      if (restEmpty) {
        start += " colspan=" + Quoted(std::to_string(state.HtmlColumnCount - 1));
        lastCell = true;
      }
    }
    std::string text;
    if (!cells[kk].empty()) {
      text = formatting::ShowCurrencySign(PlainText(tags_, cells[kk]), sign);
      int& format = attrs[kk][formatting::kCellFormat];
      if (k >= 4) {
        start += " align=" + Quoted("right");
        if (IsFigureColumn(k)) {
          if (text == sign || text == std::string(1, core::kPoundSign)) text = sign;
          if (attrs[kk][formatting::kCurrencyPrefix] == 1) text = sign + text;
          // Changing the format here affects the second half too. A centred figure in a split
          // column shows in the left half, and the right half, now seeing format 1, stays empty. A
          // lone currency sign keeps format 2 and appears in both halves.
          if (format == 2 && text != sign) format = 1;
          if (IsSplitHalfWithoutText(i, format)) text.clear();
        }
      } else {
        // Indexed by columns 1 to 3; element 0 is never used. Column 3 is right-aligned in format
        // 0 and left-aligned in format 1, and a format other than 0, 1 or 2 sets no alignment.
        static constexpr const char* kNatural[4] = {nullptr, "left", "left", "right"};
        static constexpr const char* kOther[4] = {nullptr, "right", "right", "left"};
        const char* align = format == 0 ? kNatural[k] : format == 1 ? kOther[k] : format == 2 ? "center" : nullptr;
        if (align) start += " align=" + Quoted(align);
      }
    }
    // Two or three hyphens alone in a cell are a rule and not text, so they become a border.
    if (text == "---" || text == "--") {
      text.clear();
      AddCellStyle(start, kTopBorder);
    }
    // Draws the underline held back from the row above, also on a cell that is itself empty.
    if (const std::string& mark = state.PendingUnderline[static_cast<size_t>(i)]; !mark.empty())
      AddCellStyle(start, TopBorderOf(mark));
    if (text.empty()) {
      text = "&nbsp;";
    } else {
      for (const std::string& item : StyleItems(attrs[kk][formatting::kCellStyle], program.fonts))
        AddCellStyle(start, item);
      reportColumn = k;
      text = HtmlCellText(text, tags_.CellTags, reports);
    }
    out_.Line(start + ">" + text + "</td>");
    if (lastCell) break;
  }
  // The marks have been drawn by now; left in place they would put the same line over the
  // following row.
  for (std::string& mark : state.PendingUnderline) mark.clear();
  state.UnderlineState = UnderlineState::None;
  out_.Line("</tr>");
}

void HtmlLineWriter::CloseHtmlTable() {
  if (state.HtmlTableOpen) {
    // No row follows to carry the waiting underline, so a row of blank cells is added for it, for
    // example under a final total.
    if (state.UnderlineState == UnderlineState::Pending) {
      out_.Line("<tr>");
      for (int i = 1; i <= state.HtmlColumnCount; ++i) {
        std::string cell = "<td";
        if (const std::string& mark = state.PendingUnderline[static_cast<size_t>(i)]; !mark.empty())
          cell += " style=" + Quoted(TopBorderOf(mark));
        out_.Line(cell + ">&nbsp;</td>");
      }
      out_.Line("</tr>");
    }
    out_.Line("</table>");
    out_.Line("<p/>");
  }
  for (std::string& mark : state.PendingUnderline) mark.clear();
  state.UnderlineState = UnderlineState::None;
  // A later row with the same contents entry then starts a fresh table, as WriteHtmlLines tests
  // this flag separately from the entry.
  state.HtmlTableOpen = false;
}

}  // namespace tagging
