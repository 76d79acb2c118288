// The practice database's identifiers for the portal and the choice of its password.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../clientstore/AnotherUser.h"
#include "PlantedBeside.h"
#include "ShellTestSupport.h"
#include "clientstore/PracticeDatabase.h"
#include "core/Protect.h"
#include "platform/Registry.h"

namespace shell {
namespace {

using namespace clientstore;

// Opened in binary so that comparisons are byte for byte. A file that cannot be opened reads as
// empty text, not as an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ASSERT macros need a void function and return from this one only, so after a failure here
// the calling test still runs on. The handle is closed before the code under test opens the file.
void MakeDatabase(const std::string& path, const char* sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
}

TEST(PracticeDatabase, NewUniqueIdGivesFreshGuidsAndWritesNothing) {
  testing::ProgramFolder folder("uniqueid");
  const std::string path = folder.File("Hesperline.sqlite");
  // UniqueID has the REPID field but no row, and that is enough for an identifier to be given.
  MakeDatabase(path, "CREATE TABLE UniqueID (REPID TEXT); CREATE TABLE SYSTEM_INFO (db_upgrade_no);");
  const std::string before = Slurp(path);
  platform::MemoryRegistry registry;
  FilePracticeDatabase db(registry);
  ASSERT_TRUE(db.Open(folder.Program())) << db.LastError();
  const std::string first = db.NewUniqueId(), second = db.NewUniqueId();
  // A random GUID in braces and capitals: the third group starts with the version digit 4, the
  // fourth with 8, 9, A or B for the variant.
  const std::regex guid("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  EXPECT_TRUE(std::regex_match(first, guid)) << first;
  EXPECT_TRUE(std::regex_match(second, guid)) << second;
  EXPECT_NE(first, second);
  db.Close();
  // Compares the whole file, so even a changed header counter would show.
  EXPECT_EQ(Slurp(path), before);
  EXPECT_THROW(db.NewUniqueId(), core::AppError);  // closed
}

TEST(PracticeDatabase, NewUniqueIdNeedsTheField) {
  testing::ProgramFolder folder("noreprid");
  // The table is there but REPID is not. Opening still succeeds; the missing field shows when an
  // identifier is asked for.
  MakeDatabase(folder.File("Hesperline.sqlite"), "CREATE TABLE UniqueID (OTHER TEXT);");
  platform::MemoryRegistry registry;
  FilePracticeDatabase db(registry);
  ASSERT_TRUE(db.Open(folder.Program()));
  EXPECT_THROW(db.NewUniqueId(), core::AppError);
  // PracticeDbIds must let the error through and not answer with an empty identifier.
  PracticeDbIds ids(db);
  EXPECT_THROW(ids.NewUniqueId(), core::AppError);
}

TEST(PracticeDatabase, TheSqliteFileComesBeforeTheJetFile) {
  testing::ProgramFolder folder("bothfiles");
  MakeDatabase(folder.File("Hesperline.sqlite"), "CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (32);");
  {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the database is opened.
    std::ofstream(folder.File("Hesperline.mdb"), std::ios::binary) << "not a Jet file";
  }
  platform::MemoryRegistry registry;
  FilePracticeDatabase db(registry);
  ASSERT_TRUE(db.Open(folder.Program())) << db.LastError();
  EXPECT_FALSE(db.IsJetFile());
  EXPECT_EQ(db.UpgradeNumber(), 32);

  std::remove(folder.File("Hesperline.sqlite").c_str());
  // With the SQLite file gone, the same object turns to the .mdb, whose contents it cannot read.
  // The failed opening must leave it closed and drop the 32 read before.
  EXPECT_FALSE(db.Open(folder.Program()));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_NE(db.LastError().find("Hesperline.mdb"), std::string::npos) << db.LastError();
  EXPECT_EQ(db.UpgradeNumber(), std::nullopt);

  std::remove(folder.File("Hesperline.mdb").c_str());
  // With neither file present the message is a different one from that for a file that cannot be
  // read.
  EXPECT_FALSE(db.Open(folder.Program()));
  EXPECT_NE(db.LastError().find("File not found"), std::string::npos) << db.LastError();
}

TEST(PracticeDatabase, TheJetFileIsReadWhenThereIsNoSqliteFile) {
  testing::ProgramFolder folder("jetfile");
  const std::string jet = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/jet/Hesperline.mdb");
  folder.Put("Hesperline.mdb", jet);
  platform::MemoryRegistry registry;
  FilePracticeDatabase db(registry);
  ASSERT_TRUE(db.Open(folder.Program())) << db.LastError();
  EXPECT_TRUE(db.IsJetFile());
  EXPECT_EQ(db.UpgradeNumber(), 31);
  const std::string first = db.NewUniqueId(), second = db.NewUniqueId();
  EXPECT_NE(first, second);
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(first.size(), 38u);
  db.Close();
  // Identifiers are made without writing to the Jet file either.
  EXPECT_EQ(Slurp(folder.File("Hesperline.mdb")), jet);
}

TEST(PracticeDatabase, UpgradeNumberOfTheSystemInfoRow) {
  // An absent number and a 0 are kept apart. A missing table, column or row and a NULL all give
  // nullopt, while an empty string gives 0. The database opens in all of these cases.
  const struct {
    const char* sql;
    std::optional<int> number;
  } cases[] = {
      {"CREATE TABLE SYSTEM_INFO (other);", std::nullopt},
      {"CREATE TABLE SYSTEM_INFO (db_upgrade_no);", std::nullopt},
      {"CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (NULL);", std::nullopt},
      {"CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES ('');", 0},
      {"CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (31);", 31},
      {"CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (32);", 32},
      {"CREATE TABLE other (db_upgrade_no); INSERT INTO other VALUES (32);", std::nullopt},
  };
  for (const auto& c : cases) {
    testing::ProgramFolder folder("upgradeno");
    MakeDatabase(folder.File("Hesperline.sqlite"), c.sql);
    platform::MemoryRegistry registry;
    FilePracticeDatabase db(registry);
    ASSERT_TRUE(db.Open(folder.Program())) << db.LastError();
    EXPECT_EQ(db.UpgradeNumber(), c.number) << c.sql;
  }
}

// The practice database is only read: what another user left beside it is never played
// into it, the opening stops naming that file, and nothing beside is removed or made.
TEST(PracticeDatabase, AnotherUsersJournalOrLogBesideItIsNeverTakenIn) {
  // Changing to another user needs root, so an ordinary run reports this test as skipped, not as
  // passed.
  if (!clientstore::testing::CanActAsAnotherUser()) GTEST_SKIP() << "needs the administrator to act as another user";
  const struct {
    const char* name;
    testing::Planted planted;
    const char* suffix;
    // The leading 1 in 01777 is the sticky bit: anyone may create files in the folder, but only a
    // file's owner, the folder's owner or root may remove or rename them.
    mode_t folderMode;
  } cases[] = {
      {"a hot journal, a folder anyone may write", testing::Planted::Journal, "-journal", 0777},
      {"a hot journal, a sticky folder", testing::Planted::Journal, "-journal", 01777},
      {"a write-ahead log, a folder anyone may write", testing::Planted::WriteAheadLog, "-wal", 0777},
      {"a write-ahead log, a sticky folder", testing::Planted::WriteAheadLog, "-wal", 01777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProgramFolder folder("planted");
    ASSERT_EQ(::chmod(folder.Program().c_str(), c.folderMode), 0);
    // SQLite names its side files by adding to the full file name, giving
    // "Hesperline.sqlite-journal" or "Hesperline.sqlite-wal".
    const std::string path = folder.File("Hesperline.sqlite"), planted = path + c.suffix;
    MakeDatabase(path, "CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (32);");
    const std::string before = Slurp(path);
    // The planting runs as the other user, so that the side file beside the database belongs to
    // someone else.
    const clientstore::testing::StepResult step = clientstore::testing::AsAnotherUser(
        [&](std::string& output) { return testing::PlantBeside(path, c.planted, output); });
    ASSERT_EQ(step.code, 0) << step.output;
    // Taken before the opening, so the comparison below shows whether the opening altered or
    // removed the planted file.
    const std::string plantedBytes = Slurp(planted);

    platform::MemoryRegistry registry;
    FilePracticeDatabase db(registry);
    EXPECT_FALSE(db.Open(folder.Program()));
    EXPECT_NE(db.LastError().find(planted), std::string::npos) << db.LastError();
    EXPECT_EQ(db.UpgradeNumber(), std::nullopt);
    db.Close();
    // EXPECT_TRUE with == keeps a failure from printing two binary files, as EXPECT_EQ would.
    EXPECT_TRUE(Slurp(path) == before) << "the database changed";
    EXPECT_TRUE(Slurp(planted) == plantedBytes) << "the planted file changed or went";
    // SQLite makes a "-shm" file when it works with a write-ahead log, so one left here would mean
    // that the log had been taken up.
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    EXPECT_FALSE(std::filesystem::exists(path + (c.planted == testing::Planted::Journal ? "-wal" : "-journal")));
  }
}

// A practice database kept with a write-ahead log and closed cleanly holds all of
// itself in its own file: it is read, at every start, and nothing is made beside it.
TEST(PracticeDatabase, KeptWithAWriteAheadLogAndClosedCleanlyItIsRead) {
  testing::ProgramFolder folder("walmode");
  const std::string path = folder.File("Hesperline.sqlite");
  // The WAL setting is stored in the database file and outlasts the connection. When the last
  // connection closes, SQLite moves the log into the database and removes it, which the next check
  // confirms.
  MakeDatabase(path, "PRAGMA journal_mode = WAL; CREATE TABLE SYSTEM_INFO (db_upgrade_no);"
                     " INSERT INTO SYSTEM_INFO VALUES (32); CREATE TABLE UniqueID (REPID);");
  ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
  const std::string before = Slurp(path);
  // Bytes 18 and 19 of an SQLite header are the write and read versions: 1 for a rollback journal,
  // 2 for a write-ahead log.
  ASSERT_EQ(before.substr(18, 2), std::string("\x02\x02"));  // the header says: kept with a log
  platform::MemoryRegistry registry;
  FilePracticeDatabase db(registry);
  // Twice, since the first opening must leave nothing behind that would stop the second.
  for (int start = 0; start < 2; ++start) {
    ASSERT_TRUE(db.Open(folder.Program())) << db.LastError();
    EXPECT_EQ(db.UpgradeNumber(), 32);
    EXPECT_EQ(db.NewUniqueId().size(), 38u);
    db.Close();
  }
  EXPECT_TRUE(Slurp(path) == before) << "the database changed";
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
}

TEST(PracticeDatabase, GuidTextFromBytes) {
  const unsigned char bytes[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0xF6, 0x77,
                                   0xC8, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  // Bytes are written in order except for two. In byte 6 the high digit becomes the version, so F6
  // turns into 46. In byte 8 the top two bits become binary 10, so C8 turns into 88.
  EXPECT_EQ(GuidText(bytes), "{00112233-4455-4677-8899-AABBCCDDEEFF}");
}

TEST(PracticeDatabase, PasswordChoiceFollowsTheTrialsError) {
  struct Case {
    std::string error, chosen;
  };
  // Only the exact text "Not a valid password." selects the current password; the same words with
  // a small n do not. Success and other errors both keep the former one.
  for (const Case& c : std::vector<Case>{{"", "former"},
                                         {"Not a valid password.", "current"},
                                         {"not a valid password.", "former"},
                                         {"Could not find file.", "former"}}) {
    std::vector<std::string> tried;
    auto trial = [&](const std::string& password) {
      tried.push_back(password);
      return c.error;
    };
    EXPECT_EQ(ChoosePracticeDbPassword(trial, "former", "current"), c.chosen) << c.error;
    // The former password is the only one tried: the current one is chosen without a trial of its
    // own.
    EXPECT_EQ(tried, std::vector<std::string>{"former"});
  }
}

TEST(PracticeDatabase, PasswordsAreReadOnlyInProtectedForm) {
  platform::MemoryRegistry registry;
  // With nothing stored the password is an empty string, not an error.
  EXPECT_EQ(ReadPracticeDbPasswords(registry).Former, "");
  registry.Set(kRegistryApp, kRegistrySection, "PracticeDbFormerPassword", core::ProtectText("old secret"));
  // Stored without ProtectText, so it must read as if absent: Current comes back empty, not as
  // this text.
  registry.Set(kRegistryApp, kRegistrySection, "PracticeDbPassword", "stored in the clear");
  const PracticeDbPasswords passwords = ReadPracticeDbPasswords(registry);
  EXPECT_EQ(passwords.Former, "old secret");
  EXPECT_EQ(passwords.Current, "");
}

}  // namespace
}  // namespace shell
