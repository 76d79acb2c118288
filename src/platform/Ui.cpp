#include "platform/Ui.h"

namespace platform {

std::vector<int> ButtonAnswers(int buttonSet) {
  switch (buttonSet & 7) {
    case kButtonsOkCancel: return {kOk, kCancel};
    case kButtonsAbortRetryIgnore: return {kAbort, kRetry, kIgnore};
    case kButtonsYesNoCancel: return {kYes, kNo, kCancel};
    case kButtonsYesNo: return {kYes, kNo};
    case kButtonsRetryCancel: return {kRetry, kCancel};
    default: return {kOk};
  }
}

int FakeMessageBox::Show(const std::string& prompt, int buttonSet, const std::string& title) {
  shown.push_back({prompt, buttonSet, title});
  if (shown.size() <= answers.size()) return answers[shown.size() - 1];
  return ButtonAnswers(buttonSet).front();
}

}  // namespace platform
