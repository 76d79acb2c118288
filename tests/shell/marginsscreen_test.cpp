// The printer margins screen driven through the list-window contract: the cells in the
// unit in force, margins typed in inches or centimetres, the scale mode, and the page
// of the accounts following a margin change.
#include <gtest/gtest.h>

#include <algorithm>

#include "ConfigRig.h"
#include "formatting/PagingEngine.h"
#include "shell/MarginsScreen.h"

namespace shell::testing {
namespace {

// A reply that clears the prompt's text and types `text` before Enter.
std::string Typed(const std::string& text) { return "{backspace 6}" + text + "{enter}"; }

// Fills the settings before opening the screen, so each test starts from the same values. Index 1
// of LeftMargins is the scale mode, and indexes 2 and 3 hold the margins of the window's columns 2
// and 3. 720 twips are half an inch, at 1440 to the inch. The configuration screen is replaced by
// a recorder of the events it receives.
struct MarginsRig : ConfigRig {
  MarginsRig() : ConfigRig("margins") {
    RegisterMarginsScreen(ctx, margins);
    ctx.RegisterScreen(kConfigurationScreen, [this](listwin::ListContext& c) { configEvents.push_back(c.ScreenKey); });
    program.settings.LeftMargins = {0, 1, 720, 720};
    program.settings.RightMargins = {0, 1, 720, 720};
    program.settings.TopMargins = {0, 0, 720, 720};
    program.settings.BottomMargins = {0, 0, 720, 720};
    Open(kMarginsScreen);
  }
  bool SideWindowsUnloaded() const {
    return std::find(links.calls.begin(), links.calls.end(), "unload side windows") != links.calls.end();
  }

  // Built after the ConfigRig base, whose prompts and links it is given, and before the
  // constructor body that registers it.
  MarginsScreen margins{prompts, links};
  std::vector<std::string> configEvents;
};

TEST(MarginsScreen, OpensFiveRowsInTheUnitInForce) {
  MarginsRig rig;
  EXPECT_EQ(rig.ctx.WinCaption, "Printer margins");
  const listwin::SlotTables& t = rig.ctx.Slot(kSettingsSlot);
  EXPECT_EQ(t.SlotScreen, kMarginsScreen);
  EXPECT_EQ(t.SlotRowCount, 5);
  EXPECT_EQ(t.SlotColCount, 3);
  EXPECT_EQ(t.SlotHeading[3], "Accounts");

  const std::vector<std::vector<std::string>> inches = {{"Scale mode", "inches", "inches"},
                                                        {"Left margin", "0.50", "0.50"},
                                                        {"Right margin", "0.50", "0.50"},
                                                        {"Top margin", "0.50", "0.50"},
                                                        {"Bottom margin", "0.50", "0.50"}};
  for (int row = 1; row <= 5; ++row)
    for (int col = 1; col <= 3; ++col)
      EXPECT_EQ(rig.Cell(row, col), inches[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)]);

  // Cells are worked out from the settings at each read, so a change shows without reopening the
  // window. In mode 2, 567 twips make 1.00 cm, and the untouched 720 of column 2 turn from 0.50 in
  // to 1.27 cm.
  rig.program.settings.LeftMargins[1] = 2;
  rig.program.settings.LeftMargins[3] = 567;
  EXPECT_EQ(rig.Cell(1, 3), "cms.");
  EXPECT_EQ(rig.Cell(2, 3), "1.00");
  EXPECT_EQ(rig.Cell(2, 2), "1.27");

