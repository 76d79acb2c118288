/*
 * Turns client settings into a text of one value a line and back, and lets the user choose a
 * currency code and sign. The values carry no names, so ParseClientSettingsFile and
 * ClientSettingsFileBytes must keep the same order: table size and table, e-mail and salutation,
 * tagging, currency code, taxonomy, sign, options, authorisation code. Reading ends in
 * CompleteClientSettings, whether the file was there or not, so callers get a filled-in set either
 * way.
 */
#include "clientstore/ClientSettingsFile.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "clientstore/ClientFiles.h"
#include "clientstore/TextNumbers.h"
#include "core/Encoding.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Protect.h"
#include "core/TextFile.h"

namespace clientstore {
namespace {

constexpr std::array<const char*, 7> kMgmtTypeNames = {
    "",
    "Year-to-date; current year",
    "Year-to-date; compare years",
    "Period; credit based",
    "Period; cash based",
    "VAT; credit based",
    "VAT; cash based",
};

// NaN fails both comparisons, so the negated test turns it into 0 along with numbers outside int,
// before a cast that would be undefined for them. Halves go to the even neighbour in the default
// rounding mode: 2.5 gives 2, 3.5 gives 4.
int ToInt(double value) {
  if (!(value >= INT_MIN && value <= INT_MAX)) return 0;
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace

MarkedSettings MarkedSettingsOf(const ClientSettings& settings) {
  return {settings.ClientEmail, settings.ClientSalutation};
}

void PutBackMarkedSettings(ClientSettings& settings, const MarkedSettings& kept) {
  settings.ClientEmail = kept.ClientEmail;
  settings.ClientSalutation = kept.ClientSalutation;
}

// Zero counts as "not set" in the table; other values are left as they are. Column 1 is filled in
// for row 1 alone, columns 2 to 4 for each row. The resize gives 14 elements, index 0 being
// unused: a shorter list is padded with 0, a longer one cut.
void CompleteClientSettings(ClientSettings& s, const std::string& defaultCurrencyCode) {
  if (s.Taxonomy.empty()) s.Taxonomy = "uk-gaap";
  if (s.CurrencyCode.empty()) s.CurrencyCode = defaultCurrencyCode;
  for (int t = 1; t <= kMgmtTypeRows; ++t) s.MgmtTypeNames[t] = kMgmtTypeNames[t];
  if (s.MgmtTypes[1][1] == 0) s.MgmtTypes[1][1] = 1;
  for (int t = 1; t <= kMgmtTypeRows; ++t)
    for (int k = 2; k <= kMgmtTypeColumns; ++k)
      if (s.MgmtTypes[t][k] == 0) s.MgmtTypes[t][k] = 1;
  s.AccountsOptions.resize(kAccountsOptionCount + 1, 0);
}

// The fields reset here do not carry over from the start values; e-mail, salutation, currency
// code, taxonomy and sign are not reset, so a start value can survive a short file.
ClientSettings ParseClientSettingsFile(std::string_view bytes, const std::string& defaultCurrencyCode,
                                       ClientSettings s) {
  core::TextFileReader in(bytes);
  s.MinimumTagging = 1;
  s.FilingAuthorisationCode.clear();
  s.UnreadableAuthorisationCode.clear();
  s.MgmtTypes = {};
  s.AccountsOptions.assign(kAccountsOptionCount + 1, 0);

  auto rows = in.Number();
  auto columns = in.Number();
  int r = rows ? ToInt(*rows) : 0;
  int c = columns ? ToInt(*columns) : 0;
  // Values of a table of another shape are read past and dropped; the counts size
  // nothing, so a damaged count cannot make the reader allocate or loop without end.
  const bool standard = r == kMgmtTypeRows && c == kMgmtTypeColumns;
  // Widened before multiplying, since two damaged counts such as 100000 and 100000 would overflow
  // an int. A zero or negative count gives no values.
  long long values = (r > 0 && c > 0) ? static_cast<long long>(r) * c : 0;
  for (long long i = 0; i < values && !in.AtEnd(); ++i) {
    double v = *in.Number();
    // Values come row by row: with 4 columns, i = 5 goes to row 1 + 5 / 4 = 2, column 1 + 5 % 4 =
    // 2.
    if (standard) s.MgmtTypes[1 + i / c][1 + i % c] = ToInt(v);
  }
  in.ReadLine(s.ClientEmail);
  in.ReadLine(s.ClientSalutation);
  if (auto v = in.ReadableNumber()) s.MinimumTagging = ToInt(*v);
  in.ReadLine(s.CurrencyCode);
  in.ReadLine(s.Taxonomy);
  in.ReadLine(s.CurrencySign);
  auto optionCount = in.Number();
  long long n = optionCount ? std::max(0, ToInt(*optionCount)) : 0;
  // Options past the 13th are still read, though dropped, so that the next line is the
  // authorisation code: with a count of 15, values 14 and 15 are passed over.
  for (long long i = 1; i <= n && !in.AtEnd(); ++i) {
    double v = *in.Number();
    if (i <= kAccountsOptionCount) s.AccountsOptions[i] = ToInt(v);
  }
  if (auto code = in.Line()) {
    if (!core::IsProtectedText(*code)) {
      s.FilingAuthorisationCode = *code;  // an older file: protected at the next write
    } else if (auto clear = core::UnprotectText(*code)) {
      s.FilingAuthorisationCode = *clear;
    } else {
      s.UnreadableAuthorisationCode = *code;
    }
  }
  CompleteClientSettings(s, defaultCurrencyCode);
  return s;
}

// A missing file gets the same resets as the parser makes, then the defaults. Of the read errors,
// the damaged-file one alone is absorbed; others go on to the caller, so a file that could not be
// read is not mistaken for one with default settings.
ClientSettings ReadClientSettingsFile(const std::string& path, const std::string& defaultCurrencyCode,
                                      ClientSettings start) {
  if (!core::FileExists(path)) {
    start.MinimumTagging = 1;
    start.FilingAuthorisationCode.clear();
    start.UnreadableAuthorisationCode.clear();
    start.MgmtTypes = {};
    start.AccountsOptions.assign(kAccountsOptionCount + 1, 0);
    CompleteClientSettings(start, defaultCurrencyCode);
    return start;
  }
  std::string bytes;
  try {
    bytes = core::ReadWholeFile(path, core::kClientSettingsFileLimit);
  } catch (const core::AppError& e) {
    // A file too large to be a client settings file is damaged from its first value:
    // nothing in it is read, so it is taken as an empty file, with every default.
    if (e.number() != core::kErrDamagedFile) throw;
  }
  return ParseClientSettingsFile(bytes, defaultCurrencyCode, std::move(start));
}

std::string ClientSettingsFileBytes(const ClientSettings& s) {
  core::TextFileWriter out;
  out.Line(PrintedNumber(static_cast<long long>(kMgmtTypeRows)));
  out.Line(PrintedNumber(static_cast<long long>(kMgmtTypeColumns)));
  for (int t = 1; t <= kMgmtTypeRows; ++t)
    for (int k = 1; k <= kMgmtTypeColumns; ++k) out.Line(PrintedNumber(static_cast<long long>(s.MgmtTypes[t][k])));
  out.Line(s.ClientEmail);
  out.Line(s.ClientSalutation);
  out.Line(PrintedNumber(static_cast<long long>(s.MinimumTagging)));
  out.Line(s.CurrencyCode);
  out.Line(s.Taxonomy);
  out.Line(s.CurrencySign);
  // Element 0 is not written, hence size - 1: a vector of 10 gives 9 options, and an empty one
  // gives -1, raised to 0. The count written must match the lines that follow, as the parser
  // relies on it to find the authorisation code.
  int count = std::min<int>(kAccountsOptionCount, static_cast<int>(s.AccountsOptions.size()) - 1);
  count = std::max(count, 0);
  out.Line(PrintedNumber(static_cast<long long>(count)));
  for (int i = 1; i <= count; ++i) out.Line(PrintedNumber(static_cast<long long>(s.AccountsOptions[i])));
  // A code in clear takes precedence, so a newly entered one replaces a kept unreadable one.
  if (!s.FilingAuthorisationCode.empty())
    out.Line(core::ProtectText(s.FilingAuthorisationCode));
  else
    out.Line(s.UnreadableAuthorisationCode);
  return out.Bytes();
}

// The bytes are complete before the write begins, so a failure to protect the code comes before
// the file is touched.
void WriteClientSettingsFile(const std::string& path, const ClientSettings& settings) {
  core::WriteFileAtomically(path, ClientSettingsFileBytes(settings));
}

std::vector<std::string> ReadCurrencyCodesFile(const std::string& path) {
  core::TextFileReader in = core::TextFileReader::FromFile(path, core::kCurrencyCodesFileLimit);
  std::vector<std::string> codes;
  codes.reserve(in.LineCount());
  while (auto line = in.Line()) codes.push_back(std::move(*line));
  return codes;
}

std::string PickCurrencyCode(const std::string& currentCode, const std::string& programFolder,
                             ClientDialogs& dialogs) {
  std::string path = core::JoinPath(programFolder, std::string(kCurrencyCodesFile));
  core::ProbeResult probe = core::ProbeFile(path);
  if (!probe.found) {
    dialogs.ShowMessage("File " + path, 0, probe.errorText, 1);
    return {};
  }
  std::vector<std::string> codes = ReadCurrencyCodesFile(path);
  auto at = std::find(codes.begin(), codes.end(), currentCode);
  // List positions count from 1, vector indexes from 0: a code at index 2 is preselected as 3, and
  // a choice of 3 returns codes[2]. A choice outside the list, as any is when the file has no
  // codes, returns empty.
  int initial = at == codes.end() ? 1 : static_cast<int>(at - codes.begin()) + 1;
  int choice = dialogs.ChooseFromList("Currency code", "As used by XBRL", codes, initial, 1);
  if (choice < 1 || choice > static_cast<int>(codes.size())) return {};
  return codes[choice - 1];
}

// The not sign and '|' are dropped silently, '#' with a beep: "#k|r" becomes "kr". If nothing is
// left, or the answer is not 1, a beep follows and empty is returned, so "#" alone beeps twice.
std::string AskCurrencySign(const std::string& currentSign, ClientDialogs& dialogs) {
  AskTextResult answer =
      dialogs.AskText("If the character(s) cannot be typed, use Word, Copy, and then Paste", "Currency sign",
                      currentSign, 3032);
  std::string sign;
  bool hadHash = false;
  for (char c : answer.text) {
    if (c == core::kNotSign || c == '|') continue;
    if (c == '#') {
      hadHash = true;
      continue;
    }
    sign += c;
  }
  if (hadHash) dialogs.Beep();
  if (answer.answer == 1 && !sign.empty()) return sign;
  dialogs.Beep();
  return {};
}

}  // namespace clientstore
