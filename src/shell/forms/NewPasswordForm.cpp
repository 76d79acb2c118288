/*
 * Asks for a new password twice and hands back both texts once they agree. The constructor builds
 * the fields and routes key presses through one event filter, which sends Enter to the next step
 * and F1 to the help callback. Confirm() fills result_ before accepting, and reject() empties it,
 * so the caller can tell the outcome from result_ alone. QtNewPasswordPrompt wraps this in one
 * blocking call.
 */
#include "shell/forms/NewPasswordForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "platform/qt/QtPlatform.h"

namespace shell {
namespace {

// The parent owns the box, so no caller deletes it.
QLineEdit* MaskedBox(int maxLength, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setEchoMode(QLineEdit::Password);
  box->setStyleSheet("lineedit-password-character: 42");  // "*"
  box->setMaxLength(maxLength);
  return box;
}

}  // namespace

NewPasswordForm::NewPasswordForm(const std::string& title, int maxLength, int helpId, listwin::HelpRequest help,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      helpId_(helpId),
      help_(std::move(help)) {
  setWindowTitle(platform::ToQt(title));
  text1_ = MaskedBox(maxLength, this);
  text2_ = MaskedBox(maxLength, this);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  QPalette p = note_->palette();
  p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  note_->setPalette(p);
  ok_ = new QPushButton("OK", this);
  cancel_ = new QPushButton("Cancel", this);
  // With auto-default off, neither button becomes the dialog's default, and what Enter does is
  // left to eventFilter.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Password:", this), 0, 0);
  grid->addWidget(text1_, 0, 1);
  grid->addWidget(new QLabel("Type it again:", this), 1, 0);
  grid->addWidget(text2_, 1, 1);
  grid->addWidget(note_, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  grid->addLayout(buttons, 3, 0, 1, 2);
  // The window follows its layout's size hint, so it can adjust when note_ gets its text, while
  // the user cannot resize it.
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // A key press goes first to the widget with the focus, so the filter sits on each one that can
  // hold it.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(text1_), static_cast<QWidget*>(text2_),
                     static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)})
    w->installEventFilter(this);
  connect(ok_, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  text1_->setFocus();
}

void NewPasswordForm::Confirm() {
  NewPasswordEntry entry{platform::FromQt(text1_->text()), platform::FromQt(text2_->text())};
  if (!EntriesAgree(entry)) {
    note_->setText("The two entries differ: type the password again in both boxes.");
    text1_->clear();
    text2_->clear();
    text1_->setFocus();
    return;
  }
  result_ = std::move(entry);
  accept();
}

bool NewPasswordForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {
      // F1 is consumed even when no help callback was given.
      if (help_) help_(helpId_);
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter in the first box moves on to the second; in the second it is OK.
      if (watched == text1_) {
        text2_->setFocus();
      } else if (watched == cancel_) {
        reject();
      } else {
        // Reached from the second box, the OK button and the form itself.
        Confirm();
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Esc, Cancel and the title bar's close all leave without a password.
void NewPasswordForm::reject() {
  // Clearing here keeps the rule that result_ holds a value only after an accepted entry.
  result_.reset();
  QDialog::reject();
}

std::optional<NewPasswordEntry> QtNewPasswordPrompt::Ask(const std::string& title, int maxLength, int helpId) {
  NewPasswordForm form(title, maxLength, helpId, help_, QApplication::activeWindow());
  form.exec();
  // The result is copied into the return value before the local form is destroyed.
  return form.Result();
}

}  // namespace shell
