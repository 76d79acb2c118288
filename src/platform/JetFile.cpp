#include "platform/JetFile.h"

#include <fcntl.h>
#include <mdbtools.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Error.h"
#include "core/Files.h"
#include "core/OpenFile.h"
#include "core/Text.h"

namespace platform {
namespace {

constexpr std::uint64_t kJet3PageSize = 2048, kJet4PageSize = 4096;
// The catalogue's table definition is page 2: a file must hold at least three pages.
constexpr std::uint64_t kFewestPages = 3;
constexpr std::size_t kVersionOffset = 0x14;
constexpr unsigned char kHighestVersion = 0x06;

// Checks the outside of the file, open as `fd` (-1 when it could not be opened),
// before the library reads its pages: a Jet file is a whole number of pages, starting
// with a definition page that names a known version. What is no file (a FIFO or a
// device that another user put under the name) is refused, since the library would
// wait on it.
bool LooksLikeJetFile(int fd, const std::string& path, std::string* reason) {
  if (fd < 0) {
    *reason = "File not found: " + path;
    return false;
  }
  struct stat st;
  try {
    core::RefuseWhatIsNoFile(fd, path);
    if (::fstat(fd, &st) != 0) throw core::FileError(errno, path);
    if (S_ISDIR(st.st_mode)) throw core::FileError(EISDIR, path);
  } catch (const core::AppError& e) {
    *reason = e.text();
    return false;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (size == 0) {
    *reason = "The database file is empty: " + path;
    return false;
  }
  unsigned char head[kVersionOffset + 4] = {};
  const bool readHead =
      size >= sizeof head && ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
  if (!readHead || head[0] != 0 || head[kVersionOffset] > kHighestVersion || head[kVersionOffset + 1] != 0 ||
      head[kVersionOffset + 2] != 0 || head[kVersionOffset + 3] != 0) {
    *reason = "Unrecognized database format: " + path;
    return false;
  }
  const std::uint64_t pageSize = head[kVersionOffset] == 0 ? kJet3PageSize : kJet4PageSize;
  if (size % pageSize != 0 || size / pageSize < kFewestPages) {
    *reason = "The database file is cut short: " + path;
    return false;
  }
  return true;
}

// The name by which the library opens the file checked, open as `fd`: the one the
// system gives the descriptor, which opens that very file, a regular one, whatever
// stands under the file's own name by now. Empty where that name does not reach it
// (no /proc).
std::string NameOfCheckedFile(int fd) {
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  struct stat checked, named;
  if (::fstat(fd, &checked) != 0 || ::stat(name.c_str(), &named) != 0 || checked.st_dev != named.st_dev ||
      checked.st_ino != named.st_ino)
    return {};
  return name;
}

// Whether the rows of `table` can be walked: the library finds a table's data pages
// through its usage map, and reads a map that is missing (the definition points at no
// row) or shorter than its own header without looking, past its end. A file that
// brings such a table is damaged.
bool UsageMapReadable(const MdbTableDef* table) {
  if (!table || !table->usage_map || table->map_sz < 1) return false;
  const unsigned char kind = table->usage_map[0];
  return (kind == 0 && table->map_sz >= 5) || kind == 1;
}

// Whether the file's catalogue (the table of page 2, which the library walks to find
// every other table) can be read at all.
bool CatalogueReadable(MdbHandle* mdb) {
  MdbCatalogEntry catalogue{};
  catalogue.mdb = mdb;
  catalogue.object_type = MDB_TABLE;
  catalogue.table_pg = 2;
  std::snprintf(catalogue.object_name, sizeof catalogue.object_name, "%s", "MSysObjects");
  MdbTableDef* table = mdb_read_table(&catalogue);
  const bool readable = UsageMapReadable(table);
  if (table) mdb_free_tabledef(table);
  return readable;
}

}  // namespace

struct JetFile::Handle {
  MdbHandle* mdb = nullptr;
  std::string path;
  ~Handle() {
    if (mdb) mdb_close(mdb);
  }

