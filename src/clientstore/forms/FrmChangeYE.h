#pragma once
// The window "Change year-end date": the client and its current year-end, a box for
// the revised date and the buttons "Enter" and "Cancel". ChangeYearEndModel decides
// what Enter does; the window beeps on a refusal, reports a failure and stays open,
// and closes after "done".

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "clientstore/YearEndChange.h"
#include "core/Error.h"
#include "listwin/Dialogs.h"
#include "platform/Ui.h"

namespace clientstore {

struct ChangeYearEndServices {
  platform::MessageBox& systemBox;                          // the plain "done" box
  std::function<void()> beep;
  std::function<void(const core::AppError&)> reportError;
  std::function<void()> setMainCaption;
  listwin::HelpRequest help;
};

class FrmChangeYE : public QDialog {
 public:
  FrmChangeYE(ChangeYearEndModel& model, const ClientState& client, ChangeYearEndServices services,
              QWidget* parent = nullptr);

  QLabel* LabelH;
  QLabel* Label1;
  QLabel* LabelRef;
  QLabel* Label2;
  QLabel* LabelNa;
  QLabel* LabelCu;
  QLabel* LabelCye;
  QLabel* LabelRe;
  QLineEdit* TextRe;
  QPushButton* CmdEnter;
  QPushButton* CmdCancel;

  static constexpr int kHelpTopic = 3150;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Enter();

  ChangeYearEndModel& model_;
  ChangeYearEndServices services_;
};

// Shows the window modally over parent.
void ShowChangeYearEnd(ChangeYearEndModel& model, const ClientState& client, ChangeYearEndServices services,
                       QWidget* parent = nullptr);

}  // namespace clientstore
