/*
 * Turns menu choices, toolbar clicks and window events into work on the client, formatting,
 * schedule and list-window state reached through the shared context c_, and shows the results
 * through view_. Run is the entry for menu commands: it either acts directly, hands a group of
 * commands to a helper such as NominalItem or TrialBalanceItem, or sets ScreenKey and ScreenId and
 * dispatches a screen. Menus are built from a snapshot taken by CurrentMenuInputs, so the menu
 * code does not read live state itself. Layout edits split the cursor line into a work area,
 * change one attribute and join the line back in StoreCursorLine. Quit and QueryUnload end a
 * client's session, and both give up the client lock only after the client's files are written.
 */
#include "shell/MainWindow.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

#include "clientstore/ClientFiles.h"
#include "clientstore/Opening.h"
#include "core/Error.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "formatting/LayoutLine.h"
#include "listwin/ListWindow.h"
#include "listwin/PickList.h"
#include "listwin/RowPainter.h"
#include "shell/Find.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {

using C = MenuCommand;

// Slot numbers index ListContext::Slots, and WinSlot holds the number of the current window's
// slot. The loops over windows start at 1, and WinSlot 0 is treated as no current window.
constexpr int kTrialBalanceSlot = 2;
constexpr int kEntryWindowSlot = 5;
constexpr int kContentsSlot = 9;
constexpr int kLayoutEditorSlot = 12;
constexpr int kPageViewSlot = 13;
constexpr int kKeyF1 = 112;
constexpr int kHelpManagement = 7260;
constexpr int kHelpYearEnd = 5040;
constexpr int kHelpPeriodChoice = 5036;
constexpr int kHelpPeriodNumber = 5037;
constexpr int kHelpNominal = 5400;
constexpr int kHelpCodeList = 5730;
constexpr int kHelpGeneral = 5805;
constexpr int kHelpAbout = 5812;
// 1 << 20 is 1,048,576 bytes. The size is tested before an entry is written, so the log can pass
// this limit by the length of one entry before it is started afresh.
constexpr long kMostDebugLogBytes = 1 << 20;
constexpr int kScheduleListSlot = 4;  // the list of data schedules

// Screen ids the menus open.
enum ScreenIdOf : int {
  // These ids travel to DispatchScreen in ListContext::ScreenId, and an open window's id is
  // compared with SlotScreen, so a changed value must be changed on the dispatching side too.
  kFormatContents = 1010, kLayoutEditor = 1020, kFormatList = 1030, kPageView = 1040, kDatabase = 1050,
  kFormatOptions = 1070, kPagesScreen = 1130, kTrialBalance = 2010, kTbManagement = 2030,
  kManagementTypes = 2040, kMgmtSchedulesUsed = 2050, kConfiguration = 3030, kScheduleList = 4010,
  kCalculations = 4040, kScheduleEditor = 4050, kNominalLedger = 6020,
};

// The numeric value at the start of a text, as typed into a prompt: 0 when there is none.
double LeadingNumber(const std::string& text) {
  // An infinite or NaN result becomes 0. Period relies on this: 0 fails its test for 1 to 99, and
  // the later cast to int never sees a value that is not finite.
  const double v = core::Val(text);
  return std::isfinite(v) ? v : 0.0;
}

// Saturates rather than wraps, so 40000 becomes 32767 and not a negative number. Window rectangles
// and nominal codes are stored in 16 bits and pass through here first.
int16_t Clamp16(int x) { return static_cast<int16_t>(std::max(-32768, std::min(32767, x))); }

}  // namespace

// Joins the parts in a fixed order: client, then year or format, then period, then management
// type. The last two appear only while a period or a management session is active.
std::string MainCaption(const CaptionInputs& in) {
  std::string caption = in.ClientName + "  " + in.ClientRef + "  ";
  if (in.ModuleChoice == 1) {
    const std::string& y = in.YearCode;
    // A code of six or more characters is shown in pairs, so "310324" becomes "31/03/24" and
    // anything after the sixth character is dropped. A shorter code is shown as it stands, which
    // also keeps substr within range.
    caption += y.size() >= 6 ? y.substr(0, 2) + "/" + y.substr(2, 2) + "/" + y.substr(4, 2) : y;
  } else {
    caption += "Editor " + in.FormatName;
  }
  if (in.CurrentPeriod > 0) caption += "  Period" + NumberWithSign(in.CurrentPeriod);
  // The first four characters of the type caption are left out, and a caption of four characters
  // or fewer adds nothing.
  if (in.MgmtSession > 0)
    caption += "  Management accounts" + (in.MgmtTypeCaption.size() > 4 ? in.MgmtTypeCaption.substr(4) : "");
  return caption;
}

std::string AboutText(const std::string& programVersion, const std::string& versionText) {
  // "QA" is the one program version left out of the text; any other value is put directly in front
  // of the version text.
  std::string edition = programVersion == "QA" ? std::string() : programVersion;
  return "Tavora, accounts production for practices. Version: " + edition + versionText + "\r\n\r\n\r\n" +
         "Copyright Tavora Software" + "\r\n\r\n" +
         "Built with Qt, copyright The Qt Company Ltd and other contributors";
}

WindowRect MainWindowPlacement(const std::array<int16_t, 4>& stored, int screenWidth, int screenHeight, int tx,
                               int ty) {
  // A stored width of 3000 twips or less, which includes the 0 of a rectangle never stored, gives
  // a centred window of 640 by 480 pixels. With 15 twips to the pixel on a screen of 28800 by
  // 16200 twips, that is 9600 by 7200 at left 9600, top 4500.
  if (stored[2] <= 3000) {
    int w = 640 * tx, h = 480 * ty;
    return {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
  }
  return {stored[0], stored[1], stored[2], stored[3]};
}

// Swallows every exception and returns an empty path, which WriteDebugLog takes as having no log.
// Logging happens while another error is being handled, so it must not throw a second one from
// here.
std::string DebugLogPath() {
  try {
    return core::UserConfigFolder() + "debug.log";
  } catch (...) {
    return {};
  }
}

void WriteDebugLog(const std::string& where, const std::string& text) {
  std::string path = DebugLogPath();
  if (path.empty()) return;
  struct stat st {};
  // A failed stat, as when the file does not exist yet, leaves restart false, and append mode then
  // creates the file. Above the limit the file is truncated and the new entry becomes its first
  // line.
  bool restart = ::stat(path.c_str(), &st) == 0 && st.st_size > kMostDebugLogBytes;
  std::ofstream out(path, restart ? std::ios::trunc : std::ios::app);
  if (!out) return;
  std::time_t now = std::time(nullptr);
  // The empty initial value matters: when the local time cannot be had, the entry is still
  // written, with no time in front of it.
  char stamp[32] = "";
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  out << stamp << " " << where << ": " << text << "\n";
}

// The title visibility is worked out here because CurrentMenuInputs and WriteClientSettings read
// titleVisible_ and may run before SetMainMenuVisible is first called.
MainWindow::MainWindow(MainWindowContext context, MainWindowView& view) : c_(context), view_(view) {
  titleVisible_ = MainMenuTitleVisibility(true, c_.program.UserRights, c_.formatting.ProductionMode);
}

// Runs one step and keeps a standard exception from leaving it, so that callers can go on with the
// next step. An AppError is told with its number; other standard exceptions are told with number 0
// and their what() text. Exceptions not derived from std::exception still pass through.
void MainWindow::Trap(const char* where, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    const auto* app = dynamic_cast<const core::AppError*>(&e);
    std::string text = app ? "Error " + std::to_string(app->number()) + " " + app->text() : e.what();
    // With errors trapped the window goes on past the failing step; the log keeps it.
    if (c_.program.TrapErrors == 1) {
      WriteDebugLog(where, text);
    } else {
      c_.errors.ReportError(c_.lists.ErrorContext(app ? app->number() : 0, 0, app ? app->text() : e.what()));
    }
  }
}

