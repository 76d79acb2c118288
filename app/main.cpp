// The program: the start window first; everything else is reached from it.

#include <QApplication>
#include <QTimer>

#include "App.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("tavoraw2");
  // Between the main window closing and the start window loading again no window is
  // shown; the program ends only from the start window.
  QApplication::setQuitOnLastWindowClosed(false);
  App app;
  QTimer::singleShot(0, [&app] { app.Start(); });
  int loopCode = application.exec();
  app.Close();
  return app.ExitCode() != 0 ? app.ExitCode() : loopCode;
}
