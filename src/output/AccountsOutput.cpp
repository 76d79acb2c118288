/*
 * Measures formed account lines, fits a layout's column widths and closes the windows that depend
 * on the formed accounts. The free functions work on whatever surface they are given; the class
 * methods forward to them, measuring on the surface the class was built with, while drawing uses
 * the context and target of the call. To measure a line, its text is split into cells, the font is
 * set on the surface and the tallest cell wins, with column 2 wrapped by the list window's own
 * text routine. That routine takes its input from the shared draw state, so the values set for it
 * are put back afterwards.
 */
#include "output/AccountsOutput.h"

#include <algorithm>
#include <cmath>

#include "core/Text.h"
#include "output/AccountsOptions.h"
#include "output/ColumnTable.h"
#include "output/Fonts.h"
#include "output/FormedPageDrawing.h"
#include "output/FormedLines.h"
#include "output/LayoutWidths.h"

#include "formatting/AccountsScreens.h"
#include "formatting/LayoutLine.h"
#include "listwin/ListWindow.h"
#include "listwin/RowPainter.h"

namespace output {

namespace {

// The cast matters: where char is signed, a first byte of 128 or more would be negative and fail
// the test.
bool IsGraphLine(std::string_view text) {
  return !text.empty() && static_cast<unsigned char>(text[0]) > 1;
}

// Entry 0 of the table is not used. A number outside the table leaves the surface's font as it
// was.
void UseFontSet(listwin::ListContext& ctx, platform::Surface& surface, int fontSet) {
  const auto& sets = ctx.program.fonts.FontSets;
  if (fontSet >= 1 && static_cast<size_t>(fontSet) < sets.size())
    surface.SetFont(listwin::FontSpecOf(sets[static_cast<size_t>(fontSet)]));
}

// Column 2 wrapped into `width` from (x, y) on the target, drawing or only counting;
// returns the number of lines.
int WrapColumn2(listwin::ListContext& ctx, platform::Surface& target, const std::string& text, int x, int y,
                int width, int lineHeight, bool draw) {
  listwin::DrawState& d = ctx.draw;
  // DrawWrappedText reads the column, position and line height from the context, so the caller's
  // values are saved here and restored below; otherwise measuring would move the row being drawn.
  const int savedChoice = ctx.Choice;
  const int savedX = d.CellX, savedY = d.DrawY, savedHeight = d.WrapLineHeight;
  ctx.Choice = 2;
  d.CellX = x;
  d.DrawY = y;
  d.WrapLineHeight = lineHeight;
  listwin::DrawWrappedText(ctx, target, text, width, draw);
  // The routine reports its line count through the draw state, and this field is not restored.
  const int lines = d.WrapLineCount;
  ctx.Choice = savedChoice;
  d.CellX = savedX;
  d.DrawY = savedY;
  d.WrapLineHeight = savedHeight;
  return lines;
}

}  // namespace

int FontSetLineHeight(listwin::ListContext& ctx, platform::Surface& surface, int fontSet) {
  const auto& sets = ctx.program.fonts.FontSets;
  // A font set outside the table gives 0 here and is then measured in the font the surface already
  // has.
  int height = fontSet >= 1 && static_cast<size_t>(fontSet) < sets.size() ? sets[static_cast<size_t>(fontSet)].LineHeight : 0;
  if (height < 1) {
    UseFontSet(ctx, surface, fontSet);
    height = surface.TextHeight("A");
  }
  return std::max(height, 1);
}

int MeasureLineHeight(listwin::ListContext& ctx, platform::Surface& surface, const std::string& lineText,
                      const formatting::PageLayoutValues& page, int fontSet) {
  const core::FontState& fonts = ctx.program.fonts;
  if (lineText.empty() || IsGraphLine(lineText)) return FontSetLineHeight(ctx, surface, fontSet);
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  ParseFormedLine(lineText, cells, attrs);
  // The standard columns are always shown; comparative ones only with comparatives, so
  // only the standard ones lend their width to a wrapping text column.
  const int columns = std::clamp(page.StandardColumns + page.ComparativeColumns, 0, formatting::kLayoutColumns);
  // With 4 standard and 2 comparative columns, `columns` is 6 and `standard` is 4: cells up to
  // column 6 are measured, but the width search for column 2 ends at column 4.
  const int standard = std::clamp(page.StandardColumns, 0, columns);
  const int pixel = std::max(ctx.program.TwipsPerPixelX, 1);
  ApplyFontSet(surface, fonts, fontSet, false);
  long result = 0;
  for (int k = 1; k <= columns; ++k) {
    const auto ku = static_cast<size_t>(k);
    if (cells[ku].empty()) continue;
    const int style = attrs[ku][formatting::kCellStyle];
    if (style > 0) ApplyStyleCode(surface, fonts, style, false);
    // Measured after the style is applied, because a cell's style can change the height of its
    // font.
    const int lineHeight = std::max(surface.TextHeight("A"), 1);
    long height = lineHeight;
    if (k == 2) {
      // The text column wraps across the empty columns after it, up to the first filled one.
      int width = page.ColumnWidths[2];
      for (int j = 3; j <= standard; ++j) {
        if (!cells[static_cast<size_t>(j)].empty()) {
          width = page.ColumnWidths[2];
          break;
        }
        width += page.ColumnWidths[static_cast<size_t>(j)];
      }
      // At 400 twips or less the cell is not wrapped and counts as one line.
      if (width > kMinWrapWidth) {
        // Rounds to whole pixels: at 15 twips per pixel, 1000 twips is 66.67 pixels, so 67 pixels
        // or 1005 twips.
        width = static_cast<int>(std::lround(double(width) / pixel)) * pixel;
        // Three wrapped lines of 240 twips make 720; a count of 0 is still taken as one line.
        height = static_cast<long>(std::max(WrapColumn2(ctx, surface, cells[2], 0, 0, width, lineHeight, false), 1)) *
                 lineHeight;
      }
    }
    result = std::max(result, height);
    // Back to the plain font set, so that the next cell is not measured in this cell's style.
    if (style > 0) ApplyFontSet(surface, fonts, fontSet, false);
  }
  // A measured cell gives at least 1, so 0 means that no shown column held text.
  if (result == 0) result = FontSetLineHeight(ctx, surface, fontSet);
  // Caps the height at the largest signed 16-bit value.
  return static_cast<int>(std::min<long>(result, 32767));
}

void UnloadSideWindows(listwin::ListContext& ctx, formatting::FormattingState& state) {
  // The Accounts Options popup acts on the formed accounts as well: left open, it would
  // print, save, export or file figures the data no longer give, and its Esc would bring
  // back the page view of them. Slot 1 is shared, so only the popup itself goes.
  const listwin::SlotTables& popup = ctx.Slot(kAccountsOptionsSlot);
  if (popup.SlotOpen == -1 && popup.SlotScreen == formatting::kAccountsOptionsScreen)
    listwin::CloseListWindow(ctx, kAccountsOptionsSlot);
  for (int slot : {formatting::kLayoutEditorSlot, formatting::kPageViewSlot, formatting::kFormatContentsSlot})
    listwin::CloseListWindow(ctx, slot);
  state.ReformNeeded = 1;
}

int AccountsOutput::MeasureLineHeight(const std::string& lineText, const formatting::PageLayoutValues& page,
                                            int layoutFontSet) {
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  return output::MeasureLineHeight(ctx_, measuring_, lineText, page, layoutFontSet);
}

void AccountsOutput::MarkPageViewClosed() { listwin::CloseListWindow(ctx_, formatting::kPageViewSlot); }

void AccountsOutput::UnloadLayoutEditor() { listwin::CloseListWindow(ctx_, formatting::kLayoutEditorSlot); }

void AccountsOutput::DrawFormedLine(listwin::ListContext& ctx, platform::Surface& target,
                                          const formatting::FormedRowDrawing& row) {
  output::DrawFormedLine(ctx, target, row);
}

int AccountsOutput::CheckLayoutWidths(formatting::PageLayoutValues& page, int columnCount,
                                            const formatting::FormattingState& state, int first, int last,
                                            int layoutNumber, int layoutFontSet) {
  const core::ProgramState& p = ctx_.program;
  // A layout number outside the contents leaves the name empty, and the widths are fitted all the
  // same.
  std::string name;
  if (layoutNumber >= 0 && static_cast<size_t>(layoutNumber) < state.Contents.size())
    name = core::TrimRight(state.Contents[static_cast<size_t>(layoutNumber)].LayoutFileName);
  // Both services may be absent: without a screen the pointer is left alone, and without dialogs
  // the message is dropped.
  WidthCheckFonts in{p.fonts, p.settings.LeftMargins[2], p.CurrencySign,
                     [this](const std::string& text, const std::string& title, int helpId) {
                       // The normal pointer while the message is up.
                       if (ctx_.services.screen) ctx_.services.screen->SetBusy(false);
                       if (ctx_.services.dialogs)
                         ctx_.services.dialogs->ShowMessage(text, platform::kButtonsOk, title, helpId);
                     }};
  return output::CheckLayoutWidths(measuring_, in, page, columnCount, state, first, last, name, layoutFontSet);
}

}  // namespace output
