#pragma once
// A database connection. Values are always passed as bound parameters, never pasted
// into the text of a statement.

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

// A database value as text: empty for null, otherwise the value without leading and
// trailing blanks.
std::string FieldText(const std::optional<std::string>& value);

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

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing database file; false (with the reason in `error`) on failure.
  bool Open(const std::string& path, bool readOnly, std::string* error = nullptr);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& Path() const { return path_; }

  // The first column of the first row, or nothing when there is no row, the value is
  // null, or the statement fails.
  std::optional<std::string> QueryValue(const std::string& sql,
                                        const std::vector<std::string>& params = {}) const;
  // Every row of a query. Throws AppError (3001, with the database's reason) when the
  // statement fails, so a missing table or column is never read as "no rows".
  Recordset Query(const std::string& sql, const std::vector<std::string>& params = {}) const;
  // Whether a table has a column of that name.
  bool HasColumn(const std::string& table, const std::string& column) const;

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace platform
