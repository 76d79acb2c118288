#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ListTestSupport.h"
#include "listwin/RowPainter.h"

namespace listwin {
namespace {

using testing::ListFixture;
using testing::TestScreen;
using Event = TestScreen::Event;

// The account ranges screen as that screen opens its own window: eight fitted rows.
TestScreen AccountRanges() {
  TestScreen s;
  s.id = 3040;
  s.caption = "Account Codes and Ranges";
  s.columnSpec = ",,1,L,Title,30,L,Entry,7,";
  s.keys = "PH00ffEPE0000E";
  s.mode = 2;
  s.rows = 8;
  return s;
}

TEST(OpenListWindow, OpensAFittedWindowWithTheScreensColumnsAndButtons) {
  ListFixture f;
  TestScreen s = AccountRanges();
  f.Open(s);
  SlotTables& t = f.ctx.Slot(1);
  ListWindow& w = f.ctx.Window(1);
  EXPECT_EQ(w.Caption, "Account Codes and Ranges");
  EXPECT_EQ(t.SlotScreen, 3040);
  EXPECT_EQ(t.SlotOpen, -1);
  EXPECT_EQ(t.SlotColCount, 2);
  EXPECT_EQ(t.SlotHeading[2], "Entry");
  EXPECT_EQ(t.SlotRowHeight, 270);
  EXPECT_EQ(w.Grid.height, 8 * 270);  // exactly the eight rows
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(w.Panel[i].visible) << i;
  EXPECT_EQ(t.SlotColCursor, 0);
  EXPECT_EQ(t.SlotRow, 1);
  EXPECT_TRUE(w.headingStrip);
  EXPECT_FALSE(w.Panel3D1.visible);
  // As wide as its columns: border, two margins, the scroll bar, 3885 of columns, a pixel.
  EXPECT_EQ(w.width, 120 + 150 + 255 + 3885 + 15);

  // Upper row from the right: Page Up, Home, OK Esc; lower: Page Down, End, Enter.
  std::vector<int> shown;
  for (int n = 1; n <= 14; ++n)
    if (w.Cmm[n].visible) shown.push_back(n);
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 7, 8, 9, 14}));
  int right = w.innerWidth() - 75 + 30;
  EXPECT_EQ(w.Cmm[1].rect.left, right - 450);
  EXPECT_EQ(w.Cmm[2].rect.left, right - 900);
  EXPECT_EQ(w.Cmm[7].rect.left, right - 1350);  // no gap for the up arrow: position 11 is "0"
  EXPECT_EQ(w.Cmm[8].rect.left, w.Cmm[1].rect.left);
  EXPECT_GT(w.Cmm[8].rect.top, w.Cmm[1].rect.top);
  EXPECT_EQ(w.Cmm[14].rect.left, right - 1350);

  // Every visible row was painted through cell-text requests.
  EXPECT_EQ(s.cellRequests, 8 * 2);
  EXPECT_EQ(f.ctx.ListWindows[1].Panel[1].text, " row 1");
}

TEST(OpenListWindow, ColumnsTooNarrowForTheirHeadingsAndButtonsCrowdingTheLabelMakeRoom) {
  // The recording surface measures 100 twips a character; the columns count 105.
  ListFixture f;
  TestScreen list;
  list.id = 4010;
  list.slot = 4;
  list.columnSpec = ",,1,L,Name,6,C,Altered,3,C,Gone,0,R,B,1,";
  list.keys = "PHIUFFEPEDRDLE";
  list.cell = [](int, int) { return std::string(); };  // only the headings ask for room
  f.Open(list);
  SlotTables& t = f.ctx.Slot(4);
  ListWindow& w = f.ctx.Window(4);
  // Heading, a blank either side and the separator pixel, in whole pixels.
  EXPECT_EQ(t.Width(1), 630);                    // "Name" fits as it was
  EXPECT_EQ(t.Width(2), 700 + 200 + 15);         // widened for "Altered"
  EXPECT_EQ(t.Width(3), 0);                      // a hidden column stays hidden
  EXPECT_EQ(t.Width(4), 105 + 15 + 195);         // "B" (bold, as wide here) in a 1-wide column
  EXPECT_EQ(t.Left(5), 630 + 915 + 0 + 315);
  std::vector<std::string> drawn;
  for (const auto& op : f.Port(4).headings.Texts()) drawn.push_back(op.text);
  EXPECT_EQ(drawn, (std::vector<std::string>{"Name", "Altered", "B"}));

  // The product label is measured in its own font, and the upper row of buttons (nine
  // widths with the arrow gap) ends right of it, though the columns are narrower.
  ASSERT_TRUE(w.Panel3D1.visible);
  EXPECT_EQ(w.Panel3D1.rect.width, 600 + 30);
  int leftmost = w.innerWidth();
  for (int n = 1; n <= 7; ++n)
    if (w.Cmm[n].visible) leftmost = std::min(leftmost, w.Cmm[n].rect.left);
  int clear = w.Panel3D1.rect.left + w.Panel3D1.rect.width + f.ctx.PanelGap;
  EXPECT_GE(leftmost, clear);
  EXPECT_LE(leftmost, clear + 15);  // no wider than it must be
  EXPECT_GT(w.Grid.width, t.Left(5));

  // The layout editor keeps the layout's own widths.
  TestScreen editor;
  editor.id = 1020;
  editor.slot = 12;
  editor.columnSpec = ",,1,C,Altered,3,";
  f.Open(editor);
  EXPECT_EQ(f.ctx.Slot(12).Width(1), 315);
}

TEST(OpenListWindow, BandsStartRowsAndModes) {
  {
    ListFixture f;  // no key string: no buttons, no heading strip
    TestScreen s;
    s.keys = "";
    f.Open(s);
    ListWindow& w = f.ctx.Window(1);
    EXPECT_EQ(w.Grid.top, 90);
    EXPECT_FALSE(w.headingStrip);
    for (int n = 1; n <= 14; ++n) EXPECT_FALSE(w.Cmm[n].visible);
    EXPECT_TRUE(w.Panel[1].visible);
  }
  struct Case {
    int start, first, rows, spare, expected;
  };
  for (const Case& c : {Case{0, 3, 10, 0, 3}, Case{50, 1, 10, 1, 11}, Case{5, 1, 0, 0, 1}}) {
    ListFixture f;
    TestScreen s;
    s.startRow = c.start;
    s.firstRow = c.first;
    s.rows = c.rows;
    s.spare = c.spare;
    f.Open(s);
    EXPECT_EQ(f.ctx.Slot(1).SlotRow, c.expected) << c.start;
  }
  {
    ListFixture f;
    TestScreen s;
    s.mode = 3;
    s.rows = 4;
    f.Open(s);
    ListWindow& w = f.ctx.Window(1);
    EXPECT_EQ(w.Grid.height, 8 * 270 - 285);  // four rows taller, less the status labels
    EXPECT_TRUE(w.Panel[1].visible);
  }
  {
    ListFixture f;  // the product label shows in slots 2..7, 9, 12, 13
    TestScreen s;
    s.id = 4010;
    s.slot = 4;
    f.Open(s);
    EXPECT_TRUE(f.ctx.Window(4).Panel3D1.visible);
    EXPECT_EQ(f.ctx.Window(4).Panel3D1.text, "Tavora");
  }
}

