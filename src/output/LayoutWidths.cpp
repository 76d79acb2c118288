/*
 * Fits a layout's columns to the page by measuring the formed texts. CheckLayoutWidths adds up the
 * present widths once, then has MeasureNeeds find what each column needs in the current font set.
 * If the widths already fit, only figure widths change; otherwise the rounded needs are tried
 * against the page, moving on to font sets 5 and 6. The page values are written only in the round
 * that ends the search, so every earlier round leaves them untouched.
 */
#include "output/LayoutWidths.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Text.h"
#include "output/Fonts.h"
#include "output/FormedLines.h"

namespace output {
namespace {

constexpr int kHelpTooWide = 7345;
constexpr size_t kLongestMeasuredText = 74;

// A width in twips as whole characters, halves to the even neighbour.
long Characters(int twips, int charWidth) { return std::lround(std::nearbyint(double(twips) / charWidth)); }

// The figure need in whole characters, where one character counts as two.
int FigureWidth(int need, int charWidth) {
  // A need of 0 stays 0. With a character width of 100, 120 rounds to 1 and becomes 200, and 250
  // rounds to the even 2 and also gives 200.
  long n = Characters(need, charWidth);
  if (n == 1) n = 2;
  return static_cast<int>(n) * charWidth;
}

// A figure: starts with "(" to "9" and nothing after its first character sorts above "A".
bool IsFigure(const std::string& trimmed) {
  if (trimmed.empty()) return false;
  const auto first = static_cast<unsigned char>(trimmed[0]);
  if (first < 40 || first > 57) return false;
  // "(1,234)" passes and "12 May" fails on its "M". The cast makes bytes above 127 count as high
  // values; as negative chars they would pass.
  return std::all_of(trimmed.begin() + 1, trimmed.end(), [](char c) { return static_cast<unsigned char>(c) <= 'A'; });
}

// Both vectors are indexed by column number, so entry 0 goes unused. A need of 0 means nothing was
// measured for that column.
struct Needs {
  std::vector<int> cell, figure;
};

Needs MeasureNeeds(platform::Surface& surface, const WidthCheckFonts& in, const formatting::PageLayoutValues& page,
                   int columnCount, const formatting::FormattingState& state, int first, int last, int fontSet,
                   int narrowUnderlines) {
  Needs needs{std::vector<int>(formatting::kLayoutColumns + 1, 0), std::vector<int>(formatting::kLayoutColumns + 1, 0)};
  ApplyFontSet(surface, in.fonts, fontSet, false);
  // Kept so that a cell with its own style can be undone before the next cell is measured.
  const platform::FontSpec layoutFont = surface.Font();
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  const int lastLine = std::min(last, static_cast<int>(state.LineTable.size()) - 1);
  for (int i = std::max(first, 0); i <= lastLine; ++i) {
    const std::string& text = state.LineTable[static_cast<size_t>(i)].Text;
    if (text.empty() || text[0] != '\x01') continue;
    const int lastColumn = std::min(ParseFormedLine(text, cells, attrs), columnCount);
    for (int k = 2; k <= lastColumn; ++k) {
      const auto ku = static_cast<size_t>(k);
      const std::string& cell = cells[ku];
      // Columns without a width stay out of the fitting, and a text over the limit is not allowed
      // to widen its column.
      if (page.ColumnWidths[ku] <= 0 || cell.empty() || cell.size() > kLongestMeasuredText) continue;
      // Column 2 is never measured: once it holds a usable text, its need is the width it already
      // has.
      if (k == 2) {
        needs.cell[ku] = std::max(needs.cell[ku], page.ColumnWidths[ku]);
        continue;
      }
      // The cell's style: emphasis on the layout font, or a font set of its own.
      const int style = attrs[ku][formatting::kCellStyle];
      if (style > 0) ApplyStyleCode(surface, in.fonts, style, false);
      std::string measured = cell;
      // Room for a closing bracket is always counted, so positive and negative figures need the
      // same width.
      if (measured.back() != ')') measured += ')';
      if (k % 2 == 0) {
        const std::string trimmed = core::Trim(measured);
        if (IsFigure(trimmed)) {
          if (narrowUnderlines == 1)
            needs.figure[ku] = std::max(needs.figure[ku], surface.TextWidth(trimmed + "((6"));
          // With the "6" added below, "1,234" is measured as the currency sign followed by
          // "1,234)66"; the extra digits act as spacing.
          measured = in.currencySign + trimmed + "6";
        }
      }
      needs.cell[ku] = std::max(needs.cell[ku], surface.TextWidth(measured + "6"));
      if (style > 0) surface.SetFont(layoutFont);
    }
  }
  return needs;
}

}  // namespace

int CheckLayoutWidths(platform::Surface& surface, const WidthCheckFonts& in, formatting::PageLayoutValues& page,
                      int columnCount, const formatting::FormattingState& state, int first, int last,
                      const std::string& layoutName, int layoutFontSet) {
  // At least 1, because the widths are divided by it.
  const int cw = std::max(in.fonts.AccountsCharWidth, int16_t{1});
  const int columns = std::clamp(columnCount, 0, formatting::kLayoutColumns);
  int layoutWidth = 0;
  for (int k = 1; k <= columns; ++k) layoutWidth += page.ColumnWidths[static_cast<size_t>(k)];
  // Decided once from the incoming widths; later rounds change only the font set.
  const bool tooWide = layoutWidth > page.PageWidth;
  const int original = layoutFontSet;
  int fontSet = layoutFontSet;
  for (;;) {
    const Needs needs =
        MeasureNeeds(surface, in, page, columns, state, first, last, fontSet, state.NarrowUnderlines);
    if (!tooWide) {
      for (int k = 4; k <= columns; k += 2) {
        int& figure = page.FigureWidths[static_cast<size_t>(k)];
        if (figure > 0) figure = FigureWidth(needs.figure[static_cast<size_t>(k)], cw);
      }
      return fontSet;
    }
    // The left margin and column 1 are taken as they are; fitting starts at column 2.
    int total = in.leftMargin + page.ColumnWidths[1];
    std::vector<int> rounded(formatting::kLayoutColumns + 1, 0);
    for (int k = 2; k <= columns; ++k) {
      rounded[static_cast<size_t>(k)] = static_cast<int>(Characters(needs.cell[static_cast<size_t>(k)], cw)) * cw;
      total += rounded[static_cast<size_t>(k)];
    }
    // A total exactly equal to the page width still moves on to a smaller font. Set 6 is the last
    // try, so it is accepted whatever the total.
    if (total < page.PageWidth || fontSet == 6) {
      if (total > page.PageWidth && in.message)
        in.message("You may need to reduce column widths or select smaller font.", "Layout " + layoutName,
                   kHelpTooWide);
      for (int k = 2; k <= columns; ++k) {
        int& width = page.ColumnWidths[static_cast<size_t>(k)];
        if (width > 0) width = rounded[static_cast<size_t>(k)];
      }
      // The width left over goes to columns 2, 4, 6 ... a character at a time.
      bool added = true;
      // With a page of 1000, a total of 850 and characters of 100, column 2 gets one character
      // (950); column 4 would make 1050, which ends both loops. If no even column has a width, the
      // first pass ends it.
      while (total < page.PageWidth && added) {
        added = false;
        for (int k = 2; k <= columns; k += 2) {
          int& width = page.ColumnWidths[static_cast<size_t>(k)];
          if (width <= 0) continue;
          total += cw;
          if (total > page.PageWidth) {
            added = false;
            break;
          }
          width += cw;
          added = true;
        }
      }
      for (int k = 4; k <= columns; k += 2) {
        int& figure = page.FigureWidths[static_cast<size_t>(k)];
        figure = std::min(figure, page.ColumnWidths[static_cast<size_t>(k)]);
        if (figure > 0 && state.NarrowUnderlines == 1) figure = FigureWidth(needs.figure[static_cast<size_t>(k)], cw);
      }
      return fontSet;
    }
    // A layout formed in set 5 goes straight to 6; any other set tries 5 first.
    const int next = fontSet == 5 ? 6 : 5;
    if (in.fonts.FontSetCount() < next) return original;  // no smaller font: nothing changes
    fontSet = next;
  }
}

}  // namespace output
