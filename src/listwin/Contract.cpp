/*
 * Carries requests between the list framework and the screens through one shared ListContext. A
 * caller sets ScreenId and WinSlot, a helper such as SendEvent or CellText fills in the key and
 * cell, and DispatchScreen looks the id up in the context's screens map and runs the procedure
 * found there. Answers come back in the same shared fields, so a nested call overwrites what an
 * outer one left unless a KeptContract restores it. The rest parses column and key strings, holds
 * the table of screen ids and supplies default hook answers.
 */
#include "listwin/Contract.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "listwin/CellEditing.h"
#include "listwin/ListWindow.h"
#include "listwin/RowPainter.h"

namespace listwin {
namespace {

// The numeric value at the start of a field: blanks, a sign, digits and one decimal
// point; an empty or non-numeric field is 0.
double FieldValue(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  double sign = 1;
  // Reading the sign also steps past it, so the digit loop starts on the first digit.
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) sign = field[i++] == '-' ? -1 : 1;
  double value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  if (i < field.size() && field[i] == '.') {
    double scale = 0.1;
    // Each decimal digit weighs a tenth of the one before: "12.5" gives 12, then adds 5 * 0.1.
    // Reading stops at the first other character, so "3.2x" is 3.2.
    for (++i; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, scale /= 10)
      value += (field[i] - '0') * scale;
  }
  return sign * value;
}

// Indexed by button number with entry 0 as a placeholder; the caption table below uses the same
// index, so the two must be changed together.
constexpr const char* kButtonKeys[15] = {"",        "{PgUp}", "{Home}",  "{Insert}", "{Up}",
                                         "{f4}",    "{f2}",   "{Esc}",   "{PgDn}",   "{End}",
                                         "{Delete}", "{right}", "{down}", "{left}",  "{Enter}"};
constexpr const char* kButtonCaptions[15] = {"",       "Page Up", "Home",   "Insert", "",
                                             "Menu F4", "Edit F2", "OK Esc", "Page Down", "End",
                                             "Delete", "",        "",       "",       "Enter"};

}  // namespace

// With charWidth 100, ",,,L,Code,8,R,Amount,12.5," skips the first triple, then gives column 1
// width 800 at left edge 0 and column 2 width 1250 at 800. The left edge of column 3 becomes 2050,
// the grid's right edge, and SlotColCount is 2.
ParsedColumns ParseColumnSpec(std::string_view columnSpec, int charWidth) {
  ParsedColumns out;
  int state = 0;  // 0 alignment, 1 heading, 2 width
  int column = 0;
  size_t start = 0;
  // A field counts when its comma is found, so text after the last comma is dropped.
  for (size_t comma = columnSpec.find(','); comma != std::string_view::npos;
       start = comma + 1, comma = columnSpec.find(',', start)) {
    std::string_view field = columnSpec.substr(start, comma - start);
    // Stops before column 31 would index past SlotAlign and SlotHeading. Column 30 still writes
    // left edge 31, for which SlotColumns has room.
    if (column > kMaxColumns) break;
    if (column >= 1) {
      auto c = static_cast<size_t>(column);
      if (state == 0) out.SlotAlign[c] = std::string(field);
      if (state == 1) out.SlotHeading[c] = std::string(field);
      if (state == 2) {
        out.SlotColumns[0][c] = static_cast<int>(std::nearbyint(FieldValue(field) * charWidth));
        // Left edges build on the previous column, starting from the zero that column 1 gets by
        // initialization.
        out.SlotColumns[1][c + 1] = out.SlotColumns[1][c] + out.SlotColumns[0][c];
      }
    }
    // A column is complete once its width is read; a trailing partial triple may leave an
    // alignment or heading behind but is not counted.
    if (state == 2) ++column;
    state = (state + 1) % 3;
  }
  // column is one past the last complete triple, and still 0 when there was none, hence the lower
  // bound.
  out.SlotColCount = std::max(column - 1, 0);
  return out;
}

bool KeyButtonShown(std::string_view keyString, int n) {
  if (n < 1 || static_cast<size_t>(n) > keyString.size()) return false;
  // Unsigned, so that bytes above 127 sort after 'Z' and hide the button instead of comparing as
  // negative.
  auto ch = static_cast<unsigned char>(keyString[static_cast<size_t>(n) - 1]);
  return ch != '0' && ch <= 'Z';
}

// The same character also decides button 13: 'L' sorts below 'Z', so it shows that button as well.
bool KeyColumnCursor(std::string_view keyString) { return keyString.size() >= 13 && keyString[12] == 'L'; }

const char* ButtonKeystroke(int n) { return n >= 1 && n <= 14 ? kButtonKeys[n] : ""; }
const char* ButtonCaption(int n) { return n >= 1 && n <= 14 ? kButtonCaptions[n] : ""; }

