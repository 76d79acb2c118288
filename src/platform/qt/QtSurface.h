#pragma once
// The drawing surface on the toolkit: a picture held as an image (a list window's grid,
// heading strip and tool-bar strip, or a page saved as a PNG), or any paint device such
// as a printer page. Twips become device pixels by the surface's twips per pixel.
//
// Fonts are unhinted and the picture's resolution follows its twips per pixel, so a
// text measures the same on every surface of the same twips per pixel, and a row
// height measured at forming holds on screen, in a PNG and on paper. A text's height
// is the font's line height (ascent + descent) in whole device pixels, as twips.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <functional>
#include <optional>

#include <memory>

#include "platform/Surface.h"

namespace platform {

QColor ToQColor(Rgb colour);
// The installed family drawn for a stored face name: the face itself when the machine
// has it, otherwise an installed face of the same kind.
QString InstalledFamily(const std::string& name);
QFont ToQFont(const FontSpec& font);

class QtSurface : public Surface {
 public:
  // A picture of its own, white, with the screen's twips per pixel.
  QtSurface(int twipsPerPixelX, int twipsPerPixelY);
  // Drawing onto a device owned elsewhere (a printer page); CopyRect and Highlight
  // do nothing there.
  QtSurface(QPaintDevice* device, int twipsPerPixelX, int twipsPerPixelY);
  // Drawing onto a device through a painter its owner keeps open (a printer's document,
  // where every new painter would begin another document). `painter` is asked for the
  // painter at each drawing call, so that the owner can begin the document on the
  // first one. Twips per pixel need not be whole: 600 dots per inch are 2.4.
  QtSurface(QPaintDevice* device, std::function<QPainter*()> painter, double twipsPerPixelX,
            double twipsPerPixelY);

  // Makes the picture that size (twips), keeping what it shows; new parts are filled.
  void Resize(int widthTwips, int heightTwips, Rgb fill = kWhite);
  const QImage& Image() const { return image_; }
  // Writes the picture as a PNG file; false when it cannot be written or the surface
  // draws on a device owned elsewhere.
  bool SavePng(const std::string& path) const;
  // The picture as the bytes of a PNG file; empty when it draws on a device owned elsewhere.
  std::string PngBytes() const;

  int TwipsPerPixelX() const override { return tpx_; }
  int TwipsPerPixelY() const override { return tpy_; }
  void SetFont(const FontSpec& font) override;
  FontSpec Font() const override { return font_; }
  void SetBold(bool on) override;
  void SetForeColour(Rgb colour) override { fore_ = colour; }
  Rgb ForeColour() const override { return fore_; }
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  int ScaleWidth() const override;
  int ScaleHeight() const override;
  bool IsPrinter() const override;
  void DrawText(int x, int y, std::string_view text) override;
  void SetTextJustification(int extraPixels, int breaks) override;
  void DrawLine(int x1, int y1, int x2, int y2, Rgb colour) override;
  void FillRect(int x, int y, int width, int height, Rgb colour) override;
  void DrawPenLine(int x1, int y1, int x2, int y2, const Pen& pen) override;
  void DrawBox(int x1, int y1, int x2, int y2, const Pen& pen, const Fill& fill) override;
  void DrawPie(int cx, int cy, int radius, double startAngle, double endAngle, const Pen& pen,
               const Fill& fill) override;
  void Clear() override;
  // A picture of its own; null when this surface draws on a device owned elsewhere.
  std::unique_ptr<Surface> NewBuffer(int widthTwips, int heightTwips) override;
  // From another picture of this kind only; nothing on a device owned elsewhere.
  void CopyRect(const Surface& from, int x, int y, int width, int height, int toX, int toY) override;
  void Highlight(int x, int y, int width, int height, Rgb colour, HighlightOp op) override;

  // The part `rect` (pixels) of `source` as it shows under a highlight of that colour.
  static QImage Highlighted(const QImage& source, const QRect& rect, Rgb colour, HighlightOp op);

 private:
  // The painter of one drawing call: the owner's, with its state saved and restored,
  // or one of the call's own.
  class Painting {
   public:
    explicit Painting(QtSurface& surface);
    ~Painting();
    QPainter* operator->() { return painter_; }
    QPainter& operator*() { return *painter_; }

   private:
    std::optional<QPainter> own_;
    QPainter* painter_ = nullptr;
    bool shared_ = false;
  };

  QPaintDevice* Device() { return external_ ? external_ : &image_; }
  const QPaintDevice* Device() const { return external_ ? external_ : &image_; }
  void MatchResolution(QImage& image) const;
  QRect PixelRect(int x, int y, int width, int height) const;

  QImage image_;
  QPaintDevice* external_ = nullptr;
  int tpx_, tpy_;
  double sx_, sy_;  // twips per device pixel, exact
  std::function<QPainter*()> painter_;
  FontSpec font_;
  QFont qfont_;
  Rgb fore_ = kBlack;
  int extra_ = 0, breaks_ = 0;
};

// A picture `widthTwips` x `heightTwips` on white, drawn by `draw` at 240 dots an inch,
// as the bytes of a PNG file (a graph for a word-processor document).
std::string PicturePng(int widthTwips, int heightTwips, const std::function<void(Surface&)>& draw);

}  // namespace platform
