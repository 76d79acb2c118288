/*
 * Tests the password login and the one-line text form in which the user table is stored. Run takes
 * its table from the saved file in the program folder if there is one, otherwise from the stored
 * line in the settings, otherwise from the defaults; a damaged source ends the run before a
 * password is asked. It then asks for passwords through the prompt, and a match fills UserRights
 * and the module mask in the program state. The tests set passwords in a table, call Store to copy
 * it into the state, queue the typed answers and call Run.
 */
#include <gtest/gtest.h>

#include <deque>

#include "ShellTestSupport.h"
#include "shell/Login.h"

namespace shell {
namespace {

// Kept low because every password set or tried costs this many rounds. The count is written into
// the stored hash, so matching uses the same number.
constexpr int kFast = 1000;  // hash iterations for tests

// Answers from a queue of typed entries. An empty queue answers Esc, so a login that asks once too
// often ends instead of looping, and the asked count shows the extra question.
class FakePrompt : public PasswordPrompt {
 public:
  PromptResult Ask() override {
    ++asked;
    if (typed.empty()) return {"", 27};
    PromptResult r = typed.front();
    typed.pop_front();
    return r;
  }
  std::deque<PromptResult> typed;
  int asked = 0;
};

// Key 13 marks the entry as confirmed; key 27 with an empty text stands for Esc.
PromptResult Enter(const std::string& text) { return {text, 13}; }

struct LoginTest : ::testing::Test {
  FakePrompt prompt;
  platform::FakeMessageBox box;
  // The login is built from prompt and box, so it must stay declared after them: members are
  // initialised in declaration order.
  UserTableLogin login{prompt, box};
  ProgramState state;
  UserTable table;

  // Copies the table as text at the moment of the call. Changes made to the table afterwards do
  // not reach the state until Store is called again.
  void Store() {
    state.settings.HasStoredUserTable = true;
    state.settings.StoredUserTable = StoredUserTableLine(table);
  }
};

TEST_F(LoginTest, NoPasswordOnLevelFiveAsksNothing) {
  // A password on level 3 must make no difference: with level 5 open, the user gets the highest
  // level without a question.
  SetPassword(table.Levels[3], "third", kFast);
  table.Levels[2].Rights = "NNNNNN";
  Store();
  EXPECT_TRUE(login.Run(state));
  EXPECT_EQ(prompt.asked, 0);
  // UserRights is the level digit followed by six Y or N rights.
  EXPECT_EQ(state.UserRights, "5YYYYYY");
  EXPECT_EQ(state.ModuleMask, std::string(50, ' '));

  ProgramState fresh;  // no stored table: the default one
  EXPECT_TRUE(login.Run(fresh));
  EXPECT_EQ(fresh.UserRights, "5YYYYYY");
}

TEST_F(LoginTest, PasswordsChooseTheHighestMatchingLevel) {
  SetPassword(table.Levels[5], "boss", kFast);
  // Levels 4 and 2 share a password on purpose. The higher one must win, which the differing
  // rights of level 4 make visible.
  SetPassword(table.Levels[4], "shared", kFast);
  SetPassword(table.Levels[2], "shared", kFast);
  table.Levels[4].Rights = "YYNYYY";
  table.Levels[1].Rights = "YNNNNN";
  SetPassword(table.Levels[1], "clerk", kFast);
  Store();
  struct Case {
    const char* typed;
    const char* rights;
  };
  // Level 3 has no password, so an empty entry opens it.
  const Case cases[] = {{"boss", "5YYYYYY"}, {"shared", "4YYNYYY"}, {"", "3YYYYYY"}, {"clerk", "1YNNNNN"}};
  for (const Case& c : cases) {
    // Each case logs in on a copy, so the rights won in one case cannot satisfy the next.
    ProgramState s = state;
    prompt.typed = {Enter(c.typed)};
    EXPECT_TRUE(login.Run(s)) << c.typed;
    EXPECT_EQ(s.UserRights, c.rights) << c.typed;
  }
  EXPECT_TRUE(box.shown.empty());
}

// Case and outer blanks are ignored both when a password is set and when it is typed, but inner
// blanks count: " boss " matches "Boss" and "b oss" does not. Blanks alone become an empty entry,
// which opens level 4, the highest level without a password.
TEST_F(LoginTest, TypedPasswordIsNormalisedAsWhenItWasSet) {
  SetPassword(table.Levels[5], "Boss", kFast);
  SetPassword(table.Levels[2], " Clerk ", kFast);
  Store();
  struct Case {
    const char* typed;
    const char* rights;  // empty: no level matches (levels 4, 3 and 1 take an empty entry)
  } cases[] = {
      {"BOSS", "5YYYYYY"}, {" boss ", "5YYYYYY"}, {"boss", "5YYYYYY"}, {"Boss", "5YYYYYY"},
      {"cLERK  ", "2YYYYYY"}, {"   ", "4YYYYYY"}, {"bos", ""}, {"b oss", ""},
  };
  for (const Case& c : cases) {
    ProgramState s = state;
    // The Esc behind the typed text is reached when that text matches no level. It ends the login
    // after one wrong try.
    prompt.typed = {Enter(c.typed), {"", 27}};
    EXPECT_EQ(login.Run(s), *c.rights != '\0') << '"' << c.typed << '"';
    EXPECT_EQ(s.UserRights, c.rights) << '"' << c.typed << '"';
  }
}

TEST_F(LoginTest, ThreeWrongPasswordsEndTheProgram) {
  SetPassword(table.Levels[5], "boss", kFast);
  Store();
  // The fourth entry is correct and must not be reached; the asked count of 3 proves it.
  prompt.typed = {Enter("one"), Enter("two"), Enter("three"), Enter("boss")};
  EXPECT_FALSE(login.Run(state));
  EXPECT_EQ(prompt.asked, 3);
  // Three wrong tries give two messages, because the third ends the program instead of inviting
  // another try.
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].prompt, "Try again");
  EXPECT_EQ(box.shown[0].title, "Incorrect password");
  EXPECT_EQ(box.shown[0].buttonSet, platform::kButtonsOk);
  EXPECT_TRUE(state.UserRights.empty());

