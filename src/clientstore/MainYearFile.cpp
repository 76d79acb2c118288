/*
 * Turns the bytes of a main year file into MainYearTables and back. Parsing walks one RecordReader
 * from front to back: each count is checked before its records are read, and the schedule
 * directory is compared with the totals once the ledger lines are in. Writing emits the same
 * sections in the same order, so a change to one side needs its mirror in the other. Records
 * occupy elements 1 to count in memory, and element 0 is not stored.
 */
#include "clientstore/MainYearFile.h"

#include <algorithm>

#include <cstdlib>

#include "clientstore/ClientFiles.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/TextFile.h"

namespace clientstore {
namespace {

[[noreturn]] void Damaged(const std::string& name, const std::string& why) {
  throw core::AppError(core::kErrDamagedFile, "Damaged file " + name + ": " + why);
}

// A count of records present in a whole file that the tables cannot hold: the file is
// not damaged, it only does not fit this installation.
[[noreturn]] void OverCapacity(const std::string& clientRef, long count, const char* what, int capacity) {
  // The error number is the one real damage carries, so only the exception type tells a caller
  // that the file itself is sound.
  throw MainYearCapacityError(core::kErrDamagedFile,
                              "The main year file of client " + clientRef + " holds " + std::to_string(count) + " " +
                                  what + ", more than the " + std::to_string(capacity) +
                                  " this installation can hold. The file is left as it is.",
                              "Client " + clientRef, 7160);
}

// A count of records that must follow: not negative and no more records than bytes
// remain (else the file is damaged), and 0 .. capacity (else it does not fit).
int CheckedCount(core::RecordReader& in, const std::string& name, const std::string& clientRef, long count,
                 const char* what, int capacity, size_t recordSize) {
  // The sign is tested first because the cast below would turn -1 into a huge number. Damage is
  // tested before capacity: 300 schedules against a capacity of 250 are reported as too many only
  // if the bytes for all 300 are there.
  if (count < 0) Damaged(name, std::to_string(count) + " " + what);
  if (static_cast<unsigned long>(count) * recordSize > in.Remaining())
    Damaged(name, "it ends inside its " + std::string(what));
  if (count > capacity) OverCapacity(clientRef, count, what, capacity);
  return static_cast<int>(count);
}

int ReadCount(core::RecordReader& in, const std::string& name, const std::string& clientRef, const char* what,
              int capacity, size_t recordSize) {
  // The count is read while the arguments are evaluated, so the bytes remaining that CheckedCount
  // sees already exclude the count's own two.
  return CheckedCount(in, name, clientRef, in.I16(), what, capacity, recordSize);
}

// Slices and blocks of the directory must add up exactly, or every later offset
// would address the wrong records.
void CheckDirectory(const MainYearTables& t, const std::string& name) {
  long entries = 0, ledger = 0;
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    const ScheduleRecord& s = t.Schedules[i];
    if (ScheduleTypeOf(s.TypeLetter) == 0)
      Damaged(name, "schedule " + std::to_string(i) + " has no valid type");
    // A schedule has no records or at least two. Refusing negative counts one by one also keeps a
    // -3 and a +3 from cancelling out in the sums.
    if (s.EntryCount < 0 || s.EntryCount == 1)
      Damaged(name, "schedule " + std::to_string(i) + " has " + std::to_string(s.EntryCount) + " records");
    if (s.LedgerCount < 0)
      Damaged(name, "schedule " + std::to_string(i) + " has " + std::to_string(s.LedgerCount) + " ledger lines");
    entries += s.EntryCount;
    ledger += s.LedgerCount;
  }
  // Schedules of 4, 0 and 6 records need a file count of exactly 10.
  if (entries != t.EntryCount)
    Damaged(name, "the schedules hold " + std::to_string(entries) + " records, the file " + std::to_string(t.EntryCount));
  if (ledger != t.LedgerCount)
    Damaged(name, "the schedules hold " + std::to_string(ledger) + " ledger lines, the file " +
                      std::to_string(t.LedgerCount));
}

}  // namespace

