// The picker windows under the offscreen platform: they show their model, pass keys
// and clicks on to it and close when it does. Each saves a picture to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ListTestSupport.h"
#include "listwin/forms/Pickers.h"

namespace listwin {
namespace {

// Makes the one QApplication the widgets need, or takes the one that already exists. argc, name
// and argv are static because QApplication keeps using them for as long as it lives.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_listwin_pickers";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
  return *app;
}

// Sends a key press straight to the widget and returns once it has been handled. A line edit
// inserts the event's text and not its key code, so a typed character can be sent as key 0 with
// its text.
void Press(QWidget* w, int qtKey, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
  QApplication::sendEvent(w, &down);
}

// The ASSERT leaves this function and not the test that called it, so a picture that cannot be
// saved counts as a failure while the test runs on.
void Picture(QWidget& w, const char* name) {
  const std::string path = std::string("/tmp/tavora-") + name + ".png";
  ASSERT_TRUE(w.grab().toImage().save(QString::fromStdString(path)));
  std::printf("%s picture: %s\n", name, path.c_str());
}

// App() runs in the constructor because no QWidget may be built before there is a QApplication,
// and the tests build their windows in their bodies.
struct PickerForms : ::testing::Test, testing::ListFixture {
  PickerForms() { App(); }
  PromptVariables vars;
  std::vector<int> help;
  HelpRequest onHelp = [this](int topic) { help.push_back(topic); };
};

TEST_F(PickerForms, CodePickerNarrowsAsTypedAndShowsBalances) {
  // Index 0 is left unused so that a code's number is its index: 61 entries for codes 1 to 60.
  core::CodeList codes(61);
  for (int c = 1; c <= 60; ++c) codes[static_cast<size_t>(c)].name = "Expense " + std::to_string(c);
  codes[4].name = "Bank current account";
  codes[5].name = "Bank deposit account";
  core::TbFigures figures(60, 2);
  // Ref takes the code and then the column: column 1 is read back from Balance(1) below and column
  // 2 from Balance(3).
  figures.Ref(4, 1) = 1520.75;
  figures.Ref(4, 2) = -310;
  figures.Ref(5, 1) = 20000;
  ctx.CodeLimit = 60;
  ctx.CodeSearch = "";
  CodePickerModel model(ctx, vars, {codes, figures, 2});
  FrmClist form(model, "Codelist", onHelp);
  form.show();
  EXPECT_EQ(form.List()->count(), 60);
  EXPECT_EQ(form.Hint()->text(), "To reduce list, add search text");

  // The list narrows as the search grows; after "bank" the two renamed codes are left, so the
  // match ignores case.
  for (const char* ch : {"b", "a", "n", "k"}) Press(form.SearchField(), 0, ch);
  EXPECT_EQ(ctx.CodeSearch, "bank");
  ASSERT_EQ(form.List()->count(), 2);
  EXPECT_EQ(form.Hint()->text(), "To increase list, reduce search text");
  // The search field hands Up on to the list. The first line, code 4, is then highlighted and its
  // balances are filled in.
  Press(form.SearchField(), Qt::Key_Up);
  EXPECT_EQ(form.Balance(1)->text().trimmed(), "1520.75");
  EXPECT_EQ(form.Balance(3)->text().trimmed(), "-310.00");
  Press(form.SearchField(), Qt::Key_F1);
  EXPECT_EQ(help, std::vector<int>{kCodePickerHelp});
  Picture(form, "code-picker");

  // Down moves from code 4 to code 5 and Return takes it. Choice is the code's number, 5, and not
  // its row, 1.
  Press(form.SearchField(), Qt::Key_Down);
  Press(form.SearchField(), Qt::Key_Return);
  EXPECT_TRUE(model.Closed());
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ctx.Choice, 5);
}

TEST_F(PickerForms, ChoiceListOkAndCancel) {
  ctx.ChoiceCaption = "Currency code";
  ctx.ChoiceLabel = "As used by XBRL";
  for (bool ok : {true, false}) {
    // Set again on each pass, because OK replaces the list of options with the one chosen.
    ctx.ScreenText = "GBP,EUR,USD,CHF,";
    // InitialChoice counts from 1 and the list's rows from 0, so 2 is EUR on row 1.
    vars.InitialChoice = 2;
    ChoiceListModel model(ctx, vars);
    Flist form(model, onHelp, 15, 15);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Currency code");
    EXPECT_EQ(form.List()->currentRow(), 1);
    if (ok) {
      Picture(form, "choice-list");
      form.List()->setCurrentRow(2);
      form.OkButton()->click();
    } else {
      Press(form.List(), Qt::Key_Escape);
    }
    EXPECT_FALSE(form.isVisible());
    // Choice counts from 1 too: row 2, USD, gives 3, which leaves 0 free to mean cancelled.
    EXPECT_EQ(ctx.Choice, ok ? 3 : 0);
    EXPECT_EQ(vars.LastKey, ok ? 0 : 27);
    EXPECT_EQ(ctx.ScreenText, ok ? "USD" : "GBP,EUR,USD,CHF,");
  }
}

