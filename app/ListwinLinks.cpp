/*
 * Answers the hooks of the list windows, the entry popup and the cell editing from the parts of
 * `App`. Requests to draw or measure formed lines divide by slot: the layout editor's slot goes to
 * `layoutEditing` and the others to the page view's hooks in the base class. Cell edits pass
 * through the same `layoutEditing`, which splits a line into cells, joins it again and keeps row
 * heights, while separate flags and calls record what has changed.
 */
#include "ListwinLinks.h"

#include <QApplication>
#include <algorithm>

#include "App.h"
#include "listwin/ListWindow.h"
#include "shell/FontSets.h"
#include "shell/SettingsFiles.h"

// The page view (slot 13) answers from the formed pages; the hooks are bound before
// those members are made and are used only once the program runs.
AppListHooks::AppListHooks(App& app) : PageViewListHooks(app.pageViewHooks, app.formatting), app_(app) {}

void AppListHooks::ShowStatusLine(listwin::ListContext& ctx) { app_.scheduleEditor.ShowStatusLine(ctx); }

int AppListHooks::TbRowCode(int row) { return app_.trialBalance.TbRowCode(row); }

// The summaries belong in the open client's folder: with no client open there is none.
void AppListHooks::SaveTBSummaries(listwin::ListContext& ctx) {
  if (!app_.client.ClientRef.empty()) app_.trialBalance.SaveSummaries(ctx);
}

int AppListHooks::MeasureDatabaseRow(listwin::ListContext& ctx) { return clientstore::MeasureDatabaseRow(ctx); }

void AppListHooks::ClearCodeListCompare(listwin::ListContext&) { app_.codeListComparer.ClearCodeListCompare(); }

void AppListHooks::ShowMenuF4Popup(listwin::ListContext&, int x, int y) { app_.mainLogic.ShowMenuF4Popup(x, y); }

void AppListHooks::ShowProgress(listwin::ListContext&, const std::string& text) { app_.mainLogic.ShowProgress(text); }

void AppListHooks::PreparePrintOutput(listwin::ListContext& ctx) {
  const listwin::ScreenIdEntry* screen = listwin::FindScreenId(ctx.ScreenId);
  // The output is named after the current screen; a screen id that is not found gives "Printout".
  app_.SetPdfOutput(screen ? screen->name : "Printout");
}

void AppListHooks::UpdateProgressBar(listwin::ListContext&, double fraction) {
  app_.mainLogic.UpdateProgressBar(fraction);
}

void AppListHooks::EndProgress(listwin::ListContext&) { app_.mainLogic.EndProgress(); }

listwin::ListWindowHooks::PrintedClient AppListHooks::OpenClient(listwin::ListContext&) {
  return {app_.client.ClientRef, app_.client.YearCode, app_.client.ClientName};
}

void AppListHooks::SaveSettings(listwin::ListContext&) { shell::SaveSettings(app_.program); }

void AppListHooks::SaveFontSets(listwin::ListContext&) { shell::SaveFontSets(app_.program); }

void AppListHooks::FocusStartWindow(listwin::ListContext&) { app_.FocusStartWindow(); }

void AppListHooks::DrawFormedLine(listwin::ListContext& ctx) {
  // The slot of the context decides who draws. The call to the base class must stay qualified, or
  // this override would call itself without end.
  if (ctx.WinSlot == formatting::kLayoutEditorSlot)
    app_.layoutEditing.DrawLine(ctx, app_.formingOutput);
  else
    PageViewListHooks::DrawFormedLine(ctx);
}

int AppListHooks::FormedRowHeight(listwin::ListContext& ctx, int slot, int row) {
  // The slot comes from the argument and not from `ctx.WinSlot`, so a caller can ask about a
  // window other than the one the context stands on.
  if (slot == formatting::kLayoutEditorSlot) return app_.layoutEditing.RowHeight(row);
  return PageViewListHooks::FormedRowHeight(ctx, slot, row);
}

std::string AppListHooks::LayoutCellText(listwin::ListContext& ctx, int row, int col) {
  return app_.layoutEditing.CellText(ctx, row, col);
}

bool AppListHooks::CheckLayoutEditable(listwin::ListContext& ctx) { return app_.layoutEditing.CheckEditable(ctx); }

void AppListHooks::StoreLayoutCell(listwin::ListContext& ctx, int row, int col, const std::string& text) {
  app_.layoutEditing.StoreCell(ctx, row, col, text);
}

int AppListHooks::LayoutFontSet() { return app_.layoutEditing.FontSet(); }

void AppListHooks::SaveLayoutIfChanged(listwin::ListContext&) { app_.formats.SaveLayoutIfChanged(); }

void AppListHooks::MeasureLayoutSection(listwin::ListContext& ctx) { app_.layoutEditing.MeasureSection(ctx); }

// List-window activation: the layout editor's cell-style strip, the nominal ledger's
// work file.
void AppListHooks::LayoutEditorActivated(listwin::ListContext&) { app_.mainLogic.ActivateLayoutEditor(); }

// Counterpart of `LayoutEditorActivated`: the main window is told that the layout editor has been
// left.
void AppListHooks::PaintToolbar(listwin::ListContext&) { app_.mainLogic.LeaveLayoutEditor(); }

void AppListHooks::CloseNominalLedgerFile(listwin::ListContext&) { app_.nominalLedger.CloseWorkFile(); }

