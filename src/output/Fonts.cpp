/*
 * Puts font sets and style codes onto a surface; the printer call and the whole-set style codes
 * both rely on ApplyFontSet's range check.
 */
#include "output/Fonts.h"

#include "listwin/RowPainter.h"

namespace output {

void ApplyFontSet(platform::Surface& surface, const core::FontState& fonts, int n, bool withColour) {
  // FontSets is indexed by n itself, so set n needs n + 1 entries.
  if (n < 1 || n > fonts.FontSetCount() || static_cast<size_t>(n) >= fonts.FontSets.size()) return;
  const core::FontSetEntry& e = fonts.FontSets[static_cast<size_t>(n)];
  surface.SetFont(listwin::FontSpecOf(e));
  if (withColour) surface.SetForeColour(e.Colour);
}

int SetMeasureFont(platform::Surface& heading, const core::FontState& fonts) {
  if (fonts.FontSetCount() >= 1 && fonts.FontSets.size() > 1) {
    const core::FontSetEntry& e = fonts.FontSets[1];
    platform::FontSpec font = listwin::FontSpecOf(e);
    font.bold = font.italic = font.underline = false;
    heading.SetFont(font);
    heading.SetForeColour(e.Colour);
  }
  // Without a set 1 this measures in the font the picture already has.
  return heading.TextHeight("Ag") + heading.TwipsPerPixelY();
}

void ApplyPrinterFontSet(platform::Surface& printer, const core::FontState& fonts, int n) {
  ApplyFontSet(printer, fonts, n, true);
}

void ApplyStyleCode(platform::Surface& surface, const core::FontState& fonts, int code, bool withColour) {
  // With 4 sets, codes 8 and 9 pick sets 3 and 4; sets 1 and 2 have no code.
  if (code >= 8 && code <= fonts.FontSetCount() + 5) {
    ApplyFontSet(surface, fonts, code - 5, withColour);
    return;
  }
  if (code < 1 || code > 7) return;
  // Builds on the surface's current font, so a base font set must go on first; withColour plays no
  // part.
  surface.SetFont(listwin::StyledFont(fonts, surface.Font(), code));
}

}  // namespace output
