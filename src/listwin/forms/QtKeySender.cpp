#include "listwin/forms/QtKeySender.h"

#include <QApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string>

#include "core/Ascii.h"
#include "platform/qt/QtPlatform.h"

namespace listwin {
namespace {

struct KeyPair {
  int key;
  Qt::Key qt;
};

constexpr KeyPair kNamed[] = {
    {kKeyBackspace, Qt::Key_Backspace}, {kKeyTab, Qt::Key_Tab},        {kKeyEnter, Qt::Key_Return},
    {kKeyBreak, Qt::Key_Pause},         {kKeyCapsLock, Qt::Key_CapsLock}, {kKeyEsc, Qt::Key_Escape},
    {kKeyPageUp, Qt::Key_PageUp},       {kKeyPageDown, Qt::Key_PageDown}, {kKeyEnd, Qt::Key_End},
    {kKeyHome, Qt::Key_Home},           {kKeyLeft, Qt::Key_Left},       {kKeyUp, Qt::Key_Up},
    {kKeyRight, Qt::Key_Right},         {kKeyDown, Qt::Key_Down},       {kKeyPrintScreen, Qt::Key_Print},
    {kKeyInsert, Qt::Key_Insert},       {kKeyDelete, Qt::Key_Delete},   {kKeyHelp, Qt::Key_Help},
    {kKeyNumLock, Qt::Key_NumLock},     {kKeyScrollLock, Qt::Key_ScrollLock},
};

Qt::KeyboardModifiers ToQtModifiers(int modifiers) {
  Qt::KeyboardModifiers m;
  if (modifiers & kShift) m |= Qt::ShiftModifier;
  if (modifiers & kCtrl) m |= Qt::ControlModifier;
  if (modifiers & kAlt) m |= Qt::AltModifier;
  return m;
}

// The toolkit's key code and text of a key.
void ToQt(const KeyStroke& k, int& qtKey, QString& text) {
  for (const KeyPair& p : kNamed) {
    if (p.key == k.key) {
      qtKey = p.qt;
      if (k.key == kKeyTab && (k.modifiers & kShift)) qtKey = Qt::Key_Backtab;
      if (k.ch != 0) text = QString(QChar(static_cast<unsigned char>(k.ch)));
      return;
    }
  }
  if (k.key >= kKeyF1 && k.key < kKeyF1 + 16) {
    qtKey = Qt::Key_F1 + (k.key - kKeyF1);
    return;
  }
  text = platform::ToQt(std::string(1, k.ch));
  if (k.modifiers & kShift) text = text.toUpper();
  qtKey = text.isEmpty() ? 0 : text.at(0).toUpper().unicode();
  // Ctrl and Alt keys act as shortcuts and type nothing.
  if (k.modifiers & (kCtrl | kAlt)) text.clear();
}

// A key sent while a box is closing waits this long for the window under it to become
// active (the desktop gives it the focus back, if at all, within a few milliseconds),
// then the sender makes a window active itself and waits up to kActivationWaitMs more.
constexpr int kFocusWaitMs = 200;
constexpr int kActivationWaitMs = 800;
constexpr int kRetryMs = 10;
constexpr size_t kWindowsFollowed = 16;

// A window the user works in: not a menu, a tooltip or a splash screen.
bool IsWorkWindow(const QWidget* w) {
  if (!w || !w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The widget that takes a key now: an open menu, which takes the keys while it is up
// though it never holds the focus; the focused widget; or a box that has just opened
// and is not active yet, through its own focus child, as it will once it is active.
// Null while a box is closing and no window has become active in its place.
QWidget* CurrentTarget() {
  QWidget* target = QApplication::activePopupWidget();
  if (!target) target = QApplication::focusWidget();
  if (target && !target->window()->isVisible()) target = nullptr;
  if (!target) {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    if (window && window->isVisible()) target = window->focusWidget() ? window->focusWidget() : window;
  }
  return target;
}

}  // namespace

KeyStroke ToKeyStroke(const QKeyEvent& event) {
  KeyStroke k;
  if (event.modifiers() & Qt::ShiftModifier) k.modifiers |= kShift;
  if (event.modifiers() & Qt::ControlModifier) k.modifiers |= kCtrl;
  if (event.modifiers() & Qt::AltModifier) k.modifiers |= kAlt;
  int qtKey = event.key();
  if (qtKey == Qt::Key_Enter) qtKey = Qt::Key_Return;
  if (qtKey == Qt::Key_Backtab) {
    qtKey = Qt::Key_Tab;
    k.modifiers |= kShift;
  }
  for (const KeyPair& p : kNamed) {
    if (p.qt == qtKey) {
      k.key = p.key;
      if (p.key == kKeyEnter) k.ch = 13;
      if (p.key == kKeyEsc) k.ch = 27;
      if (p.key == kKeyTab) k.ch = 9;
      if (p.key == kKeyBackspace) k.ch = 8;
      return k;
    }
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16) {
    k.key = kKeyF1 + (qtKey - Qt::Key_F1);
    return k;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) k.key = 'A' + (qtKey - Qt::Key_A);
  else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) k.key = '0' + (qtKey - Qt::Key_0);
  std::string text = platform::FromQt(event.text());
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) >= 32) k.ch = text[0];
  else if (k.key != 0) k.ch = static_cast<char>((k.modifiers & kShift) ? k.key : core::AsciiLower(static_cast<char>(k.key)));
  return k;
}

