/*
 * Checks the popup menu of the posting entries: how the F4 variables become menu items, and what
 * running an item does to the open entry or to the automation switches. PopupRig builds a
 * MainWindow over fakes, with a view that records the menu and a scripted code picker. Most tests
 * open an entry, point lists.OpenEntryPopup at it, set lists.CurCol and run
 * MenuCommand::PopupItem; column and item number together choose the action. The entry is a local
 * of the test, so the pointer is set back to null at the end.
 */
#include <gtest/gtest.h>

#include "MainWindowRig.h"
#include "listwin/PickList.h"
#include "support/QuietEntryPopup.h"

namespace shell {
namespace {

using testing::FakeMainView;
using testing::MainWindowFakes;

// Keeps the menu it was last given and returns at once, so a test can inspect the items without a
// real menu.
class PopupView : public FakeMainView {
 public:
  void ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) override {
    shownItems = items;
    at = {x, y};
    // Calling an empty std::function throws, so the hook runs only when one is set.
    if (choose) choose();
  }
  std::vector<MenuItem> shownItems;
  std::pair<int, int> at;
  std::function<void()> choose;
};

class ScriptedOutput : public testing::QuietOutputServices {
 public:
  // Records the four arguments as one string and gives the same code to each call. The default 0
  // acts as a cancelled pick: the entry then stays open.
  int PickCode(const std::string& caption, const std::string& search, int filter, int limit) override {
    asked.push_back(caption + "|" + search + "|" + std::to_string(filter) + "|" + std::to_string(limit));
    return code;
  }
  int code = 0;
  std::vector<std::string> asked;
};

// The base classes are constructed before the members, so the fakes exist when `window` is built
// from them. `view` and `codes` must likewise stay declared ahead of it.
struct PopupRig : ::testing::Test, MainWindowFakes {
  PopupView view;
  ScriptedOutput codes;
  MainWindow window{MainWindowContext{program, client, formatting, lists, dialogs, keys, errors, screen, processes,
                                      session, schedules, formats, codes, prompts, nullptr},
                    view};
  listwin::testing::QuietEntryPopupServices noServices;

