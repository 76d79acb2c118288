/*
 * Runs the cell editors as real Qt widgets in an MDI main window, while dialogs, screen, clipboard
 * and key sender stay scripted. Each test attaches a QtWindowHost to a ListContext, opens a screen
 * through DispatchScreen, moves the slot's cursor, calls FocusEntryLine and then drives the
 * focused widget. Results are read from the widget and from the store behind it, so both ends of
 * the path are checked. Events have to be processed between these steps, since Qt settles
 * activation, layout and focus through its event queue.
 */
#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QApplication>
#include <QKeyEvent>

#include <memory>
#include <string>

#include "CellEditTestSupport.h"
#include "listwin/CellEditing.h"
#include "listwin/PromptBar.h"
#include "listwin/forms/CellEditors.h"
#include "listwin/forms/ListWindowForm.h"

namespace listwin {
namespace {

// Sends one key press for each character with key code 0, so the editor can learn what was typed
// from the event's text alone.
void Type(QWidget* target, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
  }
}

// The event carries no text, just the key and its modifiers. sendEvent delivers before it returns,
// so an event on the stack is enough.
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
}

// The client Database's window in row store 14 with its entry column edited in the
// multi-line editor, typed into until the row grows.
TEST(CellEditorsForm, ARowStoreWindowWithTheMultiLineEditorOpenGrowsItsRowAndSavesAPicture) {
  testsupport::MdiMainWindow window(900, 560);
  core::ProgramState program = testsupport::ProgramWithDataFont();
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  QtWindowHost host(window.area, 15, 15);
  ListContext ctx(program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);
  QtCellEditors editors;
  PromptVariables prompts;
  ctx.Editors = &editors;
  ctx.Prompts = &prompts;
  ctx.rowShared.DefaultRowHeight = [] { return 240; };

  auto store = std::make_unique<ccz>(ctx.rowShared);
  store->zf = 14;
  ctx.rowShared.TableInfo[14].ColumnCount = 3;
  store->Insa(1, 8);
  for (int r = 1; r <= 8; ++r) {
    store->Puts(r, 1, std::to_string(r));
    store->Puts(r, 2, "Heading " + std::to_string(r));
    store->Puts(r, 3, "Text of entry " + std::to_string(r));
  }
  // From here the local pointer is empty, which is why the cell function below goes through
  // ctx.RowStore(14).
  ctx.RowStores[14] = std::move(store);

  testing::TestScreen s;
  s.id = 1050;
  s.slot = 14;
  s.caption = "Database";
  s.columnSpec = ",,1,R,No,4,L,Title,20,L,Entry,30,";
  s.keys = "PHIU4FEPEDRDLE";
  s.rows = 8;
  s.cell = [&ctx](int row, int col) { return ctx.RowStore(14)->Gets(row, col); };
  s.Register(ctx);
  ctx.ScreenId = 1050;
  ctx.ScreenKey = "open";
  DispatchScreen(ctx);
  QApplication::processEvents();
  window.main.activateWindow();
  // A widget reports hasFocus only inside the active window, so without this the focus checks
  // below would fail.
  QApplication::setActiveWindow(&window.main);
  QApplication::processEvents();

  auto& port = *static_cast<FormPort*>(ctx.Window(14).port.get());
  ListWindowForm* form = port.Form();
  ASSERT_NE(form, nullptr);
  SlotTables& t = ctx.Slot(14);
  t.SlotScrollRow = 3;
  t.SlotScrollCol = 3;
  RepaintListWindow(ctx);
  // TestScreen merely records "f2", so the test sets by hand what a screen's answer would: the
  // cell, line breaks allowed (-1), the prompt and the length limit.
  ctx.CurRow = 3;
  ctx.CurCol = 3;
  ctx.EditLineBreaks = -1;
  prompts.PromptText = "Database entry";
  prompts.PromptMaxLen = 3000;
  FocusEntryLine(ctx, 14);
  QApplication::processEvents();

  CellEditorWidgets& widgets = form->Editors();
  ASSERT_TRUE(widgets.Text2->isVisible());
  ASSERT_TRUE(widgets.Text2->hasFocus());
  EXPECT_TRUE(widgets.LabelH->isVisible());
  EXPECT_EQ(widgets.LabelH->text(), "Database entry");
  // Both heights are taken before typing and compared later for growth, so the test does not
  // depend on the font's exact measurements.
  int heightBefore = ctx.RowStore(14)->Geth(3);
  int editorBefore = widgets.Text2->height();

  Type(widgets.Text2, " and more");
  Press(widgets.Text2, Qt::Key_Return, Qt::ControlModifier);
  Type(widgets.Text2, "a second line|");
  Press(widgets.Text2, Qt::Key_Return, Qt::ControlModifier);
  Type(widgets.Text2, "and a third");
  QApplication::processEvents();

  // The literal is split after each \x01 because a hex escape takes in all hex digits that follow:
  // "\x01a" would be the one character 0x1A.
  EXPECT_EQ(ctx.RowStore(14)->Gets(3, 3), "Text of entry 3 and more\x01" "a second line\x01" "and a third")
      << "the line breaks reach the cell as CR LF, the typed bar is refused";
  EXPECT_GT(ctx.RowStore(14)->Geth(3), heightBefore);
  EXPECT_GT(widgets.Text2->height(), editorBefore);
  EXPECT_EQ(screen.beeps, 1);
  // The window refuses to close while the editor shows.
  EXPECT_FALSE(form->Outer()->close());

  // The picture is for looking at; the test checks that it could be saved, not what it shows.
  QImage picture = window.main.grab().toImage();
  std::string path = ::testing::TempDir() + "listwin_cell_editor.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));

  // Enter ends the edit: the grid has the focus and the buttons are back.
  Press(widgets.Text2, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(widgets.Text2->isVisible());
  EXPECT_TRUE(form->GridWidget()->hasFocus());
  EXPECT_EQ(ctx.rowShared.TableInfo[14].Changed, -1);
}

}  // namespace
}  // namespace listwin

