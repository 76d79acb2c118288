/*
 * Shows a client's year-end date and passes a revised one to ChangeYearEndModel. The Enter button,
 * or Return in the text box, leads to FrmChangeYE::Enter, which runs the model under a wait cursor
 * and acts on its outcome. A refusal beeps and returns to the box, a failure is reported, and both
 * leave the window open; success updates the label and the main caption, shows a message and
 * closes. The callbacks in services_ may be empty, so they are tested before each call.
 */
#include "clientstore/forms/FrmChangeYE.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/qt/QtPlatform.h"

namespace clientstore {

using platform::ToQt;

// The model is held by reference and must outlive the window; client is only read here to fill the
// labels.
FrmChangeYE::FrmChangeYE(ChangeYearEndModel& model, const ClientState& client, ChangeYearEndServices services,
                         QWidget* parent)
    : QDialog(parent), model_(model), services_(std::move(services)) {
  setObjectName("FrmChangeYE");
  setWindowTitle("Change year-end date");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  LabelH = new QLabel(kChangeYearEndInstruction, this);
  LabelH->setWordWrap(true);
  LabelH->setStyleSheet("color: #800000;");
  Label1 = new QLabel("Client Ref:", this);
  // A QLabel has no clicked signal, so its mouse release is caught in eventFilter.
  Label1->installEventFilter(this);
  LabelRef = new QLabel(ToQt(client.ClientRef), this);
  QFont bold = LabelRef->font();
  bold.setBold(true);
  LabelRef->setFont(bold);
  Label2 = new QLabel("Client name:", this);
  LabelNa = new QLabel(ToQt(client.ClientName), this);
  LabelCu = new QLabel("Current year-end date:", this);
  LabelCye = new QLabel(ToQt(client.YearCode), this);
  LabelRe = new QLabel("Revised year-end date:", this);
  TextRe = new QLineEdit(this);
  // Limits the entry to eight characters; whether the text is acceptable is left to the model.
  TextRe->setMaxLength(8);
  TextRe->installEventFilter(this);
  CmdEnter = new QPushButton("Enter", this);
  // With auto-default off on both buttons the dialog has no button that answers Return by itself;
  // eventFilter does that for the text box.
  CmdEnter->setAutoDefault(false);
  CmdCancel = new QPushButton("Cancel", this);
  CmdCancel->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(LabelRef, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(LabelNa, 1, 1);
  grid->addWidget(LabelCu, 2, 0);
  grid->addWidget(LabelCye, 2, 1);
  grid->addWidget(LabelRe, 3, 0);
  grid->addWidget(TextRe, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CmdEnter);
  buttons->addWidget(CmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelH);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  setFixedWidth(420);

  connect(CmdEnter, &QPushButton::clicked, this, [this] { Enter(); });
  connect(CmdCancel, &QPushButton::clicked, this, [this] { reject(); });
  TextRe->setFocus();
}

bool FrmChangeYE::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
    // A click on "Client Ref:" replaces that caption with the instruction, which stays for as long
    // as the window is open. Wrapping keeps the longer text within the fixed width.
    Label1->setText(kChangeYearEndInstructionAgain);
    Label1->setWordWrap(true);
    return true;
  }
  if (watched == TextRe && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // The focus moves before the click because click runs Enter at once: on a refusal Enter puts
      // the focus back in the box, and that must come last.
      CmdEnter->setFocus();
      CmdEnter->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// F1 that the focused widget does not use reaches the dialog here.
void FrmChangeYE::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (services_.help) services_.help(kHelpTopic);
    return;
  }
  QDialog::keyPressEvent(event);
}

void FrmChangeYE::Enter() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ChangeYearEndModel::Outcome outcome = model_.Enter(platform::FromQt(TextRe->text()));
  // The normal pointer is back before the outcome is handled, so the error report and the "done"
  // box do not appear under a wait cursor.
  QApplication::restoreOverrideCursor();
  switch (outcome) {
    case ChangeYearEndModel::Outcome::Refused:
      if (services_.beep) services_.beep();
      TextRe->setFocus();
      break;
    case ChangeYearEndModel::Outcome::Failed:
      // The typed date remains in the box, so the user can try again or cancel.
      if (services_.reportError) services_.reportError(core::AppError(model_.FailureNumber(), model_.FailureText()));
      break;
    case ChangeYearEndModel::Outcome::Done:
      // The label and the main caption change before the box is shown, so the new date already
      // stands behind "done"; accept closes the window once the box is gone.
      LabelCye->setText(TextRe->text());
      if (services_.setMainCaption) services_.setMainCaption();
      services_.systemBox.Show("done", 0, "");
      accept();
      break;
  }
}

// Blocks until the window closes and returns nothing; the dialog's result is not passed on.
void ShowChangeYearEnd(ChangeYearEndModel& model, const ClientState& client, ChangeYearEndServices services,
                       QWidget* parent) {
  FrmChangeYE window(model, client, std::move(services), parent);
  window.exec();
}

}  // namespace clientstore
