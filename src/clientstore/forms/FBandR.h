#pragma once
// The older-file window of backup and restore, `FBandR`: the source and destination
// files with their dates and the buttons "Do not copy this file", "Copy this file",
// "Copy all files", "Cancel" and "Help"; and the window layer of a backup or restore
// run (pickers, messages, this window, the progress bar of the start window).

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <functional>

#include "clientstore/BackupRestore.h"
#include "listwin/Dialogs.h"
#include "platform/Ui.h"

namespace clientstore {

class FBandR : public QDialog {
 public:
  FBandR(const std::string& caption, const std::string& sourceLabel, const std::string& destinationLabel,
         listwin::HelpRequest help, QWidget* parent = nullptr);

  // 1 to 4 as the buttons answer; 4 also after the close box.
  int LastKey() const { return lastKey_; }

  QLabel* Label1;
  QLabel* LabelSa;
  QLabel* LabelDa;
  QLabel* LabelS;
  QLabel* LabelD;
  std::array<QPushButton*, 5> Cmm;  // 0 Help, 1 .. 4 the answers

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  listwin::HelpRequest help_;
  int lastKey_ = kCancelCopy;
};

// What a run shows besides its own windows.
struct BackupRestoreHost {
  std::string ClientDataPath;
  std::string ProgramVersion;
  platform::MessageBox& systemBox;
  listwin::Dialogs& dialogs;  // messages with a help topic
  listwin::HelpRequest help;
  // The start window's progress panel.
  std::function<void(const std::string&)> showProgress;
  std::function<void(double)> updateProgress;
  std::function<void()> endProgress;
  std::function<void(const std::string&)> saveBackupPath;
  QWidget* parent = nullptr;
};

// The run's window layer over Qt.
class QtBackupRestoreUi : public BackupRestoreUi {
 public:
  explicit QtBackupRestoreUi(BackupRestoreHost host) : host_(std::move(host)) {}
  PickerAnswer PickClient(const PickerRequest& request) override;
  DataPathModel::Answer PickFolder(const std::string& startPath, const std::string& choiceLabel,
                                   const std::string& prompt, int helpId) override;
  int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int helpTopic) override;
  void SystemBox(const std::string& prompt, const std::string& title) override;
  int AskOlderFile(const std::string& caption, const std::string& sourceLabel,
                   const std::string& destinationLabel) override;
  void ShowProgress(const std::string& text) override;
  void UpdateProgress(double fraction) override;
  void EndProgress() override;
  void BusyOn() override;
  void BusyOff() override;
  void SaveBackupPath(const std::string& backupPath) override;

 private:
  BackupRestoreHost host_;
  int busy_ = 0;
};

}  // namespace clientstore
