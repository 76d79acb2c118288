// Dialogs keep room for their whole title, whatever width their own layout gave them,
// and open over the program's window; a window drawn at a design size fits the screen
// or scrolls, also when it widens while shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

#include "platform/qt/QtPlatform.h"

namespace platform {
namespace {

TEST(DialogTitleFit, ADialogNarrowerThanItsTitleWidensAsItShows) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  DialogTitleFit fit;
  const struct {
    bool fixed;
    const char* title;
  } cases[] = {{true, "Insert Data Schedule: Journals 98 of the year ending 31 March 2025"},
               {false, "Insert Data Schedule: Journals 98 of the year ending 31 March 2025"},
               {true, "Print"}};
  for (const auto& c : cases) {
    QDialog dialog;
    dialog.setWindowTitle(c.title);
    if (c.fixed) dialog.setFixedSize(200, 120);
    else dialog.resize(200, 120);
    dialog.show();
    QApplication::processEvents();
    const int needed = DialogTitleFit::NeededWidth(dialog);
    EXPECT_GE(dialog.width(), std::max(needed, 200)) << c.title;
    EXPECT_EQ(dialog.height(), 120) << c.title;
    if (needed <= 200) {
      EXPECT_EQ(dialog.width(), 200) << "a dialog its title fits keeps its width";
    }
  }
  // A top-level window that is no dialog is left as it was.
  QWidget plain;
  plain.setWindowTitle(cases[0].title);
  plain.resize(200, 120);
  plain.show();
  QApplication::processEvents();
  EXPECT_EQ(plain.width(), 200);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Dialogs open over the program's window: one given a place within it keeps that place
// (a box at its fixed place over a maximised window), one that would stand outside it
// is centred over it, and kept on the screen.
TEST(DialogPlacement, KeepsAPlaceWithinTheWindowAndCentresOneOutsideIt) {
  const QRect screen(0, 0, 1920, 1080);
  const QRect box(184, 254, 368, 150);  // the message box's fixed place on the screen
  const QRect maximised(0, 0, 1920, 1080), centred(640, 300, 640, 480), corner(1700, 900, 220, 180);
  EXPECT_EQ(DialogPlacement::PlaceOf(box, &maximised, screen), box.topLeft());
  EXPECT_EQ(DialogPlacement::PlaceOf(box, &centred, screen), QPoint(959 - 184, 539 - 75));
  EXPECT_EQ(DialogPlacement::PlaceOf(box, &corner, screen), QPoint(1920 - 368, 989 - 75));  // kept on the screen
  EXPECT_EQ(DialogPlacement::PlaceOf(box, nullptr, screen), QPoint(959 - 184, 539 - 75));

  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  DialogPlacement placement;
  QWidget program;
  program.setGeometry(300, 150, 400, 300);  // within the offscreen screen
  program.show();
  QApplication::processEvents();
  for (const QPoint& given : {QPoint(10, 10), QPoint(350, 200)}) {
    QDialog dialog(&program);
    dialog.setFixedSize(300, 120);
    dialog.move(given);
    dialog.setModal(true);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(program.frameGeometry().contains(dialog.geometry()))
        << "given " << given.x() << "," << given.y() << ": at " << dialog.x() << "," << dialog.y();
    if (given == QPoint(350, 200)) {
      EXPECT_EQ(dialog.pos(), given) << "a place within the window is kept";
    }
  }
}

// A window shown near the screen's right edge that widens past the screen (as the
// transfer window does for its code-mapping lists) is moved back and kept within the
// screen, and its page scrolls to a button at the design's far edge; narrowed again it
// takes its narrow design.
TEST(ScrollingPage, AWindowWidenedWhileShownStaysOnTheScreenAndScrolls) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  QDialog window;
  QWidget* page = ScrollingPage(window, QSize(300, 200));
  const QRect free = window.screen()->availableGeometry();
  const int wide = free.width() + 200;
  auto* far = new QPushButton("Far", page);
  far->setGeometry(wide - 90, 150, 80, 26);
  window.move(free.right() - 350, free.top() + 50);
  window.show();
  QApplication::processEvents();
  ASSERT_EQ(window.size(), QSize(300, 200));

  SetPageDesign(window, *page, QSize(wide, 200));
  QApplication::processEvents();
  EXPECT_TRUE(free.contains(window.frameGeometry()))
      << window.frameGeometry().x() << "," << window.frameGeometry().y() << " " << window.width() << "x"
      << window.height();
  auto* area = window.findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  area->ensureWidgetVisible(far, 0, 0);
  QApplication::processEvents();
  const QRect view(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
  EXPECT_TRUE(view.contains(QRect(far->mapToGlobal(QPoint(0, 0)), far->size()))) << "the far button is out of reach";

  SetPageDesign(window, *page, QSize(300, 200));
  QApplication::processEvents();
  EXPECT_EQ(window.size(), QSize(300, 200));
}

}  // namespace
}  // namespace platform
