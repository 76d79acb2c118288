#pragma once
// Dialogs for the schedule tests: every message and question is recorded; questions
// are answered from a queue, and Cancel when it is empty (so a formula that stays
// wrong can never loop forever).

#include <deque>
#include <string>
#include <vector>

#include "clientstore/Dialogs.h"
#include "platform/Ui.h"

namespace schedules::testing {

struct Shown {
  std::string prompt;
  std::string title;
  int help = 0;
  std::string defaultText;  // questions only
  bool operator==(const Shown&) const = default;
};

class ScriptDialogs : public clientstore::ClientDialogs {
 public:
  int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int help) override {
    platform::RequireKnownMessageStyle(buttons);
    messages.push_back({prompt, title, help, {}});
    return 1;
  }
  clientstore::AskTextResult AskText(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText, int help) override {
    questions.push_back({prompt, title, help, defaultText});
    if (answers.empty()) return {2, {}};
    std::string text = answers.front();
    answers.pop_front();
    return {1, text};
  }
  // Choice lists are recorded as caption|label|options|initial|help and answered from
  // `picks` (0, closed, when it is empty).
  int ChooseFromList(const std::string& caption, const std::string& label, const std::vector<std::string>& options,
                     int initial, int help) override {
    std::string joined;
    for (const auto& o : options) joined += o + ",";
    lists.push_back(caption + "|" + label + "|" + joined + "|" + std::to_string(initial) + "|" +
                    std::to_string(help));
    if (picks.empty()) return 0;
    int p = picks.front();
    picks.pop_front();
    return p;
  }
  void Beep() override { ++beeps; }

  std::deque<std::string> answers;
  std::deque<int> picks;
  std::vector<std::string> lists;
  std::vector<Shown> messages;
  std::vector<Shown> questions;
  int beeps = 0;
};

}  // namespace schedules::testing
