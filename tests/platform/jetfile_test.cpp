// The Jet file reader refuses files it cannot trust before reading them, and the SQLite
// connection answers the same column questions with quoted names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../clientstore/AnotherUser.h"
#include "support/BindfsMount.h"
#include "../shell/PlantedBeside.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/OpenFile.h"
#include "platform/Database.h"
#include "platform/JetFile.h"
#include "platform/JetHeader.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Pages of a Jet 4 file as the outside check sees them: a definition page of that
// version, then whatever the filler gives.
std::string Jet4Pages(std::size_t pages, const std::function<char(std::size_t)>& filler) {
  std::string bytes(pages * 4096, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = filler(i);
  bytes[0] = 0;
  bytes[0x14] = 1;
  bytes[0x15] = bytes[0x16] = bytes[0x17] = 0;
  return bytes;
}

TEST(JetFile, UntrustworthyFilesGiveFalseWithAReason) {
  std::mt19937 random(20261215);
  auto noise = [&](std::size_t) { return static_cast<char>(random() & 0xFF); };
  auto zero = [](std::size_t) { return '\0'; };
  std::string randomBytes(3 * 4096, '\0');
  for (char& c : randomBytes) c = noise(0);
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nothing: no file
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, "File not found"},
      {"empty", std::string(), "empty"},
      {"a few bytes", std::string("\0\1\0\0", 4), "Unrecognized"},
      {"a text file", std::string(5000, 'x'), "Unrecognized"},
      {"an unknown version", std::string(3 * 4096, '\0').replace(0x14, 1, 1, '\x07'), "Unrecognized"},
      {"two pages only", Jet4Pages(2, zero), "cut short"},
      {"part of a page", Jet4Pages(3, zero).substr(0, 3 * 4096 - 100), "cut short"},
      {"empty pages", Jet4Pages(3, zero), "cannot be read"},
      {"random pages", Jet4Pages(4, noise), "cannot be read"},
      {"random bytes", randomBytes, ""},
  };
  testsupport::TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.Root() + "case.mdb";
    std::remove(path.c_str());
    if (c.bytes) WriteBytes(path, *c.bytes);
    JetFile jet;
    std::string reason;
    EXPECT_FALSE(jet.Open(path, &reason)) << c.name;
    EXPECT_FALSE(jet.IsOpen()) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_FALSE(reason.empty()) << c.name;
    EXPECT_FALSE(jet.HasColumn("SYSTEM_INFO", "db_upgrade_no"));
    EXPECT_EQ(jet.FirstValue("SYSTEM_INFO", "db_upgrade_no"), std::nullopt);
  }
}