// Each group of steps has its own Trap, so a failure in one, such as the placement, does not keep
// the others from running. Statements after the failing one in the same group are skipped, so
// steps that depend on each other belong together.
void MainWindow::Load() {
  listwin::ListContext& lists = c_.lists;
  Trap("load", [&] {
    lists.WinSlot = 0;
    lists.PrintRunState = 0;
  });
  Trap("load", [&] {
    // Placement reads the screen directly, because the program's own TwipsPerPixel values are not
    // set until the next step.
    Placement = MainWindowPlacement(c_.program.session.MainWindowRect, c_.screen.WidthTwips(),
                                    c_.screen.HeightTwips(), c_.screen.TwipsPerPixelX(), c_.screen.TwipsPerPixelY());
    view_.SetGeometry(Placement);
  });
  Trap("load", [&] {
    lists.GridMargin = 6 * c_.screen.TwipsPerPixelX();
    caption_ = "Tavora";
    view_.SetCaption(caption_);
    c_.program.TwipsPerPixelX = c_.screen.TwipsPerPixelX();
    c_.program.TwipsPerPixelY = c_.screen.TwipsPerPixelY();
  });
  Trap("load", [&] {
    // Uses the values stored by the step before, so the two steps must stay in this order.
    int tx = c_.program.TwipsPerPixelX, ty = c_.program.TwipsPerPixelY;
    LayOutToolbarButtons(strip_, tx, ty);
    strip_.FontSetNumber = -1;
    // The strip is as high as the ticked-total box at its right edge, and one pixel.
    strip_.Height = (3 + 23 + 1) * ty;
  });
  Trap("load", [&] {
    toggles_ = MenuToggles{};  // the includes start cleared, the strip shown
    progress_ = ProgressPanel{};
    progressFraction_ = 0;
    stripShown_ = toggles_.StripVisible;
    lists.ScreenId = 0;
    lists.WinSlot = 0;
    const std::string& today = c_.program.TodayLong;
    // Takes the year from the last four characters of the long date: "1 January 2030" gives
    // "1991-2030". A text shorter than four characters leaves the first year alone.
    CopyrightText = "Copyright Tavora Software 1991" + (today.size() >= 4 ? "-" + today.substr(today.size() - 4) : "");
  });
  view_.ToolbarChanged();
}

// Copies what the menus depend on into one value, so that BuildMainMenus works from its argument
// alone. A menu item that depends on new state needs that state copied here as well.
MenuInputs MainWindow::CurrentMenuInputs() const {
  const ProgramState& p = c_.program;
  const clientstore::ClientState& client = c_.client;
  const formatting::FormattingState& f = c_.formatting;
  listwin::ListContext& lists = c_.lists;
  MenuInputs in;
  in.UserRights = p.UserRights;
  in.ProgramVersion = p.settings.ProgramVersion;
  // The range starts one past the account number that ends the range before it: an
  // AccountRanges[2] of 500 gives a first code of 501.
  in.NonAccountingFirst = p.settings.AccountRanges[2] + 1;
  in.NonAccountingLast = p.settings.AccountRanges[4];
  in.ChangeMark = client.ChangeMark;
  in.CurrentPeriod = client.CurrentPeriod;
  in.MgmtSession = c_.schedules.MgmtSession();
  in.YearCodes = client.YearCodes;
  in.YearCount = client.YearCount;
  in.CurrentYearIndex = client.CurrentYearIndex;
  in.CurrencyCode = client.Settings.CurrencyCode;
  in.CurrencySign = client.Settings.CurrencySign;
  in.MgmtTypes = client.Settings.MgmtTypes;
  in.MgmtTypeNames = client.Settings.MgmtTypeNames;
  in.NlFirstCode = p.session.NlFirstCode;
  in.NlLastCode = p.session.NlLastCode;
  // A code outside the code list gives an empty name, so stale first and last codes from the
  // session values do not index past the list.
  auto name = [&](int code) {
    return code >= 0 && code < static_cast<int>(client.CodeList.size())
               ? core::Trim(client.CodeList[static_cast<size_t>(code)].name)
               : std::string();
  };
  in.NlFirstName = name(in.NlFirstCode);
  in.NlLastName = name(in.NlLastCode);
  in.NlMode = p.NlMode;
  in.NlDetail = p.NlDetail;
  in.NlDateSuppressed = p.NlDateSuppressed;
  in.AutoCompleteNarrative = p.AutoCompleteNarrative != 0;
  in.ScheduleCaption = c_.schedules.ScheduleCaption();
  in.CurrentFormat = f.CurrentFormat;
  in.AccountsStale = f.ReformNeeded;
  in.ProductionMode = f.ProductionMode;
  in.SectionAltered1 = f.LayoutChanged[1];
  in.EditedContents = f.EditedContents;
  in.WinSlot = lists.WinSlot;
  // The bound is inclusive because slot 0 is copied as well as slots 1 to WinSlotCount.
  for (int s = 0; s <= listwin::WinSlotCount; ++s) {
    const listwin::SlotTables& t = lists.Slots[static_cast<size_t>(s)];
    in.SlotOpen[static_cast<size_t>(s)] = t.SlotOpen;
    in.SlotRow[static_cast<size_t>(s)] = t.SlotRow;
    in.SlotRowCount[static_cast<size_t>(s)] = t.SlotRowCount;
  }
  int row = lists.Slots[kLayoutEditorSlot].SlotRow;
  // A RowMap entry of 0 means that the row shows no layout line. Other entries may be negative, so
  // the sign is dropped before the entry is used as an index into LineTable.
  in.LayoutCursorOnLine = row >= 0 && row < static_cast<int>(f.RowMap.size()) && f.RowMap[static_cast<size_t>(row)] != 0;
  if (in.LayoutCursorOnLine) {
    formatting::LineCells cells;
    formatting::CellAttrs attrs{};
    int line = std::abs(f.RowMap[static_cast<size_t>(row)]);
    if (line < static_cast<int>(f.LineTable.size())) {
      formatting::SplitLayoutLine(f.LineTable[static_cast<size_t>(line)].Text, cells, attrs);
      int col = lists.Slots[kLayoutEditorSlot].SlotCol;
      // Attribute 2 is the cell's style, the same one StyleItemClicked changes. Columns count from
      // 1, and with the cursor outside them CellStyleCode keeps its default.
      if (col >= 1 && col <= formatting::kLayoutColumns) in.CellStyleCode = attrs[static_cast<size_t>(col)][2];
    }
  }
  // Buttons 11 to 19 of the strip become ToolbarOn 1 to 9.
  for (int k = 1; k <= 9; ++k) in.ToolbarOn[static_cast<size_t>(k)] = strip_.Shown[static_cast<size_t>(k + 10)];
  in.FontSetNames = p.fonts.FontSetNames;
  in.TitleVisible = titleVisible_;
  in.toggles = toggles_;
  const std::vector<listwin::F4MenuEntry> f4 = listwin::F4MenuState(lists);
  // Entry 0 is skipped on both sides, so the popup's item numbers agree with the positions in
  // F4MenuState. The shorter of the two lists ends the copy.
  for (size_t k = 1; k < in.Popup.size() && k < f4.size(); ++k)
    in.Popup[k] = {f4[k].caption, f4[k].visible, f4[k].enabled};
  return in;
}

