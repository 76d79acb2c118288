#pragma once
// The drawing surface every painter of the system draws through: a list window's grid
// and heading strip, a page of the printer, or the recording fake of the tests. All
// positions and sizes are twips (1440 to the inch); text is the system's single-byte
// text (Windows-1252). A text is drawn with its top-left corner at the given point.

#include <cstdint>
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

  // Width and height of the text in the current font, whole twips.
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;

  // Text in the fore colour with its top-left corner at (x, y). While a justification is
  // set, the extra pixels are shared out over the blanks of the text.
  virtual void DrawText(int x, int y, std::string_view text) = 0;
  // Extra pixels to spread over `breaks` blanks of the next texts; (0, 0) resets.
  virtual void SetTextJustification(int extraPixels, int breaks) = 0;

  virtual void DrawLine(int x1, int y1, int x2, int y2, Rgb colour) = 0;
  virtual void FillRect(int x, int y, int width, int height, Rgb colour) = 0;
  // Everything white.
  virtual void Clear() = 0;
  // Moves the pixels of the band [top, top + height) up (dy < 0) or down (dy > 0) by dy
  // twips; what leaves the band is lost, what it uncovers keeps its old pixels.
  virtual void ScrollRect(int left, int top, int width, int height, int dy) = 0;
  // The rectangle filled with the highlight colour combined with the pixels under it.
  virtual void Highlight(int x, int y, int width, int height, Rgb colour, HighlightOp op) = 0;
};

}  // namespace platform
