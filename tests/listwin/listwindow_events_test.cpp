#include <gtest/gtest.h>

#include <functional>

#include "ListTestSupport.h"
#include "listwin/ListEvents.h"

namespace listwin {
namespace {

using testing::ListFixture;
using testing::TestScreen;

// Records the services the events reach and answers from fields.
struct RecordingHooks : DetachedListHooks {
  std::vector<std::string> calls;
  int scrolls = 0;
  bool editorOpen = false;
  std::string changeMark = " ";
  int controlTotals = 0;
  std::string standard = "FRS102";
  int contentsIndex = 0;
  struct Popup {
    int row, col;
    bool selectFirst;
  };
  std::vector<Popup> popups;

  void ScrollWindow(ListContext& ctx) override {
    ++scrolls;
    ListWindowHooks::ScrollWindow(ctx);
  }
  bool CellEditorOpen(ListContext&) override { return editorOpen; }
  void SaveTBSummaries(ListContext&) override { calls.push_back("SaveTBSummaries"); }
  void SaveSettings(ListContext&) override { calls.push_back("SaveSettings"); }
  void SaveFontSets(ListContext&) override { calls.push_back("SaveFontSets"); }
  void FocusStartWindow(ListContext&) override { calls.push_back("FocusStartWindow"); }
  void ClearCodeListCompare(ListContext&) override { calls.push_back("ClearCodeListCompare"); }
  void ClearEntryLister(ListContext&) override { calls.push_back("ClearEntryLister"); }
  std::string ChangeMark() override { return changeMark; }
  void CloseFindReplace(ListContext&) override { calls.push_back("CloseFindReplace"); }
  int CheckControlTotals(ListContext&) override {
    calls.push_back("CheckControlTotals");
    return controlTotals;
  }
  void SaveLayoutIfChanged(ListContext&) override { calls.push_back("SaveLayoutIfChanged"); }
  void PaintToolbar(ListContext&) override { calls.push_back("PaintToolbar"); }
  void CloseNominalLedgerFile(ListContext&) override { calls.push_back("CloseNominalLedgerFile"); }
  void MeasureLayoutSection(ListContext&) override { calls.push_back("MeasureLayoutSection"); }
  std::string AccountsStandardCode() override { return standard; }
  PageRow PageRowInfo(int row) override { return {contentsIndex, "P1", "Profit", "line"}; }
  void OpenTagPopup(ListContext&, int row, int col, int, int, bool selectFirst) override {
    popups.push_back({row, col, selectFirst});
  }
};

// Columns A (1050 twips) and B (1155) with a column cursor; rows 270 twips high.
struct EventFixture : ListFixture {
  explicit EventFixture(int rows = 10, std::string keyString = "PHiU42EPEdRDLr", int slot = 1, int id = 3090) {
    ctx.hooks = &hooks;
    s.id = id;
    s.slot = slot;
    s.keys = std::move(keyString);
    s.columnSpec = ",,1,L,A,10,R,B,11,";
    s.rows = rows;
    Open(s);
  }
  SlotTables& T() { return ctx.Slot(s.slot); }
  ListWindow& W() { return ctx.Window(s.slot); }
  void Press(int x, int y, int button = kLeftButton, int picture = 0) {
    GridMouseDown(ctx, s.slot, picture, button, 0, x, y);
  }
  int LastKey() { return keys.sent.empty() ? 0 : keys.sent.back().key; }
  RecordingHooks hooks;
  TestScreen s;
};

TEST(GridMouse, ClickPicksRowAndColumnThroughTheScrollBarsAndRepaintsOnce) {
  EventFixture f;
  f.hooks.scrolls = 0;
  f.Press(1100, 3 * 270 + 10);
  EXPECT_EQ(f.T().SlotRow, 4);
  EXPECT_EQ(f.T().SlotCol, 2);
  EXPECT_EQ(f.W().Vscl1.value, 4);
  EXPECT_EQ(f.W().hscl1.value, 2);
  EXPECT_EQ(f.hooks.scrolls, 1);  // the row's change waits for the column's
  EXPECT_EQ(f.W().Panel[1].text, " row 4");

  // Row edges: a press on a row's bottom edge is that row; x on a border is the left column.
  struct Case {
    int x, y, row, col;
  };
  for (const Case& c : {Case{0, 0, 1, 1}, Case{1050, 270, 1, 1}, Case{1051, 271, 2, 2}, Case{5000, 2699, 10, 2}}) {
    f.Press(c.x, c.y);
    EXPECT_EQ(f.T().SlotRow, c.row) << c.y;
    EXPECT_EQ(f.T().SlotCol, c.col) << c.x;
  }
}

TEST(GridMouse, BelowTheLastPaintedRowGoesToTheNextRowOrTheLast) {
  {
    EventFixture f;  // all ten rows shown: a press below them stays on the last
    f.Press(10, 5000);
    EXPECT_EQ(f.T().SlotRow, 10);
  }
  {
    EventFixture f(200);
    int bottom = f.T().SlotShownBottom;
    ASSERT_LT(bottom, 200);
    f.Press(10, bottom * 270 + 1);
    EXPECT_EQ(f.T().SlotRow, bottom + 1);
    EXPECT_GT(f.T().SlotShownTop, 1);  // scrolled to show it
  }
  {
    EventFixture f(10, "PH00ffEPE0000E");  // no column cursor: only the row changes
    f.Press(1500, 270 * 5 + 1);
    EXPECT_EQ(f.T().SlotRow, 6);
    EXPECT_EQ(f.T().SlotCol, 1);
  }
}

TEST(GridMouse, PicturesOverTheGrid) {
  EventFixture f;
  f.Press(1500, 270 * 2 + 5);  // row 3, column 2
  ListWindow& w = f.W();
  int x = 1100, y = 270 * 2 + 100;
  EXPECT_EQ(GridPictureAt(w, x, y), 1);
  EXPECT_EQ(x, 1100 + w.Grid.left - w.Highlight.left);
  x = 10, y = 270 * 3 - 15;  // the bar across the row's foot, over the highlight
  EXPECT_EQ(GridPictureAt(w, x, y), 2);
  EXPECT_EQ(y, 15);  // the bar is the row's last two pixels
  x = 10, y = 10;
  EXPECT_EQ(GridPictureAt(w, x, y), 0);

  // A press on the bar is a press on the grid where the bar is.
  f.Press(2000, 0, kLeftButton, 2);
  EXPECT_EQ(f.T().SlotRow, 3);
  // A press on the highlight does not move; a right press outside slots 12 and 13 is ignored.
  f.Press(10, 0, kLeftButton, 1);
  f.Press(10, 270 * 7, kRightButton);
  EXPECT_EQ(f.T().SlotRow, 3);
  EXPECT_EQ(f.T().SlotCol, 2);
}

TEST(GridMouse, ClickOnTheCurrentCellActsAsEnterExceptInTheLayoutEditor) {
  EventFixture f;
  HighlightClick(f.ctx, 1);
  EXPECT_EQ(f.LastKey(), kKeyEnter);
  EventFixture layout(10, "PHiU42EPEdRDLr", 12, 1020);
  HighlightClick(layout.ctx, 12);
  EXPECT_TRUE(layout.keys.sent.empty());
}

TEST(GridMouse, RightPressOpensTheTagWindowInTheLayoutEditorAndThePageView) {
  EventFixture layout(10, "PHiU42EPEdRDLr", 12, 1020);
  layout.Press(1100, 270 * 4 + 1, kRightButton);
  ASSERT_EQ(layout.hooks.popups.size(), 1u);
  EXPECT_EQ(layout.hooks.popups[0].row, 5);
  EXPECT_EQ(layout.hooks.popups[0].col, 2);
  EXPECT_TRUE(layout.hooks.popups[0].selectFirst);

  layout.hooks.standard.clear();
  layout.Press(10, 10, kRightButton);
  EXPECT_EQ(layout.hooks.popups.size(), 1u);
  ASSERT_EQ(layout.dialogs.asked.size(), 1u);
  EXPECT_EQ(layout.dialogs.asked[0].title, "iXBRL not activated");
  EXPECT_EQ(layout.dialogs.asked[0].prompt,
            "First Layout must be 'XBRL' and Format named CA1, ABBR or other required name.");

  EventFixture page(60, "PHiU42EPEdRDLr", 13, 1040);
  page.Press(10, 270 * 2 + 1, kRightButton);  // not a formed row
  EXPECT_TRUE(page.hooks.popups.empty());
  EXPECT_EQ(page.T().SlotRow, 3);  // the cursor still moves
  page.hooks.contentsIndex = 4;
  page.Press(10, 10, kRightButton);
  ASSERT_EQ(page.hooks.popups.size(), 1u);
  EXPECT_FALSE(page.hooks.popups[0].selectFirst);
}

TEST(MouseWheel, TurnsArePagesEvenWithThePageButtonsHidden) {
  EventFixture f(200, "0H00ffE0E0000E");
  struct Case {
    int rotation, key;
  };
  for (const Case& c : {Case{120, kKeyPageUp}, Case{-120, kKeyPageDown}, Case{0, kKeyPageDown}}) {
    MouseWheel(f.ctx, 0, c.rotation);
    EXPECT_EQ(f.LastKey(), c.key) << c.rotation;
  }
  f.Key(1, kKeyPageDown);  // the queued key as it arrives
  EXPECT_GT(f.T().SlotRow, 1);
}

TEST(ColumnDrag, BorderDragResizesAndRecomputesTheEdges) {
  EventFixture f;
  ListWindow& w = f.W();
  int margin = f.T().SlotHeadingRect[0] * 15;
  int band = f.T().SlotHeadingRect[1] * 15 + 30;
  int border = margin + 1050;

  HeadingMouseMove(f.ctx, 1, 0, border, band);  // no button: nothing
  EXPECT_FALSE(w.sizingPointer);
  HeadingMouseMove(f.ctx, 1, kLeftButton, border - 20, band);  // beyond a pixel
  EXPECT_FALSE(w.sizingPointer);
  HeadingMouseMove(f.ctx, 1, kLeftButton, border + 10, band);
  EXPECT_TRUE(w.sizingPointer);
  EXPECT_EQ(w.sizingColumn, 1);
  HeadingMouseMove(f.ctx, 1, kLeftButton, border + 400, band);
  EXPECT_EQ(f.T().Width(1), 1450);
  EXPECT_EQ(f.T().Left(2), 1450);
  EXPECT_EQ(f.T().Left(3), 1450 + 1155);

  HeadingMouseMove(f.ctx, 1, kLeftButton, 100, band);  // past its left edge: 2 pixels
  EXPECT_EQ(f.T().Width(1), 30);
  EXPECT_EQ(f.T().Left(3), 30 + 1155);
  HeadingMouseMove(f.ctx, 1, kLeftButton, 99, band);  // too near the strip's left
  EXPECT_EQ(f.T().Width(1), 30);
  EXPECT_FALSE(w.sizingPointer);
  EXPECT_EQ(w.sizingColumn, 0);

  border = margin + 30 + 1155;  // column 2's border, dragged out of the band
  HeadingMouseMove(f.ctx, 1, kLeftButton, border, band);
  EXPECT_EQ(w.sizingColumn, 2);
  HeadingMouseMove(f.ctx, 1, kLeftButton, border + 300, band + w.picpnlHeight);
  EXPECT_EQ(f.T().Width(2), 1155);
  EXPECT_FALSE(w.sizingPointer);
  HeadingMouseMove(f.ctx, 1, kLeftButton, border, band);
  HeadingMouseUp(f.ctx, 1);
  EXPECT_FALSE(w.sizingPointer);
  EXPECT_TRUE(f.hooks.calls.empty());  // only the layout editor re-measures its lines
}

TEST(Closing, EachSlotDoesItsWorkAndSomeRefuse) {
  struct Case {
    int slot, screen;
    std::string changeMark;
    int controlTotals;
    bool closes;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {2, 2010, " ", 0, true, {"SaveTBSummaries"}},
      {3, 3010, " ", 0, true, {"SaveSettings", "SaveFontSets"}},
      {1, 3090, " ", 0, true, {"FocusStartWindow"}},  // no client open
      {1, 3130, " ", 0, true, {"ClearCodeListCompare"}},
      {1, 3140, " ", 0, true, {"ClearEntryLister"}},
      {5, 5010, " ", 1, true, {"CloseFindReplace"}},  // "Replace" goes with its entries
      {5, 5010, "*", 0, true, {"CloseFindReplace", "CheckControlTotals"}},
      {5, 5010, "*", 1, false, {"CloseFindReplace", "CheckControlTotals"}},
      {12, 1020, " ", 0, true, {"SaveLayoutIfChanged", "PaintToolbar"}},
      {6, 6020, " ", 0, true, {"CloseNominalLedgerFile"}},
  };
  for (const Case& c : cases) {
    ListFixture f;
    RecordingHooks hooks;
    f.ctx.hooks = &hooks;
    hooks.changeMark = c.changeMark;
    hooks.controlTotals = c.controlTotals;
    f.ctx.Slot(c.slot).SlotScreen = c.screen;
    f.ctx.Slot(c.slot).SlotOpen = -1;
    f.ctx.WinSlot = 4;  // another window is current
    EXPECT_EQ(QueryUnloadListWindow(f.ctx, c.slot), c.closes) << c.slot << " " << c.screen;
    EXPECT_EQ(f.ctx.Slot(c.slot).SlotOpen, c.closes ? 1 : -1) << c.slot;
    EXPECT_EQ(hooks.calls, c.calls) << c.slot << " " << c.screen;
  }
}

TEST(Closing, CellEditorFormatContentsAndTheStartWindow) {
  ListFixture f;
  RecordingHooks hooks;
  f.ctx.hooks = &hooks;
  hooks.editorOpen = true;  // a long text is being edited
  f.ctx.Slot(12).SlotOpen = -1;
  EXPECT_FALSE(QueryUnloadListWindow(f.ctx, 12));
  EXPECT_EQ(f.ctx.Slot(12).SlotOpen, -1);
  EXPECT_TRUE(hooks.calls.empty());
  hooks.editorOpen = false;

  // Format Contents with no format open: the screen gets "esc" and closes itself.
  TestScreen contents;
  contents.id = 1010;
  contents.slot = 9;
  contents.Register(f.ctx);
  f.ctx.Slot(9).SlotOpen = -1;
  f.ctx.WinSlot = 9;
  EXPECT_FALSE(QueryUnloadListWindow(f.ctx, 9));
  EXPECT_EQ(f.ctx.Slot(9).SlotOpen, -1);
  ASSERT_EQ(contents.events.size(), 1u);
  EXPECT_EQ(contents.events[0].key, "esc");

  // The Editor's file list hands Enter to the start window; Configuration opened from
  // the start window gives it the focus back.
  f.program.session.ClientRef = "C001";
  f.ctx.WinSlot = 1;
  f.ctx.ScreenId = 3100;
  f.ctx.Slot(1).SlotScreen = 3100;
  EXPECT_TRUE(QueryUnloadListWindow(f.ctx, 1));
  EXPECT_EQ(hooks.calls, std::vector<std::string>{"FocusStartWindow"});
  ASSERT_EQ(f.keys.sent.size(), 1u);
  EXPECT_EQ(f.keys.sent[0].key, kKeyEnter);
  hooks.calls.clear();
  f.program.ConfigOpenedFrom = "frm1";
  f.ctx.WinSlot = 3;
  EXPECT_TRUE(QueryUnloadListWindow(f.ctx, 3));
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"SaveSettings", "SaveFontSets", "FocusStartWindow"}));
}

