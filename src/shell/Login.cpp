/*
 * Checks who may use the program, and keeps the table of five user levels, each with six Y/N
 * rights and a salted password hash. Run first has LoadUsers fill state.Users from the settings
 * line or the saved file, then tries a typed password against the levels. Setting and checking a
 * password share the same normalising and derivation steps, so a change to either makes stored
 * hashes stop matching. The table travels as one text line, and a line that departs from the
 * written form in any field is refused whole.
 */
#include "shell/Login.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {

constexpr std::string_view kStartMarker = "TVUT1";
constexpr std::string_view kEndMarker = "1TUVT";
constexpr std::string_view kHashScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Bounds the work a stored hash can ask for, since the count is read from a file and each password
// check runs that many rounds.
constexpr long kMaxIterations = 10000000;

// Lower case of a Windows-1252 letter; other bytes unchanged.
char LowerCp1252(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // Capitals from 0xC0 to 0xDE sit 32 below their small letters, so 0xC9 becomes 0xE9. 0xD7 is the
  // multiplication sign and would turn into the division sign, 0xF7.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  switch (u) {
    case 0x8A: return '\x9A';  // S caron
    case 0x8C: return '\x9C';  // OE
    case 0x8E: return '\x9E';  // Z caron
    case 0x9F: return '\xFF';  // Y diaeresis
    default: return c;
  }
}

