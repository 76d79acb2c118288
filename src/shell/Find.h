#pragma once
// Edit > Find, Find next and Search Layouts: a text searched for, ignoring case, in the
// rows of the active list window below the cursor, or in the test formulas and layout
// files of the open format's Format Contents entries. No index: rows are asked of their
// screen (or read from the line table) and layout files are read as they stand.

#include <functional>

#include "formatting/FormattingState.h"
#include "listwin/Contract.h"
#include "platform/Ui.h"
#include "shell/MainServices.h"
#include "shell/ProgramState.h"

namespace shell {

struct FindServices {
  ProgramState& program;
  listwin::ListContext& lists;
  formatting::FormattingState& formatting;
  std::string ClientRef;
  PromptBar& prompts;
  listwin::Dialogs& dialogs;
  listwin::KeySender& keys;
  ScheduleServices& schedules;
  platform::Screen& screen;
  std::function<void()> processEvents;
};

// Edit > "&Find" (next = false) and "Find &next" (next = true).
void FindInList(FindServices& s, bool next);
// Edit > "&Search Layouts", from the Format Contents entry under the cursor.
void SearchLayouts(FindServices& s);

}  // namespace shell
