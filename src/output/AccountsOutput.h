#pragma once
// The accounts rendering as the forming driver and the page view call it: measuring a
// formed line, fitting a layout's widths, drawing one row, and unloading the side
// windows.

#include <string>

#include "formatting/FormingDriver.h"
#include "formatting/PageViewScreen.h"
#include "listwin/Contract.h"
#include "platform/Surface.h"

namespace output {

// The line height of a font set (twips): its stored height, or, while it is stored as
// 0 (not measured yet), the height of "A" in its font on `surface`; never below 1.
int FontSetLineHeight(listwin::ListContext& ctx, platform::Surface& surface, int fontSet);

// `MeasureLineHeight` of a formed line: one line of the font set, times the lines of
// column 2 wrapped into its width as the list rows wrap (every field code counting as
// "00"). An empty line and a graph line take one line.
int MeasureLineHeight(listwin::ListContext& ctx, platform::Surface& surface, const std::string& lineText,
                      const formatting::PageLayoutValues& page, int fontSet);

// `UnloadSideWindows`: the layout editor, page view and Format Contents windows (slots
// 12, 13 and 9) are unloaded when open, and the accounts must be formed again. The
// Accounts Options popup goes with them when it is what slot 1 holds.
void UnloadSideWindows(listwin::ListContext& ctx, formatting::FormattingState& state);

// The forming driver's output and the page view's drawer. Lines are measured on
// `measuring` (the main window's measuring picture: a surface whose font can be set
// freely).
class AccountsOutput : public formatting::FormingOutput, public formatting::FormedLineDrawer {
 public:
  AccountsOutput(listwin::ListContext& ctx, platform::Surface& measuring) : ctx_(ctx), measuring_(measuring) {}

  int MeasureLineHeight(const std::string& lineText, const formatting::PageLayoutValues& page,
                        int layoutFontSet) override;
  // Fits the widths to the texts (CheckLayoutWidths of LayoutWidths.h) on the measuring
  // surface; the message goes through the program's dialogs.
  int CheckLayoutWidths(formatting::PageLayoutValues& page, int columnCount, const formatting::FormattingState& state,
                        int first, int last, int layoutNumber, int layoutFontSet) override;
  void SetToolbarFont(int fontSet) override { ToolbarFontSet = fontSet; }
  void MarkPageViewClosed() override;
  void UnloadLayoutEditor() override;
  void DrawFormedLine(listwin::ListContext& ctx, platform::Surface& target,
                      const formatting::FormedRowDrawing& row) override;

  int ToolbarFontSet = 2;

 private:
  listwin::ListContext& ctx_;
  platform::Surface& measuring_;
};

}  // namespace output
