#pragma once
// The list-window contract: the values a screen procedure and the framework exchange,
// the 15 window slots with their per-slot tables, the column description and the
// tool-bar key string, and the dispatcher that calls a screen procedure by its id.
//
// A screen procedure takes the one `ListContext` and nothing else. On every call it
// first sets ScreenId and WinSlot to its own, then acts on ScreenKey: "open" declares
// and opens its window, the empty key asks for the text of cell (CurRow, CurCol) in
// ScreenText, and the key events ("rtn", "esc", "ins", "del", "f2", "f4" ...) act on the
// cursor cell. An event it does not know is ignored.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Error.h"
#include "listwin/Dialogs.h"
#include "listwin/ErrorReport.h"
#include "listwin/Keystrokes.h"
#include "listwin/RowStore.h"
#include "listwin/Window.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "core/ProgramState.h"

namespace listwin {

inline constexpr int WinSlotCount = 15;
inline constexpr int kMaxColumns = 30;

// The tables of one window slot (entry 0 belongs to no window).
struct SlotTables {
  int SlotScreen = 0;
  int SlotOpen = 0;  // 0 never created, -1 open, 1 closed by the user
  std::string SlotKeys;
  int SlotMode = 0;      // 0: Delete sends nothing; 2, 3: the height follows the rows
  int SlotSpareRow = 0;  // 1: an empty row follows the last
  int SlotFirstRow = 1;
  int SlotRowCount = 0;
  int SlotColCount = 0;
  // [0][c] width of column c, [1][c] its left edge in the grid (twips); the left edge of
  // column SlotColCount + 1 is the right edge of the last column.
  std::array<std::array<int, kMaxColumns + 2>, 2> SlotColumns{};
  std::array<std::string, kMaxColumns + 1> SlotAlign;
  std::array<std::string, kMaxColumns + 1> SlotHeading;
  int SlotRowHeight = 0;
  int SlotColCursor = 0;
  int SlotRow = 0, SlotCol = 0;
  int SlotScrollRow = 0, SlotScrollCol = 0;
  int SlotMinCol = 1;  // the first column the cursor may reach (SlotFirstCol)
  // The first row shown and the last row shown whole, and the same two as they were at
  // the end of the last paint (SlotPaintedTop, SlotPaintedBottom); SlotShownBottom 0
  // makes the next scroll paint every visible row again.
  int SlotTopRow = 0, SlotBottomRow = 0;
  int SlotShownTop = 0, SlotShownBottom = 0;
  int SlotLeftCol = 1;  // the first column shown
  std::array<int, 4> SlotHeadingRect{};  // left, top, width, height in pixels

