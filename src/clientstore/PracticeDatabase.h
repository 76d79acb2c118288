#pragma once
// The suite's shared practice database and the launcher of its upgrade program, as the
// start-up uses them.

#include <functional>
#include <optional>
#include <string>

#include "clientstore/Portal.h"
#include "core/Error.h"
#include "listwin/Dialogs.h"
#include "platform/Database.h"
#include "platform/JetFile.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace clientstore {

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
  // Throws AppError, naming what stopped it, when the database cannot be read.
  virtual std::optional<int> UpgradeNumber() const = 0;
  // `NewUniqueId`: a fresh identifier for a new UniqueID row, in the text form of a
  // GUID field ("{" + upper-case hex groups 8-4-4-4-12 + "}"); nothing is written.
  // Throws AppError when the database is not open or has no UniqueID.REPID.
  virtual std::string NewUniqueId() { throw core::AppError(3704, "The practice database is not open."); }
};

// The practice database as the portal's source of identifiers.
class PracticeDbIds : public PortalIdSource {
 public:
  explicit PracticeDbIds(PracticeDatabase& db) : db_(db) {}
  std::string NewUniqueId() override { return db_.NewUniqueId(); }

 private:
  PracticeDatabase& db_;
};

// The GUID text of 16 bytes, marked as a random (version 4, variant 1) identifier.
std::string GuidText(const unsigned char (&bytes)[16]);

// The message the database gives for a wrong database password.
inline constexpr const char* kNotAValidPassword = "Not a valid password.";

// `ChoosePracticeDbPassword`: opens and closes a trial connection with the former
// password. It is the answer when the trial works, and also for any failure other than
// the database's "Not a valid password." (a missing file, say), for which the answer
// is the current password. `tryOpen` answers the error text, empty on success.
// Neither the SQLite file nor the Jet reader checks a database password, so with them
// the former password is always the answer; the choice is kept for a connection that
// does check.
std::string ChoosePracticeDbPassword(const std::function<std::string(const std::string& password)>& tryOpen,
                                     const std::string& formerPassword, const std::string& password);

// The two database passwords, kept in the user's settings only in protected form
// (values "PracticeDbFormerPassword" and "PracticeDbPassword" of application "RV+",
// section "Controls"). There are no built-in passwords: a value that is
// missing or cannot be read back is empty.
struct PracticeDbPasswords {
  std::string Former, Current;
};
PracticeDbPasswords ReadPracticeDbPasswords(const platform::Registry& registry);

// The practice database "Hesperline" in its folder: the SQLite file "Hesperline.sqlite"
// when it exists, otherwise the Jet file "Hesperline.mdb", which is only read.
class FilePracticeDatabase : public PracticeDatabase {
 public:
  explicit FilePracticeDatabase(const platform::Registry& registry) : registry_(registry) {}
  bool Open(const std::string& folder) override;
  void Close() override;
  bool IsOpen() const override { return reader_ != nullptr; }
  std::string Folder() const override { return folder_; }
  std::string LastError() const override { return error_; }
  std::optional<int> UpgradeNumber() const override;
  std::string NewUniqueId() override;
  // Whether the open file is the Jet file.
  bool IsJetFile() const { return reader_ == &jet_; }

 private:
  const platform::Registry& registry_;
  platform::Database sqlite_;
  platform::JetFile jet_;
  const platform::ColumnReader* reader_ = nullptr;  // the open one of the two
  std::string folder_;
  std::string error_;
};

// Runs the upgrade program "rvdbupgrade" from the suite's program folder (registry
// value "exePath") when the practice database is below the required upgrade number,
// with the connection closed while it runs. A database that cannot be read is told and
// never upgraded; a program that cannot be started or ends with a failure is reported,
// so that start-up never goes on as if the database were up to date. Returns the
// required upgrade number.
int CheckandlaunchRVupgrade(PracticeDatabase& db, const platform::Registry& registry,
                            platform::ProcessRunner& processes, listwin::Dialogs& dialogs);

}  // namespace clientstore