TEST(OpenListWindow, SecondScreenInSlotOneTakesTheWindowOverAndOpenSlotsOnlyTakeTheFocus) {
  ListFixture f;
  TestScreen first;
  f.Open(first);
  TestScreen second = AccountRanges();
  f.Open(second);
  EXPECT_EQ(f.host.created.size(), 1u);
  EXPECT_EQ(f.ctx.Window(1).Caption, "Account Codes and Ranges");
  EXPECT_TRUE(first.events.empty());

  TestScreen list;
  list.id = 4010;
  list.slot = 4;
  f.Open(list);
  int focus = f.Port(4).focus;
  list.caption = "Changed";
  list.rows = 3;
  f.ctx.ScreenId = 4010;
  f.ctx.ScreenKey = "open";
  DispatchScreen(f.ctx);
  EXPECT_EQ(f.ctx.Window(4).Caption, "Test list");
  EXPECT_EQ(f.Port(4).focus, focus + 1);
}

// Ten data rows, a spare row, Delete allowed.
struct KeyFixture : ListFixture {
  KeyFixture() {
    s.spare = 1;
    s.rows = 10;
    s.mode = 1;
    Open(s);
  }
  void To(int row) {
    ctx.Slot(1).SlotScrollRow = row;
    ctx.WinSlot = 1;
    RepaintListWindow(ctx);
  }
  TestScreen s;
};

TEST(ListKeys, SpareRowInsertAndDeleteGating) {
  KeyFixture f;
  f.To(10);
  f.Key(1, kKeyDown);
  EXPECT_EQ(f.ctx.Slot(1).SlotRow, 11);
  f.Key(1, kKeyDown);  // already the last row
  EXPECT_EQ(f.ctx.Slot(1).SlotRow, 11);
  f.Key(1, kKeyEnter);
  f.Key(1, kKeyDelete);
  EXPECT_TRUE(f.s.events.empty());
  f.Key(1, kKeyInsert);
  f.Key(1, kKeyF1 + 1);  // F2 on the spare row explains itself
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "Bottom row is unused - Press Insert");
  EXPECT_EQ(f.dialogs.asked[0].title, "F2 pressed");
  f.To(3);
  f.Key(1, kKeyEnter);
  f.Key(1, kKeyDelete);
  f.Key(1, kKeyF1 + 1);
  f.Key(1, kKeyEsc);
  f.Key(1, kKeyF1 + 3);
  EXPECT_EQ(f.s.events, (std::vector<Event>{
                            {"ins", 11, 1}, {"rtn", 3, 1}, {"del", 3, 1}, {"f2", 3, 1}, {"esc", 3, 1}, {"f4", 3, 1}}));

  KeyFixture g;  // no spare row, Delete not taken
  g.s.spare = 0;
  g.s.mode = 0;
  g.ctx.Slot(1).SlotSpareRow = 0;
  g.ctx.Slot(1).SlotMode = 0;
  g.Key(1, kKeyInsert);
  g.Key(1, kKeyDelete);
  EXPECT_TRUE(g.s.events.empty());
}

TEST(ListKeys, LettersModifiersPrintHaltAndButtons) {
  KeyFixture f;
  f.Key(1, 'D', kAlt);  // Alt combinations belong to the menus
  f.Key(1, 'D', kAlt | kCtrl);
  f.Key(1, 'U');
  f.Key(1, 187);
  f.Key(1, 109);
  f.ctx.PrintRunState = 1;
  f.Key(1, ' ');
  EXPECT_EQ(f.ctx.PrintRunState, 2);
  EXPECT_EQ(f.s.events, (std::vector<Event>{{"D", 1, 1}, {"U", 1, 1}, {"+", 1, 1}, {"-", 1, 1}}));

  f.Key(1, 'C');  // plain "c" copies the cursor cell, without its blanks
  EXPECT_EQ(f.clipboard.Text(), "r1c1");
  f.s.cell = [](int, int) { return std::string("  12.00 "); };
  f.Key(1, kKeyF1 + 9);
  EXPECT_EQ(f.clipboard.Text(), "12.00");

  ToolbarButtonClick(f.ctx, 1, 8);
  EXPECT_EQ(f.keys.sent, ParseKeystrokes("{PgDn}"));
}

TEST(ListKeys, RowCounterCountsFromTheFirstRow) {
  ListFixture f;
  TestScreen s;
  s.firstRow = 4;
  s.rows = 20;
  s.startRow = 10;
  f.Open(s);
  EXPECT_EQ(f.ctx.Window(1).Panel[1].text, " row 7");
}

// A window whose grid shows twenty rows of 270 twips.
struct PagingFixture : ListFixture {
  explicit PagingFixture(int start) {
    host.height = 7400;
    s.rows = 100;
    s.startRow = start;
    Open(s);
  }
  SlotTables& T() { return ctx.Slot(1); }
  TestScreen s;
};

TEST(ListKeys, PagingWithRowsOfOneHeight) {
  PagingFixture f(21);
  EXPECT_EQ(f.T().SlotShownTop, 21);
  EXPECT_EQ(f.T().SlotShownBottom, 40);
  for (int i = 0; i < 4; ++i) f.Key(1, kKeyDown);
  EXPECT_EQ(f.T().SlotRow, 25);
  f.Key(1, kKeyPageUp);
  EXPECT_EQ(f.T().SlotRow, 6);
  f.Key(1, kKeyPageDown);
  EXPECT_EQ(f.T().SlotRow, 25);

  PagingFixture g(5);
  g.Key(1, kKeyPageUp);
  EXPECT_EQ(g.T().SlotRow, 1);
  g.Key(1, kKeyEnd);
  EXPECT_EQ(g.T().SlotRow, 100);
  EXPECT_EQ(g.T().SlotShownBottom, 100);
  EXPECT_EQ(g.T().SlotShownTop, 81);
  g.Key(1, kKeyPageDown);
  EXPECT_EQ(g.T().SlotRow, 100);
  g.Key(1, kKeyHome);
  EXPECT_EQ(g.T().SlotRow, 1);
}

