#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <functional>

#include "listwin/forms/MssBox.h"
#include "listwin/forms/QtKeySender.h"
#include "platform/qt/QtMessageText.h"
#include "platform/qt/QtPlatform.h"
#include "support/MessageShown.h"

// Under the leak checker: the font library keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace listwin {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_listwin_forms";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the toolkit's own globals go before a static application would.
  static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
  return *app;
}

// Runs the action on the box that is open once the dialog's own loop has started.
void OnOpenBox(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    action(box);
  });
}

struct FormsTest : ::testing::Test {
  FormsTest() { App(); }
  platform::FakeScreen screen;
  std::vector<int> help;
  QtDialogs dialogs{screen, [this](int topic) { help.push_back(topic); }};
  QtKeySender keys;
};

TEST_F(FormsTest, MessageBoxReturnsTheCodeOfTheButtonPressed) {
  struct Case {
    int set;
    int button;
    int answer;
  };
  const Case cases[] = {{4, kCmdNo, platform::kNo},        {4, kCmdYes, platform::kYes},
                        {1, kCmdCancel, platform::kCancel}, {2, kCmdIgnore, platform::kIgnore},
                        {0, kCmdOk, platform::kOk},
                        // Yes and No with the Help mark: the save question of a changed layout.
                        {16388, kCmdYes, platform::kYes},   {16388, kCmdNo, platform::kNo},
                        {18, kCmdAbort, platform::kAbort},  {48, kCmdOk, platform::kOk}};
  for (const Case& c : cases) {
    OnOpenBox([&](QWidget* w) {
      auto* box = dynamic_cast<MssBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->Cmd(c.button)->isVisibleTo(box));
      EXPECT_EQ(box->Cmd(kCmdOk)->isVisibleTo(box), c.set % 16 < 2);
      box->Cmd(c.button)->click();
    });
    screen.busy = true;
    EXPECT_EQ(dialogs.ShowMessage("Delete it?", c.set, "Delete", 3030), c.answer) << c.set;
    EXPECT_FALSE(screen.busy);
  }
}

TEST_F(FormsTest, MessageBoxLaysOutItsStackAndTakesHelpWithoutClosing) {
  OnOpenBox([&](QWidget* w) {
    auto* box = dynamic_cast<MssBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Question");
    EXPECT_FALSE(box->Cmd(kCmdOk)->isVisibleTo(box));
    EXPECT_EQ(box->Cmd(kCmdNo)->y(), 625 / 15);
    EXPECT_EQ(box->Cmd(kCmdHelp)->y(), 1050 / 15);
    EXPECT_EQ(box->height(), 2175 / 15);
    EXPECT_EQ(box->focusWidget(), box->Cmd(kCmdNo));
    box->Cmd(kCmdHelp)->click();
    EXPECT_TRUE(box->isVisible());
    box->close();  // a Yes/No box cannot be closed unanswered
    EXPECT_TRUE(box->isVisible());
    box->Cmd(kCmdYes)->click();
  });
  EXPECT_EQ(dialogs.ShowMessage("Go on?", 260, "Question", 77), platform::kYes);
  EXPECT_EQ(help, (std::vector<int>{77}));
}

TEST_F(FormsTest, SentKeysReachTheBoxThatOpensAfterTheSender) {
  struct Case {
    const char* keys;
    int set;
    int answer;
  };
  const Case cases[] = {{"n", 4, platform::kNo},       {"{enter}", 260, platform::kNo},
                        {"{esc}", 0, platform::kOk},   {"{esc}", 1, platform::kCancel},
                        {"{esc}y", 4, platform::kYes}, {"{tab}{enter}", 2, platform::kAbort},
                        {"{f1}i", 2, platform::kIgnore}};
  for (const Case& c : cases) {
    SendKeystrokes(keys, c.keys, false);
    EXPECT_EQ(dialogs.ShowMessage("Sure?", c.set, "t", 5), c.answer) << c.keys;
  }
  EXPECT_EQ(help, (std::vector<int>{5}));
}

TEST_F(FormsTest, InputBoxAnswers) {
  SendKeystrokes(keys, "ab{enter}", false);
  EXPECT_EQ(dialogs.AskText("Name?", "New client", "x", 12), (InputAnswer{platform::kOk, "xab"}));
  SendKeystrokes(keys, "ab{esc}", false);
  EXPECT_EQ(dialogs.AskText("Name?", "New client", "x", 12), (InputAnswer{platform::kCancel, ""}));
  OnOpenBox([](QWidget* w) { w->close(); });
  EXPECT_EQ(dialogs.AskText("Name?", "New client", "x", 12), (InputAnswer{0, ""}));
  OnOpenBox([](QWidget* w) {
    auto* box = dynamic_cast<InBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text()->cursorPosition(), 5);
    box->Text()->insert("\xc2\xa3");  // a pound sign typed at the caret
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(box->Text(), &enter);
  });
  EXPECT_EQ(dialogs.AskText("Fee?", "Fees", "Smith", 12), (InputAnswer{platform::kOk, "Smith\xA3"}));
}

