#pragma once
// The password prompt of the login: one masked text box of at most 8 characters,
// closed by Enter (the typed text) or Esc (an empty text).

#include <QDialog>
#include <QLineEdit>

#include "shell/Login.h"

namespace shell {

class frmpass : public QDialog {
 public:
  // Placed centred across startWindow, 3450 twips from the top of the screen.
  frmpass(QWidget* startWindow, int twipsPerPixelX, int twipsPerPixelY);
  const PromptResult& Result() const { return result_; }
  QLineEdit* Text() const { return Text1; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  PromptResult result_;
  QLineEdit* Text1;
};

// The login's prompt in the frmpass window.
class QtPasswordPrompt : public PasswordPrompt {
 public:
  QtPasswordPrompt(QWidget* startWindow, int twipsPerPixelX, int twipsPerPixelY)
      : startWindow_(startWindow), tx_(twipsPerPixelX), ty_(twipsPerPixelY) {}
  PromptResult Ask() override;

 private:
  QWidget* startWindow_;
  int tx_, ty_;
};

}  // namespace shell