  int LastRow() const { return SlotRowCount + SlotSpareRow; }
  int Width(int c) const { return SlotColumns[0][static_cast<size_t>(c)]; }
  int Left(int c) const { return SlotColumns[1][static_cast<size_t>(c)]; }
};

// ---- ColumnSpec ----
// Fields each ended by a comma, read three at a time: alignment, heading, width in
// characters (a decimal fraction is allowed). The first triple is column 0 and not
// used. Widths become twips by the character width, rounded with halves to even.
struct ParsedColumns {
  int SlotColCount = 0;
  std::array<std::array<int, kMaxColumns + 2>, 2> SlotColumns{};
  std::array<std::string, kMaxColumns + 1> SlotAlign;
  std::array<std::string, kMaxColumns + 1> SlotHeading;
};
// Columns after the 30th are not read.
ParsedColumns ParseColumnSpec(std::string_view columnSpec, int charWidth);

// ---- KeyString ----
// 14 characters, one per tool-bar button: button n shows when character n is not "0"
// and sorts at or below "Z"; "L" at position 13 gives a column cursor. An empty key
// string hides every button and the column heading strip. A missing position hides.
bool KeyButtonShown(std::string_view keyString, int n);
bool KeyColumnCursor(std::string_view keyString);
// The keystroke that button n (1..14) sends to the grid, and its caption or tool tip.
const char* ButtonKeystroke(int n);
const char* ButtonCaption(int n);

// ---- Screen ids ----
struct ScreenIdEntry {
  int id;
  const char* procedure;
  int slot;          // 0: opens no window of its own
  const char* name;  // what the user knows the screen as
};
// The 35 screens of the program, by id.
extern const std::array<ScreenIdEntry, 35> ScreenIds;
const ScreenIdEntry* FindScreenId(int id);

struct ListContext;
class PickListModel;
struct PromptVariables;
class CellEditHooks;
class CellEditorDisplay;

// ---- In-place cell editing: what each list window keeps for its two editors ----
// A text box of the editors: its text, caret (0-based, before the character) and the
// start of its selection (the caret when nothing is selected).
struct EditBoxState {
  std::string text;
  int caret = 0;
  int selectionStart = 0;
  bool visible = false;
  Rect rect;  // twips, in the window's inner area
  int maxLength = 3000;
  bool infoBackground = false;  // the system info-background colour, else white
  platform::FontSpec font;
};
struct CellEditState {
  std::string EditStartText;  // the entry line's text when the multi-line editor opened
  int CaretBefore = 0;        // the multi-line editor's caret before the latest change
  bool RowHeightChanged = false;
  bool FilterBusy = false;
  bool ChangeArmed = false;
  EditBoxState Text2;            // the multi-line editor
  int Text1Caret = 0;            // the entry line's caret, selection start and look
  int Text1SelectionStart = 0;
  bool Text1InfoBackground = false;
  int Text1MaxLength = 3000;
  LabelState LabelH;             // the prompt label
  std::array<ButtonState, 3> Cmd{};  // "Cancel", "Menu F4", "Enter"
  bool editing = false;          // an edit runs (the edit buttons' place is taken)
  int rowHeight = 0;             // the working row height, twips
};

class PrintDialog;
using ScreenProcedure = std::function<void(ListContext&)>;

// Shared drawing state of the row painter and the formed-line drawers. Twips.
struct DrawState {
  int DrawX = 0, DrawY = 0, DrawOriginX = 0;
  int DrawPicIndex = 0;  // 0 the grid, 3 the subtitle panel
  int ActiveFontSet = 1;
  int PrintingOn = 0;    // 1: drawing goes to the printer
  int PrinterY = 0;      // the printer's current y while printing
  std::array<std::array<int, 4>, kMaxColumns + 1> CellAttrs{};
  int CellX = 0, CellWidth = 0;
  int WrapLineHeight = 0, WrapLineCount = 0;
  int NextFilledColumn = 0, LineColumnCount = 0;
  int JustifyText = 0;   // 1 "Right&left", 0 "Left-only"
  std::vector<std::string> CellTags{"", ""};
  int SpaceWidth = 0;      // a blank in font set 1
  int SignDigitWidth = 0;  // CurrencySign & "0" in the grid's font
  // The accounts drawing (formed lines on the page view, the layout editor and the
  // printer). CellX is where a wrapped text's lines start (WrapLeft), LineColumnCount
  // the row's column count (WrapColumnCount) and NextFilledColumn the first column the
  // current cell does not span (NextColumn).
  int DrawnRow = 0;        // the row being drawn: a page row in the page view
  // The Format Contents entry whose page settings the page view has loaded (-1 none, 0
  // reload with the next row: another user left the column tables in its own units).
  int DrawnContents = -1;
  int RuleY = 0;           // y of the rule being drawn
  int RunningY = 0;        // a row's top while it is worked out; a column rule's length
  // MarkWidths(1) the width of ")" and (2) of the currency sign in the layout font on
  // the target, measured for MarkFontSet (0: not yet) on a printer or not (MarkOnPrinter).
  std::array<int, 3> MarkWidths{};
  int MarkFontSet = 0;
  bool MarkOnPrinter = false;
};

// What the list windows call in the subsystems above them. The program answers every
// pure hook; the others have the framework's own answer (or, for the formed pages, the
// answer of a window with no accounts), which the accounts formatting replaces.
class ListWindowHooks {
 public:
  virtual ~ListWindowHooks() = default;
  // Accounts rendering: draws display row CurRow of the layout editor (slot 12) or the
  // page view (slot 13).
  virtual void DrawFormedLine(ListContext&) {}
  // Accounts formatting: the height of row r of slot 12 (its layout line) or 13 (its
  // page-map row); the default is the slot's row height.
  virtual int FormedRowHeight(ListContext& ctx, int slot, int row);
  // Page view: the Format Contents entry of a page row (0 none, negative a header),
  // that entry's file name and description, and the text of the formed line.
  struct PageRow {
    int contentsIndex = 0;
    std::string fileName, description, lineText;
  };
  virtual PageRow PageRowInfo(int row) { return {}; }
  virtual void LoadPageSettings(ListContext&, int contentsIndex) {}
  virtual int PageCount() { return 0; }
  virtual int PageLastRow(int page) { return 0; }  // PageTable(0, page)
  // The usable width of an accounts page (twips); the default is the program state's.
  virtual int MaxPageWidth(ListContext& ctx);
  // Layout editor: the display text of a cell (without its tags), whether the layout
  // may be changed (the check shows its own messages), storing a pasted cell (marks the
  // section changed, joins and measures the line), and the cursor cell's editor, tag
  // label and toolbar state.
  virtual std::string LayoutCellText(ListContext&, int row, int col) = 0;
  virtual bool CheckLayoutEditable(ListContext&) = 0;
  virtual void StoreLayoutCell(ListContext&, int row, int col, const std::string& text) = 0;
  virtual void ShowLayoutCell(ListContext&) = 0;
  // Tagging: the one-line description of a tag string that the layout editor's tag
  // label shows.
  virtual std::string DescribeTag(const std::string& tag) = 0;
  virtual std::string AccountsStandardCode() { return {}; }
  virtual int LayoutFontSet() = 0;
  // Schedules: the status line under the posting-entry window (slot 5).
  virtual void ShowStatusLine(ListContext&) = 0;
  // Client store: the height of the Database row decoded into LineCells; the default
  // wraps each cell in font set 1 and takes the tallest plus two pixels.
  virtual int MeasureDatabaseRow(ListContext& ctx);
  // Trial balance: the account code of a row of slot 2 (below 1: no code).
  virtual int TbRowCode(int row) = 0;
  // Dialogs: the Menu F4 popup opened below the edit buttons at (x, y) twips.
  virtual void ShowMenuF4Popup(ListContext&, int x, int y) = 0;
  // Accounts rendering: the scroll painter; the default is the framework's own.
  virtual void ScrollWindow(ListContext& ctx);
  // Closing a window, by the user or by the program. Cell editing: whether the multi-line cell editor
  // `Text2` is open (a window with it open may not close).
  virtual bool CellEditorOpen(ListContext& ctx);
  // Trial balance: writes the summaries of altered comparative columns.
  virtual void SaveTBSummaries(ListContext&) = 0;
  // Configuration: writes the settings and the font sets files.
  virtual void SaveSettings(ListContext&) = 0;
  virtual void SaveFontSets(ListContext&) = 0;
  // Shell: gives the focus to the start window.
  virtual void FocusStartWindow(ListContext&) = 0;
  // Code-list comparer and account code entry lister: drop their working lists.
  virtual void ClearCodeListCompare(ListContext&) = 0;
  virtual void ClearEntryLister(ListContext&) = 0;
  // Posting entries: `ChangeMark` (" " when nothing is unsaved), closing the
  // find-and-replace window `FrmRep`, and the control-total check, which shows its own
  // message and answers `Choice` (1: keep the window open).
  virtual std::string ChangeMark() = 0;
  virtual void CloseFindReplace(ListContext&) = 0;
  virtual int CheckControlTotals(ListContext&) = 0;
  // Format Contents: the open format (0 none).
  virtual int CurrentFormat() = 0;
  // Layout editor: offers to save a changed layout; the main window's normal toolbar.
  virtual void SaveLayoutIfChanged(ListContext&) = 0;
  virtual void PaintToolbar(ListContext&) = 0;
  // Layout editor made active: the main window's strip becomes the cell-style strip and
  // the text of the layout line under the cursor goes into ScreenText.
  virtual void LayoutEditorActivated(ListContext&) = 0;
  // Nominal ledger: closes its work file (file number 3).
  virtual void CloseNominalLedgerFile(ListContext&) = 0;
  // Layout editor: re-measures every line of the edited section after a column width
  // changed, since wrapping depends on the widths.
  virtual void MeasureLayoutSection(ListContext&) = 0;
  // Tagging: the tag window for the cell (row, col), placed from the press at (x, y)
  // twips on the grid; the first tag is selected when selectFirst is set.
  virtual void OpenTagPopup(ListContext&, int row, int col, int x, int y, bool selectFirst) = 0;

