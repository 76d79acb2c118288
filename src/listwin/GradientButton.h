#pragma once
// The gradient button `UCB` as a plain model: a push button whose face is a vertical
// gradient from white to 70 per cent of the highlight colour, with a frame in the hover
// colour while the mouse is over its inside area, a pressed look (the gradient upside
// down, the caption one pixel lower) and a focus frame, raising `Click` on a release
// inside or on Enter. The face is drawn through a Surface, so every look can be checked
// without a display; the widget in forms/ only forwards events and shows the face.
// Positions are twips on the face, whose top-left corner is one pixel inside the
// control.

#include <functional>
#include <string>

#include "platform/Surface.h"

namespace listwin {

// The hover frame of a button whose host set no colour of its own: orange.
inline constexpr platform::Rgb kDefaultMouseOverColor = platform::MakeRgb(255, 200, 0);
// The system colours the face uses where the desktop gives none.
inline constexpr platform::Rgb kButtonShadowGrey = platform::MakeRgb(128, 128, 128);
inline constexpr platform::Rgb kSystemHighlight = platform::MakeRgb(0, 120, 215);

// `Background` states.
inline constexpr int kNormalLook = -1;
inline constexpr int kPressedLook = 0;

// What the button needs of the widget that shows it.
class GradientButtonDisplay {
 public:
  virtual ~GradientButtonDisplay() = default;
  // The face picture `Pic`: the control less one pixel on each side.
  virtual platform::Surface& Face() = 0;
  // The face has been drawn: show it, with the dotted focus frame on the control's
  // one-pixel margin round it when focusFrame is set.
  virtual void ShowFace(bool focusFrame) = 0;
};

class GradientButton {
 public:
  // twipsX and twipsY: one pixel across and down, from the screen.
  GradientButton(GradientButtonDisplay& display, int twipsX, int twipsY);

  // Raised by a release inside the inside area after a press, and by Enter.
  std::function<void()> Click;

  // The control's new size (twips): the face is one pixel smaller on each side; the
  // normal look is painted.
  void Resize(int controlWidth, int controlHeight);
  int FaceWidth() const { return faceWidth_; }
  int FaceHeight() const { return faceHeight_; }

  // Paints the face: kNormalLook or kPressedLook. The hover frame is painted white.
  void Background(int state);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Enabled() const { return enabled_; }
  // The caption and edges turn button-shadow grey when disabled; repaints.
  void SetEnabled(bool enabled);
  platform::Rgb MouseOverColor() const { return mouseOverColor_; }
  void SetMouseOverColor(platform::Rgb colour);
  // The system highlight colour the gradient and the edges are drawn towards.
  void SetHighlightColour(platform::Rgb colour) { highlight_ = colour; }
  platform::Rgb HighlightColour() const { return highlight_; }
  // Whether a property changed since the host last cleared the mark.
  bool PropertiesChanged() const { return propertiesChanged_; }
  void ClearPropertiesChanged() { propertiesChanged_ = false; }

  // The colour the hover frame has now: white while the mouse is not over the inside.
  platform::Rgb HoverColour() const { return hoverColour_; }
  bool HasFocus() const { return hasFocus_; }
  bool Pressed() const { return pressed_; }

  // The inside area, where the pointer counts as over the button (face twips).
  bool Inside(int x, int y) const;

  // The face's events, at (x, y) on the face.
  void MouseMove(int x, int y);
  // `Mouse_Exit`: removes the hover frame.
  void MouseExit();
  void MouseDown(int x, int y);
  void MouseUp(int x, int y);
  // Enter (key code 13) raises Click.
  void KeyDown(int keyCode);
  void GotFocus();
  void LostFocus();

 private:
  void DrawHoverFrame(platform::Rgb colour);
  void RaiseClick();

  GradientButtonDisplay& display_;
  int px_, py_;
  int faceWidth_ = 0, faceHeight_ = 0;
  std::string caption_;
  bool enabled_ = true;
  platform::Rgb mouseOverColor_ = kDefaultMouseOverColor;
  platform::Rgb highlight_ = kSystemHighlight;
  platform::Rgb hoverColour_ = platform::kWhite;
  bool hasFocus_ = false;
  bool pressed_ = false;
  bool propertiesChanged_ = false;
};

// The colour of face row `row` (0 at the top) of a face `rows` pixels high: white at
// the top row, 70 per cent of the way to the highlight at the bottom row.
platform::Rgb GradientRowColour(int row, int rows, platform::Rgb highlight);

}  // namespace listwin
