#include "platform/qt/QtWholeTextLabel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace platform {

WholeTextLabel::WholeTextLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  auto* copy = new QAction(QStringLiteral("Copy"), this);
  connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(text()); });
  addAction(copy);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool WholeTextLabel::Elided() const {
  return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString WholeTextLabel::ShownText() const {
  if (!Elided()) return text();
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QString WholeTextLabel::BrokenToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString rest = text;
  while (!rest.isEmpty()) {
    // The longest start of the rest that fits, at least one character.
    qsizetype fit = 1;
    while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= width) ++fit;
    if (fit < rest.size()) {
      // A blank or a separator in the last third of the line ends it there instead.
      for (qsizetype at = fit; at > fit * 2 / 3; --at) {
        const QChar c = rest.at(at - 1);
        if (c == ' ' || c == '/' || c == '\\') {
          fit = at;
          break;
        }
      }
    }
    lines << rest.left(fit);
    rest = rest.mid(fit);
  }
  return lines.join('\n');
}

QSize WholeTextLabel::sizeHint() const {
  // As wide as the whole text would need, but never asking a layout for more than the
  // text's start: the label is made to be narrower than its text.
  return QSize(std::min(QLabel::sizeHint().width(), fontMetrics().averageCharWidth() * 40), QLabel::sizeHint().height());
}

QSize WholeTextLabel::minimumSizeHint() const {
  return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 4, QLabel::minimumSizeHint().height());
}

bool WholeTextLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (!Elided()) {
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    // A tooltip of one long line would run past the screen's edge: the whole text is
    // broken into lines that fit the screen.
    const QScreen* shown = screen();
    const int room = (shown ? shown->availableGeometry().width() : 640) - 40;
    QToolTip::showText(help->globalPos(), BrokenToWidth(text(), QFontMetrics(QToolTip::font()), std::max(room, 80)),
                       this, rect());
    return true;
  }
  return QLabel::event(event);
}

void WholeTextLabel::paintEvent(QPaintEvent* event) {
  if (!Elided()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(),
                         static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

}  // namespace platform
