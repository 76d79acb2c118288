#pragma once
// The menus of the main window as plain values: every title and item with its caption,
// shortcut and its enabled, visible and checked states, computed from the state of the
// program, the open client, the accounts formatting and the list windows each time a
// title is opened. The window only shows what BuildMainMenus returns and hands the
// command of a clicked item back to the main window's dispatcher.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

enum class MenuCommand {
  None,
  Separator,
  // File
  FileSave, FileConfiguration, FileYearEnd, YearNext, YearCurrent, YearPrevious, YearChangeDate, FilePeriod,
  FileManagement, MgmtStart, MgmtEnd, MgmtSchedulesUsed, MgmtType, FileLetters, FileEmail, FilePortalLogs,
  FileQuit, QuitDoNotQuit, QuitFileAndQuit, QuitLoseChanges, QuitQuit,
  // Edit
  EditCell, CellBold, CellItalic, CellUnderline, CellStyle, StyleStandard, StyleFontSet, CellFormat, FormatLeft,
  FormatCentre, FormatRight, FormatDebitCredit, CellPrefix, EditFind, EditFindNext, EditSearchLayouts,
  // Data
  DataScheduleList, DataActiveSchedule, DataCalculations, DataNonAccounting, DataAutoComplete,
  // Accounts
  AccountsReform, AccountsFormats, AccountsContents, AccountsPages, AccountsLayout, AccountsFormatOptions,
  // Nominal
  NominalFirstCode, NominalLastCode, NominalDetail, NominalFull, NominalSummarised, NominalExcludeVatBank,
  NominalDateSuppressed, NominalDisplay, NominalPrint, NominalPrintSeparate,
  // Trial balance
  TbCurrent, TbPreviousYears, TbComparative2, TbComparative3, TbCodelist, TbManagement, TbIncludeNonAccounting,
  TbIncludeCfLock, TbIncludeBlank,
  // Database
  DbEntries, DbTitlesEditable, DbCompare, DbCurrencyCode, DbCurrencySign,
  // Window
  WindowCascade, WindowTile, WindowToolbar, WindowMaximize, WindowCloseBackground, WindowCodeList,
  // Help
  HelpGeneral, HelpContext, HelpAbout, HelpSupport,
  // Popup
  PopupItem,
};

struct MenuItem {
  MenuCommand command = MenuCommand::None;
  std::string caption;   // "-" for a separator
  std::string shortcut;  // in the toolkit's notation ("Ctrl+B"); empty for none
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  int index = 0;                // the font-set item k of the Style submenu, the Popup item 1..8
  std::vector<MenuItem> items;  // a submenu when not empty

  bool operator==(const MenuItem&) const = default;
};

// Indices of the menu titles `m`(1..10), less one.
enum MenuTitleIndex : int {
  kTitleFile = 0, kTitleEdit, kTitleData, kTitleAccounts, kTitleNominal, kTitleTrialBalance, kTitleDatabase,
  kTitleWindow, kTitleHelp, kTitlePopup, kTitleCount
};

struct MenuTitle {
  std::string caption;
  bool visible = true;
  std::vector<MenuItem> items;
};

// Check marks that live in the menu itself: they are toggled by their items and only
// read back from here.
struct MenuToggles {
  bool TitlesEditable = false;
  bool TbIncludeNonAccounting = false;  // cleared whenever the window loads
  bool TbIncludeCfLock = false;
  bool TbIncludeBlank = false;
  bool StripVisible = true;  // Window > Copyright/tool-bar, checked at load
};

// Everything the state rules read, copied from the program state, the open client, the
// schedules, the accounts formatting and the list windows.
struct MenuInputs {
  std::string UserRights;      // level digit and six "Y"/"N" rights
  std::string ProgramVersion;  // "QA", "QB", "QC"
  int NonAccountingFirst = 0;  // AccountRanges(2) + 1
  int NonAccountingLast = 0;   // AccountRanges(4)

  std::string ChangeMark = " ";
  int CurrentPeriod = 0;
  int MgmtSession = 0;
  std::vector<std::string> YearCodes;  // index 1..YearCount
  int YearCount = 0;
  int CurrentYearIndex = 0;
  std::string CurrencyCode, CurrencySign;
  std::array<std::array<int, 5>, 7> MgmtTypes{};  // (1, 1) the chosen type; (t, 2), (t, 3) its periods
  std::array<std::string, 7> MgmtTypeNames;
  int NlFirstCode = 0, NlLastCode = 0;
  std::string NlFirstName, NlLastName;  // trimmed account names of those codes
  int NlMode = 1, NlDetail = 1, NlDateSuppressed = 1;
  bool AutoCompleteNarrative = false;
  std::string ScheduleCaption;

  int CurrentFormat = 0;
  int AccountsStale = 0;
  int ProductionMode = 1;
  int SectionAltered1 = 0;  // SectionAltered(1)
  int EditedContents = 0;

  int WinSlot = 0;
  std::array<int, 16> SlotOpen{};  // -1 open
  std::array<int, 16> SlotRow{};
  std::array<int, 16> SlotRowCount{};
  bool LayoutCursorOnLine = false;  // RowMap(SlotRow(12)) is not 0
  int CellStyleCode = 0;            // of the layout editor's cursor cell
  // Toolbar buttons 1..9 showing their "on" picture (the "off" picture hidden).
  std::array<bool, 10> ToolbarOn{};
  std::vector<std::string> FontSetNames;  // 1..FontSetCount (entry 0 unused)

  // The Popup menu's items 1..8 as the Menu F4 button filled them.
  struct PopupEntry {
    std::string caption;
    bool visible = false;
    bool enabled = true;
  };
  std::array<PopupEntry, 9> Popup{};

  std::array<bool, kTitleCount> TitleVisible{};  // as SetMainMenuVisible left them
  MenuToggles toggles;
};

// All ten menu titles with their items, states applied.
std::vector<MenuTitle> BuildMainMenus(const MenuInputs& in);

// The visibility of the ten titles after SetMainMenuVisible(show): titles 1 to 8 follow
// show; Accounts stays hidden without right 2 and File while Text production is on; the
// Help title is always shown and Popup never.
std::array<bool, kTitleCount> MainMenuTitleVisibility(bool show, const std::string& userRights,
                                                      int productionMode);

// The File > Management accounts > Type caption: "Type: " + name + period text.
std::string ManagementTypeCaption(const std::array<std::array<int, 5>, 7>& mgmtTypes,
                                  const std::array<std::string, 7>& mgmtTypeNames);

// The Style submenu: "&Standard" and one item per font set after the two standard ones.
std::vector<MenuItem> BuildStyleMenu(const std::vector<std::string>& fontSetNames, int styleCode);

// A number as decimal text with a leading blank when it is not negative.
std::string NumberWithSign(long long n);

// True when right n (1..6) of the user is not "N".
bool HasRight(const std::string& userRights, int n);

// Finds the item with that command (the first one, depth first), or null.
const MenuItem* FindMenuItem(const std::vector<MenuTitle>& titles, MenuCommand command, int index = 0);

}  // namespace shell