  // List printing. The main window's progress panel (`ShowProgress` with
  // `ProgressText`, `UpdateProgressBar` with `ProgressFraction` 0..1, `EndProgress`),
  // and the open client for the client line of a printed list (`YearCode` "ddmmyy",
  // empty when no year is open); the default takes the reference and the name from the
  // program state, with no year.
  virtual void ShowProgress(ListContext&, const std::string& text) = 0;
  // Before a list's print dialog: where a printout to a file goes.
  virtual void PreparePrintOutput(ListContext&) = 0;
  virtual void UpdateProgressBar(ListContext&, double fraction) = 0;
  virtual void EndProgress(ListContext&) = 0;
  struct PrintedClient {
    std::string ClientRef, YearCode, ClientName;
  };
  virtual PrintedClient OpenClient(ListContext& ctx);
};

// The hooks of a list framework that no program has joined (the framework on its own,
// and tests): every service above the framework does nothing. `Detached<B>` gives the
// hooks class B those answers for every hook B leaves open; tests derive their fakes
// from it.
template <class Base = ListWindowHooks>
class Detached : public Base {
 public:
  using Base::Base;
  std::string LayoutCellText(ListContext&, int row, int col) override { return {}; }
  bool CheckLayoutEditable(ListContext&) override { return false; }
  void StoreLayoutCell(ListContext&, int row, int col, const std::string& text) override {}
  void ShowLayoutCell(ListContext&) override {}
  std::string DescribeTag(const std::string& tag) override { return tag; }
  int LayoutFontSet() override { return 2; }
  void ShowStatusLine(ListContext&) override {}
  int TbRowCode(int row) override { return 0; }
  void ShowMenuF4Popup(ListContext&, int x, int y) override {}
  void SaveTBSummaries(ListContext&) override {}
  void SaveSettings(ListContext&) override {}
  void SaveFontSets(ListContext&) override {}
  void FocusStartWindow(ListContext&) override {}
  void ClearCodeListCompare(ListContext&) override {}
  void ClearEntryLister(ListContext&) override {}
  std::string ChangeMark() override { return " "; }
  void CloseFindReplace(ListContext&) override {}
  int CheckControlTotals(ListContext&) override { return 0; }
  int CurrentFormat() override { return 0; }
  void SaveLayoutIfChanged(ListContext&) override {}
  void PaintToolbar(ListContext&) override {}
  void LayoutEditorActivated(ListContext&) override {}
  void CloseNominalLedgerFile(ListContext&) override {}
  void MeasureLayoutSection(ListContext&) override {}
  void OpenTagPopup(ListContext&, int row, int col, int x, int y, bool selectFirst) override {}
  void ShowProgress(ListContext&, const std::string& text) override {}
  void PreparePrintOutput(ListContext&) override {}
  void UpdateProgressBar(ListContext&, double fraction) override {}
  void EndProgress(ListContext&) override {}
};
using DetachedListHooks = Detached<>;

// Services the framework uses; every member is set before a window opens.
struct ListServices {
  Dialogs* dialogs = nullptr;
  platform::Screen* screen = nullptr;
  platform::Clipboard* clipboard = nullptr;
  KeySender* keys = nullptr;
  WindowHost* host = nullptr;
  HelpHandOff* help = nullptr;  // may be null: F1 does nothing
};

// The list-window state of the program: one copy, seen by every screen and every part
// of the framework.
struct ListContext {
  ListContext(core::ProgramState& state, ListServices services);
  ListContext(const ListContext&) = delete;
  ListContext& operator=(const ListContext&) = delete;

