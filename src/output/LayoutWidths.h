#pragma once
// Fitting a formed layout's column widths to its page: the widths its texts need in
// the layout's font, widened, narrowed or tried in the smaller font sets 5 and 6 when
// they do not fit.

#include <functional>
#include <string>

#include "core/ProgramState.h"
#include "formatting/FormattingState.h"
#include "formatting/PageSettings.h"
#include "platform/Surface.h"

namespace output {

// What the check reads beyond the layout: the font sets, the accounts character width,
// the data left margin, the currency sign, and the message it may show.
struct WidthCheckFonts {
  const core::FontState& fonts;
  int leftMargin = 0;          // LeftMargins(2), of the data printouts
  std::string currencySign;
  // Shows "You may need to reduce column widths or select smaller font." (title, help).
  std::function<void(const std::string& text, const std::string& title, int helpId)> message;
};

// `CheckLayoutWidths` over the formed lines first..last of the line table for a layout
// of `columnCount` columns formed in `layoutFontSet`: changes page.ColumnWidths and
// page.FigureWidths in place and returns the font set the layout is to be shown in.
// Too wide even in font set 6, the message is shown once and the widths fitted as far
// as the measured texts allow; with fewer font sets the widths stay as they were.
int CheckLayoutWidths(platform::Surface& surface, const WidthCheckFonts& in, formatting::PageLayoutValues& page,
                      int columnCount, const formatting::FormattingState& state, int first, int last,
                      const std::string& layoutName, int layoutFontSet);

}  // namespace output
