#include "platform/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <tuple>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/OpenFile.h"
#include "core/Text.h"

namespace platform {
namespace {

// The reason the thing under `path` is refused, looked at without waiting: a FIFO, a
// device or a socket that another user put under a database's name (one kept in a
// shared data path). Nothing for a file, and for a name that cannot be opened, which
// is left for the library to report.
std::optional<std::string> RefusedAsNoFile(const std::string& path) {
  const core::OpenFile file(core::OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  try {
    core::RefuseWhatIsNoFile(file.get(), path);
  } catch (const core::AppError& e) {
    return e.text();
  }
  return std::nullopt;
}

// The kind of the descriptors handed to SQLite while it opens a connection's main
// database file, the last one kept: the one it goes on with. SQLite opens the name it
// has worked out from the one it was given, with any link followed to its end, so the
// name tells nothing of what the database is; only the descriptor does.
struct MainFileOpening {
  bool active = false;
  bool seen = false;
  mode_t mode = 0;
};
thread_local MainFileOpening tMainFile;

// Whether SQLite may go on with what it opened as `fd` under `path`: a file or a
// folder, or one of the two devices it opens itself by their names (its source of
// random bytes, and the null device with which it fills the standard descriptors when
// they are closed). The main database file itself is judged by CheckedOpen.
bool OpenedForSqlite(const struct stat& st, const char* path) {
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return true;
  return S_ISCHR(st.st_mode) && (std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0);
}

// SQLite's own open(2) of its files (the database, its journals, their folder), which
// never waits: SQLite opens by name, and a FIFO put under the name after the check in
// Database::Open would keep a plain open for reading waiting for ever, and a journal
// that is a FIFO would keep its writes waiting. Anything else than the above is
// refused. Names inside a held folder are reached through it, as the check reaches
// them.
int OpenNeverWaiting(const char* path, int flags, int mode) {
  int fd;
  if ((flags & O_CREAT) == 0) {
    fd = core::OpenWithoutWaiting(path, flags);
  } else {
    fd = ::open(core::ReachPath(path).c_str(), flags | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
    if (fd < 0 && errno == EWOULDBLOCK) {
      // A file there already, under another process's lease: opened as any other.
      fd = core::OpenWithoutWaiting(path, flags & ~(O_CREAT | O_EXCL));
    } else if (fd >= 0) {
      fd = core::MadeBlocking(fd);
      if (fd < 0) return -1;
    }
  }
  if (fd < 0) return fd;
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (known && tMainFile.active) tMainFile = {true, true, st.st_mode};
  if (known && OpenedForSqlite(st, path)) return fd;
  ::close(fd);
  errno = ENXIO;
  return -1;
}

// Why the checked file layer below stopped the opening of a database, or a read from
// it, for its message.
struct Stopped {
  enum Kind { None, NotAFile, LogBeside, LogToMake, Removal, NotMadeHere, JournalBeside, NameTooLong } kind = None;
  mode_t mode = 0;    // NotAFile: what the main database file is
  std::string name;   // the journal, the log or the file to be removed
  std::string why;    // NotMadeHere: why it is not taken for this user's own
};
thread_local Stopped tStopped;
Stopped* StoppedOnThisThread() { return &tStopped; }

// The file layer of every Database connection: SQLite's own, with what it opens as the
// main database file judged by its descriptor (a file, nothing else).
// - A connection that only reads makes, removes and takes in nothing beside the
//   database. A journal is only ever looked at: SQLite refuses to read a database with
//   a journal of an unfinished change beside it rather than play the journal in. A
//   database kept with a write-ahead log and closed cleanly (no log beside it) holds
//   all its pages in its own file, and is read as a file kept with a journal: the two
//   header bytes that say "kept with a log" are read as "kept with a journal", so that
//   no log is ever made for it; a log that does stand beside it stops the read.
// - A connection that writes plays in no journal or log it did not make: it makes its
//   own exclusively and removes only its own. One that stands there already is taken
//   in (played into the database, or removed, as SQLite would) only when this user's
//   own run left it: a run killed in the middle of a change leaves its journal, and
//   refusing that would stop every later writer of the file. Anything else standing
//   there is refused, saying why (NotLeftByThisUsersOwnRun).
//
// The program, the conversion library and each tree plug-in carry this code. The first
// of them to run registers the layer under its two names, with its SQLite `open` in
// place; every other finds the layer by those names and uses it, never registering its
// own, so that every connection in the process is judged by one layer, whose record of
// a stop its message is made from. Plug-ins are never unloaded, so the layer stays.
struct CheckedFiles {
  sqlite3_vfs vfs;
  std::uint64_t layout;  // kLayout: the fields below are these
  bool readOnly;
  Stopped* (*stopped)();  // the layer's record of the last stop on this thread
};
constexpr std::uint64_t kLayout = 0x54415652'41303241;  // changed with the struct
constexpr const char* kReadingName = "tavora-reading";
constexpr const char* kWritingName = "tavora-writing";
// A path may be as long as the system allows (SQLite's own layer stops at 512 bytes).
constexpr int kLongestPath = PATH_MAX;

sqlite3_vfs* gSystemFiles = nullptr;
CheckedFiles gReadingFiles{}, gWritingFiles{};
// The journals and logs that connections which write made, which only they remove.
std::mutex gMadeMutex;
std::set<std::string> gMade;

// The main database file of a connection that only reads: SQLite's own methods, but for
// its reads, which present a database kept with a log as one kept with a journal, and
// for memory mapping, which is not offered (every page is read through xRead).
const sqlite3_io_methods* gSystemMainMethods = nullptr;
sqlite3_io_methods gReadingMainMethods{};

int ReadAsKeptWithAJournal(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  const int rc = gSystemMainMethods->xRead(file, buffer, amount, offset);
  // Bytes 18 and 19 of the header: the versions for writing and reading, 2 for a log.
  if (rc == SQLITE_OK && offset <= 18 && offset + amount >= 20) {
    auto* versions = static_cast<unsigned char*>(buffer) + (18 - offset);
    if (versions[0] == 2 && versions[1] == 2) versions[0] = versions[1] = 1;
  }
  return rc;
}

int NoMapping(sqlite3_file*, sqlite3_int64, int, void** page) {
  *page = nullptr;
  return SQLITE_OK;
}

void ReadThroughTheLayer(sqlite3_file* file) {
  if (!file->pMethods) return;
  static std::once_flag copied;
  std::call_once(copied, [&] {
    gSystemMainMethods = file->pMethods;
    gReadingMainMethods = *file->pMethods;
    gReadingMainMethods.xRead = &ReadAsKeptWithAJournal;
    if (gReadingMainMethods.iVersion >= 3) gReadingMainMethods.xFetch = &NoMapping;
  });
  if (file->pMethods == gSystemMainMethods) file->pMethods = &gReadingMainMethods;
}

bool Exists(const char* name) {
  int exists = 0;
  if (gSystemFiles->xAccess(gSystemFiles, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK) exists = 1;
  return exists != 0;
}

// The owner the file system shows for a file this user makes in the folder open as
// `folder`, as the client store learns whether a folder shows real owners: made without
// a name where the file system can, otherwise (a FUSE or network mount) under a name
// drawn at random and removed again at once, only while that name still stands for it.
// Nothing when no file can be made there.
std::optional<uid_t> ShownOwnerOfANewFile(int folder) {
  struct stat made;
  {
    const core::OpenFile file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.get() >= 0) return ::fstat(file.get(), &made) == 0 ? std::optional<uid_t>(made.st_uid) : std::nullopt;
  }
  std::random_device random;
  char name[32];
  std::snprintf(name, sizeof name, ".owner~%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()));
  const core::OpenFile file(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) return std::nullopt;
  const bool known = ::fstat(file.get(), &made) == 0;
  struct stat now;
  if (known && ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev &&
      now.st_ino == made.st_ino)
    ::unlinkat(folder, name, 0);
  return known ? std::optional<uid_t>(made.st_uid) : std::nullopt;
}

// Whether the journal or log `name`, standing beside a database that a connection
// writes, was left by this user's own run, so that SQLite may take it in as it would:
// this user's own plain file (no link), in a folder no one else may write (this user's
// or the administrator's, without write bits for group and others), on a file system
// that shows who made a file (a file made there now shows as this user's; a mount that
// shows every file under one owner, or one where no such file can be made, cannot
// tell). In such a folder no other user can put anything under the name before SQLite
// opens or removes it by that name. Empty when it was; otherwise why it is not taken
// for this user's own, for the message.
std::string NotLeftByThisUsersOwnRun(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return "made by someone else";
  const std::string leaf = name.substr(slash + 1);
  const core::OpenFile folder(
      ::open(core::ReachPath(name.substr(0, slash + 1)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat entry, above;
  if (folder.get() < 0 || ::fstat(folder.get(), &above) != 0 ||
      ::fstatat(folder.get(), leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
    return "and what it is cannot be told";
  if (S_ISLNK(entry.st_mode)) return "a link, not a file";
  if (!S_ISREG(entry.st_mode)) return "not a file";
  const uid_t user = ::geteuid();
  if (ShownOwnerOfANewFile(folder.get()) != user) return "where the file system does not show who made it";
  if (entry.st_uid != user) return "made by someone else";
  if ((above.st_uid != user && above.st_uid != 0) || (above.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "in a folder other users may write, where anyone may have put it";
  return {};
}

int Refused(sqlite3_file* file, Stopped stopped) {
  tStopped = std::move(stopped);
  file->pMethods = nullptr;
  return SQLITE_CANTOPEN;
}

int CheckedOpen(sqlite3_vfs* self, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  const bool readOnly = reinterpret_cast<CheckedFiles*>(self)->readOnly;
  if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
    tMainFile = {true, false, 0};
    int rc = gSystemFiles->xOpen(gSystemFiles, name, file, flags, outFlags);
    const MainFileOpening opened = tMainFile;
    tMainFile = {};
    if (opened.seen && !S_ISREG(opened.mode)) {
      if (rc == SQLITE_OK && file->pMethods) file->pMethods->xClose(file);
      return Refused(file, {Stopped::NotAFile, opened.mode, {}});
    }
    if (rc == SQLITE_OK && readOnly) ReadThroughTheLayer(file);
    return rc;
  }
  const bool log = (flags & SQLITE_OPEN_WAL) != 0, journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
  // SQLite's own layer copies a journal's or a log's name into a buffer of its longest
  // path: a longer one is never handed to it. A connection that only reads looks at such
  // a journal only to refuse it; one that writes cannot keep one.
  if ((log || journal) && name && std::strlen(name) > static_cast<size_t>(gSystemFiles->mxPathname))
    return Refused(file, {readOnly ? Stopped::JournalBeside : Stopped::NameTooLong, 0, name});
  if (readOnly && (log || (journal && (flags & SQLITE_OPEN_READONLY) == 0)))
    return Refused(file, {Exists(name) ? Stopped::LogBeside : Stopped::LogToMake, 0, name ? name : ""});
  if (!readOnly && (log || (journal && (flags & SQLITE_OPEN_READONLY) == 0))) {
    if (!name) return Refused(file, {Stopped::NotMadeHere, 0, "", "made by someone else"});
    // Opened without being made: SQLite means to play in what stands there.
    const bool standing = (flags & SQLITE_OPEN_CREATE) == 0 || Exists(name);
    if (standing) {
      if (std::string why = NotLeftByThisUsersOwnRun(name); !why.empty())
        return Refused(file, {Stopped::NotMadeHere, 0, name, std::move(why)});
    }
    const int rc =
        gSystemFiles->xOpen(gSystemFiles, name, file, standing ? flags : flags | SQLITE_OPEN_EXCLUSIVE, outFlags);
    if (rc != SQLITE_OK) {
      if (!standing && Exists(name)) {
        std::string why = NotLeftByThisUsersOwnRun(name);
        return Refused(file, {Stopped::NotMadeHere, 0, name, why.empty() ? "put there while it was being made" : why});
      }
      return rc;
    }
    if (outFlags && (*outFlags & SQLITE_OPEN_READONLY) != 0) {
      // SQLite opens what stands under the name for reading when it cannot make it.
      if (file->pMethods) file->pMethods->xClose(file);
      std::string why = NotLeftByThisUsersOwnRun(name);
      return Refused(file, {Stopped::NotMadeHere, 0, name, why.empty() ? "which cannot be written" : why});
    }
    const std::lock_guard<std::mutex> lock(gMadeMutex);
    gMade.insert(name);
    return rc;
  }
  return gSystemFiles->xOpen(gSystemFiles, name, file, flags, outFlags);
}

int CheckedDelete(sqlite3_vfs* self, const char* name, int syncFolder) {
  const std::string named = name ? name : "";
  const bool readOnly = reinterpret_cast<CheckedFiles*>(self)->readOnly;
  std::string why;
  if (!readOnly) {
    {
      const std::lock_guard<std::mutex> lock(gMadeMutex);
      if (gMade.erase(named) != 0) return gSystemFiles->xDelete(gSystemFiles, name, syncFolder);
    }
    // One this user's own run left (SQLite removes such a journal of an empty database
    // rather than play it in).
    why = NotLeftByThisUsersOwnRun(named);
    if (why.empty()) return gSystemFiles->xDelete(gSystemFiles, name, syncFolder);
  }
  tStopped = {readOnly ? Stopped::Removal : Stopped::NotMadeHere, 0, named, std::move(why)};
  return SQLITE_IOERR_DELETE;
}

// SQLite run by the administrator gives every journal or log it opens, even one it
// only looks at to see whether it holds an unfinished change, the owner of the
// database: another user's journal beside a database of the administrator's would
// become the administrator's at the first look, and then be taken for one his own run
// left. The owner is what tells the two apart, so no file is given another owner.
int OwnerKept(int, uid_t, gid_t) { return 0; }

// SQLite's own `open` (and `fchown`) replaced by the layer's, before any connection and
// any other thread (SQLite's system calls are not to be changed while it is in use).
bool OpensNeverWait() {
  return gSystemFiles->iVersion >= 3 && gSystemFiles->xSetSystemCall &&
         gSystemFiles->xSetSystemCall(gSystemFiles, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenNeverWaiting)) ==
             SQLITE_OK &&
         gSystemFiles->xSetSystemCall(gSystemFiles, "fchown", reinterpret_cast<sqlite3_syscall_ptr>(&OwnerKept)) ==
             SQLITE_OK;
}

CheckedFiles* Registered(const char* name) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(name);
  if (!vfs || vfs->xOpen == nullptr) return nullptr;
  auto* files = reinterpret_cast<CheckedFiles*>(vfs);
  return files->layout == kLayout ? files : nullptr;
}

struct Layer {
  CheckedFiles* reading = nullptr;
  CheckedFiles* writing = nullptr;
};

Layer RegisterOwnLayer() {
  gSystemFiles = sqlite3_vfs_find(nullptr);
  if (!gSystemFiles || !OpensNeverWait()) return {};
  for (auto [files, name, reading] : {std::tuple{&gReadingFiles, kReadingName, true},
                                      std::tuple{&gWritingFiles, kWritingName, false}}) {
    files->vfs = *gSystemFiles;
    files->vfs.pNext = nullptr;
    files->vfs.zName = name;
    files->vfs.mxPathname = std::max(gSystemFiles->mxPathname, kLongestPath);
    files->vfs.xOpen = &CheckedOpen;
    files->vfs.xDelete = &CheckedDelete;
    files->layout = kLayout;
    files->readOnly = reading;
    files->stopped = &StoppedOnThisThread;
    if (sqlite3_vfs_register(&files->vfs, 0) != SQLITE_OK) return {};
  }
  return {&gReadingFiles, &gWritingFiles};
}

// The one layer of the process: the one registered already, or this copy's own.
Layer TheLayer() {
  static const Layer layer = [] {
    if (sqlite3_initialize() != SQLITE_OK) return Layer{};
    sqlite3_mutex* mutex = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_APP1);
    sqlite3_mutex_enter(mutex);
    Layer found{Registered(kReadingName), Registered(kWritingName)};
    if (!found.reading || !found.writing) found = RegisterOwnLayer();
    sqlite3_mutex_leave(mutex);
    return found;
  }();
  return layer;
}
// Found or registered as each copy is loaded: the first copy puts its `open` in place
// before the program has any connection or any other thread.
[[maybe_unused]] const bool kLayerInPlace = TheLayer().reading != nullptr;

// The layer's record of why it stopped the last opening or read on this thread.
Stopped& LayerStop() {
  static Stopped none;
  const Layer layer = TheLayer();
  return layer.reading ? *layer.reading->stopped() : none;
}

// The message of an opening or a statement on `db` that failed with `rc`.
std::string WhyFailed(sqlite3* db, int rc, const std::string& path) {
  const Stopped& stopped = LayerStop();
  switch (stopped.kind) {
    case Stopped::NotAFile: {
      const mode_t mode = stopped.mode;
      const char* what = S_ISFIFO(mode)                   ? "it is a named pipe, not a file"
                         : S_ISCHR(mode) || S_ISBLK(mode) ? "it is a device, not a file"
                         : S_ISSOCK(mode)                 ? "it is a socket, not a file"
                                                          : "it is not a file";
      return "Damaged file " + path + ": " + what;
    }
    case Stopped::LogBeside:
      return "Cannot read " + path + ": the write-ahead log " + stopped.name +
             " beside it is never taken into a database that is only read";
    case Stopped::LogToMake:
      return "Cannot read " + path + ": it would need a write-ahead log, " + stopped.name +
             ", which a database that is only read never makes";
    case Stopped::Removal:
      return "Cannot read " + path + ": " + stopped.name +
             " beside it would be removed, and a database that is only read removes nothing";
    case Stopped::NotMadeHere:
      return "Cannot write " + path + ": " + stopped.name + " stands beside it, " +
             (stopped.why.empty() ? "made by someone else" : stopped.why) + ", and is never played into it or removed";
    case Stopped::JournalBeside:
      return "Cannot read " + path + ": the journal " + stopped.name +
             " stands beside it, which is never played into a database that is only read";
    case Stopped::NameTooLong:
      return "Cannot write " + path + ": the name of its journal, " + stopped.name + ", is longer than the " +
             std::to_string(gSystemFiles ? gSystemFiles->mxPathname : 512) + " bytes SQLite takes";
    case Stopped::None:
      break;
  }
  if (db && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK) {
    const char* journal = sqlite3_filename_journal(sqlite3_db_filename(db, "main"));
    return "Cannot read " + path + ": the journal " + (journal ? std::string(journal) : path + "-journal") +
           " beside it holds an unfinished change, which is never played into a database that is only read";
  }
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

}  // namespace

const char* FileLayerName(bool readOnly) {
  const Layer layer = TheLayer();
  if (!layer.reading) return nullptr;
  return (readOnly ? layer.reading : layer.writing)->vfs.zName;
}

std::string WhyDatabaseFailed(sqlite3* db, int rc, const std::string& path) { return WhyFailed(db, rc, path); }

void ForgetDatabaseFailure() {
  Stopped& stopped = LayerStop();
  if (stopped.kind != Stopped::None) stopped = {};
}

Database::~Database() { Close(); }

bool Database::Open(const std::string& path, bool readOnly, std::string* error) {
  Close();
  // What stands under the name is looked at first, without waiting, and refused unless
  // it is a file. The library then opens the name again: what another user put there
  // in between is judged by what was opened, refused, and named here.
  if (std::optional<std::string> refused = RefusedAsNoFile(path)) {
    if (error) *error = *refused;
    return false;
  }
  const char* files = FileLayerName(readOnly);
  if (!files) {
    if (error) *error = "The database file layer is not available.";
    return false;
  }
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  sqlite3* db = nullptr;
  ForgetDatabaseFailure();
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, files);
  if (rc == SQLITE_OK) {
    // A file that is not a database, and a journal or a log beside it, only show
    // themselves at the first read.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    if (error) *error = WhyFailed(db, rc, path);
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 5000);
  db_ = db;
  path_ = path;
  return true;
}

void Database::Close() {
  // A statement still open keeps the connection alive until it is finalised.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

std::optional<std::string> Database::QueryValue(const std::string& sql,
                                                const std::vector<std::string>& params) const {
  Statement statement = Prepare(sql);
  for (size_t i = 0; i < params.size(); ++i) statement.BindText(static_cast<int>(i + 1), params[i]);
  if (!statement.Step()) return std::nullopt;
  return statement.Column(0);
}

Recordset Database::Query(const std::string& sql, const std::vector<std::string>& params) const {
  if (!db_) throw core::AppError(3704, "Operation is not allowed when the object is closed.");
  sqlite3_stmt* stmt = nullptr;
  ForgetDatabaseFailure();
  if (int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr); rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw core::AppError(3001, WhyFailed(db_, rc, path_));
  }
  for (size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
  const int count = sqlite3_column_count(stmt);
  std::vector<std::string> columns;
  for (int c = 0; c < count; ++c) columns.emplace_back(sqlite3_column_name(stmt, c));
  std::vector<Recordset::Row> rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Recordset::Row row(count);
    for (int c = 0; c < count; ++c)
      if (sqlite3_column_type(stmt, c) != SQLITE_NULL)
        row[c] = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    std::string reason = WhyFailed(db_, rc, path_);
    sqlite3_finalize(stmt);
    throw core::AppError(3001, reason);
  }
  sqlite3_finalize(stmt);
  return Recordset(std::move(columns), std::move(rows));
}

Recordset::Recordset(std::vector<std::string> columns, std::vector<Row> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

const std::optional<std::string>& Recordset::Field(const std::string& column) const {
  const std::string wanted = core::LowerCase(column);
  size_t index = 0;
  while (index < columns_.size() && core::LowerCase(columns_[index]) != wanted) ++index;
  if (index == columns_.size())
    throw core::AppError(3265, "Item not found in this collection.");
  if (Eof()) throw core::AppError(3021, "No current record.");
  return rows_[current_][index];
}

Statement Database::Prepare(const std::string& sql) const {
  if (!db_) throw core::AppError(3704, "Operation is not allowed when the object is closed.");
  sqlite3_stmt* stmt = nullptr;
  ForgetDatabaseFailure();
  if (int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr); rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw core::AppError(3001, WhyFailed(db_, rc, path_));
  }
  return Statement(db_, stmt, path_);
}

Statement::~Statement() { Close(); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), path_(std::move(other.path_)) {
  other.db_ = nullptr;
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = other.db_;
    stmt_ = other.stmt_;
    path_ = std::move(other.path_);
    other.db_ = nullptr;
    other.stmt_ = nullptr;
  }
  return *this;
}

void Statement::Close() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  db_ = nullptr;
}

void Statement::Require() const {
  if (!stmt_) throw core::AppError(3704, "Operation is not allowed when the object is closed.");
}

void Statement::Reset() {
  Require();
  sqlite3_reset(stmt_);
}

void Statement::BindText(int index, const std::string& value) {
  Require();
  sqlite3_reset(stmt_);
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    throw core::AppError(3001, sqlite3_errmsg(db_));
}

void Statement::BindInteger(int index, long long value) {
  Require();
  sqlite3_reset(stmt_);
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
    throw core::AppError(3001, sqlite3_errmsg(db_));
}

void Statement::BindNull(int index) {
  Require();
  sqlite3_reset(stmt_);
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) throw core::AppError(3001, sqlite3_errmsg(db_));
}

bool Statement::Step() {
  Require();
  ForgetDatabaseFailure();
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string reason = WhyFailed(db_, rc, path_);
  sqlite3_reset(stmt_);
  throw core::AppError(3001, reason);
}

int Statement::ColumnCount() const {
  Require();
  return sqlite3_column_count(stmt_);
}

std::string Statement::ColumnName(int column) const {
  Require();
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? name : "";
}

std::optional<std::string> Statement::Column(int column) const {
  Require();
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Database::HasColumn(const std::string& table, const std::string& column) const {
  auto found = QueryValue("SELECT count(*) FROM pragma_table_info(?) WHERE lower(name) = lower(?)",
                          {table, column});
  return found && *found != "0";
}

std::string QuotedIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::optional<std::string> Database::FirstValue(const std::string& table, const std::string& column) const {
  // SQLite reads a quoted name that is no column as a text literal: ask first.
  if (!HasColumn(table, column)) return std::nullopt;
  return QueryValue("SELECT " + QuotedIdentifier(column) + " FROM " + QuotedIdentifier(table) + " LIMIT 1");
}

}  // namespace platform
