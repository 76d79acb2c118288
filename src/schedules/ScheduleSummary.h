#pragma once
// Summaries: a set of figures condensed to one row per account code with a debit and a
// credit column and a total, in list-window slot 1. Three screens share the one list:
// the summary of the schedule in the editor (4070), the summary of a posted schedule
// (4100) and the summary of the calculation lines (4060). From the schedule summary
// the user prints it, writes it to disk as a summary file, or posts the schedule to
// the Summary Ledger.
//
// Every summary works in the scratch column 0 of the trial balance (debit positive).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"
#include "schedules/EntryEffect.h"

namespace schedules {

inline constexpr int kCalculationsSummaryScreen = 4060;
inline constexpr int kScheduleSummaryScreen = 4070;
inline constexpr int kSummarySlot = 1;
inline constexpr char kSummaryColumns[] = "L,,1,C,Acc,4,R,Dr,11,R,Cr,11,L,Code name,34,";
inline constexpr char kSummaryKeys[] = "PH004zEPE0000r";

// The kinds of list row that carry no code.
inline constexpr int16_t kSummaryRuleRow = -1;
inline constexpr int16_t kSummaryTotalRow = -2;
inline constexpr int16_t kSummaryDoubleRuleRow = -3;

// The laid-out summary list.
struct SummaryList {
  // `SummaryRows`: rows 1 .. RowCount, each a code or one of the three total-row kinds.
  std::vector<int16_t> SummaryRows;
  int RowCount = 0;
  // `SummaryRowCount`: the rows that carry a code.
  int SummaryRowCount = 0;
  // `SummaryTotals`: debits and credits (both positive) of the codes up to the last
  // code of the second account section.
  std::array<double, 2> SummaryTotals{};
};

// Where the figures of a summary may go: codes 1 .. HighestCode; a code outside
// books to SuspenseCode (see TrialBalanceRow); LastControlledCode closes the second
// account section, after which the total rows come.
struct SummaryCodes {
  int HighestCode = 0;
  int LastControlledCode = 0;
  int SuspenseCode = 0;
};
SummaryCodes SummaryCodesOf(const clientstore::ClientState& client, const core::ProgramState& program);

// The summary of the current schedule's slice (ScheduleOffset and EntrySign of `s`,
// the slice's record count from its directory entry): column 0 zeroed, then every
// record, the two control records included, adds (Amount - Vat) x EntrySign to its
// code, and `CodesUsed` marks the codes met. Throws AppError 9 and changes nothing
// when the slice does not lie within the entries.
void BuildScheduleSummary(clientstore::ClientState& client, ScheduleState& s, const SummaryCodes& codes);

// The summary of the calculation lines: each line's Result assigned to its target
// code (of two lines on one code the later counts).
void BuildCalculationsSummary(clientstore::ClientState& client, ScheduleState& s, const SummaryCodes& codes);

// Lays out the rows from `codesUsed` and column 0 in ascending code order, with the
// three total rows before the first code after the second section when a row exists
// by then. skipZero (the calculations summary) leaves out codes whose figure is 0.00.
SummaryList LayOutSummary(const core::TbFigures& tb, const std::vector<uint8_t>& codesUsed,
                          const SummaryCodes& codes, bool skipZero);

// The text of cell (row, column) of the list; `totalCell` is set for the two total
// cells, which show the currency sign.
std::string SummaryCellText(const SummaryList& list, const core::TbFigures& tb, const core::CodeList& codeList,
                            int row, int column, bool* totalCell = nullptr);

// One code line of a summary file.
struct SummaryLine {
  int Code = 0;
  double Amount = 0;  // to pence, debit positive
  bool operator==(const SummaryLine&) const = default;
};

// The code lines of the list, in row order, with their column-0 figures to pence.
std::vector<SummaryLine> SummaryLinesOf(const SummaryList& list, const core::TbFigures& tb);

// The summary file: the number of code lines, then one line per code (the code
// right-aligned in codeWidth characters and its amount), each line ending CR LF.
// Numbers are written with a blank (or "-") before and one blank after. Throws
// AppError kErrOverflow for an amount that is not a finite number.
std::string ScheduleSummaryFileBytes(const std::vector<SummaryLine>& lines, int codeWidth);
// Written beside and renamed over, so that a failed write leaves the old file whole.
void WriteScheduleSummaryFile(const std::string& path, const std::vector<SummaryLine>& lines, int codeWidth);

// Reads a summary file. The count must be a whole number from 0 to the lines that
// follow it, and every code a whole number from 1 to highestCode; anything else, or
// a file larger than a summary can be, throws AppError kErrDamagedFile naming the
// file (the whole file is refused: a summary with a stray code cannot be trusted for
// its other lines either). A missing file throws AppError 53.
std::vector<SummaryLine> ParseScheduleSummaryFile(std::string_view bytes, const std::string& name, int codeWidth,
                                                  int highestCode);
std::vector<SummaryLine> ReadScheduleSummaryFile(const std::string& path, int codeWidth, int highestCode);

// Why a posting is refused, in the order the checks are made.
enum class PostingRefusal { None, ReservesSchedule, NotOutput, LedgerFull };

// The checks before the posting question (LocateLedgerLines is run here).
PostingRefusal CheckPosting(const clientstore::ClientState& client, ScheduleState& s, const SummaryList& list,
                            int ledgerCapacity);

// Posts the current schedule: its summary lines go into the Summary Ledger as its
// block (after the blocks of the schedules before it) and its slice leaves Entries,
// the later records keeping their order. The trial balance is not touched: the
// entries' effect is already in it. Everything is checked before anything changes
// (AppError 9 when the tables cannot take the move).
void PostToSummaryLedger(clientstore::ClientState& client, ScheduleState& s, const SummaryList& list,
                         int ledgerCapacity);

// Before the summary window (slot 1) prints as the continuation of an open job: when
// its rows and five printer lines do not fit above the page's print limit, the next
// row starts a new page with its header; otherwise a gap and the summary's headings
// follow on the same page.
void PlaceSummaryOnJob(listwin::ListContext& ctx);

// What the summary screens need of the program.
class SummaryLinks {
 public:
  virtual ~SummaryLinks() = default;
  // 1 when the schedule in the editor is out of balance (after its message).
  virtual int CheckControlTotals() = 0;
  virtual void MarkChanged(clientstore::ClientState& client) = 0;
};

// The three summary screens over one list.
class SummaryScreens {
 public:
  SummaryScreens(clientstore::ClientState& client, ScheduleState& schedule, clientstore::ListPrompts& prompts,
                 SummaryLinks& links)
      : client_(client), schedule_(schedule), prompts_(prompts), links_(links) {}

