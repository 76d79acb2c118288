// The Trial balances screen (order, Output and Input of summary files) and the
// Management account types screen, driven through the list-window contract.

#include <gtest/gtest.h>

#include "../listwin/ListTestSupport.h"
#include "ScreenFakes.h"
#include "TestFolder.h"
#include "clientstore/TBManagementScreen.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "listwin/ListWindow.h"
#include "schedules/Management.h"

namespace clientstore {
namespace {

using listwin::ListContext;

// The management session as the program keeps it: the rebuild flag is the one the
// unloading of the side windows sets while a session runs, answered as it is kept, and
// a start forms the session afresh.
struct SessionLinks : testing::RecordingLinks {
  void UnloadSideWindows(listwin::ListContext& ctx) override {
    RecordingLinks::UnloadSideWindows(ctx);
    schedules::MarkMgmtRebuild(mgmt);
  }
  int MgmtSession() override { return mgmt.MgmtSession; }
  int MgmtSessionStale() override { return mgmt.MgmtRebuild; }
  void MgmtStartSession(listwin::ListContext& ctx) override {
    RecordingLinks::MgmtStartSession(ctx);
    mgmt.MgmtRebuild = 0;
  }
  schedules::MgmtState mgmt;
};

struct Columns : listwin::testing::ListFixture {
  Columns() {
    program.settings.ClientDataPath = root.Path();
    program.settings.CodeWidth = 3;
    program.settings.AccountRanges = {0, 100, 200, 250, 300, 0, 0, 0, 1};
    std::filesystem::create_directory(root.File("TEST"));
    client.ClientRef = "TEST";
    client.YearPrefix = "2503";
    client.TBColumns = 5;
    client.CodeList.assign(301, core::CodeRecord{});
    client.TbFigures.Resize(300, 5);
    client.TBColumnFiles.assign(6, "");
    client.TBYearOrder = {0, 1, 2, 3, 4, 5};
    ResetTrialBalanceForClient(state, ctx, client);
    RegisterTBManagementScreen(ctx, tbm);
    ctx.RegisterScreen(kTrialBalanceScreen, [&](ListContext& c) { shown.push_back(c.TbShownColumn); });
    listwin::OpenScreen(ctx, kTBManagementScreen);
  }
  void Menu(int row, int choice) {
    ctx.Slot(1).SlotRow = row;
    ctx.WinSlot = 1;
    prompts.choices.push_front(choice);
    listwin::SendEvent(ctx, "f4");
  }
  void File(const std::string& name, const std::string& bytes) { core::WriteFileAtomically(root.File("TEST/" + name), bytes); }
  std::string Cell(int row, int col) { return listwin::CellText(ctx, row, col); }

