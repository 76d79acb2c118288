#pragma once
// Database > Compare with master (`MasterDBChks`): the open client's Database beside
// the Database of its master client's current year, with the titles that differ and
// the entries only the master has; rows are copied from the master into the client's
// Database in memory (row store 14), which the next save writes.

#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/TrialBalanceScreen.h"
#include "listwin/Contract.h"

namespace clientstore {

inline constexpr int kMasterDbHelp = 5610;
inline constexpr int kDatabaseSlot = 14;
inline constexpr const char* kMasterDbFormat = "^No.|<Client title|<Client entry|<Master title|<Master entry|<Title";
inline constexpr int kMasterDbWidths[6] = {500, 2400, 1600, 2400, 1600, 1600};

struct MasterDbRow {
  std::string No, ClientTitle, ClientEntry, MasterTitle, MasterEntry, Mark;
  bool Hidden = false;
};

class MasterDBChks;

// The window: shown modally over the list windows.
class MasterDbView {
 public:
  virtual ~MasterDbView() = default;
  virtual void ShowModal(MasterDBChks& checks) = 0;
};

class MasterDBChks {
 public:
  MasterDBChks(listwin::ListContext& ctx, ClientState& client, ListPrompts& prompts, ClientScreenLinks& links)
      : ctx_(ctx), client_(client), prompts_(prompts), links_(links) {}

  // Fills the rows against the master client `masterRef` (the current format's, empty
  // when no format is open); false, with the message shown, when there is nothing to
  // compare with.
  bool Fill(const std::string& masterRef);

  const std::string& Caption() const { return caption_; }
  // Rows 1..n; row 0 is the heading.
  const std::vector<MasterDbRow>& Rows() const { return rows_; }
  int CursorRow() const { return cursor_; }
  bool CopyCurrentEnabled() const;
  bool ShowAllEnabled() const { return differentOnly_; }
  bool DifferentOnlyEnabled() const { return !differentOnly_; }

  void MoveTo(int row) { cursor_ = row; }
  void CopyCurrentRow();
  void CopyAdditionalRows();
  void ShowDifferentTitlesOnly();
  void ShowAllRows();
  // The client's Database changed here: its window closed, the Database marked for
  // writing, the formed accounts to be formed again, the client's change mark.
  void alteredDB();

 private:
  void SetStoreRow(int row, const std::string* title, const std::string* entry);
  void Report(const std::string& path, const std::string& errorText);

  listwin::ListContext& ctx_;
  ClientState& client_;
  ListPrompts& prompts_;
  ClientScreenLinks& links_;
  std::string caption_;
  std::vector<MasterDbRow> rows_;
  int cursor_ = 1;
  bool differentOnly_ = false;
};

// `CompareDatabaseWithMaster`: fills the window and shows it.
void CompareDatabaseWithMaster(listwin::ListContext& ctx, ClientState& client, ListPrompts& prompts,
                               ClientScreenLinks& links, MasterDbView& view, const std::string& masterRef);

}  // namespace clientstore
