#pragma once
// A Jet database file (".mdb"), read-only through libmdb. Only what the practice
// database needs of it is offered: whether a table has a column, and a column's value
// in the table's first row. Table and column names are the caller's constants; they
// are looked up by name in the file's catalogue, never pasted into a query.
//
// Jet files come from outside: a missing, empty, short or garbled file fails to open
// with a reason rather than being handed on to the library's page reader.

#include <memory>
#include <optional>
#include <string>

#include "platform/Database.h"

namespace platform {

class JetFile : public ColumnReader {
 public:
  JetFile();
  ~JetFile() override;
  JetFile(const JetFile&) = delete;
  JetFile& operator=(const JetFile&) = delete;

  // Opens an existing file for reading; false (with the reason in `error`) when it is
  // missing or is not a readable Jet 3 or Jet 4 database.
  bool Open(const std::string& path, std::string* error = nullptr);
  // The same for the file open as `fd` (-1 when it could not be opened), which messages
  // name `path`: that very file is checked and read, whatever stands under the name by
  // now. `fd` stays the caller's.
  bool Open(int fd, const std::string& path, std::string* error = nullptr);
  void Close();
  bool IsOpen() const;
  // The file last asked for by Open, kept after Close and after a failed opening, as a
  // connection keeps the source it names.
  const std::string& Path() const { return path_; }

  bool HasColumn(const std::string& table, const std::string& column) const override;
  // The column's value in the first row as text. Nothing when the table, the column
  // or a row is missing, and for a null value: the library reads null and empty text
  // alike, so an empty value is nothing too.
  std::optional<std::string> FirstValue(const std::string& table, const std::string& column) const override;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::string path_;
};

}  // namespace platform
