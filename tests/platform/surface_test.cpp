/*
 * Checks the palette and fill style lookups, and that the recording surface and printer keep what
 * is drawn on them. One helper draws a line, a box and a pie on any Surface, and a second checks
 * the recorded operations in that same order, so the two must be changed together. The screen and
 * printer tests share both helpers, which holds the two to the same record.
 */
#include <gtest/gtest.h>

#include <array>
#include <numbers>

#include "platform/RecordingPrinter.h"
#include "platform/RecordingSurface.h"

namespace platform {
namespace {

// Colours are written red, green, blue from the high byte down. From 1 to 6 the bits of the index
// pick the parts: 5 is 4 + 1, blue and red, so 0x800080. Adding 8 gives the bright form, as 9 is
// 0xFF0000. 7 and 8 are greys outside that pattern, and an index off either end gives black.
TEST(Palette, SixteenColoursAndBlackOutsideThem) {
  struct Case {
    int index;
    Rgb rgb;
  } cases[] = {{0, 0x000000},  {1, 0x800000},  {2, 0x008000},  {3, 0x808000}, {4, 0x000080},
               {5, 0x800080},  {6, 0x008080},  {7, 0xC0C0C0},  {8, 0x808080}, {9, 0xFF0000},
               {12, 0x0000FF}, {14, 0x00FFFF}, {15, 0xFFFFFF}, {16, kBlack},  {-1, kBlack}};
  for (const Case& c : cases) EXPECT_EQ(PaletteColour(c.index), c.rgb) << c.index;
}

// A stored number past the last style or below zero gives Transparent, so a bad value leads to no
// fill and not to an error.
TEST(FillStyles, StoredNumbersAndBadOnes) {
  EXPECT_EQ(FillStyleOf(0), FillStyle::Solid);
  EXPECT_EQ(FillStyleOf(4), FillStyle::UpwardDiagonal);
  EXPECT_EQ(FillStyleOf(7), FillStyle::DiagonalCross);
  EXPECT_EQ(FillStyleOf(8), FillStyle::Transparent);
  EXPECT_EQ(FillStyleOf(-3), FillStyle::Transparent);
}

// Draws one of each new primitive and hands back what the surface kept.
void DrawEachShape(Surface& s) {
  s.DrawPenLine(100, 200, 1300, 200, Pen{PaletteColour(4), 2, PenStyle::DashDot});
  // The second corner lies above and to the left of the first, to show that the surface does not
  // swap them.
  s.DrawBox(500, 700, 60, 40, Pen{kBlack, 1, PenStyle::Solid}, Fill{FillStyle::Cross, PaletteColour(2)});
  s.DrawPie(2000, 1500, 600, 0, std::numbers::pi / 2, Pen{PaletteColour(1)},
            Fill{FillStyle::UpwardDiagonal, PaletteColour(1)});
}

void ExpectEachShape(const std::vector<RecordingSurface::Op>& ops) {
  using Kind = RecordingSurface::Kind;
  // A fatal assertion, since the indexing below needs three entries. It leaves only this helper,
  // and the calling test goes on.
  ASSERT_EQ(ops.size(), 3u);
  const auto& line = ops[0];
  EXPECT_EQ(line.kind, Kind::PenLine);
  EXPECT_EQ((std::array{line.x, line.y, line.x2, line.y2}), (std::array{100, 200, 1300, 200}));
  EXPECT_EQ(line.pen, (Pen{0x000080, 2, PenStyle::DashDot}));
  // The pen's colour is also recorded as the operation's own colour.
  EXPECT_EQ(line.colour, 0x000080);
  const auto& box = ops[1];
  EXPECT_EQ(box.kind, Kind::Box);
  // Corners as given, not put in order.
  EXPECT_EQ((std::array{box.x, box.y, box.x2, box.y2}), (std::array{500, 700, 60, 40}));
  EXPECT_EQ(box.fill, (Fill{FillStyle::Cross, 0x008000}));
  const auto& pie = ops[2];
  EXPECT_EQ(pie.kind, Kind::Pie);
  EXPECT_EQ((std::array{pie.x, pie.y, pie.radius}), (std::array{2000, 1500, 600}));
  EXPECT_DOUBLE_EQ(pie.startAngle, 0);
  EXPECT_DOUBLE_EQ(pie.endAngle, std::numbers::pi / 2);
  EXPECT_EQ(pie.pen.colour, 0x800000);
  EXPECT_EQ(pie.fill.style, FillStyle::UpwardDiagonal);
}

TEST(RecordingSurface, KeepsLinesBoxesAndPiesInTwipsAsDrawn) {
  RecordingSurface s;
  DrawEachShape(s);
  ExpectEachShape(s.ops);
  EXPECT_FALSE(s.IsPrinter());
  EXPECT_EQ(s.ScaleWidth(), 12000);
  EXPECT_EQ(s.ScaleHeight(), 16000);
  EXPECT_EQ(s.TwipsPerPixelX(), 15);
}

TEST(RecordingPrinter, PageSurfaceIsPaperOfThePageSizeAndKeepsShapesOnTheSheet) {
  RecordingPrinter printer;
  // The size is set before the page is asked for, as the surface must report it.
  printer.width = 11906;
  printer.height = 16838;
  Surface& page = printer.Page();
  EXPECT_TRUE(page.IsPrinter());
  EXPECT_EQ(page.ScaleWidth(), 11906);
  EXPECT_EQ(page.ScaleHeight(), 16838);
  DrawEachShape(page);
  page.DrawText(0, 0, "x");
  printer.NewPage();
  // The reference taken before NewPage is used again and now records on the second sheet, as the
  // last check shows.
  page.DrawPie(10, 10, 5, 1, 2, Pen{}, Fill{});
  printer.EndDoc();
  ASSERT_EQ(printer.sheets.size(), 2u);
  // A copy, so that dropping the last operation leaves the printer's own record whole.
  auto first = printer.sheets[0].surface.ops;
  first.pop_back();  // the text
  ExpectEachShape(first);
  EXPECT_TRUE(printer.sheets[0].surface.IsPrinter());
  EXPECT_EQ(printer.sheets[1].surface.Of(RecordingSurface::Kind::Pie).size(), 1u);
}

}  // namespace
}  // namespace platform
