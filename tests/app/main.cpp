// The test program's application object, the program's own kind, made before any widget; the program's windows
// are drawn offscreen unless the caller chose a platform. The C library's locale comes
// from the environment, as the toolkit sets it for the program.

#include <QApplication>

#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/qt/QtApplication.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::setlocale(LC_ALL, "");
  platform::ReportingApplication application(argc, argv);
  QApplication::setApplicationName("tavoraw2");
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
