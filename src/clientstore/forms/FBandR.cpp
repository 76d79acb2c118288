/*
 * Asks what to do when a source file is older than its destination, and supplies the windows of a
 * backup or restore run. In the question window an answer button stores its number in lastKey_ and
 * accepts, while Esc and the close box leave kCancelCopy. QtBackupRestoreUi turns the run's
 * requests into modal pickers, message boxes and calls of the host's callbacks. It also counts the
 * busy requests in busy_, which BusyOff brings back to zero in one call.
 */
#include "clientstore/forms/FBandR.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "clientstore/forms/DataPath.h"
#include "clientstore/forms/FClient.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtWholeTextLabel.h"

namespace clientstore {


FBandR::FBandR(const std::string& caption, const std::string& sourceLabel, const std::string& destinationLabel,
               listwin::HelpRequest help, QWidget* parent)
    : QDialog(parent), help_(std::move(help)) {
  setObjectName("FBandR");
  // The caption names the file and the labels its two paths: the file system's bytes.
  setWindowTitle(QString::fromUtf8(caption));
  setModal(true);
  Label1 = new QLabel("Warning! The date of the source file is older than the date of the destination file.", this);
  Label1->setWordWrap(true);
  LabelSa = new QLabel("Source", this);
  LabelDa = new QLabel("Destination", this);
  // A path longer than the screen is wide is shown cut in the middle, the whole of it at
  // hand in the tooltip and the Copy of the context menu.
  LabelS = new platform::WholeTextLabel(this);
  LabelD = new platform::WholeTextLabel(this);
  LabelS->setText(QString::fromUtf8(sourceLabel));
  LabelD->setText(QString::fromUtf8(destinationLabel));
  for (QLabel* l : {LabelS, LabelD}) {
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  // The index of a text is also the index in Cmm and the answer's number. Help, at 0, is no
  // answer, so the loop starts at 1 and Help is added after it, at the right end of the row.
  const char* texts[] = {"Help", "Do not copy this file", "Copy this file", "Copy all files", "Cancel"};
  auto* buttons = new QHBoxLayout;
  for (int i = 1; i <= 4; ++i) {
    Cmm[static_cast<size_t>(i)] = new QPushButton(texts[i], this);
    buttons->addWidget(Cmm[static_cast<size_t>(i)]);
    // i is captured by value, so each button keeps its own number: a click on "Copy all files"
    // stores 3. It is stored before accept ends exec, and AskOlderFile reads it after that.
    connect(Cmm[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
      lastKey_ = i;
      accept();
    });
  }
  Cmm[0] = new QPushButton(texts[0], this);
  buttons->addWidget(Cmm[0]);
  // Help does not accept: the question stays open and still needs an answer.
  connect(Cmm[0], &QPushButton::clicked, this, [this] {
    if (help_) help_(kBackupHelpOlderFile);
  });
  auto* grid = new QGridLayout;
  grid->addWidget(LabelSa, 0, 0, Qt::AlignTop);
  grid->addWidget(LabelS, 0, 1);
  grid->addWidget(LabelDa, 1, 0, Qt::AlignTop);
  grid->addWidget(LabelD, 1, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // Enter pressed at once gives answer 1, the one that leaves the destination file as it is.
  Cmm[1]->setDefault(true);
}

void FBandR::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help_) help_(kBackupHelpOlderFile);
    return;
  }
  QDialog::keyPressEvent(event);
}

void FBandR::closeEvent(QCloseEvent* event) {
  // Only an answer button accepts, so its number is kept; a close without an answer counts as a
  // cancel.
  if (result() != QDialog::Accepted) lastKey_ = kCancelCopy;
  QDialog::closeEvent(event);
}

// Esc ends here without passing through a button, so the answer is set explicitly.
void FBandR::reject() {
  lastKey_ = kCancelCopy;
  QDialog::reject();
}

// ---- The window layer of a run ----

PickerAnswer QtBackupRestoreUi::PickClient(const PickerRequest& request) {
  PickerInputs inputs{host_.ClientDataPath, 1, host_.ProgramVersion, false};
  // The empty braces stand for startMasterUpdates: with no such function the picker shows a
  // message when that button is pressed, and stays open.
  return ShowClientPicker(request, inputs, host_.systemBox, host_.help, {}, host_.parent);
}

DataPathModel::Answer QtBackupRestoreUi::PickFolder(const std::string& startPath, const std::string& choiceLabel,
                                                    const std::string& prompt, int helpId) {
  return ShowDataPath(startPath, choiceLabel, prompt, host_.help, helpId, host_.parent);
}

// Messages with a help topic go through the host's dialogs; SystemBox uses the plain box, which
// takes no topic.
int QtBackupRestoreUi::ShowMessage(const std::string& prompt, int buttons, const std::string& title,
                                   int helpTopic) {
  return host_.dialogs.ShowMessage(prompt, buttons, title, helpTopic);
}

void QtBackupRestoreUi::SystemBox(const std::string& prompt, const std::string& title) {
  host_.systemBox.Show(prompt, 0, title);
}

// Blocks until the window is closed and returns a button's number from 1 to 4, or kCancelCopy when
// it was closed without one.
int QtBackupRestoreUi::AskOlderFile(const std::string& caption, const std::string& sourceLabel,
                                    const std::string& destinationLabel) {
  FBandR window(caption, sourceLabel, destinationLabel, host_.help, host_.parent);
  window.exec();
  return window.LastKey();
}

// The host may leave its callbacks empty. Calling an empty std::function throws, so each one is
// tested before use, here and in the progress and path methods below.
void QtBackupRestoreUi::ShowProgress(const std::string& text) {
  if (host_.showProgress) host_.showProgress(text);
}
void QtBackupRestoreUi::UpdateProgress(double fraction) {
  if (host_.updateProgress) host_.updateProgress(fraction);
}
void QtBackupRestoreUi::EndProgress() {
  if (host_.endProgress) host_.endProgress();
}
// Nested calls only raise the count; the cursor is set on the step from 0 to 1.
void QtBackupRestoreUi::BusyOn() {
  if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}
// One call ends all nested requests: after three BusyOn calls busy_ goes from 3 to 0 here. With
// the count at 0 nothing happens, so an extra call does not touch a cursor set elsewhere.
void QtBackupRestoreUi::BusyOff() {
  while (busy_ > 0) {
    --busy_;
    QApplication::restoreOverrideCursor();
  }
}
// Hands the path to the host, which decides how it is kept.
void QtBackupRestoreUi::SaveBackupPath(const std::string& backupPath) {
  if (host_.saveBackupPath) host_.saveBackupPath(backupPath);
}

}  // namespace clientstore
