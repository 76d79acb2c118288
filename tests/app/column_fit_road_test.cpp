// The demo's lists read as a user reads them: every list window scrolled through to its
// last row, and then every text it shows measured, in the font it is drawn in, against
// the width of its column. A text wider than its column would be drawn over the next
// one ("15.04.24340"); a column cut off at the window's edge while the main window has
// room would hide what it holds.
//
// With TAVORA_SCREENSHOTS naming a folder, each window is also saved there as a picture
// of the main window, for a person to look at.

#include <QApplication>
#include <QImage>

#include <cstdlib>

#include "AppDriver.h"
#include "core/Encoding.h"
#include "core/Text.h"
#include "listwin/RowPainter.h"
#include "schedules/EntryEffect.h"
#include "schedules/NominalLedger.h"
#include "schedules/ScheduleList.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kFormats = 1;
constexpr int kTrialBalance = 2;
constexpr int kList = schedules::kScheduleListSlot;
constexpr int kEntries = schedules::kScheduleEditorSlot;
constexpr int kLedger = schedules::kNominalLedgerSlot;
constexpr int kContents = formatting::kFormatContentsSlot;

class ColumnFit : public AppRoad {
 protected:
  // The cursor taken page by page to the last row, so that every row has been shown
  // (a ledger is read only as far as it is shown).
  void ScrollThrough(int slot) {
    Activate(slot);
    for (int pages = 0; pages < 1000; ++pages) {
      const int before = CursorRow(slot);
      Press("{PGDN}");
      if (CursorRow(slot) == before) break;
    }
    Press("{HOME}");
  }

  // Every text of slot `slot` that does not stand whole in its column: its data rows and
  // the control rows given, as "row r, column c: "text" needs n of w twips". Also the
  // window, when it is narrower than its columns while the main window has room.
  std::vector<std::string> Overflows(int slot, const std::vector<int>& controlRows = {}) {
    std::vector<std::string> found;
    listwin::ListContext& ctx = app->lists;
    const listwin::SlotTables& t = ctx.Slot(slot);
    listwin::ListWindow& w = ctx.Window(slot);
    if (!w.port) return {"no window"};
    platform::Surface& grid = w.port->GridSurface();
    const platform::FontSpec kept = grid.Font();
    const platform::FontSpec font = listwin::FontSpecOf(ctx.program.fonts.FontSets.at(1));
    grid.SetFont(font);
    const int space = grid.TextWidth(" ");
    const int columns = std::min(t.SlotColCount, listwin::kMaxColumns);

    std::vector<int> rows = controlRows;
    for (int r = t.SlotFirstRow; r <= t.SlotRowCount; ++r) rows.push_back(r);
    for (int row : rows) {
      for (int c = 1; c <= columns; ++c) {
        if (t.Width(c) <= 0) continue;
        std::string text;
        ctx.draw.CellAttrs = {};
        {
          listwin::KeptContract keep(ctx);
          ctx.WinSlot = slot;
          ctx.ScreenId = t.SlotScreen;
          text = listwin::ShownCellText(ctx, row, c);
        }
        // Drawn as marks, not as text.
        if (text.empty() || text == "-" || text == "=" || text == "TicK") continue;
        if (text.size() == 1 && (text[0] == core::kPoundSign || text == ctx.program.CurrencySign)) continue;
        const std::string& align = t.SlotAlign[static_cast<size_t>(c)];
        // Blanks that end a left-aligned text or pad a figure show nothing.
        std::string shown = align == "L" ? core::TrimRight(text) : align == "C" ? text : core::TrimLeft(text);
        platform::FontSpec cellFont = font;
        cellFont.bold = font.bold || ctx.draw.CellAttrs[static_cast<size_t>(c)][2] == 11;
        grid.SetFont(cellFont);
        const int needed = grid.TextWidth(shown) + 2 * space;
        grid.SetFont(font);
        if (needed > t.Width(c))
          found.push_back("row " + std::to_string(row) + ", column " + std::to_string(c) + ": \"" + text +
                          "\" needs " + std::to_string(needed) + " of " + std::to_string(t.Width(c)) + " twips");
      }
    }
    grid.SetFont(kept);
    const int right = t.Left(columns + 1);
    if (w.Grid.width < right && w.width < ctx.services.host->InnerWidth())
      found.push_back("the window shows " + std::to_string(w.Grid.width) + " of its columns' " +
                      std::to_string(right) + " twips with room to spare");
    return found;
  }

