#include "listwin/forms/QtKeySender.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include <cctype>
#include <string>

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
  else if (k.key != 0) k.ch = static_cast<char>((k.modifiers & kShift) ? k.key : std::tolower(k.key));
  return k;
}

void PostAltAlone(QWidget& target) {
  QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
  QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
}

void QtKeySender::Send(const std::vector<KeyStroke>& keys, bool wait) {
  queue_.insert(queue_.end(), keys.begin(), keys.end());
  if (!scheduled_) {
    scheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { DeliverNext(); }, Qt::QueuedConnection);
  }
  if (wait) {
    while (scheduled_) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

void QtKeySender::DeliverNext() {
  if (queue_.empty()) {
    scheduled_ = false;
    return;
  }
  KeyStroke k = queue_.front();
  queue_.pop_front();
  // A box that has just opened may not be active yet: its own focus child then takes
  // the key, as it will once the box is active.
  // An open menu takes the keys while it is up, though it never holds the focus.
  QWidget* target = QApplication::activePopupWidget();
  if (!target) target = QApplication::focusWidget();
  if (!target) {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    if (window) target = window->focusWidget() ? window->focusWidget() : window;
  }
  if (target && k.key == kKeyAlt) {
    PostAltAlone(*target);
  } else if (target) {
    int qtKey = 0;
    QString text;
    ToQt(k, qtKey, text);
    Qt::KeyboardModifiers m = ToQtModifiers(k.modifiers);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, m, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, m, text));
  }
  // The next key goes after this one has been handled, to whatever has the focus then.
  QMetaObject::invokeMethod(this, [this] { DeliverNext(); }, Qt::QueuedConnection);
}

}  // namespace listwin
