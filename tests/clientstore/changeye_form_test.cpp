// The "Change year-end date" window under the offscreen platform: Enter in the date box
// presses "Enter", a refusal beeps and keeps the window, an accepted date renames the
// year, says "done" and closes.

#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdio>
#include <filesystem>

#include "TestFolder.h"
#include "clientstore/forms/FrmChangeYE.h"
#include "core/Files.h"

namespace clientstore {
namespace {

// sendEvent runs the target's handlers before it returns, so a test can check the result on the
// next line without running an event loop. Only the press is sent, with no release.
void PressEnter(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(target, &press);
}

TEST(ChangeYearEndWindow, EnterInTheDateBoxRefusesOrRenamesTheYear) {
  testsupport::TestApplication();
  testing::TempFolder root;
  std::filesystem::create_directory(root.File("ABC"));
  core::WriteFileAtomically(root.File("ABC/310323"), "main");
  // The control file gives the name, the number of years (1), the index of the current year (1),
  // then the code and flag of that year. The file ABC/310323 beside it is what the rename works
  // on, as the folder operations here are the real ones.
  core::WriteFileAtomically(root.File("ABC/L1CTL"), "Fixture Trading Ltd\r\n 1 \r\n 1 \r\n310323\r\n 0 \r\n");

  ClientState client;
  client.ClientRef = "ABC";
  client.ClientName = "Fixture Trading Ltd";
  client.YearCount = 1;
  client.CurrentYearIndex = 1;
  // Years count from 1, so element 0 is a filler and CurrentYearIndex 1 picks 310323.
  client.YearCodes = {"", "310323"};
  client.YearFlags = {0, 0};
  client.YearCode = "310323";
  RealFolderOps ops;
  ChangeYearEndModel model(client, root.Path(), ops);
  platform::FakeMessageBox box;
  int beeps = 0, captions = 0, helps = 0;
  std::vector<std::string> errors;
  FrmChangeYE window(model, client,
                     {box, [&] { ++beeps; }, [&](const core::AppError& e) { errors.push_back(e.what()); },
                      [&] { ++captions; }, [&](int topic) { helps += topic; }});
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.windowTitle(), "Change year-end date");
  EXPECT_EQ(window.LabelRef->text(), "ABC");
  EXPECT_EQ(window.LabelCye->text(), "310323");

  const std::string picture = "/tmp/tavora-change-year-end.png";
  ASSERT_TRUE(window.grab().toImage().save(QString::fromStdString(picture)));
  std::printf("Change year-end picture: %s\n", picture.c_str());

  // The release is sent with no press before it: the label acts on the release alone and changes
  // its text.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(window.Label1, &release);
  EXPECT_EQ(window.Label1->text().toStdString(), kChangeYearEndInstructionAgain);

  // Six characters, but one is a letter, so this is no date. The refusal is a beep only: no
  // message box is shown and the window stays for another try.
  window.TextRe->setText("3107a2");
  PressEnter(window.TextRe);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(box.shown.empty());

  window.TextRe->setText("310722");
  PressEnter(window.TextRe);
  // Still 1, the beep of the refusal above, so the accepted date added none.
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(captions, 1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].prompt, "done");
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(std::filesystem::exists(root.File("ABC/310722")));
  EXPECT_EQ(client.YearCode, "310722");
}

}  // namespace
}  // namespace clientstore
