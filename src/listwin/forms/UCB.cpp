/*
 * Puts a painted button face on the screen and feeds its model with mouse, key and focus events.
 * Mouse positions are turned from widget pixels into twips on the face, which sits one pixel
 * inside the widget so that the focus frame has room. The model paints on face_ and asks for a
 * repaint through ShowFace; paintEvent then only copies the image. Two helpers at the end act on
 * every such button of a form.
 */
#include "listwin/forms/UCB.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace listwin {
namespace {

constexpr platform::Rgb kLightGrey = platform::MakeRgb(212, 208, 200);

platform::Rgb FromQColor(const QColor& c) { return platform::MakeRgb(c.red(), c.green(), c.blue()); }

}  // namespace

// face_ is declared before model_ and so is built first; the model is given this object as its
// display and must find the surface ready.
UCB::UCB(QWidget* parent, int twipsX, int twipsY)
    : QWidget(parent), tpx_(twipsX), tpy_(twipsY), face_(twipsX, twipsY), model_(*this, twipsX, twipsY) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves would arrive only while a button is held down, and hovering would go
  // unnoticed.
  setMouseTracking(true);
  // The margin round the face stays see-through, except for the focus frame.
  setAttribute(Qt::WA_NoSystemBackground);
  model_.SetHighlightColour(FromQColor(palette().color(QPalette::Active, QPalette::Highlight)));
  QFont f = font();
  // pointSizeF is -1 for a font set in pixels, hence the lower limit of 1.
  face_.SetFont(platform::FontSpec{f.family().toStdString(), std::max(static_cast<int>(std::lround(f.pointSizeF())), 1)});
  model_.Click = [this] {
    std::function<void()> click = Click;  // the handler may delete this button
    if (click) click();
  };
  model_.ClearPropertiesChanged();
}

// Pixel 10.6 gives (10 - 1) * 15 = 135 twips; the margin at pixel 0 gives -15, which is off the
// face.
int UCB::FaceX(const QPointF& p) const { return (static_cast<int>(std::floor(p.x())) - 1) * tpx_; }
int UCB::FaceY(const QPointF& p) const { return (static_cast<int>(std::floor(p.y())) - 1) * tpy_; }

void UCB::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(1, 1, face_.Image());
  if (!model_.HasFocus()) return;
  QPen dotted(Qt::black, 1, Qt::DotLine);
  p.setPen(dotted);
  // A one-pixel outline reaches one pixel beyond the given size, hence the less 1.
  p.drawRect(0, 0, width() - 1, height() - 1);
}

void UCB::resizeEvent(QResizeEvent*) {
  // The face loses the margin on both sides, the model gets the full size: 102 pixels make 1500
  // and 1530 twips.
  face_.Resize(std::max(width() - 2, 0) * tpx_, std::max(height() - 2, 0) * tpy_, kLightGrey);
  model_.Resize(width() * tpx_, height() * tpy_);
}

void UCB::mouseMoveEvent(QMouseEvent* event) {
  model_.MouseMove(FaceX(event->position()), FaceY(event->position()));
}

void UCB::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  model_.MouseDown(FaceX(event->position()), FaceY(event->position()));
}

void UCB::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  model_.MouseUp(FaceX(event->position()), FaceY(event->position()));
}

void UCB::leaveEvent(QEvent*) { model_.MouseExit(); }

void UCB::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    model_.KeyDown(13);
    // Returning here keeps Enter from going on to the parent, as other keys do.
    return;
  }
  QWidget::keyPressEvent(event);
}

void UCB::focusInEvent(QFocusEvent*) { model_.GotFocus(); }
void UCB::focusOutEvent(QFocusEvent*) { model_.LostFocus(); }

void UCB::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The comparison passes on only a real change, so a state the model already has is not set
  // again.
  if (event->type() == QEvent::EnabledChange && isEnabled() != model_.Enabled()) model_.SetEnabled(isEnabled());
  if (event->type() == QEvent::FontChange) {
    QFont f = font();
    face_.SetFont(platform::FontSpec{f.family().toStdString(), std::max(static_cast<int>(std::lround(f.pointSizeF())), 1)});
    model_.Background(kNormalLook);
  }
}

namespace {

// The gradient buttons among a form's children. The button class carries no type
// information of the toolkit's own, so its children are told apart by the language's.
std::vector<UCB*> ButtonsOf(QWidget& form) {
  std::vector<UCB*> buttons;
  // The search is recursive, so buttons inside nested containers are found too.
  for (QWidget* child : form.findChildren<QWidget*>())
    if (auto* button = dynamic_cast<UCB*>(child)) buttons.push_back(button);
  return buttons;
}

}  // namespace

void SetButtonHoverColours(QWidget& form) {
  for (UCB* button : ButtonsOf(form)) button->SetMouseOverColor(kDefaultMouseOverColor);
}

void ResetButtonHover(QWidget& form) {
  for (UCB* button : ButtonsOf(form)) button->Mouse_Exit();
}

}  // namespace listwin
