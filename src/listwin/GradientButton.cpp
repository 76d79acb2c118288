/*
 * Paints a push button with a vertical gradient and turns mouse and key events into clicks.
 * Background redraws the whole face from the current size, caption and enabled state, and ends
 * with a white hover frame; mouse moves then repaint just that frame when its colour has to
 * change. hoverColour_ remembers the frame on the face, and pressed_ links a mouse press to its
 * release. Coordinates are in twips, with px_ and py_ as the size of one pixel, so Resize has to
 * supply the face size before anything is drawn.
 */
#include "listwin/GradientButton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace listwin {
namespace {

using platform::Rgb;

int Part(Rgb colour, int shift) { return (colour >> shift) & 0xFF; }

// One colour part f of the way from white to the highlight's part.
int Towards(double f, int highlightPart) {
  // A highlight part of 55 gives 255 at f = 0, 185 at f = 0.35 and 115 at f = 0.7, the last row.
  return static_cast<int>(std::lrint(std::fabs(f * (highlightPart - 255) + 255)));
}

}  // namespace

Rgb GradientRowColour(int row, int rows, Rgb highlight) {
  // Spread over the rows the face shows, so that the last one reaches 70 per cent.
  double f = rows > 1 ? static_cast<double>(row) / (rows - 1) * 0.7 : 0.0;
  return platform::MakeRgb(Towards(f, Part(highlight, 0)), Towards(f, Part(highlight, 8)),
                           Towards(f, Part(highlight, 16)));
}

GradientButton::GradientButton(GradientButtonDisplay& display, int twipsX, int twipsY)
    : display_(display), px_(std::max(twipsX, 1)), py_(std::max(twipsY, 1)) {}

void GradientButton::Resize(int controlWidth, int controlHeight) {
  // One pixel is left free on each side: a width of 1215 at 15 twips per pixel gives a face of
  // 1185, or 79 columns.
  faceWidth_ = std::max(controlWidth - 2 * px_, 0);
  faceHeight_ = std::max(controlHeight - 2 * py_, 0);
  Background(kNormalLook);
}

void GradientButton::Background(int state) {
  platform::Surface& face = display_.Face();
  int columns = faceWidth_ / px_, rows = faceHeight_ / py_;
  if (columns <= 0 || rows <= 0) {
    display_.ShowFace(hasFocus_);
    return;
  }
  bool pressed = state == kPressedLook;
  // The pressed look is the gradient upside down.
  auto shownRow = [&](int row) { return pressed ? rows - 1 - row : row; };
  for (int row = 0; row < rows; ++row)
    face.FillRect(0, shownRow(row) * py_, faceWidth_, py_, GradientRowColour(row, rows, highlight_));

  int midRow = std::min(faceHeight_ / 2 / py_, rows - 1);
  // Going through shownRow gives the colour that is on the face at mid-height, in the pressed look
  // as well.
  Rgb mid = GradientRowColour(shownRow(midRow), rows, highlight_);
  Rgb edge = enabled_ ? highlight_ : kButtonShadowGrey;
  int right = (columns - 1) * px_, bottom = (rows - 1) * py_;

  // One-pixel edges that leave the corners free.
  face.FillRect(px_, 0, right - px_, py_, edge);
  face.FillRect(px_, bottom, right - px_, py_, edge);
  face.FillRect(0, py_, px_, bottom - py_, edge);
  face.FillRect(right, py_, px_, bottom - py_, edge);

  int inner = std::max(rows - 4, 0) * py_;
  face.FillRect(2 * px_, 2 * py_, px_, inner, mid);
  face.FillRect(right - 2 * px_, 2 * py_, px_, inner, mid);

  // The caption sinks by one pixel when pressed.
  face.SetForeColour(enabled_ ? platform::kBlack : kButtonShadowGrey);
  int x = (faceWidth_ - face.TextWidth(caption_)) / 2;
  face.DrawText(x, (pressed ? 5 : 4) * py_, caption_);

  // The corners left free by the edges take the middle colour, which makes the outline look
  // rounded.
  for (int cx : {0, right})
    for (int cy : {0, bottom}) face.FillRect(cx, cy, px_, py_, mid);

  DrawHoverFrame(platform::kWhite);
  // Kept in step with the frame just drawn: after a redraw under the pointer, the next MouseMove
  // sees a difference and colours the frame again.
  hoverColour_ = platform::kWhite;
  display_.ShowFace(hasFocus_);
}

void GradientButton::DrawHoverFrame(Rgb colour) {
  int columns = faceWidth_ / px_, rows = faceHeight_ / py_;
  // The frame lies one pixel inside the edge, so a face under three pixels either way has no room
  // for it.
  if (columns < 3 || rows < 3) return;
  platform::Surface& face = display_.Face();
  int right = (columns - 2) * px_, bottom = (rows - 2) * py_;
  face.FillRect(px_, py_, right, py_, colour);
  face.FillRect(px_, bottom, right, py_, colour);
  face.FillRect(px_, py_, px_, bottom, colour);
  face.FillRect(right, py_, px_, bottom, colour);
}

void GradientButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  Background(kNormalLook);
  propertiesChanged_ = true;
}

void GradientButton::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // Forgetting the press means that a later MouseUp raises no click on a disabled button.
  if (!enabled) pressed_ = false;
  Background(kNormalLook);
  propertiesChanged_ = true;
}

void GradientButton::SetMouseOverColor(Rgb colour) {
  // Nothing is repainted here; the next MouseMove inside compares against the new colour and
  // redraws the frame.
  mouseOverColor_ = colour;
  propertiesChanged_ = true;
}

bool GradientButton::Inside(int x, int y) const {
  // Both bounds are exclusive: with 15 twips per pixel and a face 1185 wide, x counts as inside
  // from 31 to 1124.
  return x > 2 * px_ && x < faceWidth_ - 4 * px_ && y > 2 * py_ && y < faceHeight_ - 4 * py_;
}

void GradientButton::MouseMove(int x, int y) {
  if (!enabled_) return;
  Rgb wanted = Inside(x, y) ? mouseOverColor_ : platform::kWhite;
  // Moves that leave the colour as it is stop here, which saves a repaint for each mouse event.
  if (wanted == hoverColour_) return;
  DrawHoverFrame(wanted);
  hoverColour_ = wanted;
  display_.ShowFace(hasFocus_);
}

void GradientButton::MouseExit() {
  if (hoverColour_ == platform::kWhite) return;
  DrawHoverFrame(platform::kWhite);
  hoverColour_ = platform::kWhite;
  display_.ShowFace(hasFocus_);
}

void GradientButton::MouseDown(int, int) {
  if (!enabled_) return;
  pressed_ = true;
  Background(kPressedLook);
}

void GradientButton::MouseUp(int x, int y) {
  // A release counts only after a press on the enabled button; one outside the inner area restores
  // the normal look without a click.
  if (!pressed_) return;
  pressed_ = false;
  Background(kNormalLook);
  // Click comes last: its handler may close the form that holds the button.
  if (Inside(x, y)) RaiseClick();
}

void GradientButton::KeyDown(int keyCode) {
  if (keyCode == 13 && enabled_) RaiseClick();
}

void GradientButton::GotFocus() {
  hasFocus_ = true;
  display_.ShowFace(true);
}

void GradientButton::LostFocus() {
  hasFocus_ = false;
  display_.ShowFace(false);
}

void GradientButton::RaiseClick() {
  // A copy: the handler may destroy this button, and the function with it.
  std::function<void()> click = Click;
  if (click) click();
}

}  // namespace listwin
