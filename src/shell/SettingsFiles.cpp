/*
 * Reads and writes the suite's settings and session values as text files in which position alone
 * tells one value from the next. Readers and writers therefore mirror each other: LoadSettings
 * takes the values in the order SettingsFileBytes puts them, ReadSessionFile in that of
 * SessionFileBytes. When the program folder has no settings file, LoadSettings first has
 * DefaultSettings create one from the settings already in memory. Damaged settings surface as an
 * AppError, while a damaged session file is tolerated. VAT rates, margins, special codes and
 * schedule codes count from index 1, so index 0 of those tables is not filled from the files.
 */
#include "core/Text.h"
#include "shell/SettingsFiles.h"

#include <cctype>
#include <cmath>
#include <cstdint>

#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace shell {
namespace {

using core::TextFileReader;
using core::TextFileWriter;

// A count read from a settings file must fit the table it sizes and the lines left.
int ReadCount(TextFileReader& r, int max, int linesPerItem, int& target) {
  auto v = r.Integer(0, max);
  // With no count to read, the caller's target stays as it was and -1 tells it to leave its table
  // alone; 0 is a valid count.
  if (!v) return -1;
  int count = static_cast<int>(*v);
  // Checked before the caller sizes its table: a count of 5 with one line per item and 3 lines
  // left is refused.
  if (static_cast<size_t>(count) * linesPerItem > r.LinesLeft())
    throw core::AppError(core::kErrDamagedFile,
                         "Damaged file: it declares " + std::to_string(count) +
                             " values but holds fewer");
  target = count;
  return count;
}

void ReadVatRates(TextFileReader& r, Settings& s) {
  int n = 0;
  if (ReadCount(r, kMaxVatCodes, 1, n) < 0) return;
  // One entry more than the count, since code k sits at index k: a count of 2 gives three entries,
  // with rates at 1 and 2.
  s.VatRates.assign(static_cast<size_t>(n) + 1, 0);
  for (int k = 1; k <= n; ++k) r.ReadInt16(s.VatRates[k]);
}

void ReadMargins(TextFileReader& r, Settings& s) {
  // Twelve values, grouped by side and not by index: three left, three right, three top, three
  // bottom. SettingsFileBytes writes them in the same order.
  for (auto* table : {&s.LeftMargins, &s.RightMargins, &s.TopMargins, &s.BottomMargins})
    for (int k = 1; k <= 3; ++k) r.ReadInt16((*table)[k]);
}

void ReadSpecialCodes(TextFileReader& r, Settings& s) {
  for (int k = 1; k <= 28; ++k) r.ReadInt16(s.SpecialCodes[k]);
}

// 28 pairs: pairs 1..14 the set for 3-digit codes, 15..28 the set for 4-digit codes.
// The set that matches the code width goes to types 1..14, the other to 15..28.
void ReadControlCodePairs(TextFileReader& r, Settings& s) {
  for (int pair = 1; pair <= 28; ++pair) {
    // CodeWidth must be settled before this runs. With width 4, pair 1 goes to type 15 and pair 15
    // to type 1; with width 3, pair 15 stays at type 15.
    int type = s.CodeWidth == 4 ? (pair <= 14 ? pair + 14 : pair - 14) : pair;
    r.ReadInt16(s.ScheduleControlCodes[type][0]);
    r.ReadInt16(s.ScheduleControlCodes[type][1]);
  }
}

// A 16-bit value spelt by characters of a text line: four characters can spell a
// number far outside 16 bits ("99E9"), which is a damaged file, not a value.
int16_t SpeltInt16(const std::string& spelt, const std::string& path, const std::string& what) {
  return static_cast<int16_t>(core::WholeNumberIn(spelt, INT16_MIN, INT16_MAX, path + ": " + what));
}

// A value of the tagging window's rectangle keeps its kind: a number in the text-file
// form (a leading blank when not negative), or an empty line for one never set. A
// line that is neither counts as never set.
std::string RectValueText(std::string_view value) {
  TextFileReader line(value);
  std::optional<double> number = line.ReadableNumber();
  // Infinity and not-a-number also count as never set. As reading and writing both pass through
  // here, a malformed value held in memory reaches the file as an empty line.
  if (!number || !std::isfinite(*number)) return {};
  return core::NumberText(*number);
}

void FixScaleMode(Settings& s) {
  if (s.LeftMargins[1] == 0) s.LeftMargins[1] = 1;
}

}  // namespace

