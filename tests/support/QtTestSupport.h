#pragma once
// What the offscreen window tests share: the one application object of a test program,
// a main window with an MDI area, and program state with a data font set.

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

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

}  // namespace testsupport
