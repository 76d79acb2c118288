/*
 * Turns the control file and the code list of a client folder into values and back. Reading loads
 * the whole file under a size limit, passes the bytes to a parser and returns a value only when
 * every check has passed. Writing runs the other way: the complete bytes are built and checked in
 * memory first, so a refused value throws before the file on disk is touched. The control file is
 * text read line by line in a fixed order, while the code list is a run of equal records in which
 * the account code is the position and is not stored.
 */
#include "clientstore/ClientFiles.h"

#include <cstdint>

#include "clientstore/TextNumbers.h"
#include "core/FixedRecord.h"
#include "core/Files.h"
#include "core/TextFile.h"

namespace clientstore {
namespace {

constexpr size_t kWidthTestSize = 60000;
constexpr size_t kNameLimit = 40;

[[noreturn]] void Damaged(const std::string& name, const std::string& why) {
  throw core::AppError(core::kErrDamagedFile, "Damaged file " + name + ": " + why);
}

// True for an empty text too, so callers must test the length themselves.
bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Needs digits at both positions; IsValidYearCode tests that before it calls this.
int TwoDigits(std::string_view text, size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

// Removes spaces only, at both ends; a text of nothing but spaces gives an empty string.
std::string TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// The name takes what the other fields leave: two bytes of carry-forward code and one of lock
// letter. That gives 45 bytes for 3-digit codes and 37 for 4-digit codes.
int NameFieldLength(int codeWidth) { return CodeListRecordLength(codeWidth) - 3; }

void CheckWidth(int codeWidth) {
  if (codeWidth != 3 && codeWidth != 4)
    throw core::AppError(core::kErrInvalidCall, "Code width must be 3 or 4");
}

// Also used for a single code before its offset is worked out: code 0 would make the unsigned
// subtraction in WriteCodeListRecord wrap round.
void CheckHighestCode(int highestCode) {
  if (highestCode < 1 || highestCode > INT16_MAX)
    throw core::AppError(core::kErrInvalidCall, "Highest account code out of range");
}

}  // namespace

bool IsRealDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 has none.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

// The length and digit tests come first because TwoDigits relies on both. "290200" is read as 29
// February 2000 and passes; "290201" fails because 2001 is not a leap year.
bool IsValidYearCode(std::string_view yearCode) {
  if (yearCode.size() != 6 || !AllDigits(yearCode)) return false;
  int yy = TwoDigits(yearCode, 4);
  return IsRealDate(yy >= 50 ? 1900 + yy : 2000 + yy, TwoDigits(yearCode, 2), TwoDigits(yearCode, 0));
}

// Puts the year before the month, so "311299" gives "9912". A code shorter than six characters
// gives an empty string, and nothing else about it is checked here.
std::string YearPrefixOf(std::string_view yearCode) {
  if (yearCode.size() < 6) return {};
  return std::string(yearCode.substr(4, 2)) + std::string(yearCode.substr(2, 2));
}

// "311299" gives "991231D". The length is tested here as well, since otherwise a short code would
// still produce a name ending in "D".
std::string DatabaseFileNameOf(std::string_view yearCode) {
  if (yearCode.size() < 6) return {};
  return YearPrefixOf(yearCode) + std::string(yearCode.substr(0, 2)) + "D";
}

// --- Control file ---------------------------------------------------------------

ClientControl ParseClientControlFile(std::string_view bytes, const std::string& name, int maxYears) {
  core::TextFileReader in(bytes);
  in.SetName(name);
  ClientControl c;
  auto clientName = in.Line();
  if (!clientName) Damaged(name, "the file is empty");
  c.ClientName = *clientName;
  auto count = in.Integer(1, maxYears);
  if (!count) Damaged(name, "no year count");
  c.YearCount = static_cast<int>(*count);
  // The upper bound is the count just read, so the current year always points at a year that the
  // loop below fills.
  auto index = in.Integer(1, c.YearCount);
  if (!index) Damaged(name, "no current year");
  c.CurrentYearIndex = static_cast<int>(*index);
  // One element more than the count, because years are numbered from 1 and element 0 stays unused.
  c.YearCodes.assign(c.YearCount + 1, std::string());
  c.YearFlags.assign(c.YearCount + 1, 0);
  for (int y = 1; y <= c.YearCount; ++y) {
    auto code = in.Line();
    if (!code) Damaged(name, "it ends before year " + std::to_string(y));
    if (!IsValidYearCode(*code)) Damaged(name, "year " + std::to_string(y) + " has no valid year-end \"" + *code + "\"");
    auto flag = in.Integer(INT16_MIN, INT16_MAX);
    if (!flag) Damaged(name, "it ends before the flag of year " + std::to_string(y));
    c.YearCodes[y] = *code;
    c.YearFlags[y] = static_cast<int>(*flag);
  }
  return c;
}

ClientControl ReadClientControlFile(const std::string& path, int maxYears) {
  return ParseClientControlFile(core::ReadWholeFile(path, core::kClientControlFileLimit), path, maxYears);
}

std::string ClientControlFileBytes(const ClientControl& c) {
  // The vectors must reach element YearCount, so their size has to be greater than the count; this
  // keeps the loop below within bounds.
  if (c.YearCount < 1 || c.CurrentYearIndex < 1 || c.CurrentYearIndex > c.YearCount ||
      c.YearCodes.size() <= static_cast<size_t>(c.YearCount) || c.YearFlags.size() <= static_cast<size_t>(c.YearCount))
    throw core::AppError(core::kErrInvalidCall, "The year list of the client is inconsistent");
  core::TextFileWriter out;
  out.Line(c.ClientName);
  out.Line(PrintedNumber(static_cast<long long>(c.YearCount)));
  out.Line(PrintedNumber(static_cast<long long>(c.CurrentYearIndex)));
  for (int y = 1; y <= c.YearCount; ++y) {
    // The same test as on reading, so that no year is written which the parser would then refuse.
    if (!IsValidYearCode(c.YearCodes[y]))
      throw core::AppError(core::kErrInvalidCall, "Invalid year code \"" + c.YearCodes[y] + "\"");
    out.Line(c.YearCodes[y]);
    out.Line(PrintedNumber(static_cast<long long>(c.YearFlags[y])));
  }
  return out.Bytes();
}

void WriteClientControlFile(const std::string& path, const ClientControl& control) {
  core::WriteFileAtomically(path, ClientControlFileBytes(control));
}

// --- Code list ------------------------------------------------------------------

int CodeListRecordLength(int codeWidth) { return codeWidth == 4 ? 40 : 48; }

// A size of exactly 60000 passes for both widths. That is 1250 records of 48 bytes or 1500 of 40,
// so a 3-digit list holds at most 1250 records and a 4-digit list at least 1500.
void CheckCodeListWidth(size_t fileSize, int codeWidth, const std::string& programVersion) {
  std::string title = "Program version " + programVersion;
  if (codeWidth == 3 && fileSize > kWidthTestSize)
    throw ClientFileError(core::kErrDamagedFile, "This is a 4 digit code client", title, 7060);
  if (codeWidth == 4 && fileSize < kWidthTestSize)
    throw ClientFileError(core::kErrDamagedFile, "This is a 3 digit code client", title, 7060);
}

core::CodeList ParseCodeListFile(std::string_view bytes, int codeWidth, int highestCode,
                                 const std::string& programVersion) {
  CheckWidth(codeWidth);
  CheckHighestCode(highestCode);
  // Comes before any record is cut out: with the wrong record length every record after the first
  // would start at the wrong offset.
  CheckCodeListWidth(bytes.size(), codeWidth, programVersion);
  const size_t length = static_cast<size_t>(CodeListRecordLength(codeWidth));
  const size_t nameLength = static_cast<size_t>(NameFieldLength(codeWidth));
  core::CodeList codes(static_cast<size_t>(highestCode) + 1);
  // Only whole records count; a short file leaves the later codes empty.
  size_t available = bytes.size() / length;
  for (int code = 1; code <= highestCode && static_cast<size_t>(code) <= available; ++code) {
    // Code 1 sits at offset 0, so with 48-byte records code 5 starts at 192. The fields must be
    // read in the order AppendCodeRecord writes them.
    core::RecordReader r(bytes.substr((code - 1) * length, length));
    core::CodeRecord& rec = codes[code];
    // Trimmed before the cut, so leading blanks do not use up the 40 characters. The cut matters
    // only for 3-digit codes, whose field is 45 bytes wide.
    rec.name = TrimBlanks(r.Fixed(nameLength)).substr(0, kNameLimit);
    rec.cfCode = r.I16();
    rec.lockType = static_cast<char>(r.U8());
  }
  return codes;
}

core::CodeList ReadCodeListFile(const std::string& path, int codeWidth, int highestCode,
                                const std::string& programVersion) {
  return ParseCodeListFile(core::ReadWholeFile(path, core::kCodeListFileLimit), codeWidth, highestCode, programVersion);
}

namespace {

// The carry-forward code is tested before the cast, which would otherwise quietly store a
// different number.
void AppendCodeRecord(core::RecordWriter& w, const core::CodeRecord& rec, int codeWidth) {
  if (rec.cfCode < INT16_MIN || rec.cfCode > INT16_MAX)
    throw core::AppError(core::kErrOverflow, "Carry-forward code out of range");
  w.Fixed(rec.name, static_cast<size_t>(NameFieldLength(codeWidth)));
  w.I16(static_cast<int16_t>(rec.cfCode));
  w.U8(static_cast<uint8_t>(rec.lockType));
}

}  // namespace

std::string CodeListFileBytes(const core::CodeList& codes, int codeWidth) {
  CheckWidth(codeWidth);
  core::RecordWriter w;
  w.Bytes().reserve(codes.size() * CodeListRecordLength(codeWidth));
  // Starts at 1 because element 0 has no record in the file; an empty list gives no bytes.
  for (size_t code = 1; code < codes.size(); ++code) AppendCodeRecord(w, codes[code], codeWidth);
  return std::move(w.Bytes());
}

void WriteCodeListFile(const std::string& path, const core::CodeList& codes, int codeWidth) {
  core::WriteFileAtomically(path, CodeListFileBytes(codes, codeWidth));
}

// Reads the whole file, changes one record in memory and writes everything back, so the other
// complete records keep their bytes. The file must already exist in a readable form.
void WriteCodeListRecord(const std::string& path, int code, const core::CodeRecord& record,
                         int codeWidth) {
  CheckWidth(codeWidth);
  CheckHighestCode(code);
  std::string bytes = core::ReadWholeFile(path, core::kCodeListFileLimit);
  const size_t length = static_cast<size_t>(CodeListRecordLength(codeWidth));
  core::RecordWriter w;
  AppendCodeRecord(w, record, codeWidth);
  size_t at = (static_cast<size_t>(code) - 1) * length;
  if (bytes.size() < at + length) {
    // Records between the old end and this one become empty records.
    core::RecordWriter empty;
    AppendCodeRecord(empty, core::CodeRecord{}, codeWidth);
    // Drops an incomplete last record so that the empty ones start on a record boundary. With
    // 40-byte records, code 5 and a file of 90 bytes, the file is cut to 80, filled to 160 and
    // extended to 200 before the new record goes in at 160.
    bytes.resize(bytes.size() - bytes.size() % length);
    while (bytes.size() < at) bytes += empty.Bytes();
    bytes.resize(at + length);
  }
  bytes.replace(at, length, w.Bytes());
  core::WriteFileAtomically(path, bytes);
}

}  // namespace clientstore
