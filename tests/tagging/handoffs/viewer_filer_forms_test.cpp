// The viewer's and the filer's windows under the offscreen platform: what the browser
// loads and shows, and what the filer's grid and text box hold.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>

#include <filesystem>
#include <fstream>

#include "support/QtTestSupport.h"
#include "support/TempFolder.h"
#include "tagging/forms/FilerForm.h"
#include "tagging/forms/ViewerForm.h"

namespace tagging {
namespace {

// Screenshots for a person to look at; kept when TAVORA_SCREENSHOTS names a folder.
void Keep(QWidget& window, const char* name) {
  if (const char* folder = std::getenv("TAVORA_SCREENSHOTS"))
    window.grab().save(QString::fromLocal8Bit(folder) + "/" + name);
}

TEST(ViewerForm, ShowsTheDocumentOfflineAndLoadsNothingElse) {
  testsupport::TestApplication();
  testsupport::TempFolder temp;
  // The space and the "#" are here for the address: an unescaped "#" in a URL would start a
  // fragment and cut the path short.
  const std::string folder = temp.Root() + "client #1 data/";
  std::filesystem::create_directories(folder);
  const std::string fg = folder + "31-03-2024XBRL.html";
  std::filesystem::copy_file(std::string(TAVORA_FIXTURES) + "/tagging/viewer-accounts.html", fg);

  platform::FakeMessageBox messages;
  platform::FakeSaveDialog dialog;
  platform::FakeScreen screen;
  // The height is given at fifteen units to the pixel, the same 15 that QtViewerDisplay is built
  // with: 800 pixels make 12000.
  screen.height = 800 * 15;
  QtViewerDisplay* display = nullptr;
  // The factory gives the display away as a unique_ptr and keeps a bare pointer, through which the
  // test reaches the window. That pointer stays null until the factory has run, hence the
  // assertion after Show.
  ViewerModel viewer(messages, dialog, screen, [&display](ViewerModel& model) {
    auto d = std::make_unique<QtViewerDisplay>(model, 15, 15);
    display = d.get();
    return d;
  });
  viewer.Show(fg);
  QApplication::processEvents();
  ASSERT_NE(display, nullptr);
  ViewerWindow& window = *display->Window();
  ViewerBrowser& browser = *window.WebBrowser1;

  // QUrl builds the address from the path, so the folder's "#" is escaped and stays part of the
  // path.
  const QString address = QUrl::fromLocalFile(QString::fromStdString(fg)).toString();
  EXPECT_EQ(browser.served, QStringList{address});
  EXPECT_TRUE(browser.refused.contains("https://example.com/logo.png")) << browser.refused.join(" ").toStdString();
  EXPECT_FALSE(browser.refused.contains(address));
  const QString text = browser.toPlainText();
  EXPECT_TRUE(text.contains(QString::fromUtf8("£12,500"))) << text.toStdString();
  EXPECT_TRUE(text.contains("Cash at bank"));
  EXPECT_FALSE(text.contains("HIDDEN-FACT"));
  EXPECT_FALSE(browser.openLinks());
  EXPECT_EQ(window.windowTitle(), "iXBRL");
  EXPECT_EQ(window.Label1->text().toStdString(), "File saved as: " + fg);
  EXPECT_TRUE(messages.shown.empty());
  // The buttons stand at the right of the top row, the browser under them.
  EXPECT_EQ(window.CmmClose->geometry().right(), window.width() - 1);
  // QRect counts right and bottom as the last pixel inside, so neighbours that touch differ by
  // one: a button at left 100 and 50 wide has its right at 149, and the next one starts at 150.
  EXPECT_EQ(window.CmmSave->geometry().right() + 1, window.CmmClose->geometry().left());
  EXPECT_EQ(browser.geometry().top(), window.CmmSave->geometry().bottom() + 1);
  Keep(window, "viewer.png");

  window.CmmClose->Click();
  EXPECT_FALSE(viewer.IsOpen());
  QApplication::processEvents();
}

// The viewer's place is that of the whole window: its frame, title bar included, opens
// within the screen's available area, the title bar at the top, however tall and wide
// the place asked for.
TEST(ViewerForm, OpensWithItsWholeFrameOnTheScreen) {
  testsupport::TestApplication();
  testsupport::TempFolder temp;
  const std::string fg = temp.Root() + "31-03-2024XBRL.html";
  std::filesystem::copy_file(std::string(TAVORA_FIXTURES) + "/tagging/viewer-accounts.html", fg);
  const QScreen* shown = QGuiApplication::primaryScreen();
  ASSERT_NE(shown, nullptr);
  const QRect area = shown->availableGeometry();
  // The second pass claims a screen twice as tall as the real one, so the place worked out from it
  // can exceed the real screen and the frame must still be kept inside.
  for (const int screenHeight : {shown->geometry().height(), 2 * shown->geometry().height()}) {
    platform::FakeMessageBox messages;
    platform::FakeSaveDialog dialog;
    platform::FakeScreen screen;
    screen.height = screenHeight * 15;
    QtViewerDisplay* display = nullptr;
    ViewerModel viewer(messages, dialog, screen, [&display](ViewerModel& model) {
      auto d = std::make_unique<QtViewerDisplay>(model, 15, 15);
      display = d.get();
      return d;
    });
    viewer.Show(fg);
    QApplication::processEvents();
    ASSERT_NE(display, nullptr);
    // frameGeometry takes in the title bar and borders, which geometry leaves out.
    const QRect frame = display->Window()->frameGeometry();
    const auto text = [](const QRect& r) {
      return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
             std::to_string(r.height());
    };
    EXPECT_TRUE(area.contains(frame)) << "the frame at " << text(frame) << " is not within the screen's "
                                      << text(area);
    EXPECT_EQ(frame.top(), area.top()) << "the title bar is not at the top of the screen";
    viewer.Unload();
    QApplication::processEvents();
  }
}

// A scripted database of 16 rows, counted from 1. Rows 1, 11 and 16 have a value in column 3,
// column 2 reads "Entry n", and other cells are empty. Row 1 comes out in grid row 0 and row 16 in
// grid row 5.
struct FormServices : FilerServices {
  int DatabaseRowCount() override { return 16; }
  std::string DatabaseText(int row, int column) override {
    if (row == 1 && column == 3) return "Harbour Lights Ltd";
    if (row == 11 && column == 3) return "01234567";
    if (row == 16 && column == 3) return "30/06/2024";
    return column == 2 ? "Entry " + std::to_string(row) : "";
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int) override {
    return 0;
  }
};

// Delivers the key press straight to the widget, whether or not it has the focus, and returns once
// it is handled. No release follows.
void Press(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
}

// The filer's window on its model, loaded and shown.
struct ShownFiler {
  ShownFiler(const FilerInputs& in, std::string& code)
      : model(in, code, services, {messages, clipboard, registry, processes}, form) {
    form.SetModel(&model);
    model.Load();
    form.show();
    QApplication::processEvents();
  }
  // The order of these members matters: they are built as declared, and the model's constructor
  // takes the ones above it. The model therefore stays last, which also makes it the first to be
  // destroyed.
  FormServices services;
  platform::FakeMessageBox messages;
  platform::MemoryClipboard clipboard;
  platform::MemoryRegistry registry;
  platform::FakeProcessRunner processes;
  FilerForm form;
  FCHFiler model;
};

// The document's location is a path: the file system's bytes, shown and typed as UTF-8.
TEST(FilerForm, TheLocationIsShownAndTypedAsTheFileSystemsBytes) {
  testsupport::TestApplication();
  const FilerInputs in{"/nowhere/program/", "/nowhere/Clients \xE2\x80\x93 jos\xC3\xA9/", "ABC", "310324", "ABBR"};
  std::string code = "AB12CD";
  ShownFiler filer(in, code);
  FilerForm& form = filer.form;
  FCHFiler& model = filer.model;

  // The location is the clients folder, the client "ABC", the date 310324 written as 31-03-2024,
  // then "ABBR" and ".html".
  const QString shown = QString::fromUtf8("/nowhere/Clients – josé/ABC/31-03-2024ABBR.html");
  EXPECT_EQ(form.Grid->item(3, 1)->text(), shown);
  form.Grid->setCurrentCell(3, 1);
  Press(form.Grid, Qt::Key_F2);
  ASSERT_TRUE(form.TextPath->isVisible());
  EXPECT_FALSE(form.Text1->isVisible());
  EXPECT_EQ(form.TextPath->text(), shown);
  const QString typed = QString::fromUtf8("/nowhere/Résumé.html");
  form.TextPath->setText(typed);
  // setText does not raise textEdited, which Qt keeps for the user's own typing, so the test emits
  // it to make the form pass the text on.
  emit form.TextPath->textEdited(typed);
  // The model counts entries from 1 and the grid counts rows from 0, so grid row 3 is entry 4.
  EXPECT_EQ(model.Entry(4), "/nowhere/R\xC3\xA9sum\xC3\xA9.html");
  EXPECT_EQ(form.Grid->item(3, 1)->text(), typed);
}

TEST(FilerForm, TheCodeIsMaskedInTheGridAndTheBox) {
  testsupport::TestApplication();
  const FilerInputs in{"/nowhere/program/", "/nowhere/clients/", "ABC", "310324", "ABBR"};
  std::string code = "AB12CD";
  ShownFiler filer(in, code);
  FilerForm& form = filer.form;

  EXPECT_EQ(form.windowTitle(), "Companies House Filer");
  EXPECT_EQ(form.Grid->item(0, 1)->text(), "Harbour Lights Ltd");
  // One asterisk stands for each character: six for AB12CD, and four for NEW1 further down.
  EXPECT_EQ(form.Grid->item(2, 1)->text(), "******");
  EXPECT_EQ(form.Grid->item(3, 1)->text(), "/nowhere/clients/ABC/31-03-2024ABBR.html");
  EXPECT_EQ(form.Grid->item(5, 1)->text(), "30/06/2024");
  EXPECT_EQ(form.LabelH->palette().color(QPalette::WindowText), QColor(128, 0, 0));
  Keep(form, "filer.png");

  form.Grid->setCurrentCell(2, 1);
  Press(form.Grid, Qt::Key_F2);
  EXPECT_TRUE(form.Text1->isVisible());
  EXPECT_EQ(form.Text1->echoMode(), QLineEdit::Password);
  // Password echo changes only what is drawn; text() still returns the code itself.
  EXPECT_EQ(form.Text1->text(), "AB12CD");
  form.Text1->setText("NEW1");
  emit form.Text1->textEdited("NEW1");
  // The model was given this string by reference, so an edit reaches it at once; Escape below puts
  // back the value from before the editing.
  EXPECT_EQ(code, "NEW1");
  EXPECT_EQ(form.Grid->item(2, 1)->text(), "****");
  Keep(form, "filer-editing.png");
  Press(form.Text1, Qt::Key_Escape);
  EXPECT_FALSE(form.Text1->isVisible());
  EXPECT_EQ(code, "AB12CD");
  EXPECT_EQ(form.Grid->item(2, 1)->text(), "******");

  // Row 5 by its list.
  form.Grid->setCurrentCell(4, 1);
  form.ButtonF2->click();
  EXPECT_TRUE(form.Combo1->isVisible());
  EXPECT_EQ(form.Combo1->count(), 4);
  // The index counts from 0, so 3 is the last of the four choices. Handling the signal also closes
  // the list.
  emit form.Combo1->activated(3);
  EXPECT_FALSE(form.Combo1->isVisible());
  EXPECT_EQ(form.Grid->item(4, 1)->text(), "Republic of Ireland");
  // Detaches the form while both objects are alive, since the model is destroyed before the form.
  form.SetModel(nullptr);
}

}  // namespace
}  // namespace tagging
