/*
 * Turns the readable text of a format into format and layout records, then writes them to a client
 * folder. ParseFormatSource walks the text line by line with a state that decides which lines are
 * allowed next, and gathers the columns and widths of the open layout until that layout is closed.
 * Layout lines go through LayoutLineFrom, which splits them into cells and marks. WriteDemoFormat
 * takes the finished result and writes the layout files, the format file and, if asked, the
 * format's row in the year file. Errors tied to a source line leave through Fail.
 */
#include "FormatSource.h"

#include <cctype>
#include <filesystem>

#include "clientstore/MainYearFile.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "formatting/LayoutLine.h"
#include "formatting/PageSettings.h"

namespace demo {
namespace {

using formatting::CellAttrs;
using formatting::LineCells;

// Error number of a source the generator cannot read (the program's "Bad file format").
constexpr int kBadSource = 13;

// Being noreturn lets Number end in this call without a return value.
[[noreturn]] void Fail(int lineNumber, const std::string& why) {
  throw core::AppError(kBadSource, "line " + std::to_string(lineNumber) + ": " + why);
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Fills a fixed-width field with trailing spaces: "NOTES" at width 8 gets three. Text that is too
// long is refused, not cut, and the width is counted in bytes.
std::string Padded(const std::string& s, size_t width, int lineNumber) {
  if (s.size() > width) Fail(lineNumber, "\"" + s + "\" is longer than " + std::to_string(width));
  return s + std::string(width - s.size(), ' ');
}

// A file name: 1 to 8 letters and digits, kept in upper case.
std::string FileName(const std::string& s, int lineNumber) {
  // The limit of 8 matches the width the callers pad to, so Padded cannot refuse a name that
  // passed here. Upper case also lets "reuse" find a name in whatever case it was typed.
  if (s.empty() || s.size() > 8) Fail(lineNumber, "a name must have 1 to 8 characters");
  std::string out;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) Fail(lineNumber, "a name holds only letters and digits");
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

int Number(const std::string& s, int lineNumber) {
  try {
    size_t used = 0;
    int value = std::stoi(s, &used);
    // stoi stops at the first character that does not fit, so "12x" uses 2 of 3 characters and is
    // refused. Text without a number and values out of int range throw, are caught below and end
    // in the same Fail.
    if (used == s.size()) return value;
  } catch (const std::exception&) {
  }
  Fail(lineNumber, "\"" + s + "\" is not a number");
}

std::vector<int> Numbers(const std::string& s, int lineNumber) {
  std::vector<int> out;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t end = s.find(' ', pos);
    if (end == std::string::npos) end = s.size();
    // Skips the empty pieces between repeated spaces, so "4  2" gives 4 and 2. An empty text gives
    // an empty list.
    if (end > pos) out.push_back(Number(s.substr(pos, end - pos), lineNumber));
    pos = end + 1;
  }
  return out;
}

// The source is UTF-8; the files hold the currency placeholder for "£" and the
// single-byte sign that joins a cell's text to its tags for "¬".
std::string StoredText(const std::string& s) {
  std::string out;
  const std::string pound = "\xC2\xA3", tagSign = "\xC2\xAC";
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, pound.size(), pound) == 0) {
      out += formatting::kCurrencyPlaceholder;
      // Both signs take two bytes in UTF-8. This steps over the second one, and the loop steps
      // over the first.
      i += pound.size() - 1;
    } else if (s.compare(i, tagSign.size(), tagSign) == 0) {
      out += core::kNotSign;
      i += tagSign.size() - 1;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One layout line from "column[marks]: text | ...".
std::string LayoutLineFrom(const std::string& source, int lineNumber) {
  LineCells cells;
  CellAttrs attrs{};
  if (source == "~") return formatting::JoinLayoutLine(cells, attrs);
  size_t pos = 0;
  while (pos <= source.size()) {
    size_t end = source.find(" | ", pos);
    if (end == std::string::npos) end = source.size();
    const std::string cell = source.substr(pos, end - pos);
    // Steps over the three characters of " | ". After the last cell this puts pos beyond the end,
    // which stops the loop.
    pos = end + 3;
    // Only the first colon separates column and text, so "4: -C1:4" keeps "-C1:4" as its text.
    const size_t colon = cell.find(':');
    if (colon == std::string::npos) Fail(lineNumber, "a cell is \"column: text\"");
    size_t digits = 0;
    while (digits < colon && std::isdigit(static_cast<unsigned char>(cell[digits]))) ++digits;
    // In "2b" one digit is read, giving column 2, and the rest up to the colon are marks. A cell
    // without digits becomes column 0, which the range check refuses.
    const int column = digits == 0 ? 0 : Number(cell.substr(0, digits), lineNumber);
    if (column < 1 || column > formatting::kLayoutColumns) Fail(lineNumber, "a column runs from 1 to 30");
    auto& a = attrs[static_cast<size_t>(column)];
    // Style marks are bits and add up, so "bu" gives 3. The marks r and c set the same value, so
    // the later one wins.
    for (size_t i = digits; i < colon; ++i) {
      switch (cell[i]) {
        case 'b': a[formatting::kCellStyle] |= 1; break;
        case 'u': a[formatting::kCellStyle] |= 2; break;
        case 'i': a[formatting::kCellStyle] |= 4; break;
        case 'r': a[formatting::kCellFormat] = 1; break;
        case 'c': a[formatting::kCellFormat] = 2; break;
        case '$': a[formatting::kCurrencyPrefix] = 1; break;
        default: Fail(lineNumber, std::string("unknown cell mark ") + cell[i]);
      }
    }
    std::string text = cell.substr(colon + 1);
    // Only the one space after the colon is dropped; further spaces belong to the text.
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    cells[static_cast<size_t>(column)] = StoredText(text);
  }
  return formatting::JoinLayoutLine(cells, attrs);
}

// What the open layout says about its columns, kept until the layout is closed. The defaults serve
// a layout without a "columns" line.
struct LayoutShape {
  int standard = 4, comparative = 2;
  std::vector<int> widths;  // characters of columns 1 ..
};

// The layout's page settings: the new-layout settings with its own columns and widths.
std::string PageSettingsOf(const LayoutShape& shape, int charWidth, int lineNumber) {
  formatting::PageLayoutValues v;
  v.PageWidthKind = 'S';
  v.PageWidth = 78 * charWidth;
  v.LastColumnType = formatting::kLastColumnNormal;
  v.StandardColumns = shape.standard;
  v.ComparativeColumns = shape.comparative;
  for (int k = 1; k <= formatting::kLayoutColumns; ++k) {
    const size_t i = static_cast<size_t>(k);
    // The widths start at index 0 for column 1, and columns without a given width get 0. With "5
    // 40" and a character width of 100, column 2 becomes 4000 and column 3 is 0.
    v.ColumnWidths[i] = (k <= static_cast<int>(shape.widths.size()) ? shape.widths[i - 1] : 0) * charWidth;
    // Applies to columns 4, 6, 8 and so on; at a character width of 100 each gets 1100.
    if (k >= 4 && k % 2 == 0) v.FigureWidths[i] = 11 * charWidth;
  }
  // This runs when the layout is closed, so the error names the line of the layout itself, not its
  // "columns" line.
  if (shape.standard < 1 || shape.standard + shape.comparative > formatting::kLayoutColumns)
    Fail(lineNumber, "columns: standard 1 to 30 and comparative 0 or 2");
  return formatting::StorePageSettings(formatting::NewLayoutPageSettings(), v, charWidth);
}

}  // namespace

FormatSource ParseFormatSource(const std::string& text, int accountsCharWidth, const SourceReader& readSource) {
  FormatSource out;
  out.Format.Format = formatting::NewFormatRecord();
  // The state after each item: Format and Layout take keys, Lines takes cell lines, and Reused
  // takes neither. Nothing is never returned to, which is how a second format is noticed.
  enum class In { Nothing, Format, Layout, Lines, Reused } in = In::Nothing;
  LayoutShape shape;
  int layoutLine = 0;
  bool layoutOpen = false;
  std::vector<FormatSource> bases;  // the sources whose layouts this one reuses

  // Closes the open layout and adds its entry to the format. It runs before the next layout or
  // reuse and at the end of the text, which keeps the entries in source order. With no layout open
  // it does nothing.
  auto finishLayout = [&] {
    if (!layoutOpen) return;
    layoutOpen = false;
    formatting::LayoutFile& l = out.Layouts.back();
    l.PageSettings = PageSettingsOf(shape, accountsCharWidth, layoutLine);
    l.Record.PageSettings = l.PageSettings;
    l.Record.LineCount = static_cast<int16_t>(l.Lines.size());
    // The format's entry is the layout's record as the program enters a new layout:
    // not yet formed, so without lines.
    formatting::ContentsRecord entry = l.Record;
    entry.LineCount = 0;
    out.Format.Entries.push_back(entry);
  };

  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;

    if (line.rfind("format ", 0) == 0) {
      if (in != In::Nothing) Fail(lineNumber, "one format per source, before its layouts");
      out.Format.Format.FormatFileName = Padded(FileName(Trim(line.substr(7)), lineNumber), 8, lineNumber);
      in = In::Format;
      continue;
    }
    if (line.rfind("layout ", 0) == 0) {
      if (in == In::Nothing) Fail(lineNumber, "a layout needs its format first");
      // Must come before the push below, because closing works on Layouts.back() and on the shape
      // of the earlier layout.
      finishLayout();
      formatting::LayoutFile l;
      l.Record = formatting::NewContentsRecord();
      l.Record.LayoutFileName = Padded(FileName(Trim(line.substr(7)), lineNumber), 8, lineNumber);
      l.Record.LayoutStatus = formatting::kStatusOwn;
      // Layout roundings follow the record: none of their own (the format's unit).
      l.Record.RoundingsMark = 'Z';
      l.RoundingItemCount = 2;
      out.Layouts.push_back(l);
      layoutOpen = true;
      shape = LayoutShape{};
      layoutLine = lineNumber;
      in = In::Layout;
      continue;
    }
    if (line.rfind("reuse ", 0) == 0) {
      if (in == In::Nothing) Fail(lineNumber, "a layout needs its format first");
      finishLayout();
      const std::string name = FileName(Trim(line.substr(6)), lineNumber);
      // The search does not stop at the first match, so a name held by several sources is taken
      // from the one reused last. A source's entries include those it reused itself, so reuse
      // works through several levels.
      const formatting::ContentsRecord* entry = nullptr;
      for (const FormatSource& base : bases)
        for (const formatting::ContentsRecord& e : base.Format.Entries)
          if (Trim(e.LayoutFileName) == name) entry = &e;
      if (entry == nullptr) Fail(lineNumber, "no reused source has a layout " + name);
      out.Format.Entries.push_back(*entry);
      in = In::Reused;
      continue;
    }
    // Tested before the keys, since a cell line such as "2b: Turnover" also has a colon and would
    // be refused below.
    if (in == In::Lines && (line == "~" || std::isdigit(static_cast<unsigned char>(line.front())))) {
      out.Layouts.back().Lines.push_back(LayoutLineFrom(line, lineNumber));
      continue;
    }
    if (line == "lines:") {
      // Only a layout still taking keys may start its lines, so "lines:" can appear once in each
      // layout.
      if (in != In::Layout) Fail(lineNumber, "lines belong to a layout");
      in = In::Lines;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || in == In::Nothing || in == In::Lines || in == In::Reused)
      Fail(lineNumber, "expected \"key: value\"");
    const std::string key = Trim(line.substr(0, colon));
    const std::string value = Trim(line.substr(colon + 1));
    if (in == In::Format) {
      core::FormatRecord& f = out.Format.Format;
      if (key == "description") f.FormatDescription = Padded(value, 21, lineNumber);
      else if (key == "continuation") f.ContinuationText = Padded(value, 11, lineNumber);
      else if (key == "roundings") f.Roundings = Padded(value, 11, lineNumber);
      else if (key == "comparative-mode") formatting::SetOptionCode(f, 2, Number(value, lineNumber));
      else if (key == "figure-mode") formatting::SetOptionCode(f, 3, Number(value, lineNumber));
      else if (key == "note-letters") f.NoteLetterCase = value == "upper" ? "U" : "l";
      else if (key == "reuses") {
        // Calling an empty std::function would throw bad_function_call, which is not a
        // core::AppError with a source line.
        if (!readSource) Fail(lineNumber, "no other source can be read here");
        // The other source is parsed in full with the same character width, and an error inside it
        // carries that source's own line number.
        bases.push_back(ParseFormatSource(readSource(value), accountsCharWidth, readSource));
      }
      else Fail(lineNumber, "unknown format key " + key);
      continue;
    }
    formatting::ContentsRecord& r = out.Layouts.back().Record;
    if (key == "description") {
      r.LayoutDescription = Padded(value, 45, lineNumber);
    } else if (key == "column") {
      if (value.size() != 1 || value[0] < '1' || value[0] > '4') Fail(lineNumber, "column is 1 to 4");
      r.ContentsColumn = value[0];
    } else if (key == "page") {
      if (value.size() != 1) Fail(lineNumber, "a page type is one character");
      r.PageType = value[0];
    } else if (key == "headers") {
      r.HeaderLines = static_cast<int16_t>(Number(value, lineNumber));
    } else if (key == "font") {
      r.FontSetCode = static_cast<uint8_t>(Number(value, lineNumber));
    } else if (key == "test") {
      r.TestFormula = Padded(value, 18, lineNumber);
    } else if (key == "columns") {
      const std::vector<int> n = Numbers(value, lineNumber);
      if (n.size() != 2) Fail(lineNumber, "columns: standard comparative");
      shape.standard = n[0];
      shape.comparative = n[1];
    } else if (key == "widths") {
      shape.widths = Numbers(value, lineNumber);
      if (shape.widths.size() > static_cast<size_t>(formatting::kLayoutColumns)) Fail(lineNumber, "at most 30 widths");
    } else {
      Fail(lineNumber, "unknown layout key " + key);
    }
  }
  // No further item follows to close the last layout. It must happen before the check below,
  // because the entry is only added on closing.
  finishLayout();
  if (out.Format.Entries.empty()) throw core::AppError(kBadSource, "the source holds no layout");
  return out;
}