  // `ScheduleSummary` (4070): "open" builds the current schedule's summary; every
  // event then goes to SummaryScreen.
  void ScheduleSummary(listwin::ListContext& ctx);
  // `CalculationsSummary` (4060): "open" builds the summary of the calculation lines.
  void CalculationsSummary(listwin::ListContext& ctx);
  // `SummaryScreen` (4070, 4100, 4060 by ctx.ScreenId): "open" lays out and shows the
  // list from CodesUsed and column 0; cell texts, "esc", "f4" and "print".
  void SummaryScreen(listwin::ListContext& ctx);

  SummaryList List;

 private:
  void Open(listwin::ListContext& ctx);
  void Cell(listwin::ListContext& ctx);
  void Menu(listwin::ListContext& ctx);
  void Output(listwin::ListContext& ctx);
  // True when the menu should come back (a refusal or a No).
  bool Ledger(listwin::ListContext& ctx);
  void Leave(listwin::ListContext& ctx);
  void Reopen(listwin::ListContext& ctx, int screenId);

  clientstore::ClientState& client_;
  ScheduleState& schedule_;
  clientstore::ListPrompts& prompts_;
  SummaryLinks& links_;
};

// Each registers one screen id; the screens must outlive the context.
void RegisterScheduleSummary(listwin::ListContext& ctx, SummaryScreens& screens);
void RegisterCalculationsSummary(listwin::ListContext& ctx, SummaryScreens& screens);
void RegisterSummaryScreen(listwin::ListContext& ctx, SummaryScreens& screens);

}  // namespace schedules
