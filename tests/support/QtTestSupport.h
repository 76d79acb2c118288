#pragma once
// What the offscreen window tests share: the one application object of a test program,
// a main window with an MDI area, and program state with a data font set.

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/ProgramState.h"

namespace testsupport {

// The test program's application, made on first use (tests run with the offscreen
// platform).
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "tavora_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
  return *app;
}

// A shown main window whose central widget is an MDI area, as list windows expect.
struct MdiMainWindow {
  MdiMainWindow(int width, int height) : area(new QMdiArea(&main)) {
    main.setCentralWidget(area);
    main.resize(width, height);
    main.show();
    QApplication::processEvents();
  }
  QApplication& app = TestApplication();  // made before any widget
  QMainWindow main;
  QMdiArea* area;
};

// Program state whose font set 1, the font of the data list windows, is an installed
// face, so that drawn lists look as they do in the program.
inline core::ProgramState ProgramWithDataFont() {
  core::ProgramState program;
  program.fonts.FontSets.resize(3);
  program.fonts.FontSets[1].FontName = "DejaVu Sans";
  program.fonts.FontSets[1].FontSize = 9;
  program.fonts.FontSets[1].LineHeight = 240;
  program.fonts.DataCharWidth = 105;
  return program;
}

// Where a test's picture `name` is saved: the folder named by TAVORA_SHOTS when set,
// else the test's temporary folder.
inline std::string PicturePath(const std::string& name) {
  const char* shots = std::getenv("TAVORA_SHOTS");
  return (shots ? std::string(shots) + "/" : ::testing::TempDir()) + name;
}

}  // namespace testsupport