// Drops whatever the tables held, counts and flags included. A capacity of 150 gives 151 elements,
// a negative one gives just element 0.
void MainYearTables::SizeTo(const MainYearCapacities& caps) {
  *this = MainYearTables{};
  // Every table keeps its element 0 (the work record) whatever a capacity says.
  auto size = [](int capacity) { return static_cast<size_t>(std::max(capacity, 0)) + 1; };
  CalcLines.assign(size(caps.CalcLineCapacity), CalcLine{});
  Formats.assign(size(caps.MaxFormats), FormatRecord{});
  Entries.assign(size(caps.EntryCapacity), EntryRecord{});
  Schedules.assign(size(caps.ScheduleCapacity), ScheduleRecord{});
  SummaryLedger.assign(size(caps.LedgerCapacity), LedgerRecord{});
  // The trailer has no capacity setting; the parser enlarges this list when the file has one.
  TrailerList.assign(1, 0);
}

// The tables are built locally, so a throw hands over none of them. The recovery fields are filled
// before the last checks and count only when the call returns.
MainYearTables ParseMainYearFile(std::string_view bytes, const std::string& name,
                                 const MainYearCapacities& caps, const std::string& clientRef,
                                 MainYearRecovery* recovery) {
  core::RecordReader in(bytes, name);
  MainYearTables t;
  t.SizeTo(caps);

  t.CalcLineCount = ReadCount(in, name, clientRef, "calculation lines", caps.CalcLineCapacity, CalcLine::kSize);
  for (int i = 1; i <= t.CalcLineCount; ++i) {
    t.CalcLines[i] = ReadCalcLine(in);
  }
  t.FormatCount = ReadCount(in, name, clientRef, "formats", caps.MaxFormats, FormatRecord::kSize);
  for (int i = 1; i <= t.FormatCount; ++i) t.Formats[i] = ReadFormatRecord(in);
  t.LastFormat = in.I16();
  // The bound is the table's capacity, not the number of formats read: with 3 formats and room for
  // 40, a last format of 40 passes.
  if (t.LastFormat < 0 || t.LastFormat > caps.MaxFormats)
    Damaged(name, "last format " + std::to_string(t.LastFormat) + " is out of range");
  in.I16();  // reserved
  t.TrailerFlag = in.I16();

  // The count is looked at ahead of the common check so that too many entries get their own
  // message, even when the bytes for them are absent.
  int entryCount = in.I16();
  if (entryCount > caps.EntryCapacity)
    throw ClientFileError(core::kErrDamagedFile,
                          "Insufficient Data Memory (requires" + core::NumberText(static_cast<long long>(entryCount)) +
                              ". See Special codes (number 7) in manual",
                          "Client " + clientRef, 7090);
  // Steps back over the two bytes so that ReadCount reads the count again and applies the sign and
  // length checks.
  in.Seek(in.Position() - 2);
  t.EntryCount = ReadCount(in, name, clientRef, "schedule records", caps.EntryCapacity, EntryRecord::kSize);
  for (int i = 1; i <= t.EntryCount; ++i) {
    t.Entries[i] = ReadEntryRecord(in);
  }
  t.CurrentScheduleType = in.I16();
  if (t.CurrentScheduleType < 0 || t.CurrentScheduleType > kScheduleTypeCount)
    Damaged(name, "schedule type " + std::to_string(t.CurrentScheduleType) + " is out of range");
  for (int k = 0; k < kScheduleTypeCount; ++k) t.TypeListPositions[k] = in.I16();

  t.ScheduleCount = ReadCount(in, name, clientRef, "schedules", caps.ScheduleCapacity, ScheduleRecord::kSize);
  for (int i = 1; i <= t.ScheduleCount; ++i) t.Schedules[i] = ReadScheduleRecord(in);
  if (recovery) {
    // The schedules say how many ledger lines follow; a stored count that differs is
    // reported, not trusted.
    long sum = 0;
    // A negative count adds nothing here: 4, -2 and 3 sum to 7, and CheckDirectory refuses the
    // schedule with -2 afterwards.
    for (int i = 1; i <= t.ScheduleCount; ++i) sum += std::max<long>(t.Schedules[i].LedgerCount, 0);
    // The stored count must be consumed even though the sum replaces it, since the ledger records
    // start right behind it.
    recovery->StoredLedgerCount = in.I16();
    recovery->LedgerCountDiffered = recovery->StoredLedgerCount != sum;
    t.LedgerCount = CheckedCount(in, name, clientRef, sum, "Summary Ledger lines", caps.LedgerCapacity,
                                 LedgerRecord::kSize);
  } else {
    // Without recovery, a stored count that disagrees with the schedules is refused as damage by
    // CheckDirectory.
    t.LedgerCount = ReadCount(in, name, clientRef, "Summary Ledger lines", caps.LedgerCapacity, LedgerRecord::kSize);
  }
  for (int i = 1; i <= t.LedgerCount; ++i) {
    t.SummaryLedger[i] = ReadLedgerRecord(in);
  }
  CheckDirectory(t, name);

  if (t.TrailerFlag > 0) {
    // INT16_MAX is the most a 16-bit count can say, so only the sign and the bytes left limit the
    // trailer; 2 is the size of one value.
    t.TrailerCount = ReadCount(in, name, clientRef, "trailer values", INT16_MAX, 2);
    t.TrailerList.resize(static_cast<size_t>(t.TrailerCount) + 1);
    for (int i = 1; i <= t.TrailerCount; ++i) t.TrailerList[i] = in.I16();
  }
  // Anything after the last section is ignored.
  return t;
}

