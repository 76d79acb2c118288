#pragma once
// A program folder with the two databases built from their SQL fixtures, and a client
// folder holding a copy of the tagged accounts fixture.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/Files.h"
#include "support/TempFolder.h"

namespace ixbrl::fixture {

inline std::string FixturePath(const std::string& name) {
  return std::string(TAVORA_FIXTURES) + "/ixbrl/" + name;
}

inline constexpr const char* kAccountsName = "2024-03-31 frs102.tmp";

// Runs an SQL text on an SQLite file, creating it when missing.
inline void RunSql(const std::string& sql, const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string reason = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << reason;
}

// Builds an SQLite file from an SQL text fixture.
inline void BuildDatabase(const std::string& sqlFixture, const std::string& path) {
  RunSql(core::ReadWholeFile(FixturePath(sqlFixture)), path);
}

struct ConversionFolders {
  ConversionFolders() {
    std::filesystem::create_directories(program());
    std::filesystem::create_directories(client());
    BuildDatabase("TreecodesFRS102.sql", program() + "TreecodesFRS102.sqlite");
    BuildDatabase("TavoraTag.sql", program() + "TavoraTag.sqlite");
    std::filesystem::copy_file(FixturePath(kAccountsName), accounts());
  }
  std::string program() const { return temp.Root() + "program/"; }
  std::string client() const { return temp.Root() + "client/"; }
  std::string accounts() const { return client() + kAccountsName; }
  // The names of the files in the client folder, sorted.
  std::vector<std::string> ClientFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(client()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempFolder temp;
};

}  // namespace ixbrl::fixture
