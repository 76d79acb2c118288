#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ListTestSupport.h"
#include "listwin/GradientButton.h"
#include "listwin/ListEvents.h"
#include "platform/RecordingSurface.h"

namespace listwin {
namespace {

using platform::MakeRgb;
using platform::RecordingSurface;
using platform::Rgb;

// ---- the wheel hook ----

struct RecordingTarget : WheelTarget {
  std::vector<std::pair<int, int>> turns;  // MouseKeys, Rotation
  void MouseWheel(int mouseKeys, int rotation) override { turns.emplace_back(mouseKeys, rotation); }
};

// Records the order in which windows get the hook and lose it.
struct LoggingHook : MouseWheelHook {
  std::vector<std::string> log;
  void Attach(WheelTarget& w) override { log.push_back("attach " + Name(w)); }
  void Detach(WheelTarget& w) override { log.push_back("detach " + Name(w)); }
  std::string Name(WheelTarget& w) { return &w == a ? "a" : "b"; }
  WheelTarget *a = nullptr, *b = nullptr;
};

TEST(WheelHook, TurnsReachMouseWheelOncePerWholeNotchWithTheirKeys) {
  constexpr int kShiftCtrl = kMouseKeyShift | kMouseKeyControl;
  struct Case {
    const char* name;
    int keys;
    std::vector<int> deltas;
    std::vector<std::pair<int, int>> expected;
  };
  const std::vector<Case> cases = {
      {"notch away", 0, {120}, {{0, 120}}},
      {"notch towards", 0, {-120}, {{0, -120}}},
      {"with key flags", kShiftCtrl | kMouseKeyLeft, {120, -120}, {{13, 120}, {13, -120}}},
      {"eight parts gathered", 0, {15, 15, 15, 15, 15, 15, 15}, {}},
      {"eight parts make one", 0, {15, 15, 15, 15, 15, 15, 15, 15}, {{0, 120}}},
      {"parts the other way drop", 0, {60, -60, -60}, {{0, -120}}},
      {"two notches in one message", 0, {240}, {{0, 240}}},
      {"the rest waits", 0, {130, 110}, {{0, 120}, {0, 120}}},
      {"no vertical turn", 0, {0}, {}},
  };
  for (const Case& c : cases) {
    MouseWheelHook hook;
    RecordingTarget window;
    hook.Hook(window);
    for (int d : c.deltas) hook.Turn(c.keys, d);
    EXPECT_EQ(window.turns, c.expected) << c.name;
  }
}

TEST(WheelHook, OnlyTheHookedWindowTurnsAndHookingMovesTheHook) {
  LoggingHook hook;
  RecordingTarget a, b;
  hook.a = &a;
  hook.b = &b;
  EXPECT_FALSE(hook.Turn(0, 120));  // nothing hooked

  hook.Hook(a);
  hook.Turn(0, 60);
  hook.Hook(b);  // the half notch gathered over a does not carry over
  hook.Turn(0, 60);
  EXPECT_TRUE(a.turns.empty());
  EXPECT_TRUE(b.turns.empty());
  hook.Turn(0, 60);
  EXPECT_EQ(b.turns.size(), 1u);
  EXPECT_EQ(hook.log, (std::vector<std::string>{"attach a", "detach a", "attach b"}));

  hook.Unhook();
  EXPECT_EQ(hook.Hooked(), nullptr);
  EXPECT_FALSE(hook.Turn(0, 120));
  EXPECT_EQ(hook.log.back(), "detach b");
}

TEST(WheelHook, ActivationHooksWhileErrorsAreTrapped) {
  testing::ListFixture f;
  MouseWheelHook hook;
  RecordingTarget a, b;

  f.program.TrapErrors = 0;
  WheelOnActivate(f.ctx, hook, a);
  EXPECT_EQ(hook.Hooked(), nullptr);

  f.program.TrapErrors = 1;
  WheelOnActivate(f.ctx, hook, a);
  EXPECT_EQ(hook.Hooked(), &a);
  // The desktop may tell of b's activation before a's deactivation.
  WheelOnActivate(f.ctx, hook, b);
  WheelOnDeactivate(f.ctx, hook, a);
  EXPECT_EQ(hook.Hooked(), &b);
  WheelOnDeactivate(f.ctx, hook, b);
  EXPECT_EQ(hook.Hooked(), nullptr);
}

// ---- the gradient button ----

// A control of 80 x 25 pixels: its face is 78 x 23 pixels.
constexpr int kPx = 15;
constexpr int kFaceW = 78 * kPx, kFaceH = 23 * kPx;
constexpr Rgb kTestHighlight = MakeRgb(55, 155, 255);
// 70 per cent of the way from white to the highlight: 255 - 0.7 x (255 - part).
constexpr Rgb kSeventyPerCent = MakeRgb(115, 185, 255);
constexpr Rgb kOrange = MakeRgb(255, 200, 0);
constexpr Rgb kGrey = MakeRgb(128, 128, 128);

struct FakeFace : GradientButtonDisplay {
  RecordingSurface surface;
  int shown = 0;
  bool focusFrame = false;
  platform::Surface& Face() override { return surface; }
  void ShowFace(bool frame) override {
    ++shown;
    focusFrame = frame;
  }
};

struct ButtonFixture {
  ButtonFixture() {
    button.SetHighlightColour(kTestHighlight);
    button.SetCaption("Print");
    button.Resize(80 * kPx, 25 * kPx);
    button.Click = [this] { ++clicks; };
  }
  using Op = RecordingSurface::Op;
  // The colour last filled over the pixel (x, y) of the face, in pixels.
  Rgb Pixel(int x, int y) const {
    Rgb colour = -1;
    for (const Op& o : face.surface.ops) {
      if (o.kind == RecordingSurface::Kind::Fill && x * kPx >= o.x && x * kPx < o.x + o.x2 && y * kPx >= o.y &&
          y * kPx < o.y + o.y2)
        colour = o.colour;
    }
    return colour;
  }
  // The gradient colour last drawn on face row y (pixels).
  Rgb Row(int y) const {
    Rgb colour = -1;
    for (const Op& o : face.surface.ops)
      if (o.kind == RecordingSurface::Kind::Fill && o.x2 == kFaceW && o.y == y * kPx) colour = o.colour;
    return colour;
  }
  Op Caption() const { return face.surface.Texts().back(); }
  // The four sides of the hover frame, one pixel inside the face.
  std::vector<Rgb> Frame() const {
    return {Pixel(40, 1), Pixel(40, 21), Pixel(1, 11), Pixel(76, 11)};
  }
  FakeFace face;
  GradientButton button{face, kPx, kPx};
  int clicks = 0;
};

TEST(GradientButton, FacesNormalPressedAndDisabled) {
  struct Case {
    const char* name;
    int state;
    bool enabled;
    Rgb top, bottom, edge, text;
    int textTop;  // pixels
  };
  const Case cases[] = {
      {"normal", kNormalLook, true, platform::kWhite, kSeventyPerCent, kTestHighlight, platform::kBlack, 4},
      {"pressed: upside down, caption one lower", kPressedLook, true, kSeventyPerCent, platform::kWhite,
       kTestHighlight, platform::kBlack, 5},
      {"disabled", kNormalLook, false, platform::kWhite, kSeventyPerCent, kGrey, kGrey, 4},
  };
  for (const Case& c : cases) {
    ButtonFixture f;
    f.button.SetEnabled(c.enabled);
    f.face.surface.ops.clear();
    f.button.Background(c.state);
    // Under the edges: the gradient of the first and last rows, a pixel in from them.
    int columns = kFaceW / kPx;
    EXPECT_EQ(f.Pixel(columns / 2, 0), c.edge) << c.name;
    EXPECT_EQ(f.Row(0), c.top) << c.name;
    EXPECT_EQ(f.Row(22), c.bottom) << c.name;
    int rows = 0;
    for (const auto& o : f.face.surface.ops) rows += o.kind == RecordingSurface::Kind::Fill && o.x2 == kFaceW;
    EXPECT_EQ(rows, 23) << c.name;  // one line per pixel row, none off the face
    EXPECT_EQ(f.Pixel(0, 5), c.edge) << c.name;
    EXPECT_EQ(f.Pixel(77, 5), c.edge) << c.name;
    EXPECT_EQ(f.Pixel(40, 22), c.edge) << c.name;
    // The corners and the two inner lines take the colour of the middle row.
    Rgb mid = f.Pixel(40, 11);
    EXPECT_EQ(f.Pixel(0, 0), mid) << c.name;
    EXPECT_EQ(f.Pixel(77, 22), mid) << c.name;
    EXPECT_EQ(f.Pixel(2, 11), mid) << c.name;
    EXPECT_EQ(f.Pixel(75, 11), mid) << c.name;
    EXPECT_EQ(f.Frame(), std::vector<Rgb>(4, platform::kWhite)) << c.name;

    auto caption = f.Caption();
    EXPECT_EQ(caption.text, "Print");
    EXPECT_EQ(caption.colour, c.text) << c.name;
    EXPECT_EQ(caption.y, c.textTop * kPx) << c.name;
    EXPECT_EQ(caption.x, (kFaceW - 500) / 2) << c.name;  // centred: 5 characters of 100
  }
}

TEST(GradientButton, HoverFrameIsOrangeByDefaultAndFollowsTheInsideArea) {
  ButtonFixture f;
  EXPECT_EQ(f.button.MouseOverColor(), kOrange);
  f.button.MouseMove(40 * kPx, 10 * kPx);
  EXPECT_EQ(f.Frame(), std::vector<Rgb>(4, kOrange));
  size_t ops = f.face.surface.ops.size();
  f.button.MouseMove(41 * kPx, 10 * kPx);  // still inside: nothing to draw
  EXPECT_EQ(f.face.surface.ops.size(), ops);

  f.button.MouseMove(kPx, 10 * kPx);  // over the face, outside the inside area
  EXPECT_EQ(f.Frame(), std::vector<Rgb>(4, platform::kWhite));
  f.button.MouseMove(40 * kPx, 10 * kPx);
  f.button.MouseExit();
  EXPECT_EQ(f.Frame(), std::vector<Rgb>(4, platform::kWhite));
  ops = f.face.surface.ops.size();
  f.button.MouseExit();
  EXPECT_EQ(f.face.surface.ops.size(), ops);

  f.button.SetMouseOverColor(MakeRgb(0, 200, 0));
  f.button.MouseMove(40 * kPx, 10 * kPx);
  EXPECT_EQ(f.Frame(), std::vector<Rgb>(4, MakeRgb(0, 200, 0)));
  EXPECT_TRUE(f.button.PropertiesChanged());
}

TEST(GradientButton, InsideAreaKeepsClearOfTheFrame) {
  ButtonFixture f;
  struct Case {
    int x, y;  // pixels on the face
    bool inside;
  };
  for (const Case& c : {Case{3, 3, true}, Case{2, 10, false}, Case{10, 2, false}, Case{73, 18, true},
                        Case{74, 10, false}, Case{10, 19, false}}) {
    // One twip past the pixel's corner, as a pointer inside that pixel lies.
    bool inside = f.button.Inside(c.x * kPx + (c.inside ? 1 : 0), c.y * kPx + (c.inside ? 1 : 0));
    EXPECT_EQ(inside, c.inside) << c.x << "," << c.y;
  }
}

TEST(GradientButton, ClickOnReleaseInsideOrOnEnterOnly) {
  ButtonFixture f;
  f.button.MouseDown(40 * kPx, 10 * kPx);
  EXPECT_TRUE(f.button.Pressed());
  EXPECT_EQ(f.Row(0), kSeventyPerCent);
  f.button.MouseUp(40 * kPx, 10 * kPx);
  EXPECT_EQ(f.clicks, 1);

  // Pressed inside, released outside: the normal look again and no Click.
  f.button.MouseDown(40 * kPx, 10 * kPx);
  EXPECT_EQ(f.Caption().y, 5 * kPx);
  f.button.MouseUp(75 * kPx, 10 * kPx);
  EXPECT_EQ(f.clicks, 1);
  EXPECT_FALSE(f.button.Pressed());
  EXPECT_EQ(f.Caption().y, 4 * kPx);
  EXPECT_EQ(f.Row(0), platform::kWhite);

  f.button.MouseUp(40 * kPx, 10 * kPx);  // a release with no press of its own
  EXPECT_EQ(f.clicks, 1);
  f.button.KeyDown(13);
  EXPECT_EQ(f.clicks, 2);
  f.button.KeyDown(32);
  EXPECT_EQ(f.clicks, 2);

  f.button.SetEnabled(false);
  f.button.MouseDown(40 * kPx, 10 * kPx);
  f.button.MouseUp(40 * kPx, 10 * kPx);
  f.button.KeyDown(13);
  EXPECT_EQ(f.clicks, 2);
}

TEST(GradientButton, AClickThatDestroysTheButtonIsSafe) {
  FakeFace face;
  auto button = std::make_unique<GradientButton>(face, kPx, kPx);
  button->Resize(80 * kPx, 25 * kPx);
  int clicks = 0;
  button->Click = [&] {
    ++clicks;
    button.reset();  // the host closes the form that held it
  };
  button->MouseDown(40 * kPx, 10 * kPx);
  button->MouseUp(40 * kPx, 10 * kPx);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button, nullptr);
}

TEST(GradientButton, FocusFrameFollowsTheFocus) {
  ButtonFixture f;
  f.button.GotFocus();
  EXPECT_TRUE(f.face.focusFrame);
  f.button.Background(kNormalLook);
  EXPECT_TRUE(f.face.focusFrame);  // a repaint keeps it
  f.button.LostFocus();
  EXPECT_FALSE(f.face.focusFrame);
}

}  // namespace
}  // namespace listwin
