// The password methods on a Jet database: a copy of the practice database fixture given a
// password by hand in its header, checked, moved to the current database password only
// with the file to itself, and still read by the table reader afterwards.
#include <gtest/gtest.h>

#include <string>

#include "ixbrl/Tavora.h"
#include "platform/JetFile.h"
#include "support/HeldFile.h"
#include "support/JetHeaderBytes.h"
#include "support/TempFolder.h"

namespace ixbrl {
namespace {

using namespace testsupport::jet;

constexpr double kCreated = 44197.25;  // 1 January 2021, 06:00
constexpr const char* kCurrent = "Cur9Pwd-Set15ch";

class JetPasswordMethods : public ::testing::Test {
 protected:
  JetPasswordMethods() {
    settings.clientDatabasePassword = kCurrent;
    Give(u"OldPass");
  }
  // The copy's header given a password, written by hand.
  void Give(const std::u16string& password) { WriteFile(db, Jet4WithPassword(PracticeFixture(), password, kCreated)); }
  // The header's password field as the test reads it by hand.
  std::string Field() const { return GetMasked(ReadFile(db), kPasswordAt, 40); }
  std::string Connection() const { return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db + ";Jet OLEDB:Database Password="; }

  testsupport::TempFolder folder;
  std::string db = folder.Root() + "Client.mdb";
  TavoraSettings settings;
  ScriptedConversionUi ui;
};

TEST_F(JetPasswordMethods, RightAndWrongPasswordsAreAnsweredAsThePasswordCheckSays) {
  Tavora tavora(ui, settings);
  const std::string before = ReadFile(db);
  struct Case {
    std::string connection, password;
    bool check;
    std::string expected;
  } const cases[] = {
      {Connection(), "OldPass", false, "OldPass"},
      {Connection(), "OldPass", true, "True"},
      // "Not a valid password.": the database is taken to carry the current password.
      {Connection(), "oldpass", false, kCurrent},
      {Connection(), "oldpass", true, kCurrent},
      {Connection(), "", true, kCurrent},
      // A password text is never read as part of the connection.
      {"Data Source=" + folder.Root() + "Missing.mdb;Jet OLEDB:Database Password=", ";Data Source=" + db, true,
       ";Data Source=" + db},
      {"Data Source=" + folder.Root() + "Missing.mdb", "OldPass", true, "OldPass"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tavora.PasswordCheck(c.connection, c.password, false, "", c.check), c.expected) << c.password;
  EXPECT_EQ(ReadFile(db), before);
  EXPECT_TRUE(ui.messages.empty());

  // A header the reader cannot use is no wrong password: the old one is the answer.
  std::string damaged = ReadFile(db);
  damaged.resize(4096 * 2);  // the catalogue's page is gone
  WriteFile(db, damaged);
  EXPECT_EQ(tavora.PasswordCheck(Connection(), "OldPass", true, "", true), "OldPass");
  EXPECT_EQ(ReadFile(db), damaged);
}

TEST_F(JetPasswordMethods, TheMoveRewritesTheHeaderToTheCurrentPasswordAndTheFileStillReads) {
  Tavora tavora(ui, settings);
  EXPECT_EQ(tavora.PasswordCheck(Connection(), "OldPass", true, "RV", false), kCurrent);
  EXPECT_EQ(Field(), Jet4Field(u"Cur9Pwd-Set15ch", kCreated));
  EXPECT_EQ(tavora.PasswordCheck(Connection(), kCurrent, false, "", true), "True");
  EXPECT_EQ(tavora.PasswordCheck(Connection(), "OldPass", false, "", false), kCurrent);
  platform::JetFile jet;
  ASSERT_TRUE(jet.Open(db));
  EXPECT_EQ(jet.FirstValue("SYSTEM_INFO", "db_upgrade_no"), "31");
  jet.Close();

  // Already on the current password: nothing is altered.
  const std::string moved = ReadFile(db);
  EXPECT_EQ(tavora.PasswordCheck(Connection(), kCurrent, true, "", false), kCurrent);
  EXPECT_EQ(tavora.PasswordCheck(Connection(), kCurrent, true, "", true), "True");
  EXPECT_EQ(ReadFile(db), moved);

  // With `bcheck` the answer after a move is "True".
  Give(u"Other");
  EXPECT_EQ(tavora.PasswordCheck(Connection(), "Other", true, "", true), "True");
  EXPECT_EQ(Field(), Jet4Field(u"Cur9Pwd-Set15ch", kCreated));

  // The method itself, on a connection: closed, and true when moved.
  Give(u"OldPass");
  ASSERT_TRUE(jet.Open(db));
  EXPECT_TRUE(tavora.AlterNorwakePassword("", jet, "OldPass"));
  EXPECT_FALSE(jet.IsOpen());
  EXPECT_EQ(Field(), Jet4Field(u"Cur9Pwd-Set15ch", kCreated));
  // The old password is no longer the header's: the statement fails.
  EXPECT_FALSE(tavora.AlterNorwakePassword("", jet, "OldPass"));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(JetPasswordMethods, ABracketAMissingSettingOrAHeldFileChangesNothing) {
  platform::JetFile jet;
  ASSERT_TRUE(jet.Open(db));
  jet.Close();

  // "]" cannot stand in the password statement, in either password.
  Give(u"Old]Pass");
  const std::string bracketed = ReadFile(db);
  Tavora tavora(ui, settings);
  EXPECT_FALSE(tavora.AlterNorwakePassword("", jet, "Old]Pass"));
  EXPECT_EQ(tavora.PasswordCheck(Connection(), "Old]Pass", true, "", false), "Old]Pass");
  EXPECT_EQ(ReadFile(db), bracketed);
  Give(u"OldPass");
  const std::string before = ReadFile(db);
  TavoraSettings bracketSettings;
  bracketSettings.clientDatabasePassword = "New]Password15c";
  Tavora bracketCurrent(ui, bracketSettings);
  EXPECT_FALSE(bracketCurrent.AlterNorwakePassword("", jet, "OldPass"));
  EXPECT_EQ(ReadFile(db), before);

  // Without a current password the move would take the password away.
  Tavora unset(ui, TavoraSettings{});
  EXPECT_FALSE(unset.AlterNorwakePassword("", jet, "OldPass"));
  EXPECT_EQ(unset.PasswordCheck(Connection(), "OldPass", true, "", false), "OldPass");
  EXPECT_EQ(ReadFile(db), before);

  // Another program holds the file open: the move fails and the old password stands.
  for (const auto lock : {testsupport::HeldFile::Lock::Whole, testsupport::HeldFile::Lock::Record}) {
    testsupport::HeldFile holder(db, lock);
    ASSERT_TRUE(holder.Held());
    EXPECT_FALSE(tavora.AlterNorwakePassword("", jet, "OldPass"));
    EXPECT_EQ(tavora.PasswordCheck(Connection(), "OldPass", true, "", false), "OldPass");
    EXPECT_EQ(tavora.PasswordCheck(Connection(), "OldPass", true, "", true), "True");
    EXPECT_EQ(ReadFile(db), before);
  }
  // Let go, it moves.
  EXPECT_TRUE(tavora.AlterNorwakePassword("", jet, "OldPass"));
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace ixbrl