// Many entries share slot 1, so a slot number does not identify a screen; the id does.
const std::array<ScreenIdEntry, 35> ScreenIds = {{
    {1010, "FormatContentsScreen", 9, "Format Contents"},
    {1020, "LayoutEditor", 12, "Layout editor"},
    {1030, "FormatListScreen", 1, "List of Formats"},
    {1040, "AccountsPageView", 13, "Accounts pages"},
    {1050, "DatabaseScheduleCommand", 14, "Database"},
    {1070, "FormatOptions", 1, "Format Options"},
    {1080, "AccountsOutputOptions", 1, "Accounts Options"},
    {1090, "LayoutOptions", 1, "Layout Options"},
    {1100, "ColumnWidthsScreen", 1, "Column Widths"},
    {1130, "PagesScreen", 0, "Note numbering and paging"},
    {2010, "TrialBalanceScreen", 2, "Trial balance"},
    {2030, "TBManagementScreen", 1, "Trial balances"},
    {2040, "ManagementTypesScreen", 1, "Management account types"},
    {2050, "MgmtSchedulesUsedScreen", 1, "Management accounts schedules used"},
    {3030, "ConfigurationScreen", 3, "Configuration"},
    {3040, "AccountRangesScreen", 1, "Account Codes and Ranges"},
    {3050, "ControlCodesScreen", 1, "Data Schedule Control Codes"},
    {3060, "VatCodesScreen", 1, "VAT codes"},
    {3070, "FontSetScreen", 1, "Font set"},
    {3080, "MarginsScreen", 1, "Printer margins"},
    {3090, "ClientListScreen", 1, "Client list"},
    {3100, "EditorFileList", 1, "Editor"},
    {3110, "PasswordsScreen", 1, "Passwords and access rights"},
    {3130, "CodeListCompareScreen", 1, "Codelist comparer"},
    {3140, "EntryListerParams", 1, "Account Code Entry Lister"},
    {3150, "EntryListerYears", 1, "Account Code Entry Lister years"},
    {3160, "EntryListerList", 1, "Account Code Entry Lister listing"},
    {4010, "DataScheduleList", 4, "List of Data Schedules"},
    {4040, "CalculationsScreen", 7, "Calculations"},
    {4050, "DataScheduleEditor", 5, "Data schedule entries"},
    {4060, "CalculationsSummary", 1, "Calculations Summary"},
    {4070, "ScheduleSummary", 1, "Schedule Summary"},
    {4080, "ActiveSchedules", 1, "List of Active Data Schedules"},
    {4100, "SummaryScreen", 1, "Summary"},
    {6020, "NominalLedgerScreen", 6, "Nominal ledger"},
}};

const ScreenIdEntry* FindScreenId(int id) {
  for (const ScreenIdEntry& e : ScreenIds)
    if (e.id == id) return &e;
  return nullptr;
}

int ListWindowHooks::FormedRowHeight(ListContext& ctx, int slot, int row) {
  return ctx.Slot(slot).SlotRowHeight;
}

int ListWindowHooks::MeasureDatabaseRow(ListContext& ctx) { return MeasureRowCells(ctx); }

// The namespace qualifier is needed: the bare name would find this member and call itself without
// end.
void ListWindowHooks::ScrollWindow(ListContext& ctx) { listwin::ScrollWindow(ctx); }
int ListWindowHooks::MaxPageWidth(ListContext& ctx) { return ctx.program.MaxPageWidth; }
bool ListWindowHooks::CellEditorOpen(ListContext& ctx) { return MultiLineEditorOpen(ctx); }

ListContext::ListContext(core::ProgramState& state, ListServices svc) : program(state), services(svc) {
  // Both callbacks capture this and read the context when called, so later changes to fonts or row
  // heights are seen. They also tie rowShared to this object's address, which is one reason the
  // context must not be copied.
  rowShared.DefaultRowHeight = [this] {
    const auto& sets = program.fonts.FontSets;
    return sets.size() > 1 ? static_cast<int>(sets[1].LineHeight) : 0;
  };
  rowShared.SlotRowHeight = [this](int slot) {
    return slot >= 0 && slot <= WinSlotCount ? Slots[static_cast<size_t>(slot)].SlotRowHeight : 0;
  };
  // At 15 twips per pixel both ways, PanelGap is 90, ButtonGap 45 and GridMargin 75.
  int px = services.host ? services.host->TwipsPerPixelX() : program.TwipsPerPixelX;
  int py = services.host ? services.host->TwipsPerPixelY() : program.TwipsPerPixelY;
  PanelGap = 6 * px;
  ButtonGap = 3 * py;
  GridMargin = PanelGap - px;
}

SlotTables& ListContext::Slot(int s) {
  if (s < 0 || s > WinSlotCount) throw core::AppError(core::kErrSubscript);
  return Slots[static_cast<size_t>(s)];
}

ListWindow& ListContext::Window(int s) {
  if (s < 0 || s > WinSlotCount) throw core::AppError(core::kErrSubscript);
  return ListWindows[static_cast<size_t>(s)];
}

// Unlike Slot and Window, a number out of range gives null here instead of an exception, the same
// answer as a table whose store has not been created.
ccz* ListContext::RowStore(int table) {
  if (table < kFirstRowStore || table > kLastRowStore) return nullptr;
  return RowStores[static_cast<size_t>(table)].get();
}

