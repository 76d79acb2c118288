#pragma once
// Delivery of sent keys to the program's own widget that has the focus, and the
// conversion of keys between the toolkit and the system's KeyStroke.

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <vector>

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
// keys that reach that box. Keys sent while a box is closing wait for the window that
// gets the focus back; when none gets it, the window last active before (or the main
// window) is made active and takes them. Keys are dropped only when the program shows
// no window at all.
class QtKeySender : public QObject, public KeySender {
 public:
  QtKeySender();
  void Send(const std::vector<KeyStroke>& keys, bool wait) override;
  // While held (calls nest), keys wait in the queue, a wait for them included; the last
  // Resume delivers them to whatever has the focus then.
  void Hold();
  void Resume();

 private:
  void DeliverNext();
  void ScheduleNext(int delayMs);
  void FollowActiveWindows();
  // The window keys go to when no window is active: the last one that was active and is
  // still shown, else a shown main window, else any shown window; null when none is.
  QWidget* WindowToFallBackOn() const;

  std::deque<KeyStroke> queue_;
  bool scheduled_ = false;
  int held_ = 0;
  QElapsedTimer waiting_;          // since the key in front found no window to go to
  QPointer<QWidget> activating_;   // the window asked to become active for it
  bool following_ = false;
  std::vector<QPointer<QWidget>> activeWindows_;  // most recently active last
};

}  // namespace listwin
