#pragma once
// The page settings of a layout (`PageSettings`): a 57-character text of character
// codes. Widths are stored in characters of AccountsCharWidth twips (rounded to the
// nearest character, halves to even) and read back as code x AccountsCharWidth.
//
//   1-4 reserved          5 PageWidthKind ("S" standard, " " the width in 6)
//   6 page width          7 LastColumnType   8 StandardColumns   9 ComparativeColumns
//   10 scroll column      11 cursor column   12 reserved
//   13-42 width of column k in 12 + k        43-56 figure width of even column k in k/2 + 41
//   57 reserved
// Reserved positions keep whatever they held.

#include <array>
#include <string>
#include <string_view>

#include "formatting/LayoutLine.h"

namespace formatting {

inline constexpr int kLastColumnNormal = 1;
inline constexpr int kLastColumnTotal = 2;
inline constexpr int kLastColumnDifference = 3;
inline constexpr int kLastColumnPercentage = 4;

// The working values unpacked from page settings; widths in twips.
struct PageLayoutValues {
  char PageWidthKind = 'S';
  int PageWidth = 0;
  int LastColumnType = kLastColumnNormal;
  int StandardColumns = 0;
  int ComparativeColumns = 0;
  int ScrollColumn = 1;  // the editor window's scroll and cursor column when stored
  int CursorColumn = 1;
  std::array<int, kLayoutColumns + 1> ColumnWidths{};  // columns 1..30
  std::array<int, kLayoutColumns + 1> FigureWidths{};  // even columns 4..30

  bool operator==(const PageLayoutValues&) const = default;
};

// What the window of the layout in hand shows after a load.
struct PageSettingsLoad {
  PageLayoutValues Values;
  double PrinterCorrection = 1.0;  // the font set's printer correction / 1000
  int SlotColCount = 0;
  // Left edge of columns 1..SlotColCount + 1, starting from the given first edge.
  std::array<int, kLayoutColumns + 2> ColumnLefts{};
};

// Packs the values into the settings text `base` (positions not packed keep what base
// held). Throws AppError 5 when a width or count cannot be held in one character, and
// AppError (damaged) when base is shorter than 57 characters.
std::string StorePageSettings(std::string_view base, const PageLayoutValues& values,
                              int accountsCharWidth);

// Unpacks a settings text. A kind "S" takes maxPageWidth whatever position 6 holds. The
// column count is StandardColumns, plus ComparativeColumns when comparativeMode is 2 or
// the layout is in the editor (section 1). Throws AppError (damaged) when the text is
// shorter than 57 characters.
PageSettingsLoad LoadPageSettings(std::string_view settings, int accountsCharWidth,
                                  int maxPageWidth, int comparativeMode, int currentSection,
                                  int printerCorrection = 1000, int firstColumnLeft = 0);

// The page settings of a layout being formed, drawn or written out: as LoadPageSettings,
// and then a page width above the usable page width `maxPageWidth` is cut to it, so that
// the columns are laid out within the margins and the width check sees the real page.
// The layout editor reads the layout's own width with LoadPageSettings.
PageSettingsLoad LoadFormedPageSettings(std::string_view settings, int accountsCharWidth,
                                        int maxPageWidth, int comparativeMode, int currentSection,
                                        int printerCorrection = 1000, int firstColumnLeft = 0);

// The settings of a new layout: standard width, page width 78, last column Normal,
// 4 standard and 2 comparative columns, column widths `firstColumn`, 30, 4 and then 1
// and 11 for each odd/even pair from 4, figure widths 11, scroll and cursor column 1.
// The forming driver's new layout has a first column of 4, the editor's New-file 5.
inline constexpr int kNewLayoutFirstColumn = 4;
inline constexpr int kNewFileFirstColumn = 5;
std::string NewLayoutPageSettings(int firstColumn = kNewLayoutFirstColumn);

}  // namespace formatting
