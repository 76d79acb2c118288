/*
 * Turns one MenuInputs snapshot into the complete menu tree of the main window. BuildMainMenus
 * sets the captions and visibility of the ten titles, then fills each from its own builder, and
 * the builders put their items together with Item, Checked and Submenu. Nothing is kept between
 * calls, so a change of state shows only in a tree built afterwards. FindMenuItem searches such a
 * finished tree, while MainMenuTitleVisibility works out title flags that reach the builder only
 * through the TitleVisible input.
 */
#include "shell/MainMenus.h"

namespace shell {
namespace {

using C = MenuCommand;

// Fields not passed keep the MenuItem defaults: visible, unchecked, index 0, no shortcut and no
// submenu.
MenuItem Item(C command, std::string caption, bool enabled = true) {
  MenuItem m;
  m.command = command;
  m.caption = std::move(caption);
  m.enabled = enabled;
  return m;
}

MenuItem Separator() { return Item(C::Separator, "-"); }

// Disabling the submenu leaves the enabled flags of its children as they were built.
MenuItem Submenu(C command, std::string caption, std::vector<MenuItem> items, bool enabled = true) {
  MenuItem m = Item(command, std::move(caption), enabled);
  m.items = std::move(items);
  return m;
}

MenuItem Checked(C command, std::string caption, bool checked) {
  MenuItem m = Item(command, std::move(caption));
  m.checked = checked;
  return m;
}

// The range test comes before the array access, so any slot number may be passed; one outside 0 to
// 15 counts as closed. Only -1 means open, not any other nonzero value.
bool SlotOpen(const MenuInputs& in, int s) { return s >= 0 && s <= 15 && in.SlotOpen[static_cast<size_t>(s)] == -1; }

// Codes start at index 1. With YearCodes of size 4, indices 1 to 3 give a code, while 0 and 4 give
// an empty string instead of reading outside the vector.
std::string YearCode(const MenuInputs& in, int index) {
  if (index < 1 || index >= static_cast<int>(in.YearCodes.size())) return {};
  return in.YearCodes[static_cast<size_t>(index)];
}

std::vector<MenuItem> FileMenu(const MenuInputs& in) {
  bool unsaved = in.ChangeMark == "*";
  // Next stays enabled in the last year too; it then merely lacks a year code. With YearCount 3
  // and CurrentYearIndex 2, Next shows the code of year 3 and Previous that of year 1. In year 1
  // Previous is disabled and keeps its bare caption.
  MenuItem next = Item(C::YearNext, "&Next");
  if (in.CurrentYearIndex < in.YearCount) next.caption = "&Next " + YearCode(in, in.CurrentYearIndex + 1);
  MenuItem previous = Item(C::YearPrevious, "&Previous", in.CurrentYearIndex >= 2);
  if (in.CurrentYearIndex >= 2) previous.caption = "&Previous " + YearCode(in, in.CurrentYearIndex - 1);
  // The braces copy next and previous, so their captions must be complete before this point. The
  // year-end date can be changed only while nothing is unsaved, and the whole submenu needs right
  // 4.
  MenuItem yearEnd = Submenu(C::FileYearEnd, "&Year-end",
                             {next, Item(C::YearCurrent, "&Current"), previous,
                              Item(C::YearChangeDate, "Change year-end date", !unsaved)},
                             HasRight(in.UserRights, 4));

  // The submenu opens only while CurrentPeriod is 0. Inside it, Start needs session 0 and the End
  // and Schedules items a session above 0, so Start and End are never enabled together.
  MenuItem management =
      Submenu(C::FileManagement, "&Management accounts",
              {Item(C::MgmtStart, "&Start session", in.MgmtSession == 0),
               Item(C::MgmtEnd, "&End session", in.MgmtSession > 0),
               Item(C::MgmtSchedulesUsed, "&Schedules used", in.MgmtSession > 0),
               Item(C::MgmtType, ManagementTypeCaption(in.MgmtTypes, in.MgmtTypeNames))},
              in.CurrentPeriod == 0);

  // Exactly one way of quitting is offered besides "Do not quit": the file or lose pair when there
  // are unsaved changes, the plain Quit otherwise. The hidden items stay in the tree, so
  // FindMenuItem still finds them.
  MenuItem fileAndQuit = Item(C::QuitFileAndQuit, "&File and Quit");
  MenuItem loseChanges = Item(C::QuitLoseChanges, "&Lose changes and Quit");
  MenuItem quit = Item(C::QuitQuit, "&Quit");
  fileAndQuit.visible = unsaved;
  loseChanges.visible = unsaved;
  quit.visible = !unsaved;

  return {Item(C::FileSave, "&Save to disk"),
          Item(C::FileConfiguration, "&Configuration", HasRight(in.UserRights, 5)),
          yearEnd,
          Item(C::FilePeriod, "&Period", in.MgmtSession == 0),
          management,
          Item(C::FileLetters, "&Letters"),
          Item(C::FileEmail, "&Email"),
          Separator(),
          Item(C::FilePortalLogs, "Vexa Sharefold Logs"),
          Separator(),
          Submenu(C::FileQuit, "&Quit", {Item(C::QuitDoNotQuit, "&Do not quit"), fileAndQuit, loseChanges, quit})};
}

std::vector<MenuItem> EditMenu(const MenuInputs& in) {
  // The whole Cell submenu depends on this: slot 12 must be the current window and open, with its
  // cursor on a layout line.
  bool layoutCell = in.WinSlot == 12 && SlotOpen(in, 12) && in.LayoutCursorOnLine;
  // The style toggles follow the buttons only for a cell whose style is a bit set; for
  // a font-set style they are disabled and keep whatever mark they had.
  bool bitStyle = in.CellStyleCode < 8;
  auto toggle = [&](C command, std::string caption, int button) {
    MenuItem m = Item(command, std::move(caption), bitStyle);
    m.checked = bitStyle && in.ToolbarOn[static_cast<size_t>(button)];
    return m;
  };
  MenuItem bold = toggle(C::CellBold, "&Bold", 1);
  bold.shortcut = "Ctrl+B";
  // Unlike the style toggles, the alignment items do not look at CellStyleCode, so they stay
  // enabled for a font-set style as well.
  auto format = [&](C command, std::string caption, int button) {
    return Checked(command, std::move(caption), in.ToolbarOn[static_cast<size_t>(button)]);
  };
  MenuItem cell = Submenu(
      C::EditCell, "&Cell",
      {bold, toggle(C::CellItalic, "&Italic", 2), toggle(C::CellUnderline, "&Underline", 3),
       Submenu(C::CellStyle, "&Style", BuildStyleMenu(in.FontSetNames, in.CellStyleCode)), Separator(),
       Submenu(C::CellFormat, "&Format",
               {format(C::FormatLeft, "&Left", 5), format(C::FormatCentre, "&Centre", 6),
                format(C::FormatRight, "&Right", 7), format(C::FormatDebitCredit, "&Auto Dr/Cr", 8)}),
       Item(C::CellPrefix, "&Prefix")},
      layoutCell);

  int s = in.WinSlot;
  // The slot tests run first because they guard the two array reads. The row must be below the
  // count: row 9 of 10 can be searched, row 10 of 10 cannot, nor can an empty list.
  bool findable = s >= 1 && s <= 15 && SlotOpen(in, s) &&
                  in.SlotRow[static_cast<size_t>(s)] < in.SlotRowCount[static_cast<size_t>(s)];
  // The same row rule, for slot 9 only; whenever this holds, Find is enabled too.
  bool layoutSearch = s == 9 && SlotOpen(in, 9) && in.SlotRow[9] < in.SlotRowCount[9];
  return {cell, Item(C::EditFind, "&Find", findable), Item(C::EditFindNext, "Find &next", findable),
          Item(C::EditSearchLayouts, "&Search Layouts", layoutSearch)};
}

std::vector<MenuItem> DataMenu(const MenuInputs& in) {
  // Slot 5 only has to be open here; it need not be the current window.
  bool entryOpen = SlotOpen(in, 5);
  MenuItem active = Item(C::DataActiveSchedule, entryOpen ? "Active schedule (" + in.ScheduleCaption + ")"
                                                          : std::string("Active schedule"),
                         entryOpen);
  return {Item(C::DataScheduleList, "&List of Data Schedules"),
          active,
          Item(C::DataCalculations, "&Calculations"),
          Item(C::DataNonAccounting, "&Non-accounting figures (codes " + std::to_string(in.NonAccountingFirst) +
                                         "-" + std::to_string(in.NonAccountingLast) + ")"),
          Separator(),
          Checked(C::DataAutoComplete, "AutoComplete narrative", in.AutoCompleteNarrative)};
}

std::vector<MenuItem> AccountsMenu(const MenuInputs& in) {
  MenuItem reform = Item(C::AccountsReform, "Reform accounts");
  MenuItem formats = Item(C::AccountsFormats, "List of &Formats");
  MenuItem contents = Item(C::AccountsContents, "Format &Contents");
  MenuItem pages = Item(C::AccountsPages, "&Pages");
  MenuItem layout = Item(C::AccountsLayout, "&Layout");
  MenuItem options = Item(C::AccountsFormatOptions, "Format &Options");
  // Three states, tested in order. Without a format only the list of formats remains. With stale
  // accounts in production mode 1, Reform is left beside that list. Otherwise Reform is off unless
  // the altered section brings it back. The list of formats is never disabled.
  if (in.CurrentFormat == 0) {
    reform.enabled = contents.enabled = pages.enabled = layout.enabled = options.enabled = false;
  } else if (in.AccountsStale == 1 && in.ProductionMode == 1) {
    contents.enabled = pages.enabled = layout.enabled = options.enabled = false;
  } else {
    reform.enabled = false;
    // With SectionAltered1 1, EditedContents 2 and ProductionMode 1, Reform returns under its
    // longer caption and Layout is enabled as well. With EditedContents 0 both are off.
    if (in.SectionAltered1 == 1 && in.EditedContents > 0 && in.ProductionMode == 1) {
      reform.caption = "Reform accounts (option to save altered Layout)";
      reform.enabled = true;
    }
    layout.enabled = in.EditedContents > 0;
  }
  return {reform, formats, contents, pages, layout, options};
}

std::vector<MenuItem> NominalMenu(const MenuInputs& in) {
  bool qc = in.ProgramVersion == "QC";
  // QC takes the enabled state of Full detail from NlMode, other versions from NlDetail. In QC
  // with NlMode 3 the submenu is headed by the exclude caption, Full detail is enabled and the
  // exclude item is disabled.
  MenuItem full = Item(C::NominalFull, "Full detail", qc ? in.NlMode == 3 : in.NlDetail == 2);
  MenuItem summarised = Item(C::NominalSummarised, "Summarised", in.NlDetail == 1);
  MenuItem exclude = Item(C::NominalExcludeVatBank, "Full - Exclude VAT and Bank", in.NlMode < 3);
  exclude.visible = qc;
  // The heading reuses the item captions, so it names the present mode in the same words as the
  // item. Any NlMode other than 2 or 3 reads as full detail.
  std::string detailCaption = in.NlMode == 3 ? exclude.caption : in.NlMode == 2 ? summarised.caption : full.caption;
  return {Item(C::NominalFirstCode,
               "&First code  (" + std::to_string(in.NlFirstCode) + "  " + in.NlFirstName + ")"),
          Item(C::NominalLastCode, "&Last code  (" + std::to_string(in.NlLastCode) + "  " + in.NlLastName + ")"),
          Submenu(C::NominalDetail, detailCaption, {full, summarised, exclude}),
          Checked(C::NominalDateSuppressed, "Date suppressed", in.NlDateSuppressed == 2),
          Separator(),
          Item(C::NominalDisplay, "&Display on screen"),
          Item(C::NominalPrint, "&Print"),
          Item(C::NominalPrintSeparate, "Print (codes on separate pages)")};
}

std::vector<MenuItem> TrialBalanceMenu(const MenuInputs& in) {
  // The marks are only read here; building the menu never changes a toggle.
  const MenuToggles& t = in.toggles;
  return {Item(C::TbCurrent, "Current &TB"),
          Submenu(C::TbPreviousYears, "Previous years",
                  {Item(C::TbComparative2, "Comparative year &2"), Item(C::TbComparative3, "Pre-comparative year &3")}),
          Item(C::TbCodelist, "&Codelist"),
          Item(C::TbManagement, "Management of TBs (special)"),
          Separator(),
          Checked(C::TbIncludeNonAccounting, "Include non-accounting codes (" +
                                                 std::to_string(in.NonAccountingFirst) + "-" +
                                                 std::to_string(in.NonAccountingLast) + ")",
                  t.TbIncludeNonAccounting),
          Checked(C::TbIncludeCfLock, "Include carry-forward and lock columns", t.TbIncludeCfLock),
          Checked(C::TbIncludeBlank, "Include blank entries", t.TbIncludeBlank)};
}

std::vector<MenuItem> DatabaseMenu(const MenuInputs& in) {
  return {Item(C::DbEntries, "&Entries"),
          Checked(C::DbTitlesEditable, "Titles editable", in.toggles.TitlesEditable),
          Item(C::DbCompare, "Compare with master"),
          Separator(),
          Item(C::DbCurrencyCode, "Currency code: " + in.CurrencyCode),
          Item(C::DbCurrencySign, "Currency sign: " + in.CurrencySign)};
}

std::vector<MenuItem> WindowMenu(const MenuInputs& in) {
  return {Item(C::WindowCascade, "Cascade"),
          Item(C::WindowTile, "&Tile"),
          Checked(C::WindowToolbar, "&Copyright/tool-bar", in.toggles.StripVisible),
          Item(C::WindowMaximize, "&Maximize active form"),
          Item(C::WindowCloseBackground, "Close all background windows"),
          Item(C::WindowCodeList, "Code&List")};
}

std::vector<MenuItem> HelpMenu() {
  return {Item(C::HelpGeneral, "&General help"), Item(C::HelpContext, "&Context sensitive help"),
          Item(C::HelpAbout, "&About Tavora"), Item(C::HelpSupport, "Support Me")};
}

std::vector<MenuItem> PopupMenu(const MenuInputs& in) {
  std::vector<MenuItem> items;
  // Entry 0 of Popup is unused. All eight items are added even when hidden, and since they share
  // one command, index is what tells them apart.
  for (int k = 1; k <= 8; ++k) {
    const auto& e = in.Popup[static_cast<size_t>(k)];
    MenuItem m = Item(C::PopupItem, e.caption, e.enabled);
    m.visible = e.visible;
    m.index = k;
    items.push_back(m);
  }
  return items;
}

}  // namespace

std::string NumberWithSign(long long n) { return (n >= 0 ? " " : "") + std::to_string(n); }

// The level digit takes position 0, so right n sits at position n. For "3YNYYYY" right 1 is true
// and right 2 false. Only a capital N refuses; a string too short to reach position n gives true.
bool HasRight(const std::string& userRights, int n) {
  size_t at = static_cast<size_t>(n);
  return !(at < userRights.size() && userRights[at] == 'N');
}

std::string ManagementTypeCaption(const std::array<std::array<int, 5>, 7>& types,
                                  const std::array<std::string, 7>& names) {
  // Row 1 does double duty: column 1 holds the chosen type, columns 2 and 3 the periods of type 1.
  // A type outside 1 to 6 yields just "Type: ".
  int t = types[1][1];
  std::string name = t >= 1 && t <= 6 ? names[static_cast<size_t>(t)] : std::string();
  std::string periods;
  if (t == 1) {
    // No blank is written before the number, as NumberWithSign supplies it: periods 3 and 5 give
    // ", periods 3 and 5".
    periods = ", periods" + NumberWithSign(types[1][2]) + " and" + NumberWithSign(types[1][3]);
  } else if (t == 2) {
    periods = ", to period" + NumberWithSign(types[2][3]);
  } else if (t >= 3 && t <= 6) {
    periods = ", from period" + NumberWithSign(types[static_cast<size_t>(t)][2]) + " to" +
              NumberWithSign(types[static_cast<size_t>(t)][3]);
  }
  return "Type: " + name + periods;
}

std::vector<MenuItem> BuildStyleMenu(const std::vector<std::string>& fontSetNames, int styleCode) {
  std::vector<MenuItem> items{Checked(C::StyleStandard, "&Standard", styleCode <= 7)};
  // Entry 0 is unused, so the count is one less than the size. The cast to int precedes the
  // subtraction, so an empty vector gives -1 and the loop does not run, leaving Standard alone.
  int count = static_cast<int>(fontSetNames.size()) - 1;
  // Names 1 and 2 are the standard sets, so item k takes name k + 2 and style code k + 7. A vector
  // of size 5 gives two items: names 3 and 4, with codes 8 and 9. Codes up to 7 mark Standard
  // instead.
  for (int k = 1; k <= count - 2; ++k) {
    MenuItem m = Checked(C::StyleFontSet, "&" + std::to_string(k) + " " + fontSetNames[static_cast<size_t>(k + 2)],
                         styleCode == k + 7);
    m.index = k;
    items.push_back(m);
  }
  return items;
}

std::array<bool, kTitleCount> MainMenuTitleVisibility(bool show, const std::string& userRights,
                                                      int productionMode) {
  std::array<bool, kTitleCount> v{};
  // The loop must come first, because the later lines override what show asked for. Help and Popup
  // lie outside its range and do not depend on show.
  for (int t = kTitleFile; t <= kTitleWindow; ++t) v[static_cast<size_t>(t)] = show;
  if (!HasRight(userRights, 2)) v[kTitleAccounts] = false;
  if (productionMode == 2) v[kTitleFile] = false;
  v[kTitleHelp] = true;
  v[kTitlePopup] = false;
  return v;
}

std::vector<MenuTitle> BuildMainMenus(const MenuInputs& in) {
  std::vector<MenuTitle> titles(kTitleCount);
  // The captions are matched by position, so their order must follow MenuTitleIndex.
  const char* captions[kTitleCount] = {"&File",          "&Edit",     "&Data",   "&Accounts", "&Nominal",
                                       "&Trial balance", "Data&base", "&Window", "&Help",     "Popup"};
  for (int t = 0; t < kTitleCount; ++t) {
    titles[static_cast<size_t>(t)].caption = captions[t];
    titles[static_cast<size_t>(t)].visible = in.TitleVisible[static_cast<size_t>(t)];
  }
  // Replaces the caption from the table: "&File*" with unsaved changes, "&File " with the default
  // blank mark.
  titles[kTitleFile].caption = "&File" + in.ChangeMark;
  titles[kTitleFile].items = FileMenu(in);
  titles[kTitleEdit].items = EditMenu(in);
  titles[kTitleData].items = DataMenu(in);
  titles[kTitleAccounts].items = AccountsMenu(in);
  titles[kTitleNominal].items = NominalMenu(in);
  titles[kTitleTrialBalance].items = TrialBalanceMenu(in);
  titles[kTitleDatabase].items = DatabaseMenu(in);
  titles[kTitleWindow].items = WindowMenu(in);
  titles[kTitleHelp].items = HelpMenu();
  titles[kTitlePopup].items = PopupMenu(in);
  return titles;
}

namespace {
// A parent is tested before its children, and index 0 accepts any index. StyleFontSet with index 2
// therefore finds the second font set, and with index 0 the first. Enabled and visible states are
// not considered.
const MenuItem* FindIn(const std::vector<MenuItem>& items, MenuCommand command, int index) {
  for (const auto& m : items) {
    if (m.command == command && (index == 0 || m.index == index)) return &m;
    if (const MenuItem* found = FindIn(m.items, command, index)) return found;
  }
  return nullptr;
}
}  // namespace

// The result points into titles, so it is valid only while that vector lives unchanged; do not
// pass a temporary and keep the pointer.
const MenuItem* FindMenuItem(const std::vector<MenuTitle>& titles, MenuCommand command, int index) {
  for (const auto& t : titles)
    if (const MenuItem* found = FindIn(t.items, command, index)) return found;
  return nullptr;
}

}  // namespace shell
