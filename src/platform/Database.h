#pragma once
// A database connection. Values are always passed as bound parameters, never pasted
// into the text of a statement.

#include <optional>
#include <string>
#include <vector>

#include "core/Paths.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

using core::FieldText;

// What a caller may ask of a table without writing a query: whether it has a column,
// and the column's value in the first row as text (nothing when there is no row or the
// value is null). Table and column names are constants of the caller; they are quoted
// as identifiers, never taken from outside.
class ColumnReader {
 public:
  virtual ~ColumnReader() = default;
  virtual bool HasColumn(const std::string& table, const std::string& column) const = 0;
  virtual std::optional<std::string> FirstValue(const std::string& table, const std::string& column) const = 0;
};

// An identifier in double quotes, with a double quote inside it doubled.
std::string QuotedIdentifier(const std::string& name);

// The rows of a query, held in memory and read forward, with fields by column name
// (any letter case). Built by Database::Query, or directly from columns and rows where
// a test needs rows without a database.
class Recordset {
 public:
  using Row = std::vector<std::optional<std::string>>;
  Recordset() = default;
  Recordset(std::vector<std::string> columns, std::vector<Row> rows);

  bool Eof() const { return current_ >= rows_.size(); }
  void MoveFirst() { current_ = 0; }
  void MoveNext() {
    if (current_ < rows_.size()) ++current_;
  }
  size_t RecordCount() const { return rows_.size(); }
  // The current row's value of a column; nothing for null. Throws AppError 3265 ("Item
  // not found in this collection.") for an unknown column, and 3021 ("No current
  // record.") past the last row.
  const std::optional<std::string>& Field(const std::string& column) const;
  // FieldText of the current row's value.
  std::string Text(const std::string& column) const { return FieldText(Field(column)); }
  const std::vector<std::string>& Columns() const { return columns_; }

 private:
  std::vector<std::string> columns_;
  std::vector<Row> rows_;
  size_t current_ = 0;
};

// A prepared statement: values are bound to its parameters (numbered from 1), rows are
// stepped forward, and a column tells null from an empty text. Made by
// Database::Prepare; it must be closed before its database.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool IsOpen() const { return stmt_ != nullptr; }
  void Close();
  // Rewinds to the first row; the bound values stay.
  void Reset();
  void BindText(int index, const std::string& value);
  void BindInteger(int index, long long value);
  void BindNull(int index);
  // Moves to the next row: true when there is one. Throws AppError 3001 with the
  // database's reason when the step fails, and 3704 when the statement is closed.
  bool Step();
  int ColumnCount() const;
  std::string ColumnName(int column) const;
  // The current row's value of a column (from 0); nothing for null.
  std::optional<std::string> Column(int column) const;

 private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* stmt, std::string path) : db_(db), stmt_(stmt), path_(std::move(path)) {}
  void Require() const;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::string path_;  // the database's, for messages
};

class Database : public ColumnReader {
 public:
  Database() = default;
  ~Database() override;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing database file; false (with the reason in `error`) on failure.
  // What is opened as the database must be a file: a FIFO, a device or a socket under
  // the name, or reached through a link, is refused, naming the database. Opened
  // read-only, nothing beside it is ever made, removed or taken in: a journal of an
  // unfinished change or a write-ahead log stops the opening (and a later read), the
  // message naming that file; a database kept with a log and closed cleanly is read.
  // Opened to write, no journal or log it did not make is played in or removed.
  bool Open(const std::string& path, bool readOnly, std::string* error = nullptr);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& Path() const { return path_; }

  // The first column of the first row, or nothing when there is no row or the value is
  // null. A read that fails is never "no value": it throws as Query does.
  std::optional<std::string> QueryValue(const std::string& sql,
                                        const std::vector<std::string>& params = {}) const;
  // Every row of a query. Throws AppError (3001, with the database's reason) when the
  // statement fails, so a missing table or column is never read as "no rows".
  Recordset Query(const std::string& sql, const std::vector<std::string>& params = {}) const;
  // A statement made ready for binding and stepping. Throws AppError 3704 when the
  // database is closed, and 3001 with the database's reason (which names a missing
  // table or column) when the text does not compile.
  Statement Prepare(const std::string& sql) const;
  // Whether a table has a column of that name; throws as Query does when the database
  // cannot be read.
  bool HasColumn(const std::string& table, const std::string& column) const override;
  std::optional<std::string> FirstValue(const std::string& table, const std::string& column) const override;

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

// The name under which SQLite knows the file layer of every Database connection (one
// layer in the process, however many libraries carry this code), for a writer that
// works with SQLite itself: what it opens is judged as Database::Open's is. Nothing
// when the layer is not available.
const char* FileLayerName(bool readOnly);
// Why an opening or a statement on `db` (a connection of that layer) failed with `rc`,
// naming the journal, log or file that the layer stopped at; SQLite's reason otherwise.
std::string WhyDatabaseFailed(sqlite3* db, int rc, const std::string& path);
// Forgets the layer's record of the last stop on this thread, before a new opening or
// statement whose failure WhyDatabaseFailed is to tell.
void ForgetDatabaseFailure();

}  // namespace platform