// A window of twenty rows shown whose screen makes its rows as they are asked for,
// seven at a time, and counts fifty rows ahead of those made until it has made all
// `total`, as the nominal ledger does.
struct GrowingFixture : ListFixture {
  explicit GrowingFixture(int rows) : total(rows) {
    host.height = 7400;
    s.rows = 50;
    s.cell = [this](int row, int) -> std::string {
      while (row > made && made < total) {
        made = std::min(made + 7, total);
        SetRowCountWhilePainting(ctx, 1, made == total ? made : made + 50);
      }
      return row <= made ? "r" + std::to_string(row) : std::string();
    };
    Open(s);
  }
  SlotTables& T() { return ctx.Slot(1); }
  int total, made = 0;
  TestScreen s;
};

TEST(ListKeys, EndWhereRowsAreMadeAsAskedBuildsToTheVeryLastRow) {
  // Fewer rows than counted ahead, and many more.
  for (int total : {30, 400}) {
    SCOPED_TRACE(total);
    GrowingFixture f(total);
    ASSERT_LT(f.made, total);
    f.Key(1, kKeyEnd);
    EXPECT_EQ(f.made, total);
    EXPECT_EQ(f.T().SlotRowCount, total);
    EXPECT_EQ(f.ctx.Window(1).Vscl1.max, total);
    EXPECT_EQ(f.T().SlotRow, total);
    EXPECT_EQ(f.T().SlotShownBottom, total);
    EXPECT_EQ(f.T().SlotShownTop, total - 19);
  }
  // Page Down that finds the rows end within the page lands on the last row.
  GrowingFixture g(30);
  g.Key(1, kKeyPageDown);
  g.Key(1, kKeyPageDown);
  EXPECT_EQ(g.T().SlotRowCount, 30);
  EXPECT_EQ(g.T().SlotRow, 30);
  EXPECT_EQ(g.T().SlotShownBottom, 30);
}

// The client Database in slot 14: rows of 600 twips, row 10 taller than the grid.
struct DatabaseHooks : DetachedListHooks {
  int MeasureDatabaseRow(ListContext& ctx) override {
    return ctx.LineCells[1] == "10" ? 8000 : 600;
  }
};

struct DatabaseFixture : ListFixture {
  explicit DatabaseFixture(int cursorRow) {
    host.height = 7400;
    ctx.hooks = &hooks;
    ctx.RowStores[14] = std::make_unique<ccz>(ctx.rowShared);
    ccz& store = *ctx.RowStores[14];
    store.zf = 14;
    ctx.rowShared.TableInfo[14].ColumnCount = 3;
    store.RedimA(30);
    for (int r = 1; r <= 30; ++r) store.Puts(r, 1, std::to_string(r));
    ctx.rowShared.TableInfo[14].CursorRow = static_cast<int16_t>(cursorRow);
    s.id = 1050;
    s.slot = 14;
    s.columnSpec = ",,1,R,No.,4,L,Title,20,L,Entry,40,";
    s.keys = "PH0U00EPEdRDL0";
    s.rows = 30;
    s.cell = [this](int row, int col) { return ctx.RowStores[14]->Gets(row, col); };
    Open(s);
  }
  SlotTables& T() { return ctx.Slot(14); }
  DatabaseHooks hooks;
  TestScreen s;
};

TEST(ListKeys, PagingWithRowsOfDifferentHeights) {
  DatabaseFixture f(20);
  EXPECT_EQ(f.T().SlotRow, 20);  // the row store's cursor row, not StartRow
  EXPECT_EQ(f.T().SlotShownTop, 20);
  EXPECT_EQ(f.T().SlotShownBottom, 28);  // nine rows of 600 in a grid of 5420
  for (int i = 0; i < 3; ++i) f.Key(14, kKeyDown);
  f.Key(14, kKeyPageUp);  // first to the top row shown
  EXPECT_EQ(f.T().SlotRow, 20);
  f.Key(14, kKeyPageUp);  // then back by the rows that fit: 11..19
  EXPECT_EQ(f.T().SlotRow, 11);
  EXPECT_EQ(f.T().SlotShownTop, 11);
  f.Key(14, kKeyPageUp);  // row 10 alone is taller than the grid: still one row
  EXPECT_EQ(f.T().SlotRow, 10);
  f.Key(14, kKeyPageDown);
  EXPECT_EQ(f.T().SlotRow, 19);
  EXPECT_EQ(f.ctx.Window(14).Text1.text, "19");  // the row store slot shows the cursor cell
}

// The page view in slot 13: six pages of ten rows.
struct PageHooks : DetachedListHooks {
  int PageCount() override { return 6; }
  int PageLastRow(int page) override { return 10 * page; }
};

struct PageViewFixture : ListFixture {
  PageViewFixture() {
    host.width = 8000;  // narrower than a page: the view scrolls sideways
    ctx.hooks = &hooks;
    s.id = 1040;
    s.slot = 13;
    s.keys = "PHiU42EPEdRDLr";
    s.rows = 60;
    Open(s);
  }
  void Press(int row, int key) {
    ctx.Slot(13).SlotScrollRow = row;
    ctx.WinSlot = 13;
    RepaintListWindow(ctx);
    Key(13, key);
  }
  int Row() { return ctx.Slot(13).SlotRow; }
  PageHooks hooks;
  TestScreen s;
};

TEST(ListKeys, EndAndHomeInThePageViewGoByPages) {
  PageViewFixture f;
  EXPECT_EQ(f.ctx.Slot(13).SlotColCount, 30);
  f.Press(25, kKeyEnd);
  EXPECT_EQ(f.Row(), 31);
  // From the last row of page 3 the next page is still page 4.
  f.Press(30, kKeyEnd);
  EXPECT_EQ(f.Row(), 31);
  EXPECT_EQ(f.ctx.Slot(13).SlotShownTop, 31);  // scrolled to the top of the window
  f.Press(55, kKeyEnd);  // on the last page: the last row
  EXPECT_EQ(f.Row(), 60);
  f.Press(32, kKeyHome);
  EXPECT_EQ(f.Row(), 31);
  f.Key(13, kKeyHome);
  EXPECT_EQ(f.Row(), 21);
  f.Press(1, kKeyHome);
  EXPECT_EQ(f.Row(), 1);
}

