#pragma once
// The List of Data Schedules (`DataScheduleList`, screen 4010, list-window slot 4):
// the directory of the open year under its fourteen type headings, and the door to
// every schedule. Enter opens the schedule editor, the summary of a posted schedule,
// the Calculations screen or the filling of an empty schedule; F2 sets a period;
// F4 is the menu. The screens it opens are reached through the dispatcher by their
// ids; the procedures of other screens and of the main window through the links
// below, whose defaults do the least the list needs.

#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/Opening.h"
#include "listwin/Contract.h"
#include "schedules/EntryEffect.h"
#include "schedules/ScheduleList.h"

namespace schedules {

inline constexpr int kCalculationsScreen = 4040;
inline constexpr int kScheduleEditorScreen = 4050;
inline constexpr int kActiveSchedulesScreen = 4080;
inline constexpr int kSummaryScreen = 4100;

// What the list needs of the main window, of the schedule editor and of the
// procedures that create, fill, delete, print and update schedules.
class ScheduleListLinks {
 public:
  virtual ~ScheduleListLinks() = default;
  // 1 when the schedule open in the editor may not be left (after its message).
  virtual int CheckControlTotals() = 0;
  virtual void HideTickedTotal() = 0;
  virtual void UnloadSideWindows() = 0;
  virtual bool ManagementSessionActive() const = 0;
  // Sets the change mark "*" and refreshes the main caption.
  virtual void MarkChanged(clientstore::ClientState& client) = 0;
  // Esc: the user goes back to the main window's Data menu (by default Alt+D is sent).
  virtual void ReturnToDataMenu(listwin::ListContext& ctx);
  // The choice of how to fill the empty schedule CurrentSchedule. True when the user
  // backed out and the schedule's number is to be asked again.
  virtual bool FillEmptySchedule(listwin::ListContext& ctx) = 0;
  // Insert and Delete on the list, at ctx.CurRow.
  virtual void InsertSchedule(listwin::ListContext& ctx) = 0;
  virtual void DeleteSchedule(listwin::ListContext& ctx) = 0;
  // The printing of every schedule in one run (see FullPrint.h), with the main
  // window's pending events processed between its steps.
  virtual void FullPrint(listwin::ListContext& ctx, const clientstore::ClientState& client,
                         clientstore::ListPrompts& prompts);
  virtual void ProcessPendingEvents(listwin::ListContext&) = 0;
  // "SL-Update" / "PL-Update" of the list's menu: the update of the Sales or Purchase
  // Ledger schedule at ctx.CurRow from its ledger posting file.
  virtual void LedgerUpdate(listwin::ListContext& ctx) = 0;
};

class ScheduleLifecycle;

class DataScheduleList {
 public:
  DataScheduleList(clientstore::ClientState& client, ScheduleState& schedule,
                   clientstore::TrialBalanceService& trialBalance, clientstore::ListPrompts& prompts,
                   ScheduleListLinks& links)
      : client_(client), schedule_(schedule), trialBalance_(trialBalance), prompts_(prompts), links_(links) {}

  // The screen procedure: acts on ctx.ScreenKey ("open", "", "rtn", "esc", "f2", "f4",
  // "print", "ins", "del"); any other event does nothing. Errors are reported here.
  void operator()(listwin::ListContext& ctx);

  // The number of a new schedule the user backed out of filling is asked again by
  // `lifecycle` once it is attached (it must outlive the screen).
  void AttachLifecycle(ScheduleLifecycle& lifecycle) { lifecycle_ = &lifecycle; }

  // `ScheduleListRows`, rebuilt on every "open". While every schedule prints in one
  // run, the row printing is the list context's PrintRunIndex; Enter then shows no
  // messages and fills no empty schedule.
  ScheduleListRows Rows;

 private:
  void Open(listwin::ListContext& ctx);
  void Cell(listwin::ListContext& ctx);
  void Enter(listwin::ListContext& ctx);
  void OpenPostedSummary(listwin::ListContext& ctx, int v);
  void SetPeriod(listwin::ListContext& ctx);
  void Menu(listwin::ListContext& ctx);
  // The value of list row `row`: -t a heading, k a schedule, 0 no row.
  int RowValue(int row) const;
  bool EditorOpen(listwin::ListContext& ctx) const;
  void OpenScreen(listwin::ListContext& ctx, int screenId);

  clientstore::ClientState& client_;
  ScheduleState& schedule_;
  clientstore::TrialBalanceService& trialBalance_;
  clientstore::ListPrompts& prompts_;
  ScheduleListLinks& links_;
  ScheduleLifecycle* lifecycle_ = nullptr;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterDataScheduleList(listwin::ListContext& ctx, DataScheduleList& screen);

}  // namespace schedules
