#pragma once
// Delivery of sent keys to the program's own widget that has the focus, and the
// conversion of keys between the toolkit and the system's KeyStroke.

#include <QKeyEvent>
#include <QObject>

#include <deque>

#include "listwin/Keystrokes.h"

namespace listwin {

// The key of a toolkit key event (Enter, Esc, Tab, F1 ... and the character typed).
KeyStroke ToKeyStroke(const QKeyEvent& event);

// Posts to target the Alt key pressed and released on its own, as the keyboard gives
// it (the press carries the Alt modifier, the release none): the menu bar of target's
// window goes into menu mode on its first title, or leaves menu mode when it is in it.
void PostAltAlone(QWidget& target);

// Queues keys and posts them one at a time, each after the events before it have been
// handled, to QApplication::focusWidget(): a key that opens a modal box is followed by
// keys that reach that box. A key with no focused widget of this program is dropped.
class QtKeySender : public QObject, public KeySender {
 public:
  void Send(const std::vector<KeyStroke>& keys, bool wait) override;

 private:
  void DeliverNext();
  std::deque<KeyStroke> queue_;
  bool scheduled_ = false;
};

}  // namespace listwin