std::string Fixture() {
  std::ifstream in(std::string(TAVORA_FIXTURES) + "/jet/Hesperline.mdb", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(JetFile, ReadsColumnsAndFirstValuesOfAJet4File) {
  // Written by tests/fixtures/jet/make_practice_mdb.py from the Jet 4 page layout.
  JetFile jet;
  std::string reason;
  ASSERT_TRUE(jet.Open(std::string(TAVORA_FIXTURES) + "/jet/Hesperline.mdb", &reason)) << reason;
  EXPECT_TRUE(jet.HasColumn("SYSTEM_INFO", "db_upgrade_no"));
  EXPECT_TRUE(jet.HasColumn("system_info", "DB_UPGRADE_NO"));
  EXPECT_TRUE(jet.HasColumn("UniqueID", "REPID"));
  EXPECT_FALSE(jet.HasColumn("SYSTEM_INFO", "REPID"));
  EXPECT_FALSE(jet.HasColumn("Missing", "REPID"));
  EXPECT_EQ(jet.FirstValue("SYSTEM_INFO", "db_upgrade_no"), "31");
  EXPECT_EQ(jet.FirstValue("SYSTEM_INFO", "other"), std::nullopt);
  EXPECT_EQ(jet.FirstValue("Missing", "db_upgrade_no"), std::nullopt);
  jet.Close();
  EXPECT_FALSE(jet.HasColumn("SYSTEM_INFO", "db_upgrade_no"));
}

TEST(JetFile, AJet4FileCutShortOrSpoiltIsRefusedOrReadSafely) {
  const std::string whole = Fixture();
  ASSERT_EQ(whole.size(), 8u * 4096);
  auto spoilt = [&](std::size_t at, std::string bytes) { return std::string(whole).replace(at, bytes.size(), bytes); };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Page 2 is the catalogue's definition, page 3 its rows, page 4 SYSTEM_INFO's
  // definition and page 5 its row.
  const std::vector<Case> cases = {
      {"cut inside a page", whole.substr(0, 5 * 4096 + 17)},
      {"cut after the catalogue", whole.substr(0, 4 * 4096)},
      {"catalogue page of another type", spoilt(2 * 4096, "\x01")},
      {"huge column count", spoilt(2 * 4096 + 45, "\xff\x7f")},
      {"column names beyond the page", spoilt(2 * 4096 + 63 + 5 * 25, "\xff\x7f")},
      {"usage map on a missing page", spoilt(2 * 4096 + 55, std::string("\x00\xff\xff\x00", 4))},
      {"catalogue's usage map a row its page lacks", spoilt(2 * 4096 + 55, std::string("\xff\x03\x00\x00", 4))},
      {"table's usage map a row its page lacks", spoilt(4 * 4096 + 55, std::string("\xff\x05\x00\x00", 4))},
      {"row offset beyond the page", spoilt(3 * 4096 + 14, "\xff\x1f")},
      {"row count beyond the page", spoilt(3 * 4096 + 12, "\xff\x0f")},
      {"variable column count lying", spoilt(4 * 4096 - 3, "\xff\x7f")},
      {"value length lying", spoilt(6 * 4096 - 7, "\xff\x7f")},
      {"table column count lying", spoilt(4 * 4096 + 45, "\xff\x7f")},
  };
  testsupport::TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.Root() + "spoilt.mdb";
    WriteBytes(path, c.bytes);
    JetFile jet;
    std::string reason;
    // Either refused with a reason, or read without reaching outside the file; a table
    // that cannot be read is an error naming the file.
    if (jet.Open(path, &reason)) {
      for (const auto& [table, column] : {std::pair{"SYSTEM_INFO", "db_upgrade_no"}, std::pair{"UniqueID", "REPID"}}) {
        try {
          jet.HasColumn(table, column);
          jet.FirstValue(table, column);
        } catch (const core::AppError& e) {
          EXPECT_EQ(e.text().rfind("Cannot read " + path + ": its table ", 0), 0u) << c.name << ": " << e.text();
        }
      }
    } else {
      EXPECT_FALSE(reason.empty()) << c.name;
    }
  }
}

// A FIFO that another user put under a database's name (one kept in a shared data
// path) is refused without waiting, naming it, by the database opener, the Jet reader
// and the Jet header's check, read-only or not. A hang ends the test program.
TEST(Database, AFifoUnderADatabaseNameIsRefusedNamingItWithoutWaiting) {
  testsupport::TempFolder folder;
  const std::string sqlitePath = folder.Root() + "Practice.sqlite", jetPath = folder.Root() + "Practice.mdb";
  for (const std::string& path : {sqlitePath, jetPath}) ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  const auto refused = [](const std::string& path) { return "Damaged file " + path + ": it is a named pipe, not a file"; };
  ::alarm(20);
  for (bool readOnly : {true, false}) {
    Database db;
    std::string error;
    EXPECT_FALSE(db.Open(sqlitePath, readOnly, &error));
    EXPECT_EQ(error, refused(sqlitePath)) << readOnly;
  }
  JetFile jet;
  std::string reason;
  EXPECT_FALSE(jet.Open(jetPath, &reason));
  EXPECT_EQ(reason, refused(jetPath));
  EXPECT_FALSE(IsJetDatabase(jetPath));
  EXPECT_EQ(CheckJetPassword(jetPath, "").reason, refused(jetPath));
  ::alarm(0);
}

// Another user's FIFO put under a Jet file's name once the file has been opened to be
// checked, before the library opens it (the file moved aside or removed): the file
// checked is the one read, and the opening ends at once, with the file's values or
// with the reason it cannot be read. A hang ends the test program.
TEST(JetFile, AFifoPutUnderTheNameAfterTheCheckIsNeverWaitedOn) {
  const std::string whole = Fixture();
  const std::string emptyPages = Jet4Pages(3, [](std::size_t) { return '\0'; });
  const struct {
    const char* name;
    const std::string& bytes;
    bool removed;
    std::optional<std::string> upgradeNumber;  // nothing: refused
  } cases[] = {
      {"the practice database moved aside", whole, false, "31"},
      {"the practice database removed", whole, true, "31"},
      {"a file of empty pages moved aside", emptyPages, false, std::nullopt},
      {"a file of empty pages removed", emptyPages, true, std::nullopt},
  };
  ::alarm(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const std::string path = folder.Root() + "Hesperline.mdb";
    WriteBytes(path, c.bytes);
    const core::OpenFile file(core::OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC));
    const bool away =
        c.removed ? ::unlink(path.c_str()) == 0 : std::rename(path.c_str(), (path + "-aside").c_str()) == 0;
    const bool swapped = away && ::mkfifo(path.c_str(), 0644) == 0;
    JetFile jet;
    std::string reason;
    const bool opened = jet.Open(file.get(), path, &reason);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(opened, c.upgradeNumber.has_value()) << reason;
    if (c.upgradeNumber) {
      EXPECT_EQ(jet.FirstValue("SYSTEM_INFO", "db_upgrade_no"), c.upgradeNumber);
    } else {
      EXPECT_EQ(reason, "The database file cannot be read: " + path);
    }
  }
  ::alarm(0);
}

