#pragma once
// The small operations every schedule screen rests on: the effect of one entry on the
// trial balance and on its schedule's two control records, finding the current
// schedule's slice of Entries and block of the Summary Ledger, its caption and file
// name, the foot rows and status line of the schedule window, the control-total
// check that guards leaving a schedule, and the housekeeping after a change.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"

namespace schedules {

// The schedule editor's list-window slot.
inline constexpr int kScheduleEditorSlot = 5;

// What these operations need of the list-window framework.
class ScheduleWindows {
 public:
  virtual ~ScheduleWindows() = default;
  virtual bool IsSlotOpen(int slot) const = 0;
  // The last data row of a slot.
  virtual int SlotRowCount(int slot) const = 0;
  virtual void SetSlotRowCount(int slot, int lastRow) = 0;
  // Clears the foot strip of the current window and directs row painting to it.
  virtual void ClearFootStrip() = 0;
  // Paints foot row `row` (-1 VAT control, -2 total control) `position` row heights
  // down the foot strip; the cells come from the window's screen procedure. The
  // cursor row is left as it was.
  virtual void PaintFootRow(int row, int position) = 0;
  // The two tool-bar labels of the current window.
  virtual void SetToolbarLabels(const std::string& label1, const std::string& label2) = 0;
};

// Whom a change of schedule data makes stale (the shell, the trial-balance and
// nominal-ledger windows, the rounding pass and the side windows).
class ChangeNotices {
 public:
  virtual ~ChangeNotices() = default;
  virtual void MarkChanged() = 0;
  virtual void ClearRoundedColumn(int column) = 0;
  virtual void InvalidateTrialBalance() = 0;
  virtual void InvalidateNominalLedger() = 0;
  virtual void UnloadSideWindows() = 0;
};

// The schedule being worked on.
struct ScheduleState {
  int CurrentSchedule = 0;  // index in Schedules; 0 = none
  int ScheduleOffset = 0;   // records of Entries before its slice
  int LedgerOffset = 0;     // lines of SummaryLedger before its block
  int ScheduleLedgerCount = 0;
  int VatControlCode = 0;
  int TotalControlCode = 0;
  int EntrySign = 1;
  int ReservesSchedule = 0;
  std::string ScheduleCaption;
  std::string ScheduleFileName;
  int ApplyDirection = 1;  // +1 adds an entry's effect, -1 removes it
  int AddListRow = 0;
  double AddListTotal = 0;
  int CodeNo = 0;  // the account of the entry last applied or shown
  std::string TotalControlAmountText;
  std::string VatControlAmountText;
  // The summary of a posted schedule: its file name (ScheduleFileName + "S") and the
  // codes its Summary Ledger block uses (0 .. the highest code).
  std::string SummaryFileName;
  std::vector<uint8_t> CodesUsed;
};

// Adds (ApplyDirection +1) or removes (-1) the effect of Entries(curRow) on column 1
// of TbFigures and, for an account up to lastControlledCode (AccountRanges element
// 2), on the two control records and control codes. Leaves CodeNo = the account.
// Everything is checked before anything changes: a row or code outside the tables
// throws AppError 9 and changes nothing.
void ApplyEntry(clientstore::ClientState& client, ScheduleState& s, int lastControlledCode, int curRow);

// EntrySign from the current schedule type.
void ScheduleSign(const clientstore::ClientState& client, ScheduleState& s);

// ScheduleOffset, the editor's last row, the control codes and EntrySign of
// CurrentSchedule. Throws AppError 9 when CurrentSchedule is not in the directory.
void LocateSchedule(const clientstore::ClientState& client, ScheduleState& s, ScheduleWindows& windows);
// LedgerOffset and ScheduleLedgerCount of CurrentSchedule.
void LocateLedgerLines(const clientstore::ClientState& client, ScheduleState& s);

// ScheduleCaption ("Sales 3  Shop takings") and ScheduleFileName ("2503D03") of
// CurrentSchedule; returns the two-digit number text.
std::string ScheduleTitle(const clientstore::ClientState& client, ScheduleState& s,
                          const std::array<std::string, 16>& scheduleTypeNames);

// The two control amount texts, then foot rows -2 and -1 painted in the foot strip.
void ShowControlRows(const clientstore::ClientState& client, ScheduleState& s, ScheduleWindows& windows);

// The status labels of the current window: the account and balance of the entry at
// curRow, or the add list and its total while one runs.
void ShowStatusLine(const clientstore::ClientState& client, ScheduleState& s, ScheduleWindows& windows,
                    int curRow);

// 1 when the schedule in the editor may not be left (out of balance without a total
// control code, or a control total too large to show), after its message; else 0.
int CheckControlTotals(const clientstore::ClientState& client, const ScheduleState& s,
                       ScheduleWindows& windows, clientstore::ClientDialogs& dialogs);

// Zeroes the scratch column 0 for codes 1 .. highestCode; TbColumn becomes 0.
void ClearSummaryColumn(clientstore::ClientState& client, int highestCode);

// Marks the client changed and every view of its figures stale.
void RefreshAfterChange(ChangeNotices& notices);

}  // namespace schedules
