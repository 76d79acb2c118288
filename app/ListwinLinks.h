#pragma once
// The program's answers to the hooks of the list windows: the list-window hooks, the
// cell editors' hooks, the entry popup's services and the key sender.

#include "formatting/PageViewScreen.h"
#include "listwin/CellEditing.h"
#include "listwin/Contract.h"
#include "listwin/Keystrokes.h"
#include "listwin/PickList.h"

class App;

// What the list windows reach of the main window and the open client.
class AppListHooks : public formatting::PageViewListHooks {
 public:
  explicit AppListHooks(App& app);
  void ShowProgress(listwin::ListContext&, const std::string& text) override;
  void PreparePrintOutput(listwin::ListContext& ctx) override;
  void UpdateProgressBar(listwin::ListContext&, double fraction) override;
  void EndProgress(listwin::ListContext&) override;
  PrintedClient OpenClient(listwin::ListContext&) override;
  void ShowMenuF4Popup(listwin::ListContext& ctx, int x, int y) override;
  void SaveSettings(listwin::ListContext&) override;
  void SaveFontSets(listwin::ListContext&) override;
  void FocusStartWindow(listwin::ListContext&) override;
  // The editor's status line follows the cursor whenever its window is painted.
  void ShowStatusLine(listwin::ListContext& ctx) override;
  // The trial balance, the Database and the code list comparer.
  int TbRowCode(int row) override;
  void SaveTBSummaries(listwin::ListContext& ctx) override;
  int MeasureDatabaseRow(listwin::ListContext& ctx) override;
  void ClearCodeListCompare(listwin::ListContext& ctx) override;
  // The layout editor's window (slot 12).
  void DrawFormedLine(listwin::ListContext& ctx) override;
  int FormedRowHeight(listwin::ListContext& ctx, int slot, int row) override;
  std::string LayoutCellText(listwin::ListContext& ctx, int row, int col) override;
  bool CheckLayoutEditable(listwin::ListContext& ctx) override;
  void StoreLayoutCell(listwin::ListContext& ctx, int row, int col, const std::string& text) override;
  int LayoutFontSet() override;
  void SaveLayoutIfChanged(listwin::ListContext& ctx) override;
  void MeasureLayoutSection(listwin::ListContext& ctx) override;
  // List-window activation: the layout editor's cell-style strip, the nominal ledger's
  // work file.
  void LayoutEditorActivated(listwin::ListContext&) override;
  void PaintToolbar(listwin::ListContext&) override;
  void CloseNominalLedgerFile(listwin::ListContext&) override;
  // Closing the account code entry lister drops its list.
  void ClearEntryLister(listwin::ListContext&) override;
  // Closing the posting-entry window: the change mark, the "Replace" window (it goes
  // with its posting-entry window) and the control-total check.
  std::string ChangeMark() override;
  void CloseFindReplace(listwin::ListContext&) override;
  int CheckControlTotals(listwin::ListContext&) override;
  // Closing Format Contents: the open format.
  int CurrentFormat() override;
  // The Tag detail window: opened by a right-click, and told when the cursor moves.
  void OpenTagPopup(listwin::ListContext& ctx, int row, int col, int x, int y, bool selectFirst) override;
  void ShowLayoutCell(listwin::ListContext& ctx) override;
  std::string DescribeTag(const std::string& tag) override;

 private:
  App& app_;
};

// The code picker and the posting entries' narratives for the cell entry popup.
class AppEntryPopupServices : public listwin::EntryPopupServices {
 public:
  explicit AppEntryPopupServices(App& app) : app_(app) {}
  int PickCode(listwin::ListContext& ctx, const std::string& caption, const std::string& codeSearch,
               int codeFilter) override;
  // The narratives of the open year's Entries 1..EntryCount.
  int NarrativeCount() override;
  std::string Narrative(int entry) override;

 private:
  App& app_;
};

// What the cell editors of the list windows reach outside the framework.
class AppCellEditHooks : public listwin::CellEditHooks {
 public:
  explicit AppCellEditHooks(App& app) : app_(app) {}
  int ProductionMode() override;
  // The layout editor's lines.
  void SplitLayoutLine(listwin::ListContext& ctx, int line) override;
  void JoinLayoutLine(listwin::ListContext& ctx, int line) override;
  int LayoutLineHeight(listwin::ListContext& ctx, int line) override;
  void SetLayoutLineHeight(listwin::ListContext& ctx, int line, int height) override;
  int MeasureLineHeight(listwin::ListContext& ctx) override;
  int CurrentSection() override;
  void SetSectionAltered(int section) override;
  int LayoutFontSet() override;
  void SetDatabaseChanged() override;
  void UnloadSideWindows(listwin::ListContext& ctx) override;
  void MarkChanged(listwin::ListContext& ctx) override;
  void EnableMenuTitles(int first, int last, bool enabled) override;
  void ProcessPendingEvents() override;
  // The older tree window keeps a multi-line cell edit open while it is active.
  bool TagWindowActive() override;
  void SystemMessage(listwin::ListContext& ctx, const std::string& text, const std::string& title) override;

 private:
  App& app_;
};
