/*
 * Runs the Database window on top of a row store that holds the entries while the client is open.
 * LoadDatabaseStore fills the store, the text and count functions read it, and CollectDatabase
 * turns it back into a ClientDatabase. DatabaseScreen receives its keys through operator() and
 * edits that same store, with Insert handing over to Edit for the new title. Cells travel through
 * the shared LineCells when a row is written, so that array must be filled just before Putd.
 */
#include "clientstore/DatabaseScreen.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/TextFile.h"
#include "listwin/CellEditing.h"
#include "listwin/ListWindow.h"
#include "listwin/PromptBar.h"
#include "listwin/RowPainter.h"

namespace clientstore {
namespace {

constexpr int kAnswerYes = 6;

// Makes the store on first use. The reading functions go through ctx.RowStore instead, so that
// asking for a count or a text does not create one.
listwin::ccz& Store(listwin::ListContext& ctx) {
  auto& slot = ctx.RowStores[kDatabaseTable];
  if (!slot) {
    slot = std::make_unique<listwin::ccz>(ctx.rowShared);
    slot->zf = kDatabaseTable;
    ctx.rowShared.TableInfo[kDatabaseTable].ColumnCount = 3;
  }
  return *slot;
}

std::string Number(int n) { return core::NumberText(static_cast<long long>(n)); }

}  // namespace

void LoadDatabaseStore(listwin::ListContext& ctx, const ClientDatabase& database) {
  listwin::ccz& store = Store(ctx);
  // The previous client's rows go first; otherwise the insertion at row 1 would push them down
  // behind the new ones.
  if (store.RowCount() > 0) store.Dela(1, store.RowCount());
  const int count = std::min(database.DatabaseRowCount, static_cast<int>(database.Rows.size()) - 1);
  if (count > 0) store.Insa(1, count);
  for (int r = 1; r <= count; ++r) {
    const DatabaseRow& row = database.Rows[static_cast<size_t>(r)];
    // Cleared for each row, so that no cell of an earlier row or another table is left in the
    // shared array.
    ctx.LineCells.assign(listwin::kMaxColumns + 1, "");
    ctx.LineCells[1] = Number(r);
    ctx.LineCells[2] = row.Title;
    ctx.LineCells[3] = row.Text;
    store.Putd(r);
  }
  // Reset after the rows are in place: what was just loaded is the unchanged state.
  ctx.rowShared.TableInfo[kDatabaseTable].Changed = 0;
}

int DatabaseStoreRowCount(listwin::ListContext& ctx) {
  listwin::ccz* store = ctx.RowStore(kDatabaseTable);
  return store ? store->RowCount() : 0;
}

std::string DatabaseStoreText(listwin::ListContext& ctx, int row, int column) {
  listwin::ccz* store = ctx.RowStore(kDatabaseTable);
  // Beyond these bounds the answer is an empty text. A store that does not exist yet is treated
  // like one without rows.
  if (!store || row < 1 || row > store->RowCount() || column < 1 || column > 3) return {};
  return listwin::UnpackCellString(store->CellString(row), 3)[static_cast<size_t>(column)];
}

ClientDatabase CollectDatabase(listwin::ListContext& ctx) {
  ClientDatabase db;
  const int count = DatabaseStoreRowCount(ctx);
  db.Rows.resize(static_cast<size_t>(count) + 1);
  db.DatabaseRowCount = count;
  for (int r = 1; r <= count; ++r) {
    auto cells = listwin::UnpackCellString(ctx.RowStore(kDatabaseTable)->CellString(r), 3);
    // Cell 1, the number text, is left out because the row's position already is the entry number.
    db.Rows[static_cast<size_t>(r)] = {cells[2], cells[3]};
  }
  return db;
}

// Works on the row already decoded into LineCells and keeps the greatest height of its cells. With
// a line height of 240 twips and 15 twips to a pixel, a text that wraps to 3 lines gives 720 + 30
// = 750.
int MeasureDatabaseRow(listwin::ListContext& ctx) {
  const auto& sets = ctx.program.fonts.FontSets;
  const int lineHeight = sets.size() > 1 ? sets[1].LineHeight : 0;
  platform::Surface* grid = listwin::PictureSurface(ctx, 0);
  const int pixelY = grid ? grid->TwipsPerPixelY() : ctx.program.TwipsPerPixelY;
  // At least 1, because the column width is divided by it below.
  const int pixelX = std::max(grid ? grid->TwipsPerPixelX() : ctx.program.TwipsPerPixelX, 1);
  if (grid && sets.size() > 1) grid->SetFont(listwin::FontSpecOf(sets[1]));
  const listwin::SlotTables& t = ctx.Slot(kDatabaseTable);
  int tallest = lineHeight;
  // The loop puts the column number into Choice while it draws, so the caller's value is kept and
  // put back at the end.
  const int saveChoice = ctx.Choice;
  for (int c = 1; c <= std::min(t.SlotColCount, listwin::kMaxColumns); ++c) {
    const std::string& cell = ctx.LineCells[static_cast<size_t>(c)];
    if (cell.empty()) continue;
    const int width = t.Width(c);
    int lines = 1;
    if (width > ctx.NarrowColumnWidth && grid) {
      std::string text;
      for (char ch : cell) {
        if (ch == '\x01') text += "\r\n";
        else text += ch;
      }
      ctx.Choice = c;
      // Rounded to the nearest whole pixel: 1000 twips at 15 to the pixel are 66.67 pixels, taken
      // as 67, or 1005 twips.
      const int whole = static_cast<int>(std::lround(static_cast<double>(width) / pixelX)) * pixelX;
      listwin::DrawWrappedText(ctx, *grid, text, whole, false);
      lines = std::max(ctx.draw.WrapLineCount, 1);
    }
    tallest = std::max(tallest, lines * lineHeight);
  }
  ctx.Choice = saveChoice;
  return tallest + 2 * pixelY;
}

void DatabaseScreen::Restore(listwin::ListContext& ctx) const {
  ctx.ScreenId = kDatabaseScreen;
  ctx.WinSlot = kDatabaseTable;
}

void DatabaseScreen::operator()(listwin::ListContext& ctx) {
  Restore(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      const int row = ctx.CurRow;
      if (row < 1) {
        ctx.ScreenText.clear();
      } else if (ctx.CurCol == 1) {
        ctx.ScreenText = Number(row);
      } else {
        // The store keeps a line break as the character with code 1; for display it is turned into
        // CR LF, and the stored text stays as it is.
        std::string text = DatabaseStoreText(ctx, row, ctx.CurCol);
        std::string shown;
        for (char ch : text) {
          if (ch == '\x01') shown += "\r\n";
          else shown += ch;
        }
        ctx.ScreenText = shown;
      }
    } else if (key == "f2") {
      Edit(ctx);
    } else if (key == "ins") {
      Insert(ctx);
    } else if (key == "del") {
      Delete(ctx);
    } else if (key == "f4" || key == "print") {
      prompts_.PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kDatabaseScreen, kDatabaseTable, e);
  }
}