  core::ProgramState& program;
  ListServices services;
  DetachedListHooks defaultHooks;
  ListWindowHooks* hooks = &defaultHooks;

  // The shared values of the contract.
  std::string ScreenKey;
  std::string ScreenText;
  int ScreenId = 0;
  int WinSlot = 0;
  int CurRow = 0;
  int CurCol = 0;
  int StartRow = 0;
  std::string WinCaption;
  std::string WinSubtitle;
  std::string WinLabel1, WinLabel2;
  std::string ColumnSpec;
  int HelpId = 0;
  int EditorStartColumn = 1;
  int Choice = 0;  // general loop value; the column of a cell being drawn wrapped
  // Set by a screen that asks again after refusing an answer: the next line asked (the
  // prompt bar's or the cell entry popup's) shows its text selected, so that the next
  // keys replace it rather than add to it, and a key that moves the caret keeps it to
  // edit. The line clears it when it opens.
  bool PromptTextRefused = false;

  // The pickers' variables. CodeFilter: 2 codes with a figure this year or last, 4
  // calculated codes, 3 (any other) all. CodeLimit, the highest code listed, is also the
  // highest code a typed account code may name. The choice list shows ChoiceCaption as
  // its title and ChoiceLabel as its prompt; the file picker the other way round.
  std::string CodeSearch;
  int CodeFilter = 3;
  int CodeLimit = 0;
  std::string ChoiceCaption;
  std::string ChoiceLabel;

