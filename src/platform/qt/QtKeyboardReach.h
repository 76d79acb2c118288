#pragma once
// Every control of every window within reach of the keyboard. Tab and Shift+Tab move
// from control to control in each window: a grid or list keeps its arrows but passes
// Tab on, and so does a text box of several lines. Enter on a button that has the
// focus presses it, in a window that is not a dialog as in one. (A control that takes
// the focus by the keyboard on a scrolled page is brought into view by ScrollingPage.)

#include <QObject>

class QWidget;

namespace platform {

// Watches the whole application while it lives: each control is set up as it is first
// shown, each Enter on a focused button is acted.
class KeyboardReach : public QObject {
 public:
  KeyboardReach();
  ~KeyboardReach() override;

  // `box`, a text box of several lines, keeps Tab as a key of its own (a cell editor
  // whose window reads Tab as a command).
  static void KeepTabIn(QWidget& box);
  // The keyboard rules above for `widget` alone: Tab passed on by a grid or a text box
  // of several lines. Done for every control as it shows while a KeyboardReach lives.
  static void PassTabOn(QWidget& widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform
