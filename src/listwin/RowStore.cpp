/*
 * Keeps the rows of one table as packed texts and works on them through a single decoded row, the
 * shared LineCells. Reading a row unpacks its text into LineCells and storing packs LineCells
 * back, so decoding another row in between replaces cells that were not yet stored. Putd writes
 * whatever LineCells holds, whichever row it came from. Inserting, deleting and redimensioning
 * also set the row count in the table's TableInfo entry, which the row checks read.
 */
#include "listwin/RowStore.h"

#include <algorithm>
#include <limits>

#include "core/Encoding.h"
#include "core/Error.h"

namespace listwin {
namespace {

constexpr char kLineBreakMark = '\x01';

// The two-character column field: the number printed with its leading blank, last two
// characters (" 1" .. " 9", "10" .. "30").
std::string ColumnField(size_t c) {
  // For 3 the text is " 3" and stays whole; for 12 it is " 12" and loses its blank.
  std::string text = " " + std::to_string(c);
  return text.substr(text.size() - 2);
}

// The cell text as stored: CR LF becomes the character 1, and the two characters that
// would break the row or its tags become blanks.
std::string StoredCellText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    // Only the pair is folded into one character; a CR or LF standing alone is kept.
    if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += kLineBreakMark;
      ++i;
    } else if (ch == '|' || ch == core::kNotSign) {
      out += ' ';
    } else {
      out += ch;
    }
  }
  return out;
}

// The numeric value of a short field as the column number reads it: leading blanks,
// then digits; anything else ends the number.
int FieldNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  // A minus sign gives a negative number, which the caller's range check then turns away.
  bool negative = i < field.size() && field[i] == '-';
  if (negative) ++i;
  int value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return negative ? -value : value;
}

}  // namespace

std::string PackCellString(const std::vector<std::string>& cells) {
  std::string packed;
  for (size_t c = 1; c < cells.size(); ++c) {
    // An empty cell leaves no trace in the text; unpacking starts from empty cells and so gives it
    // back.
    if (cells[c].empty()) continue;
    packed += "|-";
    packed += ColumnField(c);
    packed += StoredCellText(cells[c]);
  }
  return packed;
}

// With three columns, "|- 11|- 3Text" splits into "- 11" and "- 3Text" and gives "1" in cell 1,
// nothing in cell 2 and "Text" in cell 3. The character 1 is not turned back into CR LF, so
// decoded cells hold it, and packing them again keeps it.
std::vector<std::string> UnpackCellString(std::string_view packed, int columnCount) {
  std::vector<std::string> cells(static_cast<size_t>(std::max(columnCount, 0)) + 1);
  size_t start = packed.find('|');
  while (start != std::string_view::npos) {
    size_t next = packed.find('|', start + 1);
    std::string_view part = packed.substr(start + 1, next == std::string_view::npos ? std::string_view::npos
                                                                                    : next - start - 1);
    // Moves on before the checks below, so that their continue cannot meet the same part again.
    start = next;
    // Only the first dash belongs to the tag; later ones are cell text.
    size_t dash = part.find('-');
    if (dash == std::string_view::npos) continue;
    std::string_view field = part.substr(dash + 1, 2);
    int column = FieldNumber(field);
    if (column < 1 || column > columnCount) continue;
    if (part.size() > dash + 3) cells[static_cast<size_t>(column)] = std::string(part.substr(dash + 3));
  }
  return cells;
}

TableInfoRecord& ccz::Info() const {
  if (zf < kFirstRowStore || zf > kLastRowStore) throw core::AppError(core::kErrSubscript);
  return shared_.TableInfo[static_cast<size_t>(zf)];
}

const std::string& ccz::CellString(int r) const {
  // The result is a reference, so the empty answer has to outlive the call.
  static const std::string kEmpty;
  if (r < 1 || r > RowCount()) return kEmpty;
  return rows_[static_cast<size_t>(r)].Text;
}

