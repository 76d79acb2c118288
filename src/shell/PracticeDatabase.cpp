/*
 * Opens the practice database, reads its upgrade number and, when that is missing or too low, runs
 * a separate upgrade program. Open has to come before CheckandlaunchRVupgrade, which leaves a
 * database that is not open alone. The database is closed while the upgrade program runs and
 * opened again from the same folder afterwards.
 */
#include "shell/PracticeDatabase.h"

#include <limits>

#include "core/Paths.h"
#include "core/TextFile.h"

namespace shell {

bool SqlitePracticeDatabase::Open(const std::string& folder) {
  // The folder is kept even when a later step fails. An empty argument falls back to the DataPath
  // entry of the registry.
  folder_ = folder.empty() ? registry_.Get(kRegistryApp, kRegistrySection, "DataPath") : folder;
  error_.clear();
  if (folder_.empty()) {
    error_ = "no folder is set for the practice database";
    return false;
  }
  std::string path = core::JoinPath(folder_, "Hesperline.sqlite");
  if (!core::FileExists(path)) {
    error_ = "File not found: " + path;
    return false;
  }
  return db_.Open(path, false, &error_);
}

std::optional<int> SqlitePracticeDatabase::UpgradeNumber() const {
  // No value comes back for a closed database, an absent column or a query without a result;
  // CheckandlaunchRVupgrade treats that as out of date.
  if (!db_.IsOpen() || !db_.HasColumn("SYSTEM_INFO", "db_upgrade_no")) return std::nullopt;
  auto value = db_.QueryValue("SELECT db_upgrade_no FROM SYSTEM_INFO");
  if (!value) return std::nullopt;
  // A stored number beyond an int is held at the int's limit rather than converted
  // out of range.
  constexpr double kHighest = std::numeric_limits<int>::max(), kLowest = std::numeric_limits<int>::min();
  const double number = core::Val(*value);
  if (number >= kHighest) return std::numeric_limits<int>::max();
  if (number <= kLowest) return std::numeric_limits<int>::min();
  // The cast drops any fraction, so 7.9 counts as 7.
  return static_cast<int>(number);
}

// Each path returns kRequiredUpgradeNumber, so the result does not tell whether the upgrade ran or
// succeeded; failures are told in message boxes.
int CheckandlaunchRVupgrade(PracticeDatabase& db, const platform::Registry& registry,
                            platform::ProcessRunner& processes, listwin::Dialogs& dialogs) {
  std::string exePath = registry.Get(kRegistryApp, kRegistrySection, "exepath");
  if (exePath.empty()) return kRequiredUpgradeNumber;
  std::string program = core::JoinPath(exePath, "rvdbupgrade");
  if (!core::FileHasData(program)) return kRequiredUpgradeNumber;
  // A database that never opened cannot tell its upgrade number: nothing is known to be
  // out of date, and the upgrade is not run blind at every start.
  if (!db.IsOpen()) return kRequiredUpgradeNumber;
  auto number = db.UpgradeNumber();
  if (!number || *number < kRequiredUpgradeNumber) {
    // Taken before Close, so that the reopening does not depend on what Folder gives for a closed
    // database.
    std::string folder = db.Folder();
    db.Close();
    platform::StartResult run = processes.RunAndWait(program, {});
    if (!run.started) {
      dialogs.ShowMessage("The practice database upgrade program " + program +
                              " could not be started: " + run.errorText,
                          platform::kButtonsOk, "Practice database", 0);
    } else if (run.exitCode != 0) {
      dialogs.ShowMessage("The practice database upgrade program ended with error " +
                              std::to_string(run.exitCode) +
                              ". The practice database may not be up to date.",
                          platform::kButtonsOk, "Practice database", 0);
    }
    // Reached after a failed start or an error exit too, so that the session can go on with the
    // database it had.
    if (!db.IsOpen()) db.Open(folder);
  }
  return kRequiredUpgradeNumber;
}

}  // namespace shell
