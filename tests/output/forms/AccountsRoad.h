#pragma once
// The accounts road's rig: the demo client opened as the program opens it, with the
// list windows, the accounts screens, the forming and the accounts output wired as the
// program wires them, on real list windows without a display.

#include <QApplication>
#include <QImage>
#include <QMdiArea>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "support/DemoClient.h"
#include "support/QuietAccountsLinks.h"
#include "support/QtTestSupport.h"
#include "clientstore/ClientState.h"
#include "formatting/AccountsRun.h"
#include "formatting/AccountsScreens.h"
#include "formatting/FakeUi.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormatListScreen.h"
#include "formatting/FormatOptionsScreen.h"
#include "formatting/PageViewScreen.h"
#include "listwin/Dialogs.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListKeys.h"
#include "listwin/ListWindow.h"
#include "listwin/forms/ListWindowForm.h"
#include "output/AccountsOutput.h"
#include "platform/Ui.h"
#include "platform/qt/QtSurface.h"
#include "schedules/ScriptDialogs.h"

namespace road {

namespace fs = std::filesystem;

constexpr int kTwips = 15;
// The Format Contents column that shows an entry's printed page number.
constexpr int kContentsPageColumn = 3;

// The program's links between the accounts screens, the forming and the accounts
// output, without the main window: nothing is saved and the change mark is counted.
class RoadLinks : public formatting::testing::QuietAccountsLinks, public formatting::LayoutSourceLink {
 public:
  RoadLinks(formatting::AccountsRunner& runner, formatting::FormattingState& state,
            output::AccountsOutput& output)
      : runner_(runner), state_(state), output_(output) {}
  void MarkChanged() override { ++changes; }
  void FormAndPage(listwin::ListContext& ctx, int formingMode) override {
    ++formings;
    runner_.FormAndPage(ctx, formingMode, std::exchange(source_, std::string()));
  }
  void PageAgain(listwin::ListContext& ctx, int formingMode) override {
    state_.FormingMode = formingMode;
    runner_.PagesScreen(ctx);
  }
  void UnloadSideWindows(listwin::ListContext& ctx) override { output::UnloadSideWindows(ctx, state_); }
  int MeasureLineHeight(const std::string& lineText, const formatting::PageLayoutValues& page,
                        int layoutFontSet) override {
    return output_.MeasureLineHeight(lineText, page, layoutFontSet);
  }
  void SetToolbarFont(int fontSet) override { output_.SetToolbarFont(fontSet); }
  void SetLayoutSource(const std::string& folder) override { source_ = folder; }
  int changes = 0, formings = 0;

 private:
  formatting::AccountsRunner& runner_;
  formatting::FormattingState& state_;
  output::AccountsOutput& output_;
  std::string source_;
};

// Program state as the demo installation has it (OpenDemoClient adds its codes): A4
// with one-inch accounts margins, and font sets on installed faces whose line heights
// are not measured yet (as the demo's own font-set file has them).
inline core::ProgramState DemoProgram() {
  core::ProgramState program = testsupport::ProgramWithDataFont();
  program.settings.TopMargins[3] = 1440;
  program.settings.BottomMargins[3] = 1440;
  program.settings.LeftMargins[3] = 1440;
  program.settings.RightMargins[3] = 1440;
  program.PageLength = 16838;
  program.TwipsPerPixelY = kTwips;
  program.TodayShort = "01/06/25";
  program.UserRights = "5YYYYYY";
  // Data, accounts, headings, sub-headings, and two more in the accounts' face.
  const struct {
    int size;
    bool bold;
  } sets[] = {{9, false}, {10, false}, {12, true}, {10, true}, {10, false}, {8, false}};
  program.fonts.FontSets.resize(7);
  program.fonts.FontSetNames.resize(7);
  for (int n = 1; n <= 6; ++n) {
    core::FontSetEntry& f = program.fonts.FontSets[static_cast<size_t>(n)];
    f.FontName = f.SecondFontName = n == 1 ? "DejaVu Sans" : "DejaVu Serif";
    f.FontSize = static_cast<int16_t>(sets[n - 1].size);
    f.Bold = sets[n - 1].bold ? 1 : 0;
    f.LineHeight = n == 1 ? 240 : 0;
    program.fonts.FontSetNames[static_cast<size_t>(n)] = "Set " + std::to_string(n);
  }
  return program;
}

// Everything the road needs, wired as the program wires it.
struct Road {
  Road() {
    testsupport::OpenDemoClient(temp.Root(), program, client, clientDialogs);
    formatting::OpenClientFormatting(state, pages, view, client, program);

    host.Attach(lists);
    lists.hooks = &listHooks;
    lists.RegisterScreen(formatting::kPagesScreenId, [this](listwin::ListContext& ctx) { runner.PagesScreen(ctx); });
    formatting::RegisterFormatListScreen(lists, formatList);
    formatting::RegisterFormatOptions(lists, formatOptions);
    formatting::RegisterFormatContentsScreen(lists, formatContents);
    formatting::RegisterAccountsPageView(lists, pageView);
  }

