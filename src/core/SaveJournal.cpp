#include "core/SaveJournal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"

namespace core {
namespace {

constexpr std::string_view kJournalHeader = "save journal";
constexpr std::string_view kJournalEnd = "end";

[[noreturn]] void ThrowErrno(int err, const std::string& path) { throw FileError(err, path); }

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(ReachPath(path).c_str(), &st) == 0;
}

// A name that stays inside the folder: the journal is read back from disk, and what
// it says must never make a rename reach anywhere else.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name)
    if (ch == '/' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\0') return false;
  return true;
}

// Removing a file that is already gone (by an earlier pass over the same journal, or
// never there) is no error.
int RemoveFile(FileOps& ops, const std::string& path) {
  if (ops.Unlink(path) == 0 || errno == ENOENT) return 0;
  return -1;
}

struct Rename {
  std::string temp, name;
};

// The journal's lines: the header, one "temporary TAB name" per file (an empty
// temporary for a file to be removed), and the end line. Anything else (which an
// atomic write of the journal cannot produce) gives nothing.
std::optional<std::vector<Rename>> ParseJournal(const std::string& bytes) {
  std::vector<std::string_view> lines;
  std::string_view rest(bytes);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  if (lines.size() < 2 || lines.front() != kJournalHeader || lines.back() != kJournalEnd) return std::nullopt;
  std::vector<Rename> renames;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    size_t tab = lines[i].find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    std::string_view temp = lines[i].substr(0, tab), name = lines[i].substr(tab + 1);
    if (!IsPlainName(name)) return std::nullopt;
    if (!temp.empty() &&
        (!IsPlainName(temp) || !IsTemporaryName(temp) || temp.substr(0, temp.size() - 11) != name))
      return std::nullopt;
    renames.push_back({std::string(temp), std::string(name)});
  }
  return renames;
}

}  // namespace

JournalledSave::JournalledSave(std::string folder, FileOps& ops) : folder_(std::move(folder)), ops_(ops) {}

JournalledSave::~JournalledSave() {
  if (!journalWritten_) RemoveTemporaries();
}

void JournalledSave::RemoveTemporaries() {
  for (const Entry& e : entries_)
    if (!e.temp.empty()) ops_.Unlink(folder_ + e.temp);
  entries_.clear();
}

namespace {

// A file the save may replace or remove: not one its owner has made read-only, not a
// folder (which can be neither renamed over nor unlinked), and not another user's file
// in a folder where only a file's owner (or the folder's) may remove it. Refused
// before any file is changed, since a rename that fails after the journal would keep
// the folder from opening until its renames can be done.
void RefuseToChange(const std::string& folder, const std::string& path) {
  RefuseReadOnlyFile(path);
  struct stat st, entry, in;
  const std::string reached = ReachPath(path);
  // A folder under the name would stop the rename; a link to one is replaced by it.
  if (::lstat(reached.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw AppError(kErrPathFileAccess, ErrorText(kErrPathFileAccess) + ": " + path);
  const uid_t user = ::geteuid();
  if (user != 0 && ::lstat(reached.c_str(), &entry) == 0 && entry.st_uid != user && ::stat(ReachPath(folder).c_str(), &in) == 0 &&
      (in.st_mode & S_ISVTX) != 0 && in.st_uid != user)
    throw AppError(kErrPermissionDenied, ErrorText(kErrPermissionDenied) + ": " + path);
}

}  // namespace

void JournalledSave::Add(const std::string& name, const std::string& bytes) {
  const std::string path = folder_ + name;
  RefuseToChange(folder_, path);
  std::string temp = WriteTemporaryBeside(path, bytes, ops_);
  entries_.push_back({temp.substr(folder_.size()), name});
}

void JournalledSave::Remove(const std::string& name) {
  RefuseToChange(folder_, folder_ + name);
  entries_.push_back({std::string(), name});
}

namespace {

// A second name for the file `source` beside `path`, named as WriteTemporaryBeside names
// its files. Where the file system cannot give a file two names, a flushed copy of it.
std::string LinkBeside(const std::string& source, const std::string& path, FileOps& ops) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = path + ".new~";
    for (int i = 0; i < 6; ++i) temp += kLetters[letter(random)];
    if (ops.Link(source, temp) == 0) return temp;
    switch (errno) {
      case EEXIST:
        continue;  // the name is taken: another one
      case EPERM:
      case EXDEV:
      case EMLINK:
      case ENOSYS:
      case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
      case EOPNOTSUPP:
#endif
        return WriteTemporaryBeside(path, ReadWholeFile(source), ops, source);
      default:
        ThrowErrno(errno, path);
    }
  }
  ThrowErrno(EEXIST, path);
}

}  // namespace

