// The start window's "Backup" / "Restore" sub-list and its progress panel on the
// offscreen platform: which clicks start an item, where the list stands, and a picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "../ShellTestSupport.h"
#include "shell/forms/Frm1.h"
#include "support/QtTestSupport.h"
#include "support/QuietLauncherHost.h"

namespace shell {
namespace {

struct RecordingHost : testing::QuietLauncherHost {
  void RunBackupRestore(bool restore) override { runs.push_back(restore ? "Restore" : "Backup"); }
  std::vector<std::string> runs;
};

// The start window shown with "Backup and Restore" selected, its launches recorded.
struct StartWindow {
  StartWindow() {
    window.SetLaunchServices(host, processes, keys);
    window.SetStartList(BuildStartList("QA", std::string(50, ' ')));
    window.SelectEntry(8);  // "Backup and Restore"
    window.show();
    window.activateWindow();
    QApplication::processEvents();
  }
  QApplication& app = testsupport::TestApplication();  // made before any widget
  ProgramState state;
  testing::RecordingDialogs dialogs;
  Frm1 window{state, dialogs, {}};
  RecordingHost host;
  platform::PosixProcessRunner processes;
  platform::RecordingOtherProgramKeys keys;
};

void Mouse(QWidget* viewport, QEvent::Type type, QPoint at) {
  QMouseEvent e(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &e);
}

void Click(QListWidget* list, int row, bool twice = false) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  Mouse(list->viewport(), QEvent::MouseButtonPress, at);
  Mouse(list->viewport(), QEvent::MouseButtonRelease, at);
  if (twice) {
    Mouse(list->viewport(), QEvent::MouseButtonDblClick, at);
    Mouse(list->viewport(), QEvent::MouseButtonRelease, at);
  }
}

void Key(QWidget* target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

TEST(BackupList, ClicksStartTheItemClickedLastAndTheProgressBarGrows) {
  StartWindow start;
  Frm1& window = start.window;
  RecordingHost& host = start.host;

  EXPECT_FALSE(window.List2->isVisible());
  window.ShowBackupList();
  QApplication::processEvents();
  ASSERT_TRUE(window.List2->isVisible());
  EXPECT_EQ(window.List2->currentRow(), 0);
  EXPECT_EQ(window.List2->item(0)->text(), "Backup");
  EXPECT_EQ(window.List2->item(1)->text(), "Restore");

  Click(window.List2, 1);  // selects only
  EXPECT_TRUE(host.runs.empty());
  Click(window.List2, 1);  // the item clicked last starts
  Click(window.List2, 0, true);  // a double-click starts the other item
  Click(window.List2, 0, true);  // a double-click on the item clicked last starts it once
  Key(window.List2, Qt::Key_Return);
  EXPECT_EQ(host.runs, (std::vector<std::string>{"Restore", "Backup", "Backup", "Backup"}));

  window.ShowCopyProgress("Backup");
  window.UpdateCopyProgress(0.5);
  QApplication::processEvents();
  EXPECT_TRUE(window.Pnl1->isVisible());
  EXPECT_EQ(window.Pnl1->text(), "Backup");
  EXPECT_EQ(window.Pnl2->width(), (window.Pnl1->width() - 8) / 2);
  const QImage shot = window.grab().toImage();
  EXPECT_TRUE(shot.save("/tmp/tavora-start-backup-list.png"));
  window.EndCopyProgress();
  EXPECT_FALSE(window.Pnl1->isVisible());

  Key(window.List2, Qt::Key_Left);
  QApplication::processEvents();
  EXPECT_FALSE(window.List2->isVisible());
}

// "Backup" is selected whenever the sub-list opens: a click on it starts it at once,
// also when the sub-list opens again after "Restore" was the item clicked last.
TEST(BackupList, AClickOnTheItemSelectedAtOpeningStartsIt) {
  StartWindow start;
  Frm1& window = start.window;
  RecordingHost& host = start.host;

  window.ShowBackupList();
  QApplication::processEvents();
  Click(window.List2, 0);
  EXPECT_EQ(host.runs, (std::vector<std::string>{"Backup"}));
  Click(window.List2, 1);  // selects only
  Click(window.List2, 1);
  EXPECT_EQ(host.runs, (std::vector<std::string>{"Backup", "Restore"}));

  Key(window.List2, Qt::Key_Left);
  QApplication::processEvents();
  ASSERT_FALSE(window.List2->isVisible());
  window.ShowBackupList();
  QApplication::processEvents();
  ASSERT_EQ(window.List2->currentRow(), 0);
  Click(window.List2, 0);
  EXPECT_EQ(host.runs, (std::vector<std::string>{"Backup", "Restore", "Backup"}));
}

}  // namespace
}  // namespace shell
