// The older-file window of backup and restore under the offscreen platform: each
// button answers its number and the close box answers Cancel.

#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "clientstore/forms/FBandR.h"
#include "platform/qt/QtWholeTextLabel.h"

namespace clientstore {
namespace {

const char kSource[] = "/bk/ABC/CLIST\r\n01/03/2025 10:00:00";
const char kDestination[] = "/data/ABC/CLIST\r\n02/03/2025 10:00:00";

TEST(OlderFileWindow, ButtonsAnswerTheirNumberAndTheCloseBoxCancels) {
  testsupport::TestApplication();
  for (int button = 1; button <= 4; ++button) {
    FBandR window("Restore", kSource, kDestination, {});
    QTimer::singleShot(0, &window, [&] { window.Cmm[static_cast<size_t>(button)]->click(); });
    window.exec();
    EXPECT_EQ(window.LastKey(), button);
  }
  const char* texts[] = {"Help", "Do not copy this file", "Copy this file", "Copy all files", "Cancel"};
  int helped = 0;
  FBandR window("Restore", kSource, kDestination, [&](int topic) { helped = topic; });
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(window.Cmm[i]->text(), texts[i]);
  EXPECT_EQ(window.windowTitle(), "Restore");
  window.Cmm[0]->click();
  EXPECT_EQ(helped, 6555);

  window.show();
  QApplication::processEvents();
  const std::string picture = "/tmp/tavora-older-file.png";
  ASSERT_TRUE(window.grab().toImage().save(QString::fromStdString(picture)));
  std::printf("Older-file picture: %s\n", picture.c_str());
  QTimer::singleShot(0, &window, [&] { window.close(); });
  window.exec();
  EXPECT_EQ(window.LastKey(), kCancelCopy);
}

// A path longer than the screen is wide: the window still fits the screen, each path
// shown cut in the middle (its start, its file name and its time in view) and whole in
// the label's text.
TEST(OlderFileWindow, APathLongerThanTheScreenIsWideIsShownCutWithTheWholeAtHand) {
  testsupport::TestApplication();
  const std::string folder = "/backups/" + std::string(300, 'x') + "/HARBOUR/";
  const std::string source = folder + "CLIST\r\n01/03/2025 10:00:00";
  FBandR window("Restore", source, kDestination, {});
  window.show();
  QApplication::processEvents();
  const QRect free = window.screen()->availableGeometry();
  EXPECT_LE(window.frameGeometry().width(), free.width());
  auto* label = dynamic_cast<platform::WholeTextLabel*>(window.LabelS);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), source);
  EXPECT_TRUE(label->Elided());
  const QStringList shown = label->ShownText().split('\n');
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].startsWith("/backups/xxx")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].endsWith("/HARBOUR/CLIST")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains(QChar(0x2026)));
  EXPECT_EQ(shown[1].toStdString(), "01/03/2025 10:00:00");
  const QString tip = platform::WholeTextLabel::BrokenToWidth(label->text(), label->fontMetrics(), 200);
  EXPECT_EQ(QString(tip).remove('\n').toStdString(), folder + "CLIST01/03/2025 10:00:00");
  auto* short_ = dynamic_cast<platform::WholeTextLabel*>(window.LabelD);
  ASSERT_NE(short_, nullptr);
  EXPECT_FALSE(short_->Elided());
  EXPECT_EQ(short_->ShownText().toStdString(), kDestination);
}

}  // namespace
}  // namespace clientstore
