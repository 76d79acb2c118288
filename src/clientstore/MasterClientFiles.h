#pragma once
// Master clients on the download server: the settings of the server, fetching a server
// file into the program folder, the list of master clients ("MCdates.txt"), the package
// of a master client and its unpacking with file times, the update report and this
// installation's state of it, and the installation copy. Each step leaves its result in
// `ErrNumber`: 0 success, 1 not found on the server or no answer (or a master client
// not listed), 2 master-client data unavailable, else the number of the error.
//
// Everything received is outside input: a file name becomes a path only through
// IsSafeMasterFileName, a master client name only through core::IsValidClientRef, and
// every file is written beside its final name and renamed over it.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clientstore/Dialogs.h"
#include "clientstore/FolderOps.h"
#include "platform/Http.h"
#include "platform/Registry.h"

namespace clientstore {

// --- Settings -------------------------------------------------------------------------

inline constexpr const char* kMasterSettingsApp = "Tavora";
inline constexpr const char* kMasterSettingsSection = "MasterClients";
inline constexpr const char* kPracticeDbSettingsSection = "PracticeDatabase";

struct MasterClientSettings {
  // Base address ("https://host/registrations/docs/Tavora/"); empty: no request is
  // made and every download has no answer.
  std::string MasterClientServer;
  std::string MasterClientLogin = "Ferrox";
  std::string MasterClientPassword;  // clear text in memory only
  int RequestTimeout = 15;           // seconds
  std::string CaFile;                // a CA bundle to trust instead of the system's
};

// The settings from the registry; the password is kept there in protected form only
// (one that cannot be unprotected reads as empty).
MasterClientSettings ReadMasterClientSettings(const platform::Registry& registry);
// Stores a password setting (`MasterClientPassword`, `PracticeDbPassword`,
// `PracticeDbFormerPassword`) in protected form under `section`.
void StorePasswordSetting(platform::Registry& registry, const std::string& section, const std::string& key,
                          const std::string& clear);
// A password setting's clear text; empty when unset or not readable.
std::string ReadPasswordSetting(const platform::Registry& registry, const std::string& section,
                                const std::string& key);

// --- Names and times ------------------------------------------------------------------

// Whether a file name from the server may name a file inside a master client's folder:
// split at "\" and "/", no part empty or "..", not absolute, no drive letter.
bool IsSafeMasterFileName(const std::string& name);
// The name with "/" as its separator.
std::string MasterFilePath(const std::string& folder, const std::string& name);

// A day-month-year date with an optional time ("15/01/2026", "15/01/2026 13:05:09"),
// as an OLE date (days since 30 December 1899, the time as the fraction).
std::optional<double> ParseUkDateTime(const std::string& text);
// A file time in local time as "dd/mm/yyyy hh:mm:ss" (midnight written as 00:00:00).
std::string UkDateTimeText(std::time_t time);
// An OLE date taken as local time; nullopt when it is out of range.
std::optional<std::time_t> LocalTimeOfOleDate(double oleDate);

// Sets the file's last-write time from an OLE date (local time, to the second); the
// access time stays. False when the file cannot be opened or the time not set.
bool StampFileTime(const std::string& path, double oleDate);
// Deletes a plain file of that name, then makes the folder; errors are ignored.
void EnsureFolder(const std::string& path);
// Copies a file over `destination` (written beside and renamed) keeping the source's
// last-write time. Throws core::AppError.
void CopyFileKeepingTime(const std::string& source, const std::string& destination);

// Copies a folder with everything in it into the folder `to`, which the caller holds
// (core::FolderHold), overwriting files of the same names: each file made beside its
// name and renamed in with its source's time, each subfolder made when missing and held
// while it is copied into (a link another user put in its place is refused, never
// written through); links in `from` are passed over. Throws core::AppError.
void CopyFolderKeepingTimes(FolderOps& fs, const std::string& from, const std::string& to);
// Copies the file `source` over `name` (IsSafeMasterFileName) in the folder `folder`,
// which the caller holds, as CopyFolderKeepingTimes copies each file; the folders on
// the way are made when missing and held. Throws core::AppError.
void CopyFileInto(FolderOps& fs, const std::string& source, const std::string& folder, const std::string& name);

// --- The state of the master-client steps -----------------------------------------------

struct MasterClientEntry {
  std::string Name;
  std::string Date;  // date text as listed
};

struct MasterContext {
  std::string ProgramFolder;   // ends in "/"
  std::string ClientDataPath;  // ends in "/"
  MasterClientSettings settings;
  std::string SettingsFile;  // the file the settings are kept in, named to the user
  int MCtype = 1;  // 1 from the picker, 2 automatic check, 3 first installation
  std::vector<MasterClientEntry> MasterClientDates;
  std::string MClients;
  std::string CurrentMasterClient;
  int ErrNumber = 0;
  bool RequestRunning = false;