// The id must be in ScreenIds. A later registration replaces the earlier one.
void ListContext::RegisterScreen(int id, ScreenProcedure procedure) {
  if (!FindScreenId(id)) throw core::AppError(core::kErrInvalidCall, "No screen has the id " + std::to_string(id));
  screens[id] = std::move(procedure);
}

ErrorVariables ListContext::ErrorContext(int errNumber, int errLine, const std::string& text) const {
  ErrorVariables e;
  e.ErrNumber = errNumber;
  e.ErrLine = errLine;
  e.ScreenId = ScreenId;
  e.WinSlot = WinSlot;
  e.HelpId = HelpId;
  e.ErrText = text;
  return e;
}

bool BoxUp(const ListContext& ctx) {
  return ctx.ModalDepth > 0 || (ctx.services.host && ctx.services.host->ModalWindowUp());
}

KeptContract::KeptContract(ListContext& ctx)
    : ctx_(ctx),
      screenKey_(ctx.ScreenKey),
      screenText_(ctx.ScreenText),
      screenId_(ctx.ScreenId),
      winSlot_(ctx.WinSlot),
      curRow_(ctx.CurRow),
      curCol_(ctx.CurCol),
      helpId_(ctx.HelpId) {}

// Runs on exceptions too, so the values come back even when a screen procedure throws. Fields
// outside these seven, such as StartRow and Choice, keep whatever the event left in them.
KeptContract::~KeptContract() {
  ctx_.ScreenKey = std::move(screenKey_);
  ctx_.ScreenText = std::move(screenText_);
  ctx_.ScreenId = screenId_;
  ctx_.WinSlot = winSlot_;
  ctx_.CurRow = curRow_;
  ctx_.CurCol = curCol_;
  ctx_.HelpId = helpId_;
}

void DispatchScreen(ListContext& ctx) {
  // Whoever showed the box is still in the middle of its call: a screen called now
  // would find the shared values half way through someone else's work, and a second
  // box would stack on the first.
  if (BoxUp(ctx)) return;
  auto it = ctx.screens.find(ctx.ScreenId);
  // An id registered with an empty function is treated like one that was not registered, since
  // calling it would throw.
  if (it == ctx.screens.end() || !it->second) {
    // Held while the message shows, so window events arriving meanwhile cannot dispatch another
    // screen.
    ModalBox box(ctx);
    ctx.services.dialogs->ShowMessage("s1700 No entry for " + std::to_string(ctx.ScreenId),
                                      platform::kButtonsOk, "s1700", 7060);
    return;
  }
  // A copy: the procedure may register or replace screens while it runs.
  ScreenProcedure procedure = it->second;
  procedure(ctx);
}

std::string NotAvailableText(const std::string& name) { return name + " is not available yet."; }

void RegisterStandInScreens(ListContext& ctx) {
  for (const ScreenIdEntry& e : ScreenIds) {
    // Skipping ids already present lets this run after real screens have registered without
    // replacing them.
    if (ctx.screens.count(e.id)) continue;
    int id = e.id;
    std::string name = e.name;
    ctx.RegisterScreen(id, [id, name](ListContext& c) {
      // Only "open" is answered: the menus that open a screen and then print it, or
      // ask it to refresh, get one message and no more.
      if (c.ScreenKey != "open") return;
      ModalBox box(c);
      c.services.dialogs->ShowMessage(NotAvailableText(name), platform::kButtonsOk, name, id);
    });
  }
}

void ClearSubHeadings(ListContext& ctx) {
  ctx.WinSubtitle.clear();
  ctx.WinLabel1.clear();
  ctx.WinLabel2.clear();
}

// The slot's cursor comes from WinSlot but the procedure from ScreenId, so both must already
// belong to the same screen. An invalid WinSlot throws before any shared value changes.
void SendEvent(ListContext& ctx, const std::string& key) {
  SlotTables& t = ctx.Current();
  ctx.ScreenKey = key;
  ctx.CurRow = t.SlotRow;
  ctx.CurCol = t.SlotCol;
  DispatchScreen(ctx);
}

std::string CellText(ListContext& ctx, int row, int col) {
  ctx.CurRow = row;
  ctx.CurCol = col;
  ctx.ScreenKey.clear();
  // Cleared first so that a screen that sets no text, or a dispatch skipped because a box is up,
  // yields an empty string and not the previous cell's text.
  ctx.ScreenText.clear();
  DispatchScreen(ctx);
  return ctx.ScreenText;
}

void ReportScreenError(ListContext& ctx, int screenId, int slot, const core::AppError& error) {
  // The failed procedure may have left another screen's id and slot behind; ErrorContext reads
  // both, so they are set before it is called, and they stay set afterwards.
  ctx.ScreenId = screenId;
  ctx.WinSlot = slot;
  ErrorReporter(*ctx.services.dialogs, *ctx.services.screen)
      .ReportFileError(ctx.ErrorContext(error.number(), 0, error.text()));
}

// WinSlot is left alone, as the opened procedure sets its own. While a box is up, ScreenId and
// ScreenKey still change although no procedure runs.
void OpenScreen(ListContext& ctx, int id) {
  ctx.ScreenId = id;
  ctx.ScreenKey = "open";
  DispatchScreen(ctx);
}

}  // namespace listwin