// The program's close runs the same keeping duties as the user's, but meets none of the
// user's other refusals (an open cell editor, Format Contents finishing the close
// itself) and moves no focus; the caller's shared values stay.
TEST(Closing, TheProgramsCloseRunsTheDutiesWithoutRefusing) {
  struct Case {
    int slot, screen;
    std::string changeMark;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {2, 2010, " ", {"SaveTBSummaries"}},
      {3, 3030, " ", {"SaveSettings", "SaveFontSets"}},
      {1, 3090, " ", {}},  // no client open: the start window is not given the focus
      {1, 3100, " ", {}},  // the Editor's file list: no Enter for the start window
      {1, 3130, " ", {"ClearCodeListCompare"}},
      {1, 3140, " ", {"ClearEntryLister"}},
      {5, 4050, " ", {"CloseFindReplace"}},  // saved entries: the check is not asked
      {9, 1010, " ", {}},                    // no format open: no "esc" to the screen
      {12, 1020, " ", {"SaveLayoutIfChanged", "PaintToolbar"}},
      {6, 6020, " ", {"CloseNominalLedgerFile"}},
  };
  for (const Case& c : cases) {
    ListFixture f;
    RecordingHooks hooks;
    f.ctx.hooks = &hooks;
    TestScreen screen;
    screen.id = c.screen;
    screen.slot = c.slot;
    f.Open(screen);
    hooks.calls.clear();
    hooks.editorOpen = true;
    hooks.changeMark = c.changeMark;
    hooks.controlTotals = 1;
    f.ctx.WinSlot = c.slot;
    f.ctx.ScreenId = 4242;
    f.ctx.ScreenKey = "rtn";
    EXPECT_TRUE(CloseListWindow(f.ctx, c.slot)) << c.slot << " " << c.screen;
    EXPECT_EQ(f.ctx.Slot(c.slot).SlotOpen, 1) << c.slot << " " << c.screen;
    EXPECT_TRUE(f.Port(c.slot).closed) << c.slot << " " << c.screen;
    EXPECT_EQ(hooks.calls, c.calls) << c.slot << " " << c.screen;
    EXPECT_TRUE(screen.events.empty()) << c.slot << " " << c.screen;
    EXPECT_TRUE(f.keys.sent.empty()) << c.slot << " " << c.screen;
    EXPECT_EQ(f.ctx.WinSlot, c.slot);
    EXPECT_EQ(f.ctx.ScreenId, 4242);
    EXPECT_EQ(f.ctx.ScreenKey, "rtn");
    // Closed already: a second close runs nothing.
    CloseListWindow(f.ctx, c.slot);
    EXPECT_EQ(hooks.calls, c.calls) << c.slot << " " << c.screen;
  }
}

