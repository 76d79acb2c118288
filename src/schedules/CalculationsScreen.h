#pragma once
// The Calculations screen (screen 4040, list-window slot 7): the calculation lines of
// the open year, one row each, with their target code, formula, result and the
// target's name. Insert adds a line (code, then formula, then the next new line), F2
// changes the code or the formula of a line, Delete removes lines one question at a
// time, F4 prints the lines with their summary or shows the summary, and Esc books
// every result into the trial balance and returns to the List of Data Schedules.
//
// The screen only reads the year until the user changes a line: opening it and
// leaving it, or starting a change and backing out of it, leaves column 1 of the trial
// balance exactly as it was.

#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/Opening.h"
#include "listwin/Contract.h"
#include "schedules/EntryEffect.h"

namespace schedules {

inline constexpr int kCalculationsSlot = 7;
inline constexpr char kCalculationsColumns[] = "L, ,1,R,Acc,5,L,Formula,30,R,Result,9,L,Description,25,";
inline constexpr char kCalculationsKeys[] = "PHIUFFEPEDRDLe";

// What the screen needs of the main window.
class CalculationsLinks {
 public:
  virtual ~CalculationsLinks() = default;
  // The code picker `FrmClist`, modal, with its caption, prompt, search text, filter
  // (4: codes of lock type "C") and highest code: the chosen code, 0 when cancelled.
  virtual int PickCode(listwin::ListContext& ctx, const std::string& caption, const std::string& prompt,
                       const std::string& codeSearch, int codeFilter, int codeLimit, int helpId) = 0;
};

class CalculationsScreen {
 public:
  CalculationsScreen(clientstore::ClientState& client, ScheduleState& schedule,
                     clientstore::TrialBalanceService& trialBalance, clientstore::ListPrompts& prompts,
                     ChangeNotices& notices, CalculationsLinks& links)
      : client_(client),
        schedule_(schedule),
        trialBalance_(trialBalance),
        prompts_(prompts),
        notices_(notices),
        links_(links) {}

  // The screen procedure: "open", the empty event (cell text), "esc", "f2", "f4",
  // "print", "ins" and "del"; any other event does nothing. Errors are reported here.
  void operator()(listwin::ListContext& ctx);

  // 1 while a new line is entered, 2 while one field of a line is changed.
  int EntryMode = 0;

 private:
  void Open(listwin::ListContext& ctx);
  void Cell(listwin::ListContext& ctx);
  void Insert(listwin::ListContext& ctx);
  void Change(listwin::ListContext& ctx);
  // Code entry for `row`: false when the picker was cancelled.
  bool EnterCode(listwin::ListContext& ctx, int row);
  // Formula entry for `row`: false on Esc.
  bool EnterFormula(listwin::ListContext& ctx, int row);
  void Complete(listwin::ListContext& ctx);
  void Delete(listwin::ListContext& ctx);
  void Menu(listwin::ListContext& ctx);
  void PrintWithSummary(listwin::ListContext& ctx);
  void Leave(listwin::ListContext& ctx);

  // Line `row` made room for (the lines from it down move one place down) or removed
  // (the lines below move up); the slot's row count follows CalcLineCount.
  void InsertLine(listwin::ListContext& ctx, int row);
  void RemoveLine(listwin::ListContext& ctx, int row);
  // The row of column 1 that line `row`'s result goes to (0 none).
  int TargetRow(const listwin::ListContext& ctx, int row) const;
  void Redraw(listwin::ListContext& ctx, int row, int col);
  void Here(listwin::ListContext& ctx) const;

  clientstore::ClientState& client_;
  ScheduleState& schedule_;
  clientstore::TrialBalanceService& trialBalance_;
  clientstore::ListPrompts& prompts_;
  ChangeNotices& notices_;
  CalculationsLinks& links_;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterCalculationsScreen(listwin::ListContext& ctx, CalculationsScreen& screen);

}  // namespace schedules
