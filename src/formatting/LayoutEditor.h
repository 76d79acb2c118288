#pragma once
// The layout editor and its side screens: opening one Format Contents entry's layout
// (or, in Text production, its formed text) for editing, the editor grid of slot 12,
// Layout Options and Column Widths in slot 1. These screens change memory only: a
// layout reaches its file through SaveLayoutIfChanged, a format through SaveFormat.

#include <optional>
#include <string>

#include "formatting/AccountsScreens.h"
#include "formatting/FormatFiles.h"
#include "formatting/LayoutRoundings.h"
#include "formatting/PageSettings.h"
#include "formatting/PageViewScreen.h"

namespace formatting {

inline constexpr int kLayoutOptionsScreen = 1090;
inline constexpr int kColumnWidthsScreen = 1100;

// What the editor needs beyond the accounts links.
class LayoutEditorServices {
 public:
  virtual ~LayoutEditorServices() = default;
  // The forming driver in test-formula mode: true when the engine evaluates `formula`.
  virtual bool TestFormula(const std::string& formula) = 0;
  // The roundings form, shown modally.
  virtual RoundingsDialog& Roundings() = 0;
  // The forming driver for the entry in the editor only (no paging): in Text
  // production it places the edited text into the formed accounts.
  virtual void PlaceEditedText(listwin::ListContext& ctx) = 0;
};

class LayoutEditing {
 public:
  LayoutEditing(AccountsContext& accounts, AccountsLinks& links, LayoutEditorServices& services)
      : a_(accounts), links_(links), services_(services) {}

  // `OpenLayout`: ctx.Choice the entry, ctx.StartRow the editor's first cursor row.
  void OpenLayout(listwin::ListContext& ctx);

  // The screen procedures: the editor (1020, slot 12), Layout Options (1090) and
  // Column Widths (1100), both in slot 1.
  void Editor(listwin::ListContext& ctx);
  void Options(listwin::ListContext& ctx);
  void ColumnWidths(listwin::ListContext& ctx);

  // The slot-12 hooks of the list window.
  std::string CellText(listwin::ListContext& ctx, int row, int col);
  bool CheckEditable(listwin::ListContext& ctx);
  void StoreCell(listwin::ListContext& ctx, int row, int col, const std::string& text);
  int RowHeight(int row) const;
  // Draws row ctx.CurRow of the editor's window through the rendering's drawer.
  void DrawLine(listwin::ListContext& ctx, FormedLineDrawer& drawer);
  int FontSet() const { return layoutFontSet_; }
  void MeasureSection(listwin::ListContext& ctx);
  // The in-place editors' view of a line: its cells in ctx.LineCells (the attributes
  // kept aside), joined back, measured from ctx.LineCells, and its stored height.
  void SplitToCells(listwin::ListContext& ctx, int line);
  void JoinFromCells(listwin::ListContext& ctx, int line);
  int MeasureCells(listwin::ListContext& ctx);
  void SetRowHeight(int line, int height);

  // The page-setting values of the layout in the editor (widths in twips).
  const PageLayoutValues& Page() const { return page_; }
  int EditorRebuild() const { return editorRebuild_; }

 private:
  ClientFolder Folder(const listwin::ListContext& ctx) const;
  ContentsRecord& Entry(int k);
  int Section() const { return a_.state.CurrentSection; }
  int FirstLine() const;
  int LineHeight(const listwin::ListContext& ctx) const;
  void MeasureLine(listwin::ListContext& ctx, int line);

  // OpenLayout's steps.
  bool OpenTextEntry(listwin::ListContext& ctx);
  bool ReadLayoutOfEntry(listwin::ListContext& ctx);
  void NewFile(listwin::ListContext& ctx);

  // The editor's events.
  void OpenEditor(listwin::ListContext& ctx);
  void AddLine(listwin::ListContext& ctx, bool afterCursor);
  void RemoveLine(listwin::ListContext& ctx);
  void LeaveEditor(listwin::ListContext& ctx);

  // Layout Options.
  void OpenOptions(listwin::ListContext& ctx);
  std::string OptionText(int row, int col) const;
  void EditOption(listwin::ListContext& ctx);
  void Apply(listwin::ListContext& ctx);
  bool InsertColumn(int c);
  void DeleteColumn(int c);
  int CharWidth(const listwin::ListContext& ctx) const;

  // Column Widths.
  void OpenColumnWidths(listwin::ListContext& ctx);
  std::string WidthText(int row, int col) const;
  void EditWidth(listwin::ListContext& ctx);
  void EditFigureWidth(listwin::ListContext& ctx);
  void StoreSettings(listwin::ListContext& ctx);

  AccountsContext& a_;
  AccountsLinks& links_;
  LayoutEditorServices& services_;
  PageLayoutValues page_;
  int columnCount_ = 0;
  int layoutFontSet_ = 2;
  std::string fontSetName_;
  int editorRebuild_ = 0;
  int charWidth_ = 100;
};

void RegisterLayoutEditing(listwin::ListContext& ctx, LayoutEditing& editing);

}  // namespace formatting
