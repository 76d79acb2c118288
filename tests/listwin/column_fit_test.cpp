// Columns that widen to what their cells show: the painter's texts are measured in the
// font they are drawn in and a column too narrow for them grows, so that no text runs
// into the next column. The recording surface measures 100 twips a character (bold 20
// more), a blank among them; the columns count 105 twips a character.

#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "listwin/ListEvents.h"
#include "listwin/RowPainter.h"

namespace listwin {
namespace {

using testing::ListFixture;
using testing::TestScreen;

// A text and both blanks and the grid line's pixel, in whole pixels.
int Fitted(int characters, int perCharacter = 100) { return (characters * perCharacter + 200 + 15 + 14) / 15 * 15; }

// The x of each drawn text that reads `text`.
std::vector<int> XOf(const platform::RecordingSurface& s, const std::string& text) {
  std::vector<int> xs;
  for (const auto& op : s.Texts())
    if (op.text == text) xs.push_back(op.x);
  return xs;
}

TEST(ColumnFit, ColumnsWidenToTheTextsOfTheRowsShownAndTheNextColumnMovesRight) {
  ListFixture f;
  TestScreen s;
  s.id = 4050;
  s.slot = 5;
  s.rows = 200;
  s.columnSpec = ",,1,L,Date,7,R,No,4,R,Amt,6,C,Gone,0,L,Text,10,";
  s.cell = [](int row, int col) -> std::string {
    switch (col) {
      case 1: return "150424";                                  // shown as 15.04.24
      case 2: return "34";
      case 3: return row == 150 ? "   123456.78" : "  1.00";  // padding blanks show nothing
      case 4: return "hidden whatever its length";
      case 5: return row == 2 ? "rent  " : "-";
      default: return {};
    }
  };
  f.Open(s);
  SlotTables& t = f.ctx.Slot(5);
  auto& grid = f.Port(5).grid;

  EXPECT_EQ(t.Width(1), Fitted(8));  // "15.04.24" in a column of 7
  EXPECT_EQ(t.Width(2), 420);        // "34" fits as it was
  EXPECT_EQ(t.Width(3), 630);        // "1.00" fits without its blanks
  EXPECT_EQ(t.Width(4), 0);          // a hidden column stays hidden
  EXPECT_EQ(t.Width(5), 1050);       // trailing blanks and rules need no room
  EXPECT_EQ(t.Left(2), t.Width(1));
  EXPECT_EQ(t.Left(6), t.Width(1) + 420 + 630 + 1050);
  // The rows were painted again with the new edges: the code stands right of the date.
  const std::vector<int> codes = XOf(grid, "34");
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), t.Left(3) - 300);
  // The heading strip was drawn again with its separators at the new edges.
  bool separator = false;
  for (const auto& line : f.Port(5).headings.Lines()) separator = separator || line.x == t.Left(2) - 15;
  EXPECT_TRUE(separator);
  const ListWindow& w = f.ctx.Window(5);
  EXPECT_GE(w.Grid.width, t.Left(6));  // the window grew with its columns

  // A wider text further down widens its column when it comes into view.
  SetVScroll(f.ctx, 150);
  EXPECT_EQ(t.Width(3), Fitted(9));  // "123456.78"
  EXPECT_EQ(t.Left(5), t.Width(1) + 420 + t.Width(3));
  EXPECT_GE(w.Grid.width, t.Left(6));
}

TEST(ColumnFit, AColumnSizedByHandKeepsItsWidth) {
  ListFixture f;
  TestScreen s;
  s.columnSpec = ",,1,L,Title,10,L,Entry,7,";
  s.cell = [](int, int col) { return col == 1 ? std::string(12, 'T') : std::string("e"); };
  f.Open(s);
  SlotTables& t = f.ctx.Slot(1);
  ASSERT_EQ(t.Width(1), Fitted(12));

  // The user drags column 1's border to 600 twips; the rows painted again keep it so.
  int margin = t.SlotHeadingRect[0] * 15, band = t.SlotHeadingRect[1] * 15 + 30;
  HeadingMouseMove(f.ctx, 1, kLeftButton, margin + t.Left(2), band);
  HeadingMouseMove(f.ctx, 1, kLeftButton, margin + 600, band);
  HeadingMouseUp(f.ctx, 1);
  EXPECT_EQ(t.Width(1), 600);
  RefreshRowCount(f.ctx);
  EXPECT_EQ(t.Width(1), 600);

  // Opened again, the window fits its texts again.
  CloseListWindow(f.ctx, 1);
  f.Open(s);
  EXPECT_EQ(t.Width(1), Fitted(12));
}

