// The keyboard reaches every control: Tab leaves a grid and a text box of several lines
// (unless the box keeps Tab as its own key), Enter presses a focused button wherever it
// stands, and a control on a scrolled page that takes the focus by the keyboard comes
// into view, while one clicked leaves the page where it is.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include <memory>

#include "platform/qt/QtKeyboardReach.h"
#include "platform/qt/QtPlatform.h"

namespace platform {
namespace {

std::unique_ptr<QApplication> StartApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return nullptr;
  return std::make_unique<QApplication>(argc, argv);
}

// A key pressed and released on the widget that has the focus.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr) << "nothing has the focus";
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
  QApplication::processEvents();
}

void FocusOn(QWidget& window, QWidget& control) {
  window.activateWindow();
  control.setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
}

TEST(KeyboardReach, TabLeavesGridsAndTextBoxesAndEnterPressesTheFocusedButton) {
  auto app = StartApplication();
  KeyboardReach reach;
  // A plain window, not a dialog: no button of it is ever a default.
  QWidget window;
  auto* grid = new QTableWidget(3, 3, &window);
  grid->setGeometry(10, 10, 200, 100);
  auto* body = new QPlainTextEdit(&window);
  body->setGeometry(10, 120, 200, 60);
  auto* kept = new QPlainTextEdit(&window);
  kept->setGeometry(10, 190, 200, 60);
  KeyboardReach::KeepTabIn(*kept);
  auto* button = new QPushButton("Go", &window);
  button->setGeometry(10, 260, 80, 26);
  int pressed = 0;
  QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
  window.show();
  QApplication::processEvents();

  FocusOn(window, *grid);
  grid->setCurrentCell(0, 0);
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), body) << "Tab stays in the grid";
  EXPECT_EQ(grid->currentColumn(), 0);
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), kept) << "Tab stays in the text box";
  EXPECT_TRUE(body->toPlainText().isEmpty());
  Press(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(QApplication::focusWidget(), kept) << "the box that keeps Tab lost the focus";
  EXPECT_EQ(kept->toPlainText(), "\t");
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), grid) << "Shift+Tab does not come back to the grid";
  // The arrows still walk the grid's cells.
  Press(Qt::Key_Right);
  EXPECT_EQ(grid->currentColumn(), 1);

  FocusOn(window, *button);
  Press(Qt::Key_Return);
  EXPECT_EQ(pressed, 1) << "Enter on the focused button does nothing";
  Press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(pressed, 2);
  Press(Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(pressed, 3);
}

TEST(ScrollingPage, AControlFocusedByKeysComesIntoViewAndOneClickedStaysPut) {
  auto app = StartApplication();
  QDialog window;
  const QRect free = QApplication::primaryScreen()->availableGeometry();
  const QSize design(free.width() + 600, free.height() + 600);
  QWidget* page = ScrollingPage(window, design);
  auto* first = new QLineEdit(page);
  first->setGeometry(10, 10, 120, 24);
  auto* far = new QPushButton("Far", page);
  far->setGeometry(design.width() - 100, design.height() - 40, 80, 26);
  window.show();
  QApplication::processEvents();
  auto* area = window.findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  auto inView = [area](QWidget* w) {
    const QRect view(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    return view.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
  };
  auto toTop = [area] {
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
  };
  FocusOn(window, *first);
  ASSERT_TRUE(inView(first));
  ASSERT_FALSE(inView(far)) << "the page does not scroll: the test proves nothing";

  // Given the focus by the window itself (as a refused entry takes it back).
  far->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(inView(far)) << "a control focused by the program stays out of view";

  // By Shift+Tab from the first control: the area round the page is no stop of its own.
  toTop();
  FocusOn(window, *first);
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), far);
  EXPECT_TRUE(inView(far)) << "a control reached by Shift+Tab stays out of view";
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), first) << "Tab stops on something that is no control";
  EXPECT_TRUE(inView(first));

  // A click gives the focus where the pointer is: the page does not move under it.
  toTop();
  FocusOn(window, *first);
  const int top = area->verticalScrollBar()->value();
  far->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(area->verticalScrollBar()->value(), top);
}

}  // namespace
}  // namespace platform
