// Where the program's boxes open: over the program's window, wherever the user has put
// that window, and not at a place of the screen that may lie outside it.

#include <QAbstractButton>
#include <QPainter>
#include <QScreen>

#include <cstdio>

#include "AppDriver.h"
#include "support/QtTestSupport.h"

namespace apptest {

using C = shell::MenuCommand;

TEST_F(AppRoad, TheYearEndDateBoxOpensOverTheProgramsWindow) {
  StartProgram();
  OpenClient();
  // The window moved to the right of the screen, away from the box's fixed place.
  const QRect screen = app->mainForm.screen()->geometry();
  app->mainForm.setGeometry(screen.width() / 2, 40, screen.width() / 2 - 20, screen.height() - 80);
  Settle(100);
  const std::string year = app->client.YearCode;
  QRect box;
  QImage picture;
  boxes->Then("Enter new year-end date", [&](QWidget& window) {
    box = window.frameGeometry();
    // The screen as the user sees it: the program's window with the box over it.
    picture = QImage(screen.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QPainter painter(&picture);
    painter.drawPixmap(app->mainForm.geometry().topLeft(), app->mainForm.grab());
    painter.drawPixmap(window.geometry().topLeft(), window.grab());
    painter.end();
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
      if (b->text() == "Cancel") b->click();
  });
  Menu(C::YearNext);
  Settle(300);
  ASSERT_EQ(boxes->Pending(), 0u) << "no year-end date box";
  EXPECT_TRUE(app->mainForm.frameGeometry().contains(box))
      << "the box at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
      << " lies outside the window at " << app->mainForm.x() << "," << app->mainForm.y();
  EXPECT_EQ(app->client.YearCode, year) << "a cancelled date rolls nothing";
  const std::string path = testsupport::PicturePath("year_end_date_box.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("year-end date box picture: %s\n", path.c_str());
}

}  // namespace apptest
