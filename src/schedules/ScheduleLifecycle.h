#pragma once
// Insert and Delete on the List of Data Schedules, and the update of a Sales or
// Purchase Ledger schedule from its ledger posting file. Insert places a new schedule
// in the group of the nearest heading above the cursor, numbers it (1 .. 99, or a
// month for a ledger schedule; never a number or month another schedule of its type
// holds) and hands it on to be filled or posted. Delete works
// in two stages: a schedule with entries is emptied, a posted one un-posted (their
// effect taken off the trial balance); an empty one is then removed.

#include <optional>
#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/Opening.h"
#include "listwin/Contract.h"
#include "schedules/DataScheduleList.h"
#include "schedules/EntryEffect.h"

namespace schedules {

// The number proposed for a new schedule at index `index` of type `type`: the
// smallest from 1 that no other schedule of the type uses.
int ProposeScheduleNumber(const clientstore::MainYearTables& tables, int index, int type);

// The yymm proposed for a new ledger schedule at index `index`: the month after the
// schedule before it when that is of the same type (DEC24 -> JAN25, 9912 -> 1),
// otherwise January of the year-end's year (the last two characters of yearCode).
int ProposeLedgerMonth(const clientstore::MainYearTables& tables, int index, int type, const std::string& yearCode);

// The yymm of a typed month answer ("MAR24"): more than 4 characters, the first three
// (any case) found in the month codes, the last two a whole number 0 .. 99 (a text
// that is no number counts as 0). Nothing when the answer is refused.
std::optional<int> ParseLedgerMonth(const std::string& answer);

class ScheduleLifecycle {
 public:
  ScheduleLifecycle(clientstore::ClientState& client, ScheduleState& schedule, DataScheduleList& list,
                    clientstore::ListPrompts& prompts, ScheduleListLinks& links,
                    clientstore::TrialBalanceService& trialBalance, ChangeNotices& notices)
      : client_(client),
        schedule_(schedule),
        list_(list),
        prompts_(prompts),
        links_(links),
        trialBalance_(trialBalance),
        notices_(notices) {}

  // `CreateSchedule`: "ins" at ctx.CurRow of the list (a row or the spare row).
  void CreateSchedule(listwin::ListContext& ctx);
  // `DeleteSchedule`: "del" at ctx.CurRow.
  void DeleteSchedule(listwin::ListContext& ctx);
  // The number prompt again for CurrentSchedule, its Number as the default, after the
  // user backed out of filling it; Esc there removes the schedule from the list.
  void AskNumberAgain(listwin::ListContext& ctx);
  // `RemoveScheduleFromList`: removes CurrentSchedule, which has no slice and no block.
  void RemoveScheduleFromList(listwin::ListContext& ctx);
  // `LedgerPostingUpdate`: replaces CurrentSchedule's block by the condensed content of
  // the posting file `fileName` of the client folder. The file is read and checked
  // whole and the capacity tested before anything changes: a missing or damaged file,
  // or a block that does not fit, leaves the old block and the trial balance as they
  // were (a new schedule that does not fit is removed from the list). Every posting,
  // a month posted again included, leaves what was formed from the figures out of date.
  void LedgerPostingUpdate(listwin::ListContext& ctx, const std::string& fileName, int helpId);
  // `UnpostSchedule`: takes CurrentSchedule's block out of the Summary Ledger and off
  // the trial balance.
  void UnpostSchedule(listwin::ListContext& ctx);
  // "SL-Update" / "PL-Update" of the list's menu on the schedule at ctx.CurRow.
  void MenuLedgerUpdate(listwin::ListContext& ctx);

 private:
  void NumberSchedule(listwin::ListContext& ctx, int type);
  void AskNumber(listwin::ListContext& ctx, int type, std::string text);
  void MonthOfLedgerSchedule(listwin::ListContext& ctx, int type);
  void EmptySchedule(listwin::ListContext& ctx, int n);
  void ToListWindow(listwin::ListContext& ctx) const;
  void FocusList(listwin::ListContext& ctx) const;
  bool LeaveEditor(listwin::ListContext& ctx);
  int HighestCode(const listwin::ListContext& ctx) const;
  int SuspenseCode(const listwin::ListContext& ctx) const;
  // The value of list row `row`: -t a heading, k a schedule, 0 no row.
  int RowValue(int row) const;

  clientstore::ClientState& client_;
  ScheduleState& schedule_;
  DataScheduleList& list_;
  clientstore::ListPrompts& prompts_;
  ScheduleListLinks& links_;
  clientstore::TrialBalanceService& trialBalance_;
  ChangeNotices& notices_;
};

}  // namespace schedules
