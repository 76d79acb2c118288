#include <gtest/gtest.h>

#include "core/Error.h"
#include "listwin/RowStore.h"

namespace listwin {
namespace {

// Table 14 as the client opening sets it up: three columns, lines of font set 1 240
// twips high, the Database window's rows 270.
struct StoreFixture {
  StoreFixture() {
    shared.TableInfo[14].ColumnCount = 3;
    shared.DefaultRowHeight = [] { return 240; };
    shared.SlotRowHeight = [](int slot) { return slot == 14 ? 270 : 0; };
    store.zf = 14;
  }
  std::vector<std::string> cells = std::vector<std::string>(31);
  RowStoreShared shared{cells};
  ccz store{shared};

  void Row(int r, std::vector<std::string> values) {
    cells.assign(4, "");
    for (size_t i = 0; i < values.size(); ++i) cells[i + 1] = values[i];
    store.Putd(r);
  }
};

TEST(CellString, PacksAsTheDatabaseFileHoldsIt) {
  // Written by hand: "|" "-", the column as two characters, the text; CR LF as Chr(1).
  struct Case {
    std::vector<std::string> cells;  // columns 1..
    std::string packed;
  };
  const Case cases[] = {
      {{"1", "", "Text"}, "|- 11|- 3Text"},
      {{"7", "Line one\r\nLine two"}, "|- 17|- 2Line one\x01Line two"},
      {{"", "", ""}, ""},
      {{"a", "", "", "", "", "", "", "", "nine", "ten"}, "|- 1a|- 9nine|-10ten"},
      // "|" would split the row and "¬" would start a tag: both become blanks.
      {{"a|b", "x\xACy"}, "|- 1a b|- 2x y"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> cells(1);
    cells.insert(cells.end(), c.cells.begin(), c.cells.end());
    EXPECT_EQ(PackCellString(cells), c.packed);
  }
}

TEST(CellString, UnpacksWhatItCanAndPassesOverTheRest) {
  struct Case {
    std::string packed;
    std::vector<std::string> cells;  // columns 1..3
  };
  const Case cases[] = {
      {"|- 11|- 3Text", {"1", "", "Text"}},
      {"|- 2two\x01lines", {"", "two\x01lines", ""}},
      {"", {"", "", ""}},
      {"junk|- 2-5", {"", "-5", ""}},           // text before the first "|" is no cell
      {"|no dash|- 1ok", {"ok", "", ""}},      // a part without "-" is passed over
      {"|- 9nine|-99x|- 0zero|-", {"", "", ""}},  // columns outside the table
      {"|- 1", {"", "", ""}},                  // a column with no text
      {"|-", {"", "", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> cells = UnpackCellString(c.packed, 3);
    ASSERT_EQ(cells.size(), 4u) << c.packed;
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 1, cells.end()), c.cells) << c.packed;
  }
}

TEST(RowStore, PutGetAndFindRoundTrip) {
  StoreFixture f;
  f.store.RedimA(3);
  EXPECT_EQ(f.store.RowCount(), 3);
  EXPECT_EQ(f.store.Geth(3), 270);  // the last row takes the slot's row height
  EXPECT_EQ(f.store.Geth(1), 0);
  f.Row(1, {"1", "", "Text"});
  EXPECT_EQ(f.store.CellString(1), "|- 11|- 3Text");
  f.store.Puts(2, 2, "Title\r\nsecond");
  EXPECT_EQ(f.store.CellString(2), "|- 2Title\x01second");
  EXPECT_EQ(f.store.Gets(2, 2), "Title\x01second");
  f.store.Getd(1);
  EXPECT_EQ(f.cells, (std::vector<std::string>{"", "1", "", "Text"}));

  EXPECT_EQ(f.store.FindNext(1, "second"), 2);
  EXPECT_EQ(f.cells[2], "Title\x01second");
  EXPECT_EQ(f.store.FindNext(1, "Second"), 4);  // exact case; nothing found
  EXPECT_EQ(f.cells[2], "Title\x01second");     // cells untouched
  EXPECT_EQ(f.store.FindNext(9, "x"), 9);

  f.store.Getd(4);  // beyond the rows: all empty, default height
  EXPECT_EQ(f.cells, std::vector<std::string>(4));
  EXPECT_EQ(f.store.Geth(4), 240);
  f.store.Puth(1, 480);
  EXPECT_EQ(f.store.Geth(1), 480);

  EXPECT_THROW(f.store.Putd(4), core::AppError);
  EXPECT_THROW(f.store.Puts(1, 4, "x"), core::AppError);
}

TEST(RowStore, InsertAndDeleteMoveTheRows) {
  StoreFixture f;
  f.store.RedimA(3);
  for (int r = 1; r <= 3; ++r) f.Row(r, {std::to_string(r)});
  f.store.Insa(1, 2);
  EXPECT_EQ(f.store.RowCount(), 5);
  EXPECT_EQ(f.shared.TableInfo[14].RowCount, 5);
  EXPECT_EQ(f.store.CellString(1), "");
  EXPECT_EQ(f.store.Geth(2), 240);
  EXPECT_EQ(f.store.CellString(3), "|- 11");
  EXPECT_EQ(f.store.CellString(5), "|- 13");

  f.store.Dela(4, 1);
  EXPECT_EQ(f.store.RowCount(), 4);
  EXPECT_EQ(f.store.CellString(4), "|- 13");
  f.store.Dela(3, 10);  // more than there are: only the rows to the end go
  EXPECT_EQ(f.store.RowCount(), 2);
  f.store.Insa(9, 1);  // beyond the end: appended
  EXPECT_EQ(f.store.RowCount(), 3);
}

TEST(RowStore, LoadsTheWayTheClientOpeningDoes) {
  StoreFixture f;
  f.store.RedimA(200);
  f.Row(1, {"1", "Turnover", "Sales of goods"});
  f.Row(2, {"2", "Note", "a|b"});
  f.store.Dela(3, 198);
  EXPECT_EQ(f.store.RowCount(), 2);
  EXPECT_EQ(f.store.Gets(2, 3), "a b");
  EXPECT_EQ(f.store.Gets(1, 2), "Turnover");
}

}  // namespace
}  // namespace listwin
