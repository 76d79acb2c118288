#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <cstdio>
#include <string>

#include "ListTestSupport.h"
#include "listwin/forms/ListWindowForm.h"
#include "platform/qt/QtSurface.h"

namespace listwin {
namespace {

// Counts the pixels of a region that are neither white nor the button face.
int InkedPixels(const QImage& image, const QRect& region) {
  int inked = 0;
  // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
  // inclusive bounds. The region must lie within the image.
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      QRgb p = image.pixel(x, y);
      // All three channels must be dark, so a pure red pixel (255, 0, 0) does not count as ink.
      if (qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128) ++inked;
    }
  return inked;
}

TEST(ListWindowForm, OpensARealWindowWithRowsAndSavesAPicture) {
  testsupport::MdiMainWindow window(900, 640);
  QMdiArea* area = window.area;

  core::ProgramState program = testsupport::ProgramWithDataFont();
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  QtWindowHost host(area, 15, 15);
  // The context keeps pointers to the services, so it is declared after them and is destroyed
  // first.
  ListContext ctx(program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);

  testing::TestScreen s;
  s.caption = "Trial balance";
  s.columnSpec = ",,1,R,Code,5,L,Name,24,R,Dr,11,R,Cr,11,C,Ok,4,";
  s.keys = "PHiU42EPEdRDLr";
  s.rows = 40;
  s.spare = 1;
  s.label1 = "Year to 31.03.24";
  // Rows 6 and 8 are rule rows, with "-" or "=" in the two amount columns and blanks elsewhere.
  // Otherwise odd rows fill column 3 and even rows column 4: row 7 gives "875.00" in column 3, row
  // 10 gives "750.50" in column 4.
  s.cell = [](int row, int col) -> std::string {
    if (row == 6) return col >= 3 && col <= 4 ? "-" : "";
    if (row == 8) return col >= 3 && col <= 4 ? "=" : "";
    switch (col) {
      case 1: return std::to_string(100 + row);
      case 2: return "Account " + std::to_string(row);
      case 3: return row % 2 ? std::to_string(row * 125) + ".00" : "";
      case 4: return row % 2 ? "" : std::to_string(row * 75) + ".50";
      default: return row % 3 ? "" : "TicK";
    }
  };
  s.Register(ctx);
  ctx.ScreenId = s.id;
  ctx.ScreenKey = "open";
  DispatchScreen(ctx);
  QApplication::processEvents();

  // The cast is unchecked: it relies on the window having been opened through QtWindowHost, whose
  // ports are FormPorts.
  auto& port = *static_cast<FormPort*>(ctx.Window(1).port.get());
  ListWindowForm* form = port.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(form->parentWidget()) != nullptr);
  EXPECT_EQ(form->Outer()->windowTitle(), "Trial balance");
  EXPECT_GT(ctx.Slot(1).SlotShownBottom, 10);

  // Down on the grid moves the cursor through the framework.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // sendEvent delivers the key before it returns and leaves ownership with the caller, so the
  // event can live on the stack and the row can be checked at once.
  QApplication::sendEvent(form->GridWidget(), &down);
  EXPECT_EQ(ctx.Slot(1).SlotRow, 2);
  QApplication::processEvents();

  QImage picture = form->Outer()->grab().toImage();
  std::string path = ::testing::TempDir() + "listwin_window.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("list window picture: %s\n", path.c_str());
  QRect grid = form->GridWidget()->geometry();
  // The widget's geometry is relative to its parent; adding the form's origin within the outer
  // window turns it into coordinates of the grabbed picture.
  grid.translate(form->mapTo(form->Outer(), QPoint(0, 0)));
  EXPECT_GT(InkedPixels(picture, grid), 500);  // rows of text were drawn
}

// The main window grown for its list area's least height stays within the screen's
// free area: on a short screen the list gets what room there is.
TEST(ListWindowForm, TheMainWindowGrownForItsListsStaysWithinTheScreen) {
  testsupport::MdiMainWindow window(600, 150);
  window.main.move(0, 0);
  QApplication::processEvents();
  QtWindowHost host(window.area, 15, 15);
  const QRect free = window.main.screen()->availableGeometry();
  // The height is asked in twips, 15 to a pixel, and is 400 pixels more than the screen has free.
  // With 800 pixels free, that is 15 * 1200 = 18000 twips.
  host.EnsureHeight(15 * (free.height() + 400));
  QApplication::processEvents();
  EXPECT_GT(window.main.height(), 150);
  // frameGeometry includes the title bar and borders, so these must fit on the screen too.
  EXPECT_TRUE(free.contains(window.main.frameGeometry()))
      << window.main.frameGeometry().height() << " on a screen " << free.height() << " high";
  // Where the screen has the room, the list area gets the height asked.
  window.main.resize(600, 150);
  QApplication::processEvents();
  // The window was made small again first; otherwise the height left by the previous call could
  // satisfy this check without any growth.
  host.EnsureHeight(15 * 300);
  QApplication::processEvents();
  EXPECT_GE(window.area->viewport()->height(), 300);
}

