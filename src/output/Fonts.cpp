#include "output/Fonts.h"

#include "listwin/RowPainter.h"

namespace output {

void ApplyFontSet(platform::Surface& surface, const core::FontState& fonts, int n, bool withColour) {
  if (n < 1 || n > fonts.FontSetCount() || static_cast<size_t>(n) >= fonts.FontSets.size()) return;
  const core::FontSetEntry& e = fonts.FontSets[static_cast<size_t>(n)];
  surface.SetFont(listwin::FontSpecOf(e));
  if (withColour) surface.SetForeColour(e.Colour);
}

void ApplyPrinterFontSet(platform::Surface& printer, const core::FontState& fonts, int n) {
  ApplyFontSet(printer, fonts, n, true);
}

void ApplyStyleCode(platform::Surface& surface, const core::FontState& fonts, int code, bool withColour) {
  if (code >= 8 && code <= fonts.FontSetCount() + 5) {
    ApplyFontSet(surface, fonts, code - 5, withColour);
    return;
  }
  if (code < 1 || code > 7) return;
  platform::FontSpec font = surface.Font();
  if (code > 3) {
    font.italic = true;
    code -= 4;
  }
  if (code == 2 || code == 3) font.underline = true;
  if (code == 1 || code == 3) font.bold = true;
  surface.SetFont(font);
}

}  // namespace output
