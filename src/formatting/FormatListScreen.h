#pragma once
// The List of Formats (`FormatListScreen`, screen 1030, list-window slot 1): the formats
// of the open client year. Enter opens the format under the cursor, which loads its
// Format Contents and forms and pages the accounts; Insert, Delete and F2 keep the list.
//
// Names and references typed here or read from files become parts of paths, so a file
// name is taken only as 1 to 8 letters or digits and a client reference only through
// core::IsValidClientRef. A typed answer that fails is asked again; a stored value that
// fails counts as a file that is not there.

#include <string>
#include <string_view>

#include "formatting/AccountsScreens.h"
#include "listwin/Contract.h"

namespace formatting {

inline constexpr int kFormatListSlot = 1;

// A format's file name: 1 to 8 of "A" to "Z" and "0" to "9".
bool IsValidFormatName(std::string_view name);

// The accounts standard of a format, from the first letter of its file name ("C" "CA1",
// "A" "ABBR", "D" "DORM", "F" "FRS102", "S" "S444", any other the empty text).
std::string StandardCodeOfFormat(std::string_view fileName);

class FormatListScreen {
 public:
  FormatListScreen(AccountsContext accounts, AccountsLinks& links) : a_(accounts), links_(links) {}

  // The screen procedure: "open", the cell request, "rtn", "esc", "f2", "ins", "del",
  // "f4" and "print".
  void operator()(listwin::ListContext& ctx);

  // Opens the format of `row` (also used after an insert).
  void OpenFormat(listwin::ListContext& ctx, int row);
  // Saves the open format, then drops it: no format open, its Format Contents and
  // formed lines emptied, the Format Contents, layout editor and page view unloaded.
  void CloseOpenFormat(listwin::ListContext& ctx);

 private:
  void Open(listwin::ListContext& ctx);
  void Enter(listwin::ListContext& ctx);
  void Insert(listwin::ListContext& ctx);
  void Delete(listwin::ListContext& ctx);
  void Edit(listwin::ListContext& ctx);
  void EditName(listwin::ListContext& ctx, int row);
  void EditMaster(listwin::ListContext& ctx, int row);
  void EditDescription(listwin::ListContext& ctx, int row);
  void RemoveRow(listwin::ListContext& ctx, int row);
  std::string AskMasterOrNew(listwin::ListContext& ctx, const std::string& name, const std::string& master);
  void StartFormat(listwin::ListContext& ctx, int row, const std::string& name);
  void ShowOpeningError(const core::AppError& error, const std::string& path);
  bool NameOnOtherRow(const std::string& name, int row) const;
  FormatRecord& Row(int row);
  void Here(listwin::ListContext& ctx) const;

  AccountsContext a_;
  AccountsLinks& links_;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterFormatListScreen(listwin::ListContext& ctx, FormatListScreen& screen);

}  // namespace formatting
