#pragma once
// The commands of the data schedule editor's F4 menu, as plain functions over the open
// schedule: writing it to its schedule file, printing it (with or without its summary,
// or as a CSV file), its summary, locking, renaming, sorting, moving an entry and the
// Tick column. None of them changes the trial balance; each works on the slice of
// Entries of CurrentSchedule, whose data rows are the records after its two control
// records (the editor's rows are indices of Entries).

#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"
#include "schedules/EntryEffect.h"

namespace schedules {

inline constexpr char kScheduleCommandOptions[] = "Output,Print,Summary,Lock,Name,Sort,Up,Down,Tick-column,";
inline constexpr char kTickAllOption[] = "Tick-all,";

// The switches of the data schedule editor, which the editor and its F4 commands read
// and set; owned by the program, they outlive the editor's window. The automation of
// the columns ("1" = filled without a prompt during row entry) lasts until the program
// ends; the Tick column is reset when a client is opened.
struct ScheduleEditorFlags {
  std::string DateColumnAuto, CodeColumnAuto, VatColumnAuto, NarrativeColumnAuto;
  int InitialChoice = 0;   // the menu's preselected item; 0 before the first menu
  int TickColumnOn = 0;    // -1 the Tick column is shown
  int ScheduleLocked = 0;  // 1 the schedule in the editor is locked against alteration
  int ShownBankCode = 0;   // the bank code of the ticked-total box; 0 none
  double TickedTotal = 0;  // the ticked total of ShownBankCode
  int TickAllSign = 0;     // -1 tick the whole column, +1 untick it, 0 cancelled
  void ClearAutomation() {
    DateColumnAuto.clear(), CodeColumnAuto.clear(), VatColumnAuto.clear(), NarrativeColumnAuto.clear();
  }
};

// What the commands need of the editor, the main window and the printer.
class ScheduleCommandLinks {
 public:
  virtual ~ScheduleCommandLinks() = default;
  // Sets the change mark "*" and refreshes the main caption.
  virtual void MarkChanged(clientstore::ClientState& client) = 0;
  virtual void InvalidateNominalLedger(listwin::ListContext& ctx);
  // The ticked-total box: shows TickedTotal of ShownBankCode; hides it (the box is
  // emptied; ShownBankCode is set to 0 by the caller).
  virtual void ShowTickedTotal(listwin::ListContext&, const ScheduleEditorFlags&) = 0;
  virtual void HideTickedTotal(listwin::ListContext&) = 0;
  // The editor's window opened again ("open" of the editor with its slot marked
  // closed), which rebuilds its columns.
  virtual void ReopenEditor(listwin::ListContext& ctx);
  // Repaints the editor after its rows changed (when its window is open).
  virtual void RefreshEditorRows(listwin::ListContext& ctx);
  // The editor window's caption.
  virtual void SetEditorCaption(listwin::ListContext& ctx, const std::string& caption);
  // The summary window of the current schedule ("open" of the schedule summary) and
  // its closing ("esc" of the summary screen); the summary's row count.
  virtual void OpenScheduleSummary(listwin::ListContext& ctx);
  virtual void CloseScheduleSummary(listwin::ListContext& ctx);
  // The list printing of the framework.
  virtual void RunPrintJob(listwin::ListContext& ctx);
  virtual void PrintListPages(listwin::ListContext& ctx);
  virtual void EndPrintJob(listwin::ListContext& ctx);
  virtual void SaveListCsv(listwin::ListContext& ctx, const std::string& fullPath);
};

// Everything a command works with.
struct ScheduleCommandContext {
  clientstore::ClientState& client;
  ScheduleState& schedule;
  ScheduleEditorFlags& flags;
  clientstore::ListPrompts& prompts;
  ScheduleCommandLinks& links;
};

// The Entries indices of the current schedule's data rows: [first, last]; first > last
// when it has none. Throws AppError 9 when the slice does not lie within Entries.
struct SliceRows {
  int VatControl = 0;  // the VAT-control record; the total-control record follows it
  int First = 0;
  int Last = 0;
};
SliceRows CurrentSliceRows(const clientstore::ClientState& client, const ScheduleState& s);

// ---- The sort ----
enum class SortKey { Date = 1, AccountCode = 2, Total = 3, Narrative = 4 };
// A narrative key is the characters from `start` (1 ..) for `length`; it fits the
// 34-character narrative only when start >= 1, length > 0 and start + length <= 35.
bool NarrativeSortFits(int start, int length);
// Orders Entries(first .. last) ascending by the key, equal keys keeping their order
// (the order of an insertion sort), in n log n. Dates compare as yyyymmdd, so years on
// both sides of the century order correctly; account codes by their absolute value
// (the tick is not part of the account); totals by signed amount; narratives by the
// upper-cased characters of the field.
void SortEntries(std::vector<clientstore::EntryRecord>& entries, int first, int last, SortKey key,
                 int narrativeStart = 1, int narrativeLength = 0);

// ---- The commands ----
// Output: the slice written as the schedule file ScheduleFileName of the client folder
// (beside and renamed over, so the file holds exactly the slice); record 1's Date the
// record count and its narrative the schedule's Name. Altered is cleared and the List
// of Data Schedules marked for rebuilding. A file error throws AppError; Altered then
// stays as it was, and so do the records in memory.
void OutputSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c);
// Lock: asks Lock or Unlock. False on Esc.
bool LockSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c);
// Name: asks the schedule's new name (refused with a beep when locked).
void NameSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c);
// Up (-1) and Down (+1): the entry at ctx.CurRow changes place with its neighbour and
// the cursor follows it; a beep on the first (last) data row, outside the data rows or
// when locked. True when the entry moved.
bool MoveScheduleEntry(listwin::ListContext& ctx, ScheduleCommandContext& c, int direction);
// Sort: from the cursor row to the last data row. True when the sort ran; false when
// it could not run or its first choice was cancelled.
bool SortSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c);
// Tick-column: shows or hides the Tick column and reopens the editor.
void ToggleTickColumn(listwin::ListContext& ctx, ScheduleCommandContext& c);
// Tick-all: ticks or unticks every data row after two questions, keeping the ticked
// total in step. False when cancelled.
bool TickAllEntries(listwin::ListContext& ctx, ScheduleCommandContext& c);
// Summary: the schedule's summary screen.
void ShowScheduleSummary(listwin::ListContext& ctx, ScheduleCommandContext& c);
// Print (also the editor's "print" event): with the summary, without it, or CSV.
// Throws AppError when the CSV file cannot be written.
void PrintSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c);
// The name typed for the CSV file is a plain file name: no folder separator and no
// "..", so the file stays in the client folder.
bool IsPlainCsvName(const std::string& name);

// The F4 menu: "Data Schedule: " + ScheduleCaption, the commands (Tick-all while the
// Tick column is shown), each run and the menu shown again as the command asks.
// Errors of a command are reported here.
void ScheduleCommandMenu(listwin::ListContext& ctx, ScheduleCommandContext& c);

}  // namespace schedules