void DatabaseScreen::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = "Database";
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = "L,,1,C,No.,5,L,Title,20,L,Entry,50,";
  listwin::SlotTables& t = ctx.Slot(kDatabaseTable);
  t.SlotKeys = "PHIU42EPEDRDLe";
  const int count = Store(ctx).RowCount();
  t.SlotRowCount = count;
  t.SlotMode = 1;
  t.SlotSpareRow = 1;
  int16_t& remembered = ctx.program.settings.SpecialCodes[6];
  // The remembered row is brought into 1 .. count: 12 becomes 8 when there are 8 entries. With no
  // entries it becomes 1, because the outer max is applied last.
  remembered = static_cast<int16_t>(std::max(std::min<int>(remembered, count), 1));
  ctx.rowShared.TableInfo[kDatabaseTable].CursorRow = remembered;
  ctx.StartRow = remembered;
  t.SlotFirstRow = 1;
  listwin::OpenListWindow(ctx);
  Restore(ctx);
}

void DatabaseScreen::Edit(listwin::ListContext& ctx) {
  // Remembered so that the next opening starts on the row last edited.
  ctx.program.settings.SpecialCodes[6] = static_cast<int16_t>(ctx.CurRow);
  ctx.HelpId = 1055;
  listwin::PromptVariables* prompts = ctx.Prompts;
  if (ctx.CurCol == 2) {
    // A Yes is kept through SetTitlesEditable, so the question is not repeated while
    // TitlesEditable() stays true. Any other answer leaves without opening the entry line.
    if (!links_.TitlesEditable()) {
      ctx.services.screen->Beep();
      const int answer = ctx.services.dialogs->ShowMessage(
          "Do you wish to edit the Title rather than the Entry to the right?", platform::kButtonsYesNo, "Database",
          1055);
      // Comes before the answer is tested, so that the context is back on this screen on both
      // paths.
      Restore(ctx);
      if (answer != kAnswerYes) return;
      links_.SetTitlesEditable(true);
    }
    ctx.EditLineBreaks = 0;
    if (prompts) {
      prompts->PromptText = "Title of Database entry";
      prompts->PromptMaxLen = 40;
    }
  } else if (ctx.CurCol == 3) {
    ctx.EditLineBreaks = -1;
    if (prompts) {
      prompts->PromptText = "Database entry";
      prompts->PromptMaxLen = 3000;
    }
    // Element 0 is a filler and the four lines after it are the items, which is why the counts
    // below are 4 and not 5.
    ctx.F4MenuItems = {"", "Standard TextBox", "To complete press or click [Enter]",
                       "To return to original press [Esc] or click [Cancel]", "For a line-feed press [Ctrl-Enter]"};
    ctx.F4MenuCount = 4;
    ctx.F4MenuEnabled = 4;
  } else {
    // The number column cannot be edited, since an entry's number is its row.
    return;
  }
  listwin::FocusEntryLine(ctx, kDatabaseTable);
}

