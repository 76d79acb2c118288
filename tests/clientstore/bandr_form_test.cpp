// The older-file window of backup and restore under the offscreen platform: each
// button answers its number and the close box answers Cancel.

#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QCloseEvent>
#include <QTimer>

#include <cstdio>

#include "clientstore/forms/FBandR.h"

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

}  // namespace
}  // namespace clientstore
