#include "clientstore/MasterClientFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <system_error>

#include "clientstore/FolderOps.h"
#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/OpenFile.h"
#include "core/Paths.h"
#include "core/Protect.h"
#include "core/TextFile.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNewLine = "\r\n";
constexpr const char* kDatesFile = "MCdates.txt";

void Message(MasterContext& ctx, const std::string& text, const std::string& title) {
  if (ctx.dialogs != nullptr) ctx.dialogs->ShowMessage(text, 0, title, 0);
}

void Busy(MasterContext& ctx, bool on) {
  if (ctx.busy) ctx.busy(on);
}

// Days from 1 January 1970 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// 30 December 1899 counted from 1 January 1970.
const long long kOleEpochDays = DaysFromCivil(1899, 12, 30);

bool AllDigits(const std::string& s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::vector<std::string> SplitAny(const std::string& text, const char* separators) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (std::strchr(separators, c) != nullptr) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

void Fail(MasterContext& ctx, const core::AppError& error, const std::string& path) {
  ctx.ErrNumber = error.number();
  Message(ctx, "File " + path + kNewLine + error.text(), "Download");
}

// No answer: told by mode, and not at all in the automatic check.
void NoConnection(MasterContext& ctx) {
  ctx.ErrNumber = 1;
  if (ctx.MCtype == 3) Message(ctx, "Connection problem. Cannot download for master client installation.", "Internet");
  else if (ctx.MCtype != 2) Message(ctx, "Connection problem. Cannot check for master client updates.", "Internet");
}

void ReadMasterClientDates(MasterContext& ctx, const std::string& path, const std::string& bytes) {
  core::TextFileReader reader(bytes);
  reader.SetName(path);
  ctx.MClients.clear();
  ctx.MasterClientDates.clear();
  std::optional<std::string> first = reader.Line();
  if (!first) throw core::AppError(core::kErrPastEndOfFile);
  double n = core::Val(*first);
  if (n < 0) {
    if (ctx.MCtype != 2) Message(ctx, "Master client data is currently unavailable. Please try again later", "Internet");
    ctx.ErrNumber = 2;
    return;
  }
  // Every pair must be there; a count larger than the file is a short file.
  if (n + 1 > static_cast<double>(reader.LinesLeft() / 2)) throw core::AppError(core::kErrPastEndOfFile);
  const long long count = static_cast<long long>(n) + 1;
  std::vector<MasterClientEntry> entries;
  std::string clients;
  for (long long i = 0; i < count; ++i) {
    MasterClientEntry e{*reader.Line(), *reader.Line()};
    if (!core::IsValidClientRef(e.Name)) {
      if (ctx.MCtype != 2) Message(ctx, "\"" + e.Name + "\" is not a valid master client name and is passed over.", "Internet");
      continue;
    }
    if (!clients.empty()) clients += ",";
    clients += e.Name;
    entries.push_back(std::move(e));
  }
  ctx.MasterClientDates = std::move(entries);
  ctx.MClients = std::move(clients);
}

struct PackageRecord {
  std::string name;
  double date = 0;
  size_t contentOffset = 0;
  size_t contentLength = 0;
};

std::int32_t Int32At(const std::string& b, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return static_cast<std::int32_t>(v);
}

core::AppError DamagedPackage(const std::string& why) {
  return core::AppError(core::kErrDamagedFile, "Damaged file: the package " + why);
}

// Whether a name that stays inside the folder can be written there as a file: no part
// "." (a name "." would be the folder itself), no NUL, no part longer than a file name
// may be.
bool IsWritableMasterFileName(const std::string& name) {
  if (name.find('\0') != std::string::npos) return false;
  for (const std::string& part : SplitAny(name, "\\/"))
    if (part == "." || part.size() > 255) return false;
  return true;
}

// The name's path inside the folder, "/" between its parts.
std::string RelativeMasterPath(const std::string& name) {
  std::string relative = name;
  for (char& c : relative)
    if (c == '\\') c = '/';
  return relative;
}

// Every record of the package, checked before anything is written: a length below -1
// or beyond the bytes left, no end marker, more records than any client folder has
// files, a name that cannot be written, or a name that is both a file and the folder of
// another file throws. A name that would lead outside the folder is read past (it is
// not kept).
std::vector<PackageRecord> ReadPackageRecords(const std::string& b) {
  std::vector<PackageRecord> records;
  std::uint64_t count = 0;
  size_t at = 0;
  auto need = [&](size_t n) {
    if (b.size() - at < n) throw core::AppError(core::kErrPastEndOfFile);
  };
  for (;;) {
    need(4);
    std::int32_t nameLength = Int32At(b, at);
    at += 4;
    if (nameLength == -1) break;
    if (nameLength < 0) throw core::AppError(core::kErrDamagedFile);
    if (++count > core::kMasterPackageRecordLimit)
      throw DamagedPackage("holds more than " + std::to_string(core::kMasterPackageRecordLimit) + " files");
    need(static_cast<size_t>(nameLength));
    PackageRecord r;
    r.name = b.substr(at, static_cast<size_t>(nameLength));
    at += static_cast<size_t>(nameLength);
    need(8);
    std::memcpy(&r.date, b.data() + at, 8);  // little-endian IEEE double on this platform
    at += 8;
    need(4);
    std::int32_t contentLength = Int32At(b, at);
    at += 4;
    if (contentLength < 0) throw core::AppError(core::kErrDamagedFile);
    need(static_cast<size_t>(contentLength));
    r.contentOffset = at;
    r.contentLength = static_cast<size_t>(contentLength);
    at += r.contentLength;
    if (!IsSafeMasterFileName(r.name)) continue;  // would lead outside the folder
    if (!IsWritableMasterFileName(r.name)) throw DamagedPackage("names a file that cannot be written: " + r.name);
    records.push_back(std::move(r));
  }
  // A name that is a file and also the folder of another ("A.F" and "A.F\x") could
  // only be written by failing half-way.
  std::set<std::string> files, folders;
  for (const PackageRecord& r : records) {
    std::string path = RelativeMasterPath(r.name);
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      folders.insert(path.substr(0, slash));
    files.insert(std::move(path));
  }
  for (const std::string& file : files)
    if (folders.count(file) > 0) throw DamagedPackage("names " + file + " both as a file and as a folder");
  return records;
}

// Gives everything inside the installed master client `folder` the modes that the data
// path gave the folder itself (`mode` as GiveFolderModes takes it), as a new client's
// folder and files take them: copied while the folder was closed to others, they took
// nothing of the data path's writers. Each subfolder is held while its content is given
// its modes, and is given its own as the folder held; a file only while it has no other
// name; nothing through a link.
void GiveModesInside(FolderOps& fs, const std::string& folder, mode_t mode) {
  for (const FolderEntry& e : fs.List(folder)) {
    const std::string path = core::JoinPath(folder, e.Name);
    if (e.Type == FolderEntry::Kind::Folder) {
      const core::FolderHold held = HoldExistingFolder(path);
      struct stat subfolder;
      if (::stat(core::ReachPath(path + "/").c_str(), &subfolder) == 0) GiveFolderModes(path, mode, subfolder);
      GiveModesInside(fs, path, mode);
    } else if (e.Type == FolderEntry::Kind::File) {
      // A file with no other name: never one elsewhere that a hard link put here leads to.
      const core::OpenFile file(core::OpenWithoutWaiting(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      struct stat st;
      if (file.get() >= 0 && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        core::GiveFolderPermissions(file.get(), path, "");
    }
  }
}

// The files of an earlier unpacking that the package does not name stay: each is linked
// (or, where it cannot be, copied) into the new folder unless the package wrote that
// name, or a file of the package stands where its folder would be.
void CarryOverOlderFiles(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(from, error))) return;
  for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
    const fs::directory_entry& e = *it;
    if (e.is_symlink() || !e.is_regular_file()) continue;
    if (core::IsTemporaryName(e.path().filename().string())) continue;
    const fs::path target = to / e.path().lexically_relative(from);
    if (fs::exists(fs::symlink_status(target, error))) continue;
    fs::create_directories(target.parent_path(), error);
    if (error) continue;
    fs::create_hard_link(e.path(), target, error);
    if (error) CopyFileKeepingTime(e.path().string(), target.string());
  }
}

// Puts the whole new folder in the place of `folder` (a plain file of that name is
// replaced too); on failure `folder` stays as it was.
void ReplaceFolder(const fs::path& fresh, const fs::path& folder) {
  const fs::path old = folder.parent_path() / ("." + folder.filename().string() + ".old~");
  std::error_code ignored;
  fs::remove_all(old, ignored);
  const bool had = fs::exists(fs::symlink_status(folder, ignored));
  if (had) fs::rename(folder, old);
  try {
    fs::rename(fresh, folder);
  } catch (const fs::filesystem_error&) {
    if (had) fs::rename(old, folder, ignored);
    throw;
  }
  fs::remove_all(old, ignored);
}

// A text line that holds nothing but blanks.
bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::uint64_t MasterServerFileLimit(const std::string& serverName) {
  auto endsWith = [&](const std::string& tail) {
    return serverName.size() >= tail.size() && serverName.compare(serverName.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (serverName == kDatesFile) return core::kMasterClientListFileLimit;
  if (endsWith("-Updates.txt")) return core::kMasterUpdateReportFileLimit;
  return core::kMasterPackageFileLimit;
}

// --- Settings -------------------------------------------------------------------------

std::string ReadPasswordSetting(const platform::Registry& registry, const std::string& section,
                                const std::string& key) {
  std::string stored = registry.Get(kMasterSettingsApp, section, key);
  if (stored.empty()) return {};
  return core::UnprotectText(stored).value_or(std::string());
}

void StorePasswordSetting(platform::Registry& registry, const std::string& section, const std::string& key,
                          const std::string& clear) {
  registry.Set(kMasterSettingsApp, section, key, clear.empty() ? std::string() : core::ProtectText(clear));
}

MasterClientSettings ReadMasterClientSettings(const platform::Registry& registry) {
  MasterClientSettings s;
  auto get = [&](const char* key) { return registry.Get(kMasterSettingsApp, kMasterSettingsSection, key); };
  s.MasterClientServer = get("MasterClientServer");
  std::string login = get("MasterClientLogin");
  if (!login.empty()) s.MasterClientLogin = login;
  s.MasterClientPassword = ReadPasswordSetting(registry, kMasterSettingsSection, "MasterClientPassword");
  std::string timeout = get("RequestTimeout");
  if (!timeout.empty() && core::Val(timeout) >= 1 && core::Val(timeout) <= 3600)
    s.RequestTimeout = static_cast<int>(core::Val(timeout));
  s.CaFile = registry.GetPath(kMasterSettingsApp, kMasterSettingsSection, "CaFile");
  return s;
}

// --- Names and times ------------------------------------------------------------------

bool IsSafeMasterFileName(const std::string& name) {
  std::vector<std::string> parts = SplitAny(name, "\\/");
  for (const std::string& p : parts)
    if (p.empty() || p == "..") return false;
  const std::string& first = parts.front();
  if (first.size() >= 2 && first[1] == ':') return false;  // a drive letter
  return true;
}

std::string MasterFilePath(const std::string& folder, const std::string& name) {
  return core::JoinPath(folder, RelativeMasterPath(name));
}

std::optional<double> ParseUkDateTime(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  std::string datePart = t, timePart;
  size_t blank = t.find(' ');
  if (blank != std::string::npos) {
    datePart = t.substr(0, blank);
    timePart = t.substr(t.find_first_not_of(' ', blank));
  }
  std::vector<std::string> d = SplitAny(datePart, "/-.");
  if (d.size() != 3 || !AllDigits(d[0]) || !AllDigits(d[1]) || !AllDigits(d[2])) return std::nullopt;
  int day = std::stoi(d[0]), month = std::stoi(d[1]), year = std::stoi(d[2]);
  if (d[2].size() <= 2) year += year < 30 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  int y2 = 0, m2 = 0, d2 = 0;
  long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  CivilFromDays(days, y2, m2, d2);
  if (d2 != day) return std::nullopt;  // 31 April and the like
  double fraction = 0;
  if (!timePart.empty()) {
    std::vector<std::string> h = SplitAny(timePart, ":");
    if (h.size() < 2 || h.size() > 3) return std::nullopt;
    for (const std::string& p : h)
      if (!AllDigits(p)) return std::nullopt;
    int hh = std::stoi(h[0]), mm = std::stoi(h[1]), ss = h.size() == 3 ? std::stoi(h[2]) : 0;
    if (hh > 23 || mm > 59 || ss > 59) return std::nullopt;
    fraction = (hh * 3600 + mm * 60 + ss) / 86400.0;
  }
  return static_cast<double>(days - kOleEpochDays) + fraction;
}

std::string UkDateTimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::optional<std::time_t> LocalTimeOfOleDate(double oleDate) {
  if (!std::isfinite(oleDate) || oleDate < -657434 || oleDate > 2958466) return std::nullopt;
  double whole = std::floor(oleDate);
  long long seconds = std::llround((oleDate - whole) * 86400.0);
  long long days = static_cast<long long>(whole) + kOleEpochDays;
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  std::tm local{};
  int y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  local.tm_year = y - 1900;
  local.tm_mon = m - 1;
  local.tm_mday = d;
  local.tm_hour = static_cast<int>(seconds / 3600);
  local.tm_min = static_cast<int>(seconds / 60 % 60);
  local.tm_sec = static_cast<int>(seconds % 60);
  local.tm_isdst = -1;
  std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return t;
}

bool StampFileTime(const std::string& path, double oleDate) {
  std::optional<std::time_t> when = LocalTimeOfOleDate(oleDate);
  if (!when) return false;
  // Never waiting on a FIFO put under the name: its open for writing fails at once.
  int fd = core::OpenWithoutWaiting(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time stays
  times[1].tv_sec = *when;
  times[1].tv_nsec = 0;
  bool ok = ::futimens(fd, times) == 0;
  ::close(fd);
  return ok;
}

void EnsureFolder(const std::string& path) {
  std::error_code ignored;
  if (fs::is_regular_file(fs::symlink_status(path, ignored))) fs::remove(path, ignored);
  fs::create_directory(path, ignored);
}

void CopyFileKeepingTime(const std::string& source, const std::string& destination) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) throw core::AppError(core::ErrorNumberFromErrno(errno), core::ErrorText(core::ErrorNumberFromErrno(errno)));
  std::string bytes = core::ReadWholeFile(source, core::kMasterPackageFileLimit);
  core::WriteFileAtomically(destination, bytes);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = st.st_mtim;
  if (::utimensat(AT_FDCWD, destination.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw core::AppError(core::kErrPathFileAccess, "Cannot set the time of " + destination);
}

void CopyFolderKeepingTimes(FolderOps& fs, const std::string& from, const std::string& to) {
  for (const FolderEntry& e : fs.List(from)) {
    const std::string source = core::JoinPath(from, e.Name);
    const std::string target = core::JoinPath(to, e.Name);
    if (e.Type == FolderEntry::Kind::File) {
      CopyBesideAndRename(fs, source, target);
    } else if (e.Type == FolderEntry::Kind::Folder) {
      if (!fs.Exists(target)) fs.CreateFolder(target);
      const core::FolderHold held = HoldExistingFolder(target);
      CopyFolderKeepingTimes(fs, source, target);
    }
  }
}

void CopyFileInto(FolderOps& fs, const std::string& source, const std::string& folder, const std::string& name) {
  // Each folder on the way is made when missing and held, as a subfolder of a whole copy is.
  std::vector<core::FolderHold> way;
  std::string at = core::WithoutFinalSlash(folder);
  std::vector<std::string> parts = SplitAny(name, "\\/");
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    at = core::JoinPath(at, parts[i]);
    if (!fs.Exists(at)) fs.CreateFolder(at);
    way.push_back(HoldExistingFolder(at));
  }
  CopyBesideAndRename(fs, source, MasterFilePath(folder, name));
}

// --- Steps ----------------------------------------------------------------------------

void DownloadMasterFile(MasterContext& ctx, const std::string& serverName, const std::string& localPath) {
  ctx.ErrNumber = 0;
  const std::string notFound = serverName + " not found on server. Cannot download.";
  platform::HttpAnswer answer;
  if (!ctx.settings.MasterClientServer.empty() && ctx.http != nullptr) {
    platform::HttpRequest request;
    request.url = ctx.settings.MasterClientServer + serverName;
    request.login = ctx.settings.MasterClientLogin;
    request.password = ctx.settings.MasterClientPassword;
    request.timeoutSeconds = ctx.settings.RequestTimeout;
    request.maxBytes = MasterServerFileLimit(serverName);
    request.caFile = ctx.settings.CaFile;
    request.progress = ctx.processEvents;
    Busy(ctx, true);
    ctx.RequestRunning = true;
    answer = ctx.http->Get(request);
    ctx.RequestRunning = false;
    Busy(ctx, false);
  } else {
    answer.failure = platform::HttpFailure::Connection;
  }

  if (!answer.ok) {
    using platform::HttpFailure;
    if (answer.failure == HttpFailure::Connection) {
      NoConnection(ctx);
      return;
    }
    if (answer.failure == HttpFailure::TooLarge) {
      // Larger than any file of its kind: no master-client file, and not a missing one.
      ctx.ErrNumber = core::kErrDamagedFile;
      Message(ctx, serverName + " is too large to be a master-client file. Cannot download.", "Internet");
      return;
    }
    // A time-out, an untrusted server or an address that is not https.
    Fail(ctx, core::AppError(core::kErrDeviceIo, answer.reason), localPath);
    return;
  }
  const std::string& body = answer.body;
  if (answer.status == 200 && body.empty()) {
    NoConnection(ctx);
    return;
  }
  if (answer.status != 200 || body.size() <= 3 || body.compare(0, 3, "<!D") == 0) {
    ctx.ErrNumber = 1;
    Message(ctx, notFound, "Internet");
    return;
  }
  try {
    core::WriteFileAtomically(localPath, body);
    if (localPath == core::JoinPath(ctx.ProgramFolder, kDatesFile)) {
      Busy(ctx, true);
      try {
        ReadMasterClientDates(ctx, localPath, body);
      } catch (...) {
        Busy(ctx, false);
        throw;
      }
      Busy(ctx, false);
    }
  } catch (const core::AppError& e) {
    Fail(ctx, e, localPath);
  }
}

std::string MasterClientDate(MasterContext& ctx) {
  for (const MasterClientEntry& e : ctx.MasterClientDates) {
    if (e.Name != ctx.CurrentMasterClient) continue;
    if (!e.Date.empty()) return e.Date;
    break;
  }
  ctx.ErrNumber = 1;
  Message(ctx, "Cannot find " + ctx.CurrentMasterClient + " in MCdates file", "Error");
  return {};
}

void UnpackMasterPackage(MasterContext& ctx, const std::string& packagePath) {
  ctx.ErrNumber = 0;
  Busy(ctx, true);
  // The package is unpacked into a new folder that takes the place of the old one only
  // when every file is written: a package that fails part-way (a full disk, an I/O
  // error) leaves the earlier unpacking as it was, never a part of the new one.
  const fs::path folder = core::JoinPath(ctx.ProgramFolder, ctx.CurrentMasterClient + "-T");
  const fs::path fresh = core::JoinPath(ctx.ProgramFolder, "." + ctx.CurrentMasterClient + "-T.unpacking~");
  std::error_code ignored;
  auto failed = [&](const core::AppError& e) {
    fs::remove_all(fresh, ignored);
    Busy(ctx, false);
    Fail(ctx, e, packagePath);
  };
  try {
    if (!core::IsValidClientRef(ctx.CurrentMasterClient))
      throw core::AppError(core::kErrPathFileAccess, "Not a master client: " + ctx.CurrentMasterClient);
    std::string bytes = core::ReadWholeFile(packagePath, core::kMasterPackageFileLimit);
    std::vector<PackageRecord> records = ReadPackageRecords(bytes);
    fs::remove_all(fresh, ignored);  // left by an unpacking that was cut short
    fs::create_directory(fresh);
    for (const PackageRecord& r : records) {
      const std::string path = MasterFilePath(fresh.string(), r.name);
      fs::create_directories(fs::path(path).parent_path());
      core::WriteFileAtomically(path, bytes.substr(r.contentOffset, r.contentLength));
      StampFileTime(path, r.date);
    }
    std::string().swap(bytes);
    CarryOverOlderFiles(folder, fresh);
    ReplaceFolder(fresh, folder);
  } catch (const core::AppError& e) {
    failed(e);
    return;
  } catch (const fs::filesystem_error& e) {
    failed(core::AppError(core::ErrorNumberFromErrno(e.code().value()), core::SystemErrorText(e.code().value())));
    return;
  } catch (const std::bad_alloc&) {
    failed(core::AppError(core::kErrDamagedFile));
    return;
  }
  Busy(ctx, false);
}

void InstallMasterFolder(MasterContext& ctx) {
  RealFolderOps fs;
  InstallMasterFolder(ctx, fs);
}

void InstallMasterFolder(MasterContext& ctx, FolderOps& fs) {
  ctx.ErrNumber = 0;
  const std::string& mc = ctx.CurrentMasterClient;
  const std::string source = core::JoinPath(ctx.ProgramFolder, mc + "-T");
  const std::string target = core::JoinPath(ctx.ClientDataPath, mc);
  std::string partial;
  std::optional<HeldFolder> held;
  std::optional<struct stat> madeFolder;  // the folder held, once it is judged the one made
  try {
    if (!core::IsValidClientRef(mc)) throw core::AppError(core::kErrPathFileAccess, "Not a master client: " + mc);
    if (fs.Exists(target)) throw core::AppError(core::kErrFileExists);
    // Made here and now under a name no one could foresee, never an entry that stands
    // under the name (what an installation cut short left stays as it is), and closed
    // to others until it is whole.
    // An installation cut short leaves its folder, which nothing removes: whether it is
    // one of an installation still going cannot be told. The next says where each stands.
    if (const std::string left =
            LeftoverText(StagingFoldersLeft(ctx.ClientDataPath, "." + mc + ".installing~"), "installation of " + mc);
        !left.empty())
      Message(ctx, left, mc);
    const std::string stem = core::JoinPath(ctx.ClientDataPath, "." + mc + ".installing~");
    partial = MakeUnforeseenFolder(stem, [&](const std::string& name) { fs.MakePrivateFolder(name); });
    // Whoever may write the data path may rename the folder and put another in its
    // place: held from here on, it is still the folder written, and what the hold found
    // must be the folder this user made (another user's is refused, naming it). Its
    // device and inode tell it from then on.
    madeFolder = HoldStagingFolder(fs, partial, held, "the master client");
    const struct stat& made = *madeFolder;
    CopyFolderKeepingTimes(fs, source, partial);
    const mode_t mode = 0777 & ~core::CurrentUmask();
    GiveHeldFolderModes(partial, mode);
    GiveModesInside(fs, partial, mode);
    fs.RenameNoReplace(partial, target);
    // The rename takes whatever stands under the name by then; anything but the folder
    // written goes back to the name it was taken from, and nothing is installed.
    if (!NamesFolder(target, made)) {
      try {
        fs.RenameNoReplace(target, partial);
      } catch (const core::AppError&) {
      }
      throw core::AppError(core::kErrPathFileAccess, core::ErrorText(core::kErrPathFileAccess) + ": " + partial +
                                                         " was replaced while the master client was copied into it");
    }
  } catch (const core::AppError& e) {
    std::string text = e.text();
    if (madeFolder) {
      const std::string left = DiscardStagingFolder(fs, partial, held, *madeFolder);
      if (!left.empty())
        text += ". The empty folder " + left +
                " made for the master client is left, since another user could have put a folder of theirs under "
                "its name; it may be removed";
    }
    ctx.ErrNumber = e.number();
    Message(ctx, "Copying folder failed: " + text, mc);
  }
}

// --- The update report ------------------------------------------------------------------

std::string MasterUpdateStatusText(MasterUpdateStatus status) {
  switch (status) {
    case MasterUpdateStatus::Ready: return "Ready";
    case MasterUpdateStatus::Done: return "Done";
    case MasterUpdateStatus::Check: return "Check";
    case MasterUpdateStatus::Hold: return "Hold";
    default: return "";
  }
}

MasterClientUpdateList ReadMasterClientUpdateList(const std::string& path) {
  try {
    core::TextFileReader reader = core::TextFileReader::FromFile(path, core::kMasterUpdateReportFileLimit);
    MasterClientUpdateList list;
    reader.ReadLine(list.Date);
    while (std::optional<std::string> line = reader.Line()) {
      if (IsBlankLine(*line)) continue;  // no update, so no row
      if (list.Rows.size() >= core::kMasterUpdateRowLimit)
        throw core::AppError(core::kErrDamagedFile, "Damaged file " + path + ": more than " +
                                                        std::to_string(core::kMasterUpdateRowLimit) + " updates");
      std::vector<std::string> f = SplitAny(*line, "|");
      f.resize(std::max<size_t>(f.size(), 7));
      list.Rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], MasterUpdateStatus::None});
    }
    return list;
  } catch (const std::bad_alloc&) {
    throw core::AppError(core::kErrDamagedFile, "Damaged file " + path);
  }
}