  // The third try still counts.
  ProgramState second = state;
  // Replaces the queue, which still held the unused fourth entry.
  prompt.typed = {Enter("one"), Enter("two"), Enter("boss")};
  EXPECT_TRUE(login.Run(second));
  EXPECT_EQ(second.UserRights, "5YYYYYY");
}

TEST_F(LoginTest, EscEndsTheProgram) {
  SetPassword(table.Levels[5], "boss", kFast);
  Store();
  prompt.typed = {Enter("wrong"), {"", 27}};
  EXPECT_FALSE(login.Run(state));
  EXPECT_EQ(prompt.asked, 2);
  EXPECT_EQ(box.shown.size(), 1u);
}

TEST_F(LoginTest, RightsMarkTheModuleList) {
  SetPassword(table.Levels[5], "boss", kFast);
  SetPassword(table.Levels[2], "two", kFast);
  // The first right is N and the fifth is N. The first hides two modules and the fifth hides one.
  table.Levels[2].Rights = "NYYYNY";
  Store();
  prompt.typed = {Enter("two")};
  EXPECT_TRUE(login.Run(state));
  EXPECT_EQ(state.UserRights, "2NYYYNY");
  std::string mask(50, ' ');
  // String indexes 4, 5 and 8 are list positions 5, 6 and 9, the ones the start list then leaves
  // out.
  mask[4] = 'T';
  mask[5] = 'F';
  mask[8] = 'C';
  EXPECT_EQ(state.ModuleMask, mask);
}

TEST_F(LoginTest, DamagedTableIsToldThenTheProgramEnds) {
  SetPassword(table.Levels[5], "boss", kFast);
  std::string good = StoredUserTableLine(table);
  // The hash starts with a 13-character method name, a dollar sign and the round count. Searching
  // from index 15 therefore finds the dollar sign after the count, and the two cases using it
  // change nothing but the count, to 0 and to 99999999.
  std::string hash = table.Levels[5].PasswordHash;
  // Each line breaks one rule of the format and keeps the rest intact. The last one drops two
  // characters from inside the hash while its end and the end marker stay in place.
  const std::string damaged[] = {
      "",
      "garbage",
      "XVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT",  // start marker
      "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVX",  // end marker
      "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT",           // a level missing
      "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT",
      "TVUT1;YYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT",   // five rights
      "TVUT1;YYYYYX:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT",
      "TVUT1;YYYYYY;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT",   // no colon
      "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:boss;1TUVT",  // a password in clear
      "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:pbkdf2-sha256$0$" + hash.substr(hash.find('$', 15) + 1) + ";1TUVT",
      "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:pbkdf2-sha256$99999999$" + hash.substr(hash.find('$', 15) + 1) + ";1TUVT",
      good.substr(0, good.size() - 10) + good.substr(good.size() - 8),  // hash cut short
  };
  for (const std::string& line : damaged) {
    EXPECT_FALSE(ReadStoredUserTable(line)) << line;
    ProgramState s;
    s.settings.HasStoredUserTable = true;
    s.settings.StoredUserTable = line;
    s.ProgramFolder = "/opt/tavora/";
    // New fakes for each line, so that the counts below belong to that line alone.
    FakePrompt p;
    platform::FakeMessageBox b;
    UserTableLogin l(p, b);
    EXPECT_FALSE(l.Run(s)) << line;
    // The table is checked before the prompt is used, so a damaged one costs the user no password.
    EXPECT_EQ(p.asked, 0);
    ASSERT_EQ(b.shown.size(), 1u) << line;
    EXPECT_EQ(b.shown[0].prompt, "The user table in /opt/tavora/CFG.TVR is damaged. The program cannot start.");
    EXPECT_EQ(b.shown[0].title, "Error");
    EXPECT_EQ(b.shown[0].buttonSet, platform::kButtonsOk);
    EXPECT_TRUE(s.UserRights.empty());
  }
}

