#pragma once
// The nominal ledger: for a range of account codes, every figure that makes up each
// code's trial-balance amount in the open year (or the selected period) -- entries of
// the data schedules, posted schedules, calculation lines and any remainder -- with
// totals and balances as in a ledger account. The listing is written record by record
// into a work file in the client folder ("nlf.tmp" full detail, "nls.tmp" summarised),
// one code at a time and only as far as the window needs, and read back from it.
//
// Record n starts at byte offset 75n - 1: 74 single-byte characters, then the kind
// ("H" heading, "U" rule or subtotal, "T" totals, "L" double rule, "B" brought down,
// " " any other line or the blank separator between codes).
//
// The sources of all codes are indexed once per listing, and a posted file is read
// when a code first needs it and kept until the next rebuild, so a listing costs codes
// + entries. The records, their order and the moment of each message are those of a
// scan of every source for each code.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "core/RandomAccessFile.h"
#include "listwin/Contract.h"
#include "schedules/PostedFiles.h"

namespace schedules {

inline constexpr int kNominalLedgerScreen = 6020;
inline constexpr int kNominalLedgerSlot = 6;
inline constexpr int kNlRecordText = 74;

// One work-file record.
struct NlRecord {
  std::string Text = std::string(kNlRecordText, ' ');
  char Kind = ' ';
};

// The progress of the listings, per file kind (1 full detail, 2 summarised).
struct NominalLedgerState {
  std::array<int, 3> NlBuiltRows{0, 1, 1};  // the next record to be written
  // Whether the last code of the range has been built. The listing's length is then
  // NlBuiltRows - 1 records, however many that is.
  std::array<bool, 3> NlComplete{};
  int NlNextCode = 1;
  int NlHeadingState = 0;  // 1 single code; 0 range, no heading yet; 2 range, a heading written
};

// What the builder reads besides the client: the options in force.
struct NlOptions {
  int FileKind = 1;    // 1 full detail, 2 summarised
  int Mode = 1;        // 3: full detail excluding codes 1230 and 1231
  int DateOption = 1;  // 2: dates suppressed
  int FirstCode = 1, LastCode = 1;  // clamped to 1 .. the highest code
};

class NominalLedgerBuilder {
 public:
  NominalLedgerBuilder(const clientstore::ClientState& client, listwin::ListContext& ctx) : client_(client), ctx_(ctx) {}

  // Forgets the index and the posted files read (the data may have changed).
  void Reset();
  // `BuildNominalLedger`: appends the records of `codeNo` through `write`, advancing
  // `state`. Posted files are looked for in `folder`.
  void Build(int codeNo, const NlOptions& options, NominalLedgerState& state, const std::string& folder,
             const std::function<void(const NlRecord&)>& write);

  // How many posted files have been read since the last Reset (each at most once).
  int FilesRead = 0;

 private:
  struct Source {
    int Schedule = 0;  // directory index
    bool Posted = false;
    std::vector<int> Positions;  // Entries positions (slice) or the SummaryLedger line (posted)
  };
  struct CachedFile {
    std::optional<PostedFile> File;
    std::string Path;
    std::string ErrorTitle;
    // Per block: code -> record positions.
    std::vector<std::map<int, std::vector<int>>> ByCode;
  };
  void BuildIndex(int highestCode);
  CachedFile& PostedFileOf(int schedule, const std::string& folder);

  const clientstore::ClientState& client_;
  listwin::ListContext& ctx_;
  bool indexed_ = false;
  int indexedPeriod_ = -1;
  std::vector<std::vector<Source>> sources_;  // by code
  std::vector<int> calcLine_;                 // by code: the listed calculation line, 0 none
  std::map<int, CachedFile> files_;
};

// The cell text of a record: `column` of the full-detail (1 Date .. 5 Narrative) or
// summarised (1 Schedule .. 3 Cr) layout. `bold` is set for a heading; `currency`
// for the totals' amounts, which the window draws with the currency sign in front.
std::string NlCellText(const NlRecord& record, int fileKind, int column, bool* bold = nullptr,
                       bool* currency = nullptr);

// The screen: "open", "act", the empty event, "print", "esc" and "f4".
class NominalLedgerScreen {
 public:
  NominalLedgerScreen(clientstore::ClientState& client, clientstore::ListPrompts& prompts)
      : client_(client), prompts_(prompts) {}
  void operator()(listwin::ListContext& ctx);
  // Closes the work file (before the client's work files are deleted).
  void CloseWorkFile() { file_.Close(); }

  NominalLedgerState State;
  std::unique_ptr<NominalLedgerBuilder> Builder;

 private:
  NlOptions Options(listwin::ListContext& ctx) const;
  void Act(listwin::ListContext& ctx);
  void Open(listwin::ListContext& ctx);
  void Cell(listwin::ListContext& ctx);
  // Builds the next code; false when the listing is complete.
  bool BuildNext(listwin::ListContext& ctx);
  NlRecord ReadRecord(int row);
  int RowCount(int kind) const;

  clientstore::ClientState& client_;
  clientstore::ListPrompts& prompts_;
  core::RandomAccessFile file_;
  // A failure was reported: nothing more is built or opened until "open" or "act".
  bool stopped_ = false;
};

void RegisterNominalLedgerScreen(listwin::ListContext& ctx, NominalLedgerScreen& screen);

}  // namespace schedules
