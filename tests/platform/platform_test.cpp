#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/Error.h"
#include "core/Files.h"
#include "platform/Database.h"
#include "platform/Instance.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "support/ScopedLocale.h"
#include "platform/Ui.h"

namespace platform {
namespace {

class TempDir {
 public:
  TempDir() : path_(std::filesystem::temp_directory_path() /
                    ("tavora_platform_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

TEST(IniRegistry, KeepsValuesAcrossInstancesIgnoringCase) {
  TempDir dir;
  std::string path = dir / "registry.ini";
  {
    IniRegistry reg(path);
    EXPECT_EQ(reg.Get("RV+", "Controls", "exePath"), "");
    reg.Set("RV+", "Controls", "exePath", "/opt/suite/");
    reg.Set("RV+", "Controls", "DataPath", "/srv/practice\nx");
    reg.Set("RV+", "Controls", "EXEPATH", "/opt/other/");
  }
  IniRegistry again(path);
  EXPECT_EQ(again.Get("rv+", "controls", "exepath"), "/opt/other/");
  EXPECT_EQ(again.Get("RV+", "Controls", "DataPath"), "/srv/practice x");
  std::string text = core::ReadWholeFile(path);
  EXPECT_EQ(text.find("exePath"), std::string::npos);  // the old spelling was replaced
}

// A path the settings hold (written by the suite's other programs as UTF-8) is the file
// system's bytes: GetPath gives it as it is, Get as single-byte text; a text value set
// here comes back as it was set, across instances.
TEST(IniRegistry, APathIsKeptAsTheFileSystemsBytes) {
  TempDir dir;
  const std::string path = dir / "registry.ini";
  const std::string folder = "/srv/Clients \xE2\x80\x93 jos\xC3\xA9/";  // "– josé", UTF-8
  {
    std::ofstream out(path, std::ios::binary);
    out << "[RV+/Controls]\nDataPath=" << folder << "\n";
  }
  {
    IniRegistry reg(path);
    EXPECT_EQ(reg.GetPath("RV+", "Controls", "datapath"), folder);
    EXPECT_EQ(reg.Get("RV+", "Controls", "DataPath"), "/srv/Clients \x96 jos\xE9/");
    reg.Set("RV+", "Controls", "Sign", "\xA3");
  }
  IniRegistry again(path);
  EXPECT_EQ(again.GetPath("RV+", "Controls", "DataPath"), folder);
  EXPECT_EQ(again.Get("RV+", "Controls", "Sign"), "\xA3");
  EXPECT_NE(core::ReadWholeFile(path).find("DataPath=" + folder + "\n"), std::string::npos);
}

// Keys are found whatever their case under a Turkish desktop too, where the C library
// has no small letter for "I".
TEST(IniRegistry, KeysInAnotherCaseAreFoundUnderATurkishDesktop) {
  testsupport::ScopedLocale turkish("tr_TR.UTF-8");
  if (!turkish.ok) GTEST_SKIP() << turkish.why();
  TempDir dir;
  const std::string path = dir / "registry.ini";
  {
    IniRegistry reg(path);
    reg.Set("RV+", "MasterClients", "ClientIndex", "/srv/master/");
  }
  IniRegistry again(path);
  EXPECT_EQ(again.Get("RV+", "MASTERCLIENTS", "CLIENTINDEX"), "/srv/master/");
  EXPECT_EQ(again.Get("rv+", "masterclients", "clientindex"), "/srv/master/");
  MemoryRegistry memory;
  memory.Set("RV+", "MASTERCLIENTS", "INDEX", "x");
  EXPECT_EQ(memory.Get("RV+", "MasterClients", "Index"), "x");
}

// A file written by hand (or by another program) with a key and a heading in two
// letter cases: the one read last stands, and two writes later it still does.
TEST(IniRegistry, AKeyOrHeadingInTwoCasesKeepsOneValueAcrossWrites) {
  TempDir dir;
  std::string path = dir / "registry.ini";
  {
    std::ofstream out(path, std::ios::binary);
    out << "[Tavora/MasterClients]\nKEY=https://second.example/\nServer=https://b.example/\n"
           "[Tavora/MasterClients]\nKey=https://first.example/\n"
           "[tavora/masterclients]\nserver=https://a.example/\n";
  }
  for (int write = 1; write <= 2; ++write) {
    IniRegistry reg(path);
    EXPECT_EQ(reg.Get("Tavora", "MasterClients", "Key"), "https://first.example/") << write;
    EXPECT_EQ(reg.Get("Tavora", "MasterClients", "Server"), "https://a.example/") << write;
    reg.Set("Tavora", "MasterClients", "Other" + std::to_string(write), "x");
  }
  IniRegistry last(path);
  EXPECT_EQ(last.Get("TAVORA", "MASTERCLIENTS", "KEY"), "https://first.example/");
  EXPECT_EQ(last.Get("Tavora", "MasterClients", "Server"), "https://a.example/");
  EXPECT_EQ(core::ReadWholeFile(path),
            "[tavora/masterclients]\nKey=https://first.example/\nOther1=x\nOther2=x\nserver=https://a.example/\n\n");
}

TEST(LockFileInstanceCheck, SecondCopySeesTheFirst) {
  TempDir dir;
  LockFileInstanceCheck first(dir / "tavoraw2.lock");
  LockFileInstanceCheck second(dir / "tavoraw2.lock");
  EXPECT_FALSE(first.AnotherCopyRunning());
  EXPECT_TRUE(second.AnotherCopyRunning());
  EXPECT_TRUE(second.AnotherCopyRunning());  // asked again at every check
  EXPECT_FALSE(first.AnotherCopyRunning());
}

TEST(PosixProcessRunner, ExitCodeAndStartFailure) {
  PosixProcessRunner runner;
  StartResult r = runner.RunAndWait("/bin/sh", {"-c", "exit 3"});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 3);
  // Arguments are passed as they are, never through a shell.
  TempDir dir;
  std::string marker = dir / "made";
  r = runner.RunAndWait("/bin/echo", {"; touch " + marker});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(marker));
  r = runner.RunAndWait(dir / "no-such-program", {});
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.errorText.empty());
}

TEST(OpenUrl, HandsTheAddressAsOneArgumentAndRefusesOptions) {
  FakeProcessRunner fake;
  EXPECT_TRUE(OpenUrl(fake, "https://example.org/a b;c").started);
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].program, kUrlOpener);
  EXPECT_EQ(fake.calls[0].args, std::vector<std::string>{"https://example.org/a b;c"});
  EXPECT_FALSE(fake.calls[0].waited);
  EXPECT_FALSE(OpenUrl(fake, "--help").started);
  EXPECT_FALSE(OpenUrl(fake, "").started);
  EXPECT_EQ(fake.calls.size(), 1u);

