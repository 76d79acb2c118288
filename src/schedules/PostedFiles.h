#pragma once
// The files that hold the entries of a posted schedule, and the one filter by which
// the bank views (the ticked total, the entry lister) judge what an entry brings to a
// bank account.
//
// A posted Sales or Purchase Ledger schedule (type letter B or C) keeps its entries in
// the ledger posting file named by its period ("MAR09S", "MAR09P"): two blocks, each a
// head record, a control record and its postings. Any other posted schedule keeps them
// in its schedule file ("2503D05"): one block.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clientstore/ScheduleRecords.h"
#include "listwin/Contract.h"

namespace schedules {

// The name of the posted file of `s`, or nullopt when its Number names no file: a
// ledger schedule's Number is yymm, and a month outside 1 .. 12 (or a Number outside
// 1 .. 9912) is no period.
std::optional<std::string> PostedFileName(const clientstore::ScheduleRecord& s, std::string_view yearPrefix);

// The records of a posted file, head and control records included, as read by the
// checked readers. Blocks[b] is the range [first, last] (0-based) of block b: one
// block for a schedule file, two for a ledger posting file.
struct PostedFile {
  std::vector<clientstore::EntryRecord> Records;
  struct Block {
    int First = 0;
    int Last = -1;
  };
  std::vector<Block> Blocks;
};

// Reads the posted file of `s` from `folder` (ending in "/"). A Number that names no
// file, a missing file and a damaged one all throw AppError: 53 for the first two,
// the reader's own error for the last. `path` receives the path tried (for the
// Number that names no file, the name its digits would give).
PostedFile ReadPostedFile(const std::string& folder, const clientstore::ScheduleRecord& s,
                          std::string_view yearPrefix, std::string& path);

// The same, but a failure is shown as "File " + path titled with the error's text and
// gives nullopt: a file that cannot be read contributes nothing.
std::optional<PostedFile> ReadPostedFileReported(listwin::ListContext& ctx, const std::string& folder,
                                                 const clientstore::ScheduleRecord& s, std::string_view yearPrefix);

// The sign of a schedule by its type letter: -1 for B, D, E, F and J, else +1.
int LetterSign(char typeLetter);

// What entry `e` of a block brings to `bank`, seen from the bank (positive = money in),
// or nullopt when the entry does not touch it. `controlCase`: the block's total-control
// code is the bank, so every entry not coded to the bank moves money through it.
// `net` takes Amount - Vat in place of Amount.
std::optional<double> BankAmount(const clientstore::EntryRecord& e, int bank, bool controlCase, int sign, bool net);

}  // namespace schedules
