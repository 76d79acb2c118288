#pragma once
// The suite's shared practice database and the launcher of its upgrade program, as the
// start-up uses them.

#include <optional>
#include <string>

#include "listwin/Dialogs.h"
#include "platform/Database.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace shell {

inline constexpr const char* kRegistryApp = "RV+";
inline constexpr const char* kRegistrySection = "Controls";
// The upgrade number the practice database must have reached.
inline constexpr int kRequiredUpgradeNumber = 32;

class PracticeDatabase {
 public:
  virtual ~PracticeDatabase() = default;
  // Opens the database in folder (empty: the registry value "DataPath"); false on any
  // error, with the reason kept for LastError.
  virtual bool Open(const std::string& folder) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The folder it was asked to open (after the registry look-up); empty when none is
  // configured.
  virtual std::string Folder() const = 0;
  virtual std::string LastError() const = 0;
  // SYSTEM_INFO.db_upgrade_no, or nothing when the column or the value is missing.
  virtual std::optional<int> UpgradeNumber() const = 0;
};

// The practice database "Hesperline" as a SQLite file ("Hesperline.sqlite") in its
// folder. A Jet file is not read here.
class SqlitePracticeDatabase : public PracticeDatabase {
 public:
  explicit SqlitePracticeDatabase(const platform::Registry& registry) : registry_(registry) {}
  bool Open(const std::string& folder) override;
  void Close() override { db_.Close(); }
  bool IsOpen() const override { return db_.IsOpen(); }
  std::string Folder() const override { return folder_; }
  std::string LastError() const override { return error_; }
  std::optional<int> UpgradeNumber() const override;

 private:
  const platform::Registry& registry_;
  platform::Database db_;
  std::string folder_;
  std::string error_;
};

// Runs the upgrade program "rvdbupgrade" from the suite's program folder (registry
// value "exePath") when the practice database is below the required upgrade number,
// with the connection closed while it runs. A program that cannot be started or ends
// with a failure is reported, so that start-up never goes on as if the database were
// up to date. Returns the required upgrade number.
int CheckandlaunchRVupgrade(PracticeDatabase& db, const platform::Registry& registry,
                            platform::ProcessRunner& processes, listwin::Dialogs& dialogs);

}  // namespace shell
