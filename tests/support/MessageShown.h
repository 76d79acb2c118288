#pragma once
// Whether a box shows a text whole, as a user can read it: the label holding it is tall
// and wide enough for its wrapped lines, every line lies within the box or within a
// scroll area whose bars reach it, no button stands over it, and the box itself lies
// within the free area of its screen.

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <climits>
#include <string>

namespace testsupport {

inline std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The label of `box` whose text contains `part` (UTF-8); null when there is none.
inline QLabel* LabelShowing(QWidget& box, const std::string& part) {
  for (QLabel* label : box.findChildren<QLabel*>())
    if (!label->isHidden() && label->text().contains(QString::fromStdString(part))) return label;
  return nullptr;
}

// Empty when `box` shows the whole text of `label`; else what is cut, for a failure.
inline std::string TextCutIn(const QWidget& box, const QLabel& label) {
  const QRect screen = box.screen() ? box.screen()->availableGeometry() : QRect();
  if (!screen.contains(box.frameGeometry()))
    return "the box " + RectText(box.frameGeometry()) + " runs past the screen's free area " + RectText(screen);
  const QRect wrapped = label.fontMetrics().boundingRect(QRect(0, 0, label.width(), INT_MAX / 4),
                                                         Qt::TextWordWrap | Qt::AlignLeft, label.text());
  if (wrapped.width() > label.width() || wrapped.height() > label.height())
    return "the label " + RectText(label.geometry()) + " is smaller than its wrapped text " + RectText(wrapped);
  // What of the label can be brought into sight: all of it within a scroll area whose
  // bars reach its far edges, else the part the box itself shows.
  QRect shown(label.mapTo(&box, QPoint(0, 0)), label.size());
  const auto* area = qobject_cast<const QScrollArea*>(label.parentWidget() ? label.parentWidget()->parentWidget()
                                                                            : nullptr);
  if (area && area->widget() == &label) {
    const QWidget* port = area->viewport();
    const QRect view(port->mapTo(&box, QPoint(0, 0)), port->size());
    if (!box.rect().contains(view)) return "the text's scroll area " + RectText(view) + " runs past the box";
    const int below = label.height() - port->height(), right = label.width() - port->width();
    if (below > 0 && (!area->verticalScrollBar()->isVisible() || area->verticalScrollBar()->maximum() < below))
      return "the text is " + std::to_string(below) + " pixels taller than its area and cannot be scrolled to";
    if (right > 0 && (!area->horizontalScrollBar()->isVisible() || area->horizontalScrollBar()->maximum() < right))
      return "the text is " + std::to_string(right) + " pixels wider than its area and cannot be scrolled to";
    shown = view;
  } else if (!box.rect().contains(shown)) {
    return "the label " + RectText(shown) + " runs past the box " + RectText(box.rect());
  }
  for (const QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || qobject_cast<const QScrollBar*>(button->parentWidget())) continue;
    const QRect at(button->mapTo(&box, QPoint(0, 0)), button->size());
    if (at.intersects(shown)) return "the button \"" + button->text().toStdString() + "\" stands over the text";
  }
  return {};
}

}  // namespace testsupport
