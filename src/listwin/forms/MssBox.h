#pragma once
// The windows of the program's own dialogs: the message box `MssBox` with its stack of
// buttons `Cmd`(0..7), and the input box `InBox`. What each key and button does is
// decided by the models in listwin/Dialogs.h; these only draw and pass keys on.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "listwin/Dialogs.h"
#include "platform/Ui.h"

namespace listwin {

class MssBox : public QDialog {
 public:
  MssBox(const std::string& prompt, int buttonSet, const std::string& title, int helpTopic,
         HelpRequest help, int twipsPerPixelX, int twipsPerPixelY, QWidget* parent = nullptr);
  QPushButton* Cmd(int index) const { return cmd_[static_cast<size_t>(index)]; }
  // Answers as the button with that index would (`ButtonProcess`).
  void ButtonProcess(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Act(const BoxOutcome& outcome);

  MessageBoxModel model_;
  int helpTopic_;
  HelpRequest help_;
  QLabel* Label1;
  std::array<QPushButton*, 8> cmd_{};
};

class InBox : public QDialog {
 public:
  InBox(const std::string& prompt, const std::string& title, const std::string& text, int helpTopic,
        HelpRequest help, int twipsPerPixelX, int twipsPerPixelY, QWidget* parent = nullptr);
  InputAnswer Answer() const { return answer_; }
  QLineEdit* Text() const { return Text1; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Finish(int answer);

  int helpTopic_;
  HelpRequest help_;
  InputAnswer answer_;
  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Cmd1;
  QPushButton* Cmd2;
};

// The program's dialogs in these windows. Showing a box restores the default pointer.
class QtDialogs : public Dialogs {
 public:
  QtDialogs(platform::Screen& screen, HelpRequest help) : screen_(screen), help_(std::move(help)) {}
  int ShowMessage(const std::string& prompt, int buttonSet, const std::string& title,
                  int helpTopic) override;
  InputAnswer AskText(const std::string& prompt, const std::string& title, const std::string& text,
                      int helpTopic) override;

 private:
  platform::Screen& screen_;
  HelpRequest help_;
};

}  // namespace listwin
