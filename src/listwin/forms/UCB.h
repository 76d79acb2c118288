#pragma once
// `UCB`, the gradient button on the desktop: the widget shows the face that the
// GradientButton model paints and forwards the mouse, the keys and the focus to it.
// The host form sets Caption and MouseOverColor itself when it makes the button; no
// property store is kept.

#include <QWidget>

#include <functional>
#include <string>

#include "listwin/GradientButton.h"
#include "platform/qt/QtSurface.h"

namespace listwin {

class UCB : public QWidget, private GradientButtonDisplay {
 public:
  // twipsX and twipsY: one pixel across and down, from the screen.
  explicit UCB(QWidget* parent = nullptr, int twipsX = 15, int twipsY = 15);

  // Raised by a release inside the inside area after a press on the face, and by Enter.
  std::function<void()> Click;

  // The public members of the control.
  void Background(int state) { model_.Background(state); }
  std::string Caption() const { return model_.Caption(); }
  void SetCaption(const std::string& caption) { model_.SetCaption(caption); }
  bool Enabled() const { return model_.Enabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  // `Setfocus`: gives the focus to the face.
  void Setfocus() { setFocus(Qt::OtherFocusReason); }
  platform::Rgb MouseOverColor() const { return model_.MouseOverColor(); }
  void SetMouseOverColor(platform::Rgb colour) { model_.SetMouseOverColor(colour); }
  void Mouse_Exit() { model_.MouseExit(); }

  const GradientButton& Model() const { return model_; }
  // The face as last painted.
  const QImage& FaceImage() const { return face_.Image(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;
  void changeEvent(QEvent* event) override;

 private:
  platform::Surface& Face() override { return face_; }
  void ShowFace(bool) override { update(); }
  int FaceX(const QPointF& p) const;
  int FaceY(const QPointF& p) const;

  int tpx_, tpy_;
  platform::QtSurface face_;
  GradientButton model_;
};

// `SetButtonHoverColours`: every gradient button on the form gets the orange hover
// colour. Called from the form's loading.
void SetButtonHoverColours(QWidget& form);
// `ResetButtonHover`: removes the hover frame of every gradient button on the form.
// Called whenever the mouse moves over the form itself, so that no frame stays behind.
void ResetButtonHover(QWidget& form);

}  // namespace listwin