  std::array<SlotTables, WinSlotCount + 1> Slots;
  std::array<ListWindow, WinSlotCount + 1> ListWindows;

  // Cells of the row being drawn, decoded or worked on (1..30), and the drawing state.
  std::vector<std::string> LineCells = std::vector<std::string>(kMaxColumns + 1);
  DrawState draw;
  platform::Surface* Printer = nullptr;  // while PrintingOn is 1

  // Row stores of tables 14..16 and their TableInfo.
  RowStoreShared rowShared{LineCells};
  std::array<std::unique_ptr<ccz>, kLastRowStore + 1> RowStores;
  ccz* RowStore(int table);  // null when the table has no store

  // Above 0 while one of the program's modal boxes is up (see ModalBox).
  int ModalDepth = 0;
  // Windows laid out while a box was up, whose rows are still to be painted, and
  // whether their repaint has been put off until the present event is over.
  std::array<bool, WinSlotCount + 1> HeldWindows{};
  bool HeldRepaintQueued = false;

  // The off-screen picture the scroll painter shifts the painted rows through, made
  // from the grid's surface and sized to the grid when used; null until then.
  std::unique_ptr<platform::Surface> BitPic;
  // The page view's horizontal scroll bar value at its last scroll (twips).
  int PageViewScrollX = 0;

  int PrintRunState = 0;  // 0 none, 1 printing, 2 halt asked
  int NlRebuild = 0;      // the nominal ledger's work file must be rebuilt
  int TbGridStale = 0;    // the trial-balance grid must be rebuilt
  int TbShownColumn = 0;  // trial-balance column shown in slot 2; 0 the code list
  int MeasuredHeight = 0;

  // ---- In-place cell editing ----
  int EditEndKey = 0;          // 13 Enter, 27 Esc, 38 Up, 40 Down; 0 when the edit started
  int EditMaxLength = 3000;
  int EditLineBreaks = 0;      // -1: the cell may hold line breaks
  std::string EditStartCell;   // the cell's stored text when the edit started
  std::string PendingEditChar; // typed on the layout editor's grid over column 2
  int EditCheckBusy = 0;       // -1 while the layout-editable check runs
  int NarrowColumnWidth = 400; // twips: a cell this narrow or narrower uses the entry line
  std::vector<std::string> MarkerTags{"", ""};  // 1-based lists (entry 0 unused), never empty
  std::vector<int> MarkerPositions{0, 0};
  int CurrentTagIndex = 0;
  std::array<CellEditState, WinSlotCount + 1> CellEdits{};
  PromptVariables* Prompts = nullptr;      // PromptText and PromptMaxLen of an edit
  CellEditHooks* EditHooks = nullptr;      // null: the defaults of CellEditing.h
  CellEditorDisplay* Editors = nullptr;    // null: no editor is shown anywhere

  // Spacing in twips, set from the screen's pixels.
  int PanelGap = 0, ButtonGap = 0, GridMargin = 0;