// SQLite's own open(2), replaced while a test runs: the first time it is asked for a
// file named `target`, that file is moved aside and a FIFO put under its name, as
// another user may do between the database opener's check and SQLite's opening.
struct FifoBeforeSqliteOpens {
  static inline std::string target;
  static inline sqlite3_syscall_ptr previous = nullptr;
  static int Open(const char* path, int flags, int mode) {
    if (!target.empty() && std::string_view(path).ends_with("/" + target)) {
      std::rename(path, (std::string(path) + "-aside").c_str());
      ::mkfifo(path, 0644);
      target.clear();
    }
    return reinterpret_cast<int (*)(const char*, int, int)>(previous)(path, flags, mode);
  }
};

// The same for a SQLite database, read-only or not: refused at once, naming the FIFO.
TEST(Database, AFifoPutUnderTheNameAfterTheCheckIsRefusedWithoutWaiting) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  ASSERT_NE(vfs, nullptr);
  FifoBeforeSqliteOpens::previous = vfs->xGetSystemCall(vfs, "open");
  ASSERT_EQ(vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&FifoBeforeSqliteOpens::Open)),
            SQLITE_OK);
  ::alarm(20);
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "read and write");
    testsupport::TempFolder folder;
    const std::string path = folder.Root() + "Practice.sqlite";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE t (a TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    FifoBeforeSqliteOpens::target = "Practice.sqlite";
    Database db;
    std::string error;
    EXPECT_FALSE(db.Open(path, readOnly, &error));
    EXPECT_TRUE(FifoBeforeSqliteOpens::target.empty()) << "not swapped";
    EXPECT_EQ(error, "Damaged file " + path + ": it is a named pipe, not a file");
  }
  ::alarm(0);
  vfs->xSetSystemCall(vfs, "open", FifoBeforeSqliteOpens::previous);
}