TEST(ListKeys, LeftAndRightInThePageViewMoveByDistance) {
  PageViewFixture f;
  ListWindow& w = f.ctx.Window(13);
  struct Case {
    int from, to;
  };
  for (Case c : {Case{1, 1}, Case{1000, 1}, Case{1500, 1}, Case{2000, 500}}) {
    w.hscl1.value = c.from;
    f.Key(13, kKeyLeft);
    EXPECT_EQ(w.hscl1.value, c.to) << c.from;
  }
  w.hscl1.value = w.hscl1.max - 100;
  f.Key(13, kKeyRight);
  EXPECT_EQ(w.hscl1.value, w.hscl1.max);
  f.clipboard.SetText("kept");
  f.Key(13, 'C');  // the page view copies nothing
  EXPECT_EQ(f.clipboard.Text(), "kept");
}

// A page wider than the grid gets a scroll bar under the grid, above the status labels
// and as wide as the grid; a page that fits, none.
TEST(PageView, APageWiderThanTheWindowHasAScrollBarUnderIt) {
  struct Case {
    int hostWidth;
    bool bar;
  };
  for (Case c : {Case{8000, true}, Case{40000, false}}) {
    ListFixture f;
    f.host.width = c.hostWidth;
    PageHooks hooks;
    f.ctx.hooks = &hooks;
    TestScreen s;
    s.id = 1040;
    s.slot = 13;
    s.keys = "PHiU42EPEdRDLr";
    s.rows = 60;
    f.Open(s);
    const ListWindow& w = f.ctx.Window(13);
    EXPECT_EQ(w.hscl1.visible, c.bar) << c.hostWidth;
    if (!c.bar) {
      EXPECT_EQ(w.hscl1.rect.height, 0);
      continue;
    }
    EXPECT_GT(w.hscl1.max, w.hscl1.min);
    EXPECT_EQ(w.hscl1.rect.height, w.port->ScrollBarWidth() / f.screen.TwipsPerPixelX() * f.screen.TwipsPerPixelY());
    EXPECT_EQ(w.hscl1.rect.top, w.Grid.top + w.Grid.height);
    EXPECT_EQ(w.hscl1.rect.left, w.Grid.left);
    EXPECT_EQ(w.hscl1.rect.width, w.Grid.width);
    EXPECT_LE(w.hscl1.rect.top + w.hscl1.rect.height, w.Panel[1].rect.top);
    // Scrolled to the right, then widened until the page fits: shown from its left edge.
    f.ctx.WinSlot = 13;
    SetHScroll(f.ctx, w.hscl1.max);
    ASSERT_EQ(w.hscl1.value, w.hscl1.max);
    f.host.width = 40000;
    f.ctx.Window(13).width = 40000;
    ListWindowResized(f.ctx, 13);
    EXPECT_FALSE(w.hscl1.visible);
    EXPECT_EQ(w.hscl1.value, w.hscl1.min);
  }
}

TEST(Painting, MovesTheCursorWithoutRepaintingRowsAndRefreshesOneRow) {
  PagingFixture f(1);
  int asked = f.s.cellRequests;
  f.T().SlotScrollRow = 7;  // a visible row: only the cursor moves
  RepaintListWindow(f.ctx);
  EXPECT_EQ(f.s.cellRequests, asked);
  EXPECT_EQ(f.T().SlotRow, 7);
  EXPECT_EQ(f.ctx.Window(1).Highlight.top, 1200 + 6 * 270);

  RefreshCurrentRow(f.ctx);
  EXPECT_EQ(f.s.cellRequests, asked + 2);

  // A page from row 7: rows 7..20 stay in view and are shifted up by six rows through
  // the buffer; only the new rows paint. The next page keeps only its top row, 26, and
  // is painted in full.
  f.Key(1, kKeyPageDown);
  f.Key(1, kKeyPageDown);
  EXPECT_EQ(f.T().SlotShownTop, 26);
  auto copies = f.Port(1).grid.Of(platform::RecordingSurface::Kind::Copy);
  ASSERT_FALSE(copies.empty());
  EXPECT_EQ(copies.back().source, f.ctx.BitPic.get());
  EXPECT_EQ(copies.back().toY, 0);
  auto* buffer = dynamic_cast<platform::RecordingSurface*>(f.ctx.BitPic.get());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Of(platform::RecordingSurface::Kind::Copy).back().y, 6 * 270);
  EXPECT_LE(f.s.cellRequests - asked, 2 + 2 * 2 * 21);

  asked = f.s.cellRequests;
  RefreshRowCount(f.ctx);  // every visible row again
  EXPECT_EQ(f.s.cellRequests - asked, 2 * 21);
}

TEST(Painting, HighlightFollowsTheColumnCursorAndItsColour) {
  ListFixture f;
  TestScreen s;
  s.keys = "PHiU42EPEdRDLr";
  s.columnSpec = ",,1,L,A,10,R,B,11,";
  f.Open(s);
  f.Key(1, kKeyRight);
  ListWindow& w = f.ctx.Window(1);
  EXPECT_EQ(f.ctx.Slot(1).SlotCol, 2);
  EXPECT_EQ(w.Highlight.left, 75 + 1050);
  EXPECT_EQ(w.Highlight.width, 1155);
  w.highlightColour = platform::MakeRgb(255, 255, 192);  // light: the text keeps its colour
  PaintListWindow(f.ctx);
  EXPECT_EQ(w.highlightOp, platform::HighlightOp::SourceAnd);
  w.highlightColour = platform::MakeRgb(0, 0, 128);  // dark: the text shows inverted
  PaintListWindow(f.ctx);
  EXPECT_EQ(w.highlightOp, platform::HighlightOp::MergePaint);
}

