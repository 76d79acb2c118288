/*
 * Checks the CSV export of a list window, from single cells up to the saved file. Each test
 * declares a window from a map of cells, and the export reads it back through the list's cell
 * callback and the slot's tables. Whole outputs are compared with stored fixture files, and saving
 * is tried in a temporary folder, including writes made to fail part way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ListTestSupport.h"
#include <unistd.h>

#include "core/Error.h"
#include "core/FailingFileOps.h"
#include "core/Files.h"
#include "listwin/ListCsv.h"

namespace listwin {
namespace {

using testing::ListFixture;
using testing::TestScreen;

std::string Fixture(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/listwin/" + name);
}

// A fresh folder for the files written.
struct CsvFolder {
  // The process id and test name keep runs going on at the same time out of each other's folders;
  // anything left under the same name is cleared first.
  CsvFolder() {
    path = std::filesystem::temp_directory_path() /
           ("listcsv_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~CsvFolder() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return (path / name).string(); }
  std::filesystem::path path;
};

struct CsvFixture : ListFixture {
  // Declares the screen's window by hand: CSV needs only the slot's tables.
  void Declare(int slot, int cols, std::map<std::pair<int, int>, std::string> given) {
    // The callback holds this fixture's address and looks cells up when called, so the fixture
    // must stay where it is while the list is in use. A cell missing from the map reads as empty
    // text, and the row count is the highest row given, so trailing empty rows need at least one
    // entry.
    list.slot = slot;
    list.rows = 0;
    cells = std::move(given);
    for (const auto& [rc, text] : this->cells) list.rows = std::max(list.rows, rc.first);
    list.cell = [this](int row, int col) {
      auto it = this->cells.find({row, col});
      return it == this->cells.end() ? std::string() : it->second;
    };
    list.Register(ctx);
    SlotTables& t = ctx.Slot(slot);
    t.SlotColCount = cols;
    t.SlotRowCount = list.rows;
    t.SlotFirstRow = 1;
    ctx.WinSlot = slot;
    ctx.ScreenId = list.id;
  }
  TestScreen list;
  std::map<std::pair<int, int>, std::string> cells;
};

TEST(ListCsv, WritesTheEntriesByteForByte) {
  CsvFixture f;
  // The pound sign and the 5 are separate literals because a hex escape would otherwise take the 5
  // as another digit.
  f.Declare(5, 3,
            {{{1, 1}, "311224"}, {{1, 2}, "-"}, {{1, 3}, "TicK"},
             {{2, 1}, "10125"}, {{2, 2}, "a,b"}, {{2, 3}, "say \"hi\""},
             {{3, 1}, "1234"}, {{3, 2}, "two\r\nlines"}, {{3, 3}, "\xA3" "5"}});
  // Set to a middle row so that the later check shows the save puts the current row back after
  // going through the list.
  f.ctx.CurRow = 2;
  CsvFolder dir;
  std::string path = dir.File("entries.csv");
  SaveListCsv(f.ctx, path);
  EXPECT_EQ(core::ReadWholeFile(path), Fixture("entries.csv"));
  EXPECT_EQ(f.ctx.CurRow, 2);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].title, "CSV file saved");
  EXPECT_EQ(f.dialogs.asked[0].prompt, path);
}

TEST(ListCsv, TransformsCellsInOrder) {
  struct Case {
    int slot, col;
    std::string in, out;
  };
  // A date needs five or six digits: 10125 becomes 1/01/25, with the day left unpadded, while 1012
  // stays as it is. The dash and TicK are replaced only as the whole, exact text. A lone quote is
  // doubled and then wrapped in quotes, which makes four.
  const Case cases[] = {
      {1, 1, "311224", "31/12/24"},  // slot 1 dates too
      {1, 1, "10125", "1/01/25"},
      {1, 1, "1012", "1012"},
      {5, 2, "311224", "311224"},     // only column 1
      {3, 1, "311224", "311224"},     // only slots 1 and 5
      {3, 2, "-", ""},
      {3, 2, "--", "--"},
      {3, 2, "=", "="},
      {3, 2, "TicK", "Y"},
      {3, 2, "tick", "tick"},
      {3, 2, "\"", "\"\"\"\""},
      {3, 2, "a\rb", "\"a\rb\""},
      {3, 2, "a\nb", "\"a\nb\""},
      {3, 2, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvCell(c.in, c.slot, c.col), c.out) << c.in;
}

TEST(ListCsv, TrialBalanceLeavesOutItsTotalsOnlyWhenFiguresExcludeNonAccountingCodes) {
  // Rows 4 to 6 have no entry in column 1, unlike the three code rows above them.
  std::map<std::pair<int, int>, std::string> rows = {
      {{1, 1}, "100"}, {{1, 2}, "Sales"}, {{1, 3}, "-500.00"},
      {{2, 1}, "200"}, {{2, 2}, "Bank"}, {{2, 3}, "500.00"},
      {{3, 1}, "300"}, {{3, 2}, "Rent"},
      {{4, 2}, "Total"}, {{4, 3}, "0.00"},
      {{5, 2}, "-"},
      {{6, 2}, "Difference"}, {{6, 3}, "0.00"}};
  struct Case {
    int shownColumn, nonAccounting;
    const char* fixture;
  };
  // Only shown column 1 together with setting 2 gives the figures file; changing either one brings
  // back the full list.
  const Case cases[] = {
      {1, 2, "tb_figures.csv"},
      {0, 2, "tb_codelist.csv"},  // the code list is written whole
      {1, 1, "tb_codelist.csv"},
  };
  for (const Case& c : cases) {
    CsvFixture f;
    f.Declare(2, 3, rows);
    f.ctx.TbShownColumn = c.shownColumn;
    f.program.session.TbIncludeNonAccounting = static_cast<int16_t>(c.nonAccounting);
    EXPECT_EQ(ListCsvText(f.ctx), Fixture(c.fixture)) << c.fixture;
  }
}

TEST(ListCsv, AFailedWriteKeepsTheOldFileAndSaysNothing) {
  CsvFixture f;
  f.Declare(3, 1, {{{1, 1}, "new"}});
  CsvFolder dir;
  std::string path = dir.File("list.csv");
  {
    // The inner block closes the stream, so the old content is on disk before the first save is
    // tried.
    std::ofstream old(path, std::ios::binary);
    old << "old,file\r\n";
  }
  for (int failAt : {1, 2, 5}) {  // making the new file, writing it, renaming it
    // A new object for each pass, so one pass's failure point does not carry over to the next.
    core::testing::FailingFileOps ops;
    ops.failAt = failAt;
    EXPECT_THROW(SaveListCsv(f.ctx, path, ops), core::AppError) << failAt;
    EXPECT_EQ(core::ReadWholeFile(path), "old,file\r\n");
    EXPECT_TRUE(f.dialogs.asked.empty());
  }
  // A folder that does not exist.
  EXPECT_THROW(SaveListCsv(f.ctx, dir.File("missing/list.csv")), core::AppError);
  EXPECT_TRUE(f.dialogs.asked.empty());
  // The one entry is list.csv itself, so the failed saves also removed their unfinished new files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);  // nothing left beside
}

}  // namespace
}  // namespace listwin
