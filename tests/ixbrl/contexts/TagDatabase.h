#pragma once
// A tag database made at test time from the hand-written SQL in the fixtures.

#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace ixbrl::contexts::testing {

// Creates the SQLite file `path` from the statements of the fixture file `sqlFile`.
inline void MakeDatabase(const std::string& path, const std::string& sqlFile) {
  std::ifstream in(sqlFile, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + sqlFile);
  std::stringstream sql;
  sql << in.rdbuf();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + message);
}

inline std::string TagUnitsSql() { return std::string(TAVORA_FIXTURES) + "/ixbrl/contexts/tag_units.sql"; }

}  // namespace ixbrl::contexts::testing
