#pragma once
// What the client store and the schedules need of the program's modal dialogs: the
// message box, the one-line input box, the choice list and the beep. The list-window
// framework implements it; tests answer it from a script.

#include <string>
#include <vector>

namespace clientstore {

struct AskTextResult {
  int answer = 2;     // the message-box answer code: 1 OK, 2 Cancel
  std::string text;   // empty on Cancel
};

class ClientDialogs {
 public:
  virtual ~ClientDialogs() = default;
  // A modal message; buttons as the message box takes them (0 = OK). Returns the
  // answer code (1 OK, 2 Cancel, 6 Yes, 7 No).
  virtual int ShowMessage(const std::string& prompt, int buttons, const std::string& title,
                          int helpTopic) = 0;
  virtual AskTextResult AskText(const std::string& prompt, const std::string& title,
                                const std::string& defaultText, int helpTopic) = 0;
  // The modal choice list: returns the 1-based number of the chosen option, 0 when
  // cancelled. `initialChoice` is 1-based.
  virtual int ChooseFromList(const std::string& caption, const std::string& label,
                             const std::vector<std::string>& options, int initialChoice,
                             int helpTopic) = 0;
  virtual void Beep() = 0;
};

}  // namespace clientstore
