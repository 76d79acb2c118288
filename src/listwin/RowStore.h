#pragma once
// The row store `ccz`: the rows of one data table shown in a list window above slot 13
// (the client Database is table 14). Each row is a height in twips and one packed text,
// the `CellString`, that holds the row's non-empty cells:
//
//   for each column c whose cell is not empty:
//     "|" "-" <c as two characters: a blank and the digit for 1..9, two digits from 10>
//     <the cell text, each CR LF replaced by the character 1>
//
// so a row whose column 1 holds "1" and column 3 holds "Text" is "|- 11|- 3Text". A row
// is decoded into the shared cells `LineCells` before its cells are used and encoded
// back from them after a change. Cell texts never hold "|" (it separates the cells) or
// "¬" (it joins a display text to its tags): encoding turns either into a blank, so no
// text can split a row.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace listwin {

inline constexpr int kFirstRowStore = 14;
inline constexpr int kLastRowStore = 16;

// One table's entry in `TableInfo`, fields in the order they are kept.
struct TableInfoRecord {
  int16_t Changed = 0;      // -1 = changed since loaded or saved (set by the screens)
  int16_t ColumnCount = 0;  // table 14: 3, table 15: 5, table 16: 0
  int16_t Spare = 0;
  int16_t CursorRow = 0;    // row for the cursor when the table's window opens
  int16_t RowCount = 0;     // rows in use; the store keeps it in step
};

// What the stores share with the list windows.
struct RowStoreShared {
  explicit RowStoreShared(std::vector<std::string>& lineCells) : LineCells(lineCells) {}
  std::vector<std::string>& LineCells;
  std::array<TableInfoRecord, kLastRowStore + 1> TableInfo{};  // 14..16 used
  // The LineHeight of font set 1: the height of a new row and of rows beyond the last.
  std::function<int()> DefaultRowHeight = [] { return 0; };
  // The row height of the list-window slot numbered like the table.
  std::function<int(int slot)> SlotRowHeight = [](int) { return 0; };
};

// Packs cells 1..cells.size()-1 (element 0 is not a column) into a CellString.
std::string PackCellString(const std::vector<std::string>& cells);
// Unpacks a CellString into cells 0..columnCount, empty where the text holds nothing;
// parts that name no column in 1..columnCount are passed over.
std::vector<std::string> UnpackCellString(std::string_view packed, int columnCount);

class ccz {
 public:
  explicit ccz(RowStoreShared& shared) : shared_(shared) {}

  int16_t zf = 0;  // the table number, 14 to 16

  int RowCount() const { return Info().RowCount; }
  // The packed text of row r (empty beyond the rows), as the Database file holds it.
  const std::string& CellString(int r) const;

  // Deletes n rows from row r; the rows below move up.
  void Dela(int r, int n);
  // The first row from r on whose packed text contains s (exact case), decoded into
  // LineCells; RowCount + 1 (or r when r is already beyond) when none, LineCells untouched.
  int FindNext(int r, std::string_view s);
  // Decodes row r into LineCells (0..column count); beyond the rows, all empty.
  void Getd(int r);
  // Height of row r in twips; beyond the rows, the LineHeight of font set 1.
  int Geth(int r) const;
  // The text of cell (r, c); LineCells holds the row afterwards.
  std::string Gets(int r, int c);
  // Inserts n empty rows (of the default height) before row r.
  void Insa(int r, int n);
  // Encodes LineCells into row r. Throws AppError 9 for a row outside 1..RowCount.
  void Putd(int r);
  // Throws AppError 9 for a row outside 1..RowCount.
  void Puth(int r, int h);
  // Sets cell (r, c) to s: decode, replace, encode. Throws AppError 9 outside the rows
  // or the table's columns.
  void Puts(int r, int c, const std::string& s);
  // Discards all rows and makes m empty rows of height 0, except the last, which takes
  // the row height of the slot numbered like the table.
  void RedimA(int m);

 private:
  struct Row {
    int16_t Height = 0;
    std::string Text;
  };
  // Throws AppError 9 while zf names no table.
  TableInfoRecord& Info() const;
  void CheckRow(int r) const;

  RowStoreShared& shared_;
  std::vector<Row> rows_ = std::vector<Row>(1);  // rows_[1..RowCount]
};

}  // namespace listwin
