#pragma once
// What the accounts screens share: their ids, the state they work on, the positions
// the Pages screen leaves for the window that follows it, and the services they reach
// outside the formatting subsystem.

#include <string>

#include "clientstore/ClientState.h"
#include "formatting/FormattingState.h"
#include "formatting/FormattingUi.h"
#include "formatting/PageSettings.h"
#include "formatting/PagingEngine.h"
#include "listwin/Contract.h"

namespace formatting {

inline constexpr int kFormatContentsScreen = 1010;
inline constexpr int kLayoutEditorScreen = 1020;
inline constexpr int kFormatListScreen = 1030;
inline constexpr int kPageViewScreen = 1040;
inline constexpr int kFormatOptionsScreen = 1070;
inline constexpr int kAccountsOptionsScreen = 1080;

inline constexpr int kFormatContentsSlot = 9;
inline constexpr int kLayoutEditorSlot = 12;
inline constexpr int kPageViewSlot = 13;

// Where the windows that follow a paging run open: left by the Pages screen, read by
// the Format Contents screen and the page view when they open.
struct AccountsView {
  int ContentsStartRow = 0;  // the row the Format Contents window opens on (0: its own)
  int ScrollTo = 0;          // the row the next window's scroll bar is set to (0: leave)
  int CurrentPage = 0;       // the page the page view opens at
};

// The state every accounts screen works on. The formatting state owns the open
// client's format list (Formats, FormatCount, LastFormat, CurrentFormat) while the
// client is open; see HandOverFormatList.
struct AccountsContext {
  FormattingState& state;
  FormedPages& pages;
  clientstore::ClientState& client;
  AccountsView& view;
  FormattingUi& ui;
};

// What the accounts screens need of the program around them. The program answers every
// hook; tests bring their own fakes.
class AccountsLinks {
 public:
  virtual ~AccountsLinks() = default;
  // `MarkChanged`: the client's change mark and the caption.
  virtual void MarkChanged() = 0;
  // The forming driver in `formingMode` (131 the whole format), then the Pages screen,
  // which numbers and pages the accounts and opens the screen it names.
  virtual void FormAndPage(listwin::ListContext&, int formingMode) = 0;
  // The Pages screen alone, for accounts already formed (a change of Format Contents,
  // a re-fit to other paper).
  virtual void PageAgain(listwin::ListContext&, int formingMode) = 0;
  // `UnloadSideWindows`: the layout editor, page view and Format Contents windows
  // (slots 12, 13, 9) unloaded and ReformNeeded set.
  virtual void UnloadSideWindows(listwin::ListContext&) = 0;
  // `SaveLayoutIfChanged` and `SaveFormat`.
  virtual void SaveLayoutIfChanged(listwin::ListContext&) = 0;
  virtual void SaveFormat(listwin::ListContext&) = 0;
  // `ComputePageSize` after the paper size changed.
  virtual void ComputePageSize(listwin::ListContext&) = 0;
  // A running management-accounts session is started again before a forming.
  virtual void MgmtStartSession() = 0;
  // `MeasureLineHeight` of a formed line in the layout's font set and widths (the
  // rendering's; twips), and `SetToolbarFont`.
  virtual int MeasureLineHeight(const std::string& lineText, const PageLayoutValues& page, int layoutFontSet) = 0;
  virtual void SetToolbarFont(int fontSet) = 0;
  // Opens the layout editor on the Format Contents entry in `Choice`, at the row in
  // StartRow.
  virtual void OpenLayout(listwin::ListContext&) = 0;
};

// `SaveLayoutIfChanged` through the links before the caller goes on with the formed
// accounts; false when the answer left them out of date (refused changes had been
// formed into them): the windows showing them are closed then, and the caller does
// nothing more with them.
inline bool SaveLayoutKeepingAccounts(AccountsLinks& links, const FormattingState& state, listwin::ListContext& ctx) {
  const int stale = state.ReformNeeded;
  links.SaveLayoutIfChanged(ctx);
  return state.ReformNeeded == stale;
}

// The open client's format list changes hands at two stated points: the formatting
// state takes it from the year tables once the year has been read (and the client
// opened), and gives it back just before the year tables are written. In between the
// formatting state's copy is the only one in use; the year tables' is stale.
void TakeFormatList(FormattingState& state, const clientstore::ClientState& client);
void ReturnFormatList(const FormattingState& state, clientstore::ClientState& client);

// At every client opening: the formatting tables sized afresh and empty, Layout
// production, auto save on, no format open and the accounts to be formed; then the
// client's format list is taken over (TakeFormatList).
void OpenClientFormatting(FormattingState& state, FormedPages& pages, AccountsView& view,
                          const clientstore::ClientState& client, const core::ProgramState& program);


}  // namespace formatting
