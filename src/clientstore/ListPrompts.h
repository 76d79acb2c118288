#pragma once
// The prompt bar over the current list window (one line of text, a one-line menu) and
// the printing of the current list, as the screens of the client store and the
// schedules reach them. Lines and menus are asked in the list-window framework's
// prompt bar; list printing is the framework's.

#include <optional>
#include <string>

#include "listwin/Contract.h"
#include "listwin/PromptBar.h"

namespace clientstore {

class ListPrompts {
 public:
  // Asks through the prompt bar shown by bar, with the program's dialog variables.
  ListPrompts(listwin::PromptVariables& vars, listwin::PromptBarDisplay& bar) : vars_(&vars), bar_(&bar) {}
  virtual ~ListPrompts() = default;
  // `AskLine`: a line of at most maxLength characters starting as `text`. Returns the
  // typed text on Enter, nothing on Esc. The caller's ScreenText and HelpId are as they
  // were afterwards.
  virtual std::optional<std::string> AskLine(listwin::ListContext& ctx, const std::string& prompt, int maxLength,
                                             const std::string& text, int helpId);
  // The same line for a path or a name of a file: `text` and the answer are the file
  // system's bytes (UTF-8), shown and typed as such; maxLength counts characters.
  virtual std::optional<std::string> AskFileName(listwin::ListContext& ctx, const std::string& prompt,
                                                 int maxLength, const std::string& text, int helpId);
  // `ChooseOptionFirst`: a menu of the comma-terminated `options` with the first one
  // preselected. Returns the chosen option's number (from 1), 0 on Esc.
  virtual int ChooseOptionFirst(listwin::ListContext& ctx, const std::string& prompt, const std::string& options,
                                int helpId);
  // `ChooseOption`: the same menu with option `initialChoice` (from 1) preselected.
  virtual int ChooseOption(listwin::ListContext& ctx, const std::string& prompt, const std::string& options,
                           int initialChoice, int helpId);
  // `PrintCurrentList`: prints the data rows of the current list window.
  virtual void PrintCurrentList(listwin::ListContext& ctx);

 protected:
  // For fakes that answer every call themselves.
  ListPrompts() = default;

 private:
  listwin::PromptVariables* vars_ = nullptr;
  listwin::PromptBarDisplay* bar_ = nullptr;
};

}  // namespace clientstore
