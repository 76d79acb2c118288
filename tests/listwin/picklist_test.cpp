#include <gtest/gtest.h>

#include <deque>

#include "ListTestSupport.h"
#include "listwin/PickList.h"
#include "support/QuietEntryPopup.h"

namespace listwin {
namespace {

using testing::ListFixture;
using testing::TestScreen;

// The code picker and the narratives of the posting entries, from a script.
class ScriptedEntryServices : public listwin::testing::QuietEntryPopupServices {
 public:
  struct Call {
    std::string caption, search;
    int filter;
  };
  int PickCode(ListContext&, const std::string& caption, const std::string& search, int filter) override {
    calls.push_back({caption, search, filter});
    if (codes.empty()) return 0;
    int code = codes.front();
    codes.pop_front();
    return code;
  }
  int NarrativeCount() override { return static_cast<int>(narratives.size()); }
  std::string Narrative(int entry) override { return narratives[static_cast<size_t>(entry - 1)]; }

  std::deque<int> codes;
  std::vector<Call> calls;
  std::vector<std::string> narratives;
};

// The main window's side of "Menu F4": records where the popup opened and may act as one
// of its items does, putting a text into the open popup and pressing Enter.
class MenuHooks : public DetachedListHooks {
 public:
  std::string DescribeTag(const std::string& tag) override { return tag; }
  void ShowMenuF4Popup(ListContext& ctx, int x, int y) override {
    opened.push_back({x, y});
    if (!itemText) return;
    ASSERT_NE(ctx.OpenEntryPopup, nullptr);
    ctx.OpenEntryPopup->SetText(*itemText);
    ctx.OpenEntryPopup->PressEnter();
  }
  std::vector<std::pair<int, int>> opened;
  std::optional<std::string> itemText;
};

struct PickFixture : ::testing::Test, ListFixture {
  ScriptedPickList display;
  ScriptedEntryServices services;
  PromptVariables vars;
  PickList pick{ctx, vars, display, services};
  MenuHooks hooks;
  TestScreen entries;

  PickFixture() {
    ctx.hooks = &hooks;
    entries.id = kPostingEntryScreen;
    entries.slot = kPostingEntrySlot;
    entries.columnSpec = ",,1,L,Date,8,L,Code,6,R,Amount,12,L,VAT,3,L,Ref,6,L,Narrative,30,";
    Open(entries);
  }

