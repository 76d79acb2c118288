#pragma once
// Dialogs for the schedule tests: every message and question is recorded; questions
// are answered from a queue, and Cancel when it is empty (so a formula that stays
// wrong can never loop forever).

#include <deque>
#include <string>
#include <vector>

#include "clientstore/Dialogs.h"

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
  int ShowMessage(const std::string& prompt, int, const std::string& title, int help) override {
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
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int,
                     int) override {
    return 0;
  }
  void Beep() override { ++beeps; }

  std::deque<std::string> answers;
  std::vector<Shown> messages;
  std::vector<Shown> questions;
  int beeps = 0;
};

}  // namespace schedules::testing
