#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>

#include "platform/qt/QtSurface.h"

namespace platform {
namespace {

// A QApplication for the test unless one is running already.
struct QtApp {
  int argc = 1;
  char name[5] = "test";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  QtApp() {
    if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  }
};

constexpr int kTwips = 15;

// A white picture of w x h pixels at 15 twips a pixel.
std::unique_ptr<QtSurface> Picture(int w, int h) {
  auto s = std::make_unique<QtSurface>(kTwips, kTwips);
  s->Resize(w * kTwips, h * kTwips);
  return s;
}

bool Inked(const QImage& image, int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); }

TEST(QtSurfaceShapes, PenStylesLeaveGapsAndWidthsThickenTheLine) {
  QtApp app;
  struct Case {
    PenStyle style;
    int width;
    bool gaps;
  } cases[] = {{PenStyle::Solid, 1, false},
               {PenStyle::Dash, 1, true},
               {PenStyle::Dot, 1, true},
               {PenStyle::DashDot, 1, true},
               {PenStyle::Solid, 3, false},
               {PenStyle::Dash, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style) * 10 + c.width);
    auto s = Picture(200, 40);
    s->DrawPenLine(10 * kTwips, 20 * kTwips, 190 * kTwips, 20 * kTwips, Pen{kBlack, c.width, c.style});
    const QImage& image = s->Image();
    int inked = 0, runs = 0;
    bool previous = false;
    for (int x = 10; x < 190; ++x) {
      bool ink = false;
      for (int y = 15; y <= 25; ++y) ink = ink || Inked(image, x, y);
      inked += ink;
      runs += ink && !previous;
      previous = ink;
    }
    if (c.gaps) {
      EXPECT_GT(runs, 3);
      EXPECT_LT(inked, 170);
    } else {
      EXPECT_EQ(inked, 180);
    }
    int rows = 0;
    for (int y = 10; y < 30; ++y) rows += Inked(image, 12, y) || Inked(image, 13, y);
    EXPECT_EQ(rows, c.width);
    EXPECT_FALSE(Inked(image, 5, 20));
    EXPECT_FALSE(Inked(image, 195, 20));
  }
}

