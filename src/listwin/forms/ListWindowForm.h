#pragma once
// The list window `frm` on the desktop: a child window of the main window's MDI area (or
// a top-level window while there is none) that shows the state the framework keeps in
// its ListWindow and hands keys, clicks and scroll-bar moves back to the framework.
// Rows, headings and frames are drawn by the framework on the window's surfaces.

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <memory>

#include "listwin/Contract.h"
#include "listwin/ListEvents.h"
#include "listwin/forms/CellEditors.h"
#include "platform/qt/QtSurface.h"

namespace listwin {

class ListWindowForm;

// The wheel hook on the desktop: an event filter on every widget of the hooked window
// (its scroll bars, editors and widgets added later included) that takes each wheel
// event before the widget sees it and hands its vertical turn to the hook. The hooked
// target is a widget; a list window's outer window is its MDI sub-window.
class QtWheelHook : public QObject, public MouseWheelHook {
 public:
  ~QtWheelHook() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void Attach(WheelTarget& window) override;
  void Detach(WheelTarget& window) override;

 private:
  void Watch(QWidget* widget);
  QPointer<QWidget> window_;
};

// The MouseKeys flags of the toolkit's buttons and modifiers.
int MouseKeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The grid `Pic`(0): the painted rows, the cursor bar and the highlight over them.
class GridView : public QWidget {
 public:
  explicit GridView(ListWindowForm& form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Kept here: a drag on the grid is no drag on the heading strip.
  void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }

 private:
  ListWindowForm& form_;
  int pressedPicture_ = -1;  // the picture the left button went down on; -1 none
};

// The window's pictures and what the framework asks of the window. It outlives nothing:
// destroying it closes the window; a window the desktop destroyed first leaves it inert.
class FormPort : public WindowPort {
 public:
  FormPort(int twipsPerPixelX, int twipsPerPixelY);
  ~FormPort() override;
  void Attach(ListWindowForm* form);

  platform::Surface& GridSurface() override { return grid; }
  platform::Surface& SubtitleSurface() override { return subtitle; }
  platform::Surface& HeadingSurface() override { return headings; }
  platform::Surface& StripSurface() override { return strip; }
  int BorderWidth() const override;
  int BorderHeight() const override;
  int ButtonWidth() const override { return 44 * tpx; }
  int ButtonHeight() const override { return 25 * tpy; }
  int ScrollBarWidth() const override { return 17 * tpx; }
  int LabelHeight() const override { return 19 * tpy; }
  void Sync(const ListWindow& window) override;
  void Refresh() override;
  void FocusGrid() override;
  void Close() override;
  void Hide() override;

  ListWindowForm* Form() const { return form_; }

  int tpx, tpy;
  platform::QtSurface grid, subtitle, headings, strip;

 private:
  QPointer<ListWindowForm> form_;
};

class ListWindowForm : public QWidget, public WheelTarget {
 public:
  ListWindowForm(ListContext& ctx, int slot, FormPort& port, QWidget* parent = nullptr);
  ~ListWindowForm() override;

  // The hook the window puts on itself while it is the active one (none: no wheel).
  void SetWheelHook(QtWheelHook* hook) { wheel_hook_ = hook; }
  // Lets go of the mouse-wheel hook when it holds this window.
  void ReleaseWheelHook();
  // The window became, or stopped being, the active one.
  void Activated();
  void Deactivated();
  // `MouseWheel`, as the hook calls it.
  void MouseWheel(int mouseKeys, int rotation) override;

  int Slot() const { return slot_; }
  ListContext& Context() { return ctx_; }
  FormPort& Port() { return port_; }
  QWidget* GridWidget() const { return grid_view_; }
  CellEditorWidgets& Editors() { return *editors_; }
  // The outer window: the MDI sub-window when there is one, else this.
  QWidget* Outer() const;
  int BorderWidth() const;
  int BorderHeight() const;
  void Apply(const ListWindow& window);
  void HandleKey(QKeyEvent* event);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Keeps the wheel from the window's own controls: only the hook pages.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect Px(const Rect& r) const;

  ListContext& ctx_;
  int slot_;
  FormPort& port_;
  bool syncing_ = false;
  GridView* grid_view_;
  QWidget* subtitle_view_;
  QScrollBar* vscl_;
  QScrollBar* hscl_;
  std::array<QToolButton*, 15> cmm_{};
  std::array<QLabel*, 5> panel_{};
  QLabel* product_;
  QLabel* ptext1_;
  QPointer<QtWheelHook> wheel_hook_;
  std::unique_ptr<CellEditorWidgets> editors_;
};

// The main window's MDI area as the list windows' host; with no area the windows are
// top-level and the screen stands in for the main window.
class QtWindowHost : public WindowHost {
 public:
  QtWindowHost(QMdiArea* area, int twipsPerPixelX, int twipsPerPixelY)
      : area_(area), tpx_(twipsPerPixelX), tpy_(twipsPerPixelY) {}
  // The context the windows report their events to; set before the first window opens.
  void Attach(ListContext& ctx) { ctx_ = &ctx; }

  std::unique_ptr<WindowPort> CreateWindow(int slot) override;
  int InnerWidth() const override;
  int InnerHeight() const override;
  void EnsureHeight(int twips) override;
  int TwipsPerPixelX() const override { return tpx_; }
  int TwipsPerPixelY() const override { return tpy_; }
  bool ModalWindowUp() const override;
  bool Later(std::function<void()> work, int delayMs) override;
  MouseWheelHook& WheelHook() { return wheel_hook_; }

 private:
  QObject guard_;
  QtWheelHook wheel_hook_;
  QMdiArea* area_;
  ListContext* ctx_ = nullptr;
  int tpx_, tpy_;
};

}  // namespace listwin
