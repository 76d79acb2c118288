#pragma once
// The Format Contents screen (`FormatContentsScreen`, screen 1010, list-window slot 9):
// one row per entry of the open format's Format Contents, the layouts the forming
// driver forms in this order. Here the user inserts and deletes entries, sets each
// entry's page type, page number, column and exclusion, opens an entry's layout, jumps
// to its first page in the page view and reaches Format Options. Every change marks the
// format changed and pages (or forms) the accounts again at once.

#include <string>

#include "formatting/AccountsScreens.h"
#include "listwin/Contract.h"

namespace formatting {

inline constexpr int kMaxContents = 150;
inline constexpr int kEditorFileListScreen = 3100;

// What the screen needs beyond AccountsLinks: the folder an inserted layout is read
// from once when the user named another master client ("Master\Name"). The program
// hands it to the forming driver as its LayoutSource for the FormAndPage that follows.
class LayoutSourceLink {
 public:
  virtual ~LayoutSourceLink() = default;
  // `folder` is a client reference that passed core::IsValidClientRef.
  virtual void SetLayoutSource(const std::string& folder) = 0;
};

class FormatContentsScreen {
 public:
  FormatContentsScreen(AccountsContext& accounts, AccountsLinks& links, LayoutSourceLink& source)
      : a_(accounts), links_(links), source_(source) {}

  // The screen procedure: "open", the cell request, "rtn", "esc", "f2", "f4", "f9",
  // "ins", "del" and "print"; other events are ignored.
  void operator()(listwin::ListContext& ctx);

  // The top row to show at the next opening after a change (0: none); one "open"
  // consumes it.
  int ReopenRow() const { return reopenRow_; }

 private:
  void Open(listwin::ListContext& ctx);
  std::string CellText(int row, int col) const;
  void Enter(listwin::ListContext& ctx);
  void Escape(listwin::ListContext& ctx);
  void Insert(listwin::ListContext& ctx);
  void Delete(listwin::ListContext& ctx);
  void F2(listwin::ListContext& ctx);
  void PageTypeChoice(listwin::ListContext& ctx, int row);
  void ExcludeChoice(listwin::ListContext& ctx, int row);
  void ColumnChoice(listwin::ListContext& ctx, int row);
  void AfterChange(listwin::ListContext& ctx);
  void RemoveEntry(listwin::ListContext& ctx, int row);
  void DropEditedLayout(listwin::ListContext& ctx);
  bool IsEntryRow(int row) const;
  ContentsRecord& Entry(int k);
  const ContentsRecord& Entry(int k) const;

  AccountsContext& a_;
  AccountsLinks& links_;
  LayoutSourceLink& source_;
  int reopenRow_ = 0;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterFormatContentsScreen(listwin::ListContext& ctx, FormatContentsScreen& screen);

}  // namespace formatting
