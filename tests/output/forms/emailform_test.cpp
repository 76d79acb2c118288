// The e-mail form offscreen with the demo's template: what it shows, an address typed
// into it, "Create email" and "Remove", and a picture of it (saved into the folder
// named by TAVORA_SHOTS when set).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "output/forms/FrmLEmail.h"
#include "support/QtTestSupport.h"

namespace output {
namespace {

// Records what the form asks for instead of doing it, so the test can read the number of changes,
// the help ids and the error numbers afterwards.
class NoServices : public EmailFormServices {
 public:
  void MarkChanged() override { ++changed; }
  std::optional<std::string> PickFile(const std::string&, const std::string&, const std::string&, int) override {
    // A pick is handed out once: it is copied, cleared, then returned, so a second request without
    // a new pick gets an empty optional.
    std::optional<std::string> p = pick;
    pick.reset();
    return p;
  }
  void ShowHelp(int id) override { help.push_back(id); }
  void ReportError(const core::AppError& e) override { errors.push_back(e.number()); }
  int changed = 0;
  std::vector<int> help, errors;
  std::optional<std::string> pick;
};

// Answers at once, so no modal box can hold up an offscreen run: OK to a message, Cancel with
// empty text to a question.
class NoDialogs : public listwin::Dialogs {
 public:
  int ShowMessage(const std::string&, int, const std::string&, int) override { return platform::kOk; }
  listwin::InputAnswer AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {platform::kCancel, ""};
  }
};

TEST(FrmLEmail, ShowsTheDemoTemplateAndHandsOverTheMessage) {
  // Called for its effect alone: Qt needs a QApplication before the first widget is built.
  testsupport::TestApplication();
  core::ProgramState program;
  program.ProgramFolder = std::string(TAVORA_DEMO) + "/program/";
  program.settings.ClientDataPath = std::string(TAVORA_DEMO) + "/clients/";
  program.TodayLong = "3 March 2025";
  clientstore::ClientState client;
  client.ClientRef = "HARBOUR";
  client.Settings.ClientEmail = "accounts@harbour.example";
  client.Settings.ClientSalutation = "Dear Mrs Penrose";
  NoDialogs dialogs;
  platform::FakeScreen screen;
  platform::FakeMailer mailer;
  NoServices services;
  // Only text 1 has a value here; for any other number the lambda gives an empty string.
  EmailFormContext context{program, client, [](int n) { return n == 1 ? std::string("Harbour Boats Ltd") : ""; },
                           dialogs,  screen, mailer, services};

  EmailFormModel model(context, program.ProgramFolder + "Email Template 1.txt", "Email Template 1");
  model.Load();
  ASSERT_TRUE(services.errors.empty());
  FrmLEmail form(model);
  form.show();
  QApplication::processEvents();

  EXPECT_EQ(form.windowTitle(), "HARBOUR Email Template 1");
  EXPECT_EQ(form.TextEA->text(), "accounts@harbour.example");
  EXPECT_EQ(form.TextFN->text(), "Dear Mrs Penrose");
  EXPECT_TRUE(form.TextS->toPlainText().startsWith("Your accounts for the year ended [t05]"));
  EXPECT_TRUE(form.TextB->toPlainText().contains(QString::fromUtf8("\xc2\xa3")));  // the pound sign came through
  EXPECT_EQ(form.ListA->count(), 0);
  // The pick must be in place before the click, because the form asks for the file while the click
  // is being handled.
  services.pick = std::string(TAVORA_DEMO) + "/clients/HARBOUR/ACCTS.F";
  form.CmmAdd->click();
  ASSERT_EQ(form.ListA->count(), 1);

  const QImage image = form.grab().toImage();
  ASSERT_FALSE(image.isNull());
  const std::string path = testsupport::PicturePath("email_form.png");
  // A failure to make the folder is not reported here; it shows up as a failed save just below,
  // with the path.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
  std::printf("saved %s\n", path.c_str());

  // Typing an address changes the client's at once; nothing is sent.
  form.TextEA->selectAll();
  // Real key events are sent rather than setText, which would not emit textEdited. The key code is
  // 0, so only the character counts, and the first one replaces the selection.
  for (QChar c : QString("sam@example.co.uk")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(form.TextEA, &press);
  }
  EXPECT_EQ(client.Settings.ClientEmail, "sam@example.co.uk");
  EXPECT_GT(services.changed, 0);
  EXPECT_TRUE(mailer.shown.empty());

  // A no-break space typed into the subject is kept as one, not made a blank.
  form.TextS->moveCursor(QTextCursor::End);
  for (QChar c : QString::fromUtf8("\xc2\xa0" "Ltd")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(form.TextS, &press);
  }
  // QPlainTextEdit::toPlainText turns a no-break space into a plain blank, which would fail here.
  // The model holds it as the single byte A0, not as the two UTF-8 bytes C2 A0.
  EXPECT_TRUE(model.TextS().ends_with("\xA0Ltd")) << model.TextS();

  form.CmmCreateEmail->click();
  ASSERT_EQ(mailer.shown.size(), 1u);
  EXPECT_EQ(mailer.shown[0].Attachments.size(), 1u);
  EXPECT_EQ(mailer.shown[0].To, "sam@example.co.uk");
  // rfind from position 0 can match only at the start, so the body must open with the client's
  // salutation and a blank line.
  EXPECT_EQ(mailer.shown[0].Body.rfind("Dear Mrs Penrose\r\n\r\n", 0), 0u);
  // The subject box still showed [t05] as typed in the template; the body handed over must have no
  // opening bracket left.
  EXPECT_EQ(mailer.shown[0].Body.find('['), std::string::npos) << mailer.shown[0].Body;

  // Row 0 is made current first, so that Remove has a row to act on.
  form.ListA->setCurrentRow(0);
  form.CmmRemove->click();
  EXPECT_EQ(form.ListA->count(), 0);

  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(&form, &f1);
  EXPECT_EQ(services.help, std::vector<int>{kEmailFormHelpId});
}

}  // namespace
}  // namespace output
