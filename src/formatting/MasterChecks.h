#pragma once
// The master-client checks of the open format (`MasterChks`): each layout of the
// client's Format Contents beside the master client's, by date, with the layouts only
// one of the two formats lists; a layout, or the whole format, can be returned to the
// master client's. The logic drives a view, so that it runs without a display.

#include <string>
#include <vector>

#include "formatting/AccountsScreens.h"
#include "formatting/FormatFiles.h"

namespace formatting {

inline constexpr int kMasterChecksHelp = 1075;
inline constexpr const char* kMasterChecksFormat =
    "^Row|<Layout|<Special|<Description|^Client modified|^Master modified|<Master format";
inline constexpr int kMasterChecksWidths[7] = {500, 1000, 700, 3000, 1700, 1700, 1700};

struct MasterCheckRow {
  std::string Row, Layout, Special, Description, ClientModified, MasterModified, MasterFormat;
  bool Hidden = false;
};

class MasterChecks;

// The window around the checks: shows them modally and closes windows on request.
class MasterChecksView {
 public:
  virtual ~MasterChecksView() = default;
  // Shows the checks; the window redraws its grid and buttons after each of its actions.
  virtual void ShowModal(MasterChecks& checks) = 0;
  // Closes the checks window (after a whole-format revert).
  virtual void CloseChecks() = 0;
  // Closes the Format Options window (slot 1), after the whole format was reverted.
  virtual void CloseFormatOptions(listwin::ListContext&) = 0;
};

class MasterChecks {
 public:
  MasterChecks(AccountsContext& accounts, AccountsLinks& links, ClientFolder folder)
      : a_(accounts), links_(links), folder_(std::move(folder)) {}

  // Fills the rows for the open format against its master client; false (with the
  // message shown) when there is none or its format file cannot be read.
  bool Fill();

  const std::string& Caption() const { return caption_; }
  const std::string& FormatButtonCaption() const { return formatCaption_; }
  const std::string& LayoutButtonCaption() const { return layoutCaption_; }
  bool LayoutButtonEnabled() const { return layoutEnabled_; }
  bool FullListEnabled() const { return fullEnabled_; }
  bool ReducedListEnabled() const { return !fullEnabled_; }
  // Rows 1..n; row 0 is the heading.
  const std::vector<MasterCheckRow>& Rows() const { return rows_; }
  int CursorRow() const { return cursor_; }

  // The cursor moved to row r: the Layout button follows the row.
  void RowColChange(int row);
  // Returns the cursor row's layout to the master client's copy.
  void RevertLayout(listwin::ListContext& ctx);
  // Puts the client's format file aside, so that the master's is read next time.
  // True when the window is to close (the format file was put aside).
  bool RevertFormat(listwin::ListContext& ctx, MasterChecksView& view);
  void FullList();
  void ReducedList();

 private:
  std::string MasterFile(const std::string& name) const;
  std::string ClientFile(const std::string& name) const;

  AccountsContext& a_;
  AccountsLinks& links_;
  ClientFolder folder_;
  std::string master_;
  std::string caption_, formatCaption_, layoutCaption_;
  std::vector<MasterCheckRow> rows_;
  int cursor_ = 1;
  bool layoutEnabled_ = false;
  bool fullEnabled_ = false;
};

}  // namespace formatting
