#pragma once
// A scripted stand-in for the dialogs: answers are taken in order, and everything shown
// is recorded. A message whose buttons are not a style the message boxes know, or an
// answer its buttons cannot give, fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "formatting/FormattingUi.h"
#include "platform/Ui.h"

namespace formatting::testing {

struct ShownMessage {
  std::string prompt, buttons, title;
  int helpId = 0;
};

class FakeUi : public FormattingUi {
 public:
  std::deque<int> messageAnswers;                  // default 1 (OK) when empty
  std::deque<std::optional<std::string>> lines;    // default Esc when empty
  std::deque<int> choices;                         // default 0 (Esc) when empty
  std::vector<ShownMessage> messages;
  std::vector<std::string> askedLines;             // the text each prompt started with
  std::vector<bool> askedFileNames;                // each prompt: a path or file name
  std::vector<std::string> choicePrompts;
  std::vector<std::string> choiceOptions;
  std::vector<core::AppError> errors;
  int beeps = 0;

  int ShowMessage(const std::string& prompt, const std::string& buttons, const std::string& title,
                  int helpId) override {
    messages.push_back({prompt, buttons, title, helpId});
    const bool number = !buttons.empty() && buttons.size() <= 9 &&
                        buttons.find_first_not_of("0123456789") == std::string::npos;
    if (!number) {
      ADD_FAILURE() << "the buttons \"" << buttons << "\" of \"" << prompt << "\" are not a style number";
      return 0;
    }
    const int style = std::stoi(buttons);
    platform::RequireKnownMessageStyle(style);
    const std::vector<int> offered = platform::ButtonAnswers(style);
    // Unscripted, the box is answered with its first button.
    if (messageAnswers.empty()) return offered.front();
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    if (std::find(offered.begin(), offered.end(), answer) == offered.end())
      ADD_FAILURE() << "\"" << prompt << "\" (buttons " << buttons << ") cannot be answered " << answer;
    return answer;
  }
  std::optional<std::string> AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                     int helpId) override {
    return Line(text, false);
  }
  std::optional<std::string> AskFileName(const std::string& prompt, int maxLength, const std::string& text,
                                         int helpId) override {
    return Line(text, true);
  }
  std::optional<std::string> Line(const std::string& text, bool fileName) {
    askedLines.push_back(text);
    askedFileNames.push_back(fileName);
    if (lines.empty()) return std::nullopt;
    auto answer = lines.front();
    lines.pop_front();
    return answer;
  }
  int ChooseOption(const std::string& prompt, const std::string& options, int initialChoice,
                   int helpId) override {
    choicePrompts.push_back(prompt);
    choiceOptions.push_back(options);
    if (choices.empty()) return 0;
    int answer = choices.front();
    choices.pop_front();
    return answer;
  }
  void Beep() override { ++beeps; }
  void ReportError(const core::AppError& error) override { errors.push_back(error); }
};

}  // namespace formatting::testing
