// The client list screen driven through the list-window contract with no display.

#include <gtest/gtest.h>

#include <filesystem>

#include "../listwin/ListTestSupport.h"
#include "TestFolder.h"
#include "clientstore/ClientListScreen.h"
#include "listwin/ListPrinting.h"
#include "listwin/PromptBar.h"

namespace clientstore {
namespace {

using listwin::ListContext;
using Refs = std::vector<std::string>;

// Stands in for the menu and the printing. Each menu is kept as prompt, options and help number
// joined by bars, and the answer is whatever choice holds at that moment, so a test sets it before
// pressing the key. Options count from 1; 0 means none was chosen.
class FakePrompts : public ListPrompts {
 public:
  int ChooseOptionFirst(ListContext&, const std::string& prompt, const std::string& options, int helpId) override {
    menus.push_back(prompt + "|" + options + "|" + std::to_string(helpId));
    return choice;
  }
  void PrintCurrentList(ListContext& ctx) override { printed.push_back(ctx.WinSlot); }
  std::vector<std::string> menus;
  std::vector<int> printed;
  int choice = 0;
};

// Holds the same ClientState as the screen, by reference, so the recorded event shows the
// reference and OpenRequest the screen had put there by the time it called.
class FakeLinks : public ClientListLinks {
 public:
  explicit FakeLinks(ClientState& c) : client(c) {}
  void FocusStartWindow() override { events.push_back("start"); }
  void OpenChosenClient() override {
    events.push_back("open " + client.ClientRef + " " + std::to_string(client.OpenRequest));
  }
  ClientState& client;
  std::vector<std::string> events;
};

// A screen over three client folders: JUNE with one year, MARCH with two of which the second is
// current, and NOCTL with no control file. The members at the end are built in the order they are
// declared and before the constructor's body runs. So client must stay ahead of links and list,
// which refer to it, and list is complete when it is registered.
struct ScreenFixture : listwin::testing::ListFixture {
  ScreenFixture() {
    auto make = [&](const std::string& ref, const char* control) {
      std::filesystem::create_directory(root.File(ref));
      if (control) core::WriteFileAtomically(root.File(ref + "/L1CTL"), control);
    };
    make("JUNE", "June Ltd\r\n 1 \r\n 1 \r\n300625\r\n 0 \r\n");
    make("MARCH", "March Ltd\r\n 2 \r\n 2 \r\n310323\r\n 0 \r\n310324\r\n 0 \r\n");
    make("NOCTL", nullptr);
    program.settings.ClientDataPath = root.Path();
    RegisterClientListScreen(ctx, list);
  }
  // Puts window 1 on the row and repaints it before the key goes in, so that the key acts on that
  // row.
  void KeyAt(int row, int key) {
    ctx.Slot(1).SlotScrollRow = row;
    ctx.WinSlot = 1;
    listwin::RepaintListWindow(ctx);
    Key(1, key);
  }
  testing::TempFolder root;
  ClientState client;
  FakePrompts prompts;
  FakeLinks links{client};
  ClientListScreen list{client, prompts, links};
};

TEST(ClientListScreen, OpensOverTheListedClientsWithoutThoseLackingAControlFile) {
  ScreenFixture f;
  OpenClientListScreen(f.ctx, f.list, {"MARCH", "NOCTL", "JUNE"}, "");
  const listwin::SlotTables& t = f.ctx.Slot(1);
  EXPECT_EQ(f.ctx.Window(1).Caption, "Client list");
  EXPECT_EQ(t.SlotScreen, 3090);
  EXPECT_EQ(t.SlotKeys, "PHiUFfEPEdRDLe");
  EXPECT_EQ(t.SlotColCount, 3);
  EXPECT_EQ(t.SlotHeading[2], "Year-end");
  // Three references went in, but NOCTL has no control file and gets no row. The other two are
  // sorted, so JUNE is row 1 though MARCH was passed first.
  EXPECT_EQ(t.SlotRowCount, 2);
  EXPECT_EQ(t.SlotSpareRow, 0);
  EXPECT_EQ(t.SlotRow, 1);
  EXPECT_EQ(t.SlotCol, 2);
  EXPECT_FALSE(f.screen.busy);
  const struct {
    int row, col;
    const char* text;
  } cells[] = {{1, 1, "JUNE    "}, {1, 2, "300625"}, {1, 3, "June Ltd"}, {2, 2, "310324"}, {3, 1, ""}};
  for (const auto& c : cells) EXPECT_EQ(listwin::CellText(f.ctx, c.row, c.col), c.text) << c.row << "," << c.col;
  EXPECT_TRUE(f.dialogs.asked.empty());
}

TEST(ClientListScreen, NoClientsGivesAMessageInsteadOfTheWindow) {
  for (const std::string filter : {"", "X*"}) {
    // A new fixture for each filter, so that the counts of messages and events start from nothing.
    ScreenFixture f;
    OpenClientListScreen(f.ctx, f.list, {}, filter);
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].prompt, filter.empty() ? "There are no clients" : "There are no clients for X*");
    EXPECT_EQ(f.dialogs.asked[0].title, "Client list");
    EXPECT_EQ(f.dialogs.asked[0].helpTopic, 3090);
    EXPECT_EQ(f.links.events, Refs{"start"});
    // The window was never opened: the message is shown and the focus goes back to the start
    // window instead.
    EXPECT_EQ(f.ctx.Slot(1).SlotOpen, 0);
  }
  ScreenFixture g;
  OpenClientListScreen(g.ctx, g.list, {"JUNE"}, "J*");
  EXPECT_EQ(g.ctx.Window(1).Caption, "Client list for J*");
}