TEST(ColumnFit, BoldTextsAreMeasuredBoldAndThePrinterWidensNothing) {
  ListFixture f;
  TestScreen s;
  s.columnSpec = ",,1,L,Name,10,";
  s.rows = 3;
  s.cell = [](int row, int) { return std::string(row == 2 ? 10 : 3, 'x'); };
  // Row 2 is a bold heading of the list, the width of ten bold characters.
  f.ctx.RegisterScreen(s.id, [&s](ListContext& c) {
    s.Run(c);
    if (c.ScreenKey.empty() && c.CurRow == 2) c.draw.CellAttrs[1][2] = 11;
  });
  f.ctx.ScreenId = s.id;
  f.ctx.ScreenKey = "open";
  DispatchScreen(f.ctx);
  SlotTables& t = f.ctx.Slot(1);
  EXPECT_EQ(t.Width(1), Fitted(10));  // bold as wide as plain here
  f.Port(1).grid.boldExtra = 20;
  RefreshRowCount(f.ctx);
  EXPECT_EQ(t.Width(1), Fitted(10, 120));

  // Rows painted for the printer leave the window's columns as they are.
  ListWindow& w = f.ctx.Window(1);
  platform::RecordingSurface printer;
  f.ctx.Printer = &printer;
  f.ctx.draw.PrintingOn = 1;
  s.cell = [](int, int) { return std::string(40, 'p'); };
  f.ctx.CurRow = 1;
  PaintRow(f.ctx);
  f.ctx.draw.PrintingOn = 0;
  f.ctx.Printer = nullptr;
  EXPECT_TRUE(w.cellTextWidth.empty());
  EXPECT_EQ(t.Width(1), Fitted(10, 120));
}

TEST(ColumnFit, AControlRowThatWidensAColumnRepaintsThePanelAtTheNewEdges) {
  ListFixture f;
  TestScreen entries;
  entries.id = 4050;
  entries.slot = 5;
  entries.subtitle = " ";
  entries.columnSpec = ",,1,L,Date,7,R,Total,8,L,Tick,4,L,Narrative,10,";
  std::string total = "  12.00";
  entries.cell = [&total](int row, int col) -> std::string {
    if (row >= 0) return {};
    if (col == 2) return row == -2 ? total : "1.00";
    return col == 3 ? "Control total" : "";
  };
  f.Open(entries);
  SlotTables& t = f.ctx.Slot(5);
  auto& panel = f.Port(5).subtitle;
  ClearSubtitlePanel(f.ctx, 5);
  PaintSubtitleRow(f.ctx, 5, -2, 0);
  EXPECT_EQ(t.Width(3), Fitted(13));  // "Control total" in the tick column
  PaintSubtitleRow(f.ctx, 5, -1, 1);
  const int width = t.Width(2);
  EXPECT_EQ(width, 840);

  // The total grows beyond its column: both rows are painted again at the new edges.
  total = "1234567.89";
  panel.ops.clear();
  PaintSubtitleRow(f.ctx, 5, -2, 0);
  EXPECT_EQ(t.Width(2), Fitted(10));
  ASSERT_FALSE(panel.ops.empty());
  EXPECT_EQ(panel.ops.back().kind, platform::RecordingSurface::Kind::Text);
  EXPECT_EQ(XOf(panel, "Control total").back(), t.Left(3) + 100);
  EXPECT_EQ(XOf(panel, "1.00").back(), t.Left(3) - 500);
  EXPECT_EQ(XOf(panel, "1234567.89").back(), t.Left(3) - 1100);
  EXPECT_EQ(f.ctx.Window(5).subtitleRows.size(), 2u);
}

}  // namespace
}  // namespace listwin
