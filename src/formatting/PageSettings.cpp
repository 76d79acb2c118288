/*
 * Converts a layout's page settings between a fixed-position text, one character code per value,
 * and working numbers with widths in twips. Positions are counted from 1, as in the header's
 * table, and shifted to string indexes at each access. Storing and loading must use the same
 * character width, or every column changes size. Text too short for the table is refused before
 * any position is read or written.
 */
#include "formatting/PageSettings.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"

namespace formatting {
namespace {

void RequireFullText(std::string_view settings) {
  if (settings.size() < kPageSettingsSize)
    throw core::AppError(core::kErrDamagedFile,
                         "Page settings are " + std::to_string(settings.size()) +
                             " characters long instead of 57");
}

// Refuses a value outside 0..255 instead of letting the cast wrap it into a different width or
// count.
char CodeChar(int code) {
  if (code < 0 || code > 255) throw core::AppError(core::kErrInvalidCall);
  return static_cast<char>(code);
}

// Rounds to whole characters, so a stored width can come back changed: with 100 twips a character,
// 1049 is held as 10 and loads as 1000, and 250 is held as 2.
char WidthChar(int twips, int charWidth) {
  if (charWidth <= 0) throw core::AppError(core::kErrDivisionByZero);
  return CodeChar(static_cast<int>(std::nearbyint(double(twips) / charWidth)));
}

// The unsigned cast matters where char is signed: code 200 would otherwise read as -56.
int Code(std::string_view settings, int position) {
  return static_cast<unsigned char>(settings[static_cast<size_t>(position - 1)]);
}

}  // namespace

std::string StorePageSettings(std::string_view base, const PageLayoutValues& v,
                              int accountsCharWidth) {
  RequireFullText(base);
  // Works on a copy cut to the table's length, so a throw part-way leaves the caller's text as it
  // was.
  std::string s(base.substr(0, kPageSettingsSize));
  auto put = [&s](int position, char c) { s[static_cast<size_t>(position - 1)] = c; };
  put(5, v.PageWidthKind);
  put(6, WidthChar(v.PageWidth, accountsCharWidth));
  put(7, CodeChar(v.LastColumnType));
  put(8, CodeChar(v.StandardColumns));
  put(9, CodeChar(v.ComparativeColumns));
  put(10, CodeChar(v.ScrollColumn));
  put(11, CodeChar(v.CursorColumn));
  for (int k = 1; k <= kLayoutColumns; ++k)
    put(12 + k, WidthChar(v.ColumnWidths[static_cast<size_t>(k)], accountsCharWidth));
  // Only even columns from 4 have a figure width: column 4 goes to position 43, column 30 to 56.
  for (int k = 4; k <= kLayoutColumns; k += 2)
    put(k / 2 + 41, WidthChar(v.FigureWidths[static_cast<size_t>(k)], accountsCharWidth));
  return s;
}

PageSettingsLoad LoadPageSettings(std::string_view settings, int accountsCharWidth,
                                  int maxPageWidth, int comparativeMode, int currentSection,
                                  int printerCorrection, int firstColumnLeft) {
  RequireFullText(settings);
  PageSettingsLoad load;
  PageLayoutValues& v = load.Values;
  load.PrinterCorrection = printerCorrection / 1000.0;
  v.PageWidthKind = settings[4];
  v.PageWidth = Code(settings, 6) * accountsCharWidth;
  v.LastColumnType = Code(settings, 7);
  v.StandardColumns = Code(settings, 8);
  v.ComparativeColumns = Code(settings, 9);
  v.ScrollColumn = Code(settings, 10);
  v.CursorColumn = Code(settings, 11);
  for (int k = 1; k <= kLayoutColumns; ++k)
    v.ColumnWidths[static_cast<size_t>(k)] = Code(settings, 12 + k) * accountsCharWidth;
  for (int k = 4; k <= kLayoutColumns; k += 2)
    v.FigureWidths[static_cast<size_t>(k)] = Code(settings, k / 2 + 41) * accountsCharWidth;
  // Must follow the unpacking of position 6, whose width it replaces.
  if (v.PageWidthKind == 'S') v.PageWidth = maxPageWidth;

  load.SlotColCount = v.StandardColumns;
  if (comparativeMode == 2 || currentSection == 1) load.SlotColCount += v.ComparativeColumns;
  // The window cannot show more columns than a line has.
  int shown = std::min(load.SlotColCount, kLayoutColumns);
  // Each left edge is the previous one plus that column's width: from 0, widths 400 and 3000 give
  // 0, 400, 3400. The last edge filled is the right end of the last column.
  load.ColumnLefts[1] = firstColumnLeft;
  for (int k = 1; k <= shown; ++k)
    load.ColumnLefts[static_cast<size_t>(k + 1)] =
        load.ColumnLefts[static_cast<size_t>(k)] + v.ColumnWidths[static_cast<size_t>(k)];
  return load;
}

PageSettingsLoad LoadFormedPageSettings(std::string_view settings, int accountsCharWidth,
                                        int maxPageWidth, int comparativeMode, int currentSection,
                                        int printerCorrection, int firstColumnLeft) {
  PageSettingsLoad load = LoadPageSettings(settings, accountsCharWidth, maxPageWidth, comparativeMode,
                                           currentSection, printerCorrection, firstColumnLeft);
  load.Values.PageWidth = std::min(load.Values.PageWidth, maxPageWidth);
  return load;
}

std::string NewLayoutPageSettings(int firstColumn) {
  std::string s(kPageSettingsSize, ' ');
  auto put = [&s](int position, int code) { s[static_cast<size_t>(position - 1)] = static_cast<char>(code); };
  put(5, 'S');
  put(6, 78);
  put(7, kLastColumnNormal);
  put(8, 4);
  put(9, 2);
  put(10, 1);
  put(11, 1);
  put(13, firstColumn);
  put(14, 30);
  put(15, 4);
  for (int k = 4; k <= kLayoutColumns; k += 2) {
    // Column 3 keeps the 4 put above; the odd columns from 5 get 1.
    if (k - 1 != 3) put(12 + k - 1, 1);
    put(12 + k, 11);
    put(k / 2 + 41, 11);
  }
  return s;
}

}  // namespace formatting