TEST(ClientListScreen, EnterOpensTheClientEscGoesToTheStartWindow) {
  ScreenFixture f;
  OpenClientListScreen(f.ctx, f.list, {"MARCH", "JUNE"}, "");
  f.KeyAt(2, listwin::kKeyEnter);
  f.KeyAt(2, listwin::kKeyEsc);
  // Row 2 is MARCH, as the rows are sorted by reference. Esc on the same row adds only the start
  // event and opens nothing.
  EXPECT_EQ(f.links.events, (Refs{"open MARCH 5", "start"}));
}

TEST(ClientListScreen, MenuPrintsOrSortsByMonth) {
  ScreenFixture f;
  OpenClientListScreen(f.ctx, f.list, {"MARCH", "JUNE"}, "");
  // The second option, Sort-by-month. kKeyF1 + 3 below is F4.
  f.prompts.choice = 2;
  f.KeyAt(1, listwin::kKeyF1 + 3);
  EXPECT_EQ(f.prompts.menus, Refs{"Client list|Print,Sort-by-month,|3091"});
  EXPECT_EQ(listwin::CellText(f.ctx, 1, 1), "MARCH   ");  // March before June whatever the years
  EXPECT_EQ(listwin::CellText(f.ctx, 2, 1), "JUNE    ");
  f.prompts.choice = 1;
  f.KeyAt(1, listwin::kKeyF1 + 3);
  // What is recorded is the window slot that was current when printing was asked for.
  EXPECT_EQ(f.prompts.printed, std::vector<int>{1});
  f.prompts.choice = 0;
  f.KeyAt(1, listwin::kKeyF1 + 3);
  // Leaving the menu with 0 neither prints nor sorts, so the count stays at the one print from
  // before.
  EXPECT_EQ(f.prompts.printed.size(), 1u);
}

TEST(ClientListScreen, F4MenuIsThePromptBarOverTheList) {
  ScreenFixture f;
  listwin::PromptVariables vars;
  listwin::ScriptedPromptBar bar;
  // Here the menu goes through the real ListPrompts, with only the bar's keystrokes scripted. The
  // fixture has already registered a screen that uses the fake prompts, so this one must be
  // registered before the window is opened for its menu to be the one that answers.
  ListPrompts prompts(vars, bar);
  ClientListScreen list(f.client, prompts, f.links);
  RegisterClientListScreen(f.ctx, list);
  OpenClientListScreen(f.ctx, list, {"MARCH", "JUNE"}, "");
  // The bar starts on option 1, so one step right and Enter choose option 2.
  bar.replies.push_back("{right}{enter}");  // Sort-by-month
  f.KeyAt(1, listwin::kKeyF1 + 3);
  ASSERT_EQ(bar.asked.size(), 1u);
  EXPECT_EQ(bar.asked[0].prompt, "Client list");
  EXPECT_FALSE(bar.asked[0].textMode);
  EXPECT_EQ(bar.asked[0].text, "Print,Sort-by-month,");
  EXPECT_EQ(bar.asked[0].highlighted, 1);
  EXPECT_EQ(listwin::CellText(f.ctx, 1, 1), "MARCH   ");

  listwin::UnavailablePrintDialog noPrinter;  // as the program has it until it can print
  f.ctx.PrintDialogs = &noPrinter;
  // Enter alone takes the highlighted first option, Print. The print dialog set just above then
  // answers with a message in place of printing.
  bar.replies.push_back("{enter}");  // Print: still to come
  f.KeyAt(1, listwin::kKeyF1 + 3);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "Printing is not available yet.");
}

}  // namespace
}  // namespace clientstore