// The format is saved before the snapshot is taken, so the menus reflect the state after the save.
// If an AppError stops any of this, menus built from default inputs are returned, and the caller
// still has something to show.
std::vector<MenuTitle> MainWindow::PrepareMenus() {
  std::vector<MenuTitle> titles;
  try {
    c_.formats.SaveFormat();
    c_.lists.Slots[0].SlotOpen = 0;
    titles = BuildMainMenus(CurrentMenuInputs());
  } catch (const core::AppError& e) {
    c_.errors.ReportError(c_.lists.ErrorContext(e.number(), 0, e.text()));
    titles = BuildMainMenus(MenuInputs{});
  }
  return titles;
}

// Besides the look of the menu bar, this decides whether client settings are written:
// WriteClientSettings does nothing while the Edit title is hidden.
void MainWindow::SetMainMenuVisible(bool show) {
  titleVisible_ = MainMenuTitleVisibility(show, c_.program.UserRights, c_.formatting.ProductionMode);
  view_.SetTitleVisibility(titleVisible_);
}

// Builds both texts afresh and passes each to the view only when it differs from the last one
// sent, so it can be called after any change without needless redrawing. Code that sets the
// caption by another route must update caption_ too, as Quit does, or a later comparison would go
// wrong.
void MainWindow::SetMainCaption() {
  CaptionInputs in;
  in.ClientName = c_.client.ClientName;
  in.ClientRef = c_.client.ClientRef;
  in.ModuleChoice = c_.program.ModuleChoice;
  in.YearCode = c_.client.YearCode;
  in.FormatName = c_.formatting.FormatName;
  in.CurrentPeriod = c_.client.CurrentPeriod;
  in.MgmtSession = c_.schedules.MgmtSession();
  in.MgmtTypeCaption = ManagementTypeCaption(c_.client.Settings.MgmtTypes, c_.client.Settings.MgmtTypeNames);
  std::string caption = MainCaption(in);
  if (caption != caption_) {
    caption_ = caption;
    view_.SetCaption(caption_);
  }
  // The change mark is appended to the title, so unsaved changes turn "&File" into "&File*".
  std::string fileTitle = "&File" + c_.client.ChangeMark;
  if (fileTitle != fileTitle_) {
    fileTitle_ = fileTitle;
    view_.SetFileTitle(fileTitle_);
  }
}

void MainWindow::MarkChanged() {
  // YearEndItem, Quit and QueryUnload compare the mark with exactly "*", so another character
  // would let them go on as if nothing had changed.
  c_.client.ChangeMark = "*";
  SetMainCaption();
}

void MainWindow::Send(const std::string& keys) { listwin::SendKeystrokes(c_.keys, keys, false); }

// The dispatcher takes its request from the list context, so the key and the id must both be set
// before the call. They stay set afterwards, and a later request has to set them again.
void MainWindow::OpenScreen(int id) {
  c_.lists.ScreenKey = "open";
  c_.lists.ScreenId = id;
  listwin::DispatchScreen(c_.lists);
}

// Sends "esc" to the layout editor only when it is both open and the current window; an editor
// lying behind another window is left alone. Events are processed in either case, so pending
// window work is done before the caller opens its next screen.
void MainWindow::CloseLayoutEditorFirst() {
  listwin::ListContext& lists = c_.lists;
  if (lists.WinSlot == kLayoutEditorSlot && lists.Slots[kLayoutEditorSlot].SlotOpen == -1) {
    lists.ScreenKey = "esc";
    lists.ScreenId = kLayoutEditor;
    listwin::DispatchScreen(lists);
  }
  view_.ProcessEvents();
}

void MainWindow::CloseAllListWindows(bool exceptActive) {
  for (int s = 1; s <= listwin::WinSlotCount; ++s) {
    if (exceptActive && s == c_.lists.WinSlot) continue;
    // Any value other than 0 counts here, whereas most other tests in the class look for -1, so a
    // slot in some other state than open is also closed.
    if (c_.lists.Slots[static_cast<size_t>(s)].SlotOpen != 0) listwin::CloseListWindow(c_.lists, s);
  }
}