void ReadBaseSettingsFile(const std::string& path, ProgramState& state) {
  TextFileReader r = TextFileReader::FromFile(path, core::kSettingsFileLimit);
  Settings& s = state.settings;
  r.ReadLine(s.ClientDataPath);
  r.ReadLine(s.BackupPath);
  r.ReadLine(s.DefaultCurrencySign);
  ReadVatRates(r, s);
  ReadMargins(r, s);
  FixScaleMode(s);
  r.Number();  // a code width, replaced by the one the edition fixes
  r.ReadField(s.ProgramVersion);
  // Must come before the lines below: the width decides which text line holds the stamps and
  // ranges, and how ReadControlCodePairs places its two sets.
  s.CodeWidth = s.ProgramVersion == "QA" ? 3 : 4;
  std::string textLines[9];
  // The eight lines are read whichever one is used, so that the special codes are then read from
  // the right place.
  for (int k = 1; k <= 8; ++k) r.ReadLine(textLines[k]);
  const std::string& stamps = textLines[s.CodeWidth == 3 ? 1 : 8];
  // The date stamp is the 8th character and the time stamp the 9th; a line too short for one
  // leaves that stamp as it was.
  if (stamps.size() >= 8) s.PrintDateStamp = stamps.substr(7, 1);
  if (stamps.size() >= 9) s.PrintTimeStamp = stamps.substr(8, 1);
  for (int k = 0; k <= 8; ++k) {
    // Nine ranges of four characters each, from offset 45: range 0 takes offsets 45 to 48, range 4
    // takes 61 to 64 and range 8 takes 77 to 80. The length test keeps substr from throwing on a
    // short line.
    size_t at = 45 + 4 * static_cast<size_t>(k);
    std::string spelt = at < stamps.size() ? stamps.substr(at, 4) : std::string();
    s.AccountRanges[k] = SpeltInt16(spelt, path, "account range " + std::to_string(k));
  }
  // Range 4 is the upper limit for the codes entered on the range and control code screens. Zero
  // is let through.
  if (s.AccountRanges[4] < 0)
    throw core::AppError(core::kErrDamagedFile, "Damaged file " + path + ": the highest account code is negative");
  ReadSpecialCodes(r, s);
  ReadControlCodePairs(r, s);
  auto switchValue = r.Number();
  // A number other than 1 means that a user table follows on the next line; with 1 or no number,
  // the stored table and its flag are left untouched.
  if (switchValue && *switchValue != 1) {
    s.HasStoredUserTable = true;
    r.ReadLine(s.StoredUserTable);
  }
}

// Reads from wherever the caller has placed the reader. The block holds no code width, so the one
// already in settings decides how the control code pairs are placed. The currency sign goes to the
// program state here, not to the default sign in the settings.
void ReadOlderSettingsBlock(TextFileReader& r, ProgramState& state) {
  Settings& s = state.settings;
  r.ReadLine(s.ClientDataPath);
  r.ReadLine(s.BackupPath);
  r.ReadLine(state.CurrencySign);
  r.ReadLine(s.PrintDateStamp);
  r.ReadLine(s.PrintTimeStamp);
  ReadVatRates(r, s);
  ReadMargins(r, s);
  ReadSpecialCodes(r, s);
  ReadControlCodePairs(r, s);
}

void LoadSettings(ProgramState& state, platform::MessageBox& systemBox) {
  std::string path = core::JoinPath(state.ProgramFolder, kSettingsFile);
  // DefaultSettings also saves, so the new file is then read back by the same path as an existing
  // one.
  if (!core::FileExists(path)) DefaultSettings(state, systemBox);
  TextFileReader r = TextFileReader::FromFile(path, core::kSettingsFileLimit);
  r.SetName(path);
  // Read into a copy, so that a damaged file changes nothing in memory.
  Settings s = state.settings;
  r.ReadLine(s.ClientDataPath);
  r.ReadLine(s.BackupPath);
  r.ReadLine(s.DefaultCurrencySign);
  r.ReadLine(s.PrintDateStamp);
  r.ReadLine(s.PrintTimeStamp);
  ReadVatRates(r, s);
  ReadMargins(r, s);
  FixScaleMode(s);
  int codeWidth = s.CodeWidth;
  // The width in memory stays unless ReadInt reports one, with 3 and 4 as its limits.
  if (r.ReadInt(codeWidth, 3, 4)) s.CodeWidth = codeWidth;
  r.ReadField(s.ProgramVersion);
  for (int k = 0; k <= 8; ++k) r.ReadInt16(s.AccountRanges[k]);
  if (s.AccountRanges[4] < 0)
    throw core::AppError(core::kErrDamagedFile, "Damaged file " + path + ": the highest account code is negative");
  ReadSpecialCodes(r, s);
  // Just types 1..14 are in this file, already in the set for the code width; types 15..28 keep
  // what the copy took from memory.
  for (int t = 1; t <= 14; ++t) {
    r.ReadInt16(s.ScheduleControlCodes[t][0]);
    r.ReadInt16(s.ScheduleControlCodes[t][1]);
  }
  r.Number();  // the closing 15, read and dropped
  // The single change to the state once the file is open: an exception from any read above leaves
  // the settings in memory as they were.
  state.settings = std::move(s);
}