TEST(Painting, AResizeWhileABoxIsUpLaysOutOnlyAndTheRowsFollowOnceItIsAnswered) {
  ListFixture f;
  TestScreen list;
  list.id = 4010;
  list.slot = 4;
  list.rows = 12;
  f.Open(list);
  ListWindow& w = f.ctx.Window(4);
  int asked = list.cellRequests;
  size_t clears = f.Port(4).grid.Of(platform::RecordingSurface::Kind::Clear).size();

  // A menu asked for a screen that answered with a box; the box is still up.
  auto box = std::make_unique<ModalBox>(f.ctx);
  f.ctx.ScreenId = 2010;
  f.ctx.ScreenKey = "open";
  f.ctx.CurRow = 3;
  f.ctx.WinSlot = 1;
  for (int height : {6000, 7000}) {
    w.height = height;
    ListWindowResized(f.ctx, 4);
  }
  EXPECT_EQ(w.Grid.height, 7000 - 420 - w.Grid.top - 285 - f.ctx.GridMargin);  // laid out anew
  EXPECT_EQ(list.cellRequests, asked);  // no row asked for, none wiped
  EXPECT_EQ(f.Port(4).grid.Of(platform::RecordingSurface::Kind::Clear).size(), clears);
  EXPECT_EQ(f.ctx.ScreenId, 2010);      // the shared values are still the box's caller's
  EXPECT_EQ(f.ctx.ScreenKey, "open");
  EXPECT_EQ(f.ctx.CurRow, 3);
  EXPECT_EQ(f.ctx.WinSlot, 1);
  ASSERT_EQ(f.host.later.size(), 1u);   // one repaint put off, however many resizes
  f.host.RunLater();                    // the box has not been answered yet: later again
  EXPECT_EQ(list.cellRequests, asked);
  ASSERT_EQ(f.host.later.size(), 1u);

  box.reset();
  f.host.RunLater();
  EXPECT_EQ(list.cellRequests - asked, 12 * 2);  // every row asked of its own screen
  EXPECT_FALSE(f.ctx.HeldWindows[4]);
  EXPECT_TRUE(f.host.later.empty());
  EXPECT_EQ(f.ctx.ScreenId, 2010);
  EXPECT_EQ(f.ctx.WinSlot, 1);
  EXPECT_TRUE(f.dialogs.asked.empty());

  // With no box up a resize makes the window current and paints it at once.
  ListWindowResized(f.ctx, 4);
  EXPECT_EQ(f.ctx.WinSlot, 4);
  EXPECT_EQ(f.ctx.ScreenId, 4010);
  EXPECT_EQ(list.cellRequests - asked, 2 * 12 * 2);
}

TEST(Painting, ControlRowsGoToTheSubtitlePanelOfTheirOwnWindow) {
  ListFixture f;
  TestScreen entries;
  entries.id = 4050;
  entries.slot = 5;
  entries.subtitle = " ";
  entries.label1 = " ";
  entries.label2 = " ";
  entries.cell = [](int row, int col) { return row < 0 ? "f" + std::to_string(-row) + "c" + std::to_string(col) : ""; };
  f.Open(entries);
  TestScreen list;
  list.id = 4010;
  list.slot = 4;
  f.Open(list);
  ListWindow& w = f.ctx.Window(5);
  auto& panel = f.Port(5).subtitle;
  panel.ops.clear();
  const size_t gridOps = f.Port(5).grid.ops.size();

  // Painted from another window's screen: asked of slot 5's, the contract kept.
  f.ctx.CurRow = 3;
  f.ctx.ScreenKey = "rtn";
  ClearSubtitlePanel(f.ctx, 5);
  PaintSubtitleRow(f.ctx, 5, -2, 0);
  PaintSubtitleRow(f.ctx, 5, -1, 1);
  EXPECT_EQ(f.ctx.WinSlot, 4);
  EXPECT_EQ(f.ctx.ScreenId, 4010);
  EXPECT_EQ(f.ctx.CurRow, 3);
  EXPECT_EQ(f.ctx.ScreenKey, "rtn");
  EXPECT_EQ(f.ctx.draw.DrawPicIndex, 0);
  // Column 1 of slot 5 shows dates only; the second column's texts are drawn.
  ASSERT_EQ(panel.ops.size(), 3u);
  EXPECT_EQ(panel.ops[0].kind, platform::RecordingSurface::Kind::Clear);
  EXPECT_EQ(panel.ops[1].text, "f2c2");
  EXPECT_EQ(panel.ops[1].y, 0);
  EXPECT_EQ(panel.ops[2].text, "f1c2");
  EXPECT_EQ(panel.ops[2].y, f.ctx.Slot(5).SlotRowHeight);  // one row lower
  EXPECT_EQ(f.Port(5).grid.ops.size(), gridOps);  // nothing on the grid

  // Nothing while a box is up, while printing, or once the window is closed.
  {
    ModalBox box(f.ctx);
    PaintSubtitleRow(f.ctx, 5, -2, 0);
  }
  f.ctx.draw.PrintingOn = 1;
  ClearSubtitlePanel(f.ctx, 5);
  f.ctx.draw.PrintingOn = 0;
  CloseListWindow(f.ctx, 5);
  PaintSubtitleRow(f.ctx, 5, -2, 0);
  EXPECT_EQ(panel.ops.size(), 3u);

  // The labels take the texts, the second placed after the first however long it is.
  const int left = w.Panel[2].rect.left;
  const std::string longName = "  " + std::string(40, 'N');
  ShowStatusLabels(f.ctx, 5, longName, " tb: 12.00");
  EXPECT_EQ(w.Panel[2].text, longName);
  EXPECT_EQ(w.Panel[2].rect.width, 4200 + 2 * f.ctx.PanelGap);  // 100 twips a character
  EXPECT_EQ(w.Panel[3].rect.left, left + w.Panel[2].rect.width + f.ctx.PanelGap);
  EXPECT_EQ(w.Panel[3].text, " tb: 12.00");
}

TEST(Painting, InvalidationsCloseOnlyTheWindowsTheyMust) {
  ListFixture f;
  TestScreen tb;
  tb.id = 2010;
  tb.slot = 2;
  f.Open(tb);
  f.ctx.TbShownColumn = 0;
  InvalidateTrialBalance(f.ctx);
  EXPECT_EQ(f.ctx.TbGridStale, 1);
  EXPECT_EQ(f.ctx.Slot(2).SlotOpen, -1);
  f.ctx.TbShownColumn = 1;
  InvalidateTrialBalance(f.ctx);
  EXPECT_EQ(f.ctx.Slot(2).SlotOpen, 1);
  EXPECT_TRUE(f.Port(2).closed);
  InvalidateNominalLedger(f.ctx);
  EXPECT_EQ(f.ctx.NlRebuild, 1);
}

// ---- The scroll painter ----

