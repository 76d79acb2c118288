/*
 * Reads and writes a Format Contents entry field by field, makes new formats and entries with
 * their starting values, and gives numbered access to the option characters. The reader and the
 * writer take the fields in the same order, which is the layout on file, so a field changed in one
 * must be changed in the other.
 */
#include "formatting/FormatRecords.h"

#include "core/Error.h"

namespace formatting {

ContentsRecord ReadContentsRecord(core::RecordReader& in) {
  ContentsRecord r;
  auto ch = [&in] { return static_cast<char>(in.U8()); };
  r.LayoutFileName = in.Fixed(8);
  r.LayoutDescription = in.Fixed(45);
  r.Reserved53 = in.Fixed(16);
  r.FontSetCode = in.U8();
  r.ExcludeMark = ch();
  r.HeaderLines = in.I16();
  r.PagingStatus = ch();
  r.ContentsColumn = ch();
  r.LayoutStatus = ch();
  r.Reserved76 = ch();
  r.LineCount = in.I16();
  r.PageType = ch();
  r.PageNumber = in.I16();
  r.RoundingsMark = ch();
  r.NoteNumber = in.I16();
  r.NoteLetter = ch();
  r.FirstPage = in.U8();
  // A reserved field's number is its offset from 0: the fields above take 87 bytes, and the whole
  // record 168.
  r.Reserved87 = in.I16();
  r.TestFormula = in.Fixed(18);
  r.PageSettings = in.Fixed(kPageSettingsSize);
  r.Reserved164 = in.I16();
  r.Reserved166 = in.I16();
  return r;
}

void WriteContentsRecord(core::RecordWriter& out, const ContentsRecord& r) {
  auto ch = [&out](char c) { out.U8(static_cast<uint8_t>(c)); };
  out.Fixed(r.LayoutFileName, 8);
  out.Fixed(r.LayoutDescription, 45);
  out.Fixed(r.Reserved53, 16);
  out.U8(r.FontSetCode);
  ch(r.ExcludeMark);
  out.I16(r.HeaderLines);
  ch(r.PagingStatus);
  ch(r.ContentsColumn);
  ch(r.LayoutStatus);
  ch(r.Reserved76);
  out.I16(r.LineCount);
  ch(r.PageType);
  out.I16(r.PageNumber);
  ch(r.RoundingsMark);
  out.I16(r.NoteNumber);
  ch(r.NoteLetter);
  out.U8(r.FirstPage);
  out.I16(r.Reserved87);
  out.Fixed(r.TestFormula, 18);
  out.Fixed(r.PageSettings, kPageSettingsSize);
  out.I16(r.Reserved164);
  out.I16(r.Reserved166);
}

FormatRecord NewFormatRecord() {
  FormatRecord r;
  r.ContinuationText = "(cont.)    ";
  // Code 48 ('0') reads as neither flag and the blank third character as figure mode 1; 3 and 4
  // are the pound-sign positions.
  r.OptionCodes = "0  34";
  r.NoteLetterCase = "l";
  r.Roundings = "1          ";
  r.Reserved67 = "N";
  return r;
}

ContentsRecord NewContentsRecord() {
  ContentsRecord r;
  r.ContentsColumn = '1';
  r.PageType = 'P';
  r.FontSetCode = 2;
  return r;
}

int OptionCode(const FormatRecord& record, int position) {
  if (position < 1 || static_cast<size_t>(position) > record.OptionCodes.size()) return 0;
  // Without the cast a character above 127 would come out negative where char is signed.
  return static_cast<unsigned char>(record.OptionCodes[static_cast<size_t>(position - 1)]);
}

void SetOptionCode(FormatRecord& record, int position, int code) {
  if (position < 1 || position > 5 || code < 0 || code > 255) throw core::AppError(core::kErrInvalidCall);
  // Fills a short field with blanks to five first, so the assignment below stays in range.
  record.OptionCodes.resize(5, ' ');
  record.OptionCodes[static_cast<size_t>(position - 1)] = static_cast<char>(code);
}

}  // namespace formatting
