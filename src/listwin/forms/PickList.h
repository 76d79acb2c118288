#pragma once
// The form `frmh`: the pick list `List1` on its grey panel `Pnl`, or the entry field
// `Text1`, with the buttons `cmdS` "Enter", `CmdF4` "Menu F4" and `cmdX` "Cancel". What
// each key and click does, and where every control stands, is decided by PickListModel
// in listwin/PickList.h.

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <functional>

#include "core/ProgramState.h"
#include "listwin/PickList.h"
#include "platform/Ui.h"

namespace listwin {

class frmh : public QDialog {
 public:
  frmh(PickListModel& model, HelpRequest help, const QFont& listFont, int twipsPerPixelX, int twipsPerPixelY,
       QWidget* parent = nullptr);
  QListWidget* List() const { return List1; }
  QLineEdit* Text() const { return Text1; }
  QPushButton* EnterButton() const { return cmdS; }
  QPushButton* MenuButton() const { return CmdF4; }
  QPushButton* CancelButton() const { return cmdX; }

  // Acts on what the model decided: help, a new text, or closing the form.
  void Act(const PickOutcome& outcome);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QRect Pixels(const PromptRect& r) const;
  void TakeFieldState();
  void ShowModelText();

  PickListModel& model_;
  HelpRequest help_;
  int tx_, ty_;
  bool shown_ = false;  // the field has had its first focus
  QFrame* Pnl = nullptr;
  QListWidget* List1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* cmdS;
  QPushButton* CmdF4;
  QPushButton* cmdX;
};

// Shows `frmh`; the pick list takes the font of font set 1.
class QtPickList : public PickListDisplay {
 public:
  QtPickList(platform::Screen& screen, const core::ProgramState& program,
             std::function<MainWindowGeometry()> mainWindow)
      : screen_(screen), program_(program), mainWindow_(std::move(mainWindow)) {}
  MainWindowGeometry MainWindow() const override { return mainWindow_(); }
  PickMeasures Measures() const override;
  void Run(PickListModel& model, const HelpRequest& help) override;

  // Called with the form once it is up (screenshots, tests).
  std::function<void(frmh&)> onShown;

 private:
  platform::Screen& screen_;
  const core::ProgramState& program_;
  std::function<MainWindowGeometry()> mainWindow_;
};

}  // namespace listwin