  // Whether the catalogue names a table `name` (in any letter case).
  bool Catalogued(const std::string& name) const {
    const std::string wanted = core::LowerCase(name);
    for (unsigned i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
      const auto* entry = static_cast<const MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      if (entry->object_type == MDB_TABLE && core::LowerCase(entry->object_name) == wanted) return true;
    }
    return false;
  }

  // The table's definition with its columns read, or null when there is no such table;
  // freed by the caller. A table the catalogue names that cannot be read is an error,
  // never "no table": throws AppError naming the file and the table.
  MdbTableDef* Table(const std::string& name) const {
    std::vector<char> copy(name.begin(), name.end());
    copy.push_back('\0');
    MdbTableDef* table = mdb_read_table_by_name(mdb, copy.data(), MDB_TABLE);
    if (table && UsageMapReadable(table) && mdb_read_columns(table)) return table;
    if (table) mdb_free_tabledef(table);
    if (!Catalogued(name)) return nullptr;
    throw core::AppError(core::kErrDamagedFile, "Cannot read " + path + ": its table " + name + " cannot be read");
  }

  // The column's number from 1, or 0 when the table has no such column.
  static unsigned ColumnNumber(const MdbTableDef* table, const std::string& column) {
    const std::string wanted = core::LowerCase(column);
    for (unsigned i = 0; i < table->num_cols && i < table->columns->len; ++i) {
      const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
      if (core::LowerCase(col->name) == wanted) return i + 1;
    }
    return 0;
  }
};

JetFile::JetFile() = default;
JetFile::~JetFile() = default;

bool JetFile::Open(const std::string& path, std::string* error) {
  // The file is looked at without waiting, and the library is handed the file so
  // judged, never the name again: another user who may write the folder could put a
  // FIFO there in between, on which the library's own open would wait for ever.
  const core::OpenFile file(core::OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC));
  return Open(file.get(), path, error);
}

bool JetFile::Open(int fd, const std::string& path, std::string* error) {
  Close();
  path_ = path;
  std::string reason;
  if (!LooksLikeJetFile(fd, path, &reason)) {
    if (error) *error = reason;
    return false;
  }
  const std::string checked = NameOfCheckedFile(fd);
  auto handle = std::make_unique<Handle>();
  handle->path = path;
  if (!checked.empty()) handle->mdb = mdb_open(checked.c_str(), MDB_NOFLAGS);
  if (!handle->mdb || !CatalogueReadable(handle->mdb) || !mdb_read_catalog(handle->mdb, MDB_TABLE)) {
    if (error) *error = "The database file cannot be read: " + path;
    return false;
  }
  handle_ = std::move(handle);
  return true;
}

void JetFile::Close() { handle_.reset(); }

bool JetFile::IsOpen() const { return handle_ != nullptr; }

bool JetFile::HasColumn(const std::string& table, const std::string& column) const {
  if (!handle_) return false;
  MdbTableDef* def = handle_->Table(table);
  if (!def) return false;
  const bool found = Handle::ColumnNumber(def, column) != 0;
  mdb_free_tabledef(def);
  return found;
}

std::optional<std::string> JetFile::FirstValue(const std::string& table, const std::string& column) const {
  if (!handle_) return std::nullopt;
  MdbTableDef* def = handle_->Table(table);
  if (!def) return std::nullopt;
  std::optional<std::string> value;
  if (const unsigned number = Handle::ColumnNumber(def, column)) {
    // The library writes a value's text and its terminator into the bound buffer.
    std::vector<char> buffer(handle_->mdb->bind_size + 1, '\0');
    int length = 0;
    mdb_rewind_table(def);
    mdb_bind_column(def, static_cast<int>(number), buffer.data(), &length);
    if (mdb_fetch_row(def) && length > 0)
      value.emplace(buffer.data(), std::min(static_cast<std::size_t>(length), handle_->mdb->bind_size));
  }
  mdb_free_tabledef(def);
  return value;
}

}  // namespace platform
