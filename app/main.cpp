// The program: the start window first; everything else is reached from it.

#include <QTimer>

#include <cstdio>

#include "App.h"
#include "core/Error.h"
#include "core/Paths.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtMessageText.h"
#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
  platform::ReportingApplication application(argc, argv);
  QApplication::setApplicationName("tavoraw2");
  // Between the main window closing and the start window loading again no window is
  // shown; the program ends only from the start window.
  QApplication::setQuitOnLastWindowClosed(false);
  // The settings and the protection key are read only from a folder of this user's own.
  try {
    core::UserConfigFolder();
  } catch (const core::AppError& e) {
    std::fprintf(stderr, "%s\n", e.text().c_str());
    platform::TextMessageBox::critical(nullptr, "Tavora Accounts", platform::ToQtShown(e.text()));
    return 1;
  }
  App app;
  QTimer::singleShot(0, [&app] { app.Start(); });
  int loopCode = application.exec();
  app.Close();
  return app.ExitCode() != 0 ? app.ExitCode() : loopCode;
}