void DefaultSettings(ProgramState& state, platform::MessageBox& systemBox) {
  Settings& s = state.settings;
  // A new file needs two VAT codes even when the base settings declared fewer.
  if (s.VatRates.size() < 3) s.VatRates.resize(3, 0);
  // Rates are in hundredths of a per cent: 2000 is 20 % and 1750 is 17.5 %.
  s.VatRates[1] = 2000;
  s.VatRates[2] = 1750;
  if (s.ProgramVersion == "QC") {
    // These values keep the order the ranges screen demands: sections 1029, 1459, 1459, 1600 never
    // fall, and 925, 1471 and 1472 lie below 1600. The closing 1 puts P&L first.
    s.AccountRanges = {0, 1029, 1459, 1459, 1600, 925, 1471, 1472, 1};
    const int16_t vat[] = {0, 0, 1230, 1230, 1230, 1230, 1230, 1230, 1230, 1230};
    const int16_t total[] = {0, 0, 1224, 1231, 1238, 1244, 1231, 1238, 1221, 1241};
    // The arrays start at type 2, hence t - 2: type 4 takes VAT code 1230 and total code 1224,
    // while types 2 and 3 get 0, meaning none.
    for (int t = 2; t <= 11; ++t) {
      s.ScheduleControlCodes[t][0] = vat[t - 2];
      s.ScheduleControlCodes[t][1] = total[t - 2];
    }
    systemBox.Show("Configuration account codes have been set to standard", platform::kButtonsOk, "Note");
  }
  // SaveSettings does nothing while this is 0, so it must be set before the call.
  s.SettingsChanged = -1;
  SaveSettings(state);
}

// Any change to the order or number of values here needs the same change in LoadSettings, or later
// values land in the wrong fields.
std::string SettingsFileBytes(const Settings& s) {
  TextFileWriter w;
  w.Line(s.ClientDataPath);
  w.Line(s.BackupPath);
  w.Line(s.DefaultCurrencySign);
  w.Line(s.PrintDateStamp);
  w.Line(s.PrintTimeStamp);
  w.Number(static_cast<long long>(s.VatCodeCount()));
  for (int k = 1; k <= s.VatCodeCount(); ++k) w.Number(static_cast<long long>(s.VatRates[k]));
  for (const auto* table : {&s.LeftMargins, &s.RightMargins, &s.TopMargins, &s.BottomMargins})
    for (int k = 1; k <= 3; ++k) w.Number(static_cast<long long>((*table)[k]));
  w.Number(static_cast<long long>(s.CodeWidth));
  w.Line(s.ProgramVersion);
  for (int k = 0; k <= 8; ++k) w.Number(static_cast<long long>(s.AccountRanges[k]));
  for (int k = 1; k <= 28; ++k) w.Number(static_cast<long long>(s.SpecialCodes[k]));
  for (int t = 1; t <= 14; ++t) {
    w.Number(static_cast<long long>(s.ScheduleControlCodes[t][0]));
    w.Number(static_cast<long long>(s.ScheduleControlCodes[t][1]));
  }
  w.Number(15LL);
  return w.Bytes();
}

void SaveSettings(ProgramState& state) {
  Settings& s = state.settings;
  if (s.SettingsChanged == 0) return;
  core::WriteFileAtomically(core::JoinPath(state.ProgramFolder, kSettingsFile), SettingsFileBytes(s));
  FixScaleMode(s);
  // Cleared last, so that a write that throws leaves the change marked and a later call tries
  // again.
  s.SettingsChanged = 0;
}

