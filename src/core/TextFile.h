#pragma once
// The text-file convention of every settings and client text file: one value a line,
// CR LF line ends, single-byte text; a number that is not negative is written with a
// leading blank. Values are read back one by one in the order they were written; a
// file that ends early simply yields no more values, so a caller keeps the values it
// could not read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The number a text begins with, read as the system reads numbers: blanks are
// skipped anywhere, reading stops at the first character that cannot continue the
// number, and a text without one reads as 0.
double Val(std::string_view text);

// A number as the text files write it: a leading blank when not negative, no
// trailing blank; whole numbers without a point, others with up to 15 significant
// digits and no leading zero before the point (" .5", "-.25").
std::string NumberText(double value);
std::string NumberText(long long value);

class TextFileReader {
 public:
  explicit TextFileReader(std::string_view bytes);
  // Reads the file; throws AppError (53 "File not found" ...) when it cannot be read.
  static TextFileReader FromFile(const std::string& path);

  bool AtEnd() const { return next_ >= lines_.size(); }
  size_t LineCount() const { return lines_.size(); }
  size_t LinesLeft() const { return lines_.size() - next_; }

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
  std::vector<std::string> lines_;
  size_t next_ = 0;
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
