#pragma once
// The login at the first start: the integrity test of the user table, then either no
// prompt (level 5 has no password) or the password prompt; it sets UserRights and marks
// ModuleMask.
//
// The user table gives each of the five access levels six rights ("Y" or "N", in
// AccessRight order) and an optional password. A password is kept only as a salted
// PBKDF2-HMAC-SHA256 hash, never as text. The stored form, one line of the base
// settings file:
//
//   TVUT1;RRRRRR:H;RRRRRR:H;RRRRRR:H;RRRRRR:H;RRRRRR:H;1TUVT
//
// the two marker groups around the entries of levels 1 to 5, each entry its rights and
// H empty (no password) or "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
//
// The Passwords screen saves the table it edits in a file of its own in the program
// folder, kSavedUserTableFile: that one line followed by CR LF. When present, it takes
// the place of the base settings file's table at the next start.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ui.h"
#include "shell/ProgramState.h"

namespace shell {

// Positions of the rights in UserRights after the level digit, and in each level's rights.
enum AccessRight : int {
  kRightTimeAndFees = 1,
  kRightAccounts = 2,
  kRightLayouts = 3,
  kRightYearEnds = 4,
  kRightConfiguration = 5,
  kRightSixth = 6,
};

// Iterations of the password hash; a stored hash keeps its own count.
inline constexpr int kPasswordIterations = 200000;

// A password as both the Passwords screen and the login treat it: blanks trimmed
// around it and letters in lower case.
std::string NormalisePassword(std::string_view typed);

// Sets the level's password from what was typed (normalised first); an empty entry
// removes it. Throws core::AppError when no random salt can be had.
void SetPassword(UserLevel& level, std::string_view typed, int iterations = kPasswordIterations);

// Whether the typed text opens the level, the text normalised as NormalisePassword
// does: a level without a password takes only an entry that is empty once trimmed.
bool PasswordMatches(const UserLevel& level, std::string_view typed);

// The stored line of a table, as an installation or the Passwords screen writes it.
std::string StoredUserTableLine(const UserTable& table);

// The table of a stored line; nullopt when the line is damaged (a marker group that
// differs, a bad entry or hash).
std::optional<UserTable> ReadStoredUserTable(std::string_view line);

// The saved user table file, in the program folder.
inline constexpr const char* kSavedUserTableFile = "USERS.TVR";

// Writes the table to the saved user table file at `path`, beside and renamed over the
// old one. Throws core::AppError when it cannot be written; the old file then stays.
void WriteUserTableFile(const std::string& path, const UserTable& table);

// The table of the saved user table file; nullopt when its content is damaged. Throws
// core::AppError when the file cannot be read.
std::optional<UserTable> ReadUserTableFile(const std::string& path);

// The password prompt: the typed text (empty after Esc) and the character code of the
// last key pressed in it (13 Enter, 27 Esc).
struct PromptResult {
  std::string ScreenText;
  int LastKey = 0;
};

class PasswordPrompt {
 public:
  virtual ~PasswordPrompt() = default;
  virtual PromptResult Ask() = 0;
};

class Login {
 public:
  virtual ~Login() = default;
  // Runs the login; false when the program must end (failed integrity test, told in
  // the plain system box; the prompt given up; three wrong passwords).
  virtual bool Run(ProgramState& state) = 0;
};

// The login against the user table. Run first loads the table into state.Users, once
// for the whole run: the default table, the base settings file's when it holds one,
// and the saved user table file's when that is present. A damaged or unreadable table
// is told in the plain system box, naming its file, before the program ends.
class UserTableLogin : public Login {
 public:
  UserTableLogin(PasswordPrompt& prompt, platform::MessageBox& box) : prompt_(prompt), box_(box) {}
  bool Run(ProgramState& state) override;

 private:
  bool LoadUsers(ProgramState& state);
  void TellDamaged(const std::string& path, const std::string& reason);

  PasswordPrompt& prompt_;
  platform::MessageBox& box_;
};

}  // namespace shell