void AppListHooks::ClearEntryLister(listwin::ListContext&) { schedules::ClearEntryLister(app_.entryLister.State); }
std::string AppListHooks::ChangeMark() { return app_.client.ChangeMark; }
void AppListHooks::CloseFindReplace(listwin::ListContext&) { app_.replaceWindow.Cancel(); }
// 0 means that the check succeeded and 1 that it failed, the reverse of the inner answer.
int AppListHooks::CheckControlTotals(listwin::ListContext&) { return app_.scheduleServices.CheckControlTotals() ? 0 : 1; }
int AppListHooks::CurrentFormat() { return app_.formatting.CurrentFormat; }

void AppListHooks::OpenTagPopup(listwin::ListContext&, int row, int col, int x, int y, bool selectFirst) {
  app_.tagLabs.Open(row, col, x, y, selectFirst);
}

void AppListHooks::ShowLayoutCell(listwin::ListContext& ctx) {
  const listwin::SlotTables& t = ctx.Slot(formatting::kLayoutEditorSlot);
  const int row = t.SlotRow;
  // Rows count from 1 to `SlotRowCount`. A cursor outside them, as in an empty list, has no cell,
  // and null says so.
  if (row >= 1 && row <= t.SlotRowCount) {
    const std::string cell = app_.layoutEditing.CellText(ctx, row, t.SlotScrollCol);
    tagging::ShowLayoutCursorCell(app_.tags, &cell);
  } else {
    tagging::ShowLayoutCursorCell(app_.tags, nullptr);
  }
  app_.tagLabs.CursorMoved();
}
std::string AppListHooks::DescribeTag(const std::string& tag) { return tagging::DescribeTag(tag); }

int AppEntryPopupServices::PickCode(listwin::ListContext&, const std::string& caption, const std::string& codeSearch,
                                    int codeFilter) {
  return app_.output.PickCode(caption, codeSearch, codeFilter, app_.program.settings.AccountRanges[4]);
}

int AppEntryPopupServices::NarrativeCount() {
  const clientstore::MainYearTables& t = app_.client.Tables;
  // Element 0 of `Entries` is not counted, so the highest usable index is the size less 1: a count
  // of 12 with 10 elements gives 9. The inner `max` keeps the upper limit at 0 for an empty
  // vector, since `std::clamp` needs an upper limit not below the lower one.
  return std::clamp(t.EntryCount, 0, std::max(static_cast<int>(t.Entries.size()) - 1, 0));
}

std::string AppEntryPopupServices::Narrative(int entry) {
  // The index is not checked here: `entry` must lie from 1 to `NarrativeCount()`.
  return app_.client.Tables.Entries[static_cast<size_t>(entry)].Narrative;
}

int AppCellEditHooks::ProductionMode() { return app_.formatting.ProductionMode; }

void AppCellEditHooks::SetDatabaseChanged() { app_.client.DatabaseChanged = 1; }

// The formed accounts no longer match: they are formed again, and the layout editor,
// the page view and Format Contents close, as on every other change.
void AppCellEditHooks::UnloadSideWindows(listwin::ListContext& ctx) { app_.configServices.UnloadSideWindows(ctx); }

void AppCellEditHooks::MarkChanged(listwin::ListContext&) { app_.mainLogic.MarkChanged(); }

void AppCellEditHooks::EnableMenuTitles(int first, int last, bool enabled) {
  app_.mainForm.SetTitlesEnabled(first, last, enabled);
}

// Queued handlers run inside this call and may change the state, so a caller must not rely on row
// or cell values read before it.
void AppCellEditHooks::ProcessPendingEvents() { QApplication::processEvents(); }
bool AppCellEditHooks::TagWindowActive() { return app_.activeWindow.ActiveWindowName() == "TagFrm"; }

void AppCellEditHooks::SystemMessage(listwin::ListContext&, const std::string& text, const std::string& title) {
  app_.systemBox.Show(text, platform::kButtonsOk, title);
}

// A line is split into cells here, and `JoinLayoutLine` gathers it from those cells again, so the
// two must be given the same line.
void AppCellEditHooks::SplitLayoutLine(listwin::ListContext& ctx, int line) {
  app_.layoutEditing.SplitToCells(ctx, line);
}

void AppCellEditHooks::JoinLayoutLine(listwin::ListContext& ctx, int line) {
  app_.layoutEditing.JoinFromCells(ctx, line);
}

int AppCellEditHooks::LayoutLineHeight(listwin::ListContext&, int line) { return app_.layoutEditing.RowHeight(line); }

// The height set here belongs to the rows that `FormedRowHeight` answers for in the layout editor,
// so the list window follows it.
void AppCellEditHooks::SetLayoutLineHeight(listwin::ListContext&, int line, int height) {
  app_.layoutEditing.SetRowHeight(line, height);
}

int AppCellEditHooks::MeasureLineHeight(listwin::ListContext& ctx) { return app_.layoutEditing.MeasureCells(ctx); }

int AppCellEditHooks::CurrentSection() { return app_.formatting.CurrentSection; }

void AppCellEditHooks::SetSectionAltered(int section) {
  // Sections are numbered 1 to 3 and index the flags directly; another number changes nothing.
  if (section >= 1 && section <= 3) app_.formatting.LayoutChanged[static_cast<size_t>(section)] = 1;
}

int AppCellEditHooks::LayoutFontSet() { return app_.layoutEditing.FontSet(); }
