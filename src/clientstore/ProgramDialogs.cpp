#include "clientstore/ProgramDialogs.h"

namespace clientstore {

int ProgramDialogs::ShowMessage(const std::string& prompt, int buttons, const std::string& title, int helpTopic) {
  return dialogs_.ShowMessage(prompt, buttons, title, helpTopic);
}

AskTextResult ProgramDialogs::AskText(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText, int helpTopic) {
  listwin::InputAnswer answer = dialogs_.AskText(prompt, title, defaultText, helpTopic);
  if (answer.answer != platform::kOk) return {platform::kCancel, {}};
  return {platform::kOk, answer.text};
}

int ProgramDialogs::ChooseFromList(const std::string& caption, const std::string& label,
                                   const std::vector<std::string>& options, int initialChoice, int helpTopic) {
  dialogs_.ShowMessage("The choice list is not available yet.", platform::kButtonsOk, caption, helpTopic);
  return 0;
}

}  // namespace clientstore