namespace listwin {
namespace {

// The layout editor's entry line on the desktop: a paste with a marker, a cell
// separator and a control character arrives as blanks, with a beep; Enter stores it.
TEST(CellEditorsForm, APasteIntoTheEntryLineIsFilteredAtTheWidget) {
  testsupport::MdiMainWindow window(900, 560);
  core::ProgramState program = testsupport::ProgramWithDataFont();
  program.fonts.AccountsCharWidth = 105;
  ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  RecordingKeySender keys;
  QtWindowHost host(window.area, 15, 15);
  ListContext ctx(program, ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);
  QtCellEditors editors;
  testing::ScriptedLayout layout;
  ctx.Editors = &editors;
  // One object serves both hook interfaces, so what an edit stores through one is what a read
  // through the other returns.
  ctx.hooks = &layout;
  ctx.EditHooks = &layout;

  testing::TestScreen s;
  s.id = 1020;
  s.slot = 12;
  s.columnSpec = ",,1,L,,5,L,,40,R,,10,";
  s.keys = "PHIU0FEPEDRDLE";
  s.rows = 4;
  s.cell = [](int, int) { return std::string(); };
  s.Register(ctx);
  ctx.ScreenId = 1020;
  ctx.ScreenKey = "open";
  DispatchScreen(ctx);
  window.main.activateWindow();
  QApplication::setActiveWindow(&window.main);
  QApplication::processEvents();
  ctx.WinSlot = 12;
  SlotTables& t = ctx.Slot(12);
  t.SlotScrollRow = 2;
  t.SlotScrollCol = 3;
  RepaintListWindow(ctx);
  FocusEntryLine(ctx, 12);
  QApplication::processEvents();

  auto& port = *static_cast<FormPort*>(ctx.Window(12).port.get());
  CellEditorWidgets& widgets = port.Form()->Editors();
  ASSERT_TRUE(widgets.Text1->hasFocus());
  widgets.Text1->insert(QString::fromUtf8("1#2|3\u00ac4\t5"));
  EXPECT_EQ(widgets.Text1->text(), "1 2 3 4 5");
  EXPECT_EQ(screen.beeps, 1);
  Press(widgets.Text1, Qt::Key_Return);
  QApplication::processEvents();
  // Rows and columns count from 1 in lines, so this is the cell the cursor was put on: row 2,
  // column 3.
  EXPECT_EQ(layout.lines[2][3], "1 2 3 4 5");
  EXPECT_TRUE(port.Form()->GridWidget()->hasFocus());
}

}  // namespace
}  // namespace listwin
