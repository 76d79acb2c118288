#pragma once
// The drawing surface every painter of the system draws through: a list window's grid
// and heading strip, a page of the printer, or the recording fake of the tests. All
// positions and sizes are twips (1440 to the inch); text is the system's single-byte
// text (Windows-1252). A text is drawn with its top-left corner at the given point.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A colour as an RGB number, red in the low byte (&HBBGGRR).
using Rgb = int32_t;
constexpr Rgb MakeRgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }
inline constexpr Rgb kBlack = 0;
inline constexpr Rgb kWhite = 0xFFFFFF;

// The face, size and style of the text a surface draws (a font set entry as the
// drawing code reads it).
struct FontSpec {
  std::string name;
  int size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontSpec&) const = default;
};

// How a highlight rectangle combines with the pixels under it: SRCAND keeps the text in
// its own colour on a light highlight, MERGEPAINT shows it inverted (white) on a dark one.
enum class HighlightOp { SourceAnd, MergePaint };

// The 16-colour palette by number (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 yellow, 7 light grey, 8 grey, 9 to 14 the light forms of 1 to 6, 15 white). A number
// outside 0 to 15 gives black, so bad data still draws.
constexpr Rgb PaletteColour(int index) {
  constexpr Rgb kPalette[16] = {
      MakeRgb(0, 0, 0),       MakeRgb(0, 0, 128),     MakeRgb(0, 128, 0),   MakeRgb(0, 128, 128),
      MakeRgb(128, 0, 0),     MakeRgb(128, 0, 128),   MakeRgb(128, 128, 0), MakeRgb(192, 192, 192),
      MakeRgb(128, 128, 128), MakeRgb(0, 0, 255),     MakeRgb(0, 255, 0),   MakeRgb(0, 255, 255),
      MakeRgb(255, 0, 0),     MakeRgb(255, 0, 255),   MakeRgb(255, 255, 0), MakeRgb(255, 255, 255)};
  return index >= 0 && index < 16 ? kPalette[index] : kBlack;
}

// Line patterns, numbered as the drawing code stores them.
enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3 };

// The pen of a line, a box outline or a pie slice: width in device pixels of the
// surface (so a printer's 2 is thinner on paper than a screen's 2), never below 1.
struct Pen {
  Rgb colour = kBlack;
  int width = 1;
  PenStyle style = PenStyle::Solid;
  bool operator==(const Pen&) const = default;
};

// The inside of a box or pie slice, numbered as the drawing code stores them: 0 solid,
// 1 transparent (outline only), 2 to 7 line patterns in the fill colour over what is
// already there.
enum class FillStyle {
  Solid = 0,
  Transparent = 1,
  Horizontal = 2,
  Vertical = 3,
  UpwardDiagonal = 4,
  DownwardDiagonal = 5,
  Cross = 6,
  DiagonalCross = 7
};

struct Fill {
  FillStyle style = FillStyle::Transparent;
  Rgb colour = kBlack;
  bool operator==(const Fill&) const = default;
};

// A stored fill style number as a style; anything outside 0 to 7 is transparent.
constexpr FillStyle FillStyleOf(int number) {
  return number >= 0 && number <= 7 ? static_cast<FillStyle>(number) : FillStyle::Transparent;
}

class Surface {
 public:
  virtual ~Surface() = default;

  virtual int TwipsPerPixelX() const = 0;
  virtual int TwipsPerPixelY() const = 0;

  virtual void SetFont(const FontSpec& font) = 0;
  virtual FontSpec Font() const = 0;
  virtual void SetBold(bool on) = 0;
  virtual void SetForeColour(Rgb colour) = 0;
  virtual Rgb ForeColour() const = 0;

  // Width and height of the text in the current font, whole twips. The height is the
  // font's line height (ascent + descent), whatever the text: the height of "A" is the
  // height of every line in that font.
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;

  // The drawable width and height, twips.
  virtual int ScaleWidth() const = 0;
  virtual int ScaleHeight() const = 0;
  // Paper rather than a picture: no pixel snapping, guide lines or tag colours there.
  virtual bool IsPrinter() const = 0;

  // Text in the fore colour with its top-left corner at (x, y). While a justification is
  // set, the extra pixels are shared out over the blanks of the text.
  virtual void DrawText(int x, int y, std::string_view text) = 0;
  // Extra pixels to spread over `breaks` blanks of the next texts; (0, 0) resets.
  virtual void SetTextJustification(int extraPixels, int breaks) = 0;

  virtual void DrawLine(int x1, int y1, int x2, int y2, Rgb colour) = 0;
  virtual void FillRect(int x, int y, int width, int height, Rgb colour) = 0;
  // A line from (x1, y1) to (x2, y2) with the pen's colour, width and pattern.
  virtual void DrawPenLine(int x1, int y1, int x2, int y2, const Pen& pen) = 0;
  // A box with corners (x1, y1) and (x2, y2) in either order: its inside as `fill`
  // says, then its outline in the pen.
  virtual void DrawBox(int x1, int y1, int x2, int y2, const Pen& pen, const Fill& fill) = 0;
  // A pie slice of a circle round (cx, cy): the arc from `startAngle` to `endAngle`
  // (radians, 0 at three o'clock, counter-clockwise) and both radii in the pen, the
  // inside as `fill` says. A slice whose end is not past its start draws
  // nothing; one of a full turn or more is the whole circle.
  virtual void DrawPie(int cx, int cy, int radius, double startAngle, double endAngle, const Pen& pen,
                       const Fill& fill) = 0;
  // Everything white.
  virtual void Clear() = 0;
  // A white off-screen picture of this surface's kind and twips per pixel, width x
  // height twips, to copy this surface's pixels to and from; null for a surface that
  // holds no pixels of its own (a printer page).
  virtual std::unique_ptr<Surface> NewBuffer(int widthTwips, int heightTwips) { return nullptr; }
  // A bit-block copy: the pixels of the rectangle (x, y, width, height) of `from` put
  // here with their top-left corner at (toX, toY), replacing what was there. Both are
  // pictures of the same twips per pixel and the positions are whole pixels; a surface
  // that holds no pixels of its own, or one of another kind, is left as it is.
  virtual void CopyRect(const Surface& from, int x, int y, int width, int height, int toX, int toY) {}
  // The rectangle filled with the highlight colour combined with the pixels under it.
  virtual void Highlight(int x, int y, int width, int height, Rgb colour, HighlightOp op) = 0;
};

}  // namespace platform
