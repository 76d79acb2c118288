#pragma once
// The main year file (named by the year code "ddmmyy"): the year's calculation lines,
// formats, schedule entries, schedule directory and Summary Ledger, in that order,
// with 16-bit little-endian counts and packed fixed records.
//
// The reader bounds every count by its table's capacity and by the bytes present,
// checks that the directory's slices and blocks add up to the entry and ledger
// counts, and that every account code lies within the code list; a file that fails
// any of these is refused whole (nothing is returned).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clientstore/ClientFiles.h"
#include "clientstore/ScheduleRecords.h"

namespace clientstore {

struct MainYearCapacities {
  int CalcLineCapacity = 150;
  int MaxFormats = 40;
  int EntryCapacity = 0;
  int ScheduleCapacity = 250;
  int LedgerCapacity = 3000;
  int HighestCode = 0;  // AccountRanges element 4
};

// The year's tables. Each vector is sized to its capacity + 1 (element 0 is the work
// record or unused) and the count says how many of elements 1 .. capacity are in use.
struct MainYearTables {
  std::vector<CalcLine> CalcLines;
  int CalcLineCount = 0;
  std::vector<FormatRecord> Formats;
  int FormatCount = 0;
  int LastFormat = 0;
  int TrailerFlag = 0;
  std::vector<EntryRecord> Entries;
  int EntryCount = 0;
  int CurrentScheduleType = 0;
  std::array<int16_t, 16> TypeListPositions{};  // elements 0 .. 13 are kept on file
  std::vector<ScheduleRecord> Schedules;
  int ScheduleCount = 0;
  std::vector<LedgerRecord> SummaryLedger;
  int LedgerCount = 0;
  int TrailerCount = 0;
  std::vector<int16_t> TrailerList;  // 1 .. TrailerCount

  // Empty tables sized to the capacities.
  void SizeTo(const MainYearCapacities& caps);
};

// Reads the main year file. Throws AppError 53 when it is missing; ClientFileError
// "Insufficient Data Memory (requires N. See Special codes (number 7) in manual"
// (title "Client " + clientRef, help topic 7090) when it holds more entries than
// EntryCapacity; AppError kErrDamagedFile naming the file for any other count out of
// range, an inconsistent directory, a code beyond the code list, a file that ends
// early or one larger than kMainYearFileLimit.
//
// A count of calculation lines, formats, schedules or ledger lines that the file does
// hold but the tables cannot is not damage: it throws MainYearCapacityError naming
// the client (title "Client " + clientRef, help topic 7160), and the file is to be
// left as it is.
//
// With recovery, the ledger line count is taken as the sum of the schedules'
// LedgerCount fields, and recovery tells whether the stored count differed (the file
// is then to be written again).
struct MainYearRecovery {
  bool LedgerCountDiffered = false;
  int StoredLedgerCount = 0;
};
class MainYearCapacityError : public ClientFileError {
 public:
  using ClientFileError::ClientFileError;
};
MainYearTables ReadMainYearFile(const std::string& path, const MainYearCapacities& caps,
                                const std::string& clientRef, MainYearRecovery* recovery = nullptr);
MainYearTables ParseMainYearFile(std::string_view bytes, const std::string& name,
                                 const MainYearCapacities& caps, const std::string& clientRef,
                                 MainYearRecovery* recovery = nullptr);

// Writes the tables. LastFormat is written as currentFormat when a format is open
// (currentFormat > 0); the reserved word as 0; the trailer as it was read.
void WriteMainYearFile(const std::string& path, const MainYearTables& tables, int currentFormat);
std::string MainYearFileBytes(const MainYearTables& tables, int currentFormat);

}  // namespace clientstore
