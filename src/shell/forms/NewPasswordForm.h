#pragma once
// The window that asks for a new password: two masked text boxes, the password and the
// same again, with OK and Cancel. OK closes it only when the two agree; otherwise the
// window says so, empties both boxes and asks again.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <string>

#include "listwin/Dialogs.h"
#include "shell/NewPasswordPrompt.h"

namespace shell {

class NewPasswordForm : public QDialog {
 public:
  NewPasswordForm(const std::string& title, int maxLength, int helpId, listwin::HelpRequest help,
                  QWidget* parent = nullptr);
  // Both texts after OK; nullopt after Cancel, Esc or the title bar's close.
  const std::optional<NewPasswordEntry>& Result() const { return result_; }
  QLineEdit* Text1() const { return text1_; }
  QLineEdit* Text2() const { return text2_; }
  QLabel* Note() const { return note_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void Confirm();

  int helpId_;
  listwin::HelpRequest help_;
  std::optional<NewPasswordEntry> result_;
  QLineEdit* text1_;
  QLineEdit* text2_;
  QLabel* note_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The new-password prompt in that window, over the active window; F1 asks for help.
class QtNewPasswordPrompt : public NewPasswordPrompt {
 public:
  explicit QtNewPasswordPrompt(listwin::HelpRequest help) : help_(std::move(help)) {}
  std::optional<NewPasswordEntry> Ask(const std::string& title, int maxLength, int helpId) override;

 private:
  listwin::HelpRequest help_;
};

}  // namespace shell
