#pragma once
// A database connection. Values are always passed as bound parameters, never pasted
// into the text of a statement.

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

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
  // Whether a table has a column of that name.
  bool HasColumn(const std::string& table, const std::string& column) const;

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace platform