  testing::TempFolder root;
  ClientState client;
  TrialBalanceState state;
  testing::ScriptedPrompts prompts;
  SessionLinks links;
  TBManagementScreen tbm{client, state, prompts, links};
  std::vector<int> shown;
};

TEST(TrialBalances, RowsAndEnter) {
  Columns c;
  EXPECT_EQ(c.ctx.Slot(1).SlotRowCount, 5);
  EXPECT_EQ(c.ctx.WinCaption, "Trial balances");
  EXPECT_EQ(c.Cell(1, 1), " 1");
  EXPECT_EQ(c.Cell(3, 2), "  3");
  EXPECT_EQ(c.Cell(1, 3), "+2503tba");
  // Enter on row 2: an empty Files text becomes this year's own hand-entered summary.
  c.ctx.Slot(1).SlotRow = 2;
  listwin::SendEvent(c.ctx, "rtn");
  EXPECT_EQ(c.client.TBColumnFiles[2], "+2503TBC");
  EXPECT_EQ(c.client.ComparativeMode, 2);
  EXPECT_EQ(c.shown, (std::vector<int>{2}));
  EXPECT_EQ(c.links.Count("start session"), 0);  // no session runs
}

// A running session whose figures were formed before a change (the side windows were
// unloaded since) is formed again before the screen shows one of its columns, once;
// the current year's column needs no session, and without a change nothing is formed.
TEST(TrialBalances, AChangedSessionIsFormedAgainBeforeItsColumnShows) {
  struct Case {
    bool running, changed;
    int row;
    int starts;
  };
  const Case cases[] = {
      {true, true, 2, 1}, {true, true, 3, 1}, {true, false, 2, 0}, {true, true, 1, 0}, {false, true, 2, 0},
  };
  for (const Case& k : cases) {
    Columns c;
    c.links.mgmt.MgmtSession = k.running ? 1 : 0;
    if (k.changed) c.links.UnloadSideWindows(c.ctx);  // as a changed entry does
    c.ctx.Slot(1).SlotRow = k.row;
    listwin::SendEvent(c.ctx, "rtn");
    EXPECT_EQ(c.links.Count("start session"), k.starts) << k.running << k.changed << k.row;
    EXPECT_EQ(c.shown, (std::vector<int>{k.row})) << k.running << k.changed << k.row;
    // Shown again with nothing changed since: not formed again.
    listwin::OpenScreen(c.ctx, kTBManagementScreen);
    c.ctx.Slot(1).SlotRow = k.row;
    listwin::SendEvent(c.ctx, "rtn");
    EXPECT_EQ(c.links.Count("start session"), k.starts) << k.running << k.changed << k.row;
  }
}

TEST(TrialBalances, UpAndDownExchangeTheOrder) {
  Columns c;
  c.Menu(1, 1);  // Up on row 1: nothing moves, the menu comes again
  EXPECT_EQ(c.client.TBYearOrder, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(c.keys.sent, listwin::ParseKeystrokes("{f4}"));
  EXPECT_EQ(c.prompts.menus.back(), "Move|Up,Down,Output,|1|2036");
  c.keys.sent.clear();
  c.Menu(2, 2);  // Down on row 2
  EXPECT_EQ(c.client.TBYearOrder, (std::vector<int>{0, 1, 3, 2, 4, 5}));
  EXPECT_EQ(c.prompts.menus.back(), "Move|Up,Down,Output,Input,|1|2036");
  auto expected = listwin::ParseKeystrokes("{down}");
  expected.push_back(listwin::ParseKeystrokes("{f4}")[0]);
  EXPECT_EQ(c.keys.sent, expected);
  EXPECT_EQ(c.Cell(2, 2), "  3");
}

TEST(TrialBalances, OutputWritesTheColumnUnderACheckedName) {
  Columns c;
  c.client.TbFigures.Ref(5, 2) = 40;
  c.client.TbFigures.Ref(120, 2) = -12.5;
  c.client.TbFigures.Ref(260, 2) = 0.002;  // nothing to pence
  c.prompts.lines = {std::string("2403OL"), std::string("2403OLD8"), std::string("2403-LD"), std::string("2403old")};
  c.Menu(2, 3);
  ASSERT_EQ(c.prompts.asked.size(), 4u);
  EXPECT_EQ(c.prompts.asked[0], "Output TB: Year 2 Summary File||2032");
  EXPECT_EQ(core::ReadWholeFile(c.root.File("TEST/2403OLDS")), " 2 \r\n  5 40 \r\n120-12.5 \r\n");
  EXPECT_EQ(c.Cell(2, 3), "+2403old");
  EXPECT_EQ(c.ctx.TbShownColumn, 2);
  // Row 1 offers the year's own summary name.
  c.prompts.lines = {std::nullopt};
  c.Menu(1, 3);
  EXPECT_EQ(c.prompts.asked.back(), "Output Current TB Summary File|2503TBA|2032");
}

TEST(TrialBalances, InputAddsSubtractsOrReplaces) {
  Columns c;
  c.File("2403OLDS", " 2 \r\n  5 40 \r\n120-12.5 \r\n");
  c.client.TbFigures.Ref(5, 3) = 100;
  c.client.TBColumnFiles[3] = "+2503TBP";
  // A path, a short name and a missing file are asked again.
  c.prompts.lines = {std::string("+../../x"), std::string("+2403"), std::string("+MISSING"), std::string("-2403old")};
  c.prompts.choices = {2};
  c.Menu(3, 4);
  EXPECT_EQ(c.prompts.asked[0], "+2503TBP Input TB into period 3 (eg. +2503TBA) ||2037");
  ASSERT_EQ(c.dialogs.asked.size(), 1u);
  EXPECT_EQ(c.dialogs.asked[0].prompt, "File " + c.root.File("TEST/MISSINGS"));
  EXPECT_EQ(c.prompts.menus.back(), "Input Summary -2403OLD into period 3|Alone,Consolidate,|1|2038");
  EXPECT_EQ(c.client.TbFigures.At(5, 3), 60);
  EXPECT_EQ(c.client.TbFigures.At(120, 3), 12.5);
  EXPECT_EQ(c.client.TBColumnFiles[3], "+2503TBP-2403OLD");
  EXPECT_EQ(c.links.Count("rounded 3"), 1);

  c.prompts.lines = {std::string("+2403OLD")};
  c.prompts.choices = {1};
  c.Menu(3, 4);
  EXPECT_EQ(c.client.TbFigures.At(5, 3), 40);
  EXPECT_EQ(c.client.TbFigures.At(120, 3), -12.5);
  EXPECT_EQ(c.client.TBColumnFiles[3], "+2403OLD");
}

TEST(TrialBalances, TheTenthConsolidationIsRefused) {
  Columns c;
  c.File("2403OLDS", " 1 \r\n  5 1 \r\n");
  c.client.TBColumnFiles[2] = "+2503TBC";  // the column's own summary, read at opening
  for (int i = 0; i < 9; ++i) {
    c.prompts.lines = {std::string("+2403OLD")};
    c.prompts.choices = {2};
    c.Menu(2, 4);
  }
  EXPECT_EQ(c.client.TBColumnFiles[2].size(), 80u);
  c.prompts.lines = {std::string("+2403OLD")};
  c.prompts.choices = {2, 1};
  c.Menu(2, 4);
  ASSERT_EQ(c.dialogs.asked.size(), 1u);
  EXPECT_EQ(c.dialogs.asked[0].prompt, "Too many files");
  EXPECT_EQ(c.dialogs.asked[0].title, "Input");
  // Alone after the refusal: the column holds the file once.
  EXPECT_EQ(c.client.TbFigures.At(5, 2), 1);
  EXPECT_EQ(c.client.TBColumnFiles[2], "+2403OLD");
}

TEST(TrialBalances, FourDigitCodesAndCodesOutsideTheClient) {
  Columns c;
  c.program.settings.CodeWidth = 4;
  c.program.settings.AccountRanges[4] = 2000;
  c.client.TbFigures.Resize(2000, 5);
  c.File("2403OLDS", " 2 \r\n1234 567.89 \r\n9999 5 \r\n");
  c.prompts.lines = {std::string("+2403OLD")};
  c.prompts.choices = {2};
  c.Menu(2, 4);
  EXPECT_EQ(c.client.TbFigures.At(1234, 2), 567.89);
  EXPECT_EQ(c.listwin::testing::ListFixture::screen.beeps, 1);
}

TEST(ManagementTypes, OpenEditAndChoose) {
  listwin::testing::ListFixture f;
  ClientState client;
  testing::ScriptedPrompts prompts;
  testing::RecordingLinks links;
  ManagementTypesScreen screen{client, prompts, links};
  RegisterManagementTypesScreen(f.ctx, screen);
  auto& types = client.Settings.MgmtTypes;
  client.Settings.MgmtTypeNames[3] = "Period; credit based";
  types[1][1] = 4;
  types[3] = {0, 0, 2, 6, 0};
  types[2] = {0, 0, 0, 9, 0};
  listwin::OpenScreen(f.ctx, kManagementTypesScreen);
  EXPECT_EQ(f.ctx.StartRow, 4);
  EXPECT_EQ(listwin::CellText(f.ctx, 3, 1), "Period; credit based");
  EXPECT_EQ(listwin::CellText(f.ctx, 3, 2), " 2");
  EXPECT_EQ(listwin::CellText(f.ctx, 2, 2), "");
  EXPECT_EQ(listwin::CellText(f.ctx, 2, 3), " 9");

  struct Case {
    int row, col;
    std::optional<std::string> answer;
    int stored;
    bool ends;
    bool asked;
  } cases[] = {
      {3, 3, "12", 12, true, true}, {3, 3, "12", 12, false, true}, {3, 3, "0", 12, false, true},
      {3, 3, std::nullopt, 12, false, true}, {3, 3, "abc", 12, false, true}, {3, 2, "3.4", 3, true, true},
      {2, 2, "5", 0, false, false}, {3, 1, "5", 12, false, false},
  };
  for (const Case& k : cases) {
    links.events.clear();
    prompts.asked.clear();
    prompts.lines = {k.answer};
    f.ctx.Slot(1).SlotRow = k.row;
    f.ctx.Slot(1).SlotCol = k.col;
    f.ctx.WinSlot = 1;
    listwin::SendEvent(f.ctx, "f2");
    EXPECT_EQ(types[static_cast<size_t>(k.row)][static_cast<size_t>(k.col == 1 ? 3 : k.col)], k.stored) << k.row << k.col;
    EXPECT_EQ(links.Count("end session"), k.ends ? 1 : 0) << k.row << k.col;
    EXPECT_EQ(prompts.asked.size(), k.asked ? 1u : 0u);
  }
  EXPECT_EQ(types[2][2], 0);

  // Esc on row 5 chooses type 5 and ends the session; on the chosen row nothing ends.
  links.events.clear();
  f.ctx.Slot(1).SlotRow = 5;
  listwin::SendEvent(f.ctx, "esc");
  EXPECT_EQ(types[1][1], 5);
  EXPECT_EQ(links.Count("end session"), 1);
  listwin::SendEvent(f.ctx, "rtn");
  EXPECT_EQ(links.Count("end session"), 1);
  EXPECT_EQ(f.keys.sent.size(), 2 * listwin::ParseKeystrokes("%FM").size());
}

}  // namespace
}  // namespace clientstore