  // The form of slot s's window, and its outer window in the MDI area.
  listwin::ListWindowForm* FormOf(int slot) {
    auto* port = dynamic_cast<listwin::FormPort*>(lists.Window(slot).port.get());
    return port != nullptr ? port->Form() : nullptr;
  }
  QWidget* WindowOf(int slot) {
    listwin::ListWindowForm* form = FormOf(slot);
    return form != nullptr ? form->Outer() : nullptr;
  }

  // Puts the cursor of slot s's window on `row` with the arrow keys (from the top).
  void CursorTo(int slot, int row) {
    listwin::ListKeyDown(lists, slot, listwin::kKeyHome, 0);
    for (int guard = 0; lists.Slot(slot).SlotRow < row && guard < 500; ++guard)
      listwin::ListKeyDown(lists, slot, listwin::kKeyDown, 0);
    QApplication::processEvents();
  }

  void Enter(int slot) {
    listwin::ListKeyDown(lists, slot, listwin::kKeyEnter, 0);
    QApplication::processEvents();
  }

  // The accounts formed and paged, and the page view opened on the cover.
  void OpenPageView() {
    listwin::OpenScreen(lists, formatting::kFormatListScreen);
    CursorTo(formatting::kFormatListSlot, 1);
    Enter(formatting::kFormatListSlot);
    CursorTo(formatting::kFormatContentsSlot, 1);
    Enter(formatting::kFormatContentsSlot);
  }

  // The page view moved on a page at a time with End, which puts the first row of the
  // next page at the top of the window, until it shows page p.
  void PageViewToPage(int p) {
    const listwin::SlotTables& t = lists.Slot(formatting::kPageViewSlot);
    for (int guard = 0; PageOfRow(t.SlotRow) < p && guard < pages.PageCount; ++guard)
      listwin::ListKeyDown(lists, formatting::kPageViewSlot, listwin::kKeyEnd, 0);
    QApplication::processEvents();
  }

  int Entry(const std::string& name) const {
    for (int k = 1; k <= state.ContentsCount; ++k)
      if (state.Contents[static_cast<size_t>(k)].LayoutFileName == (name + "        ").substr(0, 8)) return k;
    return 0;
  }

  // A cell of the Format Contents as its screen answers the window.
  std::string ContentsCell(int row, int col) {
    lists.WinSlot = formatting::kFormatContentsSlot;
    lists.ScreenId = formatting::kFormatContentsScreen;
    lists.ScreenKey.clear();
    lists.CurRow = row;
    lists.CurCol = col;
    listwin::DispatchScreen(lists);
    return lists.ScreenText;
  }

  // Whether a row of page p is placed for entry `index` (negative: repeated for it).
  bool PageHolds(int p, int index) const {
    for (int r = pages.PageTable[0][static_cast<size_t>(p - 1)] + 1; r <= pages.PageTable[0][static_cast<size_t>(p)]; ++r)
      if (pages.PageMap[static_cast<size_t>(r)].ContentsIndex == index) return true;
    return false;
  }

  // The page that holds page-map row r.
  int PageOfRow(int r) const {
    for (int p = 1; p <= pages.PageCount; ++p)
      if (r <= pages.PageTable[0][static_cast<size_t>(p)]) return p;
    return 0;
  }

  testsupport::TempFolder temp;
  testsupport::MdiMainWindow main{1000, 1400};  // an A4 page fits whole
  core::ProgramState program = DemoProgram();
  clientstore::ClientState client;
  schedules::testing::ScriptDialogs clientDialogs;

  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  listwin::QtWindowHost host{main.area, kTwips, kTwips};
  listwin::ListContext lists{program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};

  formatting::FormattingState state;
  formatting::FormedPages pages;
  formatting::AccountsView view;
  formatting::testing::FakeUi ui;
  formatting::AccountsContext accounts{state, pages, client, view, ui};
  testsupport::DemoFormingClient forming{client.Database};
  platform::QtSurface measure{kTwips, kTwips};
  output::AccountsOutput output{lists, measure};
  formatting::AccountsRunner runner{accounts, {forming, forming, output}, program};
  RoadLinks links{runner, state, output};
  formatting::FormatListScreen formatList{accounts, links};
  formatting::FormatOptions formatOptions{accounts, links};
  formatting::FormatContentsScreen formatContents{accounts, links, links};
  formatting::PageViewHooks pageViewHooks{accounts, output};
  formatting::AccountsPageView pageView{accounts, links, pageViewHooks, state.FormingMode};
  listwin::Detached<formatting::PageViewListHooks> listHooks{pageViewHooks, state};
};

}  // namespace road
