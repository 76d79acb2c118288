#pragma once
// The client settings file "InfoTmp.TVR": management-account types, e-mail address
// and salutation, the iXBRL choices, the currency sign, the Accounts-menu option
// values and the filing authorisation code (kept protected, never in clear); and the
// choice of currency code and sign.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "clientstore/Dialogs.h"

namespace clientstore {

struct ClientSettings {
  // MgmtTypes[t][k], t = 0 .. 6, k = 0 .. 4; (1, 1) the chosen type, (t, 2) and
  // (t, 3) the first and last period of type t.
  std::array<std::array<int, 5>, 7> MgmtTypes{};
  std::array<std::string, 7> MgmtTypeNames;  // 1 .. 6
  std::string ClientEmail;
  std::string ClientSalutation;
  int MinimumTagging = 1;  // 0 = yes
  std::string CurrencyCode;
  std::string Taxonomy;
  std::string CurrencySign;
  std::vector<int> AccountsOptions = std::vector<int>(14, 0);  // 1 .. 13
  // In clear in memory only; the file holds it protected.
  std::string FilingAuthorisationCode;
  // A protected value that could not be read back here (made under another user's
  // key): kept so that it is written back unchanged rather than lost.
  std::string UnreadableAuthorisationCode;

  bool operator==(const ClientSettings&) const = default;
};

// The settings whose editing is a change of the client's data, as the change mark
// counts it: the e-mail address and salutation. Dropping the changes puts them back;
// the other settings (currency code and sign, minimum tagging, management types) mark
// nothing when chosen and are kept however the session ends.
struct MarkedSettings {
  std::string ClientEmail;
  std::string ClientSalutation;

  bool operator==(const MarkedSettings&) const = default;
};
MarkedSettings MarkedSettingsOf(const ClientSettings& settings);
void PutBackMarkedSettings(ClientSettings& settings, const MarkedSettings& kept);

inline constexpr int kMgmtTypeRows = 6;
inline constexpr int kMgmtTypeColumns = 4;
inline constexpr int kAccountsOptionCount = 13;

// Reads the settings file. A missing file, one too large to be a settings file
// (kClientSettingsFileLimit), or a value that is missing, keeps the start value; the
// defaults then apply: chosen management type 1 and every period bound 1, taxonomy
// "uk-gaap" and currency code defaultCurrencyCode when empty, 13 option values. A plain (older) authorisation code is taken as it stands; the next
// write protects it. Start values: `start` (the caller's fresh values).
ClientSettings ReadClientSettingsFile(const std::string& path, const std::string& defaultCurrencyCode,
                                      ClientSettings start = {});
ClientSettings ParseClientSettingsFile(std::string_view bytes, const std::string& defaultCurrencyCode,
                                       ClientSettings start = {});
// Applies steps that every reading ends with (management defaults, names, options).
void CompleteClientSettings(ClientSettings& settings, const std::string& defaultCurrencyCode);

// Writes the settings with the authorisation code protected. Throws AppError when the
// protection key cannot be used; the old file then stays as it was.
void WriteClientSettingsFile(const std::string& path, const ClientSettings& settings);
std::string ClientSettingsFileBytes(const ClientSettings& settings);

// The codes of "Currency codes.txt", one a line, in file order; throws AppError
// (kErrDamagedFile) when the file is larger than kCurrencyCodesFileLimit.
std::vector<std::string> ReadCurrencyCodesFile(const std::string& path);

// Lets the user choose a currency code from "Currency codes.txt" in programFolder,
// the current code preselected (the first when it is not listed). Returns the chosen
// code, or empty when nothing was chosen or the file is missing (after its message).
std::string PickCurrencyCode(const std::string& currentCode, const std::string& programFolder,
                             ClientDialogs& dialogs);

// Asks for a new currency sign. Returns it, or empty to keep the old one.
std::string AskCurrencySign(const std::string& currentSign, ClientDialogs& dialogs);

}  // namespace clientstore