// The posting entries with unsaved changes meet the control-total check on the
// program's close too: a schedule that may not be left keeps its window (and its
// Replace window) open, and the close says so; a caller that has just run the check
// itself is not asked again.
TEST(Closing, TheProgramsCloseOfUnsavedEntriesMeetsTheCheck) {
  struct Case {
    std::string changeMark;
    int controlTotals;
    EntryCheck check;
    bool closes;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {" ", 1, EntryCheck::Run, true, {"CloseFindReplace"}},
      {"*", 0, EntryCheck::Run, true, {"CheckControlTotals", "CloseFindReplace"}},
      {"*", 1, EntryCheck::Run, false, {"CheckControlTotals"}},
      {"*", 1, EntryCheck::DoneByCaller, true, {"CloseFindReplace"}},
  };
  for (const Case& c : cases) {
    const std::string name = "mark '" + c.changeMark + "' check " + std::to_string(c.controlTotals) +
                             (c.check == EntryCheck::Run ? " run" : " done by caller");
    ListFixture f;
    RecordingHooks hooks;
    f.ctx.hooks = &hooks;
    TestScreen entries, list;
    entries.id = 4050, entries.slot = 5;
    list.id = 4010, list.slot = 4;
    f.Open(entries);
    f.Open(list);
    hooks.calls.clear();
    hooks.changeMark = c.changeMark;
    hooks.controlTotals = c.controlTotals;
    f.ctx.ScreenId = 4010;
    f.ctx.ScreenKey = "rtn";
    f.ctx.Choice = 7;
    EXPECT_EQ(CloseListWindow(f.ctx, 5, c.check), c.closes) << name;
    EXPECT_EQ(f.ctx.Slot(5).SlotOpen, c.closes ? 1 : -1) << name;
    EXPECT_EQ(f.Port(5).closed, c.closes) << name;
    EXPECT_FALSE(f.ctx.Window(5).closing) << name;
    EXPECT_EQ(hooks.calls, c.calls) << name;
    EXPECT_TRUE(entries.events.empty()) << name;
    // The caller's values are its own again, the check's answer included.
    EXPECT_EQ(f.ctx.WinSlot, 4) << name;
    EXPECT_EQ(f.ctx.ScreenId, 4010) << name;
    EXPECT_EQ(f.ctx.ScreenKey, "rtn") << name;
    EXPECT_EQ(f.ctx.Choice, 7) << name;
    if (c.closes) continue;
    // Once the schedule may be left, the next close closes it.
    hooks.controlTotals = 0;
    EXPECT_TRUE(CloseListWindow(f.ctx, 5)) << name;
    EXPECT_EQ(f.ctx.Slot(5).SlotOpen, 1) << name;
    EXPECT_TRUE(f.Port(5).closed) << name;
  }
}

