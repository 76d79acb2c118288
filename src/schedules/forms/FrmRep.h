#pragma once
// The "Replace" window: "Find What:", "Replace With:" and five buttons, shown without
// being modal over the posting-entry window. ReplaceWindow decides what each button
// does; this window passes the clicks and the typed texts on.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <functional>

#include "schedules/FindReplace.h"

namespace schedules {

class FrmRep : public QDialog, public ReplaceView {
 public:
  FrmRep(ReplaceWindow& logic, std::function<void(int topic)> help, QWidget* parent = nullptr);

  void SetTexts(const std::string& find, const std::string& replace) override;
  void ShowReplaceButtons(bool shown) override;
  void FocusFindNext() override;
  void Close() override;

  QLabel *Label1, *Label2;
  QLineEdit *Text1, *Text2;
  std::array<QPushButton*, 5> CmdR{};

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ReplaceWindow& logic_;
  std::function<void(int)> help_;
  bool closing_ = false;
};

}  // namespace schedules
