/*
 * Tests what a Tavora object answers about database passwords and build numbers, and the helpers
 * that read its settings, connection strings and SOAP replies. The password tests run on small
 * SQLite files in a temporary folder, and the build number tests on a fake HTTP post that returns
 * a set reply and records each request. A scripted UI collects the messages shown, so the tests
 * check what the user is told as well as what is returned. Settings are copied into each Tavora
 * when it is made or loaded from an in-memory registry, whose passwords must first be written with
 * ProtectText.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Protect.h"
#include "ixbrl/Tavora.h"
#include "platform/Database.h"
#include "platform/Registry.h"
#include "support/TempFolder.h"

namespace ixbrl {
namespace {

// The protection key goes to a temporary configuration folder for one test.
class ConfigFolder {
 public:
  ConfigFolder() {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. hadOld_
    // tells a variable that was unset from one that was set but empty, so that the destructor can
    // restore either state.
    if (const char* old = ::getenv("TAVORA_CONFIG_HOME")) old_ = old, hadOld_ = true;
    ::setenv("TAVORA_CONFIG_HOME", (folder_.Root() + "/").c_str(), 1);
  }
  // The body runs before folder_ is destroyed, so the variable no longer names the temporary
  // folder by the time that goes.
  ~ConfigFolder() {
    if (hadOld_) ::setenv("TAVORA_CONFIG_HOME", old_.c_str(), 1);
    else ::unsetenv("TAVORA_CONFIG_HOME");
  }

 private:
  testsupport::TempFolder folder_;
  std::string old_;
  bool hadOld_ = false;
};

// SQLite opens a file lazily, so the CREATE and INSERT are what put a real database on disk. The
// handle is closed before the path is returned, leaving no connection of its own on the file.
std::string MakeDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE t(a TEXT); INSERT INTO t VALUES('x');", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

// Binary mode keeps the bytes as they are, which the before and after comparison of a database
// needs. A file that cannot be opened reads as an empty text, not as an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr const char* kNoMove =
    "Database passwords cannot be changed here: the client databases are SQLite files, which carry no password.";

class PasswordCheckTest : public ::testing::Test {
 protected:
  // Must stay above db and missing: members are initialised in the order declared, and both build
  // their paths from it.
  testsupport::TempFolder folder;
  std::string db = MakeDatabase(folder.Root() + "/Client.sqlite");
  std::string missing = folder.Root() + "/Missing.sqlite";
  ScriptedConversionUi ui;
};

TEST_F(PasswordCheckTest, AnswersFromWhetherTheDataSourceOpensAndNeverFromASetting) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before a
  // case reads it. sqlite3_open alone can succeed on such a file; the case expects the password
  // back, so the content has to be looked at too.
  std::ofstream(folder.Root() + "/NotADatabase.sqlite") << "plain text, not a database file";
  TavoraSettings settings;
  settings.clientDatabasePassword = "CURRENTPWD";
  Tavora tavora(ui, settings);
  struct Case {
    std::string connection;
    std::string password;
    bool alter;
    bool check;
    std::string expected;
  } cases[] = {
      {"Provider=x;Data Source=" + db + ";Jet OLEDB:Database Password=", "old", false, false, "old"},
      {"Provider=x;Data Source=" + db + ";Jet OLEDB:Database Password=", "old", false, true, "True"},
      {"data source=\"" + db + "\"", "old", true, true, "True"},
      // Asked to move the password: SQLite has none to move, so the old one stands.
      {"Data Source=" + db, "old", true, false, "old"},
      {"Data Source=" + db, "CURRENTPWD", true, false, "CURRENTPWD"},
      {"Data Source=" + missing, "old", false, true, "old"},
      {"Data Source=" + missing, "old", true, false, "old"},
      {"Data Source=" + folder.Root() + "/NotADatabase.sqlite", "old", false, true, "old"},
      {"Provider=x;Jet OLEDB:Database Password=", "old", false, true, "old"},
      // A password text is never read as part of the connection.
      {"Data Source=" + missing + ";Jet OLEDB:Database Password=", ";Data Source=" + db, false, true,
       ";Data Source=" + db},
  };
  // One Tavora serves every row. Two rows ask to alter a database that opens while handing in
  // "old", which differs from CURRENTPWD, yet a single message is expected afterwards: a repeated
  // request adds no second notice.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection + " | " + c.password);
    EXPECT_EQ(tavora.PasswordCheck(c.connection, c.password, c.alter, "", c.check), c.expected);
  }
  // The moves asked for on a database that opens cannot be made: told once, plainly.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, kNoMove);
}

TEST_F(PasswordCheckTest, AlterClosesTheConnectionAndChangesNothing) {
  const std::string before = ReadAll(db);
  platform::Database conn;
  ASSERT_TRUE(conn.Open(db, false));
  Tavora tavora(ui);
  EXPECT_FALSE(tavora.AlterNorwakePassword("", conn, "old]"));
  EXPECT_FALSE(conn.IsOpen());
  // The call before closed the connection, so it has to be opened again for the second one.
  ASSERT_TRUE(conn.Open(db, false));
  EXPECT_FALSE(tavora.AlterNorwakePassword("RV", conn, "old"));
  EXPECT_FALSE(conn.IsOpen());
  // Compares the file byte for byte, so even a rewrite that kept the same rows would fail.
  EXPECT_EQ(ReadAll(db), before);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, kNoMove);

  // No move is asked for when the password is the current one already, nor made on a
  // database that does not open: nothing to tell.
  ScriptedConversionUi quiet;
  TavoraSettings settings;
  settings.clientDatabasePassword = "CURRENTPWD";
  Tavora other(quiet, settings);
  EXPECT_EQ(other.PasswordCheck("Data Source=" + db, "CURRENTPWD", true, "", true), "True");
  EXPECT_EQ(other.PasswordCheck("Data Source=" + missing, "old", true, "", false), "old");
  EXPECT_TRUE(quiet.messages.empty());
}

TEST_F(PasswordCheckTest, PasswordSettingsComeOnlyFromProtectedFormAndNeverShow) {
  // Must come before the first ProtectText, so that the protection key is written to and read from
  // the temporary folder and not the user's own configuration.
  ConfigFolder config;
  platform::MemoryRegistry registry;
  registry.Set(kSettingsApp, kSettingsSection, kTagPasswordKey, core::ProtectText("MARKERTAGPWD01"));
  registry.Set(kSettingsApp, kSettingsSection, kClientPasswordKey, core::ProtectText("MARKERCLIPWD02"));
  TavoraSettings settings = LoadTavoraSettings(registry);
  EXPECT_EQ(settings.tagDatabasePassword, "MARKERTAGPWD01");
  EXPECT_EQ(settings.clientDatabasePassword, "MARKERCLIPWD02");
  settings.buildNumberAddress = "http://build.invalid/service.asmx";
  FakeHttpPost http;
  // The exchange itself succeeds but carries status 500 and a fault, so the request is recorded
  // for the search below while the build number has to be 0.
  http.reply = {true, 500, "<soap:Fault><faultstring>refused</faultstring></soap:Fault>"};

  Tavora tavora(ui, settings, &http);
  // The only results are "True" and the password handed in; the build number is 0.
  for (const std::string& given : {std::string("old"), std::string("MARKERCLIPWD02")})
    for (bool alter : {false, true})
      for (bool check : {false, true})
        for (const std::string& file : {db, missing}) {
          // Runs for all sixteen combinations. When "old" is given, a result of MARKERCLIPWD02
          // would mean that the stored password had come out through the return value.
          const std::string result = tavora.PasswordCheck("Data Source=" + file, given, alter, "", check);
          EXPECT_TRUE(result == "True" || result == given) << given << " " << alter << check << ": " << result;
        }
  platform::Database conn;
  ASSERT_TRUE(conn.Open(db, false));
  EXPECT_FALSE(tavora.AlterNorwakePassword("", conn, "old"));
  EXPECT_FLOAT_EQ(tavora.GetBuildNumber("RV"), 0);

  // The markers are distinctive texts, so a plain search finds a leak in a prompt, a request body,
  // a header value or a file left beside the database.
  for (const std::string marker : {"MARKERTAGPWD01", "MARKERCLIPWD02"}) {
    for (const auto& m : ui.messages) EXPECT_EQ(m.prompt.find(marker), std::string::npos);
    for (const auto& request : http.requests) {
      EXPECT_EQ(request.body.find(marker), std::string::npos);
      for (const auto& [name, value] : request.headers) EXPECT_EQ(value.find(marker), std::string::npos);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Root())) {
      if (entry.is_regular_file()) {
        EXPECT_EQ(ReadAll(entry.path().string()).find(marker), std::string::npos) << entry.path();
      }
    }
  }

  // A value kept in the clear is not taken for a password.
  registry.Set(kSettingsApp, kSettingsSection, kClientPasswordKey, "CLEARTEXT");
  EXPECT_EQ(LoadTavoraSettings(registry).clientDatabasePassword, "");
}

TEST(DataSourceOf, ReadsOnlyTheDataSourceProperty) {
  // The property name matches in any letter case, and blanks and quotes around the value are
  // dropped. In the fifth row "Data Source=/y" is the value of Password, not a property of its
  // own, so nothing is found.
  const std::pair<std::string, std::string> cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\a\\b.mdb;Jet OLEDB:Database Password=",
       "C:\\a\\b.mdb"},
      {" DATA SOURCE = /x/y.sqlite ;", "/x/y.sqlite"},
      {"Data Source=\"/x/q.sqlite\"", "/x/q.sqlite"},
      {"Provider=x;Password=Data Source=/y", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(DataSourceOf(text), expected) << text;
}

// The content is a list of names, a bar and a list of numbers, both split by carets and paired by
// position: "RV^TAX|412.5^98" gives 412.5 for RV and 98 for TAX.
std::string Reply(const std::string& content) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope><soap:Body>"
         "<GetBuildNumbersResponse xmlns=\"http://build.invalid/\"><GetBuildNumbersResult>" +
         content + "</GetBuildNumbersResult></GetBuildNumbersResponse></soap:Body></soap:Envelope>";
}

TEST(GetBuildNumber, SendsTheQueryByteForByteAndReadsTheListedNumber) {
  ScriptedConversionUi ui;
  TavoraSettings settings;
  settings.buildNumberAddress = "http://build.invalid/service.asmx";
  settings.buildNumberNamespace = "http://build.invalid";
  settings.buildNumberTimeout = std::chrono::seconds(7);
  FakeHttpPost http;
  http.reply = {true, 200, Reply("RV^TAX|412.5^98")};
  Tavora tavora(ui, settings, &http);

  EXPECT_FLOAT_EQ(tavora.GetBuildNumber("TAX"), 98);
  EXPECT_FLOAT_EQ(tavora.GetBuildNumber("RV"), 412.5f);
  EXPECT_FLOAT_EQ(tavora.GetBuildNumber("rv"), 0);
  EXPECT_FLOAT_EQ(tavora.GetBuildNumber("NONE"), 0);
  // Four lookups make four requests, so no answer is kept from one call to the next.
  ASSERT_EQ(http.requests.size(), 4u);
  const auto& request = http.requests[0];
  EXPECT_EQ(request.url, "http://build.invalid/service.asmx");
  EXPECT_EQ(request.timeout, std::chrono::seconds(7));
  EXPECT_EQ(request.headers, (HttpPost::Headers{{"Content-Type", "text/xml"},
                                                {"SOAPAction", "http://build.invalid/GetBuildNumbers"}}));
  // The body does not carry the name asked for; the number is picked out of the reply.
  EXPECT_EQ(request.body,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
            "<soap:Body>\r\n</soap:Body>\r\n</soap:Envelope>\r\n");
  EXPECT_GE(ui.pumps, 4u);
}

TEST(GetBuildNumber, FaultsShortRepliesAndFailuresGiveZeroOrWhatWasFound) {
  // In "TAX^RV^TAX|1^2" the first TAX pairs with 1 and the last has no number, so 1 stands. The
  // opening tag has to match exactly: with an attribute added, the result is 0.
  const std::pair<std::string, float> cases[] = {
      {Reply("RV^TAX|412^98"), 98},
      {Reply("TAX^RV^TAX|1^2^3"), 3},           // the last match wins
      {Reply("TAX^RV^TAX|1^2"), 1},             // numbers cut short: what was found so far
      {Reply("TAX"), 0},                        // no numbers list
      {Reply("TAX|77abc"), 77},                 // the leading number
      {"<faultstring>Server was unable</faultstring>" + Reply("TAX|5"), 0},
      {"<GetBuildNumbersResult>TAX|5", 0},      // never closed
      {"GetBuildNumbersResult", 0},             // cut short at the name
      {"<GetBuildNumbersResult x='1'>TAX|5</GetBuildNumbersResult>", 0},
      {"", 0},
  };
  for (const auto& [reply, expected] : cases)
    EXPECT_FLOAT_EQ(BuildNumberFromReply(reply, "TAX"), expected) << reply;

  ScriptedConversionUi ui;
  TavoraSettings settings;
  settings.buildNumberAddress = "http://build.invalid/service.asmx";
  FakeHttpPost http;
  // The body would give 5 if it were read, so a result of 0 shows that the failed exchange is
  // noticed first.
  http.reply = {false, 0, Reply("TAX|5")};  // timed out: any text is not a reply
  EXPECT_FLOAT_EQ(Tavora(ui, settings, &http).GetBuildNumber("TAX"), 0);

  settings.buildNumberAddress = "";
  // Drops the request recorded by the call above. The reply is still the failed one, so 0 alone
  // would prove little; the list staying empty shows that nothing was sent.
  http.requests.clear();
  EXPECT_FLOAT_EQ(Tavora(ui, settings, &http).GetBuildNumber("TAX"), 0);
  EXPECT_TRUE(http.requests.empty());
}

}  // namespace
}  // namespace ixbrl
