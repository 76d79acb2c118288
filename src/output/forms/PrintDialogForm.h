#pragma once
// The print dialog `FWprint` on the desktop: the frames "Printer", "Options" and "Page
// Range" over a PrintDialogModel, which decides what each choice does; the form shows
// the model again after every action. QtPrintDialogView shows it modally for the
// program's FWprintDialog.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "listwin/Dialogs.h"
#include "listwin/forms/UCB.h"
#include "output/PrintDialogModel.h"

namespace output {

class FWprint : public QDialog {
 public:
  // help is asked for topic 8000 on F1.
  FWprint(PrintDialogModel& model, listwin::HelpRequest help, QWidget* parent = nullptr);

  // The controls, by their names, for tests.
  QComboBox* Combo0;  // printer
  QCheckBox* Check1;  // return to the default printer
  QCheckBox* Check2;  // default printer only
  QComboBox* Combo1;  // copies
  QComboBox* Combo5;  // even/odd
  QComboBox* Combo4;  // duplex
  QComboBox* Combo6;  // print quality
  QComboBox* Combo3;  // paper bin
  QLabel *Label5, *Label4, *Label6, *Label3, *Label8;
  QRadioButton *Option1, *Option2, *Option3;
  QLineEdit* Text1;
  listwin::UCB* PushPrint;
  listwin::UCB* PushCancel;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // Shows the model's state; signals are held meanwhile, so that showing is no choice.
  void Refresh();
  // Runs a user action on the model and shows the result.
  template <class Action>
  void Act(Action&& action);
  void Print();
  void Cancel();

  PrintDialogModel& model_;
  listwin::HelpRequest help_;
};

// Shows FWprint modally over a parent window.
class QtPrintDialogView : public PrintDialogView {
 public:
  explicit QtPrintDialogView(listwin::HelpRequest help, QWidget* parent = nullptr)
      : help_(std::move(help)), parent_(parent) {}
  void ShowModal(PrintDialogModel& model) override;

 private:
  listwin::HelpRequest help_;
  QWidget* parent_;
};

}  // namespace output
