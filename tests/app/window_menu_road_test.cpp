// The Window menu lists the windows on the screen, and choosing one shows it. A window
// left with Esc for another (a schedule's entries for the List of Data Schedules) goes
// off the screen and out of the list, its slot still open; a closed one, kept hidden
// for its slot's next opening, is not listed.

#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "AppDriver.h"
#include "shell/ConfigScreens.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kEntries = 5;
constexpr int kList = schedules::kScheduleListSlot;

// The child windows at the foot of the Window menu, as the user sees it opened.
std::vector<QAction*> WindowList(App& app) {
  app.mainForm.RebuildMenus();
  QMenu* menu = nullptr;
  for (QAction* title : app.mainForm.menuBar()->actions())
    if (title->text() == "&Window") menu = title->menu();
  std::vector<QAction*> list;
  if (!menu) return list;
  bool below = false;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      below = true;
      continue;
    }
    // Those after the separator that follows the menu's own six items.
    if (below && a->isVisible()) list.push_back(a);
  }
  return list;
}

std::vector<std::string> Captions(const std::vector<QAction*>& list) {
  std::vector<std::string> out;
  for (QAction* a : list) out.push_back(a->text().toStdString());
  return out;
}

bool Listed(const std::vector<QAction*>& list, const std::string& caption) {
  for (QAction* a : list)
    if (a->text().toStdString() == caption) return true;
  return false;
}

}  // namespace

TEST_F(AppRoad, WindowMenuListsOnlyTheWindowsOnTheScreen) {
  StartProgram();
  OpenClient();
  const int row = FindRow(kList, 1, "Bank receipts");
  ASSERT_NE(row, 0);
  CursorTo(row);
  Press("{ENTER}");
  ASSERT_EQ(ActiveSlot(), kEntries);
  const std::string entries = Caption(kEntries);
  const std::string list = Caption(kList);
  EXPECT_TRUE(Listed(WindowList(*app), entries));

  // Esc: back to the List of Data Schedules; the entries leave the screen and the list.
  Press("{ESC}");
  ASSERT_EQ(ActiveSlot(), kList);
  EXPECT_FALSE(IsOpen(kEntries)) << "the entries window is still drawn behind the list";
  EXPECT_EQ(app->lists.Slot(kEntries).SlotOpen, -1) << "left, not closed";
  std::vector<QAction*> shown = WindowList(*app);
  EXPECT_FALSE(Listed(shown, entries)) << "the Window menu lists the window left";
  EXPECT_TRUE(Listed(shown, list));

  // File > Configuration, closed by its close box: not listed either.
  Menu(C::FileConfiguration);
  ASSERT_TRUE(IsOpen(shell::kConfigurationSlot));
  const std::string configuration = Caption(shell::kConfigurationSlot);
  CloseWindow(shell::kConfigurationSlot);
  EXPECT_FALSE(IsOpen(shell::kConfigurationSlot));
  EXPECT_FALSE(Listed(WindowList(*app), configuration)) << ::testing::PrintToString(Captions(WindowList(*app)));

  // Every window listed shows itself, in front, when chosen.
  for (QAction* a : WindowList(*app)) {
    SCOPED_TRACE(a->text().toStdString());
    a->trigger();
    Settle();
    QMdiSubWindow* active = app->mainForm.Area()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->isVisible());
    EXPECT_EQ(active->windowTitle(), a->text());
  }

  // The schedule left is still the active schedule: Data > Active schedule shows it again.
  ASSERT_TRUE(MenuEnabled(C::DataActiveSchedule));
  Menu(C::DataActiveSchedule);
  Settle(100);
  EXPECT_TRUE(IsOpen(kEntries));
  EXPECT_EQ(ActiveSlot(), kEntries);
  EXPECT_TRUE(Listed(WindowList(*app), entries));
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
