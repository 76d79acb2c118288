#include <gtest/gtest.h>

#include "MainWindowRig.h"
#include "listwin/PickList.h"

namespace shell {
namespace {

using testing::FakeMainView;
using testing::MainWindowFakes;

class PopupView : public FakeMainView {
 public:
  void ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) override {
    shownItems = items;
    at = {x, y};
    if (choose) choose();
  }
  std::vector<MenuItem> shownItems;
  std::pair<int, int> at;
  std::function<void()> choose;
};

class ScriptedOutput : public OutputServices {
 public:
  int PickCode(const std::string& caption, const std::string& search, int filter, int limit) override {
    asked.push_back(caption + "|" + search + "|" + std::to_string(filter) + "|" + std::to_string(limit));
    return code;
  }
  int code = 0;
  std::vector<std::string> asked;
};

struct PopupRig : ::testing::Test, MainWindowFakes {
  PopupView view;
  ScriptedOutput codes;
  MainWindow window{MainWindowContext{program, client, formatting, lists, dialogs, keys, errors, screen, processes,
                                      session, schedules, formats, codes, prompts, nullptr},
                    view};
  listwin::EntryPopupServices noServices;

  PopupRig() {
    lists.WinSlot = listwin::kPostingEntrySlot;
    lists.ScreenId = listwin::kPostingEntryScreen;
  }
  listwin::PickListModel Entry(const std::string& text) {
    listwin::PickLayout layout;
    layout.menuShown = true;
    return listwin::PickListModel(lists, text, 34, layout, false, noServices, {});
  }
};

TEST_F(PopupRig, MenuF4ShowsThePopupTitleFromTheF4Variables) {
  for (int i = 1; i <= 8; ++i) lists.F4MenuItems[static_cast<size_t>(i)] = "Item " + std::to_string(i);
  lists.F4MenuCount = 5;
  lists.F4MenuEnabled = 2;
  window.ShowMenuF4Popup(1500, 2100);
  EXPECT_EQ(view.at, std::make_pair(1500, 2100));
  ASSERT_EQ(view.shownItems.size(), 8u);
  for (int i = 1; i <= 8; ++i) {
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
    EXPECT_EQ(entry.Text(), c.answer ? c.answer : "12");
  }
  lists.OpenEntryPopup = nullptr;
}

TEST_F(PopupRig, CodeItemsEnterThePickedCode) {
  codes.code = 120;
  lists.CurCol = 2;
  for (int item : {1, 2}) {
    listwin::PickListModel entry = Entry("ban");
    lists.OpenEntryPopup = &entry;
    window.Run(MenuCommand::PopupItem, item);
    EXPECT_EQ(entry.Answer(), "120");
    EXPECT_EQ(entry.LastKey(), 13);
  }
  EXPECT_EQ(codes.asked, (std::vector<std::string>{"Previously used codes this year and last|ban|2|999",
                                                    "Choose from Codelist|ban|3|999"}));
  lists.OpenEntryPopup = nullptr;
}

TEST_F(PopupRig, PopupItemsActOnlyOverThePostingEntries) {
  listwin::PickListModel entry = Entry("12");
  lists.OpenEntryPopup = &entry;
  lists.CurCol = 1;
  lists.ScreenId = 4060;
  window.Run(MenuCommand::PopupItem, 6);
  lists.ScreenId = listwin::kPostingEntryScreen;
  lists.WinSlot = 2;
  window.Run(MenuCommand::PopupItem, 6);
  EXPECT_FALSE(entry.Closed());
  lists.WinSlot = listwin::kPostingEntrySlot;
  lists.OpenEntryPopup = nullptr;
  window.Run(MenuCommand::PopupItem, 6);  // no popup open: nothing to act on
}

}  // namespace
}  // namespace shell