// A database opened only to be read takes nothing in from beside it and makes or
// removes nothing there: a write-ahead log, one it would have to make, and a journal
// that cannot be read stop the opening, naming the file; a journal with nothing left to
// undo (as one kept between changes leaves it) does not.
TEST(Database, ReadOnlyTakesInNothingBesideIt) {
  const struct {
    const char* name;
    const char* sql;        // the database; nothing: an empty file
    const char* beside;     // what stands beside it, by its ending
    std::string besideBytes;  // empty: a FIFO
    std::string error;      // after the database's path; empty: opened
  } cases[] = {
      {"kept with a write-ahead log and closed cleanly", "PRAGMA journal_mode = WAL; CREATE TABLE t (a);", nullptr, "",
       ""},
      {"kept with a write-ahead log that stands beside it", "PRAGMA journal_mode = WAL; CREATE TABLE t (a);", "-wal",
       std::string(32, 'x'), ": the write-ahead log @-wal beside it is never taken into a database that is only read"},
      {"an empty file with a log beside it", nullptr, "-wal", std::string(32, 'x'),
       ": @-wal beside it would be removed, and a database that is only read removes nothing"},
      {"a journal that is a FIFO", "CREATE TABLE t (a);", "-journal", "",
       ": the journal @-journal beside it holds an unfinished change, which is never played into a database that "
       "is only read"},
      {"a journal with nothing to undo", "CREATE TABLE t (a);", "-journal", std::string(512, '\0'), ""},
  };
  ::alarm(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const std::string path = folder.Root() + "Practice.sqlite";
    if (c.sql) {
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(raw);
    } else {
      WriteBytes(path, "");
    }
    if (c.beside && c.besideBytes.empty()) {
      ASSERT_EQ(::mkfifo((path + c.beside).c_str(), 0644), 0);
    } else if (c.beside) {
      WriteBytes(path + c.beside, c.besideBytes);
    }
    std::vector<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(folder.Root())) before.push_back(e.path().string());
    std::sort(before.begin(), before.end());
    const std::string bytes = core::ReadWholeFile(path);

    Database db;
    std::string error;
    const bool opened = db.Open(path, /*readOnly=*/true, &error);
    EXPECT_EQ(opened, c.error.empty()) << error;
    std::string expected = c.error;
    if (const size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, path);
    if (!c.error.empty()) {
      EXPECT_EQ(error, "Cannot read " + path + expected);
    }
    db.Close();
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(folder.Root())) after.push_back(e.path().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(core::ReadWholeFile(path) == bytes) << "the database changed";
  }
  ::alarm(0);
}

// SQLite's own lstat(2), replaced while a test runs: the first time SQLite looks at a
// name ending in `target` (as it works out the full name of the database it opens),
// another user moves the file aside and puts a link to `device` under its name, as he may
// in a folder anyone may write, between the opener's check and SQLite's opening.
struct LinkBeforeSqliteResolves {
  static inline std::string target, device;
  static inline bool planted = false;
  static inline sqlite3_syscall_ptr previous = nullptr;
  static int Lstat(const char* path, struct stat* st) {
    if (!target.empty() && std::string_view(path).ends_with("/" + target)) {
      const std::string name = path;
      target.clear();
      planted = clientstore::testing::AsAnotherUser([&](std::string&) {
                  return std::rename(name.c_str(), (name + "-aside").c_str()) == 0 &&
                                 ::symlink(device.c_str(), name.c_str()) == 0
                             ? 0
                             : 1;
                }).code == 0;
    }
    return reinterpret_cast<int (*)(const char*, struct stat*)>(previous)(path, st);
  }
};

// SQLite opens the name the link leads to, "/dev/null" or "/dev/urandom", the names of
// its own devices: what it opened as the database is judged, and refused, naming the
// database; the null device never reads as an empty database.
TEST(Database, ALinkToADevicePutUnderTheNameAfterTheCheckIsRefused) {
  if (!clientstore::testing::CanActAsAnotherUser()) GTEST_SKIP() << "needs the administrator to act as another user";
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  ASSERT_NE(vfs, nullptr);
  LinkBeforeSqliteResolves::previous = vfs->xGetSystemCall(vfs, "lstat");
  ASSERT_NE(LinkBeforeSqliteResolves::previous, nullptr);
  ASSERT_EQ(vfs->xSetSystemCall(vfs, "lstat", reinterpret_cast<sqlite3_syscall_ptr>(&LinkBeforeSqliteResolves::Lstat)),
            SQLITE_OK);
  for (const char* device : {"/dev/null", "/dev/urandom"}) {
    for (const bool readOnly : {true, false}) {
      SCOPED_TRACE(std::string(device) + (readOnly ? ", read-only" : ", read and write"));
      testsupport::TempFolder folder;
      ASSERT_EQ(::chmod(folder.Root().c_str(), 0777), 0);
      const std::string path = folder.Root() + "Practice.sqlite";
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE t (a TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(raw);
      LinkBeforeSqliteResolves::target = "Practice.sqlite";
      LinkBeforeSqliteResolves::device = device;
      LinkBeforeSqliteResolves::planted = false;
      Database db;
      std::string error;
      EXPECT_FALSE(db.Open(path, readOnly, &error));
      EXPECT_TRUE(LinkBeforeSqliteResolves::planted) << "no link put in place";
      EXPECT_EQ(error, "Damaged file " + path + ": it is a device, not a file");
      EXPECT_FALSE(db.IsOpen());
    }
  }
  vfs->xSetSystemCall(vfs, "lstat", LinkBeforeSqliteResolves::previous);
}

// SQLite's opens of its devices by their own names go on: a fresh seed of its random
// numbers opens "/dev/urandom".
struct RecordedOpens {
  static inline std::vector<std::pair<std::string, bool>> opens;
  static inline sqlite3_syscall_ptr previous = nullptr;
  static int Open(const char* path, int flags, int mode) {
    const int fd = reinterpret_cast<int (*)(const char*, int, int)>(previous)(path, flags, mode);
    opens.emplace_back(path, fd >= 0);
    return fd;
  }
};

TEST(Database, SqlitesOwnRandomSourceStillOpens) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  ASSERT_NE(vfs, nullptr);
  RecordedOpens::previous = vfs->xGetSystemCall(vfs, "open");
  RecordedOpens::opens.clear();
  ASSERT_EQ(vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&RecordedOpens::Open)), SQLITE_OK);
  unsigned char bytes[16];
  sqlite3_randomness(0, nullptr);
  sqlite3_randomness(sizeof bytes, bytes);
  vfs->xSetSystemCall(vfs, "open", RecordedOpens::previous);
  EXPECT_EQ(RecordedOpens::opens, (std::vector<std::pair<std::string, bool>>{{"/dev/urandom", true}}));
}