void ccz::CheckRow(int r) const {
  if (r < 1 || r > RowCount()) throw core::AppError(core::kErrSubscript);
}

void ccz::Dela(int r, int n) {
  int count = RowCount();
  if (r < 1 || r > count || n <= 0) return;
  // Cut to the rows there are: with 10 rows, r = 8 and n = 5 delete 3 and leave 7.
  n = std::min(n, count - r + 1);
  rows_.erase(rows_.begin() + r, rows_.begin() + r + n);
  Info().RowCount = static_cast<int16_t>(count - n);
}

int ccz::FindNext(int r, std::string_view s) {
  int count = RowCount();
  if (r > count) return r;
  for (int row = std::max(r, 1); row <= count; ++row) {
    // The search sees the tags too: "|- 3Text" finds a row whose column 3 begins with "Text". An
    // empty s matches the first row looked at.
    if (rows_[static_cast<size_t>(row)].Text.find(s) != std::string::npos) {
      Getd(row);
      return row;
    }
  }
  return count + 1;
}

void ccz::Getd(int r) {
  int columns = Info().ColumnCount;
  if (r < 1 || r > RowCount()) {
    shared_.LineCells.assign(static_cast<size_t>(std::max(columns, 0)) + 1, std::string());
    return;
  }
  shared_.LineCells = UnpackCellString(rows_[static_cast<size_t>(r)].Text, columns);
}

int ccz::Geth(int r) const {
  if (r < 1 || r > RowCount()) return shared_.DefaultRowHeight();
  return rows_[static_cast<size_t>(r)].Height;
}

std::string ccz::Gets(int r, int c) {
  Getd(r);
  if (c < 0 || static_cast<size_t>(c) >= shared_.LineCells.size()) return {};
  return shared_.LineCells[static_cast<size_t>(c)];
}

void ccz::Insa(int r, int n) {
  int count = RowCount();
  if (n <= 0) return;
  // Refused before anything changes, because the count is kept in 16 bits.
  if (count + n > std::numeric_limits<int16_t>::max()) throw core::AppError(core::kErrOverflow);
  // A row beyond the end means appending: with 3 rows, r = 9 becomes 4.
  r = std::clamp(r, 1, count + 1);
  Row empty;
  empty.Height = static_cast<int16_t>(shared_.DefaultRowHeight());
  rows_.insert(rows_.begin() + r, static_cast<size_t>(n), empty);
  Info().RowCount = static_cast<int16_t>(count + n);
}

void ccz::Putd(int r) {
  CheckRow(r);
  rows_[static_cast<size_t>(r)].Text = PackCellString(shared_.LineCells);
}

void ccz::Puth(int r, int h) {
  CheckRow(r);
  rows_[static_cast<size_t>(r)].Height = static_cast<int16_t>(std::clamp(h, 0, 32767));
}

void ccz::Puts(int r, int c, const std::string& s) {
  CheckRow(r);
  // The whole row is decoded first because Putd rewrites its text from all the cells; without this
  // the other columns would take leftovers of another row.
  Getd(r);
  // Getd has just sized LineCells to the column count plus one, so this checks c against the
  // table's columns.
  if (c < 1 || static_cast<size_t>(c) >= shared_.LineCells.size()) throw core::AppError(core::kErrSubscript);
  shared_.LineCells[static_cast<size_t>(c)] = s;
  Putd(r);
}

void ccz::RedimA(int m) {
  m = std::clamp(m, 0, static_cast<int>(std::numeric_limits<int16_t>::max()));
  // Element 0 is not a row, hence m + 1 elements; m = 0 leaves the table without rows.
  rows_.assign(static_cast<size_t>(m) + 1, Row{});
  Info().RowCount = static_cast<int16_t>(m);
  if (m > 0) rows_[static_cast<size_t>(m)].Height = static_cast<int16_t>(shared_.SlotRowHeight(zf));
}

}  // namespace listwin