// A sentence of the program's kind, n times over: words, a folder's path, a reason.
std::string LongText(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "The folder /srv/clients/HARBOUR is a link to OTHER, which is already there under another name. ";
  return text;
}

// Every box that shows a text shows it whole: a short one in the size it always had, a
// long one grown to it, one longer than the screen scrolled within the box, which keeps
// to the screen; the buttons and the input box's text box stay clear of it.
TEST_F(FormsTest, EveryBoxShowsItsTextWhole) {
  const int stack = MessageBoxModel(1).Height() / 15;
  const struct {
    int sentences;
    bool grows, scrolls;
  } cases[] = {{0, false, false}, {1, false, false}, {8, true, false}, {120, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentences);
    const std::string prompt = "Go on? " + LongText(c.sentences);
    auto check = [&](QWidget* w) -> QScrollArea* {
      QLabel* label = testsupport::LabelShowing(*w, "Go on?");
      if (!label) {
        ADD_FAILURE() << "no label shows the text";
        return nullptr;
      }
      EXPECT_EQ(testsupport::TextCutIn(*w, *label), "");
      auto* area = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget());
      if (area) {
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.scrolls);
      }
      return area;
    };
    OnOpenBox([&](QWidget* w) {
      QScrollArea* area = check(w);
      auto* box = dynamic_cast<MssBox*>(w);
      ASSERT_TRUE(box && area);
      // Page Down reads on, the focus staying on the button.
      QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(box->Cmd(kCmdOk), &pageDown);
      EXPECT_EQ(area->verticalScrollBar()->value() > 0, c.scrolls);
      EXPECT_EQ(box->width(), MessageBoxModel::kWidth / 15);
      if (c.grows) EXPECT_GT(box->height(), stack);
      else EXPECT_EQ(box->height(), stack);
      box->Cmd(kCmdCancel)->click();
    });
    EXPECT_EQ(dialogs.ShowMessage(prompt, 1, "Question", 5), platform::kCancel);
    OnOpenBox([&](QWidget* w) {
      QScrollArea* area = check(w);
      auto* box = dynamic_cast<InBox*>(w);
      ASSERT_TRUE(box && area);
      EXPECT_GE(box->Text()->y(), area->geometry().bottom());
      EXPECT_LE(box->Text()->geometry().bottom(), box->height());
      // The prompt's height and 2500 twips, as long as the screen has room.
      if (!c.scrolls) {
        EXPECT_EQ(box->height(), area->height() + 2500 / 15);
      }
      box->Text()->insert("x");
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QApplication::sendEvent(box->Text(), &enter);
    });
    EXPECT_EQ(dialogs.AskText(prompt, "New client", "", 12), (InputAnswer{platform::kOk, "x"}));
    OnOpenBox([&](QWidget* w) {
      check(w);
      auto* box = dynamic_cast<platform::TextMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &esc);  // Esc: the Cancel button
    });
    platform::QtMessageBox system;
    EXPECT_EQ(system.Show(prompt, 1, "Question"), platform::kCancel);
  }
}

// A word wider than the line (a folder's long name) is not cut at the box's right edge:
// the text scrolls sideways to it.
TEST_F(FormsTest, AWordLongerThanTheLineCanBeScrolledTo) {
  const std::string prompt = "Go on? /srv/" + std::string(120, 'x') + "/HARBOUR";
  OnOpenBox([&](QWidget* w) {
    QLabel* label = testsupport::LabelShowing(*w, "Go on?");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(testsupport::TextCutIn(*w, *label), "");
    dynamic_cast<MssBox*>(w)->Cmd(kCmdOk)->click();
  });
  EXPECT_EQ(dialogs.ShowMessage(prompt, 0, "t", 5), platform::kOk);
}

TEST_F(FormsTest, SentKeysArriveOnlyAfterTheSenderReturns) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  SendKeystrokes(keys, "ab{left}c+d{bs}", false);
  EXPECT_EQ(edit->text(), "");
  keys.Send({}, true);  // wait for what is queued
  EXPECT_EQ(edit->text(), "acb");
}

// Keys sent just after a box has closed, before the desktop has made any window active
// again, go to the window the user was in, which is made active for them.
TEST_F(FormsTest, SentKeysAfterABoxHasClosedReachTheWindowUnderIt) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  OnOpenBox([](QWidget* w) { dynamic_cast<MssBox*>(w)->Cmd(kCmdOk)->click(); });
  ASSERT_EQ(dialogs.ShowMessage("Saved", 0, "t", 5), platform::kOk);
  SendKeystrokes(keys, "ab", true);
  EXPECT_EQ(edit->text(), "ab");
  EXPECT_EQ(QApplication::activeWindow(), &window);
}

}  // namespace
}  // namespace listwin