// Carries out one menu command. The index matters only for the font set and popup items. An
// AppError from anywhere below ends the command and is reported here, so the helpers can throw
// without reporting, but steps after the throw are not carried out.
void MainWindow::Run(MenuCommand command, int index) {
  listwin::ListContext& lists = c_.lists;
  ProgramState& p = c_.program;
  try {
    switch (command) {
      case C::FileSave: c_.session.SaveClientData(); break;
      case C::FileConfiguration:
        p.ConfigOpenedFrom = "mdif";
        OpenScreen(kConfiguration);
        break;
      case C::YearNext:
      case C::YearCurrent:
      case C::YearPrevious:
      case C::YearChangeDate: YearEndItem(command); break;
      case C::FilePeriod: Period(); break;
      case C::MgmtStart:
        // Management accounts start only from the whole year. With a period set the user is told
        // so, and keystrokes are sent to bring the File menu up again.
        if (c_.client.CurrentPeriod > 0) {
          c_.dialogs.ShowMessage("Firstly change Period back to Year", platform::kButtonsOk, "Management accounts",
                                 kHelpManagement);
          Send("%F{down 4}");
        } else {
          c_.schedules.MgmtStartSession();
        }
        break;
      case C::MgmtEnd: c_.schedules.MgmtEndSession(); break;
      case C::MgmtSchedulesUsed: OpenScreen(kMgmtSchedulesUsed); break;
      case C::MgmtType: OpenScreen(kManagementTypes); break;
      case C::FileLetters: c_.output.ShowLetters(false, c_.client.ClientRef + " Letters"); break;
      case C::FileEmail: c_.output.ShowLetters(true, c_.client.ClientRef + " Email"); break;
      case C::FilePortalLogs: c_.session.ShowClientPortalLog("ADMINISTRATOR", p.PortalHelperFolder, 10); break;
      case C::QuitDoNotQuit: break;
      case C::QuitFileAndQuit:
      case C::QuitLoseChanges:
      case C::QuitQuit: Quit(command); break;

      // The numbers are ApplyCellFormat's choices. Choice 4, which opens the style popup there,
      // has no menu command in this group.
      case C::CellBold: ApplyCellFormat(1); break;
      case C::CellItalic: ApplyCellFormat(2); break;
      case C::CellUnderline: ApplyCellFormat(3); break;
      case C::FormatLeft: ApplyCellFormat(5); break;
      case C::FormatCentre: ApplyCellFormat(6); break;
      case C::FormatRight: ApplyCellFormat(7); break;
      case C::FormatDebitCredit: ApplyCellFormat(8); break;
      case C::CellPrefix: ApplyCellFormat(9); break;
      case C::StyleStandard: StyleItemClicked(0); break;
      // Here the index is the font set's number, from 1; 0 is kept for the standard style.
      case C::StyleFontSet: StyleItemClicked(index); break;
      case C::EditFind:
      case C::EditFindNext:
      case C::EditSearchLayouts: {
        // The services hold references to the live state and are built for this one command. The
        // lambda captures this, so they must not outlive the window.
        FindServices find{p, lists, c_.formatting, c_.client.ClientRef, c_.prompts, c_.dialogs,
                          c_.keys, c_.schedules, c_.screen, [this] { view_.ProcessEvents(); }};
        if (command == C::EditSearchLayouts)
          SearchLayouts(find);
        else
          FindInList(find, command == C::EditFindNext);
        break;
      }

      case C::DataScheduleList: OpenScreen(kScheduleList); break;
      case C::DataActiveSchedule: OpenScreen(kScheduleEditor); break;
      case C::DataCalculations: OpenScreen(kCalculations); break;
      case C::DataNonAccounting:
        OpenScreen(kScheduleList);
        // The keys go to the list just opened and move the cursor to its end and then one row up.
        Send("{end}{up}");
        break;
      case C::DataAutoComplete:
        // The flag is 0 or -1, and the test is against 0, so any other value that is set is also
        // switched off.
        p.AutoCompleteNarrative = p.AutoCompleteNarrative != 0 ? 0 : -1;
        Send("%D{down 4}");
        break;

      case C::AccountsLayout:
        // With the page view or the contents list in front, F9 is sent to that window instead of
        // opening the editor from here, and EditorStartColumn is left as it was.
        if (lists.WinSlot == kPageViewSlot || lists.WinSlot == kContentsSlot) {
          Send("{F9}");
        } else {
          lists.EditorStartColumn = 1;
          OpenScreen(kLayoutEditor);
        }
        break;
      case C::AccountsReform:
        // The order matters. The editor is closed and the layout saved first, so the accounts are
        // formed from the latest lines; a running management session is then started again, and
        // the pages are shown only once they have been formed.
        CloseLayoutEditorFirst();
        c_.formats.SaveLayoutIfChanged();
        if (c_.schedules.MgmtSession() > 0) c_.schedules.MgmtStartSession();
        c_.formats.FormAccounts();
        OpenScreen(kPagesScreen);
        break;
      case C::AccountsFormats:
        CloseLayoutEditorFirst();
        c_.formats.SaveLayoutIfChanged();
        OpenScreen(kFormatList);
        break;
      case C::AccountsContents:
        CloseLayoutEditorFirst();
        OpenScreen(kFormatContents);
        break;
      case C::AccountsPages:
        CloseLayoutEditorFirst();
        OpenScreen(kPageView);
        break;
      case C::AccountsFormatOptions:
        CloseLayoutEditorFirst();
        c_.formats.SaveLayoutIfChanged();
        OpenScreen(kFormatOptions);
        break;

      case C::NominalFirstCode:
      case C::NominalLastCode:
      case C::NominalFull:
      case C::NominalSummarised:
      case C::NominalExcludeVatBank:
      case C::NominalDateSuppressed:
      case C::NominalDisplay:
      case C::NominalPrint:
      case C::NominalPrintSeparate: NominalItem(command); break;

      case C::TbCurrent:
      case C::TbComparative2:
      case C::TbComparative3:
      case C::TbCodelist:
      case C::TbManagement:
      case C::TbIncludeNonAccounting:
      case C::TbIncludeCfLock:
      case C::TbIncludeBlank: TrialBalanceItem(command); break;

      case C::DbEntries: OpenScreen(kDatabase); break;
      case C::DbTitlesEditable:
        toggles_.TitlesEditable = !toggles_.TitlesEditable;
        Send("%B");
        break;
      case C::DbCompare: c_.session.CompareDatabaseWithMaster(); break;
      case C::DbCurrencyCode: {
        std::string code = c_.session.PickCurrencyCode(c_.client.Settings.CurrencyCode);
        // An empty answer means no choice was made, and the present code stays.
        if (!code.empty()) c_.client.Settings.CurrencyCode = code;
        break;
      }
      case C::DbCurrencySign: {
        std::string sign = c_.session.AskCurrencySign(c_.client.Settings.CurrencySign);
        if (!sign.empty()) {
          c_.client.Settings.CurrencySign = sign;
          // The sign is held both in the client's settings and in the program state, and the two
          // must change together.
          p.CurrencySign = sign;
        }
        break;
      }

      case C::WindowCascade: view_.Cascade(); break;
      case C::WindowTile: view_.Tile(); break;
      case C::WindowToolbar: {
        toggles_.StripVisible = !toggles_.StripVisible;
        // A visible progress panel takes the strip's place, so the strip stays hidden until
        // EndProgress, which reads the same toggle. The current window is then fitted again in
        // height only, keeping its width.
        stripShown_ = toggles_.StripVisible && !progress_.Visible;
        view_.ToolbarChanged();
        int s = lists.WinSlot;
        if (s >= 1 && s <= listwin::WinSlotCount && lists.Slots[static_cast<size_t>(s)].SlotOpen == -1)
          FillClientArea(s, false);
        break;
      }
      case C::WindowMaximize: {
        int s = lists.WinSlot;
        // Slot 1 is left out, as in Resize: it is never stretched to the full width, though the
        // toolbar command above still fits its height.
        if (s >= 2 && s <= listwin::WinSlotCount && lists.Slots[static_cast<size_t>(s)].SlotOpen == -1)
          FillClientArea(s, true);
        break;
      }
      case C::WindowCloseBackground: CloseAllListWindows(true); break;
      case C::WindowCodeList:
        lists.HelpId = kHelpCodeList;
        c_.output.PickCode("Codelist", "", 3, p.settings.AccountRanges[4]);
        break;

      case C::HelpGeneral: {
        // The help id is put back afterwards, so that the context help command still opens the
        // topic of the screen the user was on.
        int saved = lists.HelpId;
        if (c_.help) c_.help->ShowHelp(kKeyF1, kHelpGeneral);
        lists.HelpId = saved;
        break;
      }
      case C::HelpContext:
        if (c_.help) c_.help->ShowHelp(kKeyF1, lists.HelpId);
        break;
      case C::HelpAbout:
        lists.HelpId = kHelpAbout;
        view_.ShowAbout(AboutText(p.settings.ProgramVersion, p.VersionText));
        break;
      case C::HelpSupport: SupportMe(); break;

      case C::PopupItem: PopupItem(index); break;

      default: break;  // titles and separators
    }
  } catch (const core::AppError& e) {
    c_.errors.ReportError(lists.ErrorContext(e.number(), 0, e.text()));
  }
}

