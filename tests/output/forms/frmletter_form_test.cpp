// The letters window offscreen, over the demo practice's letter template: what its
// lists show, a right-click on a heading, the e-mail mode's one frame, and a picture of
// each mode (saved into the folder named by TAVORA_SHOTS when set).

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <filesystem>
#include <fstream>

#include "output/forms/FrmLetter.h"
#include "support/QtTestSupport.h"
#include "support/TempFolder.h"

namespace output {
namespace {

namespace fs = std::filesystem;

// Today is fixed at 3 March 2025, so nothing taken from it changes with the day of the run.
class FakeLetterServices : public LetterServices {
 public:
  void ShowEmailForm(const std::string&, const std::string&) override {}
  void ShowHelp(int helpId) override { help.push_back(helpId); }
  CalendarDate Today() override { return {2025, 3, 3}; }
  std::vector<int> help;
};

// Members are initialised in the order declared, before the constructor's body runs: the
// application first, then the folder, the paths built from it, and last the letters that use them
// all. The body then puts the files in place, before a test builds its form.
struct FormFixture {
  FormFixture() {
    fs::create_directories(client);
    fs::copy_file(std::string(TAVORA_DEMO) + "/program/Letter Template 1.docx", program + "Letter Template 1.docx");
    // The content is a single letter, not a real document, as the test only looks at the names.
    // Each temporary stream closes at the end of its statement, so the file is complete by then.
    for (const char* name : {"Approval.docx", "Engagement.docx"}) std::ofstream(client + name) << "x";
    std::ofstream(program + "Email Template 1.txt") << "Subject\r\n 0 \r\n 0 \r\nBody";
  }
  QApplication& app = testsupport::TestApplication();
  testsupport::TempFolder folder;
  std::string program = folder.Root();
  std::string client = folder.Root() + "HARBOUR/";
  clientstore::ClientDatabase database;
  listwin::ScriptedDialogs dialogs;
  platform::FakeProcessRunner processes;
  FakeLetterServices services;
  Letters letters{{program, client, database, 200}, dialogs, processes, services};
};

// Sends the press alone, without a release. sendEvent delivers it directly, so whatever the press
// sets off is done when this returns.
void RightClick(QWidget* widget, int x) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 5), widget->mapToGlobal(QPointF(x, 5)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

TEST(FrmLetterForm, ShowsTheListsAndSortsOnARightClick) {
  FormFixture f;
  FrmLetter form(f.letters, false, "HARBOUR Letters");
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.windowTitle(), "HARBOUR Letters");
  // 11715 / 15 gives 781 pixels.
  EXPECT_EQ(form.width(), 11715 / 15);
  ASSERT_EQ(form.Grid[kLetterTemplates]->rowCount(), 1);
  EXPECT_EQ(form.Grid[kLetterTemplates]->item(0, 0)->text(), "Letter Template 1");
  // Ten characters of date, two blanks and five of time make 17. Only the length is checked, since
  // the value depends on the file's time.
  EXPECT_EQ(form.Grid[kLetterTemplates]->item(0, 1)->text().size(), 17);  // "dd/mm/yyyy  hh:mm"
  EXPECT_TRUE(form.Cmm[3]->isEnabled());
  // Passes when the e-mail frame is hidden, or when it lies at or beyond the form's right edge; it
  // fails only for a frame that can be seen.
  EXPECT_FALSE(form.Frame[kEmailTemplates]->isVisibleTo(&form) && form.Frame[kEmailTemplates]->x() < form.width());

  // A header view gets its mouse events through its viewport, so the press has to go there.
  QWidget* heading = form.Grid[kClientLetters]->horizontalHeader()->viewport();
  RightClick(heading, 10);
  EXPECT_EQ(form.Grid[kClientLetters]->item(0, 0)->text(), "Approval");
  // The same heading again turns the order round: Approval came first after one press, Engagement
  // after two.
  RightClick(heading, 10);
  EXPECT_EQ(form.Grid[kClientLetters]->item(0, 0)->text(), "Engagement");

  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(&form, &f1);
  EXPECT_EQ(f.services.help, std::vector<int>{kLettersHelpId});

  const QImage picture = form.grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(testsupport::PicturePath("frmletter_letters.png"))));
}

TEST(FrmLetterForm, EmailModeShowsTheEmailFrameAlone) {
  FormFixture f;
  FrmLetter form(f.letters, true, "HARBOUR Email");
  form.show();
  QApplication::processEvents();
  // Integer division drops the remainder: 5965 / 15 gives 397, and 50 / 15 below gives 3, so the
  // frame sits near the left edge.
  EXPECT_EQ(form.width(), 5965 / 15);
  EXPECT_FALSE(form.Frame[kLetterTemplates]->isVisible());
  EXPECT_FALSE(form.Frame[kClientLetters]->isVisible());
  EXPECT_EQ(form.Frame[kEmailTemplates]->x(), 50 / 15);
  ASSERT_EQ(form.Grid[kEmailTemplates]->rowCount(), 1);
  EXPECT_EQ(form.Grid[kEmailTemplates]->item(0, 0)->text(), "Email Template 1");
  const QImage picture = form.grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(testsupport::PicturePath("frmletter_email.png"))));
}

}  // namespace
}  // namespace output
