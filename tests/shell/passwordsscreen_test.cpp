/*
 * Presses keys on the passwords grid and compares three results: the cell shown, the user table in
 * memory and the table file read back from the program folder. PasswordsRig registers the screen
 * with scripted new-password replies and a low hash cost, and counts the returns to the
 * configuration screen. Two tests carry the saved file on into a login, one by running it directly
 * and one through the start window's load, to show that a new start sees the same table. Where the
 * hashed text itself matters, IsHashOf derives the hash afresh from the stored salt and iteration
 * count.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "ConfigRig.h"
#include "shell/Login.h"
#include "shell/PasswordsScreen.h"

namespace shell {
namespace {

// The count becomes part of the stored hash, which is why one test below expects the prefix
// "pbkdf2-sha256$1000$".
constexpr int kFast = 1000;  // hash iterations for tests
// Relies on the function keys having consecutive codes.
constexpr int kF2 = listwin::kKeyF1 + 1;

// Answers the login at once. A non-empty `typed` counts as confirmed with Enter (13), an empty one
// as Esc (27), so an empty entry confirmed with Enter cannot be scripted here.
class ScriptedLoginPrompt : public PasswordPrompt {
 public:
  PromptResult Ask() override {
    ++asked;
    return typed.empty() ? PromptResult{"", 27} : PromptResult{typed, 13};
  }
  // Not used up by an ask: a repeated prompt gets the same text again.
  std::string typed;
  int asked = 0;
};

// Whether a stored hash "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" is the hash
// of exactly this text, worked out here without the login's normalising.
bool IsHashOf(const std::string& stored, const std::string& text) {
  // An empty string leaves all three positions at npos and is refused by the check that follows.
  size_t a = stored.find('$'), b = stored.find('$', a + 1), c = stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  int iterations = std::stoi(stored.substr(a + 1, b - a - 1));
  std::string saltHex = stored.substr(b + 1, c - b - 1);
  std::vector<unsigned char> salt;
  // Two hex digits make one byte, so 32 digits give a salt of 16 bytes; the bound i + 1 leaves out
  // an odd last digit.
  for (size_t i = 0; i + 1 < saltHex.size(); i += 2)
    salt.push_back(static_cast<unsigned char>(std::stoi(saltHex.substr(i, 2), nullptr, 16)));
  // SHA-256 yields 32 bytes, which become 64 hex digits.
  unsigned char out[32];
  PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), salt.data(), static_cast<int>(salt.size()),
                    iterations, EVP_sha256(), 32, out);
  std::string hex;
  // Two digits and the closing null that snprintf writes.
  char digits[3];
  for (unsigned char byte : out) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  // A comparison of text, so the stored hash must be in lower-case hex, as "%02x" writes it.
  return stored.substr(c + 1) == hex;
}

// The screen under test and a counting configuration screen are both registered in the
// constructor, since Esc on the passwords grid goes to the configuration and a test may press it
// right after Open.
struct PasswordsRig : testing::ConfigRig {
  explicit PasswordsRig(const std::string& tag) : ConfigRig(tag) {
    RegisterPasswordsScreen(ctx, passwords);
    ctx.RegisterScreen(kConfigurationScreen, [this](listwin::ListContext& c) {
      if (c.ScreenKey == "open") ++configurationOpens;
    });
  }
  void F2(int row, int col) { KeyAt(kSettingsSlot, row, col, kF2); }
  // The column's seven cells joined by "|".
  std::string Column(int col) {
    std::string out;
    // The bar is left out after row 7 only, so an empty last cell shows as a trailing "|" and an
    // empty row 6 as "||".
    for (int row = 1; row <= 7; ++row) out += Cell(row, col) + (row < 7 ? "|" : "");
    return out;
  }
  // False shows that no save took place at all, which comparing the table's contents could not
  // tell from saving an unchanged table.
  bool Saved() const { return folder.Has(kSavedUserTableFile); }
  std::string SavedText() const { return folder.Read(kSavedUserTableFile); }

  // Declared before `passwords`, which is constructed with it; members are built in the order of
  // declaration.
  ScriptedNewPasswordPrompt prompt;
  PasswordsScreen passwords{prompt, kFast};
  int configurationOpens = 0;
};

TEST(PasswordsScreen, OpensTheUserTableAsAGridWithACellCursor) {
  PasswordsRig rig("pw_open");
  // One letter for each of rows 1 to 6, and level n stands in column n + 1. "NYNYNN" on level 2
  // therefore reads down column 3 as No, Yes, No, Yes, No, No.
  rig.program.Users.Levels[2].Rights = "NYNYNN";
  SetPassword(rig.program.Users.Levels[4], "four", kFast);
  rig.Open(kPasswordsScreen);

  EXPECT_EQ(rig.ctx.Window(kSettingsSlot).Caption, "Passwords and access rights");
  const listwin::SlotTables& t = rig.ctx.Slot(kSettingsSlot);
  EXPECT_EQ(t.SlotScreen, kPasswordsScreen);
  EXPECT_EQ(t.SlotColCursor, 1);
  // Six rows of rights and one for the password; the six columns are the row texts and the five
  // levels.
  EXPECT_EQ(t.SlotRowCount, 7);
  ASSERT_EQ(t.SlotColCount, 6);
  EXPECT_EQ(t.SlotHeading[1], "Access level");
  EXPECT_EQ(t.SlotHeading[2], "1");
  EXPECT_EQ(t.SlotHeading[6], "5");
  EXPECT_EQ(t.SlotAlign[1], "L");
  EXPECT_EQ(t.SlotAlign[4], "C");

  EXPECT_EQ(rig.Column(1), "Time and fees|Accounts|Layouts|Year-ends|Configuration||Password");
  EXPECT_EQ(rig.Column(2), "Yes|Yes|Yes|Yes|Yes|Yes|");
  EXPECT_EQ(rig.Column(3), "No|Yes|No|Yes|No|No|");
  // Eight stars for the four letters of "four": the cell does not show how long the password is.
  EXPECT_EQ(rig.Column(5), "Yes|Yes|Yes|Yes|Yes|Yes|********");
}

TEST(PasswordsScreen, F2SwitchesTheRightsOfLevelsOneToFourOnlyAndSavesEachChange) {
  PasswordsRig rig("pw_rights");
  rig.Open(kPasswordsScreen);
  struct Case {
    int row, col;
    const char* rightsAfter;  // of level col - 1
  };
  // The row picks the letter and the column the level: {2, 3} switches letter 2 of level 2, so
  // "YYYYYY" becomes "YNYYYY".
  const Case cases[] = {{2, 3, "YNYYYY"}, {1, 2, "NYYYYY"}, {6, 5, "YYYYYN"}, {5, 4, "YYYYNY"}};
  for (const Case& c : cases) {
    const auto level = static_cast<size_t>(c.col - 1);
    rig.F2(c.row, c.col);
    EXPECT_EQ(rig.program.Users.Levels[level].Rights, c.rightsAfter) << c.row << "," << c.col;
    EXPECT_EQ(rig.Cell(c.row, c.col), "No");
    // Read back inside the loop, because the file must follow each single change and not just the
    // last one.
    EXPECT_EQ(ReadUserTableFile(rig.folder.File(kSavedUserTableFile)), rig.program.Users);
    // The second press switches the right back, so the next case starts from "YYYYYY" again.
    rig.F2(c.row, c.col);
    EXPECT_EQ(rig.program.Users.Levels[level].Rights, "YYYYYY");
    EXPECT_EQ(rig.Cell(c.row, c.col), "Yes");
  }
  // A default table has all rights and no passwords, which is what switching everything back must
  // leave in the file.
  EXPECT_EQ(ReadUserTableFile(rig.folder.File(kSavedUserTableFile)), UserTable{});

  // Level 5's rights, the row texts and Enter anywhere change nothing and ask nothing.
  const std::string before = rig.SavedText();
  rig.F2(1, 6);
  rig.F2(6, 6);
  rig.F2(3, 1);
  // Row 7 is a password cell; F2 opens its prompt, Enter must not.
  rig.KeyAt(kSettingsSlot, 7, 3, listwin::kKeyEnter);
  rig.KeyAt(kSettingsSlot, 2, 3, listwin::kKeyEnter);
  EXPECT_EQ(rig.program.Users, UserTable{});
  EXPECT_EQ(rig.Column(6), "Yes|Yes|Yes|Yes|Yes|Yes|");
  EXPECT_EQ(rig.SavedText(), before);
  EXPECT_TRUE(rig.prompt.asked.empty());
  EXPECT_TRUE(rig.dialogs.asked.empty());

  rig.KeyAt(kSettingsSlot, 2, 3, listwin::kKeyEsc);
  EXPECT_EQ(rig.configurationOpens, 1);
}

TEST(PasswordsScreen, APasswordTypedTwiceIsKeptOnlyAsTheHashOfItsLowerCase) {
  PasswordsRig rig("pw_set");
  rig.Open(kPasswordsScreen);
  // The two entries differ in case and in outer blanks, yet both come down to "boss", so they
  // agree.
  rig.prompt.replies = {NewPasswordEntry{" Boss", "BOSS "}};
  rig.F2(7, 6);

  ASSERT_EQ(rig.prompt.asked.size(), 1u);
  EXPECT_EQ(rig.prompt.asked[0].title, "Enter password");
  EXPECT_EQ(rig.prompt.asked[0].maxLength, 8);
  EXPECT_EQ(rig.prompt.asked[0].helpId, 3112);
  EXPECT_EQ(rig.Cell(7, 6), "********");
  // A reference into the table, so the comparison with level 1 further down reads level 5's hash
  // as it stands then.
  const std::string& hash = rig.program.Users.Levels[5].PasswordHash;
  EXPECT_TRUE(IsHashOf(hash, "boss"));
  // IsHashOf does no normalising, so a match here would mean that the text was hashed as typed.
  EXPECT_FALSE(IsHashOf(hash, "Boss"));
  EXPECT_FALSE(IsHashOf(hash, " Boss"));

  // The saved file is the one stored line and its line end, with no password text.
  const std::string saved = rig.SavedText();
  // The five fields between the marks are levels 1 to 5, written as rights, a colon and the hash.
  // Levels without a password end at the colon.
  EXPECT_EQ(saved, "TVUT1;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:;YYYYYY:" + hash + ";1TUVT\r\n");
  // With start position 0, rfind can match only at the front, which makes this a test of the
  // prefix.
  EXPECT_EQ(hash.rfind("pbkdf2-sha256$1000$", 0), 0u) << hash;
  std::string lower = saved;
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  EXPECT_EQ(lower.find("boss"), std::string::npos);
  EXPECT_EQ(lower.find("b o s s"), std::string::npos);

  // A second password on another level gets a salt of its own; an empty entry removes it.
  rig.prompt.replies = {NewPasswordEntry{"boss", "boss"}, NewPasswordEntry{"  ", ""}};
  // Takes the first reply: the same password as level 5, so only a different salt can make the two
  // hashes differ.
  rig.F2(7, 2);
  EXPECT_EQ(rig.Cell(7, 2), "********");
  EXPECT_NE(rig.program.Users.Levels[1].PasswordHash, hash);
  // Takes the second reply. "  " and "" are both empty once trimmed, so they agree, and the agreed
  // empty entry removes the password.
  rig.F2(7, 2);
  EXPECT_EQ(rig.Cell(7, 2), "");
  EXPECT_FALSE(rig.program.Users.Levels[1].HasPassword());
  EXPECT_EQ(ReadUserTableFile(rig.folder.File(kSavedUserTableFile)), rig.program.Users);
}

TEST(PasswordsScreen, EntriesThatDifferOrACancelledPromptSetNothing) {
  PasswordsRig rig("pw_differ");
  SetPassword(rig.program.Users.Levels[5], "boss", kFast);
  const UserTable before = rig.program.Users;
  rig.Open(kPasswordsScreen);
  // One reply is used for each F2 below, in this order.
  rig.prompt.replies = {NewPasswordEntry{"boss", "bass"},      // a slip on the second
                        NewPasswordEntry{"", "boss"},          // a removal not meant
                        NewPasswordEntry{"new", "new "},       // agree: trimmed alike
                        std::nullopt};                         // Esc
  rig.F2(7, 3);
  // Level 5 has a password. One empty entry against "boss" is a mismatch, so the password must
  // stay.
  rig.F2(7, 6);
  EXPECT_EQ(rig.program.Users, before);
  EXPECT_FALSE(rig.Saved());
  EXPECT_EQ(rig.Cell(7, 3), "");
  EXPECT_EQ(rig.Cell(7, 6), "********");

  rig.F2(7, 4);
  EXPECT_TRUE(rig.program.Users.Levels[3].HasPassword());
  const UserTable afterSet = rig.program.Users;
  rig.F2(7, 4);  // Esc: the password just set stays
  EXPECT_EQ(rig.program.Users, afterSet);
  EXPECT_EQ(ReadUserTableFile(rig.folder.File(kSavedUserTableFile)), afterSet);
  EXPECT_EQ(rig.prompt.asked.size(), 4u);
}

TEST(PasswordsScreen, TheNextStartReadsTheSavedTable) {
  PasswordsRig rig("pw_next");
  rig.Open(kPasswordsScreen);
  rig.prompt.replies = {NewPasswordEntry{"Boss", "Boss"}};
  rig.F2(7, 6);
  rig.F2(2, 3);

  // A new run over the same program folder, whose base settings file holds no table.
  ProgramState next;
  // The folder is all the two states share, so whatever `next` learns about users comes from the
  // saved file.
  next.ProgramFolder = rig.folder.Program();
  ScriptedLoginPrompt typed;
  platform::FakeMessageBox box;
  UserTableLogin login(typed, box);
  typed.typed = "boss";
  ASSERT_TRUE(login.Run(next));
  EXPECT_EQ(typed.asked, 1);
  // The level's digit followed by its six rights.
  EXPECT_EQ(next.UserRights, "5YYYYYY");
  EXPECT_EQ(next.Users, rig.program.Users);

  // Level 5's password removed: the next start asks nobody, although the base settings
  // file's table still has one.
  rig.prompt.replies = {NewPasswordEntry{"", ""}};
  rig.F2(7, 6);
  ProgramState after;
  after.ProgramFolder = rig.folder.Program();
  // The settings' own table gives level 5 a password. If it were preferred to the saved file, the
  // login would ask, and level 2 would have its full rights back.
  UserTable base;
  SetPassword(base.Levels[5], "old", kFast);
  after.settings.HasStoredUserTable = true;
  after.settings.StoredUserTable = StoredUserTableLine(base);
  typed.asked = 0;
  ASSERT_TRUE(login.Run(after));
  EXPECT_EQ(typed.asked, 0);
  EXPECT_EQ(after.UserRights, "5YYYYYY");
  EXPECT_EQ(after.Users.Levels[2].Rights, "YNYYYY");
  EXPECT_TRUE(box.shown.empty());
}

TEST(PasswordsScreen, AReturnToTheStartListKeepsTheTableReadAtStart) {
  PasswordsRig rig("pw_return");
  rig.folder.Put("CFG.TVR", testing::Fixture("CFG.TVR"));
  // Only level 2 differs from a default table, so "NNNNNN" shows that this file was read.
  rig.folder.Put(kSavedUserTableFile, "TVUT1;YYYYYY:;NNNNNN:;YYYYYY:;YYYYYY:;YYYYYY:;1TUVT\r\n");
  platform::MemoryRegistry registry;
  platform::FakeInstanceCheck instance;
  platform::FakeMessageBox systemBox;
  platform::FakeProcessRunner processes;
  testing::NoPracticeDatabase practiceDb;
  testing::FakeView view;
  ScriptedLoginPrompt typed;
  UserTableLogin login(typed, systemBox);
  platform::RecordingSurface fontMeasure;
  StartupServices services{registry, instance,    systemBox, rig.screen, fontMeasure, processes,
                           rig.dialogs, login, practiceDb, {2026, 3, 7}};

  ASSERT_EQ(LoadStartWindow(rig.program, services, view), LoadResult::Shown);
  EXPECT_EQ(rig.program.Users.Levels[2].Rights, "NNNNNN");
  rig.program.ModuleChoice = 9;  // the start list again, after the Configuration
  ASSERT_EQ(LoadStartWindow(rig.program, services, view), LoadResult::Shown);
  // The second load runs over the same program state and must not put a default table in place of
  // the one read first.
  EXPECT_EQ(rig.program.Users.Levels[2].Rights, "NNNNNN");

  rig.Open(kPasswordsScreen);
  EXPECT_EQ(rig.Column(3), "No|No|No|No|No|No|");
  EXPECT_TRUE(systemBox.shown.empty());
}

TEST(PasswordsScreen, AChangeThatCannotBeSavedIsReportedAndChangesNothing) {
  PasswordsRig rig("pw_nosave");
  // This folder is not created, so writing the table file fails.
  rig.program.ProgramFolder = rig.folder.Program() + "gone/";
  rig.Open(kPasswordsScreen);
  rig.prompt.replies = {NewPasswordEntry{"boss", "boss"}};
  rig.F2(2, 3);
  rig.F2(7, 6);
  // Neither the right nor the password may stay changed in memory when the file could not be
  // written, or the screen would show what the next start does not have.
  EXPECT_EQ(rig.program.Users, UserTable{});
  EXPECT_EQ(rig.Cell(2, 3), "Yes");
  EXPECT_EQ(rig.Cell(7, 6), "");
  // One message for the refused right and one for the refused password.
  EXPECT_EQ(rig.dialogs.asked.size(), 2u);
}

}  // namespace
}  // namespace shell