// Changes to the code range, the detail or the date setting invalidate the ledger, so that it is
// not shown again with old settings, and then send keystrokes that bring the menu back up for a
// further choice. Display and print open the ledger screen instead.
void MainWindow::NominalItem(MenuCommand command) {
  listwin::ListContext& lists = c_.lists;
  ProgramState& p = c_.program;
  lists.HelpId = kHelpNominal;
  int codeLimit = p.settings.AccountRanges[4];
  auto detail = [&](int nlDetail, int nlMode) {
    p.NlDetail = nlDetail;
    p.NlMode = nlMode;
    listwin::InvalidateNominalLedger(lists);
    Send("%N{down 2}");
  };
  // The page setting is stored before the ledger is opened. Events are processed so that the
  // window is in place, and the key is then changed from the "open" left by OpenScreen to "print"
  // for a second dispatch to the same screen.
  auto print = [&](int separate) {
    p.NlSeparatePages = separate;
    OpenScreen(kNominalLedger);
    view_.ProcessEvents();
    lists.ScreenKey = "print";
    lists.ScreenId = kNominalLedger;
    listwin::DispatchScreen(lists);
  };
  switch (command) {
    case C::NominalFirstCode:
    case C::NominalLastCode: {
      bool first = command == C::NominalFirstCode;
      // A reference to the session value itself, so the assignment below changes the stored range.
      // A pick of 0 or less leaves the old code in place.
      int16_t& code = first ? p.session.NlFirstCode : p.session.NlLastCode;
      int chosen = c_.output.PickCode(first ? "Nominal: Select First code" : "Nominal: Select Last code",
                                      std::to_string(code), 3, codeLimit);
      if (chosen > 0) code = Clamp16(chosen);
      listwin::InvalidateNominalLedger(lists);
      Send(first ? "%N" : "%N{down}");
      break;
    }
    case C::NominalFull: detail(1, 1); break;
    case C::NominalSummarised: detail(2, 2); break;
    case C::NominalExcludeVatBank: detail(1, 3); break;
    case C::NominalDateSuppressed:
      // The setting takes the values 1 and 2, not 0 and 1; anything other than 2 becomes 2.
      p.NlDateSuppressed = p.NlDateSuppressed == 2 ? 1 : 2;
      listwin::InvalidateNominalLedger(lists);
      Send("%N{down 3}");
      break;
    case C::NominalDisplay: OpenScreen(kNominalLedger); break;
    case C::NominalPrint: print(0); break;
    case C::NominalPrintSeparate: print(1); break;
    default: break;
  }
}

// TbShownColumn is 0 for the code list, 1 for the current year and 2 or 3 for the comparatives.
// TbRowSelection is 1 with blank rows included, otherwise 3 for a column and 2 for the code list.
// TbGridStale must be set before the dispatch whenever either the column or an include changes
// what the rows hold.
void MainWindow::TrialBalanceItem(MenuCommand command) {
  listwin::ListContext& lists = c_.lists;
  ProgramState& p = c_.program;
  lists.ScreenId = kTrialBalance;
  // The management item below changes only the id and relies on this "open" key.
  lists.ScreenKey = "open";
  auto show = [&] {
    lists.ScreenId = kTrialBalance;
    lists.ScreenKey = "open";
    listwin::DispatchScreen(lists);
  };
  // The includes change what the trial-balance window shows: it is refreshed when it is
  // on the screen, and otherwise shows them the next time it opens.
  auto refreshWhenOpen = [&] {
    const listwin::SlotTables& t = lists.Slots[kTrialBalanceSlot];
    if (t.SlotOpen == -1 && t.SlotScreen == kTrialBalance) show();
  };
  switch (command) {
    case C::TbCurrent:
      // The stale mark is set only when another column was shown, and this has to be tested before
      // TbShownColumn is overwritten.
      if (lists.TbShownColumn != 1) lists.TbGridStale = 1;
      lists.TbShownColumn = 1;
      p.TbRowSelection = toggles_.TbIncludeBlank ? 1 : 3;
      show();
      break;
    case C::TbComparative2:
    case C::TbComparative3: {
      int k = command == C::TbComparative2 ? 2 : 3;
      if (k != lists.TbShownColumn) {
        lists.TbShownColumn = k;
        lists.TbGridStale = 1;
        if (c_.client.ComparativeMode == 1) c_.client.ComparativeMode = 2;
        auto& files = c_.client.TBColumnFiles;
        if (static_cast<int>(files.size()) <= k) files.resize(static_cast<size_t>(k) + 1);
        // An empty entry gets a default name from the year prefix: with prefix "X", column 2 gives
        // "+XTBC" and column 3 gives "+XTBP". A name already present is kept.
        if (files[static_cast<size_t>(k)].empty())
          files[static_cast<size_t>(k)] = "+" + c_.client.YearPrefix + "TB" + (k == 2 ? "C" : "P");
      }
      // The comparatives are shown without blank rows, so the toggle is cleared along with the
      // selection to keep the menu's tick in step with the window.
      toggles_.TbIncludeBlank = false;
      p.TbRowSelection = 3;
      show();
      break;
    }
    case C::TbCodelist:
      if (lists.TbShownColumn > 0) lists.TbGridStale = 1;
      lists.TbShownColumn = 0;
      p.TbRowSelection = toggles_.TbIncludeBlank ? 1 : 2;
      show();
      break;
    case C::TbManagement:
      lists.ScreenId = kTbManagement;
      listwin::DispatchScreen(lists);
      break;
    case C::TbIncludeNonAccounting:
      toggles_.TbIncludeNonAccounting = !toggles_.TbIncludeNonAccounting;
      lists.TbGridStale = 1;
      // The session value is 1 for included and 2 for not included, while the toggle is a bool;
      // both must be set, as the menu reads the toggle.
      p.session.TbIncludeNonAccounting = toggles_.TbIncludeNonAccounting ? 1 : 2;
      refreshWhenOpen();
      break;
    case C::TbIncludeCfLock:
      toggles_.TbIncludeCfLock = !toggles_.TbIncludeCfLock;
      lists.TbGridStale = 1;
      p.session.TbIncludeCfLock = toggles_.TbIncludeCfLock ? 1 : 2;
      refreshWhenOpen();
      break;
    case C::TbIncludeBlank:
      toggles_.TbIncludeBlank = !toggles_.TbIncludeBlank;
      // Once blank rows are switched off, the selection falls back to 3 when a column is shown and
      // 2 for the code list, matching what the show commands set.
      p.TbRowSelection = toggles_.TbIncludeBlank ? 1 : lists.TbShownColumn > 0 ? 3 : 2;
      lists.TbGridStale = 1;
      refreshWhenOpen();
      break;
    default: break;
  }
}

// Repeats until a year or a new period is set, the first question is left without a choice, or the
// control totals check fails. Both ways of changing the period set CurrentPeriod before
// recomputing the trial balance and rebuilding the caption.
void MainWindow::Period() {
  listwin::ListContext& lists = c_.lists;
  clientstore::ClientState& client = c_.client;
  for (;;) {
    if (lists.Slots[kEntryWindowSlot].SlotOpen == -1) {
      if (!c_.schedules.CheckControlTotals()) return;
      // The control totals were checked just above, so closing is told that the check is done and
      // does not ask again.
      listwin::CloseListWindow(lists, kEntryWindowSlot, listwin::EntryCheck::DoneByCaller);
    }
    lists.WinSlot = 0;
    int choice = c_.prompts.ChooseOptionFirst("Set Year or Period", "Year(all-schedules),Period(some-schedules),",
                                              kHelpPeriodChoice);
    if (choice == 1) {
      if (client.CurrentPeriod > 0) {
        client.CurrentPeriod = 0;
        c_.schedules.RecomputeTrialBalance();
        SetMainCaption();
      }
      return;
    }
    if (choice != 2) return;
    std::string present = client.CurrentPeriod > 0 ? std::to_string(client.CurrentPeriod) : std::string();
    std::optional<std::string> answer = c_.prompts.AskLine("Enter Period number", 2, present, kHelpPeriodNumber);
    if (!answer) continue;  // Esc: the Year or Period question again
    double n = std::nearbyint(LeadingNumber(*answer));
    // An empty answer reads as 0 and is refused, as is the period already set; ".6" rounds to 1
    // and is accepted. A refused answer beeps and starts again from the Year or Period question.
    if (n >= 1 && n <= 99 && static_cast<int>(n) != client.CurrentPeriod) {
      c_.schedules.HideTickedTotal();
      client.CurrentPeriod = static_cast<int>(n);
      c_.schedules.RecomputeTrialBalance();
      SetMainCaption();
      return;
    }
    c_.screen.Beep();
  }
}