MainYearTables ReadMainYearFile(const std::string& path, const MainYearCapacities& caps,
                                const std::string& clientRef, MainYearRecovery* recovery) {
  return ParseMainYearFile(core::ReadWholeFile(path, core::kMainYearFileLimit), path, caps, clientRef, recovery);
}

std::string MainYearFileBytes(const MainYearTables& t, int currentFormat) {
  // Strictly less, because element 0 is not counted: a vector of 151 holds at most 150 records.
  auto fits = [](int count, size_t size) { return count >= 0 && static_cast<size_t>(count) < size; };
  if (!fits(t.CalcLineCount, t.CalcLines.size()) || !fits(t.FormatCount, t.Formats.size()) ||
      !fits(t.EntryCount, t.Entries.size()) || !fits(t.ScheduleCount, t.Schedules.size()) ||
      !fits(t.LedgerCount, t.SummaryLedger.size()) ||
      (t.TrailerFlag > 0 && !fits(t.TrailerCount, t.TrailerList.size())))
    throw core::AppError(core::kErrInvalidCall, "The year's tables are inconsistent");
  core::RecordWriter out;
  // Only a size hint: 64 covers the single words, and a long trailer makes the buffer grow.
  out.Bytes().reserve(64 + t.CalcLineCount * CalcLine::kSize + t.FormatCount * FormatRecord::kSize +
                      t.EntryCount * EntryRecord::kSize + t.ScheduleCount * ScheduleRecord::kSize +
                      t.LedgerCount * LedgerRecord::kSize);
  out.I16(static_cast<int16_t>(t.CalcLineCount));
  for (int i = 1; i <= t.CalcLineCount; ++i) WriteCalcLine(out, t.CalcLines[i]);
  out.I16(static_cast<int16_t>(t.FormatCount));
  for (int i = 1; i <= t.FormatCount; ++i) WriteFormatRecord(out, t.Formats[i]);
  // With format 3 open and LastFormat 7 the file gets 3; with none open it gets 7. The tables in
  // memory keep their 7.
  out.I16(static_cast<int16_t>(currentFormat > 0 ? currentFormat : t.LastFormat));
  // The reserved word must be written, or the parser would take the trailer flag for it.
  out.I16(0);
  out.I16(static_cast<int16_t>(t.TrailerFlag));
  out.I16(static_cast<int16_t>(t.EntryCount));
  for (int i = 1; i <= t.EntryCount; ++i) WriteEntryRecord(out, t.Entries[i]);
  out.I16(static_cast<int16_t>(t.CurrentScheduleType));
  for (int k = 0; k < kScheduleTypeCount; ++k) out.I16(t.TypeListPositions[k]);
  out.I16(static_cast<int16_t>(t.ScheduleCount));
  for (int i = 1; i <= t.ScheduleCount; ++i) WriteScheduleRecord(out, t.Schedules[i]);
  out.I16(static_cast<int16_t>(t.LedgerCount));
  for (int i = 1; i <= t.LedgerCount; ++i) WriteLedgerRecord(out, t.SummaryLedger[i]);
  // The same test as in the parser; without the flag, not even a zero count is written.
  if (t.TrailerFlag > 0) {
    out.I16(static_cast<int16_t>(t.TrailerCount));
    for (int i = 1; i <= t.TrailerCount; ++i) out.I16(t.TrailerList[i]);
  }
  return std::move(out.Bytes());
}

void WriteMainYearFile(const std::string& path, const MainYearTables& tables, int currentFormat) {
  // The bytes are complete before the file is touched, so inconsistent tables throw and leave the
  // existing file alone.
  core::WriteFileAtomically(path, MainYearFileBytes(tables, currentFormat));
}

}  // namespace clientstore
