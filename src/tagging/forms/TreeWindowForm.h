#pragma once
// A tagging tree window on the desktop: a top-level window holding the tree control's
// own window and the "Save" and "Close" buttons over it. It shows what its model asks
// and forwards the window's events to it; everything else is the model's.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "listwin/forms/UCB.h"
#include "platform/Ui.h"
#include "tagging/TreeWindow.h"

namespace tagging {

class TreeWindowForm : public QWidget, public TreeWindowDisplay {
 public:
  // `unload` takes the window down; it is called once the close has been handled.
  TreeWindowForm(TreeWindow& model, platform::Screen& screen, std::function<void()> unload);

  void SetCaption(const std::string& caption) override;
  void Place(const TwipsRect& rect) override;
  void SetSaveEnabled(bool enabled) override;
  void ShowInFront() override;
  void Message(const std::string& prompt, const std::string& title, MessageIcon icon) override;
  void Close() override { close(); }

  listwin::UCB* CmmSave = nullptr;
  listwin::UCB* CmmCancel = nullptr;
  QWidget* TreeControl1 = nullptr;  // null when the control has no window

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Resized();
  QRect Pixels(const TwipsRect& rect) const;

  TreeWindow& model_;
  int tpx_, tpy_;
  std::function<void()> unload_;
};

// The windows made from the plug-ins in `pluginFolder` (ending in "/").
class QtTreeWindowFactory : public TreeWindowFactory {
 public:
  QtTreeWindowFactory(std::string pluginFolder, platform::Screen& screen)
      : pluginFolder_(std::move(pluginFolder)), screen_(screen) {}
  std::unique_ptr<platform::Component> CreateControl(const TreeWindowSpec& spec) override;
  std::unique_ptr<TreeWindowDisplay> CreateDisplay(TreeWindow& window, std::function<void()> unload) override;
  bool FileExists(const std::string& path) override;

 private:
  std::string pluginFolder_;
  platform::Screen& screen_;
};

}  // namespace tagging
