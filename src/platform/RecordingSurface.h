#pragma once
// A surface that keeps every drawing call instead of drawing, for tests and for
// benchmarks that must not depend on a display. Everything is kept in twips as given.
// Text is measured by fixed metrics so that positions can be worked out by hand: by
// default every character is 100 twips wide (`charWidth`, plus `boldExtra` when bold)
// and every text 240 twips high (`textHeight`), whatever the font; a pixel is 15 twips
// each way and the surface is 12000 x 16000 twips.

#include <memory>
#include <string>
#include <vector>

#include "platform/Surface.h"

namespace platform {

class RecordingSurface : public Surface {
 public:
  enum class Kind { Text, Line, Fill, Clear, Highlight, PenLine, Box, Pie, Copy };
  struct Op {
    Kind kind = Kind::Text;
    int x = 0, y = 0, x2 = 0, y2 = 0;  // a line's ends; a rectangle's left, top, width, height
    std::string text;
    Rgb colour = kBlack;
    bool bold = false;
    int justifyExtra = 0;   // the justification in force for a text
    int justifyBreaks = 0;
    HighlightOp op = HighlightOp::SourceAnd;
    Pen pen;                      // a pen line's, box's or pie's pen
    Fill fill;                    // a box's or pie's inside
    int radius = 0;               // a pie's centre is (x, y)
    double startAngle = 0, endAngle = 0;
    // A copy: the rectangle (x, y, x2 wide, y2 high) of `source` put here at (toX, toY).
    const Surface* source = nullptr;
    int toX = 0, toY = 0;
  };

  int charWidth = 100;  // twips per character
  int boldExtra = 0;    // twips more per character when bold
  int textHeight = 240;
  int twipsX = 15, twipsY = 15;
  int scaleWidth = 12000, scaleHeight = 16000;
  bool printer = false;
  bool recording = true;  // off: calls are counted but not kept (benchmarks)
  std::vector<Op> ops;
  long long calls = 0;

  int TwipsPerPixelX() const override { return twipsX; }
  int TwipsPerPixelY() const override { return twipsY; }
  void SetFont(const FontSpec& font) override { font_ = font; }
  FontSpec Font() const override { return font_; }
  void SetBold(bool on) override { font_.bold = on; }
  void SetForeColour(Rgb colour) override { fore_ = colour; }
  Rgb ForeColour() const override { return fore_; }
  int TextWidth(std::string_view text) override {
    return static_cast<int>(text.size()) * (charWidth + (font_.bold ? boldExtra : 0));
  }
  int TextHeight(std::string_view) override { return textHeight; }
  int ScaleWidth() const override { return scaleWidth; }
  int ScaleHeight() const override { return scaleHeight; }
  bool IsPrinter() const override { return printer; }
  void DrawText(int x, int y, std::string_view text) override {
    Op o = Make(Kind::Text, x, y, 0, 0, fore_);
    o.text = std::string(text);
    o.bold = font_.bold;
    o.justifyExtra = extra_;
    o.justifyBreaks = breaks_;
    Keep(std::move(o));
  }
  void SetTextJustification(int extraPixels, int breaks) override {
    extra_ = extraPixels;
    breaks_ = breaks;
  }
  void DrawLine(int x1, int y1, int x2, int y2, Rgb colour) override {
    Keep(Make(Kind::Line, x1, y1, x2, y2, colour));
  }
  void FillRect(int x, int y, int width, int height, Rgb colour) override {
    Keep(Make(Kind::Fill, x, y, width, height, colour));
  }
  // A box is kept with its corners as given: (x, y) and (x2, y2).
  void DrawPenLine(int x1, int y1, int x2, int y2, const Pen& pen) override {
    Op o = Make(Kind::PenLine, x1, y1, x2, y2, pen.colour);
    o.pen = pen;
    Keep(std::move(o));
  }
  void DrawBox(int x1, int y1, int x2, int y2, const Pen& pen, const Fill& fill) override {
    Op o = Make(Kind::Box, x1, y1, x2, y2, pen.colour);
    o.pen = pen;
    o.fill = fill;
    Keep(std::move(o));
  }
  void DrawPie(int cx, int cy, int radius, double startAngle, double endAngle, const Pen& pen,
               const Fill& fill) override {
    Op o = Make(Kind::Pie, cx, cy, 0, 0, pen.colour);
    o.pen = pen;
    o.fill = fill;
    o.radius = radius;
    o.startAngle = startAngle;
    o.endAngle = endAngle;
    Keep(std::move(o));
  }
  void Clear() override { Keep(Make(Kind::Clear, 0, 0, 0, 0, kWhite)); }
  // The buffer records as this surface does, with its metrics and the size asked for.
  std::unique_ptr<Surface> NewBuffer(int widthTwips, int heightTwips) override {
    auto buffer = std::make_unique<RecordingSurface>();
    buffer->charWidth = charWidth;
    buffer->boldExtra = boldExtra;
    buffer->textHeight = textHeight;
    buffer->twipsX = twipsX;
    buffer->twipsY = twipsY;
    buffer->scaleWidth = widthTwips;
    buffer->scaleHeight = heightTwips;
    buffer->printer = printer;
    buffer->recording = recording;
    return buffer;
  }
  void CopyRect(const Surface& from, int x, int y, int width, int height, int toX, int toY) override {
    Op o = Make(Kind::Copy, x, y, width, height, kBlack);
    o.source = &from;
    o.toX = toX;
    o.toY = toY;
    Keep(std::move(o));
  }
  void Highlight(int x, int y, int width, int height, Rgb colour, HighlightOp op) override {
    Op o = Make(Kind::Highlight, x, y, width, height, colour);
    o.op = op;
    Keep(std::move(o));
  }

  // The texts drawn, in order.
  std::vector<Op> Texts() const { return Of(Kind::Text); }
  std::vector<Op> Lines() const { return Of(Kind::Line); }
  std::vector<Op> Of(Kind kind) const {
    std::vector<Op> out;
    for (const Op& o : ops)
      if (o.kind == kind) out.push_back(o);
    return out;
  }

 private:
  static Op Make(Kind kind, int x, int y, int x2, int y2, Rgb colour) {
    Op o;
    o.kind = kind;
    o.x = x;
    o.y = y;
    o.x2 = x2;
    o.y2 = y2;
    o.colour = colour;
    return o;
  }
  void Keep(Op o) {
    ++calls;
    if (recording) ops.push_back(std::move(o));
  }
  FontSpec font_;
  Rgb fore_ = kBlack;
  int extra_ = 0;
  int breaks_ = 0;
};

}  // namespace platform
