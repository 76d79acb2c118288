#pragma once
// The client store's dialogs shown in the program's own boxes: messages and the
// one-line input box go to the list-window framework's dialogs, the beep to the
// screen.

#include "clientstore/Dialogs.h"
#include "listwin/Dialogs.h"
#include "platform/Ui.h"

namespace clientstore {

class ProgramDialogs : public ClientDialogs {
 public:
  ProgramDialogs(listwin::Dialogs& dialogs, platform::Screen& screen) : dialogs_(dialogs), screen_(screen) {}

  int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int helpTopic) override;
  // OK gives the typed text; Cancel, Esc and closing the box from its title bar all
  // answer Cancel with an empty text.
  AskTextResult AskText(const std::string& prompt, const std::string& title, const std::string& defaultText,
                        int helpTopic) override;
  // The program has no choice-list window yet: the user is told so and the list
  // answers as cancelled (0).
  int ChooseFromList(const std::string& caption, const std::string& label, const std::vector<std::string>& options,
                     int initialChoice, int helpTopic) override;
  void Beep() override { screen_.Beep(); }

 private:
  listwin::Dialogs& dialogs_;
  platform::Screen& screen_;
};

}  // namespace clientstore
