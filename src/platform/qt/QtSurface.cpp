/*
 * Draws text, lines, boxes and pies given in twips, onto an image the surface owns or a paint
 * device owned elsewhere. Positions are divided by the twips per pixel, and the calls that work on
 * both kinds of target go through a Painting, which borrows the owner's painter or opens one for
 * that call. Text is measured with the font and device it is drawn with, so layout done beforehand
 * holds. Resizing, clearing, copying, highlighting and PNG output need the owned image and do
 * nothing, or return an empty result, on an outside device.
 */
#include "platform/qt/QtSurface.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/Fonts.h"
#include "platform/qt/QtPlatform.h"

namespace platform {

// Red sits in the low byte, green in the next and blue in the third: 0x0000FF is pure red. Higher
// bits are ignored.
QColor ToQColor(Rgb colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

QString InstalledFamily(const std::string& name) {
  QString wanted = ToQt(name);
  if (!name.empty() && QFontDatabase::hasFamily(wanted)) return wanted;
  static const char* const kSans[] = {"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"};
  static const char* const kSerif[] = {"DejaVu Serif", "Liberation Serif", "Noto Serif", "FreeSerif"};
  static const char* const kMono[] = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "FreeMono"};
  // Reached for an empty name too, whose kind KindOfFace decides. The first installed candidate
  // wins, so the order of each list is its preference; the system font answers when none is there.
  FaceKind kind = KindOfFace(name);
  const auto& candidates = kind == FaceKind::Mono ? kMono : kind == FaceKind::Serif ? kSerif : kSans;
  for (const char* family : candidates)
    if (QFontDatabase::hasFamily(family)) return family;
  return QFontDatabase::systemFont(kind == FaceKind::Mono ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont)
      .family();
}

QFont ToQFont(const FontSpec& font) {
  QFont f(InstalledFamily(font.name));
  // Qt refuses a point size of zero or less, so the smallest size passed on is 1.
  f.setPointSize(std::max(font.size, 1));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  // Hinting snaps glyphs to the device's pixel grid, so a text would measure
  // differently on screen, in a PNG and on paper.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QtSurface::QtSurface(int twipsPerPixelX, int twipsPerPixelY)
    : image_(1, 1, QImage::Format_RGB32),
      tpx_(std::max(twipsPerPixelX, 1)),
      tpy_(std::max(twipsPerPixelY, 1)),
      sx_(tpx_),
      sy_(tpy_) {
  MatchResolution(image_);
  image_.fill(Qt::white);
  qfont_ = ToQFont(font_);
}

// The picture's dots per inch follow its twips per pixel (1440 twips an inch), so that a
// point size takes the same twips on every picture.
void QtSurface::MatchResolution(QImage& image) const {
  // Dots per metre, since that is what QImage stores: 15 twips per pixel is 96 dots per inch,
  // which rounds to 3780 per metre.
  image.setDotsPerMeterX(static_cast<int>(std::lround(1440.0 / tpx_ / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(1440.0 / tpy_ / 0.0254)));
}

bool QtSurface::SavePng(const std::string& path) const {
  if (external_) return false;
  return image_.save(QString::fromStdString(path), "PNG");
}

std::string QtSurface::PngBytes() const {
  if (external_) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image_.save(&buffer, "PNG")) return {};
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Converts the device's pixels back to twips, so an owned picture can report less than Resize was
// given: 100 twips at 15 per pixel make 6 pixels, reported as 90.
int QtSurface::ScaleWidth() const { return static_cast<int>(std::lround(Device()->width() * sx_)); }
int QtSurface::ScaleHeight() const { return static_cast<int>(std::lround(Device()->height() * sy_)); }

bool QtSurface::IsPrinter() const {
  return external_ && external_->devType() == QInternal::Printer;
}

QtSurface::QtSurface(QPaintDevice* device, int twipsPerPixelX, int twipsPerPixelY)
    : external_(device), tpx_(std::max(twipsPerPixelX, 1)), tpy_(std::max(twipsPerPixelY, 1)), sx_(tpx_), sy_(tpy_) {
  qfont_ = ToQFont(font_);
}

// The exact ratios place the drawing, while the whole ones are only what TwipsPerPixelX and
// TwipsPerPixelY report: 2.4 is kept in sx_ and reported as 2. A ratio of zero or less becomes 1,
// so no later division is by zero.
QtSurface::QtSurface(QPaintDevice* device, std::function<QPainter*()> painter, double twipsPerPixelX,
                     double twipsPerPixelY)
    : external_(device),
      tpx_(std::max(static_cast<int>(std::lround(twipsPerPixelX)), 1)),
      tpy_(std::max(static_cast<int>(std::lround(twipsPerPixelY)), 1)),
      sx_(twipsPerPixelX > 0 ? twipsPerPixelX : 1.0),
      sy_(twipsPerPixelY > 0 ? twipsPerPixelY : 1.0),
      painter_(std::move(painter)) {
  qfont_ = ToQFont(font_);
}

// A borrowed painter is saved here and restored in the destructor, so that one call's pen, brush
// and font don't leak into the owner's later drawing. When there is no callback, or it returns
// null, a painter is opened on the device and ends with this object.
QtSurface::Painting::Painting(QtSurface& surface) {
  if (surface.painter_) painter_ = surface.painter_();
  if (painter_ != nullptr) {
    shared_ = true;
    painter_->save();
  } else {
    own_.emplace(surface.Device());
    painter_ = &*own_;
  }
}

QtSurface::Painting::~Painting() {
  if (shared_) painter_->restore();
}

void QtSurface::Resize(int widthTwips, int heightTwips, Rgb fill) {
  // Whole division drops a partial pixel, and at least one pixel is kept so that the image is
  // never null. A smaller size crops at the right and bottom; an unchanged size returns early
  // without applying the fill.
  QSize size(std::max(widthTwips / tpx_, 1), std::max(heightTwips / tpy_, 1));
  if (external_ || size == image_.size()) return;
  QImage grown(size, QImage::Format_RGB32);
  // A new image starts with a default resolution; without this, point sizes would measure
  // differently after a resize.
  MatchResolution(grown);
  grown.fill(ToQColor(fill));
  QPainter p(&grown);
  p.drawImage(0, 0, image_);
  // The painter has to let go of the image before it is moved into image_.
  p.end();
  image_ = std::move(grown);
}

QRect QtSurface::PixelRect(int x, int y, int width, int height) const {
  // Edges, not sizes, are converted (truncated as a whole division truncates, so that
  // whole twips per pixel give exactly the pixels of one), so that bands laid edge to
  // edge in twips meet edge to edge in pixels.
  auto px = [](int twips, double perPixel) { return static_cast<int>(twips / perPixel); };
  // At 15 twips per pixel, bands 20 twips wide at 0 and 20 take pixels 0 and 1, with no gap or
  // overlap. A negative width or height gives an empty rectangle.
  const int left = px(x, sx_), top = px(y, sy_);
  return QRect(left, top, std::max(px(x + width, sx_) - left, 0), std::max(px(y + height, sy_) - top, 0));
}

void QtSurface::SetFont(const FontSpec& font) {
  font_ = font;
  qfont_ = ToQFont(font);
}

// Both copies of the font change together, so Font() reports the new weight; the family needs no
// new lookup.
void QtSurface::SetBold(bool on) {
  font_.bold = on;
  qfont_.setBold(on);
}

int QtSurface::TextWidth(std::string_view text) {
  // Unhinted glyphs advance by fractions of a pixel; summing whole-pixel advances would
  // make the same text wider or narrower from one resolution to the next.
  QFontMetricsF m(qfont_, Device());
  return static_cast<int>(std::lround(m.horizontalAdvance(ToQt(std::string(text))) * sx_));
}

// The text plays no part: an empty string is as high as any other in the same font.
int QtSurface::TextHeight(std::string_view) {
  QFontMetrics m(qfont_, Device());
  return static_cast<int>(std::lround(m.height() * sy_));
}

// The y given is the top of the line, but Qt places text by its baseline, hence the added ascent.
// With justification on, the text is drawn word by word.
void QtSurface::DrawText(int x, int y, std::string_view text) {
  Painting p(*this);
  p->setFont(qfont_);
  p->setPen(ToQColor(fore_));
  QFontMetricsF m(qfont_, Device());
  QString s = ToQt(std::string(text));
  double px = static_cast<double>(x) / sx_;
  // The top on a whole pixel, as boxes and bands are: a text a fraction of a pixel
  // lower than its row would reach into the next row, which clears it away.
  double base = static_cast<double>(static_cast<int>(y / sy_)) + m.ascent();
  if (extra_ <= 0 || breaks_ <= 0) {
    p->drawText(QPointF(px, base), s);
    return;
  }
  // Justified: the extra pixels go to the blanks, the first ones one more each.
  int blanks = 0;
  for (QChar c : s) blanks += c == ' ';
  // When the text has fewer blanks than the breaks asked for, they share all the extra: 6 pixels
  // for 3 breaks but 2 blanks give 3 each. Blanks beyond the break count get none.
  int gaps = std::min(blanks, breaks_);
  int seen = 0;
  QString word;
  for (QChar c : s) {
    // The blank stays with the word before it, so its normal advance is counted before any share
    // is added.
    word += c;
    if (c != ' ') continue;
    p->drawText(QPointF(px, base), word);
    px += m.horizontalAdvance(word);
    if (seen < gaps) {
      // Seven extra pixels over three gaps are dealt out as 3, 2 and 2. The test above also keeps
      // gaps from being zero here.
      int share = extra_ / gaps + (seen < extra_ % gaps ? 1 : 0);
      px += share;
    }
    ++seen;
    word.clear();
  }
  if (!word.isEmpty()) p->drawText(QPointF(px, base), word);
}

// Stays in force for every later DrawText until set again; zero or less in either value turns it
// off. TextWidth doesn't count the extra pixels.
void QtSurface::SetTextJustification(int extraPixels, int breaks) {
  extra_ = extraPixels;
  breaks_ = breaks;
}

void QtSurface::DrawLine(int x1, int y1, int x2, int y2, Rgb colour) {
  Painting p(*this);
  p->setPen(QPen(ToQColor(colour), 1));
  p->drawLine(QPointF(static_cast<double>(x1) / sx_, static_cast<double>(y1) / sy_),
              QPointF(static_cast<double>(x2) / sx_, static_cast<double>(y2) / sy_));
}

void QtSurface::FillRect(int x, int y, int width, int height, Rgb colour) {
  Painting p(*this);
  p->fillRect(PixelRect(x, y, width, height), ToQColor(colour));
}

namespace {

QPen ToQPen(const Pen& pen) {
  static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
  int style = static_cast<int>(pen.style);
  // The style indexes the table, so the table's order must follow the enum's; a value outside it
  // draws solid. The width is in device pixels, at least 1.
  QPen out(ToQColor(pen.colour), std::max(pen.width, 1), style >= 0 && style < 4 ? kStyles[style] : Qt::SolidLine);
  // Qt's default square cap would lengthen a line by half the pen's width at each end.
  out.setCapStyle(Qt::FlatCap);
  return out;
}

// Indexed by the style's value as in ToQPen, but an unknown style leaves the shape unfilled.
QBrush ToQBrush(const Fill& fill) {
  static const Qt::BrushStyle kStyles[] = {Qt::SolidPattern,   Qt::NoBrush,      Qt::HorPattern,
                                           Qt::VerPattern,     Qt::BDiagPattern, Qt::FDiagPattern,
                                           Qt::CrossPattern,   Qt::DiagCrossPattern};
  int style = static_cast<int>(fill.style);
  return QBrush(ToQColor(fill.colour), style >= 0 && style < 8 ? kStyles[style] : Qt::NoBrush);
}

}  // namespace

void QtSurface::DrawPenLine(int x1, int y1, int x2, int y2, const Pen& pen) {
  Painting p(*this);
  p->setPen(ToQPen(pen));
  p->drawLine(QPointF(static_cast<double>(x1) / sx_, static_cast<double>(y1) / sy_),
              QPointF(static_cast<double>(x2) / sx_, static_cast<double>(y2) / sy_));
}

void QtSurface::DrawBox(int x1, int y1, int x2, int y2, const Pen& pen, const Fill& fill) {
  auto px = [](int twips, double perPixel) { return static_cast<int>(twips / perPixel); };
  // The corners may come in either order. A QRect built from two points includes both, so pixels
  // 10 and 20 give a width of 11.
  QRect r(QPoint(px(std::min(x1, x2), sx_), px(std::min(y1, y2), sy_)),
          QPoint(px(std::max(x1, x2), sx_), px(std::max(y1, y2), sy_)));
  Painting p(*this);
  // The inside first, over the whole box, then the outline on its edge pixels.
  p->setPen(Qt::NoPen);
  p->setBrush(ToQBrush(fill));
  p->drawRect(QRectF(r.left(), r.top(), r.width(), r.height()));
  p->setPen(ToQPen(pen));
  p->setBrush(Qt::NoBrush);
  // One less each way, because a one-pixel outline covers one pixel more than the rectangle's size
  // and would otherwise fall outside the filled box.
  p->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}

void QtSurface::DrawPie(int cx, int cy, int radius, double startAngle, double endAngle, const Pen& pen,
                        const Fill& fill) {
  double span = endAngle - startAngle;
  // Written as a negation so that a NaN span is turned away along with zero and negative ones.
  if (!(span > 0) || radius <= 0) return;
  // Angles come in radians and Qt takes sixteenths of a degree, counter-clockwise from three
  // o'clock: a quarter turn is 1440.
  constexpr double kSixteenthsPerRadian = 180.0 * 16 / 3.14159265358979323846;
  double rx = static_cast<double>(radius) / sx_, ry = static_cast<double>(radius) / sy_;
  QRectF circle(static_cast<double>(cx) / sx_ - rx, static_cast<double>(cy) / sy_ - ry, 2 * rx, 2 * ry);
  Painting p(*this);
  p->setPen(ToQPen(pen));
  p->setBrush(ToQBrush(fill));
  // A full turn is drawn as an ellipse, since a pie would also show a radius line from the centre
  // to the edge.
  if (span >= 2 * 3.14159265358979323846) {
    p->drawEllipse(circle);
    return;
  }
  p->drawPie(circle, static_cast<int>(std::lround(startAngle * kSixteenthsPerRadian)),
            static_cast<int>(std::lround(span * kSixteenthsPerRadian)));
}

void QtSurface::Clear() {
  if (external_) return;
  image_.fill(Qt::white);
}

std::unique_ptr<Surface> QtSurface::NewBuffer(int widthTwips, int heightTwips) {
  if (external_) return nullptr;
  // The same twips per pixel as this surface, so CopyRect moves pixels between the two without
  // scaling. Font, colour and justification aren't carried over.
  auto buffer = std::make_unique<QtSurface>(tpx_, tpy_);
  buffer->Resize(widthTwips, heightTwips);
  return buffer;
}

void QtSurface::CopyRect(const Surface& from, int x, int y, int width, int height, int toX, int toY) {
  const auto* source = dynamic_cast<const QtSurface*>(&from);
  if (external_ || !source || source->external_) return;
  // The band is measured by the source's scale and its destination by this picture's own; the
  // pixels themselves are never scaled.
  QRect band = source->PixelRect(x, y, width, height);
  // QImage::copy takes a rectangle of zero width and height to mean the whole image, so an empty
  // band must stop here.
  if (band.isEmpty()) return;
  // Taken out first, so that a copy within one picture reads the pixels as they were.
  QImage part = source->image_.copy(band);
  QPainter p(&image_);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(toX / tpx_, toY / tpy_), part);
}

QImage QtSurface::Highlighted(const QImage& source, const QRect& rect, Rgb colour, HighlightOp op) {
  QImage under = source.copy(rect).convertToFormat(QImage::Format_RGB32);
  QImage out(under.size(), QImage::Format_RGB32);
  out.fill(ToQColor(colour));
  QPainter p(&out);
  // The highlight colour is the destination and the picture the source. SourceAnd gives picture
  // AND colour: white turns into the colour and black stays black. The other operation gives NOT
  // picture OR colour: white again turns into the colour, but black turns white.
  p.setCompositionMode(op == HighlightOp::SourceAnd ? QPainter::RasterOp_SourceAndDestination
                                                    : QPainter::RasterOp_NotSourceOrDestination);
  p.drawImage(0, 0, under);
  return out;
}

void QtSurface::Highlight(int x, int y, int width, int height, Rgb colour, HighlightOp op) {
  if (external_) return;
  QRect r = PixelRect(x, y, width, height);
  // Worked out in a separate image first, so the painter on image_ opens only after its pixels
  // have been read.
  QImage lit = Highlighted(image_, r, colour, op);
  QPainter p(&image_);
  p.drawImage(r.topLeft(), lit);
}

std::string PicturePng(int widthTwips, int heightTwips, const std::function<void(Surface&)>& draw) {
  constexpr int kTwipsPerDot = 6;  // 240 dots an inch
  if (widthTwips <= 0 || heightTwips <= 0) return {};
  // The surface lives only for this call, so `draw` must not keep the reference. A width of 7200
  // twips gives 1200 pixels.
  QtSurface picture(kTwipsPerDot, kTwipsPerDot);
  picture.Resize(widthTwips, heightTwips);
  draw(picture);
  return picture.PngBytes();
}

}  // namespace platform
