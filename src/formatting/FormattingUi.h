#pragma once
// The few dialogs the format, layout and rounding routines need. The list-window
// framework implements them at start-up; tests answer them from a script.

#include <optional>
#include <string>

#include "core/Error.h"

namespace formatting {

class FormattingUi {
 public:
  virtual ~FormattingUi() = default;
  // A modal message; `buttons` is the message-box style as text ("0" OK, "4" Yes and
  // No, "16388" Yes and No with Help). Returns the answer code (1 OK, 6 Yes, 7 No ...).
  virtual int ShowMessage(const std::string& prompt, const std::string& buttons,
                          const std::string& title, int helpId) = 0;
  // The prompt bar: a line of at most maxLength characters starting as `text`.
  // Returns the typed text on Enter, nothing on Esc.
  virtual std::optional<std::string> AskLine(const std::string& prompt, int maxLength,
                                             const std::string& text, int helpId) = 0;
  // The same line for a path or a name of a file: `text` and the answer are the file
  // system's bytes (UTF-8), never single-byte text; maxLength counts characters.
  virtual std::optional<std::string> AskFileName(const std::string& prompt, int maxLength,
                                                 const std::string& text, int helpId) = 0;
  // The prompt bar as a menu of the comma-terminated `options`; returns the option
  // number chosen (from 1), 0 on Esc.
  virtual int ChooseOption(const std::string& prompt, const std::string& options,
                           int initialChoice, int helpId) = 0;
  virtual void Beep() = 0;
  // The one error report of the program.
  virtual void ReportError(const core::AppError& error) = 0;
};

}  // namespace formatting