std::optional<MasterClientUserState> ReadMasterClientUserState(const std::string& path) {
  if (!core::FileExists(path)) return std::nullopt;
  try {
    core::TextFileReader reader = core::TextFileReader::FromFile(path, core::kMasterUpdateStateFileLimit);
    MasterClientUserState s;
    auto number = [&](int low, int high) {
      std::optional<long long> v = reader.Integer(low, high);
      if (!v) throw core::AppError(core::kErrPastEndOfFile);
      return static_cast<int>(*v);
    };
    for (int& w : s.ColumnWidths) w = number(0, 1000000);
    s.Left = number(-1000000, 1000000);
    s.Top = number(-1000000, 1000000);
    s.Height = number(0, 1000000);
    while (reader.LinesLeft() >= 3) {
      MasterUserRow r;
      r.File = *reader.Line();
      r.ThisUpdate = *reader.Line();
      std::optional<std::string> status = reader.Line();
      // Three blank lines stand for no row, as a blank line of the report is none.
      if (IsBlankLine(r.File) && IsBlankLine(r.ThisUpdate) && IsBlankLine(*status)) continue;
      if (s.Rows.size() >= core::kMasterUpdateRowLimit) return std::nullopt;
      r.Status = static_cast<int>(core::WholeNumberIn(*status, -32768, 32767, path));
      s.Rows.push_back(std::move(r));
    }
    if (!reader.AtEnd()) return std::nullopt;
    return s;
  } catch (const core::AppError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::string MasterClientUserStateBytes(const MasterClientUserState& state) {
  core::TextFileWriter w;
  for (int width : state.ColumnWidths) w.Number(static_cast<long long>(width));
  w.Number(static_cast<long long>(state.Left));
  w.Number(static_cast<long long>(state.Top));
  w.Number(static_cast<long long>(state.Height));
  for (const MasterUserRow& r : state.Rows) {
    w.Line(r.File);
    w.Line(r.ThisUpdate);
    w.Number(static_cast<long long>(r.Status >= 0 && r.Status <= 3 ? r.Status : 4));
  }
  return w.Bytes();
}

void WriteMasterClientUserState(const std::string& path, const MasterClientUserState& state) {
  core::WriteFileAtomically(path, MasterClientUserStateBytes(state));
}

}  // namespace clientstore