std::string Hex(const unsigned char* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Accepts only the lower-case digits Hex writes. Empty text succeeds with no bytes, so callers
// must check the length themselves; after a failure `out` may hold part of the bytes.
bool FromHex(std::string_view text, std::vector<unsigned char>& out) {
  if (text.size() % 2 != 0) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

// The result repeats only for the same password, salt and iteration count, which is why the last
// two are stored beside the hash.
std::vector<unsigned char> Derive(std::string_view password, const std::vector<unsigned char>& salt,
                                  long iterations) {
  std::vector<unsigned char> out(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1)
    throw core::AppError(core::kErrInvalidCall, "The password hash could not be made");
  return out;
}

// Gives one part more than there are separators, empty ones included: "a;b;" yields "a", "b" and
// "". The parts are views, so `text` must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

struct ParsedHash {
  long iterations = 0;
  std::vector<unsigned char> salt, hash;
};

// A stored hash "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", checked field by field.
std::optional<ParsedHash> ParseHash(std::string_view stored) {
  std::vector<std::string_view> f = Split(stored, '$');
  // Eight digits are enough for kMaxIterations and keep the sum below from overflowing a 32-bit
  // long.
  if (f.size() != 4 || f[0] != kHashScheme || f[1].empty() || f[1].size() > 8) return std::nullopt;
  ParsedHash p;
  for (char c : f[1]) {
    if (c < '0' || c > '9') return std::nullopt;
    p.iterations = p.iterations * 10 + (c - '0');
  }
  if (p.iterations < 1 || p.iterations > kMaxIterations) return std::nullopt;
  if (!FromHex(f[2], p.salt) || p.salt.size() != kSaltBytes) return std::nullopt;
  if (!FromHex(f[3], p.hash) || p.hash.size() != kHashBytes) return std::nullopt;
  return p;
}

bool ValidRights(std::string_view rights) {
  if (rights.size() != 6) return false;
  for (char c : rights)
    if (c != 'Y' && c != 'N') return false;
  return true;
}

}  // namespace

// Strips blanks at both ends but keeps inner ones, then lowers the case: " Boss " becomes "boss".
// A text of blanks alone becomes empty, which counts as no password.
std::string NormalisePassword(std::string_view typed) {
  size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = typed.find_last_not_of(' ');
  std::string out(typed.substr(first, last - first + 1));
  for (char& c : out) c = LowerCp1252(c);
  return out;
}

// `iterations` must lie between 1 and kMaxIterations, or ParseHash will refuse the stored text and
// the password will never match.
void SetPassword(UserLevel& level, std::string_view typed, int iterations) {
  std::string password = NormalisePassword(typed);
  if (password.empty()) {
    level.PasswordHash.clear();
    return;
  }
  // A fresh salt for every call gives two levels with the same password different hashes.
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
    throw core::AppError(core::kErrInvalidCall, "No random salt for the password could be had");
  std::vector<unsigned char> hash = Derive(password, salt, iterations);
  level.PasswordHash = std::string(kHashScheme) + "$" + std::to_string(iterations) + "$" +
                       Hex(salt.data(), salt.size()) + "$" + Hex(hash.data(), hash.size());
}

bool PasswordMatches(const UserLevel& level, std::string_view typed) {
  // The typed text is normalised as a password is when it is set, so capitals or
  // blanks around it cannot lock out a user whose password was set as "Boss".
  std::string password = NormalisePassword(typed);
  if (!level.HasPassword()) return password.empty();
  if (password.empty()) return false;
  std::optional<ParsedHash> stored = ParseHash(level.PasswordHash);
  // A hash that cannot be parsed matches nothing, rather than counting as no password.
  if (!stored) return false;
  std::vector<unsigned char> hash = Derive(password, stored->salt, stored->iterations);
  // The comparison takes the same time wherever the bytes differ. Both sides hold kHashBytes
  // bytes, as ParseHash has checked the stored length.
  return CRYPTO_memcmp(hash.data(), stored->hash.data(), kHashBytes) == 0;
}

// Rights and hashes contain neither ';' nor ':', so the line needs no escaping.
std::string StoredUserTableLine(const UserTable& table) {
  std::string line(kStartMarker);
  for (int level = 1; level <= 5; ++level)
    line += ";" + table.Levels[level].Rights + ":" + table.Levels[level].PasswordHash;
  line += ";";
  line += kEndMarker;
  return line;
}

std::optional<UserTable> ReadStoredUserTable(std::string_view line) {
  std::vector<std::string_view> parts = Split(line, ';');
  // Two markers around five levels make seven parts, which puts level n at parts[n].
  if (parts.size() != 7 || parts[0] != kStartMarker || parts[6] != kEndMarker) return std::nullopt;
  UserTable table;
  for (int level = 1; level <= 5; ++level) {
    std::string_view entry = parts[level];
    size_t colon = entry.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view rights = entry.substr(0, colon);
    std::string_view hash = entry.substr(colon + 1);
    if (!ValidRights(rights)) return std::nullopt;
    if (!hash.empty() && !ParseHash(hash)) return std::nullopt;
    table.Levels[level].Rights = std::string(rights);
    table.Levels[level].PasswordHash = std::string(hash);
  }
  return table;
}

void WriteUserTableFile(const std::string& path, const UserTable& table) {
  core::WriteFileAtomically(path, StoredUserTableLine(table) + "\r\n");
}

std::optional<UserTable> ReadUserTableFile(const std::string& path) {
  std::string text;
  try {
    text = core::ReadWholeFile(path, core::kSettingsFileLimit);
  } catch (const core::AppError& e) {
    // Damage is reported as an empty result; other read errors go on to LoadUsers, which shows
    // their text.
    if (e.number() == core::kErrDamagedFile) return std::nullopt;
    throw;
  }
  // One line and its line end; anything after it is not the saved form.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return std::nullopt;
  text.resize(text.size() - 2);
  if (text.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  return ReadStoredUserTable(text);
}

void UserTableLogin::TellDamaged(const std::string& path, const std::string& reason) {
  // The program cannot tell who may do what: it ends, but says why, so that the
  // installation can be put right.
  box_.Show("The user table in " + path + reason + " The program cannot start.", platform::kButtonsOk, "Error");
}

// The saved file, when present, replaces the settings table entirely, yet a damaged settings table
// ends the login before that file is looked at. state.Users is assigned only on success.
bool UserTableLogin::LoadUsers(ProgramState& state) {
  UserTable table;
  if (state.settings.HasStoredUserTable) {
    std::optional<UserTable> stored = ReadStoredUserTable(state.settings.StoredUserTable);
    if (!stored) {
      TellDamaged(core::JoinPath(state.ProgramFolder, kBaseSettingsFile), " is damaged.");
      return false;
    }
    table = *stored;
  }
  const std::string saved = core::JoinPath(state.ProgramFolder, kSavedUserTableFile);
  if (core::FileExists(saved)) {
    std::optional<UserTable> savedTable;
    try {
      savedTable = ReadUserTableFile(saved);
    } catch (const core::AppError& e) {
      TellDamaged(saved, " cannot be read: " + e.text() + ".");
      return false;
    }
    if (!savedTable) {
      TellDamaged(saved, " is damaged.");
      return false;
    }
    table = *savedTable;
  }
  state.Users = table;
  return true;
}

bool UserTableLogin::Run(ProgramState& state) {
  if (!LoadUsers(state)) return false;
  const UserTable& table = state.Users;
  // Without a password on level 5 nobody is asked: the user gets level 5 with every right, and
  // ModuleMask stays as it was.
  if (!table.Levels[5].HasPassword()) {
    state.UserRights = "5YYYYYY";
    return true;
  }
  for (int failures = 0;; ++failures) {
    PromptResult typed = prompt_.Ask();
    if (typed.LastKey == 27) return false;
    // Going from the highest level down gives a password shared by two levels the higher one.
    for (int level = 5; level >= 1; --level) {
      if (!PasswordMatches(table.Levels[level], typed.ScreenText)) continue;
      const std::string& rights = table.Levels[level].Rights;
      // The level digit comes before the six letters, as in "3YYNYYN", so a right's constant
      // indexes UserRights directly but needs 1 taken off for `rights`.
      state.UserRights = std::to_string(level) + rights;
      // Positions 4, 5 and 8 are written below, so the mask must hold at least nine characters;
      // added ones are blanks.
      if (state.ModuleMask.size() < 9) state.ModuleMask.resize(9, ' ');
      if (rights[kRightTimeAndFees - 1] == 'N') {
        state.ModuleMask[4] = 'T';
        state.ModuleMask[5] = 'F';
      }
      if (rights[kRightConfiguration - 1] == 'N') state.ModuleMask[8] = 'C';
      return true;
    }
    // The third wrong password ends the login without another message, since `failures` counts
    // from 0.
    if (failures == 2) return false;
    box_.Show("Try again", platform::kButtonsOk, "Incorrect password");
  }
}

}  // namespace shell
