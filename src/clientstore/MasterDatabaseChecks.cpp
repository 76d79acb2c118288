/*
 * Lays a client's Database rows beside those of a master client and copies titles and entries
 * across in memory. Fill has to succeed first, because the copying and filtering methods work on
 * the rows it builds. Index n stands for the same Database number on both sides and for the same
 * row of the store, so a copy is written twice, to the grid row and through SetStoreRow to the
 * store. Both copy methods finish with alteredDB, which marks the Database as changed.
 */
#include "clientstore/MasterDatabaseChecks.h"

#include "clientstore/ClientFiles.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/DatabaseScreen.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ListWindow.h"
#include "listwin/RowStore.h"

namespace clientstore {

namespace {

constexpr const char* kAdditional = "Additional";
constexpr const char* kDifferent = "Different";

std::string Number(int n) { return core::NumberText(static_cast<long long>(n)); }

}  // namespace

void MasterDBChks::Report(const std::string& path, const std::string& errorText) {
  ctx_.services.dialogs->ShowMessage("File " + path, platform::kButtonsOk, errorText, kMasterDbHelp);
}

bool MasterDBChks::Fill(const std::string& masterRef) {
  ctx_.HelpId = kMasterDbHelp;
  const std::string master = core::Trim(masterRef);
  // Set before the reference is checked, so it holds the trimmed text even when Fill returns
  // false.
  client_.OtherClientRef = master;
  // A reference that names no client folder is no master client.
  if (!core::IsValidClientRef(master)) {
    ctx_.services.dialogs->ShowMessage("Select an Accounts Format in order to select a master client",
                                       platform::kButtonsOk, "Master client checks", kMasterDbHelp);
    return false;
  }
  caption_ = "Database checks: Client: " + client_.ClientRef + "   Master: " + master;
  differentOnly_ = false;
  cursor_ = 1;
  const int count = DatabaseStoreRowCount(ctx_);
  // One element more than the store has rows, because index 0 is kept for the heading: 3 store
  // rows give 4 elements.
  rows_.assign(static_cast<size_t>(count) + 1, MasterDbRow{});
  for (int n = 1; n <= count; ++n) {
    MasterDbRow& row = rows_[static_cast<size_t>(n)];
    row.No = std::to_string(n);
    row.ClientTitle = DatabaseStoreText(ctx_, n, 2);
    row.ClientEntry = DatabaseStoreText(ctx_, n, 3);
  }

  const std::string& data = ctx_.program.settings.ClientDataPath;
  const std::string controlPath = core::ClientFilePath(data, master, kClientControlFile);
  ClientDatabase masterDb;
  // Follows the file being worked on, so that the catch below names the one that failed.
  std::string path = controlPath;
  try {
    core::ProbeResult probe = core::ProbeFile(controlPath);
    if (!probe.found) {
      Report(controlPath, probe.errorText);
      return false;
    }
    const ClientControl control = ReadClientControlFile(controlPath, ctx_.program.MaxYears);
    const std::string yearCode = control.YearCodes[static_cast<size_t>(control.CurrentYearIndex)];
    path = core::ClientFilePath(data, master, DatabaseFileNameOf(yearCode));
    probe = core::ProbeFile(path);
    if (!probe.found) {
      Report(path, probe.errorText);
      return false;
    }
    // The reader passes over entries numbered 0, below it, or at the limit and above,
    // which the client's Database could not keep.
    masterDb = ReadDatabaseFile(path, ctx_.program.DatabaseRowLimit);
  } catch (const core::AppError& error) {
    Report(path, error.text());
    return false;
  }

  for (int n = 1; n <= masterDb.DatabaseRowCount; ++n) {
    const DatabaseRow& entry = masterDb.Rows[static_cast<size_t>(n)];
    // The writer leaves out entries with neither title nor text: such a row is not an
    // entry of the master's.
    if (entry.Title.empty() && entry.Text.empty()) continue;
    bool additional = false;
    // Only a number past the client's last row is additional. With 3 client rows and a master
    // entry 5 after an empty 4, the grid grows from 4 to 6 elements, row 5 is marked, and row 4
    // stays blank without a number.
    if (static_cast<int>(rows_.size()) < n + 1) {
      rows_.resize(static_cast<size_t>(n) + 1);
      additional = true;
    }
    MasterDbRow& row = rows_[static_cast<size_t>(n)];
    row.No = std::to_string(n);
    row.MasterTitle = entry.Title;
    row.MasterEntry = entry.Text;
    if (additional) row.Mark = kAdditional;
    else if (entry.Title != row.ClientTitle) row.Mark = kDifferent;
  }
  return true;
}

bool MasterDBChks::CopyCurrentEnabled() const {
  if (cursor_ < 1 || cursor_ >= static_cast<int>(rows_.size())) return false;
  const MasterDbRow& row = rows_[static_cast<size_t>(cursor_)];
  return row.ClientTitle != row.MasterTitle;
}

// Writes one store row, where a null pointer keeps the cell the store already has. The cells reach
// Putd through the shared LineCells, so its contents are put back afterwards for whoever else is
// using them.
void MasterDBChks::SetStoreRow(int row, const std::string* title, const std::string* entry) {
  listwin::ccz& store = *ctx_.RowStore(kDatabaseTable);
  std::vector<std::string> cells = listwin::UnpackCellString(store.CellString(row), 3);
  const std::vector<std::string> kept = ctx_.LineCells;
  ctx_.LineCells.assign(listwin::kMaxColumns + 1, "");
  ctx_.LineCells[1] = Number(row);
  ctx_.LineCells[2] = title ? *title : cells[2];
  ctx_.LineCells[3] = entry ? *entry : cells[3];
  store.Putd(row);
  ctx_.LineCells = kept;
}

void MasterDBChks::CopyCurrentRow() {
  if (!CopyCurrentEnabled()) return;
  const int r = cursor_;
  const int choice = prompts_.ChooseOption(ctx_, "Master to client", "Title,Entry,Both,", 1, kMasterDbHelp);
  if (choice < 1 || choice > 3) return;
  // An empty Database gives the table a store when it has none, since the pointer is dereferenced
  // next.
  if (!ctx_.RowStore(kDatabaseTable)) LoadDatabaseStore(ctx_, ClientDatabase{});
  listwin::ccz& store = *ctx_.RowStore(kDatabaseTable);
  const int last = store.RowCount();
  // Store rows are numbered by position, so the gap has to be filled first. With 3 rows and the
  // cursor on 6, three rows are inserted at 4 and each gets its number before row 6 takes the
  // master's text.
  if (r > last) {
    store.Insa(last + 1, r - last);
    for (int n = last + 1; n <= r; ++n) SetStoreRow(n, nullptr, nullptr);
  }
  MasterDbRow& row = rows_[static_cast<size_t>(r)];
  const bool title = choice == 1 || choice == 3, entry = choice == 2 || choice == 3;
  if (title) row.ClientTitle = row.MasterTitle;
  if (entry) row.ClientEntry = row.MasterEntry;
  SetStoreRow(r, title ? &row.MasterTitle : nullptr, entry ? &row.MasterEntry : nullptr);
  row.Mark.clear();
  // Copying only the entry leaves the titles different, so the row then stays in view under the
  // filter.
  if (differentOnly_ && row.ClientTitle == row.MasterTitle) row.Hidden = true;
  alteredDB();
}

void MasterDBChks::CopyAdditionalRows() {
  if (ctx_.services.dialogs->ShowMessage("Copy all additional titles and entries", platform::kButtonsYesNo,
                                         "Copy from master", 0) != platform::kYes)
    return;
  if (!ctx_.RowStore(kDatabaseTable)) LoadDatabaseStore(ctx_, ClientDatabase{});
  listwin::ccz& store = *ctx_.RowStore(kDatabaseTable);
  const int lastGridRow = static_cast<int>(rows_.size()) - 1;
  const int count = store.RowCount();
  // Leaves before alteredDB, so the Database is not marked as changed when there is nothing to
  // add.
  if (count >= lastGridRow) return;
  store.Insa(count + 1, lastGridRow - count);
  for (int n = count + 1; n <= lastGridRow; ++n) {
    MasterDbRow& row = rows_[static_cast<size_t>(n)];
    // A row that Fill left blank between master entries gets its number here, as it now takes a
    // place in the store.
    row.No = std::to_string(n);
    row.ClientTitle = row.MasterTitle;
    row.ClientEntry = row.MasterEntry;
    row.Mark.clear();
    SetStoreRow(n, &row.MasterTitle, &row.MasterEntry);
  }
  alteredDB();
}

void MasterDBChks::ShowDifferentTitlesOnly() {
  // Compares the titles as they stand now and not the marks, so rows already copied are hidden
  // too.
  for (size_t r = 1; r < rows_.size(); ++r) rows_[r].Hidden = rows_[r].ClientTitle == rows_[r].MasterTitle;
  differentOnly_ = true;
}

void MasterDBChks::ShowAllRows() {
  for (size_t r = 1; r < rows_.size(); ++r) rows_[r].Hidden = false;
  differentOnly_ = false;
}

void MasterDBChks::alteredDB() {
  // SlotOpen and Changed use -1 as their set value, while DatabaseChanged uses 1.
  if (ctx_.Slot(kDatabaseSlot).SlotOpen == -1) listwin::CloseListWindow(ctx_, kDatabaseSlot);
  ctx_.rowShared.TableInfo[kDatabaseTable].Changed = -1;
  client_.DatabaseChanged = 1;
  links_.UnloadSideWindows(ctx_);
  links_.MarkChanged();
}

void CompareDatabaseWithMaster(listwin::ListContext& ctx, ClientState& client, ListPrompts& prompts,
                               ClientScreenLinks& links, MasterDbView& view, const std::string& masterRef) {
  MasterDBChks checks(ctx, client, prompts, links);
  if (checks.Fill(masterRef)) view.ShowModal(checks);
}

}  // namespace clientstore