void ReadSessionFile(const std::string& path, SessionValues& v) {
  try {
    TextFileReader r = TextFileReader::FromFile(path, core::kSettingsFileLimit);
    SessionValues read = v;
    // Each value on its own: a bad line is skipped like a missing one.
    auto int16 = [&r](int16_t& target) {
      try {
        r.ReadInt16(target);
      } catch (const core::AppError&) {
      }
    };
    for (auto& x : read.MainWindowRect) int16(x);
    r.ReadField(read.ClientRef);
    int16(read.NlFirstCode);
    int16(read.NlLastCode);
    int16(read.BankCode);
    int16(read.ListerVatMode);
    int16(read.ListerKind);
    int16(read.TbIncludeCfLock);
    int16(read.TbIncludeNonAccounting);
    r.ReadLine(read.DefaultCurrencyCode);
    for (auto& x : read.TagWindowRect)
      if (auto line = r.Line()) x = RectValueText(*line);
    try {
      r.ReadInt32(read.TagLabelWidth);
    } catch (const core::AppError&) {
    }
    r.ReadLine(read.TickedMasterClients);
    // Reached only when no error escaped the inner handlers; an error from one of the text reads
    // drops the whole copy, including values already read.
    v = std::move(read);
  } catch (const core::AppError&) {
    // A missing or unreadable session file leaves every value as it was.
  }
}

std::string SessionFileBytes(const SessionValues& v) {
  TextFileWriter w;
  for (auto x : v.MainWindowRect) w.Number(static_cast<long long>(x));
  w.Line(v.ClientRef);
  for (auto x : {v.NlFirstCode, v.NlLastCode, v.BankCode, v.ListerVatMode, v.ListerKind,
                 v.TbIncludeCfLock, v.TbIncludeNonAccounting})
    w.Number(static_cast<long long>(x));
  w.Line(v.DefaultCurrencyCode);
  for (const auto& x : v.TagWindowRect) w.Line(RectValueText(x));
  w.Number(static_cast<long long>(v.TagLabelWidth));
  w.Line(v.TickedMasterClients);
  return w.Bytes();
}

void WriteSessionFile(const std::string& path, const SessionValues& session) {
  core::WriteFileAtomically(path, SessionFileBytes(session));
}

std::optional<std::string> TakeClientCreatorFile(const std::string& programFolder,
                                                 const std::string& clientDataPath) {
  std::string path = core::JoinPath(programFolder, kClientCreatorFile);
  if (!core::FileExists(path)) return std::nullopt;
  std::string ref;
  try {
    TextFileReader r = TextFileReader::FromFile(path, core::kSettingsFileLimit);
    // The first two lines are skipped; the client reference is on the third.
    r.Line();
    r.Line();
    r.ReadLine(ref);
  } catch (const core::AppError&) {
    ref.clear();
  }
  // Deleted before the reference is judged, so a bad one is not met again at the next start.
  core::DeleteIfExists(path);
  // The reference becomes a folder path: only a plain client reference may pass.
  if (!core::IsValidClientRef(ref)) return std::nullopt;
  ref = core::UpperCase(ref);
  // Joined without a separator, so clientDataPath must already end in one.
  if (!core::FolderExists(clientDataPath + ref)) return std::nullopt;
  return ref;
}

void FixSessionValues(SessionValues& v, const std::string& currencySign, int screenWidth,
                      int screenHeight) {
  if (v.ListerVatMode == 0) v.ListerVatMode = 1;
  if (v.ListerKind == 0) v.ListerKind = 1;
  int left = v.MainWindowRect[0], top = v.MainWindowRect[1];
  int width = v.MainWindowRect[2], height = v.MainWindowRect[3];
  int highestBottom = screenHeight - 450;
  // Size is limited before position, so that the shifts below cannot push left or top under 0 for
  // a window that fits. On a screen 12000 wide, a window 10000 wide at left 4000 moves to 2000.
  if (height > highestBottom) height = highestBottom;
  if (width > screenWidth) width = screenWidth;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (left + width > screenWidth) left = screenWidth - width;
  if (top + height > highestBottom) top = highestBottom - height;
  // The sums are done in int and cut to the 16-bit range at the end, so a large screen size cannot
  // wrap round when stored.
  auto clamp16 = [](int x) { return static_cast<int16_t>(std::max(-32768, std::min(32767, x))); };
  v.MainWindowRect = {clamp16(left), clamp16(top), clamp16(width), clamp16(height)};
  if (v.DefaultCurrencyCode.empty()) v.DefaultCurrencyCode = CurrencyCodeForSign(currencySign);
}

std::string CurrencyCodeForSign(const std::string& sign) {
  if (sign == "$") return "USD";
  if (sign == std::string(1, core::kEuroSign)) return "EUR";
  // Any other sign, an empty one included, gives GBP.
  return "GBP";
}

}  // namespace shell
