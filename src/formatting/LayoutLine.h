#pragma once
// The text form of a layout or formed line (`LayoutLine`) and its cells.
//
// A line is Chr(1) followed by one group per used column n (1 to 30): for each
// attribute item i (1 to 3) with a value v above 0 the three characters Chr(2),
// Chr(48 + i), Chr(48 + v); then the cell text; then Chr(1), Chr(48 + n). Columns
// with no text and no attribute are left out. An empty line is Chr(1) alone; a
// zero-length text reads as an empty line too.
//
// Field codes ("<P>", "<C>", "<N>", "<n>", "<P>name-name" ...) are expanded only for the
// formed-page view; the editor and the engine always see them as typed.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "formatting/FormatRecords.h"

namespace formatting {

inline constexpr int kLayoutColumns = 30;

// Cell texts by column 1 to 30; index 0 is never filled.
using LineCells = std::array<std::string, kLayoutColumns + 1>;

// Attribute items of a cell; 0 means "not set".
inline constexpr int kCellFormat = 1;      // 0 natural side, 1 other side, 2 centre, 3 Debit:Credit
inline constexpr int kCellStyle = 2;       // 1..7 bold 1 + underline 2 + italic 4; 8+ font set value - 5
inline constexpr int kCurrencyPrefix = 3;  // 1 the currency sign before the figure
// Attribute values by column 1 to 30 and item 1 to 3; index 0 of either is never filled.
using CellAttrs = std::array<std::array<int, 4>, kLayoutColumns + 1>;

inline constexpr char kLineMark = '\x01';
inline constexpr char kAttrMark = '\x02';
// Stands for the currency sign in layout and formed lines; replaced only when a line
// is drawn or written to an output, never in memory or on file.
inline constexpr char kCurrencyPlaceholder = '\x9C';

// What field-code expansion reads of the paged accounts for the row being drawn.
// Pages are indexed 1 to PageCount (element 0 unused).
struct PageEntry {
  int LastRow = 0;        // last page-map row on the page
  int PrintedNumber = 0;  // printed page number, 0 = none
};
struct FieldCodeContext {
  std::vector<PageEntry> Pages = std::vector<PageEntry>(1);
  int PageCount() const { return static_cast<int>(Pages.size()) - 1; }
  int DrawnRow = 0;            // the page-map row being drawn
  int DrawnContentsIndex = 0;  // its contents index; negative on a page header row
  const std::vector<ContentsRecord>* Contents = nullptr;  // entries 1..ContentsCount
  int ContentsCount = 0;
  std::string ContinuationText;    // of the open format, as stored
  bool WordOutputRunning = false;  // page codes stay as typed while the Word output runs
};

// Error number and line set (with a beep) when a cell holds a malformed field code.
inline constexpr int kFieldCodeErrNumber = 21;
inline constexpr int kFieldCodeErrLine = 4540;

// The cell text with its field codes replaced. A malformed code stops the expansion of
// the cell: codes replaced before it stay replaced, it and the rest stay as typed, and
// `malformed` is set. Scanning goes on after each replacement, so a replacement that
// itself holds a field code is left as it is.
std::string ExpandFieldCodes(std::string_view cell, const FieldCodeContext& context,
                             bool& malformed);

// Splits a line into its cells and attributes (both cleared first). With a context
// (the formed-page view) every cell's field codes are expanded. Returns false when a
// field code was malformed (the caller beeps and reports 21 / 4540).
// Malformed groups the system never writes are tolerated: a column marker outside 1 to
// 30 drops that group, a final Chr(1) ends the line, item numbers outside 1 to 3 are
// ignored; no other cell is touched.
bool SplitLayoutLine(std::string_view text, LineCells& cells, CellAttrs& attrs,
                     const FieldCodeContext* context = nullptr);

// The line text built from cells and attributes.
std::string JoinLayoutLine(const LineCells& cells, const CellAttrs& attrs);

// The text with every currency placeholder replaced by the sign, for drawing and output.
std::string ShowCurrencySign(std::string_view text, std::string_view currencySign);

}  // namespace formatting