TEST(Database, ColumnQuestionsQuoteTheirNames) {
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "names.sqlite";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE \"odd \"\"name\" (\"select\" TEXT, plain TEXT);"
                         "INSERT INTO \"odd \"\"name\" VALUES ('first', NULL);"
                         "INSERT INTO \"odd \"\"name\" VALUES ('second', 'x');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  Database db;
  ASSERT_TRUE(db.Open(path, true));
  const ColumnReader& reader = db;
  EXPECT_TRUE(reader.HasColumn("odd \"name", "SELECT"));
  EXPECT_FALSE(reader.HasColumn("odd \"name", "missing"));
  EXPECT_EQ(reader.FirstValue("odd \"name", "select"), "first");
  EXPECT_EQ(reader.FirstValue("odd \"name", "plain"), std::nullopt);  // null in the first row
  EXPECT_EQ(reader.FirstValue("odd \"name", "missing"), std::nullopt);
  EXPECT_EQ(reader.FirstValue("no table", "select"), std::nullopt);
  EXPECT_EQ(QuotedIdentifier("a\"b"), "\"a\"\"b\"");
}

// A shared folder as the tests of another user's files need it: the other user reaches
// it through the test's own folder, and may write in it (with the sticky bit: only his
// own files).
std::string SharedFolder(const testsupport::TempFolder& folder) {
  const std::string shared = folder.Root() + "shared/";
  ::chmod(folder.Root().c_str(), 0755);
  ::mkdir(shared.c_str(), 0755);
  ::chmod(shared.c_str(), 01777);
  return shared;
}

std::string SystemInfoDatabase(const std::string& path, const char* extra = "") {
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw, (std::string(extra) + "CREATE TABLE SYSTEM_INFO (db_upgrade_no);"
                                                    "INSERT INTO SYSTEM_INFO VALUES (32);").c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  return core::ReadWholeFile(path);
}