  // A real opener gets the address untouched: a stand-in writes its arguments.
  TempDir dir;
  std::string script = dir / "opener", out = dir / "args";
  core::WriteFileAtomically(script, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + out + "'\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  PosixProcessRunner runner;
  ASSERT_TRUE(OpenUrl(runner, "https://example.org/?q=$(id)", script).started);
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) usleep(10000);
  usleep(20000);
  EXPECT_EQ(core::ReadWholeFile(out), "https://example.org/?q=$(id)|");
}

TEST(Database, OpensQueriesWithParametersAndRefusesNonDatabases) {
  TempDir dir;
  std::string path = dir / "practice.sqlite";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_exec(raw, "CREATE TABLE SYSTEM_INFO (db_upgrade_no INTEGER); INSERT INTO SYSTEM_INFO VALUES (31);",
               nullptr, nullptr, nullptr);
  sqlite3_close(raw);

  Database db;
  ASSERT_TRUE(db.Open(path, true));
  EXPECT_EQ(db.QueryValue("SELECT db_upgrade_no FROM SYSTEM_INFO"), "31");
  EXPECT_TRUE(db.HasColumn("SYSTEM_INFO", "DB_UPGRADE_NO"));
  EXPECT_FALSE(db.HasColumn("SYSTEM_INFO", "x') OR 1=1 --"));
  // A statement that fails is an error, never "no value".
  EXPECT_THROW(db.QueryValue("SELECT nothing FROM nowhere"), core::AppError);

  std::ofstream(dir / "junk.sqlite") << "this is not a database, not at all, not one bit";
  Database junk;
  std::string error;
  EXPECT_FALSE(junk.Open(dir / "junk.sqlite", true, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(junk.Open(dir / "missing.sqlite", true));
}

TEST(Database, QueryGivesRowsWithFieldsByNameAndRefusesFailingStatements) {
  TempDir dir;
  std::string path = dir / "units.sqlite";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_exec(raw, "CREATE TABLE Unit (Code TEXT, Body TEXT);"
               "INSERT INTO Unit VALUES ('Pure', '  <xbrli:measure/> '), ('Shares', NULL);",
               nullptr, nullptr, nullptr);
  sqlite3_close(raw);

  Database db;
  ASSERT_TRUE(db.Open(path, true));
  Recordset rows = db.Query("SELECT Code, Body FROM Unit WHERE Code <> ? ORDER BY Code", {"x' OR '1'='1"});
  ASSERT_EQ(rows.RecordCount(), 2u);
  EXPECT_EQ(rows.Text("code"), "Pure");
  EXPECT_EQ(rows.Text("BODY"), "<xbrli:measure/>");
  rows.MoveNext();
  EXPECT_FALSE(rows.Field("Body").has_value());
  EXPECT_EQ(rows.Text("Body"), "");
  EXPECT_THROW(rows.Field("Missing"), core::AppError);
  rows.MoveNext();
  EXPECT_TRUE(rows.Eof());
  EXPECT_THROW(rows.Field("Code"), core::AppError);
  // A missing table is a failure, never an empty answer.
  EXPECT_THROW(db.Query("SELECT Code FROM NoSuchTable"), core::AppError);
}

TEST(Database, PreparedStatementBindsStepsAndTellsNullFromEmpty) {
  TempDir dir;
  std::string path = dir / "taxonomy.sqlite";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_exec(raw, "CREATE TABLE [bus-label] (ID INTEGER, Field4, Field6);"
               "INSERT INTO [bus-label] VALUES (2, '', 'bus_A_lbl'), (1, NULL, 'bus_A_lbl'),"
               "(3, ' O''Brien ', 'bus_B''s_lbl');",
               nullptr, nullptr, nullptr);
  sqlite3_close(raw);

  Database db;
  EXPECT_THROW(db.Prepare("SELECT 1"), core::AppError);  // closed
  ASSERT_TRUE(db.Open(path, true));
  Statement byName = db.Prepare("SELECT ID, Field4 FROM [bus-label] WHERE Field6 = ? AND ID >= ? ORDER BY ID");
  EXPECT_EQ(byName.ColumnCount(), 2);
  EXPECT_EQ(byName.ColumnName(1), "Field4");
  byName.BindText(1, "bus_A_lbl");
  byName.BindInteger(2, 0);
  ASSERT_TRUE(byName.Step());
  EXPECT_EQ(byName.Column(0), "1");
  EXPECT_FALSE(byName.Column(1).has_value());  // null
  ASSERT_TRUE(byName.Step());
  EXPECT_EQ(byName.Column(1), std::optional<std::string>(""));  // present but empty
  EXPECT_FALSE(byName.Step());

  // Binding again rewinds; a value with an apostrophe is a value, not SQL.
  byName.BindText(1, "bus_B's_lbl");
  ASSERT_TRUE(byName.Step());
  EXPECT_EQ(byName.Column(1), " O'Brien ");
  EXPECT_EQ(FieldText(byName.Column(1)), "O'Brien");
  byName.Reset();
  EXPECT_TRUE(byName.Step());

  try {
    db.Prepare("SELECT Field7 FROM [bus-label]");
    ADD_FAILURE() << "a missing column must fail";
  } catch (const core::AppError& e) {
    EXPECT_NE(std::string(e.what()).find("Field7"), std::string::npos);
  }
  EXPECT_THROW(db.Prepare("SELECT * FROM [core-label]"), core::AppError);
  byName.Close();
  EXPECT_THROW(byName.Step(), core::AppError);
}

TEST(MessageBoxes, ButtonSetsAndFakeAnswers) {
  EXPECT_EQ(ButtonAnswers(kButtonsYesNo), (std::vector<int>{kYes, kNo}));
  EXPECT_EQ(ButtonAnswers(kButtonsYesNo + kDefaultSecond), (std::vector<int>{kYes, kNo}));
  EXPECT_EQ(ButtonAnswers(kButtonsAbortRetryIgnore), (std::vector<int>{kAbort, kRetry, kIgnore}));
  FakeMessageBox box;
  box.answers = {kNo};
  EXPECT_EQ(box.Show("Q?", kButtonsYesNo, "T"), kNo);
  EXPECT_EQ(box.Show("Q?", kButtonsYesNo, "T"), kYes);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].title, "T");
}

