// End in a nominal ledger whose listing is not yet complete: Nominal > Display over a
// range of codes, then End at once. The window builds the listing to its end and shows
// its last rows, with the cursor on the last one, as a fresh Display, End and a click
// into the window show them; never an empty page.

#include <QApplication>

#include "AppDriver.h"
#include "core/Text.h"
#include "listwin/forms/ListWindowForm.h"
#include "schedules/NominalLedger.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kLedger = schedules::kNominalLedgerSlot;

// What the ledger window shows: its cursor row, the rows painted and their cells.
struct Shown {
  int cursor = 0, top = 0, bottom = 0;
  std::vector<std::string> rows;
};

class LedgerEnd : public AppRoad {
 protected:
  // Nominal > Display of the codes first..last (the range as the pickers set it; the
  // pickers are not this road's), Full detail or Summarised.
  void Display(int first, int last, bool summarised) {
    app->program.session.NlFirstCode = first;
    app->program.session.NlLastCode = last;
    const C detail = summarised ? C::NominalSummarised : C::NominalFull;
    if (summarised || MenuEnabled(detail)) {
      Menu(detail);
      // The Nominal menu drops down again on the detail chosen; the user leaves it.
      Settle(100);
      if (QApplication::activePopupWidget()) {
        Press("{ESC}");
        Press("{ESC}");
      }
    }
    Menu(C::NominalDisplay);
    ASSERT_TRUE(IsOpen(kLedger));
    ASSERT_EQ(ActiveSlot(), kLedger);
  }

  // The left mouse button clicked on the grid's first row shown.
  void ClickTopRow() { ClickGrid(kLedger, QPointF(20, 3)); }

  Shown Window(int columns) {
    const listwin::SlotTables& t = app->lists.Slot(kLedger);
    Shown s{CursorRow(kLedger), t.SlotShownTop, t.SlotShownBottom, {}};
    for (int row = s.top; row <= s.bottom; ++row) {
      std::string line;
      for (int col = 1; col <= columns; ++col) line += core::Trim(Cell(kLedger, row, col)) + "|";
      s.rows.push_back(line);
    }
    return s;
  }
};

TEST_F(LedgerEnd, EndAtOnceShowsTheLastRowsBuiltToTheEnd) {
  struct Case {
    const char* what;
    int first, last;
    bool summarised;
    int columns;
  };
  // A range whose listing ends within the rows the window counts ahead, and one longer.
  const Case cases[] = {{"full detail, codes 1 to 365", 1, 365, false, 5},
                        {"summarised, codes 1 to 365", 1, 365, true, 3},
                        {"full detail, codes 1 to 999", 1, 999, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartProgram();
    OpenClient();
    ASSERT_NO_FATAL_FAILURE(Display(c.first, c.last, c.summarised));
    Press("{END}");
    const Shown atEnd = Window(c.columns);
    const QImage painted = GridImage(kLedger);
    const QImage repainted = GridRepainted(kLedger);
    EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());

    // The program started afresh on the same data: Display, End and a click.
    app->CloseListWindows();
    app->Close();
    app.reset();
    StartProgram();
    OpenClient();
    ASSERT_NO_FATAL_FAILURE(Display(c.first, c.last, c.summarised));
    Press("{END}");
    ClickTopRow();
    Press("{END}");
    const Shown clicked = Window(c.columns);
    const int last = app->lists.Slot(kLedger).LastRow();

    ASSERT_GT(last, 20);
    EXPECT_EQ(clicked.bottom, last);
    EXPECT_EQ(clicked.cursor, last);
    EXPECT_EQ(atEnd.cursor, clicked.cursor) << "End left the cursor elsewhere";
    EXPECT_EQ(atEnd.top, clicked.top);
    EXPECT_EQ(atEnd.bottom, clicked.bottom);
    EXPECT_EQ(atEnd.rows, clicked.rows);
    // The row count is one past the last record; that record (the double rule under the
    // last code's totals, or its balance brought down) is shown just above it.
    ASSERT_GE(atEnd.rows.size(), 2u);
    EXPECT_NE(atEnd.rows[atEnd.rows.size() - 2].find_first_not_of('|'), std::string::npos)
        << "the last record shown is empty";
    // What was painted is what the window holds: no empty page until a repaint.
    EXPECT_TRUE(painted == repainted) << "the painted rows are not those the window holds";
    app->CloseListWindows();
    app->Close();
    app.reset();
  }
}

}  // namespace
}  // namespace apptest
