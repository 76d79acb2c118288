/*
 * Shows an e-mail's address, salutation, subject, body and attachments in a modal dialog and
 * leaves the work to an EmailFormModel. Each edit is copied into the model at once, so the buttons
 * act on the model without reading the text boxes again. Refresh goes the other way, from the
 * model to the controls, and runs after attachments are added or removed and after the template is
 * saved. The model has to be loaded before the form is made, because the constructor ends by
 * showing it.
 */
#include "output/forms/FrmLEmail.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/qt/KeyedText.h"
#include "platform/qt/QtPlatform.h"

namespace output {
namespace {

QFont TahomaFont(double points) {
  QFont font("Tahoma");
  font.setPointSizeF(points);
  return font;
}

// The system's text keeps line breaks as CR LF; the boxes as LF.
QString ToBox(const std::string& text) {
  QString shown = platform::ToQt(text);
  // The pairs go first: "a\r\nb" becomes "a\nb" here. Were the lone CR replaced first, the same
  // text would end up with two line breaks.
  shown.replace("\r\n", "\n");
  shown.replace('\r', '\n');
  return shown;
}

std::string FromBox(const QString& text) {
  QString kept = text;
  // Expects LF alone in the box's text; a CR already there would come out as CR CR LF.
  kept.replace("\n", "\r\n");
  return platform::FromQt(kept);
}

QPushButton* BottomButton(const char* caption, QWidget* parent) {
  QPushButton* button = new QPushButton(caption, parent);
  button->setFont(TahomaFont(9.75));
  // With no default button, Enter in the address or salutation box presses nothing.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

FrmLEmail::FrmLEmail(EmailFormModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      model_(model) {
  // Set before the controls are made, which inherit it; the bottom buttons then take their own
  // larger size.
  setFont(TahomaFont(8.25));
  const int twipsX = platform::ScreenTwipsPerPixelX(), twipsY = platform::ScreenTwipsPerPixelY();
  // On a screen smaller than the design the window scrolls: every button stays within
  // reach, and the window within the screen.
  QWidget* page = platform::ScrollingPage(*this, QSize(10800 / twipsX, 8430 / twipsY));

  TextEA = new QLineEdit(page);
  TextFN = new QLineEdit(page);
  TextS = new QPlainTextEdit(page);
  TextS->setFixedHeight(44);
  TextB = new QPlainTextEdit(page);
  TextB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The design's size less some room for the layout: at 15 twips a pixel, 705 - 10 by 297 - 60
  // pixels. The stretch given to this box below lets it take the spare height.
  TextB->setMinimumSize(10575 / twipsX - 10, 4455 / twipsY - 60);
  ListA = new QListWidget(page);
  ListA->setFixedHeight(64);
  CmmAdd = new QPushButton("Add", page);
  CmmRemove = new QPushButton("Remove", page);
  CmmAdd->setAutoDefault(false);
  CmmRemove->setAutoDefault(false);
  CmmSaveTemplate = BottomButton("Save template", page);
  CmmCreateEmail = BottomButton("Create email", page);
  CmmHlp = BottomButton("Help", page);
  CmmExit = BottomButton("Exit", page);

  QGridLayout* top = new QGridLayout;
  top->addWidget(new QLabel("Client email address", page), 0, 0);
  top->addWidget(TextEA, 0, 1);
  top->addWidget(new QLabel("Client salutation", page), 1, 0);
  top->addWidget(TextFN, 1, 1);
  top->setColumnStretch(1, 1);

  QVBoxLayout* attachmentButtons = new QVBoxLayout;
  attachmentButtons->addWidget(CmmAdd);
  attachmentButtons->addWidget(CmmRemove);
  attachmentButtons->addStretch(1);
  QHBoxLayout* attachments = new QHBoxLayout;
  attachments->addWidget(ListA, 1);
  attachments->addLayout(attachmentButtons);

  QHBoxLayout* bottom = new QHBoxLayout;
  bottom->addWidget(CmmSaveTemplate);
  bottom->addWidget(CmmCreateEmail);
  bottom->addStretch(1);
  bottom->addWidget(CmmHlp);
  bottom->addWidget(CmmExit);

  QVBoxLayout* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(new QLabel("Subject", page));
  layout->addWidget(TextS);
  layout->addWidget(new QLabel("Body", page));
  layout->addWidget(TextB, 1);
  layout->addWidget(new QLabel("Attachments", page));
  layout->addLayout(attachments);
  layout->addLayout(bottom);

  // Connected before the first Refresh, which therefore has to hold these signals itself.
  connect(TextEA, &QLineEdit::textChanged, this, [this](const QString& t) { model_.SetAddress(platform::FromQt(t)); });
  connect(TextFN, &QLineEdit::textChanged, this,
          [this](const QString& t) { model_.SetSalutation(platform::FromQt(t)); });
  connect(TextS, &QPlainTextEdit::textChanged, this, [this] { model_.SetSubject(FromBox(platform::KeyedText(*TextS))); });
  connect(TextB, &QPlainTextEdit::textChanged, this, [this] { model_.SetBody(FromBox(platform::KeyedText(*TextB))); });
  connect(CmmAdd, &QPushButton::clicked, this, [this] {
    model_.Add();
    Refresh();
  });
  connect(CmmRemove, &QPushButton::clicked, this, [this] {
    // The row is -1 when none is current, and the model is given that as it is.
    model_.Remove(ListA->currentRow());
    Refresh();
  });
  connect(CmmSaveTemplate, &QPushButton::clicked, this, [this] {
    model_.SaveTemplate();
    Refresh();
  });
  // No Refresh follows, so the controls keep showing what they did before the call.
  connect(CmmCreateEmail, &QPushButton::clicked, this, [this] { model_.CreateEmail(); });
  connect(CmmHlp, &QPushButton::clicked, this, [this] { model_.Help(); });
  connect(CmmExit, &QPushButton::clicked, this, &QDialog::accept);
  Refresh();
}

void FrmLEmail::Refresh() {
  setWindowTitle(platform::ToQt(model_.Caption()));
  // Held until the method returns: setting a text would otherwise fire textChanged and send the
  // text just shown back to the model as an edit.
  const QSignalBlocker holdEA(TextEA), holdFN(TextFN), holdS(TextS), holdB(TextB);
  // A box is written only when its text differs, since setting it again would lose the cursor's
  // place. The comparison is made in the model's form, with CR LF line breaks for the subject and
  // body.
  if (platform::FromQt(TextEA->text()) != model_.TextEA()) TextEA->setText(platform::ToQt(model_.TextEA()));
  if (platform::FromQt(TextFN->text()) != model_.TextFN()) TextFN->setText(platform::ToQt(model_.TextFN()));
  if (FromBox(platform::KeyedText(*TextS)) != model_.TextS()) TextS->setPlainText(ToBox(model_.TextS()));
  if (FromBox(platform::KeyedText(*TextB)) != model_.TextB()) TextB->setPlainText(ToBox(model_.TextB()));
  // The list is rebuilt each time, which drops the current row.
  ListA->clear();
  // Attachments by their paths: the file system's bytes, shown as UTF-8.
  for (const std::string& path : model_.ListA()) ListA->addItem(QFile::decodeName(path.c_str()));
}

void FrmLEmail::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    model_.Help();
    return;
  }
  // Escape is left to QDialog, which closes the form.
  QDialog::keyPressEvent(event);
}

// The model is declared before the form, which keeps a reference to it, and so outlives it. The
// dialog's result is not used: Exit and the close box end the form alike.
void ShowEmailForm(const EmailFormContext& context, const std::string& fullPath, const std::string& name,
                   QWidget* parent) {
  EmailFormModel model(context, fullPath, name);
  model.Load();
  FrmLEmail form(model, parent);
  form.exec();
}

}  // namespace output
