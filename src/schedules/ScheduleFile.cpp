/*
 * Turns a schedule's records into file bytes and back, and builds the file name they are kept
 * under. Reading goes from ReadScheduleFile, which loads the bytes, to ParseScheduleFile, which
 * checks the count in the first record before it decodes the others. Writing goes the other way:
 * ScheduleFileBytes stamps the count and checks the amounts, and WriteScheduleFile puts the
 * finished bytes on disk. The functions keep no state between calls.
 */
#include "schedules/ScheduleFile.h"

#include <cmath>
#include <cstdlib>

#include "core/Error.h"
#include "core/Files.h"
#include "core/TextFile.h"

namespace schedules {
namespace {

[[noreturn]] void Damaged(const std::string& name, const std::string& why) {
  throw core::AppError(core::kErrDamagedFile, "Damaged file " + name + ": " + why);
}

}  // namespace

std::array<std::string, 16> StandardScheduleTypeNames(std::string_view programVersion) {
  return {"",
          "Opening Balances",
          "Sales Ledger",
          "Purchase Ledger",
          "Sales",
          "Bank Receipts",
          "Cash Receipts",
          "Purchases",
          "Bank Payments",
          "Cash Payments",
          "Debtors & Prepayments",
          programVersion == "QC" ? "Creditors & Stocks" : "Creditors & Accruals",
          "Journals",
          "Calculations",
          "Non-accounting Figures",
          "Esc"};
}

int ScheduleSign(int scheduleType) {
  switch (scheduleType) {
    case 2: case 4: case 5: case 6: case 10:
      return -1;
    default:
      return 1;
  }
}

std::string ScheduleNumberText(int number) {
  std::string text = core::NumberText(static_cast<long long>(number));
  text = text.substr(text.size() - 2);
  if (text[0] == ' ') text[0] = '0';
  return text;
}

std::string ScheduleFileNameOf(std::string_view yearPrefix, char typeLetter, int number) {
  return std::string(yearPrefix) + typeLetter + ScheduleNumberText(number);
}

std::vector<EntryRecord> ParseScheduleFile(std::string_view bytes, const std::string& name, int maxRecords) {
  // The division drops an incomplete record at the end, so the claimed count is compared with
  // whole records alone.
  const size_t present = bytes.size() / EntryRecord::kSize;
  if (present < 2) Damaged(name, "it holds no control records");
  core::RecordReader in(bytes, name);
  EntryRecord first = clientstore::ReadEntryRecord(in);
  double count = first.Date;
  // The condition is negated as a whole so that a NaN count, for which every comparison is false,
  // is refused as well. With 10 records present, a count of 8 is accepted and the last two are
  // ignored, while 11 or 7.5 is refused.
  if (!(count >= 2 && count == std::floor(count) && count <= static_cast<double>(present) && count <= maxRecords))
    Damaged(name, "its first record claims " + core::NumberText(count) + " records of " +
                      std::to_string(present));
  std::vector<EntryRecord> records;
  records.reserve(static_cast<size_t>(count));
  records.push_back(std::move(first));
  // Starts at 1 because the reader has already moved past the first record to get the count.
  for (size_t i = 1; i < static_cast<size_t>(count); ++i) records.push_back(clientstore::ReadEntryRecord(in));
  return records;
}

std::vector<EntryRecord> ReadScheduleFile(const std::string& path, int maxRecords) {
  return ParseScheduleFile(core::ReadWholeFile(path, core::kScheduleFileLimit), path, maxRecords);
}

std::string ScheduleFileBytes(std::vector<EntryRecord> records) {
  if (records.size() < 2) throw core::AppError(core::kErrInvalidCall, "A schedule file needs its two control records");
  // The vector is a copy owned by this function, so the caller's records keep their own Date.
  records[0].Date = static_cast<float>(records.size());
  // The reader refuses a file holding an amount that is not a finite number as
  // damaged: such a file is never written.
  for (size_t i = 0; i < records.size(); ++i)
    if (!std::isfinite(records[i].Amount) || !std::isfinite(records[i].Vat))
      throw core::AppError(core::kErrOverflow, "Record " + std::to_string(i + 1) +
                                                   " of the schedule holds an amount too large to write");
  core::RecordWriter out;
  out.Bytes().reserve(records.size() * EntryRecord::kSize);
  for (const EntryRecord& r : records) clientstore::WriteEntryRecord(out, r);
  return std::move(out.Bytes());
}

void WriteScheduleFile(const std::string& path, std::vector<EntryRecord> records) {
  // The bytes are built before the write begins, so a refused record leaves an existing file as it
  // was.
  core::WriteFileAtomically(path, ScheduleFileBytes(std::move(records)));
}

}  // namespace schedules
