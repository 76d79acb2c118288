#include "platform/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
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

// Put in place as the program starts, before any connection and any other thread
// (SQLite's system calls are not to be changed while it is in use).
bool OpensNeverWait() {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  return vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall &&
         vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenNeverWaiting)) == SQLITE_OK;
}
[[maybe_unused]] const bool kOpensNeverWait = OpensNeverWait();

// Why the checked file layer below stopped the opening of a database, for its message.
struct Stopped {
  enum Kind { None, NotAFile, LogBeside, LogToMake, Removal } kind = None;
  mode_t mode = 0;    // NotAFile: what the main database file is
  std::string name;   // the log or the file to be removed
};
thread_local Stopped tStopped;

// The file layer of every Database connection: SQLite's own, with what it opens as the
// main database file judged by its descriptor (a file, nothing else), and, for a
// connection that only reads, nothing beside the database made, removed or taken in
// from a write-ahead log. A journal is then only ever looked at: SQLite refuses to read
// a database with a journal of an unfinished change beside it rather than play the
// journal in (Database::Open names it).
struct CheckedFiles {
  sqlite3_vfs vfs;
  bool readOnly;
};
sqlite3_vfs* gSystemFiles = nullptr;
CheckedFiles gReadingFiles{}, gWritingFiles{};

int CheckedOpen(sqlite3_vfs* self, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  const bool readOnly = reinterpret_cast<CheckedFiles*>(self)->readOnly;
  if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
    tMainFile = {true, false, 0};
    int rc = gSystemFiles->xOpen(gSystemFiles, name, file, flags, outFlags);
    const MainFileOpening opened = tMainFile;
    tMainFile = {};
    if (opened.seen && !S_ISREG(opened.mode)) {
      if (rc == SQLITE_OK && file->pMethods) file->pMethods->xClose(file);
      file->pMethods = nullptr;
      tStopped = {Stopped::NotAFile, opened.mode, {}};
      return SQLITE_CANTOPEN;
    }
    return rc;
  }
  if (readOnly && ((flags & SQLITE_OPEN_WAL) != 0 ||
                   ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 && (flags & SQLITE_OPEN_READONLY) == 0))) {
    int exists = 0;
    if (gSystemFiles->xAccess(gSystemFiles, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK) exists = 1;
    tStopped = {exists ? Stopped::LogBeside : Stopped::LogToMake, 0, name ? name : ""};
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  return gSystemFiles->xOpen(gSystemFiles, name, file, flags, outFlags);
}

int CheckedDelete(sqlite3_vfs* self, const char* name, int syncFolder) {
  if (reinterpret_cast<CheckedFiles*>(self)->readOnly) {
    tStopped = {Stopped::Removal, 0, name ? name : ""};
    return SQLITE_IOERR_DELETE;
  }
  return gSystemFiles->xDelete(gSystemFiles, name, syncFolder);
}

// Registered once, beside SQLite's own file layer, which stays the default.
const char* CheckedFilesName(bool readOnly) {
  static const bool registered = [] {
    gSystemFiles = sqlite3_vfs_find(nullptr);
    if (!gSystemFiles) return false;
    for (auto [files, name, reading] : {std::tuple{&gReadingFiles, "tavora-reading", true},
                                        std::tuple{&gWritingFiles, "tavora-writing", false}}) {
      files->vfs = *gSystemFiles;
      files->vfs.pNext = nullptr;
      files->vfs.zName = name;
      files->vfs.xOpen = &CheckedOpen;
      files->vfs.xDelete = &CheckedDelete;
      files->readOnly = reading;
      if (sqlite3_vfs_register(&files->vfs, 0) != SQLITE_OK) return false;
    }
    return true;
  }();
  if (!registered) return nullptr;
  return readOnly ? gReadingFiles.vfs.zName : gWritingFiles.vfs.zName;
}

// The message of an opening that failed with `rc`.
std::string WhyNotOpened(sqlite3* db, int rc, const std::string& path) {
  switch (tStopped.kind) {
    case Stopped::NotAFile: {
      const mode_t mode = tStopped.mode;
      const char* what = S_ISFIFO(mode)                   ? "it is a named pipe, not a file"
                         : S_ISCHR(mode) || S_ISBLK(mode) ? "it is a device, not a file"
                         : S_ISSOCK(mode)                 ? "it is a socket, not a file"
                                                          : "it is not a file";
      return "Damaged file " + path + ": " + what;
    }
    case Stopped::LogBeside:
      return "Cannot read " + path + ": the write-ahead log " + tStopped.name +
             " beside it is never taken into a database that is only read";
    case Stopped::LogToMake:
      return "Cannot read " + path + ": it is kept with a write-ahead log, " + tStopped.name +
             ", which a database that is only read never makes";
    case Stopped::Removal:
      return "Cannot read " + path + ": " + tStopped.name +
             " beside it would be removed, and a database that is only read removes nothing";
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
  const char* files = CheckedFilesName(readOnly);
  if (!files) {
    if (error) *error = "The database file layer is not available.";
    return false;
  }
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  sqlite3* db = nullptr;
  tStopped = {};
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, files);
  if (rc == SQLITE_OK) {
    // A file that is not a database, and a journal or a log beside it, only show
    // themselves at the first read.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    if (error) *error = WhyNotOpened(db, rc, path);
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
  if (!db_) return std::nullopt;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
  for (size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
  std::optional<std::string> value;
  if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
    value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return value;
}

Recordset Database::Query(const std::string& sql, const std::vector<std::string>& params) const {
  if (!db_) throw core::AppError(3704, "Operation is not allowed when the object is closed.");
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw core::AppError(3001, sqlite3_errmsg(db_));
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
    std::string reason = sqlite3_errmsg(db_);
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
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw core::AppError(3001, sqlite3_errmsg(db_));
  }
  return Statement(db_, stmt);
}

Statement::~Statement() { Close(); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  other.db_ = nullptr;
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = other.db_;
    stmt_ = other.stmt_;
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
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string reason = sqlite3_errmsg(db_);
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
