/*
 * Holds the rules of the toolbar buttons on plain values and paints the strip behind them. Each
 * cell-format button k shows its "off" picture k or its "on" picture k + 10, and the switching
 * functions keep the two from showing together. LayOutToolbarButtons has to run first, since
 * PaintToolbar takes the start of its gradient from a button's height. ShowCellStyleButtons then
 * brings up the buttons, and SetCellButtons sets them from the cell under the cursor. For a click,
 * CellAttributeOf tells which attribute changes and NewCellAttribute works out its next value,
 * using the same codes that SetCellButtons reads.
 */
#include "shell/Toolbar.h"

#include "shell/MainMenus.h"

#include <cmath>
#include <cstdlib>

namespace shell {
namespace {

constexpr int kButtonPixels = 22;
constexpr int kPrintPixels = 24;
constexpr int kPrintLeft = 70;       // twips
constexpr int kFirstButtonLeft = 750;
constexpr int kButtonTopTwips = 26;
constexpr platform::Rgb kCopyrightGreen = 0x8000;

}  // namespace

const char* ToolbarTooltip(int picture) {
  static const char* const off[10] = {"Print",           "Bold off",        "Italic off",
                                      "Underline off",   "Font Set",        "(Format left)",
                                      "(Format centre)", "(Format right)",  "(Format Debit:Credit)",
                                      "(Currency prefix)"};
  // The empty texts belong to Print and Font Set, which get no "on" rectangle in
  // LayOutToolbarButtons.
  static const char* const on[10] = {"",         "Bold on",      "Italic on",     "Underline on",
                                     "",         "Format left",  "Format centre", "Format right",
                                     "Format Debit:Credit", "Currency prefix"};
  if (picture >= 0 && picture <= 9) return off[picture];
  if (picture >= 10 && picture <= 19) return on[picture - 10];
  return "";
}

void LayOutToolbarButtons(ToolbarStrip& strip, int tx, int ty) {
  // Rounded to whole pixels so that the buttons sit on the pixel grid: at 15 twips a pixel, 26
  // becomes 30. Neither tx nor ty may be 0.
  int top = static_cast<int>(std::lround(static_cast<double>(kButtonTopTwips) / ty)) * ty;
  strip.Img[0] = {kPrintLeft, ty, kPrintPixels * tx, kPrintPixels * ty};
  int left = kFirstButtonLeft;
  for (int k = 1; k <= 9; ++k) {
    if (k > 1) left += kButtonPixels * tx;
    // The gap is added to the normal step. At 15 twips a pixel, button 4 stands at 1740 and button
    // 5 at 1740 + 330 + 165 = 2235.
    if (k == 5 || k == 9) left += 11 * tx;  // the gaps that group style, alignment and currency
    strip.Img[static_cast<size_t>(k)] = {left, top, kButtonPixels * tx, kButtonPixels * ty};
  }
  for (int k = 1; k <= 9; ++k)
    if (k != 4) strip.Img[static_cast<size_t>(k + 10)] = strip.Img[static_cast<size_t>(k)];
  strip.Shown[0] = true;
}

platform::Rgb SystemColourToRgb(long long colour, const StripColours& colours) {
  if (colour >= 0 && colour <= 0xFFFFFF) return static_cast<platform::Rgb>(colour);
  // Beyond plain RGB only values with bit 31 set pass, so 0x01000000 gives -1. A system colour
  // held as a negative 32-bit number passes too, since its sign extension keeps that bit.
  if ((colour & 0x80000000LL) == 0 || colour > 0xFFFFFFFFLL) return -1;
  switch (colour & 0xFF) {
    case 2: return colours.ActiveTitleBar;   // active title bar
    case 15: return colours.ButtonFace;      // button face
    case 16: return colours.ButtonShadow;    // button shadow
    case 5: return platform::kWhite;         // window background
    case 8: return platform::kBlack;         // window text
    default: return -1;
  }
}

void HideCellStyleButtons(ToolbarStrip& strip) {
  // Index 0 lies outside the loop and 10 is skipped, which leaves both of Print's pictures as they
  // are.
  for (int k = 1; k <= 19; ++k)
    if (k != 10) strip.Shown[static_cast<size_t>(k)] = false;
  strip.CellStyleStrip = false;
}

void PaintToolbar(ToolbarStrip& strip, platform::Surface& s, int width, const std::string& copyright,
                  const StripColours& colours) {
  // This changes the buttons' state and not just the pixels, so a layout editor that is active
  // needs ShowCellStyleButtons again after a repaint.
  HideCellStyleButtons(strip);
  s.Clear();
  int ty = s.TwipsPerPixelY();
  s.FillRect(0, 0, width, strip.Height, colours.ButtonFace);

  // A failed translation (-1) gives 255 in every channel: the gradient then runs to white.
  platform::Rgb c1 = SystemColourToRgb(0x8000000FLL, colours);
  platform::Rgb c2 = SystemColourToRgb(0x80000010LL, colours);
  // Red is in the lowest byte: 0x8000 splits into 0, 128, 0.
  auto channels = [](platform::Rgb c) {
    return std::array<int, 3>{c & 255, (c & 65280) / 256, (c & 16711680) / 65536};
  };
  if (c1 == -1) c1 = 0xFFFFFF;
  if (c2 == -1) c2 = 0xFFFFFF;
  auto a = channels(c1), b = channels(c2);
  int y0 = strip.Img[5].height + 7 * ty;
  // When the strip is no taller than the buttons' area, the span is 0 or less and the loop does
  // not run, which also avoids dividing by zero.
  int span = strip.Height - y0;
  for (int y = y0; y <= strip.Height && span > 0; y += ty) {
    // The share runs from 0 at the top to 1 at the bottom; halfway, a channel going from 212 to
    // 128 is 170.
    double f = static_cast<double>(y - y0) / span;
    int rgb[3];
    for (int i = 0; i < 3; ++i)
      rgb[i] = static_cast<int>(std::lround(std::fabs((b[static_cast<size_t>(i)] - a[static_cast<size_t>(i)]) * f +
                                                      a[static_cast<size_t>(i)])));
    s.DrawLine(0, y, width, y, platform::MakeRgb(rgb[0], rgb[1], rgb[2]));
  }

  s.SetForeColour(kCopyrightGreen);
  platform::FontSpec font{"Times New Roman", 13, false, true, false};  // 12.6 points, as near as whole points go
  s.SetFont(font);
  int h = s.TextHeight("A");
  font.size = 8;
  s.SetFont(font);
  s.DrawText(1200, static_cast<int>(std::lround(0.15 * h)), copyright);
  s.DrawLine(0, strip.Height - ty, width, strip.Height - ty, colours.ButtonShadow);
}

// Acts only while the "off" picture shows, so a button with both pictures hidden stays hidden.
void ToolbarIconOn(ToolbarStrip& strip, int k) {
  if (k < 1 || k > 9 || !strip.Shown[static_cast<size_t>(k)]) return;
  strip.Shown[static_cast<size_t>(k + 10)] = true;
  strip.Shown[static_cast<size_t>(k)] = false;
}

void ToolbarIconOff(ToolbarStrip& strip, int k) {
  if (k < 1 || k > 9 || strip.Shown[static_cast<size_t>(k)]) return;
  strip.Shown[static_cast<size_t>(k)] = true;
  strip.Shown[static_cast<size_t>(k + 10)] = false;
}

void ShowCellStyleButtons(ToolbarStrip& strip) {
  for (int k = 1; k <= 9; ++k) {
    // All nine start as "off"; SetCellButtons then switches on those that apply to the cell.
    strip.Shown[static_cast<size_t>(k)] = true;
    strip.Shown[static_cast<size_t>(k + 10)] = false;
  }
  strip.CellStyleStrip = true;
}

void SetCellButtons(ToolbarStrip& strip, const CellButtonInputs& cell, const FontState& fonts) {
  int s = cell.style;
  // Styles from 8 up name a font set, shown as the style less 7, so style 9 shows set 2. The
  // number is -1 at load, so the first call writes the text whatever the style is.
  if (s >= 8 && s != strip.FontSetNumber + 7) {
    strip.FontSetNumber = s - 7;
    strip.FontSetText = NumberWithSign(strip.FontSetNumber);
    strip.FontSetTextBold = true;
  } else if (s <= 7 && strip.FontSetNumber != 0) {
    strip.FontSetNumber = 0;
    strip.FontSetText = "St";
    strip.FontSetTextBold = false;
  }

  bool bold = false, italic = false, underline = false;
  // An index outside the table leaves bold, italic and underline off.
  auto fromSet = [&](int n) {
    if (n < 0 || n >= static_cast<int>(fonts.FontSets.size())) return;
    const FontSetEntry& e = fonts.FontSets[static_cast<size_t>(n)];
    bold = e.Bold != 0;
    italic = e.Italic != 0;
    underline = e.Underline != 0;
  };
  if (s == 0) {
    fromSet(0);
  } else if (s >= 1 && s <= 7) {
    // Styles 1 to 7 are a sum of bold 1, underline 2 and italic 4, so 5 is bold italic. The bits
    // do not follow the button order, where italic is 2 and underline 3.
    bold = (s & 1) != 0;
    underline = (s & 2) != 0;
    italic = (s & 4) != 0;
  } else if (s >= 8 && s - 5 <= fonts.FontSetCount()) {
    // Style 8, shown as set 1, uses table entry 3; entry 0 gives the look of style 0.
    fromSet(s - 5);
  }
  underline ? ToolbarIconOn(strip, 3) : ToolbarIconOff(strip, 3);
  italic ? ToolbarIconOn(strip, 2) : ToolbarIconOff(strip, 2);
  bold ? ToolbarIconOn(strip, 1) : ToolbarIconOff(strip, 1);

  // Codes 0 and 1 change meaning with the column: 0 is left in columns 1 and 2 but right from
  // column 3 on, and 1 is the reverse.
  bool leftSide = cell.column <= 2;
  int e;
  switch (cell.alignment) {
    case 0: e = leftSide ? 5 : 7; break;
    case 1: e = leftSide ? 7 : 5; break;
    case 2: e = 6; break;
    default: e = 8; break;
  }
  // Switching one alignment on releases the other three. If its "on" picture already shows, the
  // group is left alone.
  if (strip.Shown[static_cast<size_t>(e)]) {
    ToolbarIconOn(strip, e);
    for (int k = 5; k <= 8; ++k)
      if (k != e) ToolbarIconOff(strip, k);
  }
  cell.prefix != 0 ? ToolbarIconOn(strip, 9) : ToolbarIconOff(strip, 9);
}

int CellAttributeOf(int choice) {
  // Choices of an "on" picture fold onto the button's own number: 13 becomes 3.
  if (choice > 10) choice -= 10;
  if (choice == 9) return 3;
  if (choice <= 4) return 2;
  return 1;
}

std::optional<int> NewCellAttribute(int choice, int v, int col) {
  if (choice > 10) choice -= 10;
  bool figureColumn = col % 2 == 0 && col >= 4;
  switch (choice) {
    case 1:
      if (v > 7) return std::nullopt;
      return v ^ 1;
    case 2:
      if (v > 7) return std::nullopt;
      // Toggles the italic part and keeps the other two: 5 becomes 1, and 1 becomes 5. Styles
      // above 7 are font sets, whose look cannot be toggled by bits.
      return v > 3 ? v - 4 : v + 4;
    case 3:
      if (v > 7) return std::nullopt;
      return v ^ 2;
    // The inverse of the column rule in SetCellButtons: left is stored as 0 in columns 1 and 2 and
    // as 1 further right.
    case 5: return col >= 3 ? 1 : 0;
    case 6: return 2;
    case 7: return col <= 2 ? 1 : 0;
    case 8:
      if (!figureColumn) return std::nullopt;
      return 3;
    case 9:
      if (!figureColumn) return std::nullopt;
      // Any prefix value other than 1 turns into 1, so repeated choices alternate between 1 and 0.
      return v != 1 ? 1 : 0;
    // Choice 4, the Font Set button, also ends here, as it has no value that could be worked out
    // from the current one.
    default: return std::nullopt;
  }
}

}  // namespace shell
