#pragma once
// The fixed records kept in a year's main file and in schedule files: the schedule
// entry, the schedule directory entry, the Summary Ledger line, the calculation line
// and the format record. Each is read and written field by field, little-endian and
// packed; fixed text fields keep their full length in memory, blank-padded, so that a
// record read and written again is byte for byte the same.

#include <cstdint>
#include <string>

#include "core/FixedRecord.h"
#include "core/FormatRecord.h"

namespace clientstore {

using core::FormatRecord;
using core::ReadFormatRecord;
using core::WriteFormatRecord;

// Schedule types 1 .. 14, stored as the letters "A" .. "N".
inline constexpr int kScheduleTypeCount = 14;
inline char ScheduleTypeLetter(int type) { return static_cast<char>('@' + type); }
// The type of a letter, 0 when it is not "A" .. "N".
inline int ScheduleTypeOf(char letter) {
  return letter >= 'A' && letter <= 'N' ? letter - '@' : 0;
}

// One record of a schedule (56 bytes on disk).
struct EntryRecord {
  static constexpr size_t kSize = 56;
  static constexpr size_t kNarrativeLength = 34;
  // yymmdd as a number, 0 = no date; in the first record of a schedule file the
  // number of records of the file.
  float Date = 0;
  // Account code; negative = ticked (the account is the absolute value). In the two
  // control records the control code, 0 = none.
  int16_t Code = 0;
  double Amount = 0;  // pounds, in the schedule's own sense, VAT included
  double Vat = 0;     // the VAT part of Amount
  std::string Narrative = std::string(kNarrativeLength, ' ');

  bool operator==(const EntryRecord&) const = default;
};

// One entry of the schedule directory (32 bytes on disk).
struct ScheduleRecord {
  static constexpr size_t kSize = 32;
  static constexpr size_t kNameLength = 22;
  char TypeLetter = 'A';
  int16_t Number = 0;  // 1 .. 99, or yymm for a ledger schedule made from a posting file
  std::string Name = std::string(kNameLength, ' ');
  int16_t Period = 0;  // 0 whole year; n period n; -n period n reversed
  char Altered = ' ';  // "A" = changed since last output
  int16_t EntryCount = 0;   // records of its slice of Entries, control records included
  int16_t LedgerCount = 0;  // lines of its block of SummaryLedger

  bool operator==(const ScheduleRecord&) const = default;
};

// One Summary Ledger line (10 bytes on disk): a posted total, debit positive.
struct LedgerRecord {
  static constexpr size_t kSize = 10;
  int16_t Code = 0;
  double Amount = 0;

  bool operator==(const LedgerRecord&) const = default;
};

// One calculation line (41 bytes on disk).
struct CalcLine {
  static constexpr size_t kSize = 41;
  static constexpr size_t kFormulaLength = 31;
  int16_t Code = 0;  // target account code
  std::string Formula = std::string(kFormulaLength, ' ');
  double Result = 0;

  bool operator==(const CalcLine&) const = default;
};

// Readers throw AppError 62 when the bytes end inside the record.
EntryRecord ReadEntryRecord(core::RecordReader& in);
void WriteEntryRecord(core::RecordWriter& out, const EntryRecord& record);
ScheduleRecord ReadScheduleRecord(core::RecordReader& in);
void WriteScheduleRecord(core::RecordWriter& out, const ScheduleRecord& record);
LedgerRecord ReadLedgerRecord(core::RecordReader& in);
void WriteLedgerRecord(core::RecordWriter& out, const LedgerRecord& record);
CalcLine ReadCalcLine(core::RecordReader& in);
void WriteCalcLine(core::RecordWriter& out, const CalcLine& record);

}  // namespace clientstore
