#pragma once
// A format (`FormatRecord`, 70 bytes on file) and one Format Contents entry
// (`ContentsRecord`, 168 bytes on file). Text fields are held at their full fixed width,
// blank-padded, exactly as stored, so that a record read and written back is the same
// bytes; reserved fields are kept as read and never interpreted.

#include <cstdint>
#include <string>

#include "core/FixedRecord.h"
#include "core/FormatRecord.h"

namespace formatting {

using core::FormatRecord;
using core::ReadFormatRecord;
using core::WriteFormatRecord;

inline constexpr size_t kFormatRecordSize = FormatRecord::kSize;
inline constexpr size_t kContentsRecordSize = 168;
inline constexpr size_t kPageSettingsSize = 57;

struct ContentsRecord {
  std::string LayoutFileName = std::string(8, ' ');  // the layout file is this + ".L"
  std::string LayoutDescription = std::string(45, ' ');
  std::string Reserved53 = std::string(16, ' ');
  uint8_t FontSetCode = 0;     // 1..FontSetCount; 0 or out of range means font set 2
  char ExcludeMark = ' ';      // "X" = excluded from the accounts
  int16_t HeaderLines = 0;
  char PagingStatus = ' ';     // "I" paged, "X" not paged
  char ContentsColumn = ' ';   // "1" main, "2" notes, "3" sub-notes, "4" continuation
  char LayoutStatus = ' ';     // "S" locked, "M" master client's, "s" the client's own copy
  char Reserved76 = ' ';
  int16_t LineCount = 0;       // formed lines (0 = not formed); in a layout file: stored lines
  char PageType = ' ';         // "P", "B", "C", "F", "A", "E", or Chr(90 + n)
  int16_t PageNumber = 0;      // printed number of the entry's first page
  char RoundingsMark = ' ';    // "Z" = a layout file carries layout roundings after the record
  int16_t NoteNumber = 0;
  char NoteLetter = ' ';
  uint8_t FirstPage = 0;       // index of the first page holding a row of the entry; 0 = none
  int16_t Reserved87 = 0;
  std::string TestFormula = std::string(18, ' ');
  std::string PageSettings = std::string(kPageSettingsSize, ' ');
  int16_t Reserved164 = 0;
  int16_t Reserved166 = 0;

  bool operator==(const ContentsRecord&) const = default;
};

// Read one record at the reader's position; a short file throws AppError 62.
ContentsRecord ReadContentsRecord(core::RecordReader& in);
void WriteContentsRecord(core::RecordWriter& out, const ContentsRecord& record);

// A new format: continuation text "(cont.)", options "0", blank, blank, "3", "4",
// roundings "1", the reserved character at 67 "N".
FormatRecord NewFormatRecord();
// A new entry: column "1", page type "P", font set 2.
ContentsRecord NewContentsRecord();

// The character code of options position 1 to 5 (0 when the field is shorter).
int OptionCode(const FormatRecord& record, int position);
void SetOptionCode(FormatRecord& record, int position, int code);

}  // namespace formatting
