/*
 * Answers a conversion's questions from preset values and records each question, so that it can
 * run without a display.
 */
#include "ixbrl/ConversionUi.h"

#include "platform/Ui.h"

namespace ixbrl {

int ScriptedConversionUi::MessageBox(const std::string& prompt, int buttons,
                                     const std::string& title) {
  messages.push_back({prompt, buttons, title});
  if (!messageAnswers.empty()) {
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  // Reached once the scripted answers are used up.
  return platform::ButtonAnswers(buttons).front();
}

std::optional<PeriodDates> ScriptedConversionUi::EnterDates(const PeriodDates& preset) {
  datePresets.push_back(preset);
  // The same dates answer every call, unlike message answers, which are consumed.
  return dates;
}

ConfirmAnswer ScriptedConversionUi::Confirm(const ConfirmQuestion& question) {
  confirmQuestions.push_back(question);
  return confirmAnswer;
}

void ScriptedConversionUi::ShowWarnings(const std::vector<std::string>& shown) {
  // Lists from several calls build up in one.
  warnings.insert(warnings.end(), shown.begin(), shown.end());
}

}  // namespace ixbrl
