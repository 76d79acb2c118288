#pragma once
// Helpers of the importer's tests: a text dump of a written database, and a copy of
// the fixture release to spoil one file of.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace importtest {

inline const std::string kFixture = std::string(TAVORA_FIXTURES) + "/taxonomy";

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every table in name order: a header with its columns and indexed columns, then one
// line a row in ID order naming only the columns that are not NULL; text is quoted,
// so "" stands apart from NULL.
inline std::string DumpDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string out;
  auto query = [&](const std::string& sql, auto&& onRow) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      out += "error: " + sql + "\n";
      return;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) onRow(stmt);
    sqlite3_finalize(stmt);
  };
  auto text = [](sqlite3_stmt* stmt, int i) {
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
  };
  std::vector<std::string> tables;
  query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
        [&](sqlite3_stmt* s) { tables.push_back(text(s, 0)); });
  for (const std::string& table : tables) {
    std::string quoted = "\"" + table + "\"";
    std::string rows;
    std::string header;
    query("SELECT * FROM " + quoted + " ORDER BY ID", [&](sqlite3_stmt* s) {
      int n = sqlite3_column_count(s);
      std::string line = std::to_string(sqlite3_column_int64(s, 0)) + ":";
      for (int i = 1; i < n; ++i) {
        int type = sqlite3_column_type(s, i);
        if (type == SQLITE_NULL) continue;
        std::string value = text(s, i);
        line += " " + std::string(sqlite3_column_name(s, i)) + "=" +
                (type == SQLITE_TEXT ? "\"" + value + "\"" : value);
      }
      rows += line + "\n";
    });
    std::string columns;
    int fields = 0;
    bool numbered = true;
    query("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid", [&](sqlite3_stmt* s) {
      std::string name = text(s, 0);
      columns += (columns.empty() ? "" : ", ") + name;
      if (name != "ID") numbered = numbered && name == "Field" + std::to_string(++fields);
    });
    header = "== " + table + " (" + (numbered ? "ID, Field1 to Field" + std::to_string(fields) : columns) + ")";
    std::string indexed;
    query("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '" + table + "' ORDER BY name",
          [&](sqlite3_stmt* s) { indexed += " " + text(s, 0).substr(table.size() + 1); });
    if (!indexed.empty()) header += " indexed:" + indexed;
    out += header + "\n" + rows;
  }
  sqlite3_close(db);
  return out;
}

}  // namespace importtest
