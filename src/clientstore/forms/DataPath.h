#pragma once
// The data-path picker `DataPath`: a prompt, a text box with the path, a drive list, a
// folder list and the buttons "OK", "Cancel" and "Help". What typing and choosing do
// is decided by DataPathModel.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "clientstore/ClientPicker.h"
#include "listwin/Dialogs.h"

namespace clientstore {

class DataPath : public QDialog {
 public:
  // screenText: the starting path; choiceLabel the caption; choiceCaption the prompt.
  DataPath(const std::string& screenText, const std::string& choiceLabel, const std::string& choiceCaption,
           listwin::HelpRequest help, int helpId, QWidget* parent = nullptr);

  DataPathModel::Answer Answer() const { return answer_; }
  DataPathModel& Model() { return model_; }

  QLabel* Label2;
  QLineEdit* Text1;
  QComboBox* Drive1;
  QListWidget* Dir1;
  QPushButton* CmdOk;
  QPushButton* CmdCancel;
  QPushButton* CmdHelp;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The drive and folder lists shown as the model has them.
  void ShowLists();
  // The folder list's entry `item` opened: the path and the lists follow it.
  void OpenFolder(QListWidgetItem* item);

  DataPathModel model_;
  DataPathModel::Answer answer_;
  listwin::HelpRequest help_;
  int helpId_;
  bool applying_ = false;  // a typed path is being applied: the lists do not write back
  bool done_ = false;
};

// Shows the data-path picker modally; LastKey 27 when it was cancelled.
DataPathModel::Answer ShowDataPath(const std::string& screenText, const std::string& choiceLabel,
                                   const std::string& choiceCaption, listwin::HelpRequest help, int helpId,
                                   QWidget* parent = nullptr);

}  // namespace clientstore
