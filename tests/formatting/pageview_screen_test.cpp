// The accounts page view driven through the list-window contract without a display:
// where it opens, the keys that leave it, editing the layout behind a row, and what it
// answers the window about the pages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/QuietAccountsLinks.h"
#include "FakeUi.h"
#include "formatting/FormingDriver.h"
#include "formatting/PageViewScreen.h"
#include "listwin/ListEvents.h"
#include "listwin/ListTestSupport.h"
#include "listwin/RowPainter.h"

namespace formatting::testing {
namespace {

using listwin::testing::ListFixture;

class RecordingLinks : public QuietAccountsLinks {
 public:
  struct Opened {
    int contents, startRow, page;
  };
  std::vector<Opened> layouts;
  AccountsContext* acc = nullptr;
  void OpenLayout(listwin::ListContext& ctx) override {
    // OpenLayout reads the entry from Choice.
    layouts.push_back({ctx.Choice, ctx.StartRow, acc->view.CurrentPage});
  }
};

class RecordingDrawer : public FormedLineDrawer {
 public:
  struct Drawn {
    int row, contents;
    std::string text;
    int y, height, fieldRow;
  };
  std::vector<Drawn> rows;
  void DrawFormedLine(listwin::ListContext&, platform::Surface&, const FormedRowDrawing& r) override {
    rows.push_back({r.PageRow, r.ContentsIndex, std::string(r.LineText), r.Y, r.Height, r.Fields->DrawnRow});
  }
};

// Two entries paged onto two pages. Entry 1 has lines 1501-1502 (display rows 1501-1502),
// entry 2 lines 1503-1505; their Spare words are the layout lines 1, 2 / 1, 2, 3.
//   page 1: rows 1, 2 entry 1; row 3 filler
//   page 2: row 4 entry 1's header repeated; rows 5-7 entry 2
class PageView : public ::testing::Test {
 protected:
  void SetUp() override {
    SizeFormattingTables(state, 5, 5, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.Formats[1].FormatFileName = "STATUT  ";
    state.FormatCount = 1;
    state.CurrentFormat = 1;
    state.ContentsCount = 2;
    const char* names[] = {"", "COVER   ", "NOTES   "};
    for (int k = 1; k <= 2; ++k) {
      state.Contents[k].LayoutFileName = names[k];
      state.Contents[k].PageSettings = NewLayoutPageSettings();
      state.Contents[k].FontSetCode = 12;  // beyond the 9 sets: font set 2
    }
    state.Contents[1].LineCount = 2;
    state.Contents[2].LineCount = 3;
    const int spare[] = {1, 2, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
      state.LineTable[1501 + i].Text = "\x01line " + std::to_string(i + 1) + "\x01" + "2";
      state.LineTable[1501 + i].Spare = static_cast<int16_t>(spare[i]);
      state.RowMap[1501 + i] = 1501 + i;
    }
    const PageMapRow rows[] = {{1, 1501, 240}, {1, 1502, 240}, {0, 0, 480},  {-1, 1501, 240},
                               {2, 1503, 240}, {2, 1504, 360}, {2, 1505, 240}};
    for (int r = 0; r < 7; ++r) pages.PageMap[r + 1] = rows[r];
    pages.PageTable[0][1] = 3;
    pages.PageTable[0][2] = 7;
    pages.PageTable[1][1] = 1;
    pages.PageTable[1][2] = 2;
    pages.PageCount = 2;
    pages.PageRowCount = 7;

    f.program.fonts.FontSets.resize(10);
    f.program.fonts.FontSetNames.resize(10);
    links.acc = &acc;
    f.ctx.hooks = &forward;
    RegisterAccountsPageView(f.ctx, screen);
    for (int id : {kFormatContentsScreen, kAccountsOptionsScreen})
      f.ctx.RegisterScreen(id, [this, id](listwin::ListContext&) { opened.push_back(id); });
  }

  void Send(const std::string& key, int row = 0) {
    f.ctx.ScreenId = kPageViewScreen;
    f.ctx.ScreenKey = key;
    f.ctx.CurRow = row;
    if (row > 0) f.ctx.Slot(kPageViewSlot).SlotRow = row;  // the window's cursor, as its keys leave it
    listwin::DispatchScreen(f.ctx);
  }

  ListFixture f;
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  FakeUi ui;
  AccountsContext acc{state, pages, client, view, ui};
  RecordingLinks links;
  RecordingDrawer drawer;
  PageViewHooks hooks{acc, drawer};
  listwin::Detached<formatting::PageViewListHooks> forward{hooks, state};
  int formingMode = kFormWholeFormat;
  AccountsPageView screen{acc, links, hooks, formingMode};
  std::vector<int> opened;
};

TEST_F(PageView, NothingPagedGoesToFormatContents) {
  pages.PageRowCount = 0;
  pages.PageCount = 0;
  Send("open");
  EXPECT_EQ(opened, std::vector<int>{kFormatContentsScreen});
  EXPECT_EQ(f.ctx.ScreenKey, "open");
  EXPECT_NE(f.ctx.Slot(kPageViewSlot).SlotOpen, -1);
}

TEST_F(PageView, OpensAtTheEntryInHandOnThePageLastShown) {
  view.CurrentPage = 2;
  f.ctx.draw.DrawnContents = 5;
  state.CurrentContents = 2;
  Send("open");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(f.ctx.WinCaption, "Accounts: STATUT");
  EXPECT_EQ(f.ctx.WinLabel1, " ");
  EXPECT_EQ(f.ctx.WinLabel2, " ");
  const listwin::SlotTables& t = f.ctx.Slot(kPageViewSlot);
  EXPECT_EQ(t.SlotKeys, "PHiU42EPEdRDLr");
  EXPECT_EQ(t.SlotOpen, -1);
  EXPECT_EQ(t.SlotRowCount, 7);
  EXPECT_EQ(t.SlotMode, 1);
  EXPECT_EQ(f.ctx.StartRow, 5);  // the page's first row of entry 2, not its repeated header
  EXPECT_EQ(t.SlotRow, 5);

  // The rows on the screen were drawn through the drawer, with the settings of their
  // entry loaded on the way (an out-of-range font set is set 2).
  ASSERT_FALSE(drawer.rows.empty());
  EXPECT_EQ(hooks.LayoutFontSet, 2);
  EXPECT_GT(hooks.ColumnCount, 0);
  for (const auto& d : drawer.rows) {
    EXPECT_EQ(d.fieldRow, d.row);
    EXPECT_EQ(d.text.empty(), d.contents == 0) << d.row;
  }
  EXPECT_EQ(f.ctx.draw.DrawnContents, std::abs(drawer.rows.back().contents));
}

TEST_F(PageView, CurrentPageIsBroughtWithinThePages) {
  struct Case {
    int page, contents, startRow, pageAfter;
  } cases[] = {
      {0, 0, 1, 1},
      {1, 2, 1, 1},  // entry 2 has no row on page 1: its first row
      {2, 1, 4, 2},  // a repeated header row is not the entry's own
      {3, 2, 5, 2},  // one past the last page, as F2 on the last row could leave it
      {60, 0, 4, 2},  // from an earlier, longer paging
      {-4, 0, 1, 1},
  };
  for (const Case& c : cases) {
    view.CurrentPage = c.page;
    state.CurrentContents = c.contents;
    Send("open");
    EXPECT_EQ(f.ctx.StartRow, c.startRow) << c.page;
    EXPECT_EQ(view.CurrentPage, c.pageAfter) << c.page;
    // The window stays open: it is scrolled to the row.
    EXPECT_EQ(f.ctx.Slot(kPageViewSlot).SlotRow, c.startRow) << c.page;
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(PageView, AfterReformingTheEditedLayoutOpensAtTheEditorsLine) {
  // The editor's cursor is on layout line 3 of entry 2; its row lies on page 2 while
  // the view would open on page 1.
  formingMode = kFormEditedLayout;
  state.EditedContents = 2;
  f.ctx.Slot(kLayoutEditorSlot).SlotRow = 40;
  state.RowMap[40] = 3;
  view.CurrentPage = 1;
  state.CurrentContents = 1;
  Send("open");
  EXPECT_EQ(f.ctx.Window(kPageViewSlot).Vscl1.value, 7);
  EXPECT_EQ(formingMode, 0);

  // Any other mode leaves the view where the page puts it.
  formingMode = kFormWholeFormat;
  Send("open");
  EXPECT_EQ(formingMode, kFormWholeFormat);
}

TEST_F(PageView, EditorCaption) {
  state.CurrentFormat = 0;
  state.FormatName = "ACCTS24";
  Send("open");
  EXPECT_EQ(f.ctx.WinCaption, "Editor: ACCTS24");
}

TEST_F(PageView, EditKeysOpenTheLayoutBehindTheRow) {
  Send("open");
  Send("f2", 3);  // a filler row
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_TRUE(links.layouts.empty());

  f.ctx.Choice = 2;  // left by the Format Contents
  Send("f2", 4);  // entry 1's header repeated on page 2 opens entry 1
  Send("f9", 6);
  ASSERT_EQ(links.layouts.size(), 2u);
  EXPECT_EQ(links.layouts[0].contents, 1);
  EXPECT_EQ(links.layouts[0].startRow, 1);
  EXPECT_EQ(links.layouts[0].page, 2);
  EXPECT_EQ(links.layouts[1].contents, 2);
  EXPECT_EQ(links.layouts[1].startRow, 2);

  // In the Editor the row is the formed line's place in section 2: SectionLimit(1) + its
  // place among the lines of entry 2 (1504 - 1500 - 2 lines of entry 1).
  state.ProductionMode = kProductionText;
  Send("f2", 6);
  EXPECT_EQ(links.layouts.back().startRow, 252);

  // Without the Layouts right both keys only beep.
  state.FormatReadOnly = 1;
  Send("f2", 5);
  Send("f9", 5);
  EXPECT_EQ(ui.beeps, 3);
  EXPECT_EQ(links.layouts.size(), 3u);
}

TEST_F(PageView, MenuAndEscLeaveForTheirScreens) {
  Send("open");
  Send("f4", 6);
  EXPECT_EQ(view.CurrentPage, 2);
  Send("print", 2);
  EXPECT_EQ(view.CurrentPage, 1);
  Send("esc", 2);
  Send("rtn", 2);  // ignored
  EXPECT_EQ(opened, (std::vector<int>{kAccountsOptionsScreen, kAccountsOptionsScreen, kFormatContentsScreen}));
}

TEST_F(PageView, HooksAnswerFromThePages) {
  auto info = hooks.PageRowInfo(4);
  EXPECT_EQ(info.contentsIndex, -1);
  EXPECT_EQ(info.fileName, "COVER   ");
  EXPECT_EQ(info.lineText, state.LineTable[1501].Text);
  EXPECT_EQ(hooks.PageRowInfo(3).contentsIndex, 0);
  EXPECT_TRUE(hooks.PageRowInfo(3).lineText.empty());
  EXPECT_EQ(hooks.PageRowInfo(8).contentsIndex, 0);  // past the rows in use
  EXPECT_EQ(hooks.FormedRowHeight(f.ctx, 6), 360);
  EXPECT_EQ(hooks.PageCount(), 2);
  EXPECT_EQ(hooks.PageLastRow(0), 0);
  EXPECT_EQ(hooks.PageLastRow(2), 7);
  EXPECT_EQ(hooks.PageLastRow(3), 0);
  EXPECT_EQ(screen.PageOfRow(3), 1);
  EXPECT_EQ(screen.PageOfRow(4), 2);

  // The field codes see the pages; a new paging is seen at once.
  EXPECT_EQ(hooks.Fields().PageCount(), 2);
  EXPECT_EQ(hooks.Fields().Pages[2].LastRow, 7);
  pages.PageTable[0][2] = 6;
  pages.PageRowCount = 6;
  EXPECT_EQ(hooks.Fields().Pages[2].LastRow, 6);

  // Damaged page settings are reported and leave no columns.
  state.Contents[2].PageSettings = "short";
  hooks.LoadPageSettings(f.ctx, 2);
  EXPECT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(hooks.ColumnCount, 0);
  EXPECT_EQ(f.ctx.draw.DrawnContents, 2);
}

// The page view's hooks with the tag window's opening recorded.
class TagPopupHooks : public listwin::Detached<formatting::PageViewListHooks> {
 public:
  using listwin::Detached<formatting::PageViewListHooks>::Detached;
  std::vector<int> columns;
  void OpenTagPopup(listwin::ListContext&, int, int col, int, int, bool) override { columns.push_back(col); }
};

TEST_F(PageView, RightPressTagsTheLayoutColumnDrawnUnderThePointer) {
  // Entry 1's first column is 40 characters, entry 2's 4; each row shows its own
  // entry's four columns at 105 twips a character. Entry 2: column 1 from 0, 2 from
  // 420, 3 from 3570, 4 from 3990 to 5145. Entry 1: column 2 from 4200. The last row
  // is entry 1's again.
  state.Contents[1].PageSettings = NewLayoutPageSettings(40);
  pages.PageMap[7] = {1, 1502, 240};
  state.AccountsStandardCode = "FRS102";
  TagPopupHooks tagHooks{hooks, state};
  f.ctx.hooks = &tagHooks;
  view.CurrentPage = 2;
  Send("open");
  const listwin::SlotTables& t = f.ctx.Slot(kPageViewSlot);
  ASSERT_EQ(t.SlotOpen, -1);
  ASSERT_EQ(drawer.rows.back().contents, 1);  // the entry drawn last

  struct Case {
    int row, scroll, x, col;
  };
  const Case cases[] = {
      {5, 1, 4000, 4},     // entry 2's figure column
      {5, 1, 3000, 2},     // its text column
      {5, 1, 9000, 4},     // right of the last column
      {4, 1, 4000, 1},     // entry 1's header row, drawn with entry 1's columns
      {4, 1, 4300, 2},
      {5, 3000, 1000, 4},  // the page scrolled left by 3000 twips
      {5, 3000, 300, 2},
  };
  for (const Case& c : cases) {
    const int y = listwin::RowsHeight(f.ctx, t.SlotShownTop, c.row - 1) + 20;
    listwin::GridMouseDown(f.ctx, kPageViewSlot, 0, listwin::kLeftButton, 0, 0, y);
    // The page is scrolled and drawn again: the last row drawn is entry 1's.
    f.ctx.Window(kPageViewSlot).hscl1.value = c.scroll;
    f.ctx.CurRow = 7;
    hooks.DrawFormedLine(f.ctx);
    listwin::GridMouseDown(f.ctx, kPageViewSlot, 0, listwin::kRightButton, 0, c.x, y);
    ASSERT_FALSE(tagHooks.columns.empty());
    EXPECT_EQ(t.SlotRow, c.row) << c.x;
    EXPECT_EQ(tagHooks.columns.back(), c.col) << "row " << c.row << " x " << c.x << " scroll " << c.scroll;
  }
  EXPECT_EQ(tagHooks.columns.size(), std::size(cases));
}

}  // namespace
}  // namespace formatting::testing