// Every style number the program passes to a message box, and what it shows: the
// buttons (answer codes in order), which is the default, the icon and the Help button.
TEST(MessageBoxes, EveryStyleTheProgramPassesHasItsButtons) {
  const struct {
    int style;
    const char* passedBy;
    std::vector<int> answers;
    bool defaultSecond;
    int icon;
    bool help;
  } cases[] = {
      {0, "most messages", {kOk}, false, 0, false},
      {1, "OK/Cancel questions", {kOk, kCancel}, false, 0, false},
      {4, "Yes/No questions", {kYes, kNo}, false, 0, false},
      {260, "Yes/No, No the default (new client)", {kYes, kNo}, true, 0, false},
      {16388, "saving a changed layout", {kYes, kNo}, false, 0, true},
      {16, "a conversion error", {kOk}, false, kIconCritical, false},
      {18, "a conversion error to retry", {kAbort, kRetry, kIgnore}, false, kIconCritical, false},
      {48, "warnings (filer, corporation tax, conversion)", {kOk}, false, kIconWarning, false},
      {64, "the viewer's notices", {kOk}, false, kIconInformation, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + ": " + c.passedBy);
    const MessageStyle m = ReadMessageStyle(c.style);
    EXPECT_TRUE(m.known);
    EXPECT_EQ(ButtonAnswers(c.style), c.answers);
    EXPECT_EQ(m.defaultSecond, c.defaultSecond);
    EXPECT_EQ(m.icon, c.icon);
    EXPECT_EQ(m.help, c.help);
    FakeMessageBox box;
    EXPECT_EQ(box.Show("Q?", c.style, "T"), c.answers.front());
  }
}

