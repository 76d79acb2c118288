/*
 * Asks for faces under made-up names and checks that drawing gets an installed family instead,
 * while the surface goes on reporting the name it was given.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include "platform/qt/QtSurface.h"

namespace platform {
namespace {

TEST(QtFonts, MissingFaceFallsBackToAnInstalledOneOfTheSameKind) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QtSurface surface(15, 15);
  FontSpec stored{"Tahoma Missing Face", 10, true, false, false};
  surface.SetFont(stored);
  // The surface keeps the stored name; drawing uses an installed face.
  EXPECT_EQ(surface.Font().name, "Tahoma Missing Face");
  QString sans = InstalledFamily("Tahoma Missing Face");
  EXPECT_TRUE(QFontDatabase::hasFamily(sans)) << sans.toStdString();
  QString mono = InstalledFamily("Courier Missing Face");
  EXPECT_TRUE(QFontDatabase::hasFamily(mono));
  EXPECT_TRUE(QFontDatabase::isFixedPitch(mono)) << mono.toStdString();
  EXPECT_EQ(ToQFont(stored).family(), sans);
}

}  // namespace
}  // namespace platform
