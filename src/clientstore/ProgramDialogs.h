#pragma once
// The client store's dialogs shown in the program's own boxes: messages and the
// one-line input box go to the list-window framework's dialogs, the choice list to its
// `Flist`, the beep to the screen.

#include "clientstore/Dialogs.h"
#include "listwin/Contract.h"
#include "listwin/Dialogs.h"
#include "listwin/Pickers.h"
#include "listwin/PromptBar.h"
#include "platform/Ui.h"

namespace clientstore {

// Where the choice list reads and answers: the list-window contract, the dialog
// variables and the window that shows it.
struct ChoiceListPlace {
  listwin::ListContext& ctx;
  listwin::PromptVariables& vars;
  listwin::ChoiceListDisplay& display;
};

class ProgramDialogs : public ClientDialogs {
 public:
  ProgramDialogs(listwin::Dialogs& dialogs, platform::Screen& screen, ChoiceListPlace choiceList)
      : dialogs_(dialogs), screen_(screen), choiceList_(choiceList) {}

  int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int helpTopic) override;
  // OK gives the typed text; Cancel, Esc and closing the box from its title bar all
  // answer Cancel with an empty text.
  AskTextResult AskText(const std::string& prompt, const std::string& title, const std::string& defaultText,
                        int helpTopic) override;
  // `Flist` with caption as its title and label as its prompt. Only the first 80
  // options are offered; a comma inside an option shows as a blank. The caller's
  // ScreenText and HelpId are as they were afterwards.
  int ChooseFromList(const std::string& caption, const std::string& label, const std::vector<std::string>& options,
                     int initialChoice, int helpTopic) override;
  void Beep() override { screen_.Beep(); }

 private:
  listwin::Dialogs& dialogs_;
  platform::Screen& screen_;
  ChoiceListPlace choiceList_;
};

}  // namespace clientstore
