#pragma once
// The program-wide settings files of the program folder: the base settings "CFG.TVR"
// (only read), the settings "CFF.TVR" (read at start, written when Configuration
// changes something), the session "cfgtmp.TVR" and the client-creator file
// "ClientCreator.txt". Each reader fills ProgramState value by value; a file that ends
// early leaves the values it does not reach as they were. A count that cannot be right
// (beyond the file or the table), or a number that does not fit its field, throws
// core::AppError (kErrDamagedFile) naming the file, so a damaged file is reported
// instead of read into the wrong places.

#include <optional>
#include <string>

#include "core/TextFile.h"
#include "platform/Ui.h"
#include "shell/ProgramState.h"

namespace shell {

inline constexpr const char* kBaseSettingsFile = "CFG.TVR";
inline constexpr const char* kSettingsFile = "CFF.TVR";
inline constexpr const char* kSessionFile = "cfgtmp.TVR";
inline constexpr const char* kClientCreatorFile = "ClientCreator.txt";

// Most VAT codes a settings file may declare.
inline constexpr int kMaxVatCodes = 99;

// Reads the base settings file; throws AppError 53 when it is missing.
void ReadBaseSettingsFile(const std::string& path, ProgramState& state);

// The older settings block that may follow the names in the font-set names file.
void ReadOlderSettingsBlock(core::TextFileReader& reader, ProgramState& state);

// Reads the settings file, first creating it with DefaultSettings when missing.
void LoadSettings(ProgramState& state, platform::MessageBox& systemBox);
// The defaults of a new settings file; writes it.
void DefaultSettings(ProgramState& state, platform::MessageBox& systemBox);
// Writes the settings file when SettingsChanged is set, and clears it.
void SaveSettings(ProgramState& state);
// The settings file's bytes from the values in memory.
std::string SettingsFileBytes(const Settings& settings);

// Reads the session file; every error is ignored (a missing or short file leaves the
// values it does not reach as they were).
void ReadSessionFile(const std::string& path, SessionValues& session);
// The session file's bytes. The tagging window's rectangle keeps its kind: each value
// a number in the text-file form, or an empty line when never set.
std::string SessionFileBytes(const SessionValues& session);
void WriteSessionFile(const std::string& path, const SessionValues& session);

// The client named by a client-creator file, when the file exists: it is read and
// deleted. Only a reference of 1 to 8 letters or digits that names a folder directly
// under the client data path is returned (in upper case); anything else is ignored.
std::optional<std::string> TakeClientCreatorFile(const std::string& programFolder,
                                                 const std::string& clientDataPath);

// The after-read fix-ups of the session values: lister choices of 0 become 1, the
// main window rectangle is fitted to the screen, an empty currency code is derived
// from the currency sign.
void FixSessionValues(SessionValues& session, const std::string& currencySign, int screenWidthTwips,
                      int screenHeightTwips);

// "USD" for "$", "EUR" for the euro sign, "GBP" for any other sign.
std::string CurrencyCodeForSign(const std::string& sign);

}  // namespace shell