TEST_F(LoginTest, TheTableReadIsKeptInTheStateAndTheSavedFileTakesPrecedence) {
  table.Levels[3].Rights = "NNNYYY";
  Store();
  EXPECT_TRUE(login.Run(state));
  EXPECT_EQ(state.Users, table);

  testing::ProgramFolder folder("login_saved");
  // The five fields are levels 1 to 5 in order, so the fourth one is level 4. The line end belongs
  // to the format of the saved file, unlike that of the stored line.
  folder.Put(kSavedUserTableFile, "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YNYNYN:;YYYYYY:;1TUVT\r\n");
  ProgramState s = state;
  // Cleared so that the comparison below can succeed only through what Run reads now.
  s.Users = UserTable{};
  s.ProgramFolder = folder.Program();
  EXPECT_TRUE(login.Run(s));
  UserTable saved;
  // The expected table is the default except for level 4. The altered level 3 of the stored line
  // must not show through, since the saved file replaces that line as a whole.
  saved.Levels[4].Rights = "YNYNYN";
  EXPECT_EQ(s.Users, saved);
  EXPECT_TRUE(box.shown.empty());
}

TEST_F(LoginTest, DamagedSavedTableFailsTheIntegrityTest) {
  SetPassword(table.Levels[5], "boss", kFast);
  // The settings hold a valid table here, so the failures below show that a damaged saved file is
  // not passed over in favour of it.
  Store();
  testing::ProgramFolder folder("login_damaged");
  state.ProgramFolder = folder.Program();
  const std::string good = "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT";
  const std::string damaged[] = {
      "",
      "garbage\r\n",
      good,                                  // no line end
      good + "\r\n" + good + "\r\n",         // a second line
      "XVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT\r\n",
      "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:boss;1TUVT\r\n",  // a password in clear
  };
  for (const std::string& content : damaged) {
    folder.Put(kSavedUserTableFile, content);
    ProgramState s = state;
    FakePrompt p;
    platform::FakeMessageBox b;
    UserTableLogin l(p, b);
    EXPECT_FALSE(l.Run(s)) << content;
    EXPECT_EQ(p.asked, 0);
    ASSERT_EQ(b.shown.size(), 1u) << content;
    EXPECT_EQ(b.shown[0].prompt,
              "The user table in " + folder.File(kSavedUserTableFile) + " is damaged. The program cannot start.");
    EXPECT_EQ(b.shown[0].title, "Error");
    EXPECT_TRUE(s.UserRights.empty());
    // A refused table must leave nothing behind in the state.
    EXPECT_EQ(s.Users, UserTable{});
  }
}

TEST(UserTableLine, StoredFormKeepsOnlyHashes) {
  UserTable table;
  table.Levels[1].Rights = "NNNNNY";
  SetPassword(table.Levels[5], "boss", kFast);
  SetPassword(table.Levels[1], "boss", kFast);
  std::string line = StoredUserTableLine(table);
  EXPECT_EQ(line.find("boss"), std::string::npos);
  // Level 1 is the first field after the start marker, and its hash carries the round count of
  // 1000.
  EXPECT_EQ(line.rfind("TVUT1;NNNNNY:pbkdf2-sha256$1000$", 0), 0u) << line;
  // Each password has its own salt.
  EXPECT_NE(table.Levels[5].PasswordHash, table.Levels[1].PasswordHash);
  // Writing and reading back must give an equal table, hashes included.
  EXPECT_EQ(ReadStoredUserTable(line), table);
  EXPECT_EQ(StoredUserTableLine(UserTable{}),
            "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT");
  // Removing a password: an empty or blank entry.
  SetPassword(table.Levels[5], "   ", kFast);
  EXPECT_FALSE(table.Levels[5].HasPassword());
  EXPECT_TRUE(PasswordMatches(table.Levels[5], ""));
  // An empty entry matches a level without a password and no other, so level 1 still refuses it.
  EXPECT_FALSE(PasswordMatches(table.Levels[1], ""));
}

}  // namespace
}  // namespace shell
