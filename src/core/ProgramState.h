#pragma once
// Program-wide state: the settings read at start, the capacities fixed then, the
// session values and the logged-in user's rights. One ProgramState is owned by the App
// object and handed by reference to every procedure that needs it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Encoding.h"

namespace core {

// Settings of the settings files (base settings "CFG.TVR", settings "CFF.TVR" and the
// older block of "CFF.0").
struct Settings {
  std::string ClientDataPath = "C:";  // ends in "/" once chosen; "C:" = never chosen
  std::string BackupPath = "C:";
  std::string DefaultCurrencySign;
  std::string PrintDateStamp;  // "Y" or "N"
  std::string PrintTimeStamp;
  // VatRates[k] for k = 1..VatCodeCount: rate x 100 (2000 = 20 %); index 0 unused.
  std::vector<int16_t> VatRates = std::vector<int16_t>(1, 0);
  int VatCodeCount() const { return static_cast<int>(VatRates.size()) - 1; }
  // Index 1..3 used: 1 scale mode / paper size / unused, 2 data, 3 accounts (twips).
  std::array<int16_t, 4> LeftMargins{}, RightMargins{}, TopMargins{}, BottomMargins{};
  int CodeWidth = 3;
  std::string ProgramVersion;  // "QA", "QB" or "QC"
  // 1..4 last code of sections 1..4 (4 = highest code); 5 suspense; 6, 7 rounding
  // accounts P&L and BS; 8 section first (1 P&L, 2 BS).
  std::array<int16_t, 9> AccountRanges{};
  std::array<int16_t, 29> SpecialCodes{};  // 1..28
  // [t][0] VAT control code, [t][1] total control code; t = 1..14 the code width in
  // use, 15..28 the set of the other code width.
  std::array<std::array<int16_t, 2>, 29> ScheduleControlCodes{};
  bool HasStoredUserTable = false;
  std::string StoredUserTable;  // the stored user table line, as read
  int SettingsChanged = 0;      // -1 = the settings file must be written

  int HighestAccountCode() const { return AccountRanges[4]; }
};

// Values of the session file "cfgtmp.TVR".
struct SessionValues {
  std::array<int16_t, 4> MainWindowRect{};  // left, top, width, height (twips)
  std::string ClientRef;
  int16_t NlFirstCode = 0;
  int16_t NlLastCode = 0;
  int16_t BankCode = 0;
  int16_t ListerVatMode = 0;
  int16_t ListerKind = 0;
  int16_t TbIncludeCfLock = 0;
  int16_t TbIncludeNonAccounting = 0;
  std::string DefaultCurrencyCode;
  // Each of the four values is a number or an empty line when never set.
  std::array<std::string, 4> TagWindowRect;
  int32_t TagLabelWidth = 0;
  std::string TickedMasterClients;
};

// One font entry of a font set.
struct FontSetEntry {
  uint8_t WidthCode = 0;
  int16_t PrinterCorrection = 0;
  uint8_t ReservedChar = 0;
  int16_t LineHeight = 0;
  std::string FontName;
  std::string SecondFontName;
  int16_t Bold = 0, Italic = 0, Underline = 0;
  int16_t ReservedInt = 0;
  int16_t FontSize = 0;
  int32_t Colour = 0;

