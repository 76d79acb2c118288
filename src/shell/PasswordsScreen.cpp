/*
 * Shows the user table as a grid and lets F2 change one cell of it. operator() sets the screen's
 * ids and routes on ctx.ScreenKey; cell requests read ctx.program.Users through CellText. F2 works
 * on a copy of the whole table and hands it to Commit, which writes the file before replacing the
 * table in memory, so a write that throws leaves the table in use as it was.
 */
#include "shell/PasswordsScreen.h"

#include <optional>

#include "core/Error.h"
#include "core/Paths.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListWindow.h"
#include "shell/ConfigScreens.h"

namespace shell {
namespace {

constexpr int kRightRows = 6;
constexpr int kPasswordRow = 7;
constexpr int kMaxPasswordLength = 8;
constexpr int kHelpNewPassword = 3112;
// "L" in the 13th place gives the grid a cell cursor: F2 acts on one level's cell.
constexpr const char* kPasswordsKeys = "KT1QkKKXB8QQLm";
// Indexed by row number, with entry 0 unused. Row 6 has an empty text but is still a right:
// CellText shows it and F2 switches it.
constexpr const char* kRowTexts[kPasswordRow + 1] = {"",         "Time and fees", "Accounts", "Layouts",
                                                     "Year-ends", "Configuration", "",         "Password"};

// The row texts take column 1, so level d stands in column d + 1; LevelOfColumn undoes this shift
// and must change with it.
std::string PasswordsColumnSpec() {
  std::string spec = ",,1,L,Access level,12,";
  for (int d = 1; d <= 5; ++d) spec += "C," + std::to_string(d) + ",10,";
  return spec;
}

// Column c (2..6) shows access level c - 1.
int LevelOfColumn(int col) { return col >= 2 && col <= 6 ? col - 1 : 0; }

std::string CellText(const UserTable& table, int row, int col) {
  if (row < 1 || row > kPasswordRow) return {};
  if (col == 1) return kRowTexts[row];
  int level = LevelOfColumn(col);
  if (level == 0) return {};
  const UserLevel& entry = table.Levels[static_cast<size_t>(level)];
  // A password is never shown, not even its length.
  if (row == kPasswordRow) return entry.HasPassword() ? "********" : "";
  // Rights holds one letter per right, row 1 at index 0. With "YNY", row 3 shows Yes and row 4
  // stays empty; F2 ignores such empty cells as well.
  if (static_cast<int>(entry.Rights.size()) < row) return {};
  return entry.Rights[static_cast<size_t>(row - 1)] == 'Y' ? "Yes" : "No";
}

void SetOwnIds(listwin::ListContext& ctx) {
  ctx.ScreenId = kPasswordsScreen;
  ctx.WinSlot = kSettingsSlot;
}

}  // namespace

void PasswordsScreen::operator()(listwin::ListContext& ctx) {
  SetOwnIds(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = CellText(ctx.program.Users, ctx.CurRow, ctx.CurCol);
    } else if (key == "f2") {
      F2(ctx);
    } else if (key == "esc") {
      ReturnToConfiguration(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kPasswordsScreen, kSettingsSlot, e);
  }
}

void PasswordsScreen::Open(listwin::ListContext& ctx) {
  OpenSettingsWindow(ctx, {kPasswordsScreen, kSettingsSlot, "Passwords and access rights", PasswordsColumnSpec(),
                           kPasswordsKeys, 2, 0, kPasswordRow, 1});
}

void PasswordsScreen::F2(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  const int level = LevelOfColumn(ctx.CurCol);
  if (level == 0 || row < 1 || row > kPasswordRow) return;
  UserTable changed = ctx.program.Users;
  UserLevel& entry = changed.Levels[static_cast<size_t>(level)];
  if (row <= kRightRows) {
    // Level 5's rights stay as they are: only its password can change.
    if (level == 5 || static_cast<int>(entry.Rights.size()) < row) return;
    char& right = entry.Rights[static_cast<size_t>(row - 1)];
    // A letter other than Y shows as No, so switching it gives Y.
    right = right == 'Y' ? 'N' : 'Y';
  } else {
    std::optional<NewPasswordEntry> typed;
    {
      // The inner block limits the box's lifetime to the prompt: it is gone before the ids are set
      // again and the entries are judged.
      listwin::ModalBox box(ctx);
      typed = prompt_.Ask("Enter password", kMaxPasswordLength, kHelpNewPassword);
    }
    SetOwnIds(ctx);
    // Cancelled, or two entries that differ: the password stays as it was.
    if (!typed || !EntriesAgree(*typed)) return;
    // The entries were compared trimmed and in lower case, so "Abc " and "abc" agree and the first
    // can stand for both.
    SetPassword(entry, typed->First, iterations_);
  }
  Commit(ctx, changed);
  listwin::RefreshCurrentRow(ctx);
}

void PasswordsScreen::Commit(listwin::ListContext& ctx, const UserTable& changed) {
  WriteUserTableFile(core::JoinPath(ctx.program.ProgramFolder, kSavedUserTableFile), changed);
  ctx.program.Users = changed;
}

void RegisterPasswordsScreen(listwin::ListContext& ctx, PasswordsScreen& screen) {
  ctx.RegisterScreen(kPasswordsScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace shell