  static std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
  }

  // The main window as the user sees it, kept as `name`.png where screenshots are asked for.
  void Screenshot(const std::string& name) {
    const char* folder = std::getenv("TAVORA_SCREENSHOTS");
    if (!folder || !*folder) return;
    Settle(50);
    app->mainForm.grab().toImage().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
  }
};

TEST_F(ColumnFit, TheScheduleListAndEveryScheduleShowTheirTextsWhole) {
  StartProgram();
  OpenClient();
  ScrollThrough(kList);
  EXPECT_EQ(Lines(Overflows(kList)), "") << "List of Data Schedules";
  Screenshot("schedule-list");

  // Every schedule that holds entries (an excluded one shows "Excl." instead of their
  // count), opened from the list as a user opens it; the calculation lines open their own
  // list in the first window.
  int opened = 0;
  const int last = app->lists.Slot(kList).SlotRowCount;
  for (int row = 1; row <= last; ++row) {
    const std::string entries = core::Trim(Cell(kList, row, 5));
    if (core::Trim(Cell(kList, row, 2)).empty() || entries.empty() ||
        entries.find_first_not_of("0123456789") != std::string::npos)
      continue;
    Activate(kList);
    CursorTo(row);
    Press("{ENTER}");
    const int slot = ActiveSlot();
    if (slot != kEntries && slot != 1) continue;
    const std::string caption = Caption(slot);
    ScrollThrough(slot);
    // The control rows -1 and -2 stand in the panel above the entries.
    EXPECT_EQ(Lines(Overflows(slot, slot == kEntries ? std::vector<int>{-2, -1} : std::vector<int>{})), "")
        << caption;
    Screenshot(slot == kEntries ? "schedule-" + std::to_string(++opened) : "calculations");
    Press("{ESC}");
  }
  EXPECT_GE(opened, 3) << "the demo's schedules were not opened";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

TEST_F(ColumnFit, TheNominalLedgerShowsItsTextsWhole) {
  StartProgram();
  OpenClient();
  // Every code, as Nominal > Last code would set it (its picker is not this road's).
  app->program.session.NlFirstCode = 1;
  app->program.session.NlLastCode = 9999;
  Menu(C::NominalDisplay);
  ASSERT_TRUE(IsOpen(kLedger));
  Screenshot("nominal-ledger");
  ScrollThrough(kLedger);
  EXPECT_GT(app->lists.Slot(kLedger).SlotRowCount, 200) << "not the whole ledger";
  EXPECT_EQ(Lines(Overflows(kLedger)), "");
  // The journal posted to the Summary Ledger is listed from its own file, found.
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

TEST_F(ColumnFit, TheTrialBalanceShowsItsTextsWhole) {
  StartProgram();
  OpenClient();
  Menu(C::TbCurrent);
  ASSERT_TRUE(IsOpen(kTrialBalance));
  Screenshot("trial-balance");
  ScrollThrough(kTrialBalance);
  EXPECT_EQ(Lines(Overflows(kTrialBalance)), "");
}

TEST_F(ColumnFit, TheFormatsAndTheirContentsShowTheirTextsWhole) {
  StartProgram();
  OpenClient();
  Menu(C::AccountsFormats);
  ASSERT_TRUE(IsOpen(kFormats));
  EXPECT_EQ(Lines(Overflows(kFormats)), "") << "List of Formats";
  Screenshot("list-of-formats");
  std::vector<std::string> names;
  for (int row = 1; row <= app->lists.Slot(kFormats).SlotRowCount; ++row)
    if (std::string name = core::Trim(Cell(kFormats, row, 1)); !name.empty()) names.push_back(name);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    OpenFormat(name);
    ScrollThrough(kContents);
    EXPECT_EQ(Lines(Overflows(kContents)), "") << "Format Contents of " << name;
    Screenshot("format-contents-" + name);
    CloseWindow(kContents);
  }
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace
}  // namespace apptest