using Kind = platform::RecordingSurface::Kind;

// The grid's drawing calls from `from` on.
std::vector<platform::RecordingSurface::Op> OpsSince(const platform::RecordingSurface& grid, size_t from) {
  return {grid.ops.begin() + static_cast<std::ptrdiff_t>(std::min(from, grid.ops.size())), grid.ops.end()};
}
std::vector<std::string> TextsOf(const std::vector<platform::RecordingSurface::Op>& ops) {
  std::vector<std::string> out;
  for (const auto& o : ops)
    if (o.kind == Kind::Text) out.push_back(o.text);
  return out;
}

TEST(ScrollWindow, OneRowShiftsThroughTheBufferAndPaintsOnlyTheRowsThatCameIntoView) {
  PagingFixture f(1);  // rows 1..20 of 270 twips in a grid 5420 high (361 pixels)
  ListWindow& w = f.ctx.Window(1);
  platform::RecordingSurface& grid = f.Port(1).grid;
  ASSERT_EQ(w.Grid.height, 5420);
  const int width = w.Grid.width / 15 * 15;

  size_t mark = grid.ops.size();
  f.T().SlotScrollRow = 21;
  f.ctx.WinSlot = 1;
  ScrollWindow(f.ctx);
  EXPECT_EQ(f.T().SlotShownTop, 2);
  EXPECT_EQ(f.T().SlotShownBottom, 21);
  auto* buffer = dynamic_cast<platform::RecordingSurface*>(f.ctx.BitPic.get());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->ScaleWidth(), width);
  EXPECT_EQ(buffer->ScaleHeight(), 361 * 15);
  // Row 1 (18 pixels) leaves: the 343 pixels below it go to the buffer's top, and back.
  auto in = buffer->Of(Kind::Copy);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].source, &grid);
  EXPECT_EQ(std::vector<int>({in[0].x, in[0].y, in[0].x2, in[0].y2, in[0].toX, in[0].toY}),
            std::vector<int>({0, 270, width, 343 * 15, 0, 0}));
  auto ops = OpsSince(grid, mark);
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, Kind::Copy);
  EXPECT_EQ(ops[0].source, buffer);
  EXPECT_EQ(std::vector<int>({ops[0].x, ops[0].y, ops[0].x2, ops[0].y2, ops[0].toX, ops[0].toY}),
            std::vector<int>({0, 0, width, 343 * 15, 0, 0}));
  // White from the top of row 20 (18 rows down) to the bottom; rows 20, 21 and the
  // part of 22 painted there, nothing cleared in full.
  EXPECT_EQ(ops[1].kind, Kind::Fill);
  EXPECT_EQ(std::vector<int>({ops[1].x, ops[1].y, ops[1].x2, ops[1].y2}),
            std::vector<int>({0, 18 * 270, w.Grid.width, 5420 - 18 * 270}));
  EXPECT_EQ(ops[1].colour, platform::PaletteColour(15));
  EXPECT_EQ(TextsOf(ops), std::vector<std::string>({"r20c1", "r20c2", "r21c1", "r21c2", "r22c1", "r22c2"}));
  EXPECT_TRUE(grid.Of(Kind::Clear).size() == 1u);  // the one of the window's opening

  // The same place again draws nothing and asks for no cell.
  mark = grid.ops.size();
  int asked = f.s.cellRequests;
  ScrollWindow(f.ctx);
  EXPECT_EQ(grid.ops.size(), mark);
  EXPECT_EQ(f.s.cellRequests, asked);

  // One row up: the top band goes down by row 1's height, and row 1 alone is painted.
  f.T().SlotScrollRow = 1;
  ScrollWindow(f.ctx);
  ops = OpsSince(grid, mark);
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(buffer->Of(Kind::Copy).back().y, 0);
  EXPECT_EQ(buffer->Of(Kind::Copy).back().y2, 343 * 15);
  EXPECT_EQ(ops[0].kind, Kind::Copy);
  EXPECT_EQ(ops[0].toY, 270);
  EXPECT_EQ(std::vector<int>({ops[1].x, ops[1].y, ops[1].x2, ops[1].y2}), std::vector<int>({0, 0, w.Grid.width, 270}));
  EXPECT_EQ(TextsOf(ops), std::vector<std::string>({"r1c1", "r1c2"}));
  EXPECT_EQ(f.T().SlotShownTop, 1);
  EXPECT_EQ(f.T().SlotShownBottom, 20);
}

TEST(ScrollWindow, TheSpareRowIsShownAndNothingBeyondIt) {
  struct Case {
    int spare, asked, row;
  };
  for (Case c : {Case{1, 31, 31}, Case{1, 40, 31}, Case{0, 40, 30}, Case{0, -3, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.spare << " " << c.asked);
    ListFixture f;
    TestScreen s;
    s.rows = 30;
    s.spare = c.spare;
    f.Open(s);
    f.ctx.Slot(1).SlotScrollRow = c.asked;
    ScrollWindow(f.ctx);
    const SlotTables& t = f.ctx.Slot(1);
    EXPECT_EQ(t.SlotScrollRow, c.row);
    EXPECT_LE(t.SlotTopRow, c.row);
    EXPECT_GE(t.SlotBottomRow, c.row);
  }
}

TEST(ScrollWindow, TheCursorColumnSkipsHiddenColumnsAndStaysOnTheLastOneShown) {
  ListFixture f;
  TestScreen s;
  s.columnSpec = ",,1,L,A,10,L,B,0,L,C,0,L,D,10,L,E,0,";  // columns 2, 3 and 5 hidden
  f.Open(s);
  SlotTables& t = f.ctx.Slot(1);
  ASSERT_EQ(t.SlotColCount, 5);
  ASSERT_EQ(t.Width(2), 0);
  f.Key(1, kKeyRight);
  EXPECT_EQ(t.SlotCol, 4);
  f.Key(1, kKeyRight);  // nothing shown to its right
  EXPECT_EQ(t.SlotCol, 4);
  EXPECT_EQ(f.ctx.Window(1).hscl1.value, 4);
  f.Key(1, kKeyLeft);
  EXPECT_EQ(t.SlotCol, 1);
}

TEST(ScrollWindow, TheCursorColumnShowsWholeAndColumnsComeInFromTheLeftAtTheEnd) {
  ListFixture f;
  TestScreen s;
  s.columnSpec = ",,1,L,A,10,L,B,10,L,C,10,L,D,10,L,E,10,";
  f.Open(s);
  SlotTables& t = f.ctx.Slot(1);
  ListWindow& w = f.ctx.Window(1);
  // Widths 3000, 1000, 4000, 2000, 2000 on a grid 7000 wide.
  const int widths[] = {3000, 1000, 4000, 2000, 2000};
  for (int c = 1; c <= 5; ++c) {
    t.SlotColumns[0][static_cast<size_t>(c)] = widths[c - 1];
    t.SlotColumns[1][static_cast<size_t>(c) + 1] = t.Left(c) + widths[c - 1];
  }
  w.Grid.width = 7000;
  t.SlotShownBottom = 0;
  t.SlotScrollCol = 5;
  ScrollWindow(f.ctx);
  EXPECT_EQ(t.SlotLeftCol, 4);  // 4 and 5 fit; 3 more would not
  EXPECT_EQ(w.headingOffsetPx, 8000 / 15);

  // Back to column 3: it and the columns to its right fill the grid but for the last,
  // so column 2 comes in on the left as well.
  t.SlotCol = 5;
  t.SlotScrollCol = 3;
  size_t mark = f.Port(1).grid.ops.size();
  ScrollWindow(f.ctx);
  EXPECT_EQ(t.SlotLeftCol, 2);
  auto ops = OpsSince(f.Port(1).grid, mark);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0].kind, Kind::Clear);  // another first column: painted in full
}

