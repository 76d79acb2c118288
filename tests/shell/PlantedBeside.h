#pragma once
// Another user's files put beside a SQLite database, for the tests of the roads that
// open one only to read it.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace shell::testing {

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What another user leaves beside the practice database in its folder, which anyone may
// write (0777, or 1777 with the sticky bit): the rollback journal of an unfinished change
// he made in a copy of the database holding a number of his own, or a write-ahead log
// holding it. Either, taken in, would put his number into the database.
enum class Planted { Journal, WriteAheadLog };

// Run as that user: `path`'s copy "mine.sqlite" gets upgrade number 99, and the journal
// or log that holds it is left under `path`'s own journal or log name, mode 0666.
inline int PlantBeside(const std::string& path, Planted planted, std::string& output) {
  const std::string folder = path.substr(0, path.rfind('/') + 1), copy = folder + "mine.sqlite";
  std::ofstream(copy, std::ios::binary) << testing::FileBytes(path);
  sqlite3* raw = nullptr;
  if (sqlite3_open(copy.c_str(), &raw) != SQLITE_OK) return 1;
  // The connection is left open and its change unfinished: the step's process ends
  // without closing it, as a program that is killed does.
  const char* sql = planted == Planted::Journal
                        ? "UPDATE SYSTEM_INFO SET db_upgrade_no = 99; PRAGMA synchronous = OFF; BEGIN;"
                          " UPDATE SYSTEM_INFO SET db_upgrade_no = 1;"
                        : "PRAGMA journal_mode = WAL; UPDATE SYSTEM_INFO SET db_upgrade_no = 99;";
  if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    output = sqlite3_errmsg(raw);
    return 2;
  }
  const std::string made = copy + (planted == Planted::Journal ? "-journal" : "-wal");
  const std::string target = path + (planted == Planted::Journal ? "-journal" : "-wal");
  if (planted == Planted::Journal) {
    if (std::rename(made.c_str(), target.c_str()) != 0) return 3;
  } else {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const std::string log = testing::FileBytes(made);
    const bool written = fd >= 0 && ::write(fd, log.data(), log.size()) == static_cast<ssize_t>(log.size());
    if (fd >= 0) ::close(fd);
    if (!written) return 3;
  }
  return ::chmod(target.c_str(), 0666) == 0 ? 0 : 4;
}

}  // namespace shell::testing
