// The nominal ledger handed back after Esc (or F4): the window stays while the Nominal
// menu drops down; the user leaves the menu with Esc twice and goes on in the ledger,
// with Page Down, a click into it and End. No box comes, and the window shows every row
// a fresh Display of the same range shows, built as far as it is asked for.

#include <QApplication>

#include "AppDriver.h"
#include "core/Text.h"
#include "listwin/forms/ListWindowForm.h"
#include "schedules/NominalLedger.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kLedger = schedules::kNominalLedgerSlot;
constexpr int kFirstCode = 1, kLastCode = 365;

class LedgerAfterEsc : public AppRoad, public ::testing::WithParamInterface<const char*> {
 protected:
  // Nominal > Display of codes 1 to 365 (the range as the pickers set it; the pickers
  // are not this road's).
  void Display() {
    app->program.session.NlFirstCode = kFirstCode;
    app->program.session.NlLastCode = kLastCode;
    Menu(C::NominalDisplay);
    ASSERT_TRUE(IsOpen(kLedger));
    ASSERT_EQ(ActiveSlot(), kLedger);
  }

  // The left mouse button clicked on the grid, `rows` rows below the cursor row.
  void ClickBelowCursor(int rows) {
    auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(kLedger).port.get());
    ASSERT_TRUE(port && port->Form());
    const listwin::ListWindow& w = app->lists.Window(kLedger);
    const int x = w.CursorBar.left - w.Grid.left + w.CursorBar.width / 3;
    const int y = w.CursorBar.top - w.Grid.top + w.CursorBar.height * rows + w.CursorBar.height / 2;
    ClickGrid(kLedger, QPointF(x / port->tpx, y / port->tpy));
  }

  // Every row of the ledger as shown, its cells trimmed and joined.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 1; row <= app->lists.Slot(kLedger).LastRow(); ++row) {
      std::string line;
      for (int col = 1; col <= 5; ++col) line += core::Trim(Cell(kLedger, row, col)) + "|";
      rows.push_back(line);
    }
    return rows;
  }

  // The cursor taken page by page to the last row: the whole listing built.
  void ToTheEnd() {
    for (int pages = 0; pages < 1000; ++pages) {
      const int before = CursorRow(kLedger);
      Press("{PGDN}");
      if (CursorRow(kLedger) == before) break;
    }
  }
};

TEST_P(LedgerAfterEsc, GoesOnBuildingWithNoBoxAsAFreshDisplay) {
  const std::string key = GetParam();
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(Display());

  Press(key);
  Settle(100);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "no Nominal menu dropped down";
  Press("{ESC}");
  Press("{ESC}");
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  ASSERT_EQ(ActiveSlot(), kLedger);

  const size_t mark = boxes->seen.size();
  const int cursor = CursorRow(kLedger);
  Press("{PGDN}");
  EXPECT_GT(CursorRow(kLedger), cursor) << "Page Down did not move";
  EXPECT_EQ(boxes->TextsSince(mark), std::vector<std::string>{}) << "a box after Page Down";
  ClickBelowCursor(2);
  Press("{DOWN}");
  EXPECT_EQ(boxes->TextsSince(mark), std::vector<std::string>{}) << "a box after a click";
  ToTheEnd();
  EXPECT_EQ(boxes->TextsSince(mark), std::vector<std::string>{});
  const std::vector<std::string> shown = Rows();
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());

  // The program started afresh on the same data: a fresh Display of the same range.
  app->CloseListWindows();
  app->Close();
  app.reset();
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(Display());
  ToTheEnd();
  const std::vector<std::string> fresh = Rows();
  ASSERT_GT(fresh.size(), 100u);
  EXPECT_EQ(shown.size(), fresh.size());
  for (size_t n = 0; n < std::min(shown.size(), fresh.size()); ++n)
    EXPECT_EQ(shown[n], fresh[n]) << "row " << n + 1;
}

INSTANTIATE_TEST_SUITE_P(Keys, LedgerAfterEsc, ::testing::Values("{ESC}", "{F4}"),
                         [](const ::testing::TestParamInfo<const char*>& key) {
                           return std::string(key.param) == "{ESC}" ? std::string("Esc") : std::string("F4");
                         });

}  // namespace
}  // namespace apptest