// A journal or a log that another user puts beside a database after it was opened to be
// read: every read after it fails, naming that file, and none is taken for "no row",
// "no column" or "no value". The database and what was put beside it stay as they were.
TEST(Database, AReadThatFailsIsAnErrorNamingWhatStoppedItNeverNoValue) {
  using shell::testing::Planted;
  for (const Planted planted : {Planted::Journal, Planted::WriteAheadLog}) {
    const std::string ending = planted == Planted::Journal ? "-journal" : "-wal";
    SCOPED_TRACE(ending);
    testsupport::TempFolder folder;
    const std::string path = SharedFolder(folder) + "Practice.sqlite";
    const std::string bytes = SystemInfoDatabase(path);
    Database db;
    std::string error;
    ASSERT_TRUE(db.Open(path, /*readOnly=*/true, &error)) << error;
    ASSERT_EQ(db.QueryValue("SELECT db_upgrade_no FROM SYSTEM_INFO"), "32");
    const auto step = clientstore::testing::AsAnotherUser(
        [&](std::string& output) { return shell::testing::PlantBeside(path, planted, output); });
    ASSERT_EQ(step.code, 0) << step.output;
    const std::string beside = core::ReadWholeFile(path + ending);
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"QueryValue", [&] { db.QueryValue("SELECT db_upgrade_no FROM SYSTEM_INFO"); }},
        {"HasColumn", [&] { db.HasColumn("SYSTEM_INFO", "db_upgrade_no"); }},
        {"FirstValue", [&] { db.FirstValue("SYSTEM_INFO", "db_upgrade_no"); }},
        {"Query", [&] { db.Query("SELECT * FROM SYSTEM_INFO"); }},
        {"Step", [&] { db.Prepare("SELECT * FROM SYSTEM_INFO").Step(); }},
    };
    for (const auto& [name, read] : reads) {
      try {
        read();
        ADD_FAILURE() << name << " read the database as if nothing stood beside it";
      } catch (const core::AppError& e) {
        EXPECT_NE(e.text().find("Cannot read " + path + ": "), std::string::npos) << name << ": " << e.text();
        EXPECT_NE(e.text().find(path + ending), std::string::npos) << name << ": " << e.text();
      }
    }
    db.Close();
    EXPECT_TRUE(core::ReadWholeFile(path) == bytes) << "the database changed";
    EXPECT_TRUE(core::ReadWholeFile(path + ending) == beside) << "what was put beside it changed";
  }
}