  bool operator==(const FontSetEntry&) const = default;
};

// The user table: five access levels, each with six rights ("Y" or "N", in the order
// of the shell's AccessRight) and an optional password, kept only as a salted hash.
struct UserLevel {
  std::string Rights = "YYYYYY";
  std::string PasswordHash;  // empty: the level has no password
  bool HasPassword() const { return !PasswordHash.empty(); }
  bool operator==(const UserLevel&) const = default;
};

// Levels[1..5]; index 0 is unused. The default table: every right "Y", no passwords.
struct UserTable {
  std::array<UserLevel, 6> Levels;
  bool operator==(const UserTable&) const = default;
};

struct FontState {
  // FontSets[1..FontSetCount]; entry 0 keeps its empty value.
  std::vector<FontSetEntry> FontSets = std::vector<FontSetEntry>(1);
  std::vector<std::string> FontSetNames = std::vector<std::string>(1);  // 1..count
  int FontSetCount() const { return static_cast<int>(FontSetNames.size()) - 1; }
  int16_t DataCharWidth = 100;
  int16_t AccountsCharWidth = 100;
  int FontSetChanged = 0;
  int FontSetNamesChanged = 0;
};

struct ProgramState {
  std::string ProgramFolder;  // ends in "/"
  Settings settings;
  SessionValues session;
  FontState fonts;

  // Fixed on every load of the start window.
  int TrapErrors = 1;
  std::string VersionText = "r63O";
  int MaxYears = 20;
  std::string VatLabel = "VAT";
  std::string PortalHelperFolder;
  bool MasterUpdatesOffered = true;

  // Fixed on the first load.
  int ModuleChoice = 0;  // 0 only before the first load
  std::string CurrencySign = std::string(1, core::kPoundSign);
  int MaxFormats = 40;
  int MaxContents = 150;
  std::array<int, 4> SectionLimit{0, 250, 1500, 3500};
  std::array<int, 4> RowSectionLimit{0, 250, 1500, 3500};
  int ScheduleCapacity = 250;
  int LedgerCapacity = 3000;
  int CalcLineCapacity = 150;
  int DatabaseRowLimit = 200;
  int EntryCapacity = 0;
  int TBColumns = 12;
  bool MultiUser = true;
  std::array<std::string, 16> ScheduleTypeNames;   // 1..15
  std::array<std::string, 11> TaxSoftwareNames;    // 1..10
  int TaxSoftwareCount = 10;
  std::string TodayShort, TodayShortDate, TodayLong;
  std::string UserRights;  // level digit and six rights, e.g. "5YYYYYY"
  // The user table read at the first start (the default table until then); the
  // Passwords screen edits it. Kept for the whole run.
  UserTable Users;
  // The access code that special code 9 must be given to open the Passwords screen;
  // compared by numeric value. An administrator's setting.
  std::string PasswordsAccessCode = "8461";
  std::string ModuleMask = std::string(50, ' ');
  int FixDecimals = 2;
  int FixScale = 100;
  int RoundingsChoice = 0;

  // The usable width and the length of an accounts page (twips), derived from the
  // paper size and the accounts margins by ComputePageSize; A4 until it first runs.
  int MaxPageWidth = 11907;
  int PageLength = 16840;

  // Screen metrics taken at start.
  int TwipsPerPixelX = 15;
  int TwipsPerPixelY = 15;

  // The name of the open client (two blanks when handed over by a client-creator
  // file). How the next client is asked for is the client state's OpenRequest.
  bool ClientSettingsRead = false;
  std::string ClientName;

  // Where the Configuration screen was opened from: "frm1" the start list, "mdif" the
  // main window.
  std::string ConfigOpenedFrom;
  // Set while the master-client check of the start list runs.
  bool MasterCheckRunning = false;

  // Kept for the whole run: the last text searched, the narrative completion of the
  // entry popup (0 off, -1 on) and the nominal ledger's choices (NlMode 1 Full detail,
  // 2 Summarised, 3 Full - Exclude VAT and Bank; NlDetail 1 full, 2 summarised;
  // NlDateSuppressed 1 off, 2 on; NlSeparatePages 1 each code on its own page).
  std::string FindText;
  int AutoCompleteNarrative = 0;
  int NlMode = 1;
  int NlDetail = 1;
  int NlDateSuppressed = 1;
  int NlSeparatePages = 0;
  // Rows of the trial balance window: 1 all codes with blank entries, 2 code-list
  // rows, 3 trial-balance rows.
  int TbRowSelection = 3;
};

}  // namespace core