void JournalledSave::Move(const std::string& from, const std::string& to) {
  const std::string source = folder_ + from, path = folder_ + to;
  RefuseToChange(folder_, source);
  RefuseToChange(folder_, path);
  std::string temp = LinkBeside(source, path, ops_);
  entries_.push_back({temp.substr(folder_.size()), to});
  entries_.push_back({std::string(), from});
}

void JournalledSave::Commit() {
  if (entries_.empty()) return;
  std::string journal(kJournalHeader);
  journal += '\n';
  for (const Entry& e : entries_) journal += e.temp + '\t' + e.name + '\n';
  journal += kJournalEnd;
  journal += '\n';

  const std::string journalPath = folder_ + kSaveJournalFile;
  std::string journalTemp = WriteTemporaryBeside(journalPath, journal, ops_);
  if (ops_.Rename(journalTemp, journalPath) != 0) {
    int err = errno;
    ops_.Unlink(journalTemp);
    ThrowErrno(err, journalPath);
  }
  journalWritten_ = true;
  if (ops_.SyncFolder(folder_) != 0) {
    int err = errno;
    // No file has been replaced yet: withdrawing the journal withdraws the save, and
    // the destructor removes its new files. A journal that will not go stays and
    // keeps them, for the next opening to finish.
    if (ops_.Unlink(journalPath) == 0) journalWritten_ = false;
    ThrowErrno(err, folder_);
  }

  // Past this point the save is made: a failed rename does not stop the others, and
  // the journal stays until all are done.
  int firstError = 0;
  std::string failed;
  for (const Entry& e : entries_) {
    const int done = e.temp.empty() ? RemoveFile(ops_, folder_ + e.name) : ops_.Rename(folder_ + e.temp, folder_ + e.name);
    if (done != 0 && firstError == 0) {
      firstError = errno;
      failed = folder_ + e.name;
    }
  }
  if (firstError != 0) ThrowErrno(firstError, failed);
  if (ops_.SyncFolder(folder_) != 0) ThrowErrno(errno, folder_);
  // A journal that cannot be removed names only renames already done; finishing it
  // again later changes nothing.
  ops_.Unlink(journalPath);
  entries_.clear();
}

SaveRecovery FinishInterruptedSave(const std::string& folder, FileOps& ops, std::vector<std::string>* names) {
  RefuseFolderLinkOfAnotherUser(folder);
  SaveRecovery outcome = SaveRecovery::Nothing;
  const std::string journalPath = folder + kSaveJournalFile;
  if (Exists(journalPath)) {
    // A journal too large to be one of ours is damaged, and is not followed either.
    std::string journal;
    try {
      journal = ReadWholeFile(journalPath, kSaveJournalFileLimit);
    } catch (const AppError& e) {
      if (e.number() != kErrDamagedFile) throw;
    }
    if (std::optional<std::vector<Rename>> renames = ParseJournal(journal)) {
      // A new file that is gone has already been renamed.
      for (const Rename& r : *renames) {
        if (names) names->push_back(r.name);
        if (r.temp.empty()) {
          if (RemoveFile(ops, folder + r.name) != 0) ThrowErrno(errno, folder + r.name);
        } else if (Exists(folder + r.temp) && ops.Rename(folder + r.temp, folder + r.name) != 0) {
          ThrowErrno(errno, folder + r.name);
        }
      }
      if (ops.SyncFolder(folder) != 0) ThrowErrno(errno, folder);
      outcome = SaveRecovery::Completed;
    }
    ops.Unlink(journalPath);
  }

  bool removed = false;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(ReachPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!IsTemporaryName(name) || !it->is_regular_file(typeError)) continue;
    if (ops.Unlink(folder + name) == 0) {
      removed = true;
      if (names && outcome == SaveRecovery::Nothing) names->push_back(name.substr(0, name.size() - 11));
    }
  }
  if (removed) {
    ops.SyncFolder(folder);
    if (outcome == SaveRecovery::Nothing) outcome = SaveRecovery::Kept;
  }
  return outcome;
}

SaveRecovery FinishInterruptedSave(const std::string& folder, std::vector<std::string>* names) {
  SystemFileOps ops;
  return FinishInterruptedSave(folder, ops, names);
}

}  // namespace core
