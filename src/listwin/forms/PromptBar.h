#pragma once
// The prompt bar window `frmg`: the question `Label1`, the entry field `Text1`, the
// option strip `Pic` with its highlight box, the scroll bar `hscl1` and the buttons
// `cmdS` "Enter" and `cmdX` "Cancel". What each key and click does, and where every
// control stands, is decided by PromptBarModel in listwin/PromptBar.h.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <functional>

#include "listwin/PromptBar.h"
#include "platform/Ui.h"

namespace listwin {

class PromptStrip;

class PromptBarForm : public QDialog {
 public:
  PromptBarForm(PromptBarModel& model, const PromptPlacement& place, HelpRequest help, int twipsPerPixelX,
                int twipsPerPixelY, QWidget* parent = nullptr);
  QLineEdit* Text() const { return Text1; }
  QWidget* Strip() const;
  QScrollBar* ScrollBar() const { return hscl1; }
  QPushButton* EnterButton() const { return cmdS; }
  QPushButton* CancelButton() const { return cmdX; }

  // Acts on what the model decided: help, or closing the bar.
  void Act(const PromptOutcome& outcome);
  void Redraw();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QRect Pixels(const PromptRect& r) const;

  PromptBarModel& model_;
  HelpRequest help_;
  int tx_, ty_;
  bool loading_ = true;  // scroll-bar changes are ignored until the layout is complete
  QLabel* Label1;
  QLineEdit* Text1 = nullptr;
  PromptStrip* Pic = nullptr;
  QScrollBar* hscl1 = nullptr;
  QPushButton* cmdS;
  QPushButton* cmdX;
};

// Shows the prompt bar in the window above. mainWindow tells where the main window
// stands now.
class QtPromptBar : public PromptBarDisplay {
 public:
  QtPromptBar(platform::Screen& screen, std::function<MainWindowGeometry()> mainWindow)
      : screen_(screen), mainWindow_(std::move(mainWindow)) {}
  MainWindowGeometry MainWindow() const override { return mainWindow_(); }
  PromptMeasures Measures() const override;
  void Run(PromptBarModel& model, const PromptPlacement& place, const HelpRequest& help) override;

 private:
  platform::Screen& screen_;
  std::function<MainWindowGeometry()> mainWindow_;
};

}  // namespace listwin
