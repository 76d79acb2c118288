#pragma once
// The trial balance and code list window (`TrialBalanceScreen`, screen 2010, slot 2):
// the open client's codes with their names, carry-forward codes and lock letters, and
// in trial-balance mode one column of TbFigures as debit and credit figures followed
// by the totals of the accounting codes. Code-list edits are written to the client's
// code list at once; figures keyed into a hand-entered comparative column stay in
// memory until SaveTBSummaries writes them.
//
// The rebuild flag is the list context's TbGridStale (set by the Trial balance menu,
// by InvalidateTrialBalance and by ResetTrialBalanceForClient at opening); the shown
// column is ListContext::TbShownColumn and the row mode ProgramState::TbRowSelection.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"

namespace clientstore {

inline constexpr int kTrialBalanceScreen = 2010;
inline constexpr int kTrialBalanceSlot = 2;
inline constexpr int kNominalLedgerScreen = 6020;
inline constexpr int kTbFixWidth = 12;

// The trial-balance window's per-client state, re-created at every opening.
struct TbColumnFlag {
  int Altered = 0;      // figures keyed by hand since opening
  int TotalsValid = 0;  // TbColumnTotals of the column are up to date
};
struct TrialBalanceState {
  std::vector<int> TbRowCodes{0};  // row -> account code; -1, -2, -3 the foot rows
  // Per column 0 .. TBColumns: [1] the debit total, [2] the credit total (positive).
  std::vector<std::array<double, 3>> TbColumnTotals;
  std::vector<TbColumnFlag> TbColumnFlags;
  int RowCount() const { return static_cast<int>(TbRowCodes.size()) - 1; }
};

// Re-creates the per-column tables for columns 0 .. tbColumns: totals zero, no column
// altered, no totals valid. Used at opening and when a management session starts or
// ends (the columns then change their meaning).
void ResetTrialBalanceColumns(TrialBalanceState& state, int tbColumns);
// Opening a client: the current column shown, rows rebuilt at the next "open".
void ResetTrialBalanceForClient(TrialBalanceState& state, listwin::ListContext& ctx, const ClientState& client);

// What the client screens reach outside the client store; the program answers every
// hook.
class ClientScreenLinks {
 public:
  virtual ~ClientScreenLinks() = default;
  virtual void UnloadSideWindows(listwin::ListContext&) = 0;
  // The formatting's rounded-column flags: one column, or every column.
  virtual void ClearRoundedColumn(int column) = 0;
  virtual void ClearRoundedColumns() = 0;
  // Management-accounts sessions: above 0 while one runs; -1 when it must be computed
  // again.
  virtual int MgmtSession() = 0;
  virtual int MgmtSessionStale() = 0;
  virtual void MgmtStartSession(listwin::ListContext&) = 0;
  virtual void MgmtEndSession(listwin::ListContext&) = 0;
  // The File > Management accounts > Type item's caption without its "Type: ".
  virtual std::string MgmtTypeCaption() = 0;
  // The Database menu's "Titles editable" tick.
  virtual bool TitlesEditable() = 0;
  virtual void SetTitlesEditable(bool) = 0;
  // The client's change mark.
  virtual void MarkChanged() = 0;
};

// `SaveCodelistEntry`: writes CodeList element `code` as that record of the client's
// code list, beside the old file and renamed over it. A file that cannot be opened is
// reported ("File " + path, titled with the error text) and nothing is written; the
// change stays in memory. Never touches the change mark.
void SaveCodelistEntry(listwin::ListContext& ctx, const ClientState& client, int code);

// `SaveTBSummaries`: writes every altered comparative column 2 .. 5 as YearPrefix +
// "TB" + its letter + "S". Nothing is written while a management session runs: the
// columns then hold the session's periods, not the year's comparatives.
void SaveTBSummaries(listwin::ListContext& ctx, ClientState& client, const TrialBalanceState& state,
                     ClientScreenLinks& links);

// A code's name as its 40-character blank-padded field.
std::string CodeNameField(const std::string& name);
// The longest code name the name question takes: 45 for 3-digit, 37 for 4-digit codes.
int CodeNameMaxLength(const listwin::ListContext& ctx);
// An answer to the name question, trimmed and kept to 40 characters, becomes the
// record's name; false (nothing changed) on Esc or when it is the name already.
bool TakeCodeName(core::CodeRecord& record, const std::optional<std::string>& answer);

// The letter of a hand-entered comparative column 2 .. 5 ("C", "P", "4", "5"); 0 above.
char ComparativeLetter(int column);

// The sign-dependent wording of a name: with two or more "\" and a non-zero figure,
// part 0 + part 1 (debit) or part 2 (credit) + part 3; otherwise the name as stored.
std::string SignDependentName(const std::string& name40, double figure);

class TrialBalanceScreen {
 public:
  TrialBalanceScreen(ClientState& client, TrialBalanceState& state, ListPrompts& prompts, ClientScreenLinks& links)
      : client_(client), state_(state), prompts_(prompts), links_(links) {}

  void operator()(listwin::ListContext& ctx);

  // The account code of a row (below 1 for the foot rows and outside the rows).
  int TbRowCode(int row) const;
  void SaveSummaries(listwin::ListContext& ctx) { SaveTBSummaries(ctx, client_, state_, links_); }
  // The text of a cell, as the cell request gives it.
  std::string Cell(listwin::ListContext& ctx, int row, int col) const;

 private:
  void Open(listwin::ListContext& ctx);
  void BuildRows(listwin::ListContext& ctx);
  void SetLabels(listwin::ListContext& ctx);
  void Enter(listwin::ListContext& ctx);
  void Print(listwin::ListContext& ctx);
  void Edit(listwin::ListContext& ctx, bool typed);
  void EditName(listwin::ListContext& ctx, int code, const std::string& start);
  void EditCarryForward(listwin::ListContext& ctx, int code, const std::string& start);
  void EditLock(listwin::ListContext& ctx, int code, const std::string& letter);
  void EditFigure(listwin::ListContext& ctx, int code, bool typed);
  bool FigureRefused(listwin::ListContext& ctx, int column);
  void Restore(listwin::ListContext& ctx) const;

  ClientState& client_;
  TrialBalanceState& state_;
  ListPrompts& prompts_;
  ClientScreenLinks& links_;
};

void RegisterTrialBalanceScreen(listwin::ListContext& ctx, TrialBalanceScreen& screen);

}  // namespace clientstore