// A style no box knows is a fault of its caller: read as far as it goes, it never
// shows a lone OK, and a fake box stops the test that passes it.
TEST(MessageBoxes, AnUnknownStyleIsAFault) {
  const struct {
    int style;
    std::vector<int> answers;
  } cases[] = {
      {9, {kOk, kCancel}},             // no such button set
      {4 + 4096, {kYes, kNo}},         // a flag the boxes do not know
      {4 + 512, {kYes, kNo}},          // a third default button
      {80, {kOk}},                     // no such icon
      {-1, {kOk, kCancel}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_FALSE(ReadMessageStyle(c.style).known);
    EXPECT_EQ(ButtonAnswers(c.style), c.answers);
  }
  EXPECT_DEATH(RequireKnownMessageStyle(9), "style 9 is not one the message boxes know");
  EXPECT_DEATH(FakeMessageBox().Show("Q?", 4 + 4096, "T"), "style 4100");
}

}  // namespace
}  // namespace platform

#include "platform/Fonts.h"

namespace platform {
namespace {

TEST(Fonts, KindOfAFaceFromItsName) {
  struct Case {
    const char* name;
    FaceKind kind;
  } cases[] = {{"Tahoma", FaceKind::Sans},         {"Arial", FaceKind::Sans},
               {"Times New Roman", FaceKind::Serif}, {"Book Antiqua", FaceKind::Serif},
               {"Courier New", FaceKind::Mono},      {"Lucida Console", FaceKind::Mono},
               {"Microsoft Sans Serif", FaceKind::Sans}, {"", FaceKind::Sans}};
  for (const auto& c : cases) EXPECT_EQ(KindOfFace(c.name), c.kind) << c.name;
}

}  // namespace
}  // namespace platform