// The page view with rows of given heights, entries and a drawer that logs what it
// draws and which page settings it loads.
struct FormedRows : DetachedListHooks {
  std::vector<int> heights{0}, entries{0};  // from row 1
  std::vector<std::string> log;
  bool Has(int row) const { return row >= 1 && static_cast<size_t>(row) < heights.size(); }
  int FormedRowHeight(ListContext& ctx, int slot, int row) override {
    return Has(row) ? heights[static_cast<size_t>(row)] : ctx.Slot(slot).SlotRowHeight;
  }
  PageRow PageRowInfo(int row) override {
    PageRow p;
    if (Has(row)) p.contentsIndex = entries[static_cast<size_t>(row)];
    return p;
  }
  void LoadPageSettings(ListContext& ctx, int entry) override {
    log.push_back("load " + std::to_string(entry));
    ctx.draw.DrawnContents = entry;
  }
  void DrawFormedLine(ListContext& ctx) override {
    int entry = Has(ctx.CurRow) ? std::abs(entries[static_cast<size_t>(ctx.CurRow)]) : 0;
    if (entry != 0 && entry != ctx.draw.DrawnContents) LoadPageSettings(ctx, entry);
    log.push_back("draw " + std::to_string(ctx.CurRow));
  }
  void Rows(std::vector<int> h, std::vector<int> e) {
    heights = {0};
    heights.insert(heights.end(), h.begin(), h.end());
    entries = {0};
    entries.insert(entries.end(), e.begin(), e.end());
  }
};

// A page view whose grid is 3000 twips high.
struct FormedRowsFixture : ListFixture {
  FormedRowsFixture() {
    ctx.hooks = &rows;
    s.id = 1040;
    s.slot = 13;
    s.keys = "PHiU42EPEdRDLr";
    s.rows = 20;
    Open(s);
    ctx.Window(13).Grid.height = 3000;
    ctx.WinSlot = 13;
  }
  // Rows top..bottom with their heights and entries, painted from scratch.
  void Show(std::vector<int> heights, std::vector<int> entries, int topRow, int row) {
    SlotTables& t = ctx.Slot(13);
    t.SlotRowCount = static_cast<int>(heights.size());
    rows.Rows(std::move(heights), std::move(entries));
    t.SlotTopRow = topRow;
    t.SlotShownBottom = 0;
    Scroll(row);
  }
  void Scroll(int row) {
    rows.log.clear();
    mark = Port(13).grid.ops.size();
    ctx.Slot(13).SlotScrollRow = row;
    ScrollWindow(ctx);
  }
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const auto& l : rows.log)
      if (l.rfind("draw", 0) == 0) out.push_back(l.substr(5));
    return out;
  }
  SlotTables& T() { return ctx.Slot(13); }
  FormedRows rows;
  TestScreen s;
  size_t mark = 0;
};

std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> out;
  for (int r = from; r <= to; ++r) out.push_back(std::to_string(r));
  return out;
}

TEST(ScrollWindow, RowsShownForRowsOfDifferentHeights) {
  struct Case {
    const char* what;
    std::vector<int> heights;
    int topBefore, asked, top, bottom;
  };
  const std::vector<int> twenty(20, 400);  // 7 rows of 400 fit in 3000
  const Case cases[] = {
      {"fewer rows than fit: from the first row", std::vector<int>(5, 400), 3, 5, 1, 5},
      {"a row taller than the picture is top and bottom", {400, 400, 5000, 400, 400, 400}, 1, 3, 3, 3},
      {"the top follows the row down", twenty, 1, 10, 4, 10},
      {"the top follows the row up", twenty, 14, 10, 10, 16},
      {"at the last row the window is filled", twenty, 19, 20, 14, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormedRowsFixture f;
    f.Show(c.heights, std::vector<int>(c.heights.size(), 1), c.topBefore, c.asked);
    EXPECT_EQ(f.T().SlotTopRow, c.top);
    EXPECT_EQ(f.T().SlotBottomRow, c.bottom);
    EXPECT_EQ(f.T().SlotShownTop, c.top);
    EXPECT_EQ(f.T().SlotShownBottom, c.bottom);
    // Painted from scratch: cleared first, then the rows and the one below the last
    // whole row (none below the last row).
    auto ops = OpsSince(f.Port(13).grid, f.mark);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].kind, Kind::Clear);
    EXPECT_EQ(f.Drawn(), Numbers(c.top, std::min(c.bottom + 1, static_cast<int>(c.heights.size()))));
  }
}

TEST(ScrollWindow, ARowThatGrewUnderTheSameTopRowIsPaintedInFull) {
  FormedRowsFixture f;
  f.Show(std::vector<int>(20, 400), std::vector<int>(20, 1), 1, 1);
  EXPECT_EQ(f.T().SlotShownBottom, 7);
  f.rows.heights[3] = 1000;  // rows 1..6 now fill the 3000 twips
  f.Scroll(1);
  EXPECT_EQ(f.T().SlotShownBottom, 6);
  // Nothing of the picture can be kept by a shift: everything below row 2 moved.
  EXPECT_EQ(OpsSince(f.Port(13).grid, f.mark).front().kind, Kind::Clear);
  EXPECT_EQ(f.Drawn(), Numbers(1, 7));
}

