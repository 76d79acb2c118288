/*
 * Filters a window's events and remembers the frame margins last seen. A show, or a move or resize
 * that finds other margins, queues a check that calls the callback if the framed window sticks out
 * of the screen's free area. A plain move leaves the margins equal, so it queues nothing.
 */
#include "platform/qt/QtWindowFit.h"

#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget& window, std::function<void()> refit)
      : QObject(&window), window_(window), refit_(std::move(refit)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
      seen_ = Decoration();
      Check();
    } else if ((type == QEvent::Move || type == QEvent::Resize) && window_.isVisible() && Decoration() != seen_) {
      seen_ = Decoration();
      Check();
    }
    return false;
  }

 private:
  QMargins Decoration() const {
    const QRect f = window_.frameGeometry(), g = window_.geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  }

  // After the event: the window's place and frame as they then stand.
  void Check() {
    // The watcher is the timer's context object, so a queued check is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
      const QScreen* screen = window_.screen();
      if (window_.isVisible() && screen && !screen->availableGeometry().contains(window_.frameGeometry())) refit_();
    });
  }

  QWidget& window_;
  std::function<void()> refit_;
  QMargins seen_;
};

}  // namespace

// The window is the watcher's QObject parent and deletes it, so the pointer isn't kept.
void RefitWhenFramed(QWidget& window, std::function<void()> refit) { new FrameWatch(window, std::move(refit)); }

}  // namespace platform