TEST(ListWindowForm, HeadingsAndTheProductLabelFitInTheDefaultFont) {
  testsupport::MdiMainWindow window(900, 640);
  core::ProgramState program;
  program.fonts.FontSets.resize(3);
  program.fonts.FontSets[1].FontName = "Tahoma";  // the font of a new font set
  program.fonts.FontSets[1].FontSize = 10;
  program.fonts.FontSets[1].LineHeight = 240;
  program.fonts.DataCharWidth = 105;
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  QtWindowHost host(window.area, 15, 15);
  ListContext ctx(program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);
  testing::TestScreen s;
  s.id = 4010;
  s.slot = 4;
  s.caption = "List of Data Schedules";
  s.columnSpec = ", ,1,L,   Schedule name,30,C,No.,7,C,Period,7,C,Altered,7,C,Entries,7,";
  s.keys = "PHIUFFEPEDRDLE";
  s.rows = 5;
  s.Register(ctx);
  ctx.ScreenId = s.id;
  ctx.ScreenKey = "open";
  DispatchScreen(ctx);
  QApplication::processEvents();

  ListWindowForm* form = static_cast<FormPort*>(ctx.Window(4).port.get())->Form();
  ASSERT_NE(form, nullptr);
  // Measured here with the toolkit's own metrics of the font the strip is drawn in.
  QFontMetrics metrics(platform::ToQFont(platform::FontSpec{"Tahoma", 10}));
  const SlotTables& t = ctx.Slot(4);
  for (int c = 1; c <= t.SlotColCount; ++c) {
    std::string heading = t.SlotHeading[static_cast<size_t>(c)];
    // Each heading needs its own width and a blank either side. Dividing the column's twips by 15
    // rounds down, so a part of a pixel never counts as room.
    int needed = metrics.horizontalAdvance(QString::fromStdString(heading)) + 2 * metrics.horizontalAdvance(' ');
    EXPECT_LE(needed, t.Width(c) / 15) << heading;
  }
  QLabel* label = nullptr;
  for (QLabel* l : form->findChildren<QLabel*>())
    if (l->text() == "Tavora") label = l;
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->isVisible());
  EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance("Tavora"));
  for (QToolButton* b : form->findChildren<QToolButton*>()) {
    if (b->isVisible()) {
      // Geometry is relative to the parent widget, so this comparison holds only while the buttons
      // and the label share one parent. Hidden buttons take no room and are skipped.
      EXPECT_FALSE(b->geometry().intersects(label->geometry())) << b->text().toStdString();
    }
  }
  QImage picture = form->Outer()->grab().toImage();
  EXPECT_TRUE(picture.save("/tmp/tavora_list_headings.png"));
}

TEST(ListWindowForm, AWindowClosedAndOpenedAgainIsShownAgain) {
  testsupport::MdiMainWindow window(900, 640);
  QMdiArea* area = window.area;
  core::ProgramState program;
  program.fonts.FontSets.resize(2);
  program.fonts.FontSets[1].LineHeight = 240;
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  QtWindowHost host(area, 15, 15);
  ListContext ctx(program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);
  testing::TestScreen s;
  s.id = 4010;
  s.slot = 4;
  s.Register(ctx);
  // The id and key are shared fields of the context, so they are set anew for every opening.
  auto open = [&] {
    ctx.ScreenId = s.id;
    ctx.ScreenKey = "open";
    DispatchScreen(ctx);
    QApplication::processEvents();
  };

  open();
  ListWindowForm* form = static_cast<FormPort*>(ctx.Window(4).port.get())->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Outer()->isVisible());
  CloseListWindow(ctx, 4);
  // The form is still used after the close: closing hides the outer window and must not destroy
  // the form, which the second opening shows again.
  EXPECT_FALSE(form->Outer()->isVisible());
  open();
  EXPECT_EQ(static_cast<FormPort*>(ctx.Window(4).port.get())->Form(), form);
  EXPECT_TRUE(form->Outer()->isVisible());
}

// Rows shifted through the off-screen picture show exactly what the same rows painted
// from scratch show, down and up, by one row and by several.
TEST(ListWindowForm, ShiftedRowsLookAsRowsPaintedAfresh) {
  testsupport::MdiMainWindow window(900, 640);
  core::ProgramState program = testsupport::ProgramWithDataFont();
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  QtWindowHost host(window.area, 15, 15);
  ListContext ctx(program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);
  testing::TestScreen s;
  s.columnSpec = ",,1,R,Code,5,L,Name,24,R,Dr,11,";
  s.rows = 60;
  s.cell = [](int row, int col) -> std::string {
    if (col == 3) return row % 4 ? std::to_string(row * 125) + ".00" : "-";
    // The letters g, j, p, q and y reach below the baseline, so a shift that cuts or misplaces the
    // foot of a row changes pixels.
    return col == 1 ? std::to_string(100 + row) : "Account gjpqy " + std::to_string(row);
  };
  s.Register(ctx);
  ctx.ScreenId = s.id;
  ctx.ScreenKey = "open";
  DispatchScreen(ctx);
  QApplication::processEvents();

  auto& port = *static_cast<FormPort*>(ctx.Window(1).port.get());
  SlotTables& t = ctx.Slot(1);
  ASSERT_GT(t.SlotShownBottom, 8);
  const int shown = t.SlotShownBottom - t.SlotShownTop;
  // From top row 1 the first three steps lead to tops 2, 5 and 4; the fourth then asks for row 0,
  // which is limited to row 1. The last step leaves two rows in common: with rows 1 to 20 shown,
  // shown is 19, row 38 is asked for, and rows 19 and 20 stay.
  for (int step : {1, 3, -1, -4, shown - 1}) {
    SCOPED_TRACE(step);
    ctx.WinSlot = 1;
    t.SlotScrollRow = step > 0 ? t.SlotShownBottom + step : t.SlotShownTop + step;
    ScrollWindow(ctx);
    // A copy is taken because the next ScrollWindow draws on the grid's own image.
    QImage shifted = port.grid.Image().copy();
    // Zero makes ScrollWindow paint from scratch. Without it the second call would find the same
    // rows in place and draw nothing, and the picture would be compared with itself.
    t.SlotShownBottom = 0;
    ScrollWindow(ctx);
    EXPECT_TRUE(shifted == port.grid.Image());
  }
}

}  // namespace
}  // namespace listwin