// A prompt or option longer than the column drawn for it: the column widens, the
// buttons move right with it, and nothing is cut or covered.
TEST_F(PickerForms, ChoiceListWidensToItsPromptAndOptions) {
  ctx.ChoiceCaption = "Insert schedule";
  ctx.ChoiceLabel = "Choose from the following possibilites:";
  ctx.ScreenText = "Key entries,Fill from an Excel workbook range,Fill from a CSV file in the client folder,";
  ChoiceListModel model(ctx, vars);
  Flist form(model, onHelp, 15, 15);
  form.show();
  // Lets pending layout and resize events arrive, so that the widths measured below are the final
  // ones.
  QApplication::processEvents();
  Picture(form, "choice-list-long");
  const QFontMetrics metrics(form.Prompt()->font());
  EXPECT_LE(metrics.horizontalAdvance(form.Prompt()->text()), form.Prompt()->width());
  // Measured against the viewport, which leaves out the list's frame and any scroll bar: the room
  // the text really has.
  for (int i = 0; i < form.List()->count(); ++i)
    EXPECT_LE(metrics.horizontalAdvance(form.List()->item(i)->text()), form.List()->viewport()->width())
        << form.List()->item(i)->text().toStdString();
  EXPECT_GT(form.OkButton()->x(), form.Prompt()->geometry().right());
  EXPECT_GT(form.OkButton()->x(), form.List()->geometry().right());
  EXPECT_LE(form.OkButton()->geometry().right(), form.width());
}

TEST_F(PickerForms, FilePickerShowsTheFolderAndTakesAFile) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("tavora-pickerform-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Letters");
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the model reads the folder.
  std::ofstream(folder / "Engagement letter.pdf") << "x";
  std::ofstream(folder / "Accounts 2025.pdf") << "x";
  ctx.ScreenText = folder.string();
  ctx.ChoiceCaption = "Choose a file to attach";
  ctx.ChoiceLabel = "Attachment";
  FilePathModel model(ctx, vars, {"/"}, "/");
  FilePath form(model, onHelp);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Attachment");
  EXPECT_EQ(form.Files()->count(), 2);
  ASSERT_EQ(form.Folders()->count(), 2);  // ".." and "Letters"
  // Selecting a row from code emits no itemClicked, so the signal is sent by hand. Row 1 is the
  // letter because the files are listed by name, "Accounts 2025.pdf" first.
  form.Files()->setCurrentRow(1);
  emit form.Files()->itemClicked(form.Files()->item(1));
  EXPECT_EQ(form.PathLabel()->text().toStdString(), (folder / "Engagement letter.pdf").string());
  Picture(form, "file-picker");
  form.Cmd(1)->click();
  EXPECT_EQ(ctx.ScreenText, (folder / "Engagement letter.pdf").string());
  std::filesystem::remove_all(folder);
}

// In the folder list the first click on a folder lists its files, the folder list
// staying where it is; a file clicked there is shown with that folder and OK returns
// both. A click on the folder already selected opens it, as Enter does.
TEST_F(PickerForms, AClickOnAFolderListsItsFilesAndASecondOpensIt) {
  const auto folder = std::filesystem::temp_directory_path() / ("tavora-pickerclick-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Letters");
  std::ofstream(folder / "Letters" / "Reminder.pdf") << "x";
  const std::string letters = (folder / "Letters").string();
  ctx.ScreenText = folder.string();
  ctx.ChoiceCaption = "Choose a file to attach";
  ctx.ChoiceLabel = "Attachment";
  FilePathModel model(ctx, vars, {"/"}, "/");
  FilePath form(model, onHelp);
  form.show();
  QListWidget* folders = form.Folders();
  ASSERT_EQ(folders->count(), 2);  // ".." and "Letters"
  ASSERT_EQ(folders->item(1)->text(), "Letters");
  // Sends a real press and release to the viewport, where an item view receives its mouse events,
  // so the list's own selection handling runs too. The position is worked out at each call because
  // the rows change as folders open.
  auto click = [&](QListWidget* list, int row) {
    const QPointF at = list->visualItemRect(list->item(row)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
  };
  EXPECT_EQ(form.Files()->count(), 0);  // the folder it opened on holds no file
  click(folders, 1);
  EXPECT_EQ(folders->currentRow(), 1);
  EXPECT_EQ(folders->count(), 2) << "a first click opened the folder";
  ASSERT_EQ(form.Files()->count(), 1) << "a first click did not list the folder's files";
  EXPECT_EQ(form.Files()->item(0)->text(), "Reminder.pdf");
  EXPECT_EQ(form.PathLabel()->text().toStdString(), letters);
  click(form.Files(), 0);
  EXPECT_EQ(form.PathLabel()->text().toStdString(), letters + "/Reminder.pdf");

  // The second click on the selected folder opens it: ".." alone, the files kept.
  click(folders, 1);
  EXPECT_EQ(folders->count(), 1);
  ASSERT_EQ(form.Files()->count(), 1);
  EXPECT_EQ(form.PathLabel()->text().toStdString(), letters);

  // Up again with Enter on "..", then a folder chosen by the arrow key: its files listed.
  folders->setFocus();
  // Row 0 is "..", so Enter goes back up to the starting folder, which again shows two rows and no
  // files.
  folders->setCurrentRow(0);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(folders, &enter);
  ASSERT_FALSE(model.Closed()) << "Enter on a folder pressed OK";
  ASSERT_EQ(folders->count(), 2);
  EXPECT_EQ(form.Files()->count(), 0);
  // Starts from ".." so that the arrow key has to move the selection onto "Letters".
  folders->setCurrentRow(0);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(folders, &down);
  EXPECT_EQ(folders->currentRow(), 1);
  EXPECT_EQ(form.Files()->count(), 1);
  click(form.Files(), 0);
  form.Cmd(1)->click();
  EXPECT_EQ(ctx.ScreenText, letters + "/Reminder.pdf");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace listwin
