/*
 * Declares three dialogs and, for each, a display class whose Run takes the model and a help
 * request. A dialog keeps a reference to its model, and Act receives the PickerOutcome that
 * answers a user's act. Run returns nothing, so a caller finds the result in the model it passed
 * in.
 */
#pragma once
// The picker windows: the code picker `FrmClist`, the choice list `Flist` and the file
// picker `FilePath`. What each key and click does is decided by the models in
// listwin/Pickers.h; these windows show a model and pass the user's acts on.

#include <QComboBox>
#include <QDialog>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <functional>

#include "listwin/Pickers.h"
#include "platform/Ui.h"

namespace listwin {

class FrmClist : public QDialog {
 public:
  FrmClist(CodePickerModel& model, const std::string& caption, HelpRequest help, QWidget* parent = nullptr);
  QLineEdit* SearchField() const { return Text1; }
  QListWidget* List() const { return List1; }
  QLabel* Hint() const { return Label1; }
  // The index is not checked: only 0 to 3 are valid, and a negative number would turn into a huge
  // one in the cast.
  QLabel* Balance(int i) const { return Lbl[static_cast<size_t>(i)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // QDialog calls this for Escape, and its own closeEvent calls it too for a visible dialog, so
  // both ways of leaving without a button come through here.
  void reject() override;

 private:
  void Refill();
  void ShowHighlight();
  bool PressOnList(const QMouseEvent& press);
  void Act(const PickerOutcome& outcome);

  // Held by reference, so the model must outlive the window.
  CodePickerModel& model_;
  HelpRequest help_;
  bool filling_ = false;
  // These pointers have no initialiser: the constructor has to set them before an accessor or an
  // event handler reads them.
  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* CmmHelp;
  QListWidget* List1;
  std::array<QLabel*, 4> Lbl{};
};

class Flist : public QDialog {
 public:
  // A twip is 1/1440 inch, so at 96 pixels to the inch both factors are 15. They are separate
  // because a screen's two directions may differ.
  Flist(ChoiceListModel& model, HelpRequest help, int twipsPerPixelX, int twipsPerPixelY, QWidget* parent = nullptr);
  QListWidget* List() const { return List1; }
  QPushButton* OkButton() const { return CmmOK; }
  QLabel* Prompt() const { return Label1; }
  QPushButton* CancelButton() const { return CmmCancel; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Act(const PickerOutcome& outcome);
  ChoiceListModel& model_;
  HelpRequest help_;
  QLabel* Label1;
  QListWidget* List1;
  QPushButton* CmmOK;
  QPushButton* CmmCancel;
};

class FilePath : public QDialog {
 public:
  FilePath(FilePathModel& model, HelpRequest help, QWidget* parent = nullptr);
  QComboBox* Drives() const { return Drive1; }
  QListWidget* Folders() const { return Dir1; }
  QListWidget* Files() const { return File1; }
  QLabel* PathLabel() const { return Label1; }
  QPushButton* Cmd(int i) const { return cmd_[static_cast<size_t>(i)]; }  // 1 OK, 2 Cancel, 3 Help

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFolder();
  void ShowFiles();
  void OpenFolder(QListWidgetItem* item);
  void Act(const PickerOutcome& outcome);
  FilePathModel& model_;
  HelpRequest help_;
  bool filling_ = false;  // the folder list being filled afresh: its changes choose nothing
  QComboBox* Drive1;
  QListWidget* Dir1;
  QListWidget* File1;
  QLabel* Label2;
  QLabel* Label1;
  // Four slots let Cmd use the button numbers 1 to 3 as they are. The braces make a slot null
  // until a button is put in it.
  std::array<QPushButton*, 4> cmd_{};
};

// The displays the program uses: each shows its window modally over the active one.
class QtCodePicker : public CodePickerDisplay {
 public:
  // The geometry comes as a function, not a value, so it can be asked for when a picker is shown
  // and follows a main window that has moved. The screen is kept by reference and must outlive
  // this object.
  QtCodePicker(platform::Screen& screen, std::function<MainWindowGeometry()> mainWindow)
      : screen_(screen), mainWindow_(std::move(mainWindow)) {}
  void Run(CodePickerModel& model, const std::string& caption, const HelpRequest& help) override;

 private:
  platform::Screen& screen_;
  std::function<MainWindowGeometry()> mainWindow_;
};

class QtChoiceList : public ChoiceListDisplay {
 public:
  explicit QtChoiceList(platform::Screen& screen) : screen_(screen) {}
  void Run(ChoiceListModel& model, const HelpRequest& help) override;

 private:
  platform::Screen& screen_;
};

class QtFilePicker : public FilePathDisplay {
 public:
  explicit QtFilePicker(platform::Screen& screen) : screen_(screen) {}
  void Run(FilePathModel& model, const HelpRequest& help) override;

 private:
  platform::Screen& screen_;
};

}  // namespace listwin
