#pragma once
// The row painter of the formed accounts: one row of the page view or the layout editor
// drawn on its window or, while a print job runs, on the printer. Each cell of the row
// is placed by its column kind, alignment and style; rules ("--", "---", "-", "=") and
// the currency-sign mark are drawn as marks, column 2 word-wraps, and graph lines are
// handed to the graph painters. All positions are twips.

#include "formatting/PageViewScreen.h"
#include "listwin/Contract.h"
#include "platform/Surface.h"

namespace output {

// `DrawFormedLine`: draws `row` on `target` (the window's picture), or on ctx.Printer
// while ctx.draw.PrintingOn is 1 and a printer is set. On screen the row's band is
// cleared to white first and the page-end and layout-end guide lines are drawn; the
// x origin is the one the caller left in ctx.draw.DrawOriginX (the printer's is the
// accounts left margin). Leaves DrawY at the row's top, or at the last line of a
// wrapped column-2 text. Bad data draws as far as it goes and never throws.
void DrawFormedLine(listwin::ListContext& ctx, platform::Surface& target, const formatting::FormedRowDrawing& row);

// The page view's and the layout editor's drawer of one formed row.
class FormedPageDrawer : public formatting::FormedLineDrawer {
 public:
  void DrawFormedLine(listwin::ListContext& ctx, platform::Surface& target,
                      const formatting::FormedRowDrawing& row) override {
    output::DrawFormedLine(ctx, target, row);
  }
};

}  // namespace output
