#pragma once
// The year-end: the open year's balances carried into the next year's opening
// balances, the bank codes split into their unticked items and the rest, and the new
// year's files written. Nothing is written until every balance has been checked; the
// new year's files are then written beside their names and renamed in together, the
// control file last, so a failure at any point leaves the client opening as it was.

#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"
#include "clientstore/Opening.h"
#include "core/FileOps.h"
#include "core/ProgramState.h"

namespace clientstore {

struct BankSplit {
  int Code = 0;
  double Unticked = 0;  // the old year's unticked items, rounded
  double Rest = 0;      // the opening balance less Unticked, rounded
};

// The opening lines of the new year, worked out from column 0 of TbFigures.
struct OpeningBalances {
  std::vector<int> OpeningFlags;  // per code: 0 none, 1 one line, -n bank n of BankSplits
  std::vector<BankSplit> BankSplits;
  int OpeningCodeCount = 0;
  int OpeningRecordCount = 2;
};

// A refusal of the year-end: a message, after which the client reopens as it was.
struct YearEndRefusal {
  std::string Title;
  std::string Text;
  bool Beep = false;
};

// What the year-end needs of the schedules and the windows around it.
class YearEndLinks {
 public:
  virtual ~YearEndLinks() = default;
  // The total control code of the schedule at `scheduleIndex` of the open year's
  // directory.
  virtual int TotalControlCode(const ClientState& client, int scheduleIndex) = 0;
  // The entry lister's silent pass over year `yearIndex` for one bank code (Total VAT
  // mode, reconciliation, no date limits): the Balance of each listed line in order.
  virtual std::vector<double> BankListBalances(ClientState& client, int bankCode, int yearIndex) = 0;
  // The bytes of a schedule file holding these records.
  virtual std::string ScheduleFileBytes(const std::vector<EntryRecord>& records) = 0;
  virtual void HideTickedTotal() = 0;
  virtual void EndManagementSession() = 0;
  // The closing sequence: windows closed, work files removed, the client reopened in
  // the year its control file names (this instance's lock kept through it) and the
  // List of Data Schedules shown.
  virtual void Reopen() = 0;
};

// Steps that carry the balances (column 1 into column 0). Each returns a refusal or
// nothing. The balance sheet first (before the year list changes), then the
// non-accounting codes, accruals and the profit and loss carries.
std::optional<YearEndRefusal> CarryBalanceSheet(ClientState& client, const core::Settings& settings);
std::optional<YearEndRefusal> CarryOtherBalances(ClientState& client, const core::Settings& settings);

// The opening flags and counts from column 0, with the bank codes of the old year's
// unposted Bank Payments schedules split by the lister's pass over `oldYearIndex`.
OpeningBalances WorkOutOpeningBalances(ClientState& client, const core::Settings& settings, YearEndLinks& links,
                                       int oldYearIndex);

// The records of the opening-balances schedule: the two control records, then the
// opening lines dated by the old year-end. `fileNarratives` gives "Bal B/F" on every
// line; otherwise the code names (and "Unticked") as the main year file holds them.
std::vector<EntryRecord> OpeningRecords(const ClientState& client, const OpeningBalances& opening,
                                        const std::string& oldYearCode, bool fileNarratives);

// The year-end menu item: 1 Next, 3 Previous. Always ends with links.Reopen(). The
// files it writes (the new year's and the control file, or for Previous the control
// file alone) are replaced together: after a failure, or a program stopped at any
// step, the next opening finds every old file or every new one, and says which.
void YearEnd(ClientState& client, const core::ProgramState& program, int choice, YearEndLinks& links,
             TrialBalanceService& trialBalance, ClientDialogs& dialogs);
// The same through the given file operations.
void YearEnd(ClientState& client, const core::ProgramState& program, int choice, YearEndLinks& links,
             TrialBalanceService& trialBalance, ClientDialogs& dialogs, core::FileOps& ops);

}  // namespace clientstore