// The checks run in order: entry totals, then no period set, then no unsaved changes. The last two
// explain themselves and bring the File menu back up. Every open list window is closed before the
// year changes, since its rows belong to the old year.
void MainWindow::YearEndItem(MenuCommand command) {
  listwin::ListContext& lists = c_.lists;
  if (lists.Slots[kEntryWindowSlot].SlotOpen == -1 && !c_.schedules.CheckControlTotals()) return;
  if (c_.client.CurrentPeriod > 0) {
    c_.dialogs.ShowMessage("Change Period to Year first", platform::kButtonsOk, "Year-end", kHelpManagement);
    Send("%F{down 2}");
    return;
  }
  if (c_.client.ChangeMark == "*") {
    c_.dialogs.ShowMessage("Data has changed. Must Save to disk or Quit", platform::kButtonsOk, "Year-end",
                           kHelpYearEnd);
    Send("%F{down 2}");
    return;
  }
  // The current year needs no change, so choosing it runs the checks above and nothing more.
  if (command == C::YearCurrent) return;
  for (int s = 1; s <= listwin::WinSlotCount; ++s)
    if (lists.Slots[static_cast<size_t>(s)].SlotOpen == -1) listwin::CloseListWindow(lists, s);
  if (command == C::YearChangeDate) {
    c_.session.ChangeYearEnd();
  } else {
    // 1 stands for the next year and 3 for the previous one, and the choice is left in the list
    // context as well as passed on.
    lists.Choice = command == C::YearNext ? 1 : 3;
    c_.session.YearEnd(lists.Choice);
  }
}

// Ends work on this client and asks for the next one, without closing the main window. File and
// quit saves first, lose changes drops the edits first, and plain quit goes straight to closing
// the windows.
void MainWindow::Quit(MenuCommand command) {
  clientstore::ClientState& client = c_.client;
  if (command == C::QuitFileAndQuit) {
    c_.session.SaveClientData();
    // The mark is the test of success: if it is still "*" after the save, nothing has been closed
    // yet and the client stays open as it was.
    if (client.ChangeMark == "*") return;  // the save was refused or failed
  } else if (command == C::QuitLoseChanges) {
    clientstore::LoseClientChanges(client);
  }
  CloseAllListWindows(false);
  c_.session.DeleteClientTempFiles();
  c_.schedules.HideTickedTotal();
  client.OpenRequest = 1;
  // Set directly rather than through SetMainCaption, which would build a caption from the client
  // being left.
  caption_ = "Tavora";
  view_.SetCaption(caption_);
  // The dropped changes no longer mark the File title while the picker is up.
  fileTitle_ = "&File" + client.ChangeMark;
  view_.SetFileTitle(fileTitle_);
  if (c_.schedules.MgmtSession() > 0) c_.schedules.MgmtEndSession();
  // The client's settings (currency code, e-mail, salutation, tagging, taxonomy, sign) are
  // written however the session ends, as at the window's close, before the lock is given
  // up; Lose changes has put back those whose editing counted as a change.
  TellAndGoOn([&] { WriteClientSettings(); });
  // The client is given up before the next one is asked for: a lock left behind would
  // keep everyone else out of it, this program included once another client is open.
  clientstore::ReleaseClientLock(client);
  c_.session.OpenClient();
}

void MainWindow::WriteSessionFile() {
  SessionValues& session = c_.program.session;
  WindowRect g = view_.Geometry();
  // The 16-bit values limit what can be remembered: a left edge or width beyond 32767 twips is
  // stored as 32767.
  session.MainWindowRect = {Clamp16(g.left), Clamp16(g.top), Clamp16(g.width), Clamp16(g.height)};
  session.ClientRef = c_.client.ClientRef;
  // The qualified name is needed, because inside the class the plain name finds this member and
  // hides the free function.
  shell::WriteSessionFile(core::JoinPath(c_.program.ProgramFolder, kSessionFile), session);
}

void MainWindow::WriteClientSettings() {
  // Nothing is written without a client, with the Edit title hidden, or with the window not
  // visible, so a session that never got as far as an open client does not write a settings file.
  if (c_.client.ClientRef.empty() || !titleVisible_[kTitleEdit] || !view_.IsVisible()) return;
  // The writer keeps the filing authorisation code protected; it is never written in clear.
  clientstore::WriteClientSettingsFile(
      core::ClientFilePath(c_.program.settings.ClientDataPath, c_.client.ClientRef, clientstore::kClientSettingsFile),
      c_.client.Settings);
}

// Unlike Trap, it reports the error whatever the TrapErrors setting, and it catches only AppError.
// It serves the closing steps, where one failure must not keep the later ones from running.
void MainWindow::TellAndGoOn(const std::function<void()>& step) {
  try {
    step();
  } catch (const core::AppError& e) {
    c_.errors.ReportError(c_.lists.ErrorContext(e.number(), 0, e.text()));
  }
}

// Returns false to keep the window open. With unsaved changes it refuses and sends the keys for
// the File menu's quit choices, unless the view reports that it has put the focus on a multi-line
// editor.
bool MainWindow::QueryUnload(bool userClosed) {
  if (c_.client.ChangeMark == "*") {
    if (!view_.FocusMultiLineEditor()) Send("%FQ");
    return false;
  }
  // Every write into the client folder comes before the lock is given up, so that no
  // other instance can open the client while its files are still being written.
  // The list windows go with the main window, each with its closing duties (the trial
  // balance's keyed comparatives, Configuration's settings).
  TellAndGoOn([&] { CloseAllListWindows(false); });
  // Runs after the list windows are closed, so that changes made up to the moment the layout
  // editor closes are included in the save.
  TellAndGoOn([&] { c_.formats.SaveLayoutIfChanged(); });
  TellAndGoOn([&] { WriteSessionFile(); });
  TellAndGoOn([&] {
    if (c_.schedules.MgmtSession() > 0) c_.schedules.MgmtEndSession();
  });
  TellAndGoOn([&] { WriteClientSettings(); });
  TellAndGoOn([&] { c_.session.DeleteClientTempFiles(); });
  clientstore::ReleaseClientLock(c_.client);
  view_.ProcessEvents();
  if (userClosed) view_.FocusStartWindow();
  return true;
}

void MainWindow::StripKeyPress(int character) {
  Trap("key", [&] {
    // Esc on the strip is the Alt key on its own: the menu bar goes into menu mode.
    if (character == 27) view_.EnterMenuMode();
  });
}

void MainWindow::Resize(bool normalState) {
  listwin::ListContext& lists = c_.lists;
  WindowRect g = view_.Geometry();
  // A very narrow window, as when minimised, is neither fitted nor remembered; MainWindowPlacement
  // would not use such a width either. With no current list window there is likewise nothing to
  // do, and the rectangle is not stored.
  if (g.width < 3000 || lists.WinSlot == 0) return;
  int s = lists.WinSlot;
  if (s >= 2 && s <= listwin::WinSlotCount && lists.Slots[static_cast<size_t>(s)].SlotOpen == -1)
    FillClientArea(s, true);
  // A maximised or minimised size does not replace the stored rectangle here, so the normal size
  // is kept while the window runs.
  if (normalState)
    c_.program.session.MainWindowRect = {Clamp16(g.left), Clamp16(g.top), Clamp16(g.width), Clamp16(g.height)};
}

