#pragma once
// The e-mail form `FrmLEmail` on the desktop: address, salutation, subject, body and
// attachments over an EmailFormModel, which decides what every button does.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>

#include "output/EmailForm.h"

namespace output {

class FrmLEmail : public QDialog {
 public:
  // The model is loaded by the caller first.
  explicit FrmLEmail(EmailFormModel& model, QWidget* parent = nullptr);

  // The controls, by their names, for tests.
  QLineEdit* TextEA;
  QLineEdit* TextFN;
  QPlainTextEdit* TextS;
  QPlainTextEdit* TextB;
  QListWidget* ListA;
  QPushButton *CmmAdd, *CmmRemove, *CmmSaveTemplate, *CmmCreateEmail, *CmmHlp, *CmmExit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Shows the model's texts, the list and the caption.
  void Refresh();

  EmailFormModel& model_;
};

// Shows FrmLEmail modally for the template at fullPath (named name), after loading it.
void ShowEmailForm(const EmailFormContext& context, const std::string& fullPath, const std::string& name,
                   QWidget* parent = nullptr);

}  // namespace output
