#pragma once
// A format (`FormatRecord`, 70 single-byte characters on file). It is kept in the main
// year file's format table and at the head of each format and saved-accounts file, so
// its one reader and writer live here for both.

#include <string>

#include "core/FixedRecord.h"

namespace core {

struct FormatRecord {
  static constexpr size_t kSize = 70;
  std::string FormatFileName = std::string(8, ' ');      // the format file is this + ".F"
  std::string MasterClient = std::string(8, ' ');        // blank when none
  std::string FormatDescription = std::string(21, ' ');
  std::string LockCode = std::string(1, ' ');            // reserved: written back as read
  std::string ContinuationText = std::string(11, ' ');   // text of the "<C>" field code
  // 1 Chr(2 x NarrowUnderlines + JustifyText), 2 Chr(ComparativeMode), 3 Chr(FigureMode),
  // 4 and 5 the digit of the pound-sign position in pence and rounded mode.
  std::string OptionCodes = std::string(5, ' ');
  std::string NoteLetterCase = std::string(1, ' ');      // "U" upper case, else lower
  std::string Reserved55 = std::string(1, ' ');
  std::string Roundings = std::string(11, ' ');          // a number, optionally ",1" or ",2"
  std::string Reserved67 = std::string(1, ' ');
  std::string Reserved68 = std::string(2, ' ');

  bool operator==(const FormatRecord&) const = default;
};

// Reads one record at the reader's position; a short file throws AppError 62.
inline FormatRecord ReadFormatRecord(RecordReader& in) {
  FormatRecord r;
  r.FormatFileName = in.Fixed(8);
  r.MasterClient = in.Fixed(8);
  r.FormatDescription = in.Fixed(21);
  r.LockCode = in.Fixed(1);
  r.ContinuationText = in.Fixed(11);
  r.OptionCodes = in.Fixed(5);
  r.NoteLetterCase = in.Fixed(1);
  r.Reserved55 = in.Fixed(1);
  r.Roundings = in.Fixed(11);
  r.Reserved67 = in.Fixed(1);
  r.Reserved68 = in.Fixed(2);
  return r;
}

inline void WriteFormatRecord(RecordWriter& out, const FormatRecord& r) {
  out.Fixed(r.FormatFileName, 8);
  out.Fixed(r.MasterClient, 8);
  out.Fixed(r.FormatDescription, 21);
  out.Fixed(r.LockCode, 1);
  out.Fixed(r.ContinuationText, 11);
  out.Fixed(r.OptionCodes, 5);
  out.Fixed(r.NoteLetterCase, 1);
  out.Fixed(r.Reserved55, 1);
  out.Fixed(r.Roundings, 11);
  out.Fixed(r.Reserved67, 1);
  out.Fixed(r.Reserved68, 2);
}

}  // namespace core
