#pragma once
// The monthly ledger posting files of the practice's ledgers program, as this system
// reads them (it never writes one), and the Summary Ledger block of a Sales or
// Purchase Ledger schedule that such a file becomes: one line per account code, in
// pence, in ascending code order.
//
// A posting file holds 56-byte schedule records in two blocks, each laid out like a
// schedule file: two head records, then the postings. Record 1's Date is K, the last
// record of block 1; record 2's Date is N, the last record of the file.

#include <string>
#include <string_view>
#include <vector>

#include "clientstore/ClientState.h"

namespace schedules {

using clientstore::EntryRecord;
using clientstore::LedgerRecord;

// A yymmdd date number as yyyymmdd: 500000 and above are 1950-1999, a smaller
// non-zero value 2000-2049; 0 stays 0.
double ExpandDate6(double amount);

// Reads a ledger posting file: records 1 .. N, head records included. The counts are
// taken rounded to whole numbers and must describe two blocks inside the file
// (2 <= K, K + 2 <= N <= the records present); anything else, a file shorter than two
// records or one beyond kScheduleFileLimit throws AppError kErrDamagedFile naming the
// file. A missing file throws AppError 53.
std::vector<EntryRecord> ReadLedgerPostingFile(const std::string& path);
std::vector<EntryRecord> ParseLedgerPostingFile(std::string_view bytes, const std::string& name);

// The Summary Ledger lines of a posting file's records: per account code 1 ..
// highestCode the sum of (Amount - Vat) x entrySign, head records included, taken to
// pence once per code as floor(sum x 100 + 0.1) / 100. |Code| beyond the highest code
// counts on the suspense code; code 0 is never posted. Column 0 of TbFigures is the
// scratch column of the sums (TbColumn becomes 0).
std::vector<LedgerRecord> CondenseLedgerPostings(clientstore::ClientState& client,
                                                 const std::vector<EntryRecord>& records, int entrySign,
                                                 int highestCode, int suspenseCode);

// The lines of SummaryLedger before schedule `scheduleIndex`'s block.
int LedgerOffsetOf(const clientstore::MainYearTables& tables, int scheduleIndex);

// Takes schedule `scheduleIndex`'s block off column 1 of TbFigures and out of
// SummaryLedger (later blocks close the gap); its LedgerCount field becomes 0. A line's
// code beyond the code list books to the suspense code, as the recompute does. Throws
// AppError 9, changing nothing, when the directory's blocks do not fit the table.
void RemoveLedgerBlock(clientstore::ClientState& client, int scheduleIndex, int highestCode, int suspenseCode);

// Puts `lines` in as schedule `scheduleIndex`'s block (which must have none) and adds
// them to column 1 of TbFigures.
void InsertLedgerBlock(clientstore::ClientState& client, int scheduleIndex, const std::vector<LedgerRecord>& lines,
                       int highestCode, int suspenseCode);

}  // namespace schedules
