#pragma once
// Font sets and cell style codes put onto a drawing surface.

#include "core/ProgramState.h"
#include "platform/Surface.h"

namespace output {

// `ApplyFontSet`: the surface takes font set n's face, bold, italic, underline and size,
// and its colour too when withColour is set. A set outside 1..FontSetCount changes
// nothing.
void ApplyFontSet(platform::Surface& surface, const core::FontState& fonts, int n, bool withColour);

// `ApplyStyleCode`: 0 nothing; 1 to 7 switch on bold (1), underline (2) and italic (4),
// never off; 8 to FontSetCount + 5 the whole font set code - 5; any other code nothing.
void ApplyStyleCode(platform::Surface& surface, const core::FontState& fonts, int code, bool withColour);

// `SetMeasureFont`: the hidden heading picture takes font set 1's face, size and colour
// (not its bold, italic or underline: a heading adds those itself); returns the
// picture's height, that of "Ag" plus one pixel (twips).
int SetMeasureFont(platform::Surface& heading, const core::FontState& fonts);

// `ApplyPrinterFontSet`: the printer takes font set n with its colour.
void ApplyPrinterFontSet(platform::Surface& printer, const core::FontState& fonts, int n);

}  // namespace output
