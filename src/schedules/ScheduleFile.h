#pragma once
// The schedule types and the schedule file: one schedule's records on disk, named
// YearPrefix + type letter + two-digit number ("2503D05"). Record 1 is the
// VAT-control record, whose Date holds the number of records of the file; record 2
// the total-control record; then the entries.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "clientstore/ScheduleRecords.h"

namespace schedules {

using clientstore::EntryRecord;

// The names of the schedule types 1 .. 14 and "Esc" as element 15; type 11 is
// "Creditors & Stocks" in the QC edition.
std::array<std::string, 16> StandardScheduleTypeNames(std::string_view programVersion);

// The sign that turns a keyed amount into a trial-balance amount: -1 for Sales
// Ledger, Sales, Bank Receipts, Cash Receipts and Debtors & Prepayments; +1 otherwise.
int ScheduleSign(int scheduleType);

// The two-character number text of a schedule: the last two characters of its signed
// number text, a leading blank becoming "0" (5 -> "05", 12 -> "12", 2503 -> "03").
std::string ScheduleNumberText(int number);
// YearPrefix + type letter + number text.
std::string ScheduleFileNameOf(std::string_view yearPrefix, char typeLetter, int number);

// Reads a schedule file: its first record's Date gives the number of records (at
// least the two control records; records after them are not part of it). Throws
// AppError 53 when missing, kErrDamagedFile naming the file when the count is not a
// whole number from 2 to the records present or maxRecords, or when the file is larger
// than kScheduleFileLimit. Codes are kept as stored: a code beyond the highest is
// bounded where it is used (it posts to the suspense code), so one stray code never
// makes a whole schedule unreadable.
std::vector<EntryRecord> ReadScheduleFile(const std::string& path, int maxRecords);
std::vector<EntryRecord> ParseScheduleFile(std::string_view bytes, const std::string& name, int maxRecords);

// Writes the records (two control records first); record 1's Date is set to their
// number. Throws AppError kErrOverflow, writing nothing, when an Amount or Vat is not
// a finite number, which the reader would refuse.
void WriteScheduleFile(const std::string& path, std::vector<EntryRecord> records);
std::string ScheduleFileBytes(std::vector<EntryRecord> records);

}  // namespace schedules