TEST(ScrollWindow, PageViewSidewaysRepaintsInFullAndAnotherEntryIsLoadedFirst) {
  FormedRowsFixture f;
  std::vector<int> entries(20, 2);
  for (int r = 0; r < 10; ++r) entries[static_cast<size_t>(r)] = 1;
  entries[10] = -2;  // row 11: the entry's header row
  f.Show(std::vector<int>(20, 400), entries, 1, 1);
  EXPECT_EQ(f.rows.log.front(), "load 1");
  EXPECT_EQ(f.Drawn(), Numbers(1, 8));

  // Any move of the horizontal bar: everything again, the first column kept.
  ListWindow& w = f.ctx.Window(13);
  w.hscl1.value = 500;
  f.Scroll(1);
  EXPECT_EQ(f.ctx.PageViewScrollX, 500);
  EXPECT_EQ(OpsSince(f.Port(13).grid, f.mark).front().kind, Kind::Clear);
  EXPECT_EQ(f.Drawn(), Numbers(1, 8));
  EXPECT_EQ(f.T().SlotLeftCol, 1);
  f.Scroll(1);  // the bar where it was: nothing
  EXPECT_TRUE(f.rows.log.empty());
  EXPECT_EQ(f.Port(13).grid.ops.size(), f.mark);
  f.Scroll(8);  // one row down: shifted, and the rows from the last whole one on painted
  EXPECT_EQ(f.Port(13).grid.Of(Kind::Clear).size(), 3u);
  EXPECT_EQ(f.Drawn(), Numbers(7, 9));

  // Into the rows of entry 2: its settings are loaded before any row is drawn, and
  // the drawer, told that its tables are not its own, loads them again for its rows.
  f.Scroll(20);
  ASSERT_GE(f.rows.log.size(), 3u);
  EXPECT_EQ(f.rows.log[0], "load 2");
  EXPECT_EQ(f.rows.log[1], "load 2");
  EXPECT_EQ(f.rows.log[2], "draw 14");
  EXPECT_EQ(f.ctx.draw.DrawnContents, 2);
  // Within the entry nothing is loaded again.
  f.Scroll(13);
  EXPECT_EQ(f.rows.log, std::vector<std::string>({"draw 13"}));
}

}  // namespace
}  // namespace listwin

namespace listwin::testing {
namespace {

// Esc that takes the user from a window to a screen in another window leaves the first
// off the screen with its slot still open; Esc that stays in the window (or closes it)
// hides nothing; opening the screen left shows its window again.
TEST(LeaveWithEsc, TheWindowLeftForAnotherGoesOffTheScreenAndComesBackOnOpening) {
  ListFixture f;
  TestScreen list, entries;
  list.id = 4010;
  list.slot = 4;
  entries.id = 4050;
  entries.slot = 5;
  f.Open(list);
  f.Open(entries);

  // Esc in the list goes nowhere else: nothing hidden.
  f.Key(4, kKeyEsc);
  EXPECT_FALSE(f.Port(4).hidden);

  // The entries' Esc opens the list.
  f.ctx.RegisterScreen(entries.id, [&](ListContext& c) {
    entries.Run(c);
    if (c.ScreenKey == "esc") OpenScreen(c, list.id);
  });
  f.Key(5, kKeyEsc);
  EXPECT_EQ(f.ctx.WinSlot, 4);
  EXPECT_TRUE(f.Port(5).hidden);
  EXPECT_FALSE(f.Port(5).closed);
  EXPECT_TRUE(f.ctx.Window(5).leftBehind);
  EXPECT_EQ(f.ctx.Slot(5).SlotOpen, -1);
  EXPECT_FALSE(f.Port(4).hidden);

  // Opened again, the same window shows as it was.
  OpenScreen(f.ctx, entries.id);
  EXPECT_FALSE(f.ctx.Window(5).leftBehind);
  EXPECT_FALSE(f.Port(5).hidden);
  EXPECT_EQ(f.ctx.WinSlot, 5);
}

// A refusal that speaks of a window left with Esc brings it back as it was, without
// taking the user's current window away; windows on the screen, and closed ones, stay
// as they are.
TEST(LeaveWithEsc, ShownAgainForARefusalAsItWasWithTheCallersWindowStillCurrent) {
  ListFixture f;
  TestScreen list, entries;
  list.id = 4010;
  list.slot = 4;
  entries.id = 4050;
  entries.slot = 5;
  entries.rows = 30;
  f.Open(list);
  f.Open(entries);
  f.Key(5, kKeyDown);
  f.Key(5, kKeyDown);
  const int row = f.ctx.Slot(5).SlotRow;
  ASSERT_EQ(row, 3);
  f.ctx.RegisterScreen(entries.id, [&](ListContext& c) {
    entries.Run(c);
    if (c.ScreenKey == "esc") OpenScreen(c, list.id);
  });
  f.Key(5, kKeyEsc);
  ASSERT_TRUE(f.Port(5).hidden);
  ASSERT_EQ(f.ctx.WinSlot, 4);

  // The list on the screen: nothing to show.
  const int listSyncs = f.Port(4).syncs;
  ShowLeftWindowAgain(f.ctx, 4);
  EXPECT_EQ(f.Port(4).syncs, listSyncs);

  ShowLeftWindowAgain(f.ctx, 5);
  EXPECT_FALSE(f.Port(5).hidden);
  EXPECT_FALSE(f.ctx.Window(5).leftBehind);
  EXPECT_EQ(f.ctx.Slot(5).SlotOpen, -1);
  EXPECT_EQ(f.ctx.Slot(5).SlotRow, row) << "the cursor moved";
  EXPECT_EQ(f.ctx.Slot(5).SlotRowCount, 30);
  EXPECT_EQ(f.ctx.WinSlot, 4) << "the caller's window is no longer current";
  EXPECT_EQ(f.ctx.ScreenId, list.id);

  // Closed: it stays closed.
  ASSERT_TRUE(CloseListWindow(f.ctx, 5));
  const int syncs = f.Port(5).syncs;
  ShowLeftWindowAgain(f.ctx, 5);
  EXPECT_EQ(f.Port(5).syncs, syncs);
  EXPECT_TRUE(f.Port(5).closed);
}

}  // namespace
}  // namespace listwin::testing