// Callers check that the slot is in range and open. With fullWidth false only the position and
// height change. The new size has to be set before the resize call, which lays the window out from
// it.
void MainWindow::FillClientArea(int s, bool fullWidth) {
  listwin::ListWindow& w = c_.lists.Window(s);
  w.left = 0;
  w.top = 0;
  if (fullWidth) w.width = view_.ClientWidth();
  w.height = view_.ClientHeight();
  // As the window's own resize: it becomes the current window, or, while a box is up,
  // is only laid out.
  listwin::ListWindowResized(c_.lists, s);
}

void MainWindow::PaintToolbar(platform::Surface& strip, int widthTwips) {
  shell::PaintToolbar(strip_, strip, widthTwips, CopyrightText);
}

namespace {

// The layout line under the layout editor's cursor, split into the line work area;
// 0 when the cursor row shows no line.
int SplitCursorLine(formatting::FormattingState& f, listwin::ListContext& lists) {
  int row = lists.Slots[kLayoutEditorSlot].SlotRow;
  if (row < 0 || row >= static_cast<int>(f.RowMap.size())) return 0;
  int line = std::abs(f.RowMap[static_cast<size_t>(row)]);
  if (line < 1 || line >= static_cast<int>(f.LineTable.size())) return 0;
  // The line number left here tells StoreCursorLine which record to write, so a caller that
  // changes the attributes must have split the line first. When 0 is returned the work area still
  // holds whatever was split before.
  f.Work.CurrentLine = line;
  f.Work.LineText = f.LineTable[static_cast<size_t>(line)].Text;
  formatting::SplitLayoutLine(f.Work.LineText, f.Work.Cells, f.Work.Attrs);
  return line;
}

int CursorColumn(listwin::ListContext& lists) {
  int col = lists.Slots[kLayoutEditorSlot].SlotCol;
  // Brings the column into 1 to kLayoutColumns so that it can index the attributes: a SlotCol of 0
  // becomes 1.
  return col < 1 ? 1 : col > formatting::kLayoutColumns ? formatting::kLayoutColumns : col;
}

}  // namespace

// Font sets are numbered from 1. With no measuring surface, or a number outside the loaded sets,
// nothing is set and the surface keeps its earlier font.
void MainWindow::SetToolbarFont() {
  const core::FontState& fonts = c_.program.fonts;
  const int n = c_.lists.draw.ActiveFontSet;
  if (!c_.measuring || n < 1 || n > fonts.FontSetCount() || static_cast<size_t>(n) >= fonts.FontSets.size()) return;
  const core::FontSetEntry& set = fonts.FontSets[static_cast<size_t>(n)];
  c_.measuring->SetFont(listwin::FontSpecOf(set));
  c_.measuring->SetForeColour(set.Colour);
}

void MainWindow::ActivateLayoutEditor() {
  ShowCellStyleButtons(strip_);
  const int line = SplitCursorLine(c_.formatting, c_.lists);
  // The editor's text starts as the cursor line's stored text, or empty when the cursor row shows
  // no line.
  c_.lists.ScreenText = line ? c_.formatting.Work.LineText : std::string();
  ShowCellButtons();
  view_.ToolbarChanged();
}

void MainWindow::LeaveLayoutEditor() {
  HideCellStyleButtons(strip_);
  view_.ToolbarChanged();
}

void MainWindow::ShowCellButtons() {
  int line = SplitCursorLine(c_.formatting, c_.lists);
  // On a row without a line the buttons keep their last state rather than being cleared.
  if (line == 0) return;
  int col = CursorColumn(c_.lists);
  const auto& a = c_.formatting.Work.Attrs[static_cast<size_t>(col)];
  SetCellButtons(strip_, {col, a[1], a[2], a[3]}, c_.program.fonts);
  view_.ToolbarChanged();
}

// Checks that a list window is open and that the layout may be edited, then changes one attribute
// of the cell under the cursor. The focus goes back to the list window even when the edit is
// refused, because a click on the strip may have taken it.
void MainWindow::ApplyCellFormat(int choice) {
  listwin::ListContext& lists = c_.lists;
  formatting::FormattingState& f = c_.formatting;
  int s = lists.WinSlot;
  if (s < 1 || s > listwin::WinSlotCount || lists.Slots[static_cast<size_t>(s)].SlotOpen != -1) return;
  if (choice >= 1 && !c_.formats.CheckLayoutEditable()) {
    listwin::FocusListWindow(lists);
    return;
  }
  // Choices above 10 mean the same as those ten lower, so 13 acts as 3.
  if (choice > 10) choice -= 10;
  // Choice 0 prints: the current window's screen, row and column are copied into the request
  // before the dispatch. It skips the editable check above, since printing changes nothing.
  if (choice == 0) {
    lists.ScreenKey = "print";
    lists.ScreenId = lists.Slots[static_cast<size_t>(s)].SlotScreen;
    lists.CurRow = lists.Slots[static_cast<size_t>(s)].SlotRow;
    lists.CurCol = lists.Slots[static_cast<size_t>(s)].SlotCol;
    listwin::DispatchScreen(lists);
    return;
  }
  listwin::FocusListWindow(lists);
  // The cell formats work on the layout editor's cursor line only.
  if (s != kLayoutEditorSlot) return;
  int line = SplitCursorLine(f, lists);
  if (line == 0) return;
  int col = CursorColumn(lists);
  int a = CellAttributeOf(choice);
  int v = f.Work.Attrs[static_cast<size_t>(col)][static_cast<size_t>(a)];
  if (choice == 4) {
    view_.ShowStylePopup(BuildStyleMenu(c_.program.fonts.FontSetNames, f.Work.Attrs[static_cast<size_t>(col)][2]));
    return;
  }
  std::optional<int> n = NewCellAttribute(choice, v, col);
  // No value, or the value already there, ends the command before the line is stored, so the
  // section is not marked as changed for nothing.
  if (!n || *n == v) return;
  f.Work.Attrs[static_cast<size_t>(col)][static_cast<size_t>(a)] = *n;
  StoreCursorLine();
}

// Font set k is kept as style k + 7, so set 1 is stored as 8. Values up to 7 count as the standard
// style, which is stored as 0; choosing standard on a cell with style 5 therefore changes nothing.
void MainWindow::StyleItemClicked(int k) {
  listwin::ListContext& lists = c_.lists;
  formatting::FormattingState& f = c_.formatting;
  if (lists.WinSlot != kLayoutEditorSlot) return;
  if (SplitCursorLine(f, lists) == 0) return;
  int col = CursorColumn(lists);
  // A reference into the work area, so the assignment further down is what StoreCursorLine joins
  // into the line.
  int& style = f.Work.Attrs[static_cast<size_t>(col)][2];
  bool checked = k == 0 ? style <= 7 : style == k + 7;
  if (checked) return;
  if (!c_.formats.CheckLayoutEditable()) return;
  style = k == 0 ? 0 : k + 7;
  StoreCursorLine();
}