  // The "Menu F4" context menu of the cell entry popup and the list windows' edit
  // buttons: captions 1..F4MenuSize, the items shown and the items enabled. And the entry
  // popup while it is open (null otherwise), whose text the main window's Popup items set.
  int F4MenuSize = 8;
  std::array<std::string, 9> F4MenuItems;
  int F4MenuCount = 0;
  int F4MenuEnabled = 0;
  PickListModel* OpenEntryPopup = nullptr;
  // ---- List printing ----
  // The printer, the print dialog and the clock of the product line's time ("hh:mm";
  // null: the local time). No printer or dialog: nothing is printed.
  platform::Printer* ListPrinter = nullptr;
  PrintDialog* PrintDialogs = nullptr;
  std::function<std::string()> PrintClock;
  // The job's state, kept between its pages and between the lists of a run.
  int ListPageNumber = 0;
  int ListHeaderState = 0;  // 0 page header due, 1 column headings due, 2 rows
  int PrintLineHeight = 0;  // twips
  int PrintFooterHeight = 0;
  int PrintPageBottom = 0;
  // 0 a single list; 1, 2 ... the lists of a run: while every data schedule prints in
  // one run, the number of the schedule printing (PrintRunSchedule).
  int PrintRunIndex = 0;
  int ControlRowUsed = 0;   // a screen answered a control row with something to print
  // The last printer error passed over while TrapErrors is 1 (0: none), and whether the
  // job has reported one.
  int PrintErrNumber = 0;
  std::string PrintErrText;
  bool PrintErrorShown = false;

  // The slot's tables; throws AppError 9 outside 0..15.
  SlotTables& Slot(int s);
  SlotTables& Current() { return Slot(WinSlot); }
  ListWindow& Window(int s);

  // Screen procedures by id; a screen registers itself once at start.
  void RegisterScreen(int id, ScreenProcedure procedure);
  std::map<int, ScreenProcedure> screens;

  // The values an error report reads, from the contract as it stands.
  ErrorVariables ErrorContext(int errNumber, int errLine, const std::string& text = {}) const;
};

// Counts a modal box of the program as up for as long as it lives. While a box is up,
// window events (a resize, an activation) lay their windows out but call no screen
// procedure: the screen that asked the question is still in the middle of its call, and
// the shared values are its own.
class ModalBox {
 public:
  explicit ModalBox(ListContext& ctx) : ctx_(ctx) { ++ctx_.ModalDepth; }
  ~ModalBox() { --ctx_.ModalDepth; }
  ModalBox(const ModalBox&) = delete;
  ModalBox& operator=(const ModalBox&) = delete;

 private:
  ListContext& ctx_;
};

// True while one of the program's boxes or any modal window of the desktop is up.
bool BoxUp(const ListContext& ctx);

// Keeps the shared values of the contract that a window event may change on its way
// (the current slot and screen, the event, the cell and its text, the help topic) and
// puts them back when it goes.
class KeptContract {
 public:
  explicit KeptContract(ListContext& ctx);
  ~KeptContract();
  KeptContract(const KeptContract&) = delete;
  KeptContract& operator=(const KeptContract&) = delete;

 private:
  ListContext& ctx_;
  std::string screenKey_, screenText_;
  int screenId_, winSlot_, curRow_, curCol_, helpId_;
};

// Calls the screen procedure of ScreenId with the contract as the caller left it. An id
// with no procedure shows "s1700 No entry for <id>" (title "s1700", help 7060). Does
// nothing while a box is up (see ModalBox).
void DispatchScreen(ListContext& ctx);

// Reports an error that stopped a screen procedure, with the screen's own id and slot
// current again (a file error names its file; error 53 reads "File not found").
void ReportScreenError(ListContext& ctx, int screenId, int slot, const core::AppError& error);

// Opens the screen of `id`: its procedure called with ScreenKey "open".
void OpenScreen(ListContext& ctx, int id);

// "<name> is not available yet.": what a screen that is not built yet says.
std::string NotAvailableText(const std::string& name);
// Registers, under every id of ScreenIds that has no procedure yet, a stand-in that
// answers "open" by saying that the screen is not available yet (titled with its name,
// help topic its id) and ignores every other event. A screen registered afterwards
// replaces its stand-in.
void RegisterStandInScreens(ListContext& ctx);

// Empties WinSubtitle, WinLabel1 and WinLabel2.
void ClearSubHeadings(ListContext& ctx);

// Sends a key event to the screen of the current slot as the keys do: ScreenKey = key,
// CurRow and CurCol the cursor.
void SendEvent(ListContext& ctx, const std::string& key);

// Asks the screen of the current slot for the text of (row, col); the answer is left in
// ScreenText and returned.
std::string CellText(ListContext& ctx, int row, int col);

}  // namespace listwin
