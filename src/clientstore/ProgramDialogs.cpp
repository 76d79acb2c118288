/*
 * Passes the client store's messages and questions on to the list-window dialogs and turns their
 * answers into its own result types. The choice list works differently: its input and its answer
 * travel through a context shared by reference, so ChooseFromList fills that context, shows the
 * list and puts back the two fields it borrowed.
 */
#include "clientstore/ProgramDialogs.h"

#include <algorithm>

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
  listwin::ListContext& ctx = choiceList_.ctx;
  // The option list is comma-terminated: a comma of an option's own would split it and
  // shift every later number.
  std::string list;
  // Options past the limit are dropped from the end, so the numbers of those offered do not
  // change.
  const size_t offered = std::min(options.size(), static_cast<size_t>(listwin::kMaxChoiceOptions));
  for (size_t i = 0; i < offered; ++i) {
    std::string option = options[i];
    // {"A,B", "C"} becomes "A B,C,", which still reads as two options.
    std::replace(option.begin(), option.end(), ',', ' ');
    list += option + ",";
  }
  const std::string keptText = ctx.ScreenText;
  const int keptHelp = ctx.HelpId;
  ctx.ChoiceCaption = caption;
  ctx.ChoiceLabel = label;
  ctx.ScreenText = list;
  ctx.HelpId = helpTopic;
  choiceList_.vars.InitialChoice = initialChoice;
  try {
    listwin::ShowChoiceList(ctx, choiceList_.vars, choiceList_.display);
  } catch (...) {
    // Restored here as well as on the normal path, since an exception would otherwise leave the
    // caller's context holding the option list.
    ctx.ScreenText = keptText;
    ctx.HelpId = keptHelp;
    throw;
  }
  ctx.ScreenText = keptText;
  ctx.HelpId = keptHelp;
  return ctx.Choice;
}

}  // namespace clientstore