void PostAltAlone(QWidget& target) {
  QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
  QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
}

QtKeySender::QtKeySender() { FollowActiveWindows(); }

void QtKeySender::FollowActiveWindows() {
  if (following_ || !qGuiApp) return;
  following_ = true;
  auto follow = [this](QWindow* focused) {
    if (!focused) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() != focused || !IsWorkWindow(w)) continue;
      std::erase_if(activeWindows_, [w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
      activeWindows_.emplace_back(w);
      if (activeWindows_.size() > kWindowsFollowed) activeWindows_.erase(activeWindows_.begin());
      return;
    }
  };
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, follow);
  follow(QGuiApplication::focusWindow());
}

QWidget* QtKeySender::WindowToFallBackOn() const {
  for (auto it = activeWindows_.rbegin(); it != activeWindows_.rend(); ++it)
    if (*it && (*it)->isVisible()) return *it;
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* w : windows)
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  for (QWidget* w : windows)
    if (w->isVisible() && IsWorkWindow(w)) return w;
  return nullptr;
}

void QtKeySender::ScheduleNext(int delayMs) {
  if (delayMs <= 0)
    QMetaObject::invokeMethod(this, [this] { DeliverNext(); }, Qt::QueuedConnection);
  else
    QTimer::singleShot(delayMs, this, [this] { DeliverNext(); });
}

void QtKeySender::Send(const std::vector<KeyStroke>& keys, bool wait) {
  FollowActiveWindows();
  queue_.insert(queue_.end(), keys.begin(), keys.end());
  if (!scheduled_) {
    scheduled_ = true;
    ScheduleNext(0);
  }
  if (wait) {
    // Each key is followed by the next delivery, queued or on a timer while a box is
    // closing, so there is always an event to wait for until the queue has run out; the
    // last delivery comes after the last key's own events have been handled.
    while (scheduled_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

void QtKeySender::Hold() { ++held_; }

void QtKeySender::Resume() {
  if (held_ == 0 || --held_ > 0 || queue_.empty() || scheduled_) return;
  scheduled_ = true;
  ScheduleNext(0);
}

void QtKeySender::DeliverNext() {
  if (queue_.empty() || held_ > 0) {
    // Held keys are scheduled again by Resume.
    scheduled_ = false;
    return;
  }
  QWidget* target = CurrentTarget();
  if (!target) {
    // A box has closed and the focus has not come back yet: wait for it, then give it
    // to the window the user was in.
    if (!waiting_.isValid()) waiting_.start();
    const qint64 waited = waiting_.elapsed();
    QWidget* window = waited < kFocusWaitMs ? nullptr : WindowToFallBackOn();
    if (window && activating_ != window) {
      activating_ = window;
      window->activateWindow();
    }
    if (waited < kFocusWaitMs + kActivationWaitMs) {
      ScheduleNext(kRetryMs);
      return;
    }
    if (!window) {
      // The program shows no window: the keys have nowhere to go.
      queue_.clear();
      waiting_.invalidate();
      scheduled_ = false;
      return;
    }
    target = window->focusWidget() ? window->focusWidget() : window;
  }
  waiting_.invalidate();
  activating_.clear();
  KeyStroke k = queue_.front();
  queue_.pop_front();
  if (k.key == kKeyAlt) {
    PostAltAlone(*target);
  } else {
    int qtKey = 0;
    QString text;
    ToQt(k, qtKey, text);
    Qt::KeyboardModifiers m = ToQtModifiers(k.modifiers);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, m, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, m, text));
  }
  // The next key goes after this one has been handled, to whatever has the focus then.
  ScheduleNext(0);
}

}  // namespace listwin