  // Types into the popup of the code column (menu shown) and returns what it answered.
  void AskCell(const std::string& reply, int col = kCodeColumn, int menuCount = 4) {
    ctx.WinSlot = kPostingEntrySlot;
    ctx.CurCol = col;
    ctx.F4MenuCount = menuCount;
    vars.PromptText = "Account code";
    vars.PromptMaxLen = 34;
    display.replies.push_back(reply);
    pick.AskCell();
  }
};

TEST(PickListLayout, HeightFollowsTheItemsUpToTheScreen) {
  struct Case {
    int items, screenHeight, height;
  };
  // LineHeight 240, field 282 twips, 15 twips a pixel.
  const Case cases[] = {
      {3, 14400, 282 + 720 + 180},
      {45, 14400, 282 + 45 * 240 + 180},
      {50, 14400, 14400 - 480},  // 50 items or more: the screen less two line heights
      {60, 14400, 14400 - 480},
      {3, 600, 400},             // never below 400 twips
  };
  for (const Case& c : cases) {
    ScriptedPickList display;
    display.screenHeight = c.screenHeight;
    const PickLayout l = LayOutPickList(c.items, 240, display.Measures(), false);
    EXPECT_EQ(l.form, (PromptRect{19200 - 4500, 0, 4500, c.height})) << c.items;
    EXPECT_EQ(l.Pnl, (PromptRect{0, 0, 4500, c.height}));
    EXPECT_EQ(l.List1, (PromptRect{90, 330, 4500 - 180, c.height - 330}));
  }
  const PickLayout l = LayOutPickList(3, 240, ScriptedPickList().Measures(), true);
  EXPECT_EQ(l.cmdX, (PromptRect{4500 - 75 - 1400, 0, 1400, 330}));  // "Cancel" and eight blanks
  EXPECT_EQ(l.cmdS, (PromptRect{4500 - 75 - 1400 - 1300, 0, 1300, 330}));
  EXPECT_TRUE(l.enterShown);
  EXPECT_FALSE(l.menuShown);
}

TEST_F(PickFixture, PickListAnswersTheChosenItemsValue) {
  struct Case {
    const char* reply;
    const char* screenText;
    int lastKey;
  };
  const Case cases[] = {
      {"{enter}", "Code", kKeyEnter},         // the first item is selected at the start
      {"{down}{enter}", "Total", kKeyEnter},
      {"click:0", "Code", kKeyEnter},         // a click on the item selected at the start
      {"click:1|click:1", "Total", kKeyEnter},  // another item is only selected first
      {"click:2|click:2", "", kKeyEnter},
      {"{down}|click:0", "Code", kKeyEnter},  // the item the opening selected
      {"{down}|click:1|click:1", "Total", kKeyEnter},  // reached with a key: selected first
      {"dblclick:1", "Total", kKeyEnter},
      {"{down}{esc}", "before", kKeyEsc},
  };
  for (const Case& c : cases) {
    ctx.ScreenText = "before";
    vars.PromptMaxLen = 5;
    pick.List1 = {"Code\tABC01 Smith and Sons", "Total\t1,234.00", "\tNo value"};
    display.replies.push_back(c.reply);
    pick.ShowPickList();
    EXPECT_EQ(ctx.ScreenText, c.screenText) << c.reply;
    EXPECT_EQ(vars.LastKey, c.lastKey) << c.reply;
    EXPECT_EQ(vars.PromptMaxLen, 0);
  }
  EXPECT_TRUE(display.shown.back().listMode);
  EXPECT_EQ(display.shown.back().items.size(), 3u);
}

TEST_F(PickFixture, PickListShowsEnterOnlyOverThePostingEntries) {
  pick.List1 = {"a\tA"};
  ctx.WinSlot = 1;
  display.replies.push_back("{f1}{esc}");
  pick.ShowPickList();
  EXPECT_EQ(display.helpShown, 1);
  ctx.WinSlot = kPostingEntrySlot;
  pick.ShowPickList();
  EXPECT_FALSE(display.shown[0].layout.enterShown);
  EXPECT_TRUE(display.shown[1].layout.enterShown);
}

TEST_F(PickFixture, CodeColumnLooksWordsUpInTheCodePicker) {
  struct Case {
    const char* reply;
    int col, menuCount;
    std::deque<int> codes;  // the picker's answers
    const char* screenText;
    int lastKey;
    size_t pickerCalls;
  };
  const Case cases[] = {
      {"bank{enter}", 2, 4, {120}, "120", kKeyEnter, 1},   // a word: the chosen code is entered
      {"120{enter}", 2, 4, {}, "120", kKeyEnter, 0},       // a number closes at once
      {"c{enter}", 2, 4, {}, "c", kKeyEnter, 0},
      {"A{enter}", 2, 4, {}, "A", kKeyEnter, 0},
      {"{enter}", 2, 4, {}, "", kKeyEnter, 0},
      {"bank{enter}{esc}", 2, 4, {0}, "old", kKeyEsc, 1},  // cancelled: the popup stays open
      {"bank{enter}{backspace 4}7{enter}", 2, 4, {0}, "7", kKeyEnter, 1},
      {"bank{enter}", 3, 4, {}, "bank", kKeyEnter, 0},     // other columns enter the word
      {"bank{enter}", 2, 0, {}, "bank", kKeyEnter, 0},     // no "Menu F4": no picker
  };
  for (const Case& c : cases) {
    services.calls.clear();
    services.codes = c.codes;
    ctx.ScreenText = "old";
    AskCell("{backspace 3}" + std::string(c.reply), c.col, c.menuCount);
    EXPECT_EQ(ctx.ScreenText, c.screenText) << c.reply;
    EXPECT_EQ(vars.LastKey, c.lastKey) << c.reply;
    ASSERT_EQ(services.calls.size(), c.pickerCalls) << c.reply;
    if (c.pickerCalls) {
      EXPECT_EQ(services.calls[0].caption, "Choose from Codelist");
      EXPECT_EQ(services.calls[0].search, "bank");
      EXPECT_EQ(services.calls[0].filter, 3);
    }
  }
  EXPECT_EQ(ctx.OpenEntryPopup, nullptr);
}

TEST(F4Menu, ItemsShownAndEnabledFromTheVariables) {
  ListFixture f;
  for (int i = 1; i <= 8; ++i) f.ctx.F4MenuItems[static_cast<size_t>(i)] = "Item " + std::to_string(i);
  f.ctx.F4MenuCount = 5;
  f.ctx.F4MenuEnabled = 2;
  const std::vector<F4MenuEntry> e = F4MenuState(f.ctx);
  ASSERT_EQ(e.size(), 9u);
  for (int i = 1; i <= 8; ++i) {
    const F4MenuEntry& x = e[static_cast<size_t>(i)];
    EXPECT_EQ(x.visible, i <= 5) << i;
    EXPECT_EQ(x.enabled, i <= 2) << i;
    EXPECT_EQ(x.caption, i <= 5 ? "Item " + std::to_string(i) : "") << i;
  }
}

TEST_F(PickFixture, MenuF4OpensOnDownF4TheButtonAndARightClick) {
  struct Case {
    const char* reply;
    int menuCount;
    int screenInSlot5;
    size_t opened;
  };
  const Case cases[] = {
      {"{down}{esc}", 3, kPostingEntryScreen, 1},
      {"{f4}{esc}", 3, kPostingEntryScreen, 1},
      {"menu|{esc}", 3, kPostingEntryScreen, 1},
      {"rightclick|{esc}", 3, kPostingEntryScreen, 1},
      {"rightclick|{esc}", 3, 4060, 0},  // a right click only over the posting entries
      {"{up}{esc}", 3, kPostingEntryScreen, 0},
      {"{down}{f4}|menu|{esc}", 0, kPostingEntryScreen, 0},  // no menu without items
  };
  for (const Case& c : cases) {
    hooks.opened.clear();
    ctx.Slots[kPostingEntrySlot].SlotScreen = c.screenInSlot5;
    AskCell(c.reply, 1, c.menuCount);
    EXPECT_EQ(hooks.opened.size(), c.opened) << c.reply;
    EXPECT_EQ(vars.LastKey, kKeyEsc);
  }
  // The menu opens just below the button, in the main window's frame.
  hooks.opened.clear();
  AskCell("menu|{esc}", 1, 3);
  const PickLayout& l = display.shown.back().layout;
  ASSERT_EQ(hooks.opened.size(), 1u);
  EXPECT_EQ(hooks.opened[0], std::make_pair(l.form.left - display.main.left + l.CmdF4.left,
                                            l.form.top - display.main.top + l.CmdF4.height));
}

TEST_F(PickFixture, APopupItemSetsTheTextAndPressesEnter) {
  hooks.itemText = "C";
  ctx.ScreenText = "12";
  AskCell("menu", kCodeColumn, 4);
  EXPECT_EQ(ctx.ScreenText, "C");
  EXPECT_EQ(vars.LastKey, kKeyEnter);
  EXPECT_EQ(ctx.OpenEntryPopup, nullptr);
}

TEST_F(PickFixture, EntryPopupStandsOverTheToolStrip) {
  ctx.ScreenText = "abc";
  AskCell("{esc}", 1, 3);
  const ListWindow& w = ctx.Window(kPostingEntrySlot);
  const PromptPlacement inner = PlacePromptBar(display.main, &w, kPostingEntrySlot);
  const PickLayout& l = display.shown.back().layout;
  EXPECT_EQ(l.form, (PromptRect{inner.left + 45, inner.top + 360 + 30 + 375 + 45, inner.width - 45,
                                w.Text1.rect.height + 30}));
  EXPECT_EQ(l.cmdX.left + l.cmdX.width, l.form.width - 30);
  EXPECT_EQ(l.CmdF4.left + l.CmdF4.width, l.cmdX.left);
  EXPECT_EQ(l.cmdS.left + l.cmdS.width, l.CmdF4.left);
  EXPECT_EQ(l.Text1, (PromptRect{0, 0, l.cmdS.left, l.form.height}));
  EXPECT_EQ(display.shown.back().text, "abc");
  EXPECT_EQ(ctx.ScreenText, "abc");
  EXPECT_EQ(display.cellMarks, (std::vector<std::string>{"on: Account code", "off"}));
  // While the popup is up the current cell is framed and slot 5's prompt panel shows
  // the question; both go when it closes.
  EXPECT_EQ(display.windowMarks, (std::vector<std::string>{"border panel: Account code", ""}));
  EXPECT_EQ(w.Ptext1.rect.top, 0);
  EXPECT_EQ(w.Ptext1.rect.width, w.innerWidth());

  // Any other window: two pixels in from each side, the field's height and a pixel.
  TestScreen other;
  Open(other);
  ctx.F4MenuCount = 0;
  pick.AskCell();
  const PickLayout& o = display.shown.back().layout;
  const PromptPlacement in1 = PlacePromptBar(display.main, &ctx.Window(1), 1);
  EXPECT_EQ(o.form, (PromptRect{in1.left + 30, in1.top + 360 + 30 + 375 + 45, in1.width - 60, 282 + 15}));
  EXPECT_EQ(o.cmdS.left + o.cmdS.width, o.cmdX.left);  // no "Menu F4"
}

TEST_F(PickFixture, EntryFieldKeepsToItsMaximumLength) {
  ctx.ScreenText = "";
  vars.PromptText = "Ref";
  vars.PromptMaxLen = 3;
  ctx.WinSlot = kPostingEntrySlot;
  ctx.F4MenuCount = 0;
  display.replies.push_back("abcdef{enter}");
  pick.AskCell();
  EXPECT_EQ(ctx.ScreenText, "abc");
}

// A refused answer asked again comes back selected, so that the next keys replace it;
// the mark holds for that one question.
TEST_F(PickFixture, ARefusedAnswerAskedAgainIsTypedOver) {
  const struct {
    bool refused;
    const char* keys;
    const char* answer;
  } cases[] = {
      {true, "1,250.00{enter}", "1,250.00"}, {true, "{bs}5{enter}", "5"}, {true, "{end}5{enter}", "9,995"},
      {false, "1{enter}", "9,991"},
  };
  for (const auto& c : cases) {
    ctx.PromptTextRefused = c.refused;
    ctx.ScreenText = "9,99";
    AskCell(c.keys, 3, 0);
    EXPECT_EQ(ctx.ScreenText, c.answer) << c.keys;
    EXPECT_FALSE(ctx.PromptTextRefused);
  }
}

TEST_F(PickFixture, NarrativeCompletion) {
  struct Case {
    std::vector<std::string> narratives;
    const char* reply;
    const char* text;  // in the field when it closed
  };
  const Case cases[] = {
      {{"Rent paid", "Rates paid"}, "ra", "ra"},            // fewer than three characters
      {{"Rent paid", "Rates paid"}, "rat", "rates paid"},
      {{"Rent paid    ", "Rent received"}, "REN", "REN"},   // two different texts
      {{"Bank charges       ", "Bank charges", "Sales"}, "BAN", "BANk charges"},  // one text twice
      {{"Ban"}, "ban", "ban"},                              // not longer than the text
      {{"Rates paid"}, "rat{backspace}{backspace}t", "rat"},  // once per focus
      {{"Rates paid"}, "rat{backspace}{backspace}|focus|t", "rates paid"},
      {{"Rates paid"}, "rat{enter}", "rates paid"},
  };
  ctx.program.AutoCompleteNarrative = -1;
  for (const Case& c : cases) {
    services.narratives = c.narratives;
    ctx.ScreenText.clear();
    AskCell(std::string(c.reply) + "|{esc}", 6, 5);
    EXPECT_EQ(display.shown.back().finalText, c.text) << c.reply;
  }
  EXPECT_EQ(ctx.ScreenText, "rates paid");

  // The selection is the appended part, and typing replaces it.
  PickListModel model(ctx, "", 34, PickLayout{}, true, services, {});
  services.narratives = {"Rates paid"};
  for (const KeyStroke& k : ParseKeystrokes("rat")) {
    model.Key(k);
    model.KeyReleased(k);
  }
  EXPECT_EQ(model.SelStart(), 3);
  EXPECT_EQ(model.SelLength(), 7);
  model.Key(ParseKeystrokes("e")[0]);
  EXPECT_EQ(model.Text(), "rate");

  // Off: nothing is completed.
  ctx.program.AutoCompleteNarrative = 0;
  ctx.ScreenText.clear();
  AskCell("rat|{esc}", 6, 5);
  EXPECT_EQ(display.shown.back().finalText, "rat");
}

}  // namespace
}  // namespace listwin
