#pragma once
// The main window's toolbar strip and progress panel as plain values: where each button
// stands, which of its two pictures shows, what the Font Set button reads, and the
// progress text and bar. The strip is painted through a drawing surface, so that the
// painting and every button rule run without a display. Places are twips.

#include <array>
#include <optional>
#include <string>

#include "platform/Surface.h"
#include "shell/ProgramState.h"

namespace shell {

struct StripRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const StripRect&) const = default;
};

// `Img`(0..19): index k is button k's "off" picture, k + 10 its "on" picture over it.
struct ToolbarStrip {
  std::array<StripRect, 20> Img{};
  std::array<bool, 20> Shown{};
  int FontSetNumber = -1;       // the number shown on the Font Set button; -1 at load
  std::string FontSetText;      // what the Font Set button shows ("St", " 1" ...)
  bool FontSetTextBold = false;
  bool CellStyleStrip = false;  // the layout editor's strip with its separators
  bool PrintPressed = false;    // the Print button's pressed border
  int Height = 0;               // twips
};

// Tool tips of the "off" picture k (0..9) and of the "on" picture k + 10 (empty: none).
const char* ToolbarTooltip(int picture);

// Lays the buttons out (tx, ty twips per pixel) and gives every "on" picture the
// place and size of its "off" picture.
void LayOutToolbarButtons(ToolbarStrip& strip, int tx, int ty);

// Colours the strip paints with, as the desktop gives them.
struct StripColours {
  platform::Rgb ButtonFace = platform::MakeRgb(212, 208, 200);
  platform::Rgb ButtonShadow = platform::MakeRgb(128, 128, 128);
  platform::Rgb ActiveTitleBar = platform::MakeRgb(10, 36, 106);
};

// An OLE colour as RGB: a system colour (bit 31 set, index in the low byte) through
// the desktop's scheme; -1 when the index is not one the scheme has.
platform::Rgb SystemColourToRgb(long long colour, const StripColours& colours = {});

// `PaintToolbar`: hides the cell-format buttons (Print stays), clears the strip, paints
// the vertical gradient from the button face to the button shadow below the buttons
// and prints the copyright line, with a shadow line along the bottom.
void PaintToolbar(ToolbarStrip& strip, platform::Surface& surface, int widthTwips, const std::string& copyright,
                  const StripColours& colours = {});

// Shows the "on" picture k + 10 when the "off" picture k shows; otherwise nothing.
void ToolbarIconOn(ToolbarStrip& strip, int k);
// Shows the "off" picture k when it is hidden, hiding k + 10; otherwise nothing.
void ToolbarIconOff(ToolbarStrip& strip, int k);
// The cell-style strip of an active layout editor: the off pictures 1 to 9 shown.
void ShowCellStyleButtons(ToolbarStrip& strip);
// The normal strip again: every cell-format picture hidden (Print stays).
void HideCellStyleButtons(ToolbarStrip& strip);

// What the layout cell under the cursor shows on the buttons.
struct CellButtonInputs {
  int column = 1;     // cursor column
  int alignment = 0;  // attribute 1
  int style = 0;      // attribute 2
  int prefix = 0;     // attribute 3
};
// The button rules for the cursor cell: the Font Set number, bold, italic and underline
// from the style (or its font set), the alignment group and the currency prefix.
void SetCellButtons(ToolbarStrip& strip, const CellButtonInputs& cell, const FontState& fonts);

// The attribute a cell-format choice (1..9, or 11..19 for an "on" picture) changes:
// 3 for the currency prefix, 2 for the styles, 1 for the alignments.
int CellAttributeOf(int choice);
// The new value of that attribute for choice (after the reduction of 11..19) when it
// applies to the current value v in column col; nothing when it does not apply (a style
// toggle on a font-set style, Debit:Credit or prefix outside the even figure columns).
std::optional<int> NewCellAttribute(int choice, int v, int col);

// The progress panel `Pnl1` with its bar `Pnl2`.
struct ProgressPanel {
  bool Visible = false;
  std::string Text;
  bool BarVisible = false;
  int BarWidth = 0;  // twips
};

}  // namespace shell
