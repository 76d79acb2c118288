#pragma once
// The start window: the start picture with the version label, and the start list in
// its frame at the top left.

#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <functional>

#include "listwin/Dialogs.h"
#include "shell/Startup.h"

namespace shell {

class Frm1 : public QWidget, public StartWindowView {
 public:
  // help is asked for with the help topic when F1 is pressed anywhere in the window.
  Frm1(ProgramState& state, listwin::Dialogs& dialogs, std::function<void(int)> help);

  void SetVersionLabel(const std::string& text) override;
  void SetStartList(const std::vector<StartEntry>& entries) override;
  void SelectEntry(int index) override;
  void ShowAndFocus() override;
  void ProcessEvents() override;
  void PressEnter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutFrame();
  void HandleKey(int key);

  ProgramState& state_;
  listwin::Dialogs& dialogs_;
  std::function<void(int)> help_;
  std::vector<StartEntry> entries_;
  QWidget* Panel3D1;   // the frame around the start list
  QLabel* Panel3D3;    // its heading strip
  QListWidget* List1;  // the start list
  QLabel* Label4;      // the version label
};

}  // namespace shell
