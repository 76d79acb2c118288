#pragma once
// Asking for a new password. The password is typed twice into masked fields, never into
// a prompt that shows it, so that nobody looking on reads it and a slip of the finger
// cannot set a password that nobody knows. The prompt hands back both texts as typed;
// the caller sets the password only when they agree.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/Login.h"

namespace shell {

struct NewPasswordEntry {
  std::string First;
  std::string Second;
};

class NewPasswordPrompt {
 public:
  virtual ~NewPasswordPrompt() = default;
  // The two texts typed (each at most maxLength characters), or nullopt when the prompt
  // was cancelled. helpId is the help topic of F1.
  virtual std::optional<NewPasswordEntry> Ask(const std::string& title, int maxLength, int helpId) = 0;
};

// Whether the two entries give the same password: they are compared as the password
// would be set, trimmed and in lower case.
inline bool EntriesAgree(const NewPasswordEntry& entry) {
  return NormalisePassword(entry.First) == NormalisePassword(entry.Second);
}

// A prompt that answers from a script: each reply in turn, and cancelled once none is
// left. Records each question.
class ScriptedNewPasswordPrompt : public NewPasswordPrompt {
 public:
  struct Question {
    std::string title;
    int maxLength = 0;
    int helpId = 0;
  };
  std::optional<NewPasswordEntry> Ask(const std::string& title, int maxLength, int helpId) override {
    asked.push_back({title, maxLength, helpId});
    if (replies.empty()) return std::nullopt;
    std::optional<NewPasswordEntry> reply = replies.front();
    replies.pop_front();
    return reply;
  }
  std::deque<std::optional<NewPasswordEntry>> replies;
  std::vector<Question> asked;
};

}  // namespace shell
