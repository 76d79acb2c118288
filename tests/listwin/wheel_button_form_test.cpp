/*
 * Sends made-up wheel, mouse, key and focus events to real Qt widgets and checks what the wheel
 * hook, the list windows and the gradient button make of them. Events go straight to a widget, so
 * the result can be checked on the next line without a real pointer. The wheel tests first use a
 * bare recording window, then two list windows in an MDI area, where a turn shows up as a page key
 * in the recording sender. The button tests count clicks, read hover colours through the model,
 * and finally measure pixels in a grabbed picture of five states.
 */
#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ListTestSupport.h"
#include "listwin/forms/ListWindowForm.h"
#include "listwin/forms/UCB.h"

namespace listwin {
namespace {

// A turn of `delta` over the middle of the widget, as the desktop sends it.
void Turn(QWidget* widget, int delta, Qt::MouseButtons buttons = Qt::NoButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  // The pixel delta stays null, so the turn is carried by the vertical angle delta alone, 120 for
  // a whole notch.
  QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons, modifiers, Qt::NoScrollPhase,
                    false);
  // sendEvent delivers before it returns and does not take ownership, so the event can live on the
  // stack.
  QApplication::sendEvent(widget, &wheel);
}

QScrollBar* VerticalBar(QWidget* window) {
  for (QScrollBar* bar : window->findChildren<QScrollBar*>())
    if (bar->orientation() == Qt::Vertical) return bar;
  return nullptr;
}

// Being widget and wheel target in one, it can be handed to the hook by a single reference.
struct RecordingWindow : QWidget, WheelTarget {
  std::vector<std::pair<int, int>> turns;
  void MouseWheel(int mouseKeys, int rotation) override { turns.emplace_back(mouseKeys, rotation); }
};

TEST(QtWheelHook, TakesEveryTurnOverTheWindowWithItsKeysUntilUnhooked) {
  testsupport::TestApplication();
  RecordingWindow window;
  auto* bar = new QScrollBar(Qt::Vertical, &window);
  bar->setRange(0, 100);
  window.resize(200, 200);
  bar->setGeometry(180, 0, 20, 200);
  QtWheelHook hook;
  hook.Hook(window);

  // Left button, Shift and Control together arrive as the key flags 13.
  Turn(bar, 120, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  // This downward turn gives the check of the bar's value its meaning: at 0 the bar is at its
  // minimum, and the upward turn could not have moved it anyway.
  Turn(bar, -120);
  EXPECT_EQ(window.turns, (std::vector<std::pair<int, int>>{{13, 120}, {0, -120}}));
  EXPECT_EQ(bar->value(), 0);  // the bar did not scroll by itself

  // An editor made while the window is hooked is hooked too; a fine wheel is gathered.
  auto* editor = new QTextEdit(&window);
  editor->setPlainText(QString("line\n").repeated(200));
  // Eight turns of -15 add up to -120, so exactly one more entry is recorded, the third.
  for (int i = 0; i < 8; ++i) Turn(editor->viewport(), -15);
  EXPECT_EQ(window.turns.size(), 3u);
  EXPECT_EQ(window.turns.back(), std::make_pair(0, -120));

  hook.Unhook();
  Turn(bar, -120);
  EXPECT_EQ(window.turns.size(), 3u);
  EXPECT_GT(bar->value(), 0);  // unhooked, the bar is its own again
}

struct TwoWindows {
  TwoWindows() {
    // Entry 1 must exist and have its line height before the screens are opened below.
    program.fonts.FontSets.resize(2);
    program.fonts.FontSets[1].LineHeight = 240;
    host.Attach(ctx);
    for (testing::TestScreen* s : {&first, &second}) {
      // 200 rows are meant to overflow the window, so that its vertical bar has a range to scroll.
      s->rows = 200;
      s->Register(ctx);
      // DispatchScreen is given only the context, so the screen and the key have to be set there
      // before each call.
      ctx.ScreenId = s->id;
      ctx.ScreenKey = "open";
      DispatchScreen(ctx);
    }
    QApplication::processEvents();
  }
  // The cast is unchecked and relies on QtWindowHost having opened the window; the slot must be an
  // open one, here 1 or 4.
  ListWindowForm* Form(int slot) { return static_cast<FormPort*>(ctx.Window(slot).port.get())->Form(); }
  void Activate(int slot) {
    window.area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(Form(slot)->Outer()));
    QApplication::processEvents();
  }
  // Empties the record as it reads it, so each check sees only the keys sent since the last call.
  // A key other than the two page keys becomes "?" and fails the comparison.
  std::vector<std::string> TakeKeys() {
    std::vector<std::string> names;
    for (const KeyStroke& k : keys.sent) names.push_back(k.key == kKeyPageUp ? "pgup" : k.key == kKeyPageDown ? "pgdn" : "?");
    keys.sent.clear();
    return names;
  }

  // Declaration order matters: the host needs the window's area, and the context takes the
  // addresses of the services above it. Destruction runs in reverse, so the context goes before
  // them.
  testsupport::MdiMainWindow window{900, 640};
  core::ProgramState program;
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  QtWindowHost host{window.area, 15, 15};
  ListContext ctx{program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};
  testing::TestScreen first{.id = 3090, .slot = 1};
  testing::TestScreen second{.id = 4010, .slot = 4};
};

TEST(QtWheelHook, OnlyTheActiveListWindowPagesOncePerTurn) {
  TwoWindows w;
  ListWindowForm* one = w.Form(1);
  ListWindowForm* four = w.Form(4);
  QScrollBar* barOne = VerticalBar(one);
  QScrollBar* barFour = VerticalBar(four);
  ASSERT_TRUE(barOne && barFour);
  ASSERT_GT(barOne->maximum(), barOne->minimum());

  w.Activate(1);
  // Drops whatever opening and activation may have sent, so that only the turns below are counted.
  w.TakeKeys();
  Turn(barOne, -120);
  EXPECT_EQ(w.TakeKeys(), std::vector<std::string>{"pgdn"});
  Turn(one->GridWidget(), 120);
  EXPECT_EQ(w.TakeKeys(), std::vector<std::string>{"pgup"});
  Turn(barFour, -120);  // over the window that is not active
  Turn(four->GridWidget(), -120);
  EXPECT_TRUE(w.TakeKeys().empty());
  EXPECT_EQ(barOne->value(), w.ctx.Window(1).Vscl1.value);
  EXPECT_EQ(barFour->value(), w.ctx.Window(4).Vscl1.value);

  // Nothing is taken after this activation, so the empty check below would also catch a key sent
  // by the activation itself.
  w.Activate(4);
  Turn(barOne, -120);
  EXPECT_TRUE(w.TakeKeys().empty());
  Turn(barFour, -120);
  EXPECT_EQ(w.TakeKeys(), std::vector<std::string>{"pgdn"});
  EXPECT_EQ(barFour->value(), w.ctx.Window(4).Vscl1.value);
}

// ---- the gradient button on the desktop ----

void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  // As in Qt's own events, the held buttons on a release no longer include the one released, and a
  // move counts as hovering, not dragging.
  Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST(UCB, ReleasedOutsideItsInsideAreaRaisesNoClick) {
  testsupport::TestApplication();
  QWidget form;
  auto* button = new UCB(&form);
  button->setGeometry(10, 10, 80, 25);
  button->SetCaption("OK");
  int clicks = 0;
  button->Click = [&] { ++clicks; };
  form.show();
  QApplication::processEvents();

  Mouse(button, QEvent::MouseButtonPress, QPoint(40, 12));
  Mouse(button, QEvent::MouseButtonRelease, QPoint(40, 12));
  EXPECT_EQ(clicks, 1);
  Mouse(button, QEvent::MouseButtonPress, QPoint(40, 12));
  // The face starts one pixel in, so x 78 of the control is column 77 of the face, its last and
  // outside the inside area.
  Mouse(button, QEvent::MouseButtonRelease, QPoint(78, 12));  // on the face's edge
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->Model().Pressed());

