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

namespace {

// The lines of a label's text, each without the carriage return of a CR LF break.
QStringList LinesOf(const QString& text) {
  QStringList lines = text.split('\n');
  for (QString& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines;
}

}  // namespace

WholeTextLabel::WholeTextLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  auto* copy = new QAction(QStringLiteral("Copy"), this);
  connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(text()); });
  addAction(copy);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

QRect WholeTextLabel::TextRoom() const {
  // As the label lays out its own text: within its margin, and indented from the side it
  // is aligned to, by half an "x" where it has a frame and no indent of its own.
  QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  int indent = this->indent();
  if (indent < 0 && frameWidth() > 0) indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
  if (indent > 0) {
    const Qt::Alignment side = QStyle::visualAlignment(layoutDirection(), alignment());
    if (side & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (side & Qt::AlignRight) room.setRight(room.right() - indent);
  }
  return room;
}

bool WholeTextLabel::Elided() const {
  const int room = TextRoom().width();
  for (const QString& line : LinesOf(text()))
    if (fontMetrics().horizontalAdvance(line) > room) return true;
  return false;
}

QString WholeTextLabel::ShownText() const {
  if (!Elided()) return text();
  QStringList shown;
  for (const QString& line : LinesOf(text()))
    shown << fontMetrics().elidedText(line, Qt::ElideMiddle, TextRoom().width());
  return shown.join('\n');
}

QString WholeTextLabel::BrokenToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (const QString& line : LinesOf(text)) {
    if (line.isEmpty()) lines << line;
    QString rest = line;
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
  style()->drawItemText(&painter, TextRoom(),
                         static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

}  // namespace platform
