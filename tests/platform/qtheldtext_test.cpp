/*
 * Checks that text brought into an edit box by the mouse or the clipboard meets the held-character
 * check. GuardedBoxes puts four kinds of box in one window under a HeldTextGuard, whose messages
 * collect in a list. ExpectRoadChecked drives a given way of entry through each box and compares
 * the box's text and that list before and after. The ways of entry are built from synthetic events
 * sent straight to the widget, so an application must exist first, and the middle click also needs
 * an X display.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/QtHeldText.h"
#include "support/PrivateXServer.h"

namespace platform {
namespace {

// What keyed text can hold as itself: the Windows-1252 characters, except "œ", whose
// byte stands for the currency sign in layouts.
TEST(HeldText, TheFirstCharacterTextCannotHoldIsFound) {
  // Each pair is a text and the character expected back, empty when all of it can be held. In the
  // third, "ó" passes but "Ł" and "ź" do not, and "Ł" is returned because it comes first. The last
  // lies beyond U+FFFF, so QString stores it as two units and both must come back together.
  const std::pair<const char*, const char*> cases[] = {
      {"Caf\u00e9 M\u00fcller \u2013 \u20ac5 \u0152", ""},
      {"Cl\u0153ur Ltd", "\u0153"},
      {"\u0141\u00f3d\u017a Trading Ltd", "\u0141"},
      {"Smith <UK> Ltd", ""},
      {"\u017a", "\u017a"},
      {"\U0001F600", "\U0001F600"},
  };
  for (const auto& [text, unheld] : cases)
    EXPECT_EQ(FirstUnheldCharacter(QString::fromUtf8(text)), QString::fromUtf8(unheld)) << text;
  EXPECT_NE(UnheldCharacterMessage(QString::fromUtf8("\u0141")).find("U+0141"), std::string::npos);
}

// The boxes text is keyed into, each with the widget that takes its mouse, drops and
// context menu, and its text.
struct Box {
  const char* kind;
  QWidget* widget;
  QWidget* area;
  std::function<QString()> text;
};

class GuardedBoxes {
 public:
  GuardedBoxes() : guard([this](const std::string& message) { told.push_back(message); }, &window) {
    line = new QLineEdit(&window);
    combo = new QComboBox(&window);
    combo->setEditable(true);
    plain = new QPlainTextEdit(&window);
    rich = new QTextEdit(&window);
    window.show();
  }
  std::vector<Box> Boxes() {
    return {{"line", line, line, [this] { return line->text(); }},
            {"combo", combo->lineEdit(), combo->lineEdit(), [this] { return combo->currentText(); }},
            {"plain", plain, plain->viewport(), [this] { return plain->toPlainText(); }},
            {"rich", rich, rich->viewport(), [this] { return rich->toPlainText(); }}};
  }

  // Members are built in this order and destroyed in reverse: the guard needs the window at
  // construction, and its callback writes to the message list, so both must outlive it. The boxes
  // are children of the window, which deletes them.
  QWidget window;
  std::vector<std::string> told;
  HeldTextGuard guard;
  QLineEdit* line;
  QComboBox* combo;
  QPlainTextEdit* plain;
  QTextEdit* rich;
};

// The first text has two unheld characters, yet one message is expected for it. The second has its
// only one at index 2, so looking at the first letter alone would miss it.
const char* const kUnheld[] = {"\u0141\u00f3d\u017a Trading Ltd", "Cl\u0153ur"};
const char* const kHeld = "Caf\u00e9 M\u00fcller Ltd";

// The box's own context menu opened at its text and its "Paste" clicked.
void PasteByContextMenu(QWidget& area) {
  // The event is handled before sendEvent returns, and the menu is then found as the active popup.
  // A failed ASSERT below ends only this helper, not the calling test.
  QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(4, 4), area.mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(&area, &open);
  QApplication::processEvents();
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "no context menu";
  QAction* paste = nullptr;
  // Matched by its beginning because Qt may append the shortcut to the action's text.
  for (QAction* action : menu->actions())
    if (action->text().startsWith("&Paste")) paste = action;
  ASSERT_NE(paste, nullptr) << "no Paste in the context menu";
  ASSERT_TRUE(paste->isEnabled());
  // The action's rectangle is in the menu's own coordinates, as the mouse events need. A menu
  // triggers on release, so both press and release are sent.
  const QPoint at = menu->actionGeometry(paste).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(menu, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(menu, &release);
  QApplication::processEvents();
  // A popup left open would be taken for the next box's menu.
  if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
}

// Sends enter, move and drop in the order of a real drag. The data can live on the stack because
// each event is delivered before sendEvent returns.
void DropText(QWidget& area, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPointF at(4, 4);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&area, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&area, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&area, &drop);
  QApplication::processEvents();
}

// Each road by which text enters a box other than the keys: refused with the message
// for a character text cannot hold, the box unchanged; taken otherwise.
void ExpectRoadChecked(GuardedBoxes& boxes, const char* road, const std::function<void(Box&, const QString&)>& bring) {
  for (Box& box : boxes.Boxes()) {
    SCOPED_TRACE(std::string(road) + " into the " + box.kind + " box");
    for (const char* unheld : kUnheld) {
      SCOPED_TRACE(unheld);
      boxes.told.clear();
      // Read afresh each time, since an earlier accepted text may still stand in the box.
      const QString before = box.text();
      bring(box, QString::fromUtf8(unheld));
      EXPECT_EQ(box.text().toStdString(), before.toStdString());
      // Exactly one message for each refusal; the ASSERT also guards the index below.
      ASSERT_EQ(boxes.told.size(), 1u);
      EXPECT_NE(boxes.told[0].find("cannot be held in a text"), std::string::npos) << boxes.told[0];
    }
    boxes.told.clear();
    // The text goes in among whatever is there already, hence a search for it and not a comparison
    // of the whole.
    bring(box, QString::fromUtf8(kHeld));
    EXPECT_TRUE(boxes.told.empty());
    EXPECT_TRUE(box.text().contains(QString::fromUtf8(kHeld))) << box.text().toStdString();
  }
}

TEST(HeldText, ContextMenuPasteAndDropAreCheckedInEveryKindOfBox) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  GuardedBoxes boxes;
  ExpectRoadChecked(boxes, "the context menu's Paste", [](Box& box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    PasteByContextMenu(*box.area);
  });
  ExpectRoadChecked(boxes, "a drop", [](Box& box, const QString& text) { DropText(*box.area, text); });

  // A box for names of files and folders takes them as they are.
  MarkFileNameBox(*boxes.line);
  boxes.told.clear();
  QGuiApplication::clipboard()->setText(QString::fromUtf8(kUnheld[0]));
  PasteByContextMenu(*boxes.line);
  EXPECT_TRUE(boxes.told.empty());
  EXPECT_TRUE(boxes.line->text().contains(QString::fromUtf8(kUnheld[0])));
}

// A middle click pastes the desktop's selection, which only a real X display keeps: the
// test runs on a private Xvfb server.
TEST(HeldText, AMiddleClickPasteOfTheSelectionIsChecked) {
  testsupport::PrivateXServer server("640x480");
  if (server.display.empty()) GTEST_SKIP() << server.why;
  // Puts both variables back when the test ends, also when an ASSERT returns early. It is declared
  // before the application, so that is destroyed first. An empty optional means the variable was
  // unset, and it is unset again, not left as an empty string.
  struct Restore {
    std::optional<std::string> display, platform;
    static std::optional<std::string> Get(const char* name) {
      const char* v = std::getenv(name);
      return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Put(const char* name, const std::optional<std::string>& v) {
      if (v) ::setenv(name, v->c_str(), 1);
      else ::unsetenv(name);
    }
    ~Restore() {
      Put("DISPLAY", display);
      Put("QT_QPA_PLATFORM", platform);
    }
  } restore{Restore::Get("DISPLAY"), Restore::Get("QT_QPA_PLATFORM")};
  ::setenv("DISPLAY", server.display.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
  GuardedBoxes boxes;
  ExpectRoadChecked(boxes, "a middle click", [](Box& box, const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    QApplication::processEvents();
    const QPointF at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, box.area->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box.area, &press);
    // On release the middle button is the one that changed, but none is held any longer, hence
    // NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, box.area->mapToGlobal(at), Qt::MiddleButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box.area, &release);
    QApplication::processEvents();
  });
}

}  // namespace
}  // namespace platform