  // Enter counts as a click without any mouse press, taking the count from 1 to 2.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(clicks, 2);
  button->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
}

TEST(UCB, HostRoutinesSetAndClearTheHoverOfEveryButton) {
  testsupport::TestApplication();
  QWidget form;
  // A form holds other widgets too; only the buttons are touched.
  auto* label = new QLabel("Not a button", &form);
  auto* a = new UCB(&form);
  auto* b = new UCB(&form);
  label->setGeometry(90, 0, 80, 25);
  a->setGeometry(0, 0, 80, 25);
  b->setGeometry(0, 30, 80, 25);
  form.show();
  QApplication::processEvents();
  // Blue differs from the default, so the check after the next call proves that the colour was
  // really replaced.
  a->SetMouseOverColor(platform::MakeRgb(0, 0, 255));
  SetButtonHoverColours(form);
  EXPECT_EQ(a->MouseOverColor(), kDefaultMouseOverColor);
  Mouse(a, QEvent::MouseMove, QPoint(40, 12));
  Mouse(b, QEvent::MouseMove, QPoint(40, 12));
  // MouseOverColor is the setting; HoverColour is what the frame shows now, which is why a move
  // has to come first.
  EXPECT_EQ(a->Model().HoverColour(), kDefaultMouseOverColor);
  ResetButtonHover(form);
  EXPECT_EQ(a->Model().HoverColour(), platform::kWhite);
  EXPECT_EQ(b->Model().HoverColour(), platform::kWhite);
}

