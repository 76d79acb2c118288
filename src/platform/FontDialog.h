#pragma once
// The desktop's font dialog: a face, its styles and size, then a text colour. The
// caller presets every choice; the user either accepts them all or cancels.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Surface.h"

namespace platform {

struct FontChoice {
  std::string face;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  double size = 10;  // points, as the dialog gives it (it may hold a fraction)
  Rgb colour = kBlack;
  bool operator==(const FontChoice&) const = default;
};

class FontDialog {
 public:
  virtual ~FontDialog() = default;
  // Shows the dialog titled `title` with `presets` chosen. Returns the user's choice,
  // nothing when any part of it was cancelled.
  virtual std::optional<FontChoice> ChooseFont(const std::string& title, const FontChoice& presets) = 0;
};

// A dialog for tests: records what it was shown and answers from `answers` in turn
// (nothing in the queue counts as Cancel).
class ScriptedFontDialog : public FontDialog {
 public:
  struct Shown {
    std::string title;
    FontChoice presets;
  };
  std::optional<FontChoice> ChooseFont(const std::string& title, const FontChoice& presets) override {
    shown.push_back({title, presets});
    if (answers.empty()) return std::nullopt;
    std::optional<FontChoice> answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<FontChoice>> answers;
  std::vector<Shown> shown;
};

}  // namespace platform
