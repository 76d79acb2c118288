#include "clientstore/PracticeDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <iterator>
#include <limits>

#include "core/Paths.h"
#include "core/Error.h"
#include "core/Protect.h"
#include "core/TextFile.h"

namespace clientstore {

namespace {
// The names the practice database is read by; constants, quoted by the layer below.
constexpr const char* kSystemInfoTable = "SYSTEM_INFO";
constexpr const char* kUpgradeNumberColumn = "db_upgrade_no";
constexpr const char* kUniqueIdTable = "UniqueID";
constexpr const char* kUniqueIdColumn = "REPID";
}  // namespace

bool FilePracticeDatabase::Open(const std::string& folder) {
  Close();
  folder_ = folder.empty() ? registry_.GetPath(kRegistryApp, kRegistrySection, "DataPath") : folder;
  error_.clear();
  if (folder_.empty()) {
    error_ = "no folder is set for the practice database";
    return false;
  }
  const std::string sqlitePath = core::JoinPath(folder_, "Hesperline.sqlite");
  if (core::FileExists(sqlitePath)) {
    // Only read, as the Jet file is: a journal or a log that another user put beside it
    // is never played into it (the opening stops, naming it), and nothing is made or
    // removed beside it.
    if (!sqlite_.Open(sqlitePath, /*readOnly=*/true, &error_)) return false;
    reader_ = &sqlite_;
    return true;
  }
  const std::string jetPath = core::JoinPath(folder_, "Hesperline.mdb");
  if (!core::FileExists(jetPath)) {
    error_ = "File not found: " + sqlitePath;
    return false;
  }
  if (!jet_.Open(jetPath, &error_)) return false;
  reader_ = &jet_;
  return true;
}

void FilePracticeDatabase::Close() {
  sqlite_.Close();
  jet_.Close();
  reader_ = nullptr;
}

std::optional<int> FilePracticeDatabase::UpgradeNumber() const {
  if (!reader_ || !reader_->HasColumn(kSystemInfoTable, kUpgradeNumberColumn)) return std::nullopt;
  auto value = reader_->FirstValue(kSystemInfoTable, kUpgradeNumberColumn);
  if (!value) return std::nullopt;
  // A stored number beyond an int is held at the int's limit rather than converted
  // out of range.
  constexpr double kHighest = std::numeric_limits<int>::max(), kLowest = std::numeric_limits<int>::min();
  const double number = core::Val(*value);
  if (number >= kHighest) return std::numeric_limits<int>::max();
  if (number <= kLowest) return std::numeric_limits<int>::min();
  return static_cast<int>(number);
}

std::string GuidText(const unsigned char (&bytes)[16]) {
  unsigned char b[16];
  std::copy(std::begin(bytes), std::end(bytes), b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char text[40];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::string FilePracticeDatabase::NewUniqueId() {
  if (!reader_) throw core::AppError(3704, "The practice database is not open.");
  if (!reader_->HasColumn(kUniqueIdTable, kUniqueIdColumn))
    throw core::AppError(3265, "The practice database has no UniqueID.REPID field.");
  // The identifier the database would give a new row, taken from the system's random
  // source; no row is made, so the table is left exactly as it was.
  unsigned char bytes[16];
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  const bool read = fd >= 0 && ::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  if (fd >= 0) close(fd);
  if (!read) throw core::AppError(5, "No random source for a new identifier.");
  return GuidText(bytes);
}

std::string ChoosePracticeDbPassword(const std::function<std::string(const std::string& password)>& tryOpen,
                                     const std::string& formerPassword, const std::string& password) {
  return tryOpen(formerPassword) == kNotAValidPassword ? password : formerPassword;
}

PracticeDbPasswords ReadPracticeDbPasswords(const platform::Registry& registry) {
  auto read = [&](const char* name) {
    const std::string stored = registry.Get(kRegistryApp, kRegistrySection, name);
    if (stored.empty()) return std::string();
    return core::UnprotectText(stored).value_or(std::string());
  };
  return {read("PracticeDbFormerPassword"), read("PracticeDbPassword")};
}

int CheckandlaunchRVupgrade(PracticeDatabase& db, const platform::Registry& registry,
                            platform::ProcessRunner& processes, listwin::Dialogs& dialogs) {
  std::string exePath = registry.GetPath(kRegistryApp, kRegistrySection, "exepath");
  if (exePath.empty()) return kRequiredUpgradeNumber;
  std::string program = core::JoinPath(exePath, "rvdbupgrade");
  if (!core::FileHasData(program)) return kRequiredUpgradeNumber;
  // A database that never opened cannot tell its upgrade number: nothing is known to be
  // out of date, and the upgrade is not run blind at every start.
  if (!db.IsOpen()) return kRequiredUpgradeNumber;
  // A read that fails tells nothing of the upgrade number: the upgrade program is never
  // run on a database that could not be read, and the user is told what stopped it.
  std::optional<int> number;
  try {
    number = db.UpgradeNumber();
  } catch (const core::AppError& e) {
    dialogs.ShowMessage("The practice database could not be read, so its upgrade program was not started: " +
                            e.text(),
                        platform::kButtonsOk, "Practice database", 0);
    return kRequiredUpgradeNumber;
  }
  if (!number || *number < kRequiredUpgradeNumber) {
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
    if (!db.IsOpen()) db.Open(folder);
  }
  return kRequiredUpgradeNumber;
}

}  // namespace clientstore