  // A scale mode never set reads as inches and is stored as such.
  rig.program.settings.LeftMargins[1] = 0;
  EXPECT_EQ(rig.Cell(1, 2), "inches");
  // Reading the cell on the line above is what stores the 1, so these two checks must stay in this
  // order.
  EXPECT_EQ(rig.program.settings.LeftMargins[1], 1);
}

// Each case types one reply into one margin cell and compares the stored twips. A refused entry
// beeps and keeps the old value, while an empty or non-numeric one is taken as 0 without a beep.
TEST(MarginsScreen, TypedMarginsAreStoredInTwipsWithinRange) {
  struct Case {
    const char* what;
    int scaleMode, row, col, before;
    std::string reply;
    int after;
    bool refused;
  };
  const Case cases[] = {
      {"2.5 cm: 1417.5 to the even 1418", 2, 2, 3, 567, Typed("2.5"), 1418, false},
      {"3.47 in: 4996.8", 1, 3, 2, 0, Typed("3.47"), 4997, false},
      {"3.5 in: 5040 is too wide", 1, 4, 3, 1000, Typed("3.5"), 1000, true},
      {"a negative margin", 1, 5, 2, 1000, Typed("-1"), 1000, true},
      {"an empty entry", 1, 5, 3, 1000, Typed(""), 0, false},
      {"not a number", 2, 3, 3, 1000, Typed("abc"), 0, false},
      {"the shown text unchanged", 2, 2, 2, 1000, "{enter}", 1000, false},
      {"Esc", 1, 4, 2, 1000, "{backspace 6}1{esc}", 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case starts the prompts, beeps and link calls from nothing, which the
    // exact counts below rely on.
    MarginsRig rig;
    core::Settings& s = rig.program.settings;
    s.LeftMargins[1] = static_cast<int16_t>(c.scaleMode);
    // Indexed by window row: row 0 does not exist and row 1 is the scale mode, so both are null
    // and a case may only use rows 2 to 5. Row 4, column 3 gives TopMargins[3].
    std::array<int16_t, 4>* arrays[] = {nullptr, nullptr, &s.LeftMargins, &s.RightMargins, &s.TopMargins,
                                        &s.BottomMargins};
    int16_t& margin = (*arrays[c.row])[static_cast<size_t>(c.col)];
    margin = static_cast<int16_t>(c.before);
    // Taken before the key press, because a stored entry changes the cell while the prompt must
    // have started from the old text.
    const std::string shown = rig.Cell(c.row, c.col);
    rig.bar.replies.push_back(c.reply);

    rig.KeyAt(kSettingsSlot, c.row, c.col, listwin::kKeyEnter);

    ASSERT_EQ(rig.bar.asked.size(), 1u);
    EXPECT_EQ(rig.bar.asked[0].prompt, rig.Cell(c.row, 1));
    EXPECT_EQ(rig.bar.asked[0].text, shown);
    EXPECT_EQ(margin, c.after);
    EXPECT_EQ(rig.screen.beeps, c.refused ? 1 : 0);
    // Side windows are unloaded and the settings marked as changed, with -1, only when the stored
    // value differs. Pressing Enter on the shown text does neither.
    const bool changed = c.after != c.before;
    EXPECT_EQ(rig.SideWindowsUnloaded(), changed);
    EXPECT_EQ(s.SettingsChanged, changed ? -1 : 0);
  }
}

TEST(MarginsScreen, F2ActsAsEnterAndColumn1AsksNothing) {
  MarginsRig rig;
  rig.bar.replies.push_back(Typed("1"));
  rig.KeyAt(kSettingsSlot, 2, 2, listwin::kKeyF1 + 1);
  EXPECT_EQ(rig.program.settings.LeftMargins[2], 1440);

  // Drops the prompt of the F2 press, so the final check sees only the two presses in column 1.
  rig.bar.asked.clear();
  rig.KeyAt(kSettingsSlot, 2, 1, listwin::kKeyEnter);
  rig.KeyAt(kSettingsSlot, 1, 1, listwin::kKeyEnter);
  EXPECT_TRUE(rig.bar.asked.empty());
}

TEST(MarginsScreen, ScaleModeChoiceRedrawsTheRowsEvenWhenLeftWithEsc) {
  struct Case {
    std::string reply;
    int mode;
    const char* shown;
  };
  // The choice starts on inches, so one step right selects cms. Esc keeps mode 1, yet it still
  // unloads the side windows and marks the settings as changed.
  for (const Case& c : {Case{"{right}{enter}", 2, "cms."}, Case{"{esc}", 1, "inches"}}) {
    SCOPED_TRACE(c.reply);
    MarginsRig rig;
    rig.bar.replies.push_back(c.reply);
    rig.KeyAt(kSettingsSlot, 1, 3, listwin::kKeyEnter);

    ASSERT_EQ(rig.bar.asked.size(), 1u);
    EXPECT_EQ(rig.bar.asked[0].prompt, "Scale mode");
    EXPECT_EQ(rig.bar.asked[0].text, "inches,cms.,");
    EXPECT_EQ(rig.bar.asked[0].highlighted, 1);
    EXPECT_EQ(rig.program.settings.LeftMargins[1], c.mode);
    // The key was pressed in column 3 but column 2 is read, since one scale mode serves both
    // columns.
    EXPECT_EQ(rig.Cell(1, 2), c.shown);
    EXPECT_TRUE(rig.SideWindowsUnloaded());
    EXPECT_EQ(rig.program.settings.SettingsChanged, -1);
  }
}

TEST(MarginsScreen, EscReturnsToTheConfigurationWindow) {
  MarginsRig rig;
  rig.KeyAt(kSettingsSlot, 3, 2, listwin::kKeyEsc);
  EXPECT_EQ(rig.configEvents, std::vector<std::string>{"open"});
}

TEST(MarginsScreen, PageOfTheAccountsFollowsAMarginChange) {
  MarginsRig rig;
  // The page width is rounded to whole characters of this width, so the expected 9765 is 93 times
  // 105.
  rig.program.fonts.AccountsCharWidth = 105;
  rig.program.fonts.FontSets[2].LineHeight = 270;

  rig.bar.replies.push_back(Typed("1"));  // accounts left margin 1440
  rig.KeyAt(kSettingsSlot, 2, 3, listwin::kKeyEnter);
  // A4 less 1440 and 720: 9747 twips, 92.8 characters of 105 made 93.
  EXPECT_EQ(rig.program.MaxPageWidth, 9765);
  EXPECT_EQ(rig.ctx.defaultHooks.MaxPageWidth(rig.ctx), 9765);

  rig.bar.replies.push_back(Typed("0.25"));  // accounts top margin 360
  rig.KeyAt(kSettingsSlot, 4, 3, listwin::kKeyEnter);
  // Built from the program state after the edit: the new top margin appears beside the bottom
  // margin of 720 set by the rig, and the line height is the one given to font set 2.
  const formatting::PagingSettings paging = formatting::AccountsPagingSettings(rig.program);
  EXPECT_EQ(paging.PageLength, 16840);
  EXPECT_EQ(paging.TopMargin, 360);
  EXPECT_EQ(paging.BottomMargin, 720);
  EXPECT_EQ(paging.LineHeight, 270);
  // The screen recomputes the page itself rather than through the links.
  EXPECT_EQ(std::count(rig.links.calls.begin(), rig.links.calls.end(), "page size"), 0);
}

TEST(MarginsScreen, StoredValuesOutOfRangeAreShownAndKept) {
  MarginsRig rig;
  core::Settings& s = rig.program.settings;
  // Mode 7 is neither inches nor centimetres. It reads as inches but is kept, unlike a mode of 0,
  // which is replaced by 1.
  s.LeftMargins = {0, 7, -32768, 32767};
  s.RightMargins = {0, 9, -1, 32767};
  EXPECT_EQ(rig.Cell(1, 2), "inches");
  EXPECT_EQ(rig.Cell(2, 2), "-22.75");
  EXPECT_EQ(rig.Cell(2, 3), "22.75");
  // No replies are queued, so each prompt is left without an entry and the out-of-range values
  // must survive being opened.
  for (int row = 1; row <= 5; ++row)
    for (int col = 2; col <= 3; ++col) rig.KeyAt(kSettingsSlot, row, col, listwin::kKeyEnter);
  EXPECT_EQ(s.LeftMargins[1], 7);  // the scale-mode choice was left with Esc
  EXPECT_EQ(rig.bar.asked[0].highlighted, 1);
  EXPECT_EQ(s.LeftMargins[2], -32768);
  EXPECT_EQ(s.RightMargins[3], 32767);
  EXPECT_TRUE(rig.dialogs.asked.empty());

  rig.bar.replies.push_back(Typed("0"));  // the right margin of the accounts
  rig.KeyAt(kSettingsSlot, 3, 3, listwin::kKeyEnter);
  EXPECT_EQ(s.RightMargins[3], 0);
  EXPECT_EQ(rig.program.PageLength, 16840);  // paper code 9 is A4
  // The left margin is still stored as 32767 but counts as 5000 here. The remaining 6907 twips are
  // 65.8 characters, made 66.
  EXPECT_EQ(rig.program.MaxPageWidth, 6930);  // 11907 less 5000: 66 characters of 105
}

}  // namespace
}  // namespace shell::testing
