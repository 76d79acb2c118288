/*
 * Answers the filer and the tag window from the application's shared state. Cell reads and writes
 * take one of two paths: the layout editor's slot goes to the layout editing object, while any
 * other slot is resolved through the page map to a formed line. That line keeps its cells in one
 * text, which is split for reading and joined again after a write. The other calls are mostly
 * short hand-offs to the list windows, the client's settings and the screen.
 */
#include "TaggingLinks.h"

#include <QApplication>
#include <QStyle>
#include <cstdlib>

#include "App.h"
#include "formatting/PagingEngine.h"
#include "listwin/ListWindow.h"

int AppFilerServices::DatabaseRowCount() { return clientstore::DatabaseStoreRowCount(app_.lists); }

std::string AppFilerServices::DatabaseText(int row, int column) {
  return clientstore::DatabaseStoreText(app_.lists, row, column);
}

int AppFilerServices::ChooseFromList(const std::string& caption, const std::string& label,
                                     const std::vector<std::string>& options, int initialChoice) {
  return app_.clientDialogs.ChooseFromList(caption, label, options, initialChoice, 0);
}

// Two lookups lead from a page row to its line: the page map gives a display row, and RowMap gives
// the index into LineTable. The result points into the live table, so a change through it alters
// the formed line itself.
formatting::LineRecord* AppTagLabsLinks::FormedLine(int row) {
  const formatting::PageMapRow* shown = formatting::PageMapRowAt(app_.pages, row);
  formatting::FormattingState& s = app_.formatting;
  if (!shown || shown->ContentsIndex == 0 || shown->DisplayRow < 1 || static_cast<size_t>(shown->DisplayRow) >= s.RowMap.size())
    return nullptr;
  const int line = std::abs(s.RowMap[static_cast<size_t>(shown->DisplayRow)]);
  if (line < 1 || static_cast<size_t>(line) >= s.LineTable.size()) return nullptr;
  return &s.LineTable[static_cast<size_t>(line)];
}

std::string AppTagLabsLinks::CellText(int slot, int row, int col) {
  if (slot == formatting::kLayoutEditorSlot) return app_.layoutEditing.CellText(app_.lists, row, col);
  const formatting::LineRecord* line = FormedLine(row);
  // Columns count from 1; a row without a line or a column out of range reads as empty text.
  if (!line || col < 1 || col > formatting::kLayoutColumns) return {};
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  formatting::SplitLayoutLine(line->Text, cells, attrs);
  return cells[static_cast<size_t>(col)];
}

void AppTagLabsLinks::StoreCell(int slot, int row, int col, const std::string& text) {
  if (slot == formatting::kLayoutEditorSlot) return app_.layoutEditing.StoreCell(app_.lists, row, col, text);
  formatting::LineRecord* line = FormedLine(row);
  if (!line || col < 1 || col > formatting::kLayoutColumns) return;
  formatting::LineCells cells;
  formatting::CellAttrs attrs{};
  // The split also yields the attributes, which go back into the join so that replacing one cell
  // keeps them.
  formatting::SplitLayoutLine(line->Text, cells, attrs);
  cells[static_cast<size_t>(col)] = text;
  line->Text = formatting::JoinLayoutLine(cells, attrs);
  app_.formatting.AccountsChanged = 1;
}

bool AppTagLabsLinks::CheckLayoutEditable() { return app_.layoutEditing.CheckEditable(app_.lists); }

void AppTagLabsLinks::RefreshRow(int slot, int row) {
  listwin::ListContext& ctx = app_.lists;
  // Only the cursor row is repainted at once; any other repaints with its window.
  if (ctx.Slot(slot).SlotRow != row) return;
  listwin::KeptContract kept(ctx);
  // RefreshCurrentRow takes no slot of its own, so the target is set in the shared context first.
  ctx.WinSlot = slot;
  listwin::RefreshCurrentRow(ctx);
}

void AppTagLabsLinks::FocusListWindow() { listwin::FocusListWindow(app_.lists); }

void AppTagLabsLinks::ProcessPendingEvents() { QApplication::processEvents(); }

void AppTagLabsLinks::ReopenLayoutEditor() { listwin::OpenScreen(app_.lists, formatting::kLayoutEditorScreen); }

int AppTagLabsLinks::MinimumTagging() { return app_.client.Settings.MinimumTagging; }

void AppTagLabsLinks::SetMinimumTagging(int value) { app_.client.Settings.MinimumTagging = value; }

tagging::TagWindowFrame AppTagLabsLinks::Frame(int slot) {
  const int tx = app_.screen.TwipsPerPixelX(), ty = app_.screen.TwipsPerPixelY();
  const QRect frame = app_.mainForm.frameGeometry();
  const QPoint area = app_.mainForm.Area()->mapToGlobal(QPoint(0, 0));
  const listwin::ListWindow& w = app_.lists.Window(slot);
  tagging::TagWindowFrame f;
  f.mainLeft = frame.x() * tx;
  f.mainTop = frame.y() * ty;
  f.mainWidth = frame.width() * tx;
  // Pixel distances are scaled to twips before w.left is added: 8 pixels at 15 twips each give 120
  // plus w.left.
  f.listLeft = (area.x() - frame.x()) * tx + w.left;
  // The list window's top is its frame's; its inner area starts below the title bar.
  f.listTop = (area.y() - frame.y() + QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight)) * ty + w.top;
  f.gridTop = w.Grid.top;
  return f;
}

void AppTagLabsLinks::UnloadTreeWindow(tagging::TreeWindowKind kind) { app_.treeWindows.Unload(kind); }
