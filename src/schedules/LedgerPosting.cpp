/*
 * Turns a ledger posting file into one line per account code and keeps those lines in
 * SummaryLedger. Reading checks the head records, condensing sums the postings in column 0 of
 * TbFigures, and inserting puts the resulting lines in place. A block's start is not stored but
 * worked out from the LedgerCount of the schedules before it, so the table, the counts and column
 * 1 of TbFigures have to change together. A block is replaced by removing it first, because
 * inserting refuses a schedule that still has one.
 */
#include "schedules/LedgerPosting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/FixedRecord.h"
#include "core/TextFile.h"
#include "schedules/EntryEffect.h"
#include "schedules/Recompute.h"

namespace schedules {
namespace {

[[noreturn]] void Damaged(const std::string& name, const std::string& why) {
  throw core::AppError(core::kErrDamagedFile, "Damaged file " + name + ": " + why);
}

// A count held in a Date field, rounded to a whole number; NaN or anything beyond
// the 16-bit counts gives -1, which no check lets through.
long long CountOf(float date) {
  const double d = static_cast<double>(date);
  // The test is written negated so that NaN, which fails every comparison, is turned away too; the
  // bound also keeps llround within range.
  if (!(std::fabs(d) < 1e9)) return -1;
  return std::llround(d);
}

void CheckBlocks(const clientstore::MainYearTables& t, int scheduleIndex) {
  if (scheduleIndex < 1 || scheduleIndex > t.ScheduleCount || scheduleIndex >= static_cast<int>(t.Schedules.size()))
    throw core::AppError(core::kErrSubscript);
}

}  // namespace

double ExpandDate6(double amount) {
  // For example 500101 becomes 19500101 and 491231 becomes 20491231.
  if (amount >= 500000) return amount + 19000000;
  if (amount != 0) return amount + 20000000;
  return 0;
}

std::vector<EntryRecord> ParseLedgerPostingFile(std::string_view bytes, const std::string& name) {
  // The division drops a partial record at the end, so it counts as absent.
  const size_t present = bytes.size() / EntryRecord::kSize;
  if (present < 2) Damaged(name, "it holds no head records");
  core::RecordReader in(bytes, name);
  std::vector<EntryRecord> records;
  records.push_back(clientstore::ReadEntryRecord(in));
  records.push_back(clientstore::ReadEntryRecord(in));
  const long long k = CountOf(records[0].Date), n = CountOf(records[1].Date);
  // K + 2 <= N leaves room for the second block's own two head records: K = 5 with N = 7 passes, N
  // = 6 does not. A count of -1 fails the first test.
  if (!(k >= 2 && k + 2 <= n && n <= static_cast<long long>(present)))
    Damaged(name, "its head records claim blocks ending at " + std::to_string(k) + " and " + std::to_string(n) +
                      " of " + std::to_string(present) + " records");
  records.reserve(static_cast<size_t>(n));
  for (long long i = 2; i < n; ++i) records.push_back(clientstore::ReadEntryRecord(in));
  // An amount that is no finite number would make every total it reaches one too.
  for (size_t i = 0; i < records.size(); ++i)
    if (!std::isfinite(records[i].Amount) || !std::isfinite(records[i].Vat))
      Damaged(name, "record " + std::to_string(i + 1) + " holds an amount that is not a number");
  return records;
}

std::vector<EntryRecord> ReadLedgerPostingFile(const std::string& path) {
  return ParseLedgerPostingFile(core::ReadWholeFile(path, core::kScheduleFileLimit), path);
}

std::vector<LedgerRecord> CondenseLedgerPostings(clientstore::ClientState& client,
                                                 const std::vector<EntryRecord>& records, int entrySign,
                                                 int highestCode, int suspenseCode) {
  core::TbFigures& tb = client.TbFigures;
  // The smaller bound keeps the row numbers inside both the code list and the TbFigures table.
  const int highest = std::min(highestCode, tb.HighestCode());
  ClearSummaryColumn(client, highest);
  std::vector<uint8_t> used(static_cast<size_t>(std::max(highest, 0)) + 1, 0);
  for (const EntryRecord& r : records) {
    const int c = TrialBalanceRow(std::abs(static_cast<int>(r.Code)), highest, suspenseCode);
    used[static_cast<size_t>(c)] = 1;
    // Sums stay unrounded here; Amount 120 with Vat 20 and sign -1 adds -100.
    tb.Ref(c, 0) += (r.Amount - r.Vat) * entrySign;
  }
  std::vector<LedgerRecord> lines;
  for (int c = 1; c <= highest; ++c) {
    // The flag decides, not the sum, so a code whose postings cancel out still gets a line of 0.
    if (!used[static_cast<size_t>(c)]) continue;
    LedgerRecord line;
    line.Code = static_cast<int16_t>(c);
    // The 0.1 lifts a sum stored just under a whole penny: 12.299999 gives 12.30, while 12.345
    // gives 12.34 and -12.345 gives -12.35.
    line.Amount = std::floor(tb.At(c, 0) * 100 + 0.1) / 100;
    lines.push_back(line);
  }
  return lines;
}

int LedgerOffsetOf(const clientstore::MainYearTables& t, int scheduleIndex) {
  int offset = 0;
  // With counts 3, 0 and 2 before it, schedule 4 has offset 5 and its first line is element 6, as
  // element 0 is not used.
  for (int i = 1; i < scheduleIndex; ++i) offset += t.Schedules[static_cast<size_t>(i)].LedgerCount;
  return offset;
}

void RemoveLedgerBlock(clientstore::ClientState& client, int scheduleIndex, int highestCode, int suspenseCode) {
  auto& t = client.Tables;
  CheckBlocks(t, scheduleIndex);
  const int offset = LedgerOffsetOf(t, scheduleIndex);
  const int n = t.Schedules[static_cast<size_t>(scheduleIndex)].LedgerCount;
  // These tests come before the first change, so a throw leaves the table and column 1 as they
  // were.
  if (n < 0 || offset < 0 || offset + n > t.LedgerCount || t.LedgerCount >= static_cast<int>(t.SummaryLedger.size()))
    throw core::AppError(core::kErrSubscript);
  const int highest = std::min(highestCode, client.TbFigures.HighestCode());
  auto first = t.SummaryLedger.begin() + offset + 1;
  for (auto it = first; it != first + n; ++it)
    client.TbFigures.Ref(TrialBalanceRow(it->Code, highest, suspenseCode), 1) -= it->Amount;
  std::move(first + n, t.SummaryLedger.begin() + t.LedgerCount + 1, first);
  std::fill(t.SummaryLedger.begin() + t.LedgerCount - n + 1, t.SummaryLedger.begin() + t.LedgerCount + 1,
            LedgerRecord{});
  t.LedgerCount -= n;
  t.Schedules[static_cast<size_t>(scheduleIndex)].LedgerCount = 0;
}

void InsertLedgerBlock(clientstore::ClientState& client, int scheduleIndex, const std::vector<LedgerRecord>& lines,
                       int highestCode, int suspenseCode) {
  auto& t = client.Tables;
  CheckBlocks(t, scheduleIndex);
  if (t.Schedules[static_cast<size_t>(scheduleIndex)].LedgerCount != 0) throw core::AppError(core::kErrSubscript);
  const int offset = LedgerOffsetOf(t, scheduleIndex);
  const int m = static_cast<int>(lines.size());
  // The limit on the sum also bounds m, so the int16_t cast at the end loses nothing.
  if (offset < 0 || offset > t.LedgerCount || t.LedgerCount + m > 32767) throw core::AppError(core::kErrSubscript);
  const size_t needed = static_cast<size_t>(t.LedgerCount + m) + 1;
  if (t.SummaryLedger.size() < needed) t.SummaryLedger.resize(needed);
  const int highest = std::min(highestCode, client.TbFigures.HighestCode());
  // Taken only after the resize, which may invalidate iterators.
  auto first = t.SummaryLedger.begin() + offset + 1;
  // Source and target overlap with the target higher up, so the move runs from the end; forwards
  // it would overwrite lines not yet moved.
  std::move_backward(first, t.SummaryLedger.begin() + t.LedgerCount + 1,
                     t.SummaryLedger.begin() + t.LedgerCount + 1 + m);
  std::copy(lines.begin(), lines.end(), first);
  for (const LedgerRecord& line : lines)
    client.TbFigures.Ref(TrialBalanceRow(line.Code, highest, suspenseCode), 1) += line.Amount;
  t.LedgerCount += m;
  t.Schedules[static_cast<size_t>(scheduleIndex)].LedgerCount = static_cast<int16_t>(m);
}

}  // namespace schedules
