#include "platform/qt/QtKeyboardReach.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVariant>

namespace platform {
namespace {

// The property that marks a text box keeping Tab as a key of its own.
constexpr const char* kKeepsTab = "tavoraKeepsTab";

bool IsEnter(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

}  // namespace

KeyboardReach::KeyboardReach() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

KeyboardReach::~KeyboardReach() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void KeyboardReach::KeepTabIn(QWidget& box) {
  box.setProperty(kKeepsTab, true);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(&box)) plain->setTabChangesFocus(false);
  if (auto* rich = qobject_cast<QTextEdit*>(&box)) rich->setTabChangesFocus(false);
}

void KeyboardReach::PassTabOn(QWidget& widget) {
  // A grid walks its cells by the arrows; Tab would otherwise walk them too and never
  // leave it.
  if (auto* view = qobject_cast<QAbstractItemView*>(&widget)) view->setTabKeyNavigation(false);
  if (widget.property(kKeepsTab).toBool()) return;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget)) plain->setTabChangesFocus(true);
  if (auto* rich = qobject_cast<QTextEdit*>(&widget)) rich->setTabChangesFocus(true);
}

bool KeyboardReach::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (event->type() == QEvent::Polish) {
    PassTabOn(*widget);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  // A button in a dialog that may become the default takes Enter itself; any other
  // button with the focus ignores it, though the user plainly means it.
  auto* button = qobject_cast<QPushButton*>(widget);
  auto* key = static_cast<QKeyEvent*>(event);
  if (!button || button->autoDefault() || button->isDefault() || !IsEnter(*key) || key->isAutoRepeat()) return false;
  if (!button->hasFocus() || !button->isEnabled() || !button->isVisible()) return false;
  button->click();
  return true;
}

}  // namespace platform
