#pragma once
// The prompt bar over the current list window (one line of text, a one-line menu) and
// the printing of the current list, as the screens of the client store and the
// schedules reach them. The prompt bar and list printing belong to the list-window
// framework; until the program puts its own in place, a line is asked in the input
// box and the menu says that it is not available yet. Printing is the framework's.

#include <optional>
#include <string>

#include "listwin/Contract.h"

namespace clientstore {

class ListPrompts {
 public:
  virtual ~ListPrompts() = default;
  // `AskLine`: a line of at most maxLength characters starting as `text`. Returns the
  // typed text on Enter, nothing on Esc.
  virtual std::optional<std::string> AskLine(listwin::ListContext& ctx, const std::string& prompt, int maxLength,
                                             const std::string& text, int helpId);
  // `ChooseOptionFirst`: a menu of the comma-terminated `options` with the first one
  // preselected. Returns the chosen option's number (from 1), 0 on Esc.
  virtual int ChooseOptionFirst(listwin::ListContext& ctx, const std::string& prompt, const std::string& options,
                                int helpId);
  // `PrintCurrentList`: prints the data rows of the current list window.
  virtual void PrintCurrentList(listwin::ListContext& ctx);
};

// Tells the user that `what` is not available yet (OK, titled with the current
// window's caption).
void ShowNotAvailable(listwin::ListContext& ctx, const std::string& what);

}  // namespace clientstore
