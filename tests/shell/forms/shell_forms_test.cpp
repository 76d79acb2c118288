// The start window and the main window on the offscreen platform: what they show, and
// pictures of both in /tmp for a look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>

#include "../MainWindowRig.h"
#include "../ShellTestSupport.h"
#include "shell/forms/Frm1.h"
#include "shell/forms/mdif.h"

namespace shell {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_shell_forms";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TEST(StartWindow, ShowsTheStartListAndItsPicture) {
  App();
  ProgramState state;
  testing::RecordingDialogs dialogs;
  Frm1 window(state, dialogs, {});
  window.SetVersionLabel(VersionLabel("QA", "r63O", 2026));
  window.SetStartList(BuildStartList("QA", std::string(50, ' ')));
  window.SelectEntry(0);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.LastClickedEntry(), 1);
  QImage shot = window.grab().toImage();
  EXPECT_EQ(shot.width(), 640);
  EXPECT_TRUE(shot.save("/tmp/tavora_start_window.png"));
}

// The main window over the same fakes as the plain tests, shown on the offscreen screen.
struct QtRig : testing::MainWindowFakes {
  QtRig() : window(15, 15), logic(Context(), window) {
    program.TodayLong = "7 March 2026";
    window.Attach(logic);
  }
  mdif window;
  MainWindow logic;
};

TEST(MainWindowForm, MenusToolbarAndCaption) {
  App();
  QtRig rig;
  rig.client.ClientName = "Oak Farm Ltd";
  rig.client.ClientRef = "OAKFARM";
  rig.client.YearCode = "310324";
  rig.client.CurrentPeriod = 3;
  rig.program.ModuleChoice = 1;
  rig.logic.Load();
  rig.window.show();
  rig.logic.SetMainMenuVisible(true);
  rig.logic.MarkChanged();
  rig.window.RebuildMenus();
  QApplication::processEvents();

  EXPECT_EQ(rig.window.windowTitle(), "Oak Farm Ltd  OAKFARM  31/03/24  Period 3");
  QList<QAction*> titles = rig.window.menuBar()->actions();
  ASSERT_EQ(titles.size(), kTitleCount);
  EXPECT_EQ(titles[0]->text(), "&File*");
  EXPECT_TRUE(titles[0]->isVisible());
  EXPECT_FALSE(titles[kTitlePopup]->isVisible());
  // The File menu shows the Quit items for unsaved changes.
  QMenu* quit = nullptr;
  for (QAction* a : titles[0]->menu()->actions())
    if (a->text() == "&Quit" && a->menu()) quit = a->menu();
  ASSERT_NE(quit, nullptr);
  std::vector<std::string> shown;
  for (QAction* a : quit->actions())
    if (a->isVisible()) shown.push_back(a->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"&Do not quit", "&File and Quit", "&Lose changes and Quit"}));

  // The layout editor's strip: every cell button in its off state, then bold on.
  rig.logic.ActivateLayoutEditor();
  ToolbarIconOn(rig.logic.Strip(), 1);
  ToolbarIconOn(rig.logic.Strip(), 5);
  rig.window.ToolbarChanged();
  QApplication::processEvents();
  QImage shot = rig.window.grab().toImage();
  EXPECT_TRUE(shot.save("/tmp/tavora_main_window.png"));

  // The File menu opened, for a picture of the menu.
  QMenu* file = titles[0]->menu();
  file->popup(rig.window.mapToGlobal(QPoint(0, rig.window.menuBar()->height())));
  QApplication::processEvents();
  EXPECT_TRUE(file->grab().toImage().save("/tmp/tavora_main_window_file_menu.png"));
  file->hide();

  // The progress panel replaces the strip while work runs.
  rig.logic.ShowProgress("Accounts forming...");
  rig.logic.UpdateProgressBar(0.5);
  QApplication::processEvents();
  EXPECT_TRUE(rig.window.grab().toImage().save("/tmp/tavora_main_window_progress.png"));
  EXPECT_TRUE(rig.screen.busy);
  rig.logic.EndProgress();
  EXPECT_FALSE(rig.screen.busy);
  rig.client.ChangeMark = " ";
  rig.window.hide();
}

}  // namespace
}  // namespace shell
