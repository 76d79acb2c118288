#pragma once
// The main window `mdif` on the desktop: the menu bar built from the menu model, the
// toolbar strip `Pic` with its buttons over the gradient, the progress panel `Pnl1`
// with its bar, and the MDI area that holds the list windows. Everything it shows comes
// from the MainWindow logic; every event goes back to it.

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "platform/qt/QtSurface.h"
#include "schedules/TickedTotal.h"
#include "shell/MainWindow.h"

namespace shell {

class mdif;

// `Pic`: the gradient, the copyright line and the buttons.
class ToolbarStripWidget : public QWidget {
 public:
  explicit ToolbarStripWidget(mdif& owner);
  void Repaint();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int PictureAt(const QPoint& p) const;
  mdif& owner_;
  std::unique_ptr<platform::QtSurface> surface_;
};

// `Pnl1` with its bar `Pnl2`.
class ProgressPanelWidget : public QWidget {
 public:
  explicit ProgressPanelWidget(mdif& owner);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  mdif& owner_;
};

class mdif : public QMainWindow, public MainWindowView, public schedules::TickedTotalView {
 public:
  mdif(int twipsPerPixelX, int twipsPerPixelY);
  // The logic this window shows; set once, before the window is loaded.
  void Attach(MainWindow& logic);
  MainWindow& Logic() { return *logic_; }
  QMdiArea* Area() const { return area_; }
  int Tx() const { return tx_; }
  int Ty() const { return ty_; }
  // Builds every menu title from the model (as when each title is opened).
  void RebuildMenus();

  void SetCaption(const std::string& caption) override;
  void SetFileTitle(const std::string& caption) override;
  void SetTitleVisibility(const std::array<bool, kTitleCount>& visible) override;
  void ToolbarChanged() override;
  void ProcessEvents() override;
  void Cascade() override;
  void Tile() override;
  bool IsVisible() const override { return isVisible(); }
  WindowRect Geometry() const override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetGeometry(const WindowRect& rect) override;
  void ShowAbout(const std::string& labelText) override;
  void ShowStylePopup(const std::vector<MenuItem>& items) override;
  bool FocusMultiLineEditor() override { return focusMultiLineEditor && focusMultiLineEditor(); }
  void FocusStartWindow() override;
  void EnterMenuMode() override;
  void ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) override;

  // The ticked-total box at the right of the toolbar strip: the label `BankPnl`
  // ("Ticked total:") over the drop-down `Combo1` (no typing; the model sorts its
  // items as text). Their Clicks go to the two callbacks.
  void ShowBox(const std::vector<std::string>& items, int selected) override;
  void HideBox() override;
  bool PromptActive() const override { return promptActive && promptActive(); }
  std::function<void(int)> combo1Click;
  std::function<void()> bankPnlClick;
  std::function<bool()> promptActive;
  QLabel* BankPnl() const { return bankPnl_; }
  QComboBox* Combo1() const { return combo1_; }
  // Puts the shown box flush against the right edge of the strip; the strip calls it
  // whenever its width changes, so the box follows every resize of the window.
  void PlaceTickedTotal();

  // Menu titles first..last (1 File .. 9 Help) enabled or disabled, while a cell's
  // multi-line editor has the focus.
  void SetTitlesEnabled(int first, int last, bool enabled);
  // Gives the focus to an open multi-line cell editor; false when none is open.
  std::function<bool()> focusMultiLineEditor;
  // Called with the start window to show when the window closes from its close box.
  std::function<void()> focusStartWindow;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
  void PrepareTitle(int title);

  MainWindow* logic_ = nullptr;
  int tx_, ty_;
  QMdiArea* area_;
  ToolbarStripWidget* strip_;
  ProgressPanelWidget* progress_;
  QLabel* bankPnl_ = nullptr;
  QComboBox* combo1_ = nullptr;
  bool fillingCombo_ = false;
  std::array<QMenu*, kTitleCount> titles_{};
  QStyle* menuStyle_ = nullptr;  // the look of the menu bar and of every menu of this window
};

}  // namespace shell