  platform::HttpClient* http = nullptr;
  // The file operations by which the Master Clients window installs a master client and
  // copies into one installed; the real file system when null.
  FolderOps* folderOps = nullptr;
  ClientDialogs* dialogs = nullptr;
  std::function<void()> processEvents;  // while a request runs
  std::function<void(bool)> busy;       // hourglass on / off
};

// The largest answer taken for a server file: the limit of its kind (core/FileLimits.h)
// for "MCdates.txt", an update report or a package.
std::uint64_t MasterServerFileLimit(const std::string& serverName);

// Fetches `serverName` into `localPath`; when that is the program folder's
// "MCdates.txt", also fills `MasterClientDates` and `MClients`. Sets `ErrNumber`.
void DownloadMasterFile(MasterContext& ctx, const std::string& serverName, const std::string& localPath);
// The date text of `CurrentMasterClient`, or "" with `ErrNumber` 1 and a message.
std::string MasterClientDate(MasterContext& ctx);
// Unpacks the package into the program folder's `CurrentMasterClient` + "-T": into a new
// folder that replaces "-T" only when every file has been written, the files of the
// earlier "-T" that the package does not name carried over. A package with any bad
// record (a name that cannot be written, a name both a file and a folder, more records
// than a client folder has files) writes nothing; one that fails part-way leaves "-T"
// as it was. Sets `ErrNumber`.
void UnpackMasterPackage(MasterContext& ctx, const std::string& packagePath);
// Copies the program folder's `CurrentMasterClient` + "-T" to `ClientDataPath` +
// `CurrentMasterClient`, through a folder beside it renamed when complete; the
// installed folder, its subfolders and its files take the client data path's write
// bits as a new client's folder and files do.
// Sets `ErrNumber`.
void InstallMasterFolder(MasterContext& ctx);
// The same, its files written, renamed and removed through `fs`.
void InstallMasterFolder(MasterContext& ctx, FolderOps& fs);

// --- The update report and this installation's state of it ----------------------------

enum class MasterUpdateStatus { None = -1, Ready = 0, Done = 1, Check = 2, Hold = 3 };
std::string MasterUpdateStatusText(MasterUpdateStatus status);

inline constexpr int kMasterColumns = 8;
struct MasterUpdateRow {
  // File, Format, Explanation, Number, Last update, This update, Master.
  std::string File, Format, Explanation, Number, LastUpdate, ThisUpdate, Master;
  MasterUpdateStatus Status = MasterUpdateStatus::None;
};

struct MasterClientUpdateList {
  std::string Date;  // the report's date text
  std::vector<MasterUpdateRow> Rows;
};
// Reads MC + "-Updates.txt"; a blank line is no row. Throws core::AppError when it cannot
// be read (kErrDamagedFile beyond its kind's size or number of rows).
MasterClientUpdateList ReadMasterClientUpdateList(const std::string& path);

struct MasterUserRow {
  std::string File, ThisUpdate;
  int Status = 0;
};
struct MasterClientUserState {
  int ColumnWidths[kMasterColumns] = {960, 1000, 5000, 0, 1900, 1900, 1900, 1800};
  int Left = 0, Top = 0, Height = 0;  // twips
  std::vector<MasterUserRow> Rows;
};
// Reads MC + "-UpdatesUser.cdb"; nullopt when missing, short, damaged or beyond its
// kind's size or number of rows (a state that cannot be read is as good as none). Three
// blank lines in a row's place are no row.
std::optional<MasterClientUserState> ReadMasterClientUserState(const std::string& path);
// Its bytes; a status other than 0-3 is written as 4.
std::string MasterClientUserStateBytes(const MasterClientUserState& state);
void WriteMasterClientUserState(const std::string& path, const MasterClientUserState& state);

}  // namespace clientstore