TEST(UCB, PictureOfEachState) {
  testsupport::TestApplication();
  QWidget form;
  QPalette face = form.palette();
  // A fixed background makes the pixels around the faces predictable whatever the desktop's
  // palette.
  face.setColor(QPalette::Window, QColor(240, 240, 240));
  form.setPalette(face);
  form.setAutoFillBackground(true);
  form.resize(480, 90);
  const char* names[] = {"Normal", "Hover", "Pressed", "Focused", "Disabled"};
  std::vector<UCB*> buttons;
  for (int i = 0; i < 5; ++i) {
    auto* b = new UCB(&form);
    // The step of 92 is 84 of button and 8 of gap. The pixel lookup further down repeats 10, 92
    // and 15, so these must change together.
    b->setGeometry(10 + i * 92, 15, 84, 27);
    b->SetCaption(names[i]);
    auto* label = new QLabel(names[i], &form);
    label->setGeometry(10 + i * 92, 50, 84, 20);
    buttons.push_back(b);
  }
  form.show();
  QApplication::processEvents();
  Mouse(buttons[1], QEvent::MouseMove, QPoint(40, 13));
  // No release follows, so the button is still pressed when the picture is taken.
  Mouse(buttons[2], QEvent::MouseButtonPress, QPoint(40, 13));
  buttons[3]->Setfocus();
  QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(buttons[3], &focusIn);  // offscreen windows may not take the focus
  buttons[4]->SetEnabled(false);
  QApplication::processEvents();

  // The lookups below take picture pixels as widget coordinates, which holds at a device pixel
  // ratio of 1.
  QImage picture = form.grab().toImage();
  std::string path = ::testing::TempDir() + "gradient_buttons.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("gradient buttons picture: %s\n", path.c_str());

  // Measured on the picture: the hover frame is orange, the pressed face is dark at the
  // top, the disabled edge is grey.
  auto at = [&](int button, int x, int y) { return picture.pixelColor(10 + button * 92 + x, 15 + y); };
  // Row 0 is the margin, row 1 the edge and row 2 the hover frame. For button 1 this reads picture
  // pixel (142, 17): 10 + 92 + 40 and 15 + 2.
  EXPECT_EQ(at(1, 40, 2), QColor(255, 200, 0));
  EXPECT_EQ(at(0, 40, 2), QColor(Qt::white));
  // Pressing turns the gradient upside down, so the row near the top has less red than the one
  // near the bottom.
  EXPECT_LT(at(2, 40, 3).red(), at(2, 40, 23).red());
  EXPECT_EQ(at(4, 40, 1), QColor(128, 128, 128));
  int dots = 0;  // the dotted focus frame along the top margin
  // Dots are counted across the whole width because a single fixed x could fall in a gap between
  // two of them.
  for (int x = 0; x < 84; ++x) dots += at(3, x, 0) == QColor(Qt::black);
  EXPECT_GT(dots, 15);
  EXPECT_EQ(at(0, 40, 0), QColor(240, 240, 240));  // no frame: the form shows through
}

}  // namespace
}  // namespace listwin
