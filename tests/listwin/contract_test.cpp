/*
 * Checks the contract between the list windows and the screens behind them. The first tests parse
 * a column spec and a key string, which need no window. The dispatcher tests set ScreenId,
 * ScreenKey and sometimes the current row, column or window in the fixture's context, call
 * DispatchScreen, then read what the test screen recorded and what the scripted dialogs were
 * asked. Both lists grow from call to call, so a loop clears the asked messages before each case
 * that counts them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/Error.h"
#include "ListTestSupport.h"

namespace listwin {
namespace {

using testing::ListFixture;
using testing::TestScreen;

// Builds three leading fields, then one triple of alignment, heading and width per column. For n =
// 2 it gives ",,1,R,H1,1,R,H2,1,", so at 100 twips a character each column is 100 wide.
std::string ManyColumns(int n) {
  std::string spec = ",,1,";
  for (int c = 1; c <= n; ++c) spec += "R,H" + std::to_string(c) + ",1,";
  return spec;
}

TEST(ColumnSpec, ParsesTriplesIntoColumnsOfWholeTwips) {
  struct Case {
    std::string spec;
    int charWidth;
    int count;
    std::vector<int> widths;  // columns 1..
    std::vector<std::string> align, heading;
  };
  const Case cases[] = {
      {",,1,L,Title,30,L,Entry,7,", 105, 2, {3150, 735}, {"L", "L"}, {"Title", "Entry"}},
      // Halves go to the even neighbour: 787.5 -> 788, 262.5 -> 262, 52.5 -> 52.
      {",,1,R,Amt,7.5,C,X,2.5,L,Y,.5,", 105, 3, {788, 262, 52}, {"R", "C", "L"}, {"Amt", "X", "Y"}},
      {"L,,1,C,TB,4,C,A/C's,5,L,Files,50,", 90, 3, {360, 450, 4500}, {"C", "C", "L"}, {"TB", "A/C's", "Files"}},
      // Empty fields anywhere; an empty width is 0.
      {",,1,,,5,R,,,", 105, 2, {525, 0}, {"", "R"}, {"", ""}},
      {"", 105, 0, {}, {}, {}},
      // A last triple without its width is not a column.
      {",,1,L,A,5,R,B", 105, 1, {525}, {"L"}, {"A"}},
  };
  for (const Case& c : cases) {
    ParsedColumns p = ParseColumnSpec(c.spec, c.charWidth);
    EXPECT_EQ(p.SlotColCount, c.count) << c.spec;
    // Running sum of the widths before column i + 1. In the first case 30 * 105 = 3150 and 7 * 105
    // = 735, so the left edges are 0 and 3150, and the entry after the last column holds 3885.
    int left = 0;
    for (size_t i = 0; i < c.widths.size(); ++i) {
      // The expected lists count from 0 but the parsed columns from 1. Row 0 of SlotColumns holds
      // widths and row 1 left edges.
      EXPECT_EQ(p.SlotColumns[0][i + 1], c.widths[i]) << c.spec << " column " << i + 1;
      EXPECT_EQ(p.SlotColumns[1][i + 1], left) << c.spec << " column " << i + 1;
      EXPECT_EQ(p.SlotAlign[i + 1], c.align[i]);
      EXPECT_EQ(p.SlotHeading[i + 1], c.heading[i]);
      left += c.widths[i];
    }
    EXPECT_EQ(p.SlotColumns[1][c.widths.size() + 1], left) << c.spec << ": right edge of the last column";
  }
}

TEST(ColumnSpec, ReadsThirtyColumnsAndNoMore) {
  ParsedColumns p = ParseColumnSpec(ManyColumns(30), 100);
  EXPECT_EQ(p.SlotColCount, 30);
  EXPECT_EQ(p.SlotHeading[30], "H30");
  EXPECT_EQ(p.SlotColumns[1][31], 3000);

  // Columns past the thirtieth are dropped without an error, and the right edge stays at 30 * 100
  // = 3000.
  ParsedColumns more = ParseColumnSpec(ManyColumns(40), 100);
  EXPECT_EQ(more.SlotColCount, 30);
  EXPECT_EQ(more.SlotColumns[1][31], 3000);
}

TEST(KeyString, DecidesButtonsAndTheColumnCursor) {
  struct Case {
    std::string keys;
    std::string shown;  // one character per button: 1 shown
    bool columnCursor;
  };
  const Case cases[] = {
      {"PH00ffEPE0000E", "11000011100001", false},
      {"PHiU42EPEdRDLr", "11011111101110", true},
      {"PH0040EPE0000R", "11001011100001", false},
      {"", "00000000000000", false},
      {"  [Z9a\xA3", "11011000000000", false},  // a blank and "Z" sort at or below "Z"
  };
  for (const Case& c : cases) {
    std::string shown;
    // Button n goes by the n-th character: "0", anything sorting above "Z" and a position past the
    // end of the string all hide it. In "PH0040EPE0000R" the "4" therefore shows button 5.
    for (int n = 1; n <= 14; ++n) shown += KeyButtonShown(c.keys, n) ? '1' : '0';
    EXPECT_EQ(shown, c.shown) << c.keys;
    EXPECT_EQ(KeyColumnCursor(c.keys), c.columnCursor) << c.keys;
  }
  EXPECT_STREQ(ButtonKeystroke(8), "{PgDn}");
  EXPECT_STREQ(ButtonCaption(7), "OK Esc");
}

TEST(Dispatcher, AnIdWithoutAScreenGivesTheS1700Message) {
  ListFixture f;
  TestScreen screen;
  screen.Register(f.ctx);
  for (int id : {9999, 4050}) {  // outside the table; in the table but not registered yet
    f.dialogs.asked.clear();
    f.ctx.ScreenId = id;
    f.ctx.ScreenKey = "rtn";
    DispatchScreen(f.ctx);
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].prompt, "s1700 No entry for " + std::to_string(id));
    EXPECT_EQ(f.dialogs.asked[0].title, "s1700");
    EXPECT_EQ(f.dialogs.asked[0].buttonSet, 0);
    EXPECT_EQ(f.dialogs.asked[0].helpTopic, 7060);
  }
  EXPECT_TRUE(screen.events.empty());
  // Registering an id outside the table throws, whereas dispatching one only shows a message.
  EXPECT_THROW(f.ctx.RegisterScreen(9999, [](ListContext&) {}), core::AppError);
}

TEST(Dispatcher, HandsTheContractOverUnchanged) {
  ListFixture f;
  TestScreen screen;
  screen.Register(f.ctx);
  f.ctx.ScreenId = 3090;
  f.ctx.ScreenKey = "f4";
  f.ctx.CurRow = 7;
  f.ctx.CurCol = 2;
  DispatchScreen(f.ctx);
  // Exactly one call, with key, row and column as they were set.
  EXPECT_EQ(screen.events, (std::vector<TestScreen::Event>{{"f4", 7, 2}}));
  EXPECT_EQ(FindScreenId(1050)->slot, 14);
  EXPECT_EQ(ScreenIds.size(), 35u);
}

TEST(Dispatcher, ScreensNotBuiltYetSayWhichAndUnknownIdsKeepTheS1700Message) {
  ListFixture f;
  TestScreen built;  // 3090 has its procedure: the stand-ins leave it alone
  built.Register(f.ctx);
  RegisterStandInScreens(f.ctx);
  // Afterwards each id in the table has a procedure, so only ids outside it can still reach the
  // s1700 message.
  for (const ScreenIdEntry& e : ScreenIds) EXPECT_EQ(f.ctx.screens.count(e.id), 1u) << e.id;

  struct Case {
    int id;
    std::string key, prompt, title;
    int help;
  };
  const Case cases[] = {
      {2010, "open", "Trial balance is not available yet.", "Trial balance", 2010},
      {3030, "open", "Configuration is not available yet.", "Configuration", 3030},
      {6020, "print", "", "", 0},  // a stand-in answers "open" only
      {4050, "", "", "", 0},       // and never a cell-text request
      {9999, "open", "s1700 No entry for 9999", "s1700", 7060},
      {3090, "open", "", "", 0},   // the built screen opens its window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    f.dialogs.asked.clear();
    // Set again for each case, since opening the built screen may change the current window.
    f.ctx.WinSlot = 4;
    f.ctx.ScreenId = c.id;
    f.ctx.ScreenKey = c.key;
    DispatchScreen(f.ctx);
    if (c.prompt.empty()) {
      EXPECT_TRUE(f.dialogs.asked.empty());
      continue;
    }
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].prompt, c.prompt);
    EXPECT_EQ(f.dialogs.asked[0].title, c.title);
    EXPECT_EQ(f.dialogs.asked[0].buttonSet, platform::kButtonsOk);
    EXPECT_EQ(f.dialogs.asked[0].helpTopic, c.help);
    EXPECT_EQ(f.ctx.WinSlot, 4);  // a stand-in has no window to make current
  }
  // The 3090 case really opened its window, so its silence was not a skipped call.
  EXPECT_EQ(f.ctx.Slot(1).SlotOpen, -1);
  EXPECT_EQ(f.ctx.ModalDepth, 0);
}

TEST(Dispatcher, CallsNoScreenWhileABoxIsUp) {
  ListFixture f;
  TestScreen screen;
  screen.Register(f.ctx);
  for (bool desktopModal : {false, true}) {
    // Lives for one pass of the loop, so its destructor takes the box down before the depth is
    // checked at the end.
    std::optional<ModalBox> box;
    if (desktopModal) f.host.modalUp = true;
    else box.emplace(f.ctx);
    for (int id : {3090, 9999}) {  // neither the screen nor the s1700 message
      f.ctx.ScreenId = id;
      f.ctx.ScreenKey = "rtn";
      DispatchScreen(f.ctx);
    }
    f.host.modalUp = false;
  }
  EXPECT_TRUE(screen.events.empty());
  EXPECT_TRUE(f.dialogs.asked.empty());
  EXPECT_EQ(f.ctx.ModalDepth, 0);
}

TEST(Dispatcher, ErrorReportReadsTheContract) {
  ListFixture f;
  f.ctx.ScreenId = 3030;
  f.ctx.WinSlot = 3;
  f.ctx.HelpId = 3030;
  // Takes the error number and line as arguments, while screen, window and help id come from the
  // context set above.
  ErrorVariables e = f.ctx.ErrorContext(53, 120);
  EXPECT_EQ(ErrorTitle(e.ErrNumber, e.ScreenId, e.WinSlot, e.ErrLine), "Error 53 mo 3030 f 3 el 120");
  EXPECT_EQ(e.HelpId, 3030);
}

}  // namespace
}  // namespace listwin
