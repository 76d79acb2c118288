#pragma once
// Find and replace over the entries of the schedule in the editor (list-window
// slot 5): one column is searched for a text, and dates, account codes, amounts
// and narratives of the entries found are replaced. A code or amount
// replacement goes through the entry's effect exactly as a keyed change does:
// the trial balance, the control records and the calculation lines follow at
// once.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"
#include "clientstore/Opening.h"
#include "core/ProgramState.h"
#include "listwin/Contract.h"
#include "schedules/EntryEffect.h"

namespace schedules {

inline constexpr int kFindReplaceHelp = 5170;

// The editor's window as the search sees it.
struct EntryGrid {
  int FirstRow = 0;   // ScheduleOffset + 3
  int LastRow = 0;    // SlotRowCount(5)
  int LastColumn = 6; // 7 with a VAT column
  bool VatLayout = false;
  bool Locked = false; // the total-control record marks the schedule locked
  // The cell text of (row, column), as the window shows it.
  std::function<std::string(int row, int column)> CellText;
  // The heading of a column as the window shows it, so that a search that fails can
  // say where it looked: only the cursor's column is searched. Empty: none known.
  std::function<std::string(int column)> Heading = [](int) { return std::string(); };
  // The row repainted after its entry changed, and the List of Data Schedules
  // (slot 4) closed when it is open, so that it is rebuilt with the schedule's
  // new state.
  std::function<void(int row)> RefreshRow = [](int) {};
  std::function<void()> CloseScheduleList = [] {};
  // The bank ticked total shown beside the editor: a ticked entry leaves it (-1)
  // before a code or amount changes and comes back (+1) after.
  std::function<void(int row, int direction)> TickedAmount = [](int, int) {};
};

class EntryReplacer {
public:
  EntryReplacer(clientstore::ClientState &client, ScheduleState &schedule,
                const core::ProgramState &program,
                clientstore::TrialBalanceService &trialBalance,
                ScheduleWindows &windows, ChangeNotices &notices,
                clientstore::ClientDialogs &dialogs)
      : client_(client), schedule_(schedule), program_(program),
        trialBalance_(trialBalance), windows_(windows), notices_(notices),
        dialogs_(dialogs) {}

  // The first row from `from` whose cell in `column` matches `search`; nothing
  // (after the "  not found" message, which names the column searched) when none
  // does.
  std::optional<int> FindFrom(const EntryGrid &grid, int from, int column,
                              const std::string &search);
  // Replaces in `row`: true when the entry changed. A refusal is shown and
  // changes nothing.
  bool Replace(const EntryGrid &grid, int row, int column,
               const std::string &search, const std::string &replace);
  // From `from` on: replaces at each match and searches again from the row
  // after it, until the search fails (with its message) or a replacement is
  // refused. Returns the number of entries changed.
  int ReplaceAll(const EntryGrid &grid, int from, int column,
                 const std::string &search, const std::string &replace);

  // The date's month and year replaced from "mmyy", the day kept; nothing for a
  // date of 0 or a day the new month lacks.
  static std::optional<int> MovedDate(int yymmdd, const std::string &mmyy);

private:
  bool ReplaceDate(int row, const std::string &search,
                   const std::string &replace);
  bool ReplaceCode(const EntryGrid &grid, int row, const std::string &replace);
  bool ReplaceAmount(const EntryGrid &grid, int row,
                     const std::string &replace);
  bool ReplaceNarrative(int row, const std::string &search,
                        const std::string &replace);
  void Effect(const EntryGrid &grid, int row, int direction);
  void Changed(const EntryGrid &grid, int row);
  void Message(const std::string &prompt, const std::string &title);

  clientstore::ClientState &client_;
  ScheduleState &schedule_;
  const core::ProgramState &program_;
  clientstore::TrialBalanceService &trialBalance_;
  ScheduleWindows &windows_;
  ChangeNotices &notices_;
  clientstore::ClientDialogs &dialogs_;
};

// The editor's window as find and replace sees it: the entry rows of the
// current schedule, their cell texts in the forms the search compares (a date
// as ddmmyy, a code or an amount without leading blanks, the narrative without
// trailing blanks).
EntryGrid EditorEntryGrid(listwin::ListContext &ctx,
                          const clientstore::ClientState &client,
                          const ScheduleState &schedule, bool vatLayout);

// What the "Replace" window shows.
class ReplaceView {
public:
  virtual ~ReplaceView() = default;
  virtual void SetTexts(const std::string &find, const std::string &replace) = 0;
  // "&Replace" and "Replace &All" shown or hidden.
  virtual void ShowReplaceButtons(bool shown) = 0;
  virtual void FocusFindNext() = 0;
  virtual void Close() = 0;
};

// The logic of the non-modal window `FrmRep` over the posting-entry window:
// its texts, which buttons it offers, and the three acts, each on the cursor
// cell of the entry window.
class ReplaceWindow {
public:
  // `searchText` is the program's find text, shared with Edit > Find next;
  // `grid` gives the entry window as it stands at each act.
  ReplaceWindow(listwin::ListContext &ctx, EntryReplacer &replacer,
                std::string &searchText,
                std::function<EntryGrid()> grid)
      : ctx_(ctx), replacer_(replacer), searchText_(searchText),
        grid_(std::move(grid)) {}

  // Load: the texts taken, the search text from the cursor cell when it is
  // empty; `view` shows the window until it closes.
  void Load(ReplaceView &view);
  // Activate: closes over another kind of list window, else offers the
  // replace buttons for the columns and schedules they can act on.
  void Activate();
  // The user has moved to another window: the window closes once the posting-entry
  // window it serves is no longer the current list window, or is closed.
  void FollowCurrentWindow();
  void SearchChanged(const std::string &text) { searchText_ = text; }
  void ReplaceChanged(const std::string &text) { ReplaceText = text; }
  void FindNext();
  void Replace();
  void ReplaceAll();
  void Cancel();
  bool IsOpen() const { return view_ != nullptr; }

  // Kept between uses of the window.
  std::string ReplaceText;

private:
  // The cursor of the entry window when an act may run there.
  bool Ready(int &row, int &column) const;
  void MoveCursor(int row);

  listwin::ListContext &ctx_;
  EntryReplacer &replacer_;
  std::string &searchText_;
  std::function<EntryGrid()> grid_;
  ReplaceView *view_ = nullptr;
};

} // namespace schedules
