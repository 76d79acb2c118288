/*
 * Asks Qt afresh on each call; no active window, or an unnamed one, gives an empty string.
 */
#include "platform/qt/QtActiveWindow.h"

#include <QApplication>
#include <QWidget>

namespace platform {

std::string QtActiveWindow::ActiveWindowName() const {
  QWidget* active = QApplication::activeWindow();
  return active ? active->objectName().toStdString() : std::string();
}

}  // namespace platform