// A duty that closes windows itself (its own among them) closes each once; a duty that
// fails is reported and the window closes all the same.
TEST(Closing, ADutyThatClosesWindowsOrFailsStillClosesOnce) {
  struct ClosingHooks : RecordingHooks {
    std::function<void(ListContext&)> onSave;
    void SaveTBSummaries(ListContext& ctx) override {
      RecordingHooks::SaveTBSummaries(ctx);
      if (onSave) onSave(ctx);
    }
  };
  ListFixture f;
  ClosingHooks hooks;
  f.ctx.hooks = &hooks;
  TestScreen tb, config;
  tb.id = 2010, tb.slot = 2;
  config.id = 3030, config.slot = 3;
  f.Open(tb);
  f.Open(config);
  hooks.calls.clear();
  hooks.onSave = [](ListContext& ctx) {
    CloseListWindow(ctx, 2);
    CloseListWindow(ctx, 3);
    throw core::AppError(61, "Disk full");
  };
  CloseListWindow(f.ctx, 2);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"SaveTBSummaries", "SaveSettings", "SaveFontSets"}));
  EXPECT_EQ(f.ctx.Slot(2).SlotOpen, 1);
  EXPECT_EQ(f.ctx.Slot(3).SlotOpen, 1);
  EXPECT_TRUE(f.Port(2).closed);
  EXPECT_FALSE(f.ctx.Window(2).closing);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_NE(f.dialogs.asked[0].prompt.find("Disk full"), std::string::npos) << f.dialogs.asked[0].prompt;

  // The user's close reports a failing duty the same way and closes.
  f.Open(tb);
  hooks.onSave = [](ListContext&) { throw core::AppError(61, "Disk full"); };
  EXPECT_TRUE(QueryUnloadListWindow(f.ctx, 2));
  EXPECT_EQ(f.ctx.Slot(2).SlotOpen, 1);
  EXPECT_EQ(f.dialogs.asked.size(), 2u);
}

}  // namespace
}  // namespace listwin