TEST(QtSurfaceShapes, BoxesAreOutlinedAndFilledInTheirStyle) {
  QtApp app;
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
  struct Case {
    FillStyle style;
    bool allFill;   // every inside pixel in the fill colour
    bool someFill;  // some inside pixels in the fill colour
  } cases[] = {{FillStyle::Solid, true, true},
               {FillStyle::Transparent, false, false},
               {FillStyle::Horizontal, false, true},
               {FillStyle::Vertical, false, true},
               {FillStyle::UpwardDiagonal, false, true},
               {FillStyle::DownwardDiagonal, false, true},
               {FillStyle::Cross, false, true},
               {FillStyle::DiagonalCross, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto s = Picture(100, 100);
    // Corners given bottom-right first.
    s->DrawBox(80 * kTwips, 70 * kTwips, 20 * kTwips, 10 * kTwips, Pen{PaletteColour(12)},
               Fill{c.style, PaletteColour(9)});
    const QImage& image = s->Image();
    EXPECT_EQ(image.pixel(20, 40), red);  // outline, left edge
    EXPECT_EQ(image.pixel(50, 10), red);  // top edge
    EXPECT_EQ(image.pixel(80, 40), red);  // right edge
    EXPECT_EQ(image.pixel(50, 70), red);  // bottom edge
    EXPECT_EQ(image.pixel(81, 40), white);
    EXPECT_EQ(image.pixel(50, 71), white);
    int filled = 0, inside = 0;
    for (int y = 12; y < 69; ++y)
      for (int x = 22; x < 79; ++x) {
        ++inside;
        filled += image.pixel(x, y) == blue;
        EXPECT_TRUE(image.pixel(x, y) == blue || image.pixel(x, y) == white) << x << "," << y;
      }
    EXPECT_EQ(filled == inside, c.allFill);
    EXPECT_EQ(filled > 0, c.someFill);
  }
}

TEST(QtSurfaceShapes, PieSliceCoversItsAngleOnly) {
  QtApp app;
  const double pi = std::numbers::pi;
  // Centre (100, 100) pixels, radius 60; probes 30 pixels out on the diagonals.
  struct Probe {
    int x, y;
  };
  const Probe upRight{121, 79}, upLeft{79, 79}, downLeft{79, 121}, downRight{121, 121};
  struct Case {
    double start, end;
    std::vector<bool> covered;  // up-right, up-left, down-left, down-right
  } cases[] = {{0, pi / 2, {true, false, false, false}},
               {pi, 3 * pi / 2, {false, false, true, false}},
               {pi / 2, 2 * pi, {false, true, true, true}},
               {0, 2 * pi, {true, true, true, true}},
               {1, 1, {false, false, false, false}},
               {2, 1, {false, false, false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    SCOPED_TRACE(c.end);
    auto s = Picture(200, 200);
    s->DrawPie(100 * kTwips, 100 * kTwips, 60 * kTwips, c.start, c.end, Pen{kBlack},
               Fill{FillStyle::Solid, PaletteColour(2)});
    const QImage& image = s->Image();
    const Probe probes[] = {upRight, upLeft, downLeft, downRight};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(image.pixel(probes[i].x, probes[i].y) == qRgb(0, 128, 0), c.covered[i]) << i;
    EXPECT_FALSE(Inked(image, 100, 30));  // outside the circle
  }
}

TEST(QtSurfacePng, WrittenAndReadBack) {
  QtApp app;
  auto s = Picture(60, 40);
  s->DrawBox(10 * kTwips, 10 * kTwips, 30 * kTwips, 30 * kTwips, Pen{kBlack}, Fill{FillStyle::Solid, PaletteColour(4)});
  auto path = (std::filesystem::temp_directory_path() / "tavora_surface_test.png").string();
  std::remove(path.c_str());
  ASSERT_TRUE(s->SavePng(path));
  QImage back(QString::fromStdString(path));
  std::remove(path.c_str());
  ASSERT_EQ(back.size(), QSize(60, 40));
  EXPECT_EQ(back.pixel(20, 20), qRgb(128, 0, 0));
  EXPECT_EQ(back.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(s->ScaleWidth(), 60 * kTwips);
  EXPECT_EQ(s->ScaleHeight(), 40 * kTwips);
  EXPECT_FALSE(s->IsPrinter());

  QImage other(10, 10, QImage::Format_RGB32);
  QtSurface onDevice(&other, kTwips, kTwips);
  EXPECT_FALSE(onDevice.SavePng(path));
  EXPECT_FALSE(onDevice.IsPrinter());
  EXPECT_EQ(onDevice.ScaleWidth(), 10 * kTwips);
}

TEST(QtSurfacePng, PictureOfAGivenSizeAsBytes) {
  QtApp app;
  // 1440 x 720 twips at 240 dots an inch: 240 x 120 dots, drawn by the caller.
  const std::string png = PicturePng(1440, 720, [](Surface& s) {
    s.DrawBox(0, 0, 720, 720, Pen{kBlack}, Fill{FillStyle::Solid, PaletteColour(4)});
  });
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  QImage back;
  ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
  ASSERT_EQ(back.size(), QSize(240, 120));
  EXPECT_EQ(back.pixel(60, 60), qRgb(128, 0, 0));
  EXPECT_EQ(back.pixel(200, 60), qRgb(255, 255, 255));
  EXPECT_TRUE(PicturePng(0, 720, [](Surface&) {}).empty());
}

// A band of a picture shifted up through a buffer, as a list window scrolls: two
// copies, the second back into the picture at another place.
TEST(QtSurfaceCopy, BandGoesToTheBufferAndBackAtItsNewPlace) {
  QtApp app;
  auto s = Picture(40, 30);
  s->FillRect(0, 10 * kTwips, 40 * kTwips, 5 * kTwips, PaletteColour(4));  // rows 10..14 red
  s->FillRect(0, 20 * kTwips, 40 * kTwips, 5 * kTwips, PaletteColour(1));  // rows 20..24 blue
  std::unique_ptr<Surface> buffer = s->NewBuffer(40 * kTwips, 30 * kTwips);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->ScaleWidth(), 40 * kTwips);
  EXPECT_EQ(buffer->ScaleHeight(), 30 * kTwips);
  // The band from 8 pixels down to the buffer's top, then back to the picture's top.
  buffer->CopyRect(*s, 0, 8 * kTwips, 40 * kTwips, 22 * kTwips, 0, 0);
  s->CopyRect(*buffer, 0, 0, 40 * kTwips, 22 * kTwips, 0, 0);
  const QImage& image = s->Image();
  EXPECT_EQ(image.pixel(5, 2), qRgb(128, 0, 0));    // red now at 2..6
  EXPECT_EQ(image.pixel(5, 6), qRgb(128, 0, 0));
  EXPECT_FALSE(Inked(image, 5, 7));
  EXPECT_EQ(image.pixel(5, 12), qRgb(0, 0, 128));   // blue now at 12..16
  EXPECT_FALSE(Inked(image, 5, 17));
  EXPECT_FALSE(Inked(image, 5, 21));  // the band ends with what was at 29
  // Below the band the picture keeps what it had: blue rows 22..24 are still there.
  EXPECT_EQ(image.pixel(5, 23), qRgb(0, 0, 128));

  // A printer page holds no pixels: no buffer, and a copy onto it does nothing.
  QImage other(10, 10, QImage::Format_RGB32);
  other.fill(Qt::white);
  QtSurface onDevice(&other, kTwips, kTwips);
  EXPECT_EQ(onDevice.NewBuffer(10 * kTwips, 10 * kTwips), nullptr);
  onDevice.CopyRect(*s, 0, 0, 10 * kTwips, 10 * kTwips, 0, 0);
  EXPECT_EQ(other.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(QtSurfaceText, SameTextMeasuresTheSameHeightOnTwoSurfaces) {
  QtApp app;
  FontSpec font{"Arial", 10, false, false, false};
  auto small = Picture(50, 20);
  auto page = Picture(800, 1100);
  QImage device(400, 300, QImage::Format_RGB32);
  device.setDotsPerMeterX(3780);  // 96 dots an inch: 15 twips a pixel
  device.setDotsPerMeterY(3780);
  QtSurface onDevice(&device, kTwips, kTwips);
  QtSurface fine(5, 5);  // three times the resolution
  for (Surface* s : std::initializer_list<Surface*>{small.get(), page.get(), &onDevice, &fine}) s->SetFont(font);
  int height = small->TextHeight("A");
  EXPECT_GT(height, 10 * 20);  // a line is taller than the point size
  EXPECT_LT(height, 10 * 20 * 2);
  EXPECT_EQ(height % kTwips, 0);  // whole pixels
  EXPECT_EQ(page->TextHeight("A"), height);
  EXPECT_EQ(onDevice.TextHeight("A"), height);
  // The line height, whatever the letters.
  EXPECT_EQ(small->TextHeight("gy"), height);
  EXPECT_EQ(small->TextHeight(""), height);
  const char* text = "Turnover 1,234";
  EXPECT_EQ(page->TextWidth(text), small->TextWidth(text));
  EXPECT_EQ(onDevice.TextWidth(text), small->TextWidth(text));
  // A finer picture keeps the size in twips, give or take the font engine's rounding
  // of the font to whole pixels (13.33 becomes 13 at 15 twips a pixel).
  int width = small->TextWidth(text);
  EXPECT_NEAR(fine.TextHeight("A"), height, height * 4 / 100);
  EXPECT_NEAR(fine.TextWidth(text), width, width * 4 / 100);
}

}  // namespace
}  // namespace platform
