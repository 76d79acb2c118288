// The print dialog's window offscreen: what it shows of the model, a range typed into
// it, Print, and a picture of it (saved into the folder named by TAVORA_SHOTS when set).

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "listwin/Dialogs.h"
#include "output/forms/PrintDialogForm.h"
#include "platform/FakePrinters.h"
#include "support/QtTestSupport.h"

namespace output {
namespace {

namespace fs = std::filesystem;
using platform::FakePrinters;

using testsupport::TempFolder;

// Sends each character as its own key press, with key code 0 and only the text set, straight to
// the widget. sendEvent returns after delivery, so whatever the form does on typing has happened
// before the next character goes in.
void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// Members are built in the order they are declared, and that order matters: the application must
// exist before any widget, and the state, printers, dialogs, screen and folder before the model
// that is given them.
struct FormFixture {
  FormFixture() : printers(Printers(), "Office Laser") {
  }
  static std::vector<FakePrinters::Installed> Printers() {
    FakePrinters::Installed laser{"Office Laser"};
    laser.paperBins = {{1, "Upper tray"}, {4, "Manual feed"}};
    laser.paperBin = 1;
    laser.duplex = 3;
    laser.printQuality = 600;
    // One duplex value, one quality and no paper bins, so that choosing this printer empties or
    // disables the lists the laser fills.
    FakePrinters::Installed pdf{platform::kPdfPrinterName};
    pdf.accepts.duplex = {1};
    pdf.accepts.qualities = {600};
    pdf.printQuality = 600;
    return {laser, pdf};
  }

  QApplication& app = testsupport::TestApplication();
  TempFolder folder;
  PrintState state{1, 12};
  FakePrinters printers;
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  PrintDialogModel model{state, printers, dialogs, screen, folder.Root(), 12, 4};
  // The comma expression runs Open() as a member initialiser, after the model is built and before
  // the form is; the value itself is always true.
  bool opened = (model.Open(), true);
  // Declared before the form, whose help callback appends to it.
  std::vector<int> help;
  FWprint form{model, [this](int topic) { help.push_back(topic); }};
};

TEST(PrintDialogForm, ShowsThePrintersAndOptionsOfTheModel) {
  FormFixture f;
  f.form.show();
  f.model.SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(f.form.windowTitle(), " Print");
  ASSERT_EQ(f.form.Combo0->count(), 2);
  EXPECT_EQ(f.form.Combo0->itemText(1), "PDF file");
  EXPECT_EQ(f.form.Combo0->currentText(), "Office Laser");
  EXPECT_EQ(f.form.Check1->text(), "Return to Default printer (Office Laser) after printing");
  EXPECT_EQ(f.form.Combo1->count(), 50);
  EXPECT_EQ(f.form.Combo4->currentText(), "Double, vertical page turn");
  EXPECT_EQ(f.form.Combo6->currentText(), "600");
  EXPECT_EQ(f.form.Combo3->currentText(), "Upper tray");
  EXPECT_TRUE(f.form.Combo3->isEnabled());
  EXPECT_FALSE(f.form.Option1->isChecked() || f.form.Option2->isChecked() || f.form.Option3->isChecked());
  EXPECT_EQ(f.form.Text1->text(), "1-12");

  const QImage image = f.form.grab().toImage();
  ASSERT_FALSE(image.isNull());
  const char* shots = std::getenv("TAVORA_SHOTS");
  // Only the folder from the environment gets a slash added; Root() is joined to the file name as
  // it stands.
  const std::string dir = shots != nullptr && *shots != '\0' ? std::string(shots) + "/" : f.folder.Root();
  std::error_code ignored;
  fs::create_directories(dir, ignored);
  const std::string path = dir + "print_dialog.png";
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
  std::printf("saved %s\n", path.c_str());

  // Choosing the PDF file: its single side and quality leave nothing to choose.
  f.form.Combo0->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it itself.
  emit f.form.Combo0->activated(1);
  EXPECT_EQ(f.printers.Current().DeviceName(), "PDF file");
  EXPECT_FALSE(f.form.Combo4->isEnabled());
  EXPECT_FALSE(f.form.Label4->isEnabled());
  EXPECT_FALSE(f.form.Combo3->isEnabled());
  EXPECT_EQ(f.form.Combo3->count(), 0);
}

TEST(PrintDialogForm, ATypedRangeSelectsPagesAndPrintCloses) {
  FormFixture f;
  f.form.show();
  f.model.SetVisible(true);
  f.form.Text1->clear();
  f.form.Text1->setFocus();
  Type(f.form.Text1, "3-7");
  EXPECT_TRUE(f.form.Option3->isChecked());
  EXPECT_FALSE(f.form.Option1->isChecked());
  EXPECT_TRUE(f.form.Combo5->isEnabled());
  // Combo5 follows Option3: it goes off with Option2 and comes back, while the typed range
  // survives the round trip, as the pages checked after Print show.
  f.form.Option2->click();
  EXPECT_TRUE(f.form.Option2->isChecked());
  EXPECT_FALSE(f.form.Combo5->isEnabled());
  f.form.Option3->click();
  EXPECT_TRUE(f.form.Combo5->isEnabled());
  // The list starts at one copy, so index 1 means the 2 copies expected of the printer below.
  f.form.Combo1->setCurrentIndex(1);
  QApplication::setActiveWindow(&f.form);
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // Both press and release are sent, yet topic 8000 must be recorded just once.
  QKeyEvent f1Up(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(f.form.Text1, &f1);
  QApplication::sendEvent(f.form.Text1, &f1Up);
  EXPECT_EQ(f.help, std::vector<int>{8000});

  // Print takes "3-7" apart into first page 3 and last page 7 in the shared state, replacing the 1
  // and 12 it began with.
  f.form.PushPrint->Click();
  EXPECT_EQ(f.form.result(), QDialog::Accepted);
  EXPECT_EQ(f.model.PrintingOn(), 1);
  EXPECT_EQ(f.state.PrintFirstPage, 3);
  EXPECT_EQ(f.state.PrintLastPage, 7);
  EXPECT_EQ(f.printers.printer.copies, 2);
}

// Closing the window without a button must reach the model as a cancel, leaving PrintingOn at 0,
// where Print sets it to 1.
TEST(PrintDialogForm, TheCloseBoxCancels) {
  FormFixture f;
  f.form.show();
  f.form.close();
  EXPECT_TRUE(f.model.Closed());
  EXPECT_TRUE(f.model.PrCancel());
  EXPECT_EQ(f.model.PrintingOn(), 0);
}

}  // namespace
}  // namespace output