void WriteDemoFormat(const FormatSource& source, const std::string& folder, const std::string& yearFile,
                     const std::string& clientRef) {
  // The format's own files are written first, so they are already in place if reading or updating
  // the year file then fails.
  std::filesystem::create_directories(folder);
  for (const formatting::LayoutFile& l : source.Layouts)
    formatting::WriteLayoutFile(folder + Trim(l.Record.LayoutFileName) + ".L", l);
  const std::string name = Trim(source.Format.Format.FormatFileName);
  formatting::WriteFormatFile(folder + name + ".F", source.Format);
  if (yearFile.empty()) return;

  // The demo base settings: codes up to 999 and room for the year's entries.
  clientstore::MainYearCapacities caps;
  caps.EntryCapacity = 5000;
  caps.HighestCode = 999;
  clientstore::MainYearTables tables = clientstore::ReadMainYearFile(folder + yearFile, caps, clientRef);
  int row = 0;
  // Rows count from 1, and names are compared trimmed because the stored fields are padded with
  // spaces.
  for (int k = 1; k <= tables.FormatCount; ++k)
    if (Trim(tables.Formats[static_cast<size_t>(k)].FormatFileName) == name) row = k;
  if (row == 0) {
    // Element 0 is not used as a row, so a table of size 11 holds 10 formats: with 9 listed
    // another fits, with 10 it is full.
    if (tables.FormatCount + 1 >= static_cast<int>(tables.Formats.size()))
      throw core::AppError(kBadSource, "the year's format table is full");
    row = ++tables.FormatCount;
  }
  tables.Formats[static_cast<size_t>(row)] = source.Format.Format;
  tables.LastFormat = row;
  clientstore::WriteMainYearFile(folder + yearFile, tables, row);
}

}  // namespace demo