  PopupRig() {
    // Popup items act only when both the slot and the screen are those of the posting entries, so
    // tests start from there.
    lists.WinSlot = listwin::kPostingEntrySlot;
    lists.ScreenId = listwin::kPostingEntryScreen;
  }
  // Cases take a fresh entry because an answered one is closed.
  listwin::PickListModel Entry(const std::string& text) {
    listwin::PickLayout layout;
    layout.menuShown = true;
    return listwin::PickListModel(lists, text, 34, layout, false, noServices, {});
  }
};

TEST_F(PopupRig, MenuF4ShowsThePopupTitleFromTheF4Variables) {
  for (int i = 1; i <= 8; ++i) lists.F4MenuItems[static_cast<size_t>(i)] = "Item " + std::to_string(i);
  // All eight items go to the view whatever the count. With 5 shown and 2 enabled, items 3 to 5
  // are visible but disabled and 6 to 8 are hidden.
  lists.F4MenuCount = 5;
  lists.F4MenuEnabled = 2;
  window.ShowMenuF4Popup(1500, 2100);
  EXPECT_EQ(view.at, std::make_pair(1500, 2100));
  ASSERT_EQ(view.shownItems.size(), 8u);
  for (int i = 1; i <= 8; ++i) {
    // The F4 variables count from 1, the vector from 0.
    const MenuItem& m = view.shownItems[static_cast<size_t>(i - 1)];
    EXPECT_EQ(m.command, MenuCommand::PopupItem);
    EXPECT_EQ(m.index, i);
    EXPECT_EQ(m.visible, i <= 5) << i;
    EXPECT_EQ(m.enabled, i <= 2) << i;
  }
}

TEST_F(PopupRig, PopupItemsPutTheirTextIntoTheEntryAndPressEnter) {
  struct Case {
    int col, item;
    const char* answer;  // null: the popup stays open with its text
  };
  // An empty answer differs from null: "" clears the text and closes the entry, null leaves it
  // open with "12". The last case, {2, 1}, is the code picker returning its default 0.
  const Case cases[] = {
      {1, 4, ""},  {1, 6, "C"},   {2, 3, ""}, {3, 2, ".001"}, {3, 3, ""}, {3, 4, "-"},
      {4, 2, "V"}, {6, 2, ""},    {6, 3, "B"}, {7, 4, "C"},
      {3, 1, nullptr}, {5, 2, nullptr}, {2, 1, nullptr},  // no such item; a cancelled picker
  };
  for (const Case& c : cases) {
    listwin::PickListModel entry = Entry("12");
    lists.OpenEntryPopup = &entry;
    lists.CurCol = c.col;
    window.Run(MenuCommand::PopupItem, c.item);
    EXPECT_EQ(entry.Closed(), c.answer != nullptr) << c.col << "/" << c.item;
    if (c.answer) {
      EXPECT_EQ(entry.Answer(), c.answer) << c.col << "/" << c.item;
    }
    // The item's text replaces "12" and is not added to it.
    EXPECT_EQ(entry.Text(), c.answer ? c.answer : "12");
  }
  lists.OpenEntryPopup = nullptr;
}

TEST_F(PopupRig, CodeItemsEnterThePickedCode) {
  codes.code = 120;
  lists.CurCol = 2;
  // Both items search for the entry's own text "ban"; they differ in caption and in the filter, 2
  // for item 1 and 3 for item 2.
  for (int item : {1, 2}) {
    listwin::PickListModel entry = Entry("ban");
    lists.OpenEntryPopup = &entry;
    window.Run(MenuCommand::PopupItem, item);
    EXPECT_EQ(entry.Answer(), "120");
    // 13 is Enter: the code is confirmed as if typed by hand.
    EXPECT_EQ(entry.LastKey(), 13);
  }
  EXPECT_EQ(codes.asked, (std::vector<std::string>{"Previously used codes this year and last|ban|2|999",
                                                    "Choose from Codelist|ban|3|999"}));
  lists.OpenEntryPopup = nullptr;
}

TEST_F(PopupRig, PopupItemsActOnlyOverThePostingEntries) {
  listwin::PickListModel entry = Entry("12");
  lists.OpenEntryPopup = &entry;
  // In column 1, item 6 would answer "C", so an entry that stays open shows that the item was held
  // back. First the screen is wrong with the right slot, then the slot with the right screen.
  lists.CurCol = 1;
  lists.ScreenId = 4060;
  window.Run(MenuCommand::PopupItem, 6);
  lists.ScreenId = listwin::kPostingEntryScreen;
  lists.WinSlot = 2;
  window.Run(MenuCommand::PopupItem, 6);
  EXPECT_FALSE(entry.Closed());
  lists.WinSlot = listwin::kPostingEntrySlot;
  lists.OpenEntryPopup = nullptr;
  // Slot and screen are right again here, so only the null pointer can stop the item.
  window.Run(MenuCommand::PopupItem, 6);  // no popup open: nothing to act on
}

TEST_F(PopupRig, AutomationItemsTurnASwitchOffOrAskTheEntryScreenToTurnItOn) {
  // flags: the date, code, VAT and narrative switches before and after, "1" on.
  struct Case {
    int col, item;
    const char* before;
    const char* after;
    const char* answer;  // null: no Enter, the popup stays open with its text
  };
  // In {1, 7}, "1000" has the date switch on, and the item clears it with the entry left open.
  // From "0111" the switch is off: the item answers "A" and leaves the switch alone. The code
  // column's item 4 differs, since it answers "C" when its switch is on and does not clear it.
  const Case cases[] = {
      {1, 5, "1111", "1110", nullptr}, {1, 5, "0000", "0000", nullptr},  // narrative off, whatever it was
      {1, 7, "1000", "0000", nullptr}, {1, 7, "0111", "0111", "A"},
      {2, 4, "0100", "0100", "C"},     {2, 4, "1011", "1011", "A"},
      {4, 4, "0010", "0000", nullptr}, {4, 4, "1101", "1101", "A"},
      {6, 5, "0001", "0000", nullptr}, {7, 5, "1110", "1110", "A"},
      {3, 5, "1111", "1111", nullptr},  // no automation item in the figure column
  };
  // A switch that is off is stored as an empty string, not as "0".
  auto set = [&](const char* bits) {
    auto one = [](char c) { return std::string(c == '1' ? "1" : ""); };
    schedules.flags.DateColumnAuto = one(bits[0]);
    schedules.flags.CodeColumnAuto = one(bits[1]);
    schedules.flags.VatColumnAuto = one(bits[2]);
    schedules.flags.NarrativeColumnAuto = one(bits[3]);
  };
  auto bits = [&] {
    const auto& f = schedules.flags;
    std::string b;
    // The order must match that in `set`, as position is all that tells the four digits apart.
    for (const std::string* s : {&f.DateColumnAuto, &f.CodeColumnAuto, &f.VatColumnAuto, &f.NarrativeColumnAuto})
      b += *s == "1" ? '1' : '0';
    return b;
  };
  for (const Case& c : cases) {
    listwin::PickListModel entry = Entry("12");
    lists.OpenEntryPopup = &entry;
    lists.CurCol = c.col;
    set(c.before);
    window.Run(MenuCommand::PopupItem, c.item);
    const std::string where = std::to_string(c.col) + "/" + std::to_string(c.item) + " " + c.before;
    EXPECT_EQ(bits(), c.after) << where;
    EXPECT_EQ(entry.Closed(), c.answer != nullptr) << where;
    EXPECT_EQ(entry.Text(), c.answer ? c.answer : "12") << where;
    if (c.answer) {
      EXPECT_EQ(entry.LastKey(), 13) << where;
    }
  }
  // Outside the posting entries not even a switch moves.
  lists.ScreenId = 4060;
  listwin::PickListModel entry = Entry("12");
  lists.OpenEntryPopup = &entry;
  lists.CurCol = 1;
  set("1111");
  // Over the posting entries item 5 would clear the narrative switch and item 7 the date switch,
  // so starting from "1111" makes either change visible.
  window.Run(MenuCommand::PopupItem, 5);
  window.Run(MenuCommand::PopupItem, 7);
  EXPECT_EQ(bits(), "1111");
  EXPECT_FALSE(entry.Closed());
  lists.OpenEntryPopup = nullptr;
}

}  // namespace
}  // namespace shell
