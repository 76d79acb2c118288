#pragma once
// The account code entry lister: every entry of one held year that touches one account
// (normally a bank), with a running balance, between two dates, gross or net of VAT,
// as a standard listing, a bank reconciliation, or the unticked or ticked items only.
// It reads the year's saved main file and the posted files; it writes nothing but its
// printout or CSV file. Three screens in list-window slot 1: the parameters (3140), the
// year choice (3150) and the listing (3160). The year-end runs the builder without a
// window (the event "yearend" to the parameters screen) and reads ListerEntries.

#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"

namespace schedules {

inline constexpr int kListerParamsScreen = 3140;
inline constexpr int kListerYearsScreen = 3150;
inline constexpr int kListerListScreen = 3160;
inline constexpr int kListerSlot = 1;

struct ListerEntry {
  double Date = 0;  // yyyymmdd
  int16_t Code = 0; // as stored: negative = ticked
  double Amount = 0;  // seen from the listed account: positive = debit
  double Balance = 0;
  std::string Narrative;
  std::string Source;  // type letter and schedule number, at most 3 characters
};

struct ListerState {
  std::vector<ListerEntry> ListerEntries;  // 1 .. ListerCount; element 0 unused
  int ListerCount = 0;
  std::string ListerFirstDateText, ListerLastDateText;
  int ListerYear = 1;
  std::string OtherYearCode, OtherYearPrefix;
  int ListerParamRow = 7;
  bool ListerRebuild = true;
  double ListerBroughtForward = 0;
  double ListerUntickedTotal = 0;
};

// "ddmmyy" as yyyymmdd; any text that is not 6 characters long is no limit (0).
double ListerDateLimit(const std::string& ddmmyy);

// Sorts entries 1 .. ListerCount by Date, equal dates keeping their order.
void SortListerEntries(ListerState& lister);

// `ClearEntryLister`: the built list released.
void ClearEntryLister(ListerState& lister);

// The text of cell (row, column) of the listing.
std::string ListerCellText(const ListerState& lister, int kind, int row, int column);

// What the lister needs of the program.
class ListerLinks {
 public:
  virtual ~ListerLinks() = default;
  // The code picker: the chosen code, 0 when cancelled.
  virtual int PickCode(listwin::ListContext&, const std::string& caption, int current, int help) = 0;
  // Back to the Configuration screen.
  virtual void ReturnToConfiguration(listwin::ListContext&) = 0;
  virtual void Beep() = 0;
};

class EntryLister {
 public:
  EntryLister(clientstore::ClientState& client, clientstore::ListPrompts& prompts, ListerLinks& links)
      : client_(client), prompts_(prompts), links_(links) {}

  // `EntryLister`: the entry from Configuration.
  void Enter(listwin::ListContext& ctx);
  // The three screen procedures.
  void Params(listwin::ListContext& ctx);
  void Years(listwin::ListContext& ctx);
  void List(listwin::ListContext& ctx);

  // The year-end's pass for one bank code over the year `yearIndex`: the list is built
  // without a window (entries in file order; for the reconciliation kind the two
  // closing lines) and left in State.ListerEntries. Sets ListerRebuild itself.
  void YearEndPass(listwin::ListContext& ctx, int bankCode, int yearIndex);

  ListerState State;
  // How many times a build read the year's files (for the reuse of a built list).
  int BuildsRead = 0;

 private:
  void Report(listwin::ListContext& ctx, bool yearEnd);
  // NoYear: the year's main file could not be read (its message shown), the list is
  // empty; MissingPostedFile: the normal report stops at a posted file.
  enum class BuildResult { Built, NoYear, MissingPostedFile };
  BuildResult Build(listwin::ListContext& ctx, bool yearEnd);
  void OpenParams(listwin::ListContext& ctx);
  void SetYear(int index);
  void ShowList(listwin::ListContext& ctx);

  clientstore::ClientState& client_;
  clientstore::ListPrompts& prompts_;
  ListerLinks& links_;
};

void RegisterEntryLister(listwin::ListContext& ctx, EntryLister& lister);

}  // namespace schedules
