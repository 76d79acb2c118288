#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <functional>

#include "listwin/forms/MssBox.h"
#include "listwin/forms/QtKeySender.h"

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