// A connection that writes never plays in a journal or a log it did not make, nor
// removes one: it stops, naming it. Its own journal it makes, and removes at the end of
// its change.
TEST(Database, AWriterPlaysInNoJournalItDidNotMake) {
  using shell::testing::Planted;
  for (const Planted planted : {Planted::Journal, Planted::WriteAheadLog}) {
    const std::string ending = planted == Planted::Journal ? "-journal" : "-wal";
    SCOPED_TRACE(ending);
    testsupport::TempFolder folder;
    const std::string path = SharedFolder(folder) + "Practice.sqlite";
    const std::string bytes = SystemInfoDatabase(path);
    const auto step = clientstore::testing::AsAnotherUser(
        [&](std::string& output) { return shell::testing::PlantBeside(path, planted, output); });
    ASSERT_EQ(step.code, 0) << step.output;
    const std::string beside = core::ReadWholeFile(path + ending);
    Database db;
    std::string error;
    EXPECT_FALSE(db.Open(path, /*readOnly=*/false, &error));
    // Without the administrator the step stays this user, whose own file in a folder
    // others may write is refused all the same.
    EXPECT_EQ(error, "Cannot write " + path + ": " + path + ending + " stands beside it, " +
                         (clientstore::testing::CanActAsAnotherUser()
                              ? "made by someone else"
                              : "in a folder other users may write, where anyone may have put it") +
                         ", and is never played into it or removed");
    EXPECT_TRUE(core::ReadWholeFile(path) == bytes) << "the database changed";
    EXPECT_TRUE(core::ReadWholeFile(path + ending) == beside) << "what was put beside it changed";
  }
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "Own.sqlite";
  SystemInfoDatabase(path);
  Database db;
  std::string error;
  ASSERT_TRUE(db.Open(path, /*readOnly=*/false, &error)) << error;
  db.Query("UPDATE SYSTEM_INFO SET db_upgrade_no = 33");
  EXPECT_EQ(db.QueryValue("SELECT db_upgrade_no FROM SYSTEM_INFO"), "33");
  db.Close();
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

// A writer through the file layer, run in a child process, is killed (SIGKILL) in the
// middle of a change to `path`: it has updated the number to 33 and added a table big
// enough that pages reached the file (or the log) before the end of its change.
void KillAWriterMidChange(const std::string& path) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, FileLayerName(/*readOnly=*/false)) != SQLITE_OK)
      ::_exit(1);
    const char* change =
        "PRAGMA cache_size = 2; BEGIN; UPDATE SYSTEM_INFO SET db_upgrade_no = 33; CREATE TABLE filler (bytes);"
        " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
        " INSERT INTO filler SELECT randomblob(1000) FROM n;";
    if (sqlite3_exec(db, change, nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(2);
    if (::write(ready[1], "!", 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char told = 0;
  const bool midChange = ::read(ready[0], &told, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(midChange) << "the writer stopped before its change, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The journal (or log) a killed writer left is this user's own: the next writer of the
// file takes it in as SQLite does, and the database holds what it held before the
// killed change. In a folder that other users may write, the same file might have been
// put there by anyone, and is refused saying so, not as another user's.
TEST(Database, AJournalThisUsersKilledWriterLeftIsPlayedInByItsNextWriter) {
  const struct {
    const char* name;
    const char* mode;  // the journal mode the database is kept in
    const char* left;  // what the killed writer leaves beside it
  } cases[] = {
      {"a rollback journal", "", "-journal"},
      {"a write-ahead log", "PRAGMA journal_mode = WAL;", "-wal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const std::string path = folder.Root() + "Practice.sqlite";
    const std::string before = SystemInfoDatabase(path, c.mode);
    KillAWriterMidChange(path);
    ASSERT_TRUE(std::filesystem::exists(path + c.left));
    if (std::string(c.left) == "-journal") {
      ASSERT_FALSE(core::ReadWholeFile(path) == before) << "nothing to undo";
    }

    Database db;
    std::string error;
    ASSERT_TRUE(db.Open(path, /*readOnly=*/false, &error)) << error;
    EXPECT_EQ(db.QueryValue("SELECT db_upgrade_no FROM SYSTEM_INFO"), "32");
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM sqlite_master WHERE name = 'filler'"), "0");
    db.Query("UPDATE SYSTEM_INFO SET db_upgrade_no = 34");
    EXPECT_EQ(db.QueryValue("PRAGMA integrity_check"), "ok");
    db.Close();
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    ASSERT_TRUE(db.Open(path, /*readOnly=*/true, &error)) << error;
    EXPECT_EQ(db.QueryValue("SELECT db_upgrade_no FROM SYSTEM_INFO"), "34");
  }

  testsupport::TempFolder folder;
  const std::string path = SharedFolder(folder) + "Practice.sqlite";
  SystemInfoDatabase(path);
  KillAWriterMidChange(path);
  const std::string bytes = core::ReadWholeFile(path), journal = core::ReadWholeFile(path + "-journal");
  Database db;
  std::string error;
  EXPECT_FALSE(db.Open(path, /*readOnly=*/false, &error));
  EXPECT_EQ(error, "Cannot write " + path + ": " + path +
                       "-journal stands beside it, in a folder other users may write, where anyone may have put it,"
                       " and is never played into it or removed");
  EXPECT_TRUE(core::ReadWholeFile(path) == bytes) << "the database changed";
  EXPECT_TRUE(core::ReadWholeFile(path + "-journal") == journal) << "the journal changed or went";
}

// On a file server the journal a killed writer left is taken in only where the server
// shows who made a file: a mount that gives every file one owner, whoever made it,
// cannot tell this user's journal from another user's, and refuses it saying so.
TEST(Database, AKilledWritersJournalOnAMountThatShowsNoRealOwnersIsRefusedSayingSo) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    bool playedIn;
  } cases[] = {
      {"a FUSE mount", {}, true},
      {"a FUSE mount that gives every file another owner", {"--force-user=nobody", "--force-group=nogroup"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    ASSERT_EQ(::mkdir((folder.Root() + "under").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder.Root() + "mount").c_str(), 0755), 0);
    const testsupport::BindfsMount mount(folder.Root() + "under", folder.Root() + "mount", c.options);
    if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
    const std::string path = folder.Root() + "mount/Practice.sqlite";
    SystemInfoDatabase(path);
    KillAWriterMidChange(path);
    const std::string bytes = core::ReadWholeFile(path), journal = core::ReadWholeFile(path + "-journal");
    Database db;
    std::string error;
    if (c.playedIn) {
      ASSERT_TRUE(db.Open(path, /*readOnly=*/false, &error)) << error;
      EXPECT_EQ(db.QueryValue("SELECT db_upgrade_no FROM SYSTEM_INFO"), "32");
      EXPECT_EQ(db.QueryValue("SELECT count(*) FROM sqlite_master WHERE name = 'filler'"), "0");
      db.Close();
      EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    } else {
      EXPECT_FALSE(db.Open(path, /*readOnly=*/false, &error));
      EXPECT_EQ(error, "Cannot write " + path + ": " + path +
                           "-journal stands beside it, where the file system does not show who made it, and is never"
                           " played into it or removed");
      EXPECT_TRUE(core::ReadWholeFile(path) == bytes) << "the database changed";
      EXPECT_TRUE(core::ReadWholeFile(path + "-journal") == journal) << "the journal changed or went";
    }
    // The look at who makes a file there leaves nothing behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root() + "under"))
      EXPECT_EQ(entry.path().filename().string().find(".owner~"), std::string::npos) << entry.path();
  }
}

// Another user's journal is refused as his also in a folder that only this user may
// write now (he put it there while he could): it is never played in, whatever the
// folder. A reader that looked at it first (and refused it) left it his: no look gives
// it the database's owner.
TEST(Database, AnotherUsersJournalInAFolderOfThisUsersAloneIsRefused) {
  if (!clientstore::testing::CanActAsAnotherUser()) GTEST_SKIP() << "needs the administrator to act as another user";
  testsupport::TempFolder folder;
  const std::string shared = SharedFolder(folder), path = shared + "Practice.sqlite";
  const std::string bytes = SystemInfoDatabase(path);
  const auto step = clientstore::testing::AsAnotherUser([&](std::string& output) {
    return shell::testing::PlantBeside(path, shell::testing::Planted::Journal, output);
  });
  ASSERT_EQ(step.code, 0) << step.output;
  ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
  const std::string journal = core::ReadWholeFile(path + "-journal");
  Database db;
  std::string error;
  EXPECT_FALSE(db.Open(path, /*readOnly=*/true, &error));
  EXPECT_NE(error.find(path + "-journal"), std::string::npos) << error;
  struct stat st;
  ASSERT_EQ(::stat((path + "-journal").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, clientstore::testing::kNobody) << "a look gave the journal another owner";
  EXPECT_FALSE(db.Open(path, /*readOnly=*/false, &error));
  EXPECT_EQ(error, "Cannot write " + path + ": " + path +
                       "-journal stands beside it, made by someone else, and is never played into it or removed");
  EXPECT_TRUE(core::ReadWholeFile(path) == bytes) << "the database changed";
  EXPECT_TRUE(core::ReadWholeFile(path + "-journal") == journal) << "the journal changed or went";
  ASSERT_EQ(::stat((path + "-journal").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, clientstore::testing::kNobody) << "a look gave the journal another owner";
}

// SQLite's own file layer refuses a path of 512 bytes or more: a database under a long
// folder path opens, to read and to write, as any other.
TEST(Database, UnderAFolderPathPastSqlitesOwnLimitItOpens) {
  for (const size_t length : {509u, 600u, 2000u}) {
    SCOPED_TRACE(length);
    testsupport::TempFolder folder;
    std::string path = folder.Root();
    while (path.size() < length) {
      path += std::string(std::min<size_t>(200, length - path.size() + 1), 'f');
      path.back() = '/';
      ASSERT_TRUE(std::filesystem::create_directory(path) || std::filesystem::is_directory(path));
    }
    path += "Practice.sqlite";
    // Made under a short name: SQLite cannot keep a journal under a name this long.
    SystemInfoDatabase(folder.Root() + "short.sqlite");
    std::filesystem::rename(folder.Root() + "short.sqlite", path);
    for (const bool readOnly : {true, false}) {
      Database db;
      std::string error;
      ASSERT_TRUE(db.Open(path, readOnly, &error)) << error;
      EXPECT_EQ(db.FirstValue("SYSTEM_INFO", "db_upgrade_no"), "32");
    }
    // A journal beside it is refused, naming it, and never handed to SQLite's own layer.
    WriteBytes(path + "-journal", std::string(512, 'j'));
    for (const bool readOnly : {true, false}) {
      Database db;
      std::string error;
      EXPECT_FALSE(db.Open(path, readOnly, &error));
      EXPECT_NE(error.find(path + "-journal"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace platform