// Writes the work area back to the line it was split from, and needs SplitCursorLine to have
// succeeded just before. It then measures the line, refreshes the list, marks the section as
// changed and brings the buttons up to date.
void MainWindow::StoreCursorLine() {
  listwin::ListContext& lists = c_.lists;
  formatting::FormattingState& f = c_.formatting;
  auto& record = f.LineTable[static_cast<size_t>(f.Work.CurrentLine)];
  record.Text = formatting::JoinLayoutLine(f.Work.Cells, f.Work.Attrs);
  // The font set is chosen and put on the measuring surface before the height is measured; the
  // other way round, the line would be measured in the font used last.
  lists.draw.ActiveFontSet = lists.hooks->LayoutFontSet();
  SetToolbarFont();
  int height = c_.formats.MeasureLineHeight();
  // A measurement of 0 or less means the line could not be measured: its height stays.
  if (height <= 0 || height == record.RowHeight) {
    listwin::RefreshCurrentRow(lists);
  } else {
    // The height is capped at 32767 because it is stored in 16 bits. A new height moves the rows
    // below, so the row count is refreshed rather than the current row alone.
    record.RowHeight = static_cast<int16_t>(std::min(height, 32767));
    listwin::RefreshRowCount(lists);
  }
  // A section number outside the table marks nothing; otherwise this flag records that the
  // section's layout was edited.
  if (f.CurrentSection >= 1 && f.CurrentSection < static_cast<int>(f.LayoutChanged.size()))
    f.LayoutChanged[static_cast<size_t>(f.CurrentSection)] = 1;
  ShowCellButtons();
}

// The panel takes the toolbar strip's place. Events are processed after the change so that the
// panel is painted before the long work starts. Each call must be matched by EndProgress, which
// clears the busy state and brings the strip back.
void MainWindow::ShowProgress(const std::string& text) {
  progress_.Text = text;
  progress_.Visible = true;
  stripShown_ = false;
  progress_.BarWidth = 4 * c_.screen.TwipsPerPixelX();
  progress_.BarVisible = true;
  view_.ToolbarChanged();
  view_.ProcessEvents();
  c_.screen.SetBusy(true);
}

void MainWindow::UpdateProgressBar(double fraction) {
  listwin::ListContext& lists = c_.lists;
  // While every data schedule prints in one run, each schedule's own progress is a part
  // of the run's: the schedules before it are done.
  const int schedules = lists.Slot(kScheduleListSlot).SlotRowCount;
  if (lists.PrintRunIndex > 0 && schedules > 0) fraction = lists.PrintRunIndex * fraction / schedules;
  // Keeps the fraction within 0 to 1, so the bar cannot run past the panel. With a client width of
  // 10240, a fraction of 0.25 gives a bar of 2500 twips.
  progressFraction_ = std::max(0.0, std::min(1.0, fraction));
  progress_.BarWidth = static_cast<int>(std::lround(progressFraction_ * (view_.ClientWidth() - 240)));
  view_.ToolbarChanged();
}

void MainWindow::EndProgress() {
  c_.screen.SetBusy(false);
  progress_.Visible = false;
  progress_.BarVisible = false;
  // Taken from the toggle and not from an earlier value of stripShown_, so a toolbar command given
  // while the panel was up takes effect now.
  stripShown_ = toggles_.StripVisible;
  view_.ToolbarChanged();
}

void MainWindow::SupportMe() {
  const std::string& address = SupportAddress;
  bool https = core::LowerCase(address.substr(0, 8)) == "https://" && address.size() > 8 &&
               address.find_first_of(" \t\r\n") == std::string::npos;
  if (!https) {
    c_.dialogs.ShowMessage("The support address is not an https address:\r\n" + address, platform::kButtonsOk,
                           "Support Me", 0);
    return;
  }
  platform::OpenUrl(c_.processes, address);
}

void MainWindow::ShowMenuF4Popup(int x, int y) {
  try {
    // Built by the same function and from the same inputs as the menu bar, so both give the popup
    // the same entries. The format is not saved first, unlike in PrepareMenus.
    std::vector<MenuTitle> titles = BuildMainMenus(CurrentMenuInputs());
    view_.ShowPopupMenu(titles[kTitlePopup].items, x, y);
  } catch (const core::AppError& e) {
    c_.errors.ReportError(c_.lists.ErrorContext(e.number(), 0, e.text()));
  }
}

// Turns a popup item into text for the open entry box, depending on the cursor's column, and then
// enters it as if typed. It works only while the posting entry is both the current window and the
// current screen.
void MainWindow::PopupItem(int k) {
  listwin::ListContext& lists = c_.lists;
  if (lists.WinSlot != listwin::kPostingEntrySlot || lists.ScreenId != listwin::kPostingEntryScreen) return;
  listwin::PickListModel* popup = lists.OpenEntryPopup;
  // No value means that there is nothing to enter, which differs from an empty text: an empty text
  // clears the box and is still entered.
  std::optional<std::string> text;
  auto pick = [&](const char* caption, int filter) {
    const std::string search = popup ? popup->Text() : std::string();
    const int code = c_.output.PickCode(caption, search, filter, c_.program.settings.AccountRanges[4]);
    // A pick of 0 or less leaves the text unset, so a cancelled code list changes nothing in the
    // entry.
    if (code > 0) text = std::to_string(code);
  };
  // An automation switch that is on is turned off here and the entry stays open; one
  // that is off is turned on by the entry screen itself when it receives "A".
  schedules::ScheduleEditorFlags* flags = c_.schedules.EditorFlags();
  // Takes a pointer to the flag's member, so one lambda serves every column. With no editor flags
  // at hand, the switch counts as off and "A" is sent.
  auto toggle = [&](std::string schedules::ScheduleEditorFlags::*flag) {
    if (flags && flags->*flag == "1") (flags->*flag).clear();
    else text = "A";
  };
  using F = schedules::ScheduleEditorFlags;
  switch (lists.CurCol) {
    case 1:
      if (k == 4) text = "";
      if (k == 5 && flags) flags->NarrativeColumnAuto.clear();
      if (k == 6) text = "C";
      if (k == 7) toggle(&F::DateColumnAuto);
      break;
    case 2:
      if (k == 1) pick("Previously used codes this year and last", 2);
      if (k == 2) pick("Choose from Codelist", 3);
      if (k == 3) text = "";
      // Here both directions go through the entry screen: "C" is sent when the switch is on and
      // "A" when it is off.
      if (k == 4) text = flags && flags->CodeColumnAuto == "1" ? "C" : "A";
      break;
    case 3:
      if (k == 2) text = ".001";
      if (k == 3) text = "";
      if (k == 4) text = "-";
      break;
    case 4:
      if (k == 2) text = "V";
      if (k == 4) toggle(&F::VatColumnAuto);
      break;
    case 6:
    case 7:
      if (k == 2) text = "";
      if (k == 3) text = "B";
      if (k == 4) text = "C";
      if (k == 5) toggle(&F::NarrativeColumnAuto);
      break;
    default: break;
  }
  // The box is tested again here, because the code list may have been open in between and the box
  // may have closed.
  if (!text || !popup || popup->Closed()) return;
  // The text goes in first, the caret is put at its end, and Enter then hands it to the entry
  // screen; Enter must come last, or the old text would be taken.
  popup->SetText(*text);
  popup->SetSelection(static_cast<int>(text->size()), 0);
  popup->PressEnter();
}

}  // namespace shell
