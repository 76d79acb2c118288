#pragma once
// The client picker `FClient`: a label, a combo box whose drop-down list holds the
// client references (filtered by a prefix typed with "*" or "?"), and the buttons
// "OK", "Client list", "New client", "Master client updates" and "Cancel" down the
// right. What each act does is decided by ClientPickerModel.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "clientstore/ClientPicker.h"
#include "listwin/Dialogs.h"
#include "platform/Ui.h"

namespace clientstore {

class FClient : public QDialog {
 public:
  // startMasterUpdates opens the Master Clients window in update mode; when empty the
  // picker says that master client updates are not available yet.
  FClient(const PickerRequest& request, const PickerInputs& inputs, platform::MessageBox& systemBox,
          listwin::HelpRequest help, std::function<void()> startMasterUpdates = {}, QWidget* parent = nullptr);

  const PickerAnswer& Answer() const { return model_.Answer(); }
  ClientPickerModel& Model() { return model_; }

  QLabel* Label1;
  QComboBox* Combo1;
  QPushButton* CmdOk;
  QPushButton* CmdClientList;
  QPushButton* CmdNewClient;
  QPushButton* CmdMasterUpdates;
  QPushButton* CmdCancel;

  // The drop-down list filled for the text now in the combo.
  void FillList();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Finish(bool closes);
  void TakeFocusBack();
  void PressOk();
  // Closes after an act that closes; shows the refusal of an OK that does not.
  void Answered(bool closes);

  ClientPickerModel model_;
  platform::MessageBox& systemBox_;
  listwin::HelpRequest help_;
  std::function<void()> startMasterUpdates_;
  bool done_ = false;
};

// Shows the picker modally over parent and returns its answer.
PickerAnswer ShowClientPicker(const PickerRequest& request, const PickerInputs& inputs,
                              platform::MessageBox& systemBox, listwin::HelpRequest help,
                              std::function<void()> startMasterUpdates = {}, QWidget* parent = nullptr);

}  // namespace clientstore
