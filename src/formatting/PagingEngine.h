#pragma once
// The paging engine (`PageAccounts`): cuts the display rows of the formed accounts into
// printed pages of exactly the usable length, repeating the header lines of the open
// entries at the top of each page and the footer at the foot, filling the space left
// with filler rows, moving blocks that do not fit to the next page with their headings,
// and preferring to cut after a run of empty lines. Heights are in twips.
//
// The result (`PageMap`, `PageTable`, `PageCount`, `PageRowCount`) is the only page
// structure of the system: drawing, printing and every export read it in place until
// the next run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/ProgramState.h"
#include "formatting/FormattingState.h"

namespace formatting {

inline constexpr int kPageMapRows = 7000;
inline constexpr int kMaxPages = 120;

struct PageMapRow {
  int16_t ContentsIndex = 0;  // > 0 placed for that entry; < 0 a repeated header or footer row; 0 filler
  int16_t DisplayRow = 0;     // index into RowMap; 0 for filler rows
  int16_t RowHeight = 0;      // twips on the page

  bool operator==(const PageMapRow&) const = default;
};

struct FormedPages {
  std::vector<PageMapRow> PageMap = std::vector<PageMapRow>(kPageMapRows + 1);  // rows 1..PageRowCount
  // (0, p): the last PageMap row of page p, (0, 0) = 0; (1, p): the printed page number.
  std::array<std::array<int16_t, kMaxPages + 1>, 2> PageTable{};
  int16_t PageCount = 0;
  int16_t PageRowCount = 0;
};

// Page-map row `row`; null outside 1..PageRowCount.
inline const PageMapRow* PageMapRowAt(const FormedPages& pages, int row) {
  if (row < 1 || row > pages.PageRowCount || static_cast<size_t>(row) >= pages.PageMap.size()) return nullptr;
  return &pages.PageMap[static_cast<size_t>(row)];
}

// What paging needs of the page set-up and the fonts. AccountsPagingSettings fills it
// from the program state.
struct PagingSettings {
  int PageLength = 0;       // twips: the whole paper length (ProgramState's PageLength)
  int TopMargin = 0;        // TopMargins entry 3: of the accounts
  int BottomMargin = 0;     // BottomMargins entry 3
  int LineHeight = 240;     // of font set 2: the height of "A"
  int TwipsPerPixel = 15;   // vertical, of the screen
};

// Margins are set within 0..kMaxMargin twips; a stored value outside that range (a
// damaged settings file) is taken at the nearer end, so that a page never has a
// negative usable length or width.
inline constexpr int kMaxMargin = 5000;
inline int MarginInRange(int twips) { return std::clamp(twips, 0, kMaxMargin); }

// A font set is given the measured line heights its entries lack as it comes into use;
// paging divides the space left on a page by the line height, so a set that reaches it
// without one all the same is taken as a 12-point line.
inline constexpr int kUnmeasuredLineHeight = 240;

// The paging settings of the accounts as the program state has them: the page length
// (see ComputePageSize), the accounts' top and bottom margins, font set 2's line height
// and the screen's twips per pixel down. The page view and the printing of the accounts
// page with these.
inline PagingSettings AccountsPagingSettings(const core::ProgramState& program) {
  const core::Settings& s = program.settings;
  const auto& fonts = program.fonts.FontSets;
  const int pixel = std::max(program.TwipsPerPixelY, 1);
  int lineHeight = fonts.size() > 2 ? fonts[2].LineHeight : 0;
  if (lineHeight < pixel) lineHeight = kUnmeasuredLineHeight;
  return {program.PageLength, MarginInRange(s.TopMargins[3]), MarginInRange(s.BottomMargins[3]), lineHeight, pixel};
}

// `PageAccounts`: pages section 3 of the row map by the Format Contents entries (their
// PagingStatus set beforehand) and writes FirstPage and PageNumber of every entry. The
// caller gives the page view PageRowCount rows. Throws AppError 9 when a 7001st page row
// or a 121st page would be needed, or when the entries' line counts do not cover the
// rows; pages completed before then stay in `pages`.
void PageAccounts(FormattingState& state, const PagingSettings& settings, FormedPages& pages);

// The text of a line that forces a page break: "E" alone in column 1.
inline const std::string kPageBreakLine = std::string("\x01") + "E" + "\x01" + "1";

}  // namespace formatting
