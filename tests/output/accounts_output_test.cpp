// The accounts output on a recording surface: measuring formed lines and unloading the
// side windows (with the Accounts Options popup).
#include <gtest/gtest.h>

#include "formatting/AccountsScreens.h"
#include "listwin/ListTestSupport.h"
#include "listwin/ListWindow.h"
#include "output/AccountsOutput.h"

namespace output {
namespace {

using platform::RecordingSurface;

// A formed line written out by hand: Chr(1), then per column its attribute items, text,
// Chr(1) and the column character.
std::string F(const std::vector<std::pair<int, std::string>>& cells) {
  std::string s = "\x01";
  for (const auto& [n, text] : cells) s += text + "\x01" + static_cast<char>('0' + n);
  return s;
}

class AccountsOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.program.TwipsPerPixelX = 15;
    f.program.fonts.FontSets.resize(3);
    f.program.fonts.FontSets[1].LineHeight = 240;
    f.program.fonts.FontSets[2].LineHeight = 0;  // not measured yet
    measuring.textHeight = 200;
    target.textHeight = 200;
    // Widths in whole pixels: columns start at 0, 450, 3450, 3900, 5100, 5250.
    page.ColumnWidths = {0, 450, 3000, 450, 1200, 150, 1200};
    page.PageWidth = 6450;
  }
  listwin::testing::ListFixture f;
  RecordingSurface measuring, target;
  formatting::PageLayoutValues page;
};

TEST_F(AccountsOutputTest, MeasuresOneLineTimesTheWrappedLinesOfColumnTwo) {
  page.ColumnWidths[2] = 1000;  // 910 twips of text: nine characters of 100
  page.StandardColumns = 6;
  // A cell is as high as "A" (200 on the measuring surface); a line without text takes
  // its font set's line height (240 stored for set 1; set 2 unmeasured: "A").
  struct Case {
    std::string line;
    int fontSet, height;
  } cases[] = {
      {"", 1, 240},
      {"\x03\x02" "\x01Sales\x01", 1, 240},  // a graph line is not split
      {"\x01", 2, 200},
      {F({{2, "Turnover"}, {4, "1,234 "}}), 1, 200},
      {F({{2, "aaaa bbbb cccc"}, {4, "1 "}}), 1, 400},  // a filled column 4: column 2 alone
      {F({{2, "aaaa bb<P> cccc"}, {4, "1 "}}), 1, 400},  // "<P>" measures as "00": not three lines
      {F({{2, "aaaa <UK>cc"}, {4, "1 "}}), 1, 400},  // not a code: measured as it stands, not as "00"
      {F({{2, "aaaa bbbb cccc"}}), 1, 200},  // empty columns after it: 4000 twips, one line
      {F({{2, "aaaa\r\nbbbb\r\ncccc"}}), 1, 600},
      {F({{1, "long text in column one only"}}), 2, 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeasureLineHeight(f.ctx, measuring, c.line, page, c.fontSet), c.height) << c.line;
  // A text column 400 twips wide or narrower never wraps.
  page.ColumnWidths[2] = 400;
  EXPECT_EQ(MeasureLineHeight(f.ctx, measuring, F({{2, "aaaa bbbb cccc"}, {4, "1 "}}), page, 1), 200);

  AccountsOutput out(f.ctx, measuring);
  EXPECT_EQ(out.MeasureLineHeight(F({{2, "aaaa bbbb cccc"}}), page, 1), 200);
}

TEST_F(AccountsOutputTest, UnloadSideWindowsClosesSlotsTwelveThirteenAndNine) {
  listwin::testing::TestScreen screens[3];
  const int slots[] = {formatting::kLayoutEditorSlot, formatting::kPageViewSlot, formatting::kFormatContentsSlot};
  const int ids[] = {formatting::kLayoutEditorScreen, formatting::kPageViewScreen, formatting::kFormatContentsScreen};
  for (int i = 0; i < 3; ++i) {
    screens[i].id = ids[i];
    screens[i].slot = slots[i];
    f.Open(screens[i]);
  }
  listwin::testing::TestScreen other;
  other.id = 4010;
  other.slot = 4;
  f.Open(other);
  formatting::FormattingState state;
  state.ReformNeeded = 0;
  UnloadSideWindows(f.ctx, state);
  for (int s : slots) EXPECT_EQ(f.ctx.Slot(s).SlotOpen, 1) << s;
  EXPECT_EQ(f.ctx.Slot(4).SlotOpen, -1);
  EXPECT_EQ(state.ReformNeeded, 1);
  UnloadSideWindows(f.ctx, state);  // nothing open: nothing happens
  EXPECT_EQ(f.ctx.Slot(9).SlotOpen, 1);
}

// The Accounts Options popup acts on the formed accounts and goes with them; another
// screen in its slot (Format Options, which unloads the side windows itself) stays.
TEST_F(AccountsOutputTest, UnloadSideWindowsClosesTheAccountsOptionsPopupOnly) {
  for (int id : {formatting::kAccountsOptionsScreen, formatting::kFormatOptionsScreen}) {
    SCOPED_TRACE(id);
    listwin::testing::TestScreen popup;
    popup.id = id;
    popup.slot = 1;
    f.Open(popup);
    formatting::FormattingState state;
    UnloadSideWindows(f.ctx, state);
    EXPECT_EQ(f.ctx.Slot(1).SlotOpen, id == formatting::kAccountsOptionsScreen ? 1 : -1);
    listwin::CloseListWindow(f.ctx, 1);
  }
}

}  // namespace
}  // namespace output
