#include "listwin/forms/ClickRest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QObject>
#include <QStyleHints>

namespace listwin {
namespace {

constexpr const char* kGuardName = "tavora-double-click-rest";

// Watches the application's mouse buttons while a double-click's rest is awaited. It is
// a child of the application, so it goes with it.
class ClickRestGuard : public QObject {
 public:
  explicit ClickRestGuard(QObject* app) : QObject(app) {
    setObjectName(kGuardName);
    app->installEventFilter(this);
  }

  void Arm(QEvent::Type closing, QPointF at, quint64 time) {
    armed_ = true;
    start_ = time;
    at_ = at;
    // A release has nothing left of its own click; a press has its release to come, and
    // a double-click's second press (or its double-click event) ends the pair.
    releasePending_ = closing != QEvent::MouseButtonRelease;
    secondPending_ = closing != QEvent::MouseButtonDblClick;
    secondAt_ = 0;
    secondTaken_ = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!armed_ || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
                    type != QEvent::MouseButtonDblClick))
      return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (type == QEvent::MouseButtonRelease) {
      if (!releasePending_) return false;
      releasePending_ = false;
      if (!secondPending_) armed_ = false;
      return true;
    }
    // The toolkit follows a double-click's second press with its double-click event, at
    // the same moment: both are the one click.
    if (secondTaken_ && type == QEvent::MouseButtonDblClick && mouse->timestamp() == secondAt_) return true;
    if (secondPending_ && IsSecondClick(*mouse)) {
      secondPending_ = false;
      secondTaken_ = true;
      secondAt_ = mouse->timestamp();
      releasePending_ = true;
      return true;
    }
    armed_ = false;
    return false;
  }

 private:
  bool IsSecondClick(const QMouseEvent& press) const {
    if (press.button() != Qt::LeftButton) return false;
    const quint64 interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (press.timestamp() < start_ || press.timestamp() - start_ > interval) return false;
    const QPointF moved = press.globalPosition() - at_;
    const qreal distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    return qAbs(moved.x()) <= distance && qAbs(moved.y()) <= distance;
  }

  bool armed_ = false;
  quint64 start_ = 0;
  QPointF at_;
  bool releasePending_ = false;
  bool secondPending_ = false;
  bool secondTaken_ = false;
  quint64 secondAt_ = 0;
};

// Events the program makes itself carry no time; only the window system's have a
// double-click to follow.
void ArmGuard(QEvent::Type closing, QPointF at, quint64 time) {
  if (!qApp || time == 0) return;
  auto* guard = qApp->findChild<ClickRestGuard*>(kGuardName, Qt::FindDirectChildrenOnly);
  if (!guard) guard = new ClickRestGuard(qApp);
  guard->Arm(closing, at, time);
}

// Notes the left release a button takes as its click; when the click has closed the
// button's window, the guard is armed with it.
class ClosingButtonWatch : public QObject {
 public:
  explicit ClosingButtonWatch(QAbstractButton& button) : QObject(&button), button_(button) {
    button.installEventFilter(this);
    // Connected after the button's own action, so it runs once that has closed the window.
    connect(&button, &QAbstractButton::clicked, this, [this] {
      if (released_ && !button_.window()->isVisible()) ArmGuard(QEvent::MouseButtonRelease, at_, time_);
      released_ = false;
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &button_ && event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      released_ = mouse->button() == Qt::LeftButton;
      at_ = mouse->globalPosition();
      time_ = mouse->timestamp();
    } else if (watched == &button_ && event->type() == QEvent::KeyPress) {
      released_ = false;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractButton& button_;
  bool released_ = false;
  QPointF at_;
  quint64 time_ = 0;
};

}  // namespace

void IgnoreRestAfterClickOn(QAbstractButton& button) { new ClosingButtonWatch(button); }

void IgnoreRestOfDoubleClick(const QMouseEvent& closing) {
  if (closing.button() == Qt::LeftButton) ArmGuard(closing.type(), closing.globalPosition(), closing.timestamp());
}

bool IsClickOnCurrentRow(const QListWidget& list, const QEvent& event) {
  if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonDblClick) return false;
  const auto& press = static_cast<const QMouseEvent&>(event);
  if (press.button() != Qt::LeftButton) return false;
  const int row = list.indexAt(press.position().toPoint()).row();
  if (row < 0 || row != list.currentRow()) return false;
  IgnoreRestOfDoubleClick(press);
  return true;
}

}  // namespace listwin
