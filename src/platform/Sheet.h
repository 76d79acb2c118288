#pragma once
// `sheet`: a spreadsheet workbook (.xlsx) read for the cell texts of a range,
// so that a block of rows can be transferred into a data schedule. Cells come
// out as the system's own single-byte text in the UK form: numbers in their
// shortest form of at most 15 significant digits, date-styled numbers as
// "dd/mm/yyyy" (with " hh:mm:ss" only when there is a time of day), booleans as
// "True" / "False", strings as they stand. A line break or a "|" in a cell
// becomes a blank, so that no cell can split a row of cells joined by "|" nor a
// line of a text file.
//
// What cannot be read is refused with core::AppError kErrDamagedFile and a
// message that names the workbook: not a zip, no workbook part, a part over its
// size bound (checked while inflating), a part with a DOCTYPE, a shared-string
// index past the table, an error cell or a formula saved without its value
// inside the range asked for, a cell there
// holding a character the single-byte text cannot hold as itself (any letter
// outside Windows-1252, or "œ", whose byte stands for the currency sign), or a
// range past the sheet.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sheet {

// Rows and columns are 1-based. An empty range has no rows.
struct CellRange {
  std::string Sheet; // empty: the first worksheet
  int FirstRow = 0;
  int FirstColumn = 0;
  int LastRow = -1;
  int LastColumn = -1;
  int Rows() const { return LastRow >= FirstRow ? LastRow - FirstRow + 1 : 0; }
  int Columns() const {
    return LastColumn >= FirstColumn ? LastColumn - FirstColumn + 1 : 0;
  }
  bool operator==(const CellRange &) const = default;
};

// The largest sheet: a reference past it is refused.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;
// A range is read only within the 16-bit row and column counts of the transfer,
// and within this many cells.
constexpr int kMaxRangeRows = 32767;
constexpr int kMaxRangeColumns = 32767;
constexpr std::int64_t kMaxRangeCells = 1 << 24;

// Reads "A1:F25", "Sheet1!A1:F25", "'My sheet'!$A$1:$F$25" (a quote in a quoted
// name doubled) or a single cell "B3"; letters in either case. Nothing for any
// other text or a reference past the sheet.
std::optional<CellRange> ParseRange(std::string_view text);
// The range as "A1:F25", with the sheet name and "!" in front when it has one
// (quoted when it holds anything but letters, digits and "_").
std::string RangeText(const CellRange &range);
// Column 1 as "A", 28 as "AB".
std::string ColumnLetters(int column);

// One cell's text from its stored value (exposed for its table of cases).
// `serialDate`: the number is styled as a date; `date1904`: the workbook counts
// its serial days from 1 January 1904.
std::string NumberText(double value);
std::string DateText(double serial, bool date1904);

class Workbook {
public:
  // Reads the workbook at `path`; throws core::AppError (53 and the other file
  // errors, or kErrDamagedFile).
  static Workbook Read(const std::string &path);
  // The same from the workbook's bytes; `name` names it in the error.
  static Workbook Parse(const std::string &bytes, const std::string &name);

  Workbook(Workbook &&) noexcept;
  Workbook &operator=(Workbook &&) noexcept;
  ~Workbook();

  std::vector<std::string> SheetNames() const; // UTF-8 as the workbook has them
  // The smallest range holding every cell of the sheet (the first when empty)
  // that has a value; an empty range when there is none.
  CellRange UsedRange(const std::string &sheet = "") const;
  // The texts of every cell of `range`, row by row; an empty cell gives empty
  // text.
  std::vector<std::vector<std::string>> CellTexts(const CellRange &range) const;

private:
  struct Impl;
  explicit Workbook(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// What a caller needs of a workbook, so that it can be scripted in tests.
class SheetReader {
public:
  virtual ~SheetReader() = default;
  // The first worksheet's used range as RangeText gives it; throws as
  // Workbook::Read.
  virtual std::string DefaultRange(const std::string &path) = 0;
  // The cells of `rangeText`; throws as Workbook::Read, and kErrDamagedFile for
  // a range text that ParseRange refuses.
  virtual std::vector<std::vector<std::string>>
  Cells(const std::string &path, const std::string &rangeText) = 0;
};

class XlsxSheetReader : public SheetReader {
public:
  std::string DefaultRange(const std::string &path) override;
  std::vector<std::vector<std::string>>
  Cells(const std::string &path, const std::string &rangeText) override;
};

} // namespace platform::sheet