void DatabaseScreen::Insert(listwin::ListContext& ctx) {
  listwin::ccz& store = Store(ctx);
  const int row = ctx.CurRow;
  // The reader keeps entries below the limit only: an entry numbered at the limit
  // would be dropped at the next opening, so the last entry made is limit - 1.
  if (row != store.RowCount() + 1 || row >= ctx.program.DatabaseRowLimit) return;
  listwin::SlotTables& t = ctx.Slot(kDatabaseTable);
  // The empty row is made first and then filled by Putd with its number alone; title and text stay
  // empty until they are edited.
  store.Insa(row, 1);
  ctx.LineCells.assign(listwin::kMaxColumns + 1, "");
  ctx.LineCells[1] = Number(row);
  store.Putd(row);
  t.SlotRowCount = store.RowCount();
  t.SlotScrollCol = 2;
  t.SlotCol = 2;
  listwin::RefreshRowCount(ctx);
  Restore(ctx);
  // Edit takes its cell from CurRow and CurCol, so both are set after the refresh and the new
  // entry's title is what opens.
  ctx.CurRow = row;
  ctx.CurCol = 2;
  Edit(ctx);
}

void DatabaseScreen::Delete(listwin::ListContext& ctx) {
  listwin::ccz& store = Store(ctx);
  const int row = ctx.CurRow;
  if (row < 1 || row != store.RowCount()) return;
  listwin::SlotTables& t = ctx.Slot(kDatabaseTable);
  store.Dela(row, 1);
  t.SlotRowCount = store.RowCount();
  int16_t& remembered = ctx.program.settings.SpecialCodes[6];
  // Deleting the sole entry leaves 0 here; Open raises it to 1 again.
  if (remembered > t.SlotRowCount) remembered = static_cast<int16_t>(t.SlotRowCount);
  // The change is noted in three places: on the table, in the client state and through the links
  // to the other screens.
  ctx.rowShared.TableInfo[kDatabaseTable].Changed = -1;
  client_.DatabaseChanged = 1;
  links_.MarkChanged();
  listwin::RefreshRowCount(ctx);
  Restore(ctx);
}

void RegisterDatabaseScreen(listwin::ListContext& ctx, DatabaseScreen& screen) {
  // The screen object is held by reference and must live as long as the registration.
  ctx.RegisterScreen(kDatabaseScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace clientstore
