#pragma once
// The text-file convention of every settings and client text file: one value a line,
// CR LF line ends, single-byte text; a number that is not negative is written with a
// leading blank. Values are read back one by one in the order they were written; a
// file that ends early simply yields no more values, so a caller keeps the values it
// could not read. The reader keeps the file's bytes once and cuts each line when it is
// asked for, so a file of many short lines takes no more memory than its size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileLimits.h"

namespace core {

// The number a text begins with, read as the system reads numbers: blanks are
// skipped anywhere, reading stops at the first character that cannot continue the
// number, and a text without one reads as 0.
double Val(std::string_view text);

// The whole number `text` holds, rounded half to even, when it lies in [low, high];
// throws AppError (kErrDamagedFile) naming `where` (the file and the place in it) when
// it does not.
long long WholeNumberIn(std::string_view text, long long low, long long high, const std::string& where);

// A number as the text files write it: a leading blank when not negative, no
// trailing blank; whole numbers without a point, others with up to 15 significant
// digits and no leading zero before the point (" .5", "-.25").
std::string NumberText(double value);
std::string NumberText(long long value);
// A whole number as a print line writes it: the sign's place (a blank when not
// negative), the digits and one trailing blank (" 2 ", "-3 ").
std::string PrintedNumberText(long long value);

// The number of lines a TextFileReader finds in the bytes.
size_t CountLines(std::string_view bytes);

class TextFileReader {
 public:
  // Reads from a copy of the bytes.
  explicit TextFileReader(std::string_view bytes);
  // Reads the file; throws AppError (53 "File not found" ...) when it cannot be read,
  // and kErrDamagedFile when it is larger than `limit` bytes (core/FileLimits.h).
  static TextFileReader FromFile(const std::string& path, std::uint64_t limit = kAnyFileLimit);

  bool AtEnd() const { return next_ >= lineCount_; }
  size_t LineCount() const { return lineCount_; }
  size_t LinesLeft() const { return lineCount_ - next_; }

  // The whole next line.
  std::optional<std::string> Line();
  // The next line up to its first comma, blanks around it dropped and enclosing
  // double quotes removed.
  std::optional<std::string> Field();
  // The next line read as a number; an empty line reads as 0.
  std::optional<double> Number();
  // The next line read as a number only when it holds one (blanks aside, a number at
  // its start); nothing for an empty or non-numeric line, which a caller that must
  // keep its value on a line it cannot read treats as missing. The line is consumed.
  std::optional<double> ReadableNumber();
  // The next line as a whole number that must fit [low, high]; throws AppError
  // (kErrDamagedFile) naming the file when it does not.
  std::optional<long long> Integer(long long low, long long high);

  // Convenience forms that leave the target as it was at the end of the file.
  bool ReadLine(std::string& target);
  bool ReadField(std::string& target);
  bool ReadInt16(int16_t& target);
  bool ReadInt32(int32_t& target);
  bool ReadInt(int& target, int low, int high);

  void SetName(std::string name) { name_ = std::move(name); }

 private:
  struct Owned {};
  TextFileReader(Owned, std::string bytes);

  std::string bytes_;
  size_t offset_ = 0;     // where the next line starts in bytes_
  size_t lineCount_ = 0;  // lines of the whole file, counted once
  size_t next_ = 0;       // lines already read
  std::string name_;
};

class TextFileWriter {
 public:
  void Line(std::string_view text);
  void Number(long long value);
  void Number(double value);
  const std::string& Bytes() const { return bytes_; }
  // Writes the file atomically (never half-written); throws AppError on failure.
  void Save(const std::string& path) const;

 private:
  std::string bytes_;
};

}  // namespace core
