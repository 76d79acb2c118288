#pragma once
// Printing the whole year in one run: every row of the List of Data Schedules in list
// order, each opened and printed by its own screen through its events (a schedule by
// the editor, a posted schedule by its summary, the calculations by their summary),
// then the trial balance and the list of active schedules. One print dialog serves the
// run and the page numbers run on through it. The run asks before its first row and
// again after the space bar was pressed in a list window; No, or a cancelled print
// dialog, halts it.
//
// The run's state is the list context's: PrintRunState (0 none, 1 printing, 2 ask
// before the next row), PrintRunIndex (the list row printing, 0 no run) and
// ListPageNumber (the job's page counter).

#include <functional>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"

namespace schedules {

inline constexpr int kTrialBalanceScreen = 2010;
inline constexpr int kTrialBalanceSlot = 2;

// Runs the print of every schedule. processEvents lets the desktop handle what the
// screens have put off (a window's paint, the space bar); tests pass a no-op.
void FullPrint(listwin::ListContext& ctx, const clientstore::ClientState& client, clientstore::ListPrompts& prompts,
               const std::function<void()>& processEvents);

}  // namespace schedules
