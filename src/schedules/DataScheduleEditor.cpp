/*
 * Keeps one schedule's entries on screen and lets the user key, change, delete, reorder and total
 * them. Grid rows are indexes into the year's single Entries array, where ScheduleOffset marks the
 * start of the open schedule; its first two records hold the control figures, drawn as negative
 * foot rows. The window sends each key to operator(), which picks a handler, and the empty key
 * asks for the text of a cell. New rows go through KeyRow, F2 through ChangeCell, and both use the
 * same Ask methods, which write a column once its answer is accepted. Control totals and
 * calculations follow through Apply: an entry's old effect comes out before its figures change,
 * and the new one goes in afterwards.
 */
#include "schedules/DataScheduleEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Figures.h"
#include "core/Numbers.h"
#include "core/TextFile.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListWindow.h"
#include "platform/Ui.h"
#include "schedules/ContextWindows.h"
#include "schedules/DataScheduleList.h"
#include "schedules/EntryArithmetic.h"
#include "schedules/ScheduleFile.h"

namespace schedules {
namespace {

// Schedule types are the type letter less 64, as Open works them out: 'A' is 1, 'E' is 5, 'H' is 8
// and 'N' is 14.
constexpr int kOpeningBalancesType = 1;
constexpr int kBankReceiptsType = 5;
constexpr int kBankPaymentsType = 8;
constexpr int kNonAccountingType = 14;
constexpr char kEditorTitle[] = "Data Schedule";
constexpr char kControlTotal[] = "Control total";

// Field numbers, equal to the grid columns of the VAT layout. The other layout has fewer columns,
// so a grid column has to pass through Column() before it is compared with these.
enum EditorColumn { kDate = 1, kAcc, kAmount, kVat, kNet, kTick, kNarrative };

std::string Upper(std::string text) {
  for (char& c : text) c = core::AsciiUpper(c);
  return text;
}

// Drops trailing blanks only, since stored narratives are padded to a fixed length. A text of
// nothing but blanks becomes empty, which AskNarrative relies on to recognise a blank narrative
// above.
std::string Trimmed(const std::string& text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Cuts or pads the text so that the stored narrative is exactly kNarrativeLength characters.
std::string Narrative34(const std::string& text) {
  std::string out = text.substr(0, std::min(text.size(), EntryRecord::kNarrativeLength));
  out.resize(EntryRecord::kNarrativeLength, ' ');
  return out;
}

// A control code as the foot rows show it: right-aligned in four characters, blank
// for none.
std::string FootCode(int code) {
  // A code of 45 gives two blanks and "45"; a code of five digits is returned whole, wider than
  // the four places.
  if (code == 0) return "    ";
  std::string text = std::to_string(code);
  return text.size() < 4 ? std::string(4 - text.size(), ' ') + text : text;
}

// yymmdd (as stored) to the ddmmyy text the grid shows.
std::string DateText(float date) {
  // A float holds whole numbers of six digits exactly, so the rounding brings back the stored
  // date.
  const long n = std::lround(date);
  // Zero means no date and shows blank. The upper bound also keeps the text to six digits, which
  // the buffer and the fixed cuts below depend on.
  if (n <= 0 || n > 999999) return {};
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06ld", n);
  const std::string s(digits);
  // The pairs are taken in reverse: 50107 is padded to "050107" and comes out as "070105".
  return s.substr(4, 2) + s.substr(2, 2) + s.substr(0, 2);
}

std::string CodeAsText(int code) { return core::NumberText(static_cast<long long>(code)); }

// A typed figure the calculator cannot read is told and asked again; nothing is held.
void RefuseFigure(listwin::ListContext& ctx, const std::string& typed) {
  ctx.services.screen->Beep();
  ctx.services.dialogs->ShowMessage(core::UnreadFigureText(typed), platform::kButtonsOk, core::kUnreadFigureTitle, 7240);
  ctx.PromptTextRefused = true;
}

// A typed amount beyond what an entry holds is told and asked again.
void RefuseRange(listwin::ListContext& ctx, const std::string& typed) {
  ctx.services.screen->Beep();
  ctx.services.dialogs->ShowMessage(core::kAmountOutOfRange, platform::kButtonsOk, typed, 7240);
  ctx.PromptTextRefused = true;
}

}  // namespace

// Redraws the current row of the schedule list while the editor stays the working window.
// RefreshCurrentRow takes its window from the context, so the slot and screen are switched for the
// call and then put back with the cursor. Nothing happens unless the list slot is open (-1).
void EditorLinks::RepaintScheduleListRow(listwin::ListContext& ctx) {
  if (ctx.Slot(kScheduleListSlot).SlotOpen != -1) return;
  const int slot = ctx.WinSlot, screen = ctx.ScreenId, row = ctx.CurRow, col = ctx.CurCol;
  ctx.WinSlot = kScheduleListSlot;
  ctx.ScreenId = kScheduleListScreen;
  listwin::RefreshCurrentRow(ctx);
  ctx.WinSlot = slot;
  ctx.ScreenId = screen;
  ctx.CurRow = row;
  ctx.CurCol = col;
}

void EditorLinks::UnloadScheduleList(listwin::ListContext& ctx) { listwin::CloseListWindow(ctx, kScheduleListSlot); }

// Schedules is used from index 1, so 0 means no schedule. Both the count and the real size of the
// table are checked, and a bad number is thrown as a subscript error, which operator() reports.
clientstore::ScheduleRecord& DataScheduleEditor::Current() {
  auto& t = client_.Tables;
  if (schedule_.CurrentSchedule < 1 || schedule_.CurrentSchedule > t.ScheduleCount ||
      schedule_.CurrentSchedule >= static_cast<int>(t.Schedules.size()))
    throw core::AppError(core::kErrSubscript);
  return t.Schedules[static_cast<size_t>(schedule_.CurrentSchedule)];
}

// Shares the checks of the other overload, which only looks the record up, so casting const away
// changes nothing.
const clientstore::ScheduleRecord& DataScheduleEditor::Current() const {
  return const_cast<DataScheduleEditor*>(this)->Current();
}

// Index of the schedule's last record in Entries. With an offset of 100 and 12 records it is 112,
// and the control records are 101 and 102. The result is right only while ScheduleOffset belongs
// to CurrentSchedule.
int DataScheduleEditor::LastRow() const { return schedule_.ScheduleOffset + Current().EntryCount; }

// Turns a grid column into a field number. Without VAT, columns 3 (Dr) and 4 (Cr) both lead to the
// one stored amount, 5 is the tick and 6 the narrative. A column outside the grid gives 0, which
// matches no field.
int DataScheduleEditor::Column(int column) const {
  if (VatLayout) return column;
  static constexpr std::array<int, 7> kNoVat = {0, kDate, kAcc, kAmount, kAmount, kTick, kNarrative};
  return column >= 1 && column <= 6 ? kNoVat[static_cast<size_t>(column)] : 0;
}

void DataScheduleEditor::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kScheduleEditorScreen;
  ctx.WinSlot = kScheduleEditorSlot;
  // Copied because a handler may overwrite it: Leave sets ScreenKey to "open", while the tests
  // after the dispatch need the key that was pressed.
  const std::string key = ctx.ScreenKey;
  try {
    // A key that matches none of these branches ends a running add list. The matched keys leave it
    // alone unless their handler resets it, so "ins" can still use the total.
    if (key == "open") Open(ctx);
    else if (key.empty()) Cell(ctx);
    else if (key == "esc") Leave(ctx);
    else if (key == "f2") ChangeCell(ctx);
    else if (key == "f4") commands_.Menu(ctx);
    else if (key == "print") commands_.Print(ctx);
    else if (key == "U") Move(ctx, -1);
    else if (key == "D") Move(ctx, +1);
    else if (key == "ins") Insert(ctx);
    else if (key == "del") Delete(ctx);
    else if (key == "+") AddList(ctx, +1);
    else if (key == "-") AddList(ctx, -1);
    else schedule_.AddListRow = 0;
    // Focus comes back only while the editor is still the current, open window. After "esc" the
    // list of schedules has taken over, and a cell-text request must not move the focus.
    if (key != "esc" && !key.empty() && ctx.WinSlot == kScheduleEditorSlot &&
        ctx.Slot(kScheduleEditorSlot).SlotOpen == -1)
      listwin::FocusListWindow(ctx);
  } catch (const core::AppError& e) {
    // An exception skips the resets at the end of the handlers, so the entry mode, screen and slot
    // are set again before the error context is built.
    EntryMode = 0;
    ctx.ScreenId = kScheduleEditorScreen;
    ctx.WinSlot = kScheduleEditorSlot;
    listwin::ErrorReporter(*ctx.services.dialogs, *ctx.services.screen)
        .ReportError(ctx.ErrorContext(e.number(), 0, e.text()));
  }
}

// The handlers that treat the cursor row as a record index call this first, so that the offset is
// worked out for the current schedule before it is used.
void DataScheduleEditor::Locate(listwin::ListContext& ctx) {
  ContextWindows windows(ctx);
  LocateSchedule(client_, schedule_, windows);
}

// Builds the window in a fixed order: the schedule is located, its control records decide the lock
// and the layout, the column text and keys are set, and only then is the window opened. The foot
// rows are painted last, since they need the open window.
void DataScheduleEditor::Open(listwin::ListContext& ctx) {
  listwin::ClearSubHeadings(ctx);
  schedule_.AddListRow = 0;
  listwin::SlotTables& t = ctx.Slot(kScheduleEditorSlot);
  t.SlotMode = 1;
  auto& tables = client_.Tables;
  tables.CurrentScheduleType = Current().TypeLetter - 64;
  ScheduleTitle(client_, schedule_, ctx.program.ScheduleTypeNames);
  ctx.WinCaption = schedule_.ScheduleCaption;
  Locate(ctx);
  // At least two records are required because the control records are read without further checks,
  // and the last row must lie inside both the counted and the allocated entries.
  if (Current().EntryCount < 2 || LastRow() > tables.EntryCount || LastRow() >= static_cast<int>(tables.Entries.size()))
    throw core::AppError(core::kErrSubscript);
  const EntryRecord& totalControl = tables.Entries[static_cast<size_t>(schedule_.ScheduleOffset + 2)];
  // The lock is kept in the data itself: an 'L' as the first character of the total control
  // record's narrative.
  flags_.ScheduleLocked = !totalControl.Narrative.empty() && totalControl.Narrative[0] == 'L' ? 1 : 0;
  // Switching ticks off sets the column's width to 0 instead of leaving the column out, so the
  // narrative keeps its column number and Column() stays right.
  const std::string tick = flags_.TickColumnOn == -1 ? "4" : "0";
  // Must be set before the column text is built and any cell is drawn, as both Column() and
  // CellText depend on it.
  VatLayout = schedule_.VatControlCode != 0;
  ctx.ColumnSpec = VatLayout ? "L, ,1,L,Date,7,R,Acc,4,R,Total,10,R," + ctx.program.VatLabel +
                                   ",9,R,Net,9,L,Tick," + tick + ",L,Narrative,31,"
                             : "L, ,1,L,Date,7,R,Acc,5,R,Dr,11,R,Cr,11,L,Tick," + tick + ",L,Narrative,35,";
  const int type = tables.CurrentScheduleType;
  schedule_.ReservesSchedule = type == 10 || type == 11 ? 1 : 0;
  ctx.WinSubtitle = " ";
  ctx.WinLabel1 = " ";
  ctx.WinLabel2 = " ";
  t.SlotKeys = kEditorKeys;
  t.SlotFirstRow = FirstRow();
  ctx.StartRow = 0;
  t.SlotSpareRow = 1;
  listwin::OpenListWindow(ctx);
  ContextWindows windows(ctx);
  ShowControlRows(client_, schedule_, windows);
  // An empty item list is passed once a bank code has been chosen. The schedule's own control code
  // goes along only for the two bank types, otherwise 0.
  if (flags_.TickColumnOn == -1 && client_.CurrentPeriod == 0) {
    const bool bank = type == kBankReceiptsType || type == kBankPaymentsType;
    links_.ShowTickedTotal(flags_.ShownBankCode == 0 ? BankControlItems() : std::vector<std::string>{},
                           flags_.ShownBankCode == 0, bank ? schedule_.TotalControlCode : 0);
  }
}

// Lists the distinct total control codes of the type 'H' schedules, in schedule order. The start
// of each schedule is found by adding up the record counts before it: after schedules of 12 and 7
// records the third has offset 19, so its total control record is 21.
std::vector<std::string> DataScheduleEditor::BankControlItems() const {
  const auto& t = client_.Tables;
  std::vector<std::string> items;
  std::vector<int> seen;
  int offset = 0;
  for (int i = 1; i <= t.ScheduleCount && i < static_cast<int>(t.Schedules.size()); ++i) {
    const clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(i)];
    if (s.TypeLetter == 'H' && s.EntryCount >= 2 && offset + 2 <= t.EntryCount) {
      const int code = t.Entries[static_cast<size_t>(offset + 2)].Code;
      // Few bank schedules: a plain search keeps the directory order.
      if (std::find(seen.begin(), seen.end(), code) == seen.end()) {
        seen.push_back(code);
        items.push_back(CodeAsText(code) + "   ");
      }
    }
    // Added for schedules of every type, not just 'H', or the offsets after a skipped one would be
    // wrong. A negative count is taken as 0 so the offset cannot run backwards.
    offset += std::max<int>(s.EntryCount, 0);
  }
  return items;
}

// Gives the text of one cell without changing anything. Negative rows are the foot rows (-1 VAT
// control, -2 total control, -3 the rule below the figures); other rows are record indexes.
// footRowUsed is set for a foot row that applies, even when this particular cell of it is blank.
std::string DataScheduleEditor::CellText(int row, int column, bool printing, bool* footRowUsed) const {
  const auto& t = client_.Tables;
  const int sign = schedule_.EntrySign;
  // Splits one signed amount over the Dr and Cr columns and drops the sign. With EntrySign 1, an
  // amount of -25 shows as 25 in column 4; with EntrySign -1 it shows in column 3. Zero leaves
  // both blank.
  auto drCr = [&](double amount, int col) -> std::string {
    const double signedAmount = amount * sign;
    if (col == 3 && signedAmount > 0) return core::AmountText(std::fabs(amount));
    if (col == 4 && signedAmount < 0) return core::AmountText(std::fabs(amount));
    return {};
  };
  if (row < 0) {
    const int o = schedule_.ScheduleOffset;
    if (o < 0 || o + 2 > t.EntryCount) return {};
    std::string text;
    if (row == -1) {
      // Returning here leaves footRowUsed unset, so the row does not count as used when there is
      // no VAT control code or, in print, when its amount is zero.
      if (schedule_.VatControlCode == 0 || (printing && t.Entries[o + 1].Amount == 0)) return {};
      if (column == 2) text = FootCode(schedule_.VatControlCode);
      else if (column == 4 && printing) text = "\\  ";
      else if (column == 5) text = schedule_.VatControlAmountText;
      else if (column == 7) text = kControlTotal;
    } else if (row == -2) {
      if (printing && t.Entries[o + 2].Amount == 0) return {};
      if (column == 2) text = FootCode(schedule_.TotalControlCode);
      else if (VatLayout) {
        if (column == 3 && printing) text = "\\  ";
        else if (column == 5) text = schedule_.TotalControlAmountText;
        else if (column == 7) text = kControlTotal;
      } else {
        if (column == 3 || column == 4) text = drCr(t.Entries[o + 2].Amount, column);
        else if (column == 6) text = kControlTotal;
      }
    } else if (row == -3) {
      if ((VatLayout && column == 5) || (!VatLayout && (column == 3 || column == 4))) text = "=";
    }
    if (footRowUsed) *footRowUsed = true;
    return text;
  }
  // The spare row below the last entry ends up here and is drawn blank; its index may belong to
  // the next schedule or lie past the end.
  if (!IsDataRow(row) || row > t.EntryCount || row >= static_cast<int>(t.Entries.size())) return {};
  const EntryRecord& e = t.Entries[static_cast<size_t>(row)];
  switch (Column(column)) {
    case kDate: return DateText(e.Date);
    // The sign of a stored code carries the tick (negative is ticked), so only its absolute value
    // is shown.
    case kAcc: return e.Code == 0 ? std::string() : std::to_string(std::abs(e.Code));
    case kAmount: return VatLayout ? core::AmountOrBlank(e.Amount) : drCr(e.Amount, column);
    case kVat: return core::AmountOrBlank(e.Vat);
    // Net is not stored: an amount of 120 with VAT of 20 shows 100.
    case kNet: return core::AmountOrBlank(e.Amount - e.Vat);
    case kTick: return flags_.TickColumnOn == -1 && e.Code < 0 ? "TicK" : "";
    case kNarrative: return Trimmed(e.Narrative);
    default: return {};
  }
}

void DataScheduleEditor::Cell(listwin::ListContext& ctx) {
  bool used = false;
  ctx.ScreenText = CellText(ctx.CurRow, ctx.CurCol, ctx.draw.PrintingOn == 1, &used);
  // Raised but not lowered here, because one blank cell must not cancel what another cell has
  // reported.
  if (used) ctx.ControlRowUsed = 1;
}

// Hands control to the list of schedules by sending it an "open" event from inside this one. The
// add list is dropped first, as its row number means nothing in another schedule.
void DataScheduleEditor::Leave(listwin::ListContext& ctx) {
  schedule_.AddListRow = 0;
  ctx.ScreenKey = "open";
  ctx.ScreenId = kScheduleListScreen;
  listwin::DispatchScreen(ctx);
}

void DataScheduleEditor::Refuse(listwin::ListContext& ctx, const std::string& message, int help) {
  ctx.services.screen->Beep();
  ctx.services.dialogs->ShowMessage(message, platform::kButtonsOk, kEditorTitle, help);
}

// Puts an entry's effect on the totals in (+1) or takes it out (-1), then refreshes the foot rows
// and the calculations. The record must hold the same figures when its effect is taken out as when
// it was put in: to change 100 to 120, call with -1 while it still says 100, edit, then call with
// +1.
void DataScheduleEditor::Apply(listwin::ListContext& ctx, int row, int direction) {
  schedule_.ApplyDirection = direction;
  ApplyEntry(client_, schedule_, ctx.program.settings.AccountRanges[2], row);
  ContextWindows windows(ctx);
  ShowControlRows(client_, schedule_, windows);
  trialBalance_.RecalcCurrentCalculations(client_);
}

void DataScheduleEditor::StatusLine(listwin::ListContext& ctx, int row) {
  ContextWindows windows(ctx);
  schedules::ShowStatusLine(client_, schedule_, windows, row);
}

// Works from the slot's scroll row instead of CurRow, so it does not depend on where the context's
// cursor stands. Without a current schedule it does nothing.
void DataScheduleEditor::ShowStatusLine(listwin::ListContext& ctx) {
  if (schedule_.CurrentSchedule < 1) return;
  StatusLine(ctx, ctx.Slot(kScheduleEditorSlot).SlotScrollRow);
}

void DataScheduleEditor::AfterChange(listwin::ListContext& ctx) {
  Current().Altered = 'A';
  RefreshAfterChange(notices_);
}

// Sets the context's cursor and the slot's scroll row together, so they agree even when the window
// is closed and no repaint follows.
void DataScheduleEditor::MoveCursor(listwin::ListContext& ctx, int row) {
  ctx.CurRow = row;
  listwin::SlotTables& t = ctx.Slot(kScheduleEditorSlot);
  t.SlotScrollRow = row;
  if (t.SlotOpen == -1) listwin::RepaintListWindow(ctx);
}

void DataScheduleEditor::RepaintRow(listwin::ListContext& ctx, int row) {
  listwin::SlotTables& t = ctx.Slot(kScheduleEditorSlot);
  if (t.SlotOpen != -1) return;
  ctx.WinSlot = kScheduleEditorSlot;
  ctx.ScreenId = kScheduleEditorScreen;
  const int col = ctx.CurCol;
  // RefreshCurrentRow redraws the row the slot stands on, so the slot is first brought to the
  // wanted row if it is elsewhere.
  if (t.SlotRow != row) {
    t.SlotScrollRow = row;
    listwin::RepaintListWindow(ctx);
  }
  listwin::RefreshCurrentRow(ctx);
  ctx.CurRow = row;
  ctx.CurCol = col;
}

// Opens a blank record at `row`, which may be one past the last entry. With 50 entries and row 48,
// records 48 to 50 move to 49 to 51 and 48 is cleared. The totals are not touched; the caller
// applies the entry once it is complete.
void DataScheduleEditor::InsertRecord(listwin::ListContext& ctx, int row) {
  auto& t = client_.Tables;
  // Indexes start at 1, so the array needs two elements more than the old count. Growing it can
  // move the records in memory, so references to entries must be taken after this call.
  if (static_cast<int>(t.Entries.size()) <= t.EntryCount + 1) t.Entries.resize(static_cast<size_t>(t.EntryCount) + 2);
  // The records from the cursor to the end move up one place.
  std::move_backward(t.Entries.begin() + row, t.Entries.begin() + t.EntryCount + 1,
                     t.Entries.begin() + t.EntryCount + 2);
  t.Entries[static_cast<size_t>(row)] = EntryRecord{};
  // Both counts have to move together: the start of every later schedule is worked out from the
  // record counts before it.
  ++t.EntryCount;
  ++Current().EntryCount;
  ctx.Slot(kScheduleEditorSlot).SlotRowCount = LastRow();
  AfterChange(ctx);
  if (ctx.Slot(kScheduleEditorSlot).SlotOpen == -1) listwin::RefreshRowCount(ctx);
}

// Closes the gap left by `row` and clears the freed place at the end, without shrinking the array.
// It leaves the totals alone, so an entry that was applied must be taken out with Apply(-1) first.
void DataScheduleEditor::RemoveRecord(listwin::ListContext& ctx, int row) {
  auto& t = client_.Tables;
  std::move(t.Entries.begin() + row + 1, t.Entries.begin() + t.EntryCount + 1, t.Entries.begin() + row);
  t.Entries[static_cast<size_t>(t.EntryCount)] = EntryRecord{};
  --t.EntryCount;
  --Current().EntryCount;
  ctx.Slot(kScheduleEditorSlot).SlotRowCount = LastRow();
  if (ctx.Slot(kScheduleEditorSlot).SlotOpen == -1) listwin::RefreshRowCount(ctx);
}

// ---- Row entry ----

void DataScheduleEditor::Insert(listwin::ListContext& ctx) {
  // Each pass enters one row, and the loop goes on until Esc at the date prompt or a refusal. The
  // lock and the capacity are checked again for each new row.
  for (;;) {
    if (flags_.ScheduleLocked) {
      Refuse(ctx, "Locked", 7210);
      return;
    }
    // With a capacity of 1000, a row can still be added at 998 entries but is refused at 999.
    if (client_.Tables.EntryCount > ctx.program.EntryCapacity - 2) {
      Refuse(ctx, "Too many entries-use Summary Ledger", 7220);
      return;
    }
    Locate(ctx);
    int row = ctx.CurRow;
    // A cursor outside the data rows, for example on a foot row, means the new line goes at the
    // end of the schedule.
    if (row < FirstRow() || row > LastRow() + 1) row = LastRow() + 1;
    EntryMode = 1;
    // The record exists before it is keyed, so the prompts can write to it and the grid can show
    // it as it fills.
    InsertRecord(ctx, row);
    ctx.CurRow = row;
    bool keyed = false;
    try {
      keyed = KeyRow(ctx, row);
    } catch (const core::AppError&) {
      // A half-keyed row has no effect on the figures yet: it must not stay behind.
      RemoveRecord(ctx, row);
      throw;
    }
    // Apply has not run yet, so removing the record is enough and the totals need no correction.
    if (!keyed) {
      RemoveRecord(ctx, row);
      EntryMode = 0;
      MoveCursor(ctx, row);
      return;
    }
    Apply(ctx, row, +1);
    StatusLine(ctx, row);
    links_.RepaintScheduleListRow(ctx);
    // The next pass takes its position from CurRow, so the following line is inserted directly
    // below this one.
    MoveCursor(ctx, row + 1);
  }
}

// The columns of a new row in turn; Esc goes back one column. False when Esc was
// pressed at the date prompt.
bool DataScheduleEditor::KeyRow(listwin::ListContext& ctx, int row) {
  // The step is the field number being asked. Esc at the date takes it to 0, which ends the loop
  // with false; an accepted narrative takes it to 8, which ends it with true. steppingBack_ tells
  // the Ask methods that the user came backwards, so an automated column prompts instead of
  // filling itself and sending the user forward again.
  int step = kDate;
  steppingBack_ = false;
  while (step >= kDate && step <= kNarrative) {
    Step result = Step::Next;
    bool copied = false;
    switch (step) {
      case kDate: result = AskDate(ctx, row, true); break;
      case kAcc:
        result = AskCode(ctx, row, true);
        // The add list has already supplied the amount, so its prompt is skipped.
        if (result == Step::Next && amountFromAddList_) {
          step = VatLayout ? kVat : kNarrative;
          steppingBack_ = false;
          continue;
        }
        break;
      case kAmount:
        result = AskAmount(ctx, row, true, &copied);
        // A copied amount brought its VAT with it, and without the VAT layout there is none to ask
        // for; either way the narrative is next.
        if (result == Step::Next && (copied || !VatLayout)) {
          step = kNarrative;
          steppingBack_ = false;
          continue;
        }
        break;
      case kVat: result = AskVat(ctx, row, true); break;
      case kNarrative:
        result = AskNarrative(ctx, row, true);
        if (result == Step::Back) {
          step = VatLayout ? kVat : kAmount;
          steppingBack_ = true;
          continue;
        }
        break;
    }
    steppingBack_ = result == Step::Back;
    // Moving on from VAT (4) goes straight to the narrative (7), since net is calculated and the
    // tick is not part of row entry.
    if (result == Step::Next) step = step == kVat ? kNarrative : step + 1;
    else step = step - 1;
    if (step == kNet) step = kNarrative;
  }
  return step >= kDate;
}

// Brings the window to the cell before asking, so the user sees which one the prompt is for. An
// empty optional means Esc; an empty string is a real answer that often means "copy from above".
std::optional<std::string> DataScheduleEditor::Ask(listwin::ListContext& ctx, int row, int column, CellQuestion q) {
  listwin::SlotTables& t = ctx.Slot(kScheduleEditorSlot);
  if (t.SlotOpen == -1) {
    t.SlotScrollRow = row;
    t.SlotScrollCol = column;
    listwin::RepaintListWindow(ctx);
  }
  ctx.CurRow = row;
  ctx.CurCol = column;
  return cells_.AskCell(ctx, q);
}

DataScheduleEditor::Step DataScheduleEditor::AskDate(listwin::ListContext& ctx, int row, bool rowEntry) {
  auto& entries = client_.Tables.Entries;
  const bool first = row == FirstRow();
  if (first) entries[row].Date = static_cast<float>(core::Val(client_.YearPrefix + client_.YearCode.substr(0, 2)));
  // Digits the user leaves out are filled in from this date: the row above, or the year's own code
  // on the first row, which has nothing to copy.
  const std::string reference = first ? client_.YearCode : DateText(entries[row - 1].Date);
  if (rowEntry && !steppingBack_ && !first && flags_.DateColumnAuto == "1") {
    entries[row].Date = static_cast<float>(DateNumber(CompleteDate("", reference, false).value_or(reference)));
    RepaintRow(ctx, row);
    return Step::Next;
  }
  std::string typed = DateText(entries[row].Date);
  for (;;) {
    CellQuestion q{"Enter Date (up to 6 digits)", 6, 4055, typed, {}, 8, first ? 1 : 7};
    const bool automated = flags_.DateColumnAuto == "1";
    // F4Enabled is a count from the top, so the last two items swap places: the choice that
    // applies now is seventh and can be used, the other is eighth and cannot. On the first row
    // only the first item is enabled.
    q.F4Items = {"6 digits for full date", "1 or 2 digits copies month and year", "3 or 4 digits copies year",
                 "Copy date above [Enter]", "Cancel automation of narrative column",
                 "Cancel automation of all columns [C]",
                 automated ? "Cancel automatic date column" : "Automate date column [A]",
                 automated ? "Automate date column [A]" : "Cancel automatic date column"};
    std::optional<std::string> answer = Ask(ctx, row, 1, q);
    if (!answer) return Step::Back;
    typed = *answer;
    const std::string upper = Upper(typed);
    if (upper == "A") {
      flags_.DateColumnAuto = "1";
      continue;
    }
    // "C" at the date prompt ends the automation of all columns, whereas at the code and VAT
    // prompts it ends that of its own column.
    if (upper == "C") {
      flags_.ClearAutomation();
      continue;
    }
    std::optional<std::string> date = CompleteDate(typed, reference, first);
    if (!date) {
      ctx.services.screen->Beep();
      ctx.PromptTextRefused = true;
      continue;
    }
    entries[row].Date = static_cast<float>(DateNumber(*date));
    RepaintRow(ctx, row);
    if (rowEntry) EntryTickSign = 1;
    return Step::Next;
  }
}

DataScheduleEditor::Step DataScheduleEditor::AskCode(listwin::ListContext& ctx, int row, bool rowEntry) {
  auto& entries = client_.Tables.Entries;
  const auto& ranges = ctx.program.settings.AccountRanges;
  const int type = client_.Tables.CurrentScheduleType;
  const bool first = row == FirstRow();
  // Types 1 and 14 may use codes up to ranges[4], the others up to ranges[2]. Type 14 must also
  // lie above ranges[2], which is tested once the code is known.
  CodeEntryLimit = type == kOpeningBalancesType || type == kNonAccountingType ? ranges[4] : ranges[2];
  std::string typed = entries[row].Code == 0 ? std::string() : std::to_string(std::abs(entries[row].Code));
  for (;;) {
    std::string text;
    if (rowEntry && !steppingBack_ && !first && flags_.CodeColumnAuto == "1") {
      text = std::to_string(std::abs(entries[row - 1].Code));
    } else {
      const bool automated = flags_.CodeColumnAuto == "1";
      CellQuestion q{"Enter Account Code number, name, or part name", 14, 4057, typed, {}, 5, first ? 2 : 4};
      q.F4Items = {"List previously used codes (search text optional)", "List all codes (search text optional)",
                   "Copy code above [Enter]",
                   automated ? "Cancel automation of code column [C]" : "Automate code column [A]",
                   automated ? "Automate code column [A]" : "Cancel automation of code column [C]"};
      std::optional<std::string> answer = Ask(ctx, row, 2, q);
      if (!answer) return Step::Back;
      typed = *answer;
      text = Upper(typed);
      // The single letters are commands here, so they cannot serve as a search text for a name.
      if (text == "A" || text == "C") {
        flags_.CodeColumnAuto = text == "A" ? "1" : "";
        typed.clear();
        continue;
      }
      if (text == "TTL") {
        // A check total of the codes keyed so far: each code signed by its amount.
        double total = 0;
        // Code 100 with a positive amount and code 200 with a negative one give -100; rows with a
        // zero amount add nothing. The total is offered as the prompt's text and is not stored.
        for (int r = FirstRow(); r < row; ++r)
          total += std::abs(entries[r].Code) * (entries[r].Amount > 0 ? 1 : entries[r].Amount < 0 ? -1 : 0);
        typed = core::AmountText(total);
        continue;
      }
      if (text.empty() && !first) text = std::to_string(std::abs(entries[row - 1].Code));
    }
    const core::CodeEntry check = core::CheckCodeEntry(text, CodeEntryLimit, ctx.program.settings.CodeWidth);
    const int code = check.codeNo;
    if (!check.valid || (type == kNonAccountingType && code <= ranges[2])) {
      ctx.services.screen->Beep();
      flags_.CodeColumnAuto.clear();  // an automated copy that fails must not loop
      ctx.PromptTextRefused = true;
      continue;
    }
    // A code beyond the end of the code list counts as having no lock.
    const char lock = code < static_cast<int>(client_.CodeList.size()) ? client_.CodeList[code].lockType : ' ';
    // Locks 'C' and 'A' refuse the code outright, and 'O' does so unless the year index is 1. Lock
    // 'L', handled below, only asks for confirmation.
    if (lock == 'C' || lock == 'A' || (lock == 'O' && client_.CurrentYearIndex != 1)) {
      ctx.services.screen->Beep();
      ctx.services.dialogs->ShowMessage(CodeAsText(code) + " is restricted", platform::kButtonsOk, "Code", 7230);
      flags_.CodeColumnAuto.clear();
      ctx.PromptTextRefused = true;
      continue;
    }
    if (lock == 'L') {
      const int reply = ctx.services.dialogs->ShowMessage("Continue", platform::kButtonsOkCancel,
                                                          CodeAsText(code) + " is restricted.", 7230);
      if (reply != 1) {
        // Without this, an automated copy of the same code would bring the question back each time
        // it was declined.
        flags_.CodeColumnAuto.clear();
        continue;
      }
    }
    // F2 sets EntryTickSign to -1 for a ticked entry, so its tick survives a change of code.
    entries[row].Code = static_cast<int16_t>(code * EntryTickSign);
    amountFromAddList_ = rowEntry && schedule_.AddListRow != 0;
    if (amountFromAddList_) {
      // The new entry balances the listed ones: amounts of 30 and 20 give -50. The list is then
      // closed so the total is used once.
      entries[row].Amount = -schedule_.AddListTotal;
      schedule_.AddListRow = 0;
    }
    RepaintRow(ctx, row);
    return Step::Next;
  }
}

DataScheduleEditor::Step DataScheduleEditor::AskAmount(listwin::ListContext& ctx, int row, bool rowEntry,
                                                       bool* copied) {
  auto& entries = client_.Tables.Entries;
  const bool first = row == FirstRow();
  std::string typed = core::AmountOrBlank(entries[row].Amount);
  for (;;) {
    CellQuestion q{std::string("Enter Total Amount (") + (schedule_.EntrySign == 1 ? "Credits" : "Debits") +
                       " negative)",
                   100, 4060, typed, {}, 4, first ? 2 : 4};
    q.F4Items = {"Figure or formula (sequential as you would a calculator)", "Blank, for extra narrative [.001]",
                 "Copy figure above [Enter]", "Reverse figure above [-]"};
    std::optional<std::string> answer = Ask(ctx, row, 3, q);
    if (!answer) return Step::Back;
    typed = *answer;
    CopyFactor = 0;
    double amount = 0;
    // Enter alone copies the figure above and "-" reverses it: above 120 with VAT of 20, "-" gives
    // -120 and, in row entry, VAT of -20. The first row has nothing above it, so there the text
    // goes to the calculator.
    if (!first && (typed.empty() || typed == "-")) {
      CopyFactor = typed.empty() ? 1 : -1;
      amount = CopyFactor * entries[row - 1].Amount;
    } else {
      bool divisionByZero = false;
      const std::optional<double> figure = Calculate(typed, &divisionByZero);
      if (divisionByZero) ctx.services.screen->Beep();
      amount = figure.value_or(0);
      // Character codes above 64 start at 'A', so text beginning with a letter is turned away here
      // whatever the calculator made of it.
      const bool letter = !typed.empty() && static_cast<unsigned char>(typed[0]) > 64;
      if (!typed.empty() && (letter || !core::AmountFits(amount))) {
        RefuseRange(ctx, typed);
        continue;
      }
      if (!figure) {
        RefuseFigure(ctx, typed);
        continue;
      }
    }
    // Tested before anything is written, so a refusal leaves the record as it was. On F2,
    // ChangeCell has already taken the old effect out, so the old figure is not counted alongside
    // the new one.
    const double control = entries[schedule_.ScheduleOffset + 2].Amount;
    if (std::fabs(control - schedule_.EntrySign * amount) >= kControlTotalLimit) {
      ctx.services.dialogs->ShowMessage("Out of range", platform::kButtonsOk, "Control Total", 7240);
      ctx.PromptTextRefused = true;
      continue;
    }
    entries[row].Amount = core::RoundAmount(amount);
    if (rowEntry && VatLayout && CopyFactor != 0) {
      entries[row].Vat = core::RoundAmount(CopyFactor * entries[row - 1].Vat);
      if (copied) *copied = true;
    }
    RepaintRow(ctx, row);
    return Step::Next;
  }
}

DataScheduleEditor::Step DataScheduleEditor::AskVat(listwin::ListContext& ctx, int row, bool rowEntry) {
  auto& e = client_.Tables.Entries[static_cast<size_t>(row)];
  const auto& rates = ctx.program.settings.VatRates;
  std::string typed = core::AmountOrBlank(e.Vat);
  // "A" and "C" ask again on this row: the automation takes over from the next row on,
  // so the figure of this one is still the user's to give.
  bool askAgain = false;
  for (;;) {
    std::string text;
    // Automation acts as if "V" had been typed, which is read as V1 further down.
    if (rowEntry && !steppingBack_ && !askAgain && flags_.VatColumnAuto == "1") {
      text = "V";
    } else {
      const bool automated = flags_.VatColumnAuto == "1";
      CellQuestion q{"Enter " + ctx.program.VatLabel + " Amount", 54, 4065, typed, {}, 4, 4};
      q.F4Items = {"Enter figure, formula, or nothing", "Automatic VAT at standard rate [V]",
                   "Automatic VAT at other rate per Configuration- enter V2, V3 etc",
                   automated ? "Cancel automation of VAT column [C]" : "Automate VAT column at standard rate [A]"};
      std::optional<std::string> answer = Ask(ctx, row, 4, q);
      if (!answer) return Step::Back;
      typed = *answer;
      text = Upper(typed);
    }
    if (text == "A" || text == "C") {
      flags_.VatColumnAuto = text == "A" ? "1" : "";
      askAgain = true;
      typed = core::AmountOrBlank(e.Vat);
      continue;
    }
    if (text == "V") text = "V1";
    double vat = 0;
    // Exactly one digit may follow the V, and it is the index into the rates: V2 uses rates[2].
    // Anything longer is passed to the calculator as a formula.
    if (text.size() == 2 && text[0] == 'V' && core::IsAsciiDigit(text[1])) {
      const int n = text[1] - '0';
      // A rate number the configuration does not hold is refused, not read.
      if (n < 1 || n > ctx.program.settings.VatCodeCount() || n >= static_cast<int>(rates.size())) {
        ctx.services.screen->Beep();
        // An automated rate that is refused would be tried again without end, so automation stops
        // and the user is asked.
        flags_.VatColumnAuto.clear();
        ctx.PromptTextRefused = true;
        continue;
      }
      // The amount already includes the VAT, as the net column shows, so the VAT is worked out
      // from within the total and not added to it.
      vat = VatContained(e.Amount, rates[static_cast<size_t>(n)]);
    } else {
      bool divisionByZero = false;
      const std::optional<double> figure = Calculate(text, &divisionByZero);
      if (divisionByZero) ctx.services.screen->Beep();
      if (!figure) {
        RefuseFigure(ctx, typed);
        continue;
      }
      vat = *figure;
      if (!core::AmountFits(vat)) {
        RefuseRange(ctx, typed);
        continue;
      }
    }
    e.Vat = core::RoundAmount(vat);
    RepaintRow(ctx, row);
    return Step::Next;
  }
}

DataScheduleEditor::Step DataScheduleEditor::AskNarrative(listwin::ListContext& ctx, int row, bool rowEntry) {
  auto& entries = client_.Tables.Entries;
  const bool first = row == FirstRow();
  if (rowEntry && !steppingBack_ && !first && flags_.NarrativeColumnAuto == "1") {
    entries[row].Narrative = entries[row - 1].Narrative;
    RepaintRow(ctx, row);
    return Step::Next;
  }
  std::string typed = Trimmed(entries[row].Narrative);
  for (;;) {
    const bool automated = flags_.NarrativeColumnAuto == "1";
    CellQuestion q{"Enter Narrative", 34, 4068, typed, {}, 6, first ? 1 : 5};
    q.F4Items = {"Narrative", "Copy narrative above [Enter]", "Blank [B]", "Account code name [C]",
                 automated ? "Cancel automation of narrative column" : "Automate narrative column [A]",
                 automated ? "Automate narrative column [A]" : "Cancel automation of narrative column"};
    // The narrative is grid column 7 with VAT and 6 without, and the prompt needs the grid column,
    // not the field number.
    std::optional<std::string> answer = Ask(ctx, row, VatLayout ? 7 : 6, q);
    if (!answer) return Step::Back;
    std::string upper = Upper(*answer);
    // Enter on an empty prompt copies the narrative above and asks again with that text, so it can
    // be edited before it is accepted. If the one above is blank too, the answer counts as "B".
    if (answer->empty() && !first) {
      const std::string above = Trimmed(entries[row - 1].Narrative);
      if (!above.empty()) {
        entries[row].Narrative = entries[row - 1].Narrative;
        RepaintRow(ctx, row);
        typed = above;
        continue;
      }
      upper = "B";
    }
    if (upper == "A") {
      flags_.NarrativeColumnAuto = "1";
      return AskNarrative(ctx, row, rowEntry);  // the step starts again, now automated
    }
    if (upper == "C") {
      const int code = std::abs(entries[row].Code);
      entries[row].Narrative =
          Narrative34(code < static_cast<int>(client_.CodeList.size()) ? client_.CodeList[code].name : "");
    } else if (upper == "B") {
      entries[row].Narrative = Narrative34("");
    } else {
      // The text is stored as typed; the upper-case copy serves only to recognise the commands.
      entries[row].Narrative = Narrative34(*answer);
    }
    RepaintRow(ctx, row);
    return Step::Next;
  }
}

// ---- F2, Delete, moves and the add list ----

void DataScheduleEditor::ChangeCell(listwin::ListContext& ctx) {
  if (flags_.ScheduleLocked) {
    Refuse(ctx, "Locked", 7210);
    return;
  }
  Locate(ctx);
  const int row = ctx.CurRow;
  if (!IsDataRow(row)) return;
  auto& e = client_.Tables.Entries[static_cast<size_t>(row)];
  const int column = Column(ctx.CurCol);
  EntryMode = 2;
  // Only the code, amount and VAT affect the totals. Dates, ticks and narratives are changed
  // without touching them.
  const bool effect = column == kAcc || column == kAmount || column == kVat;
  const bool ticked = e.Code < 0;
  // The old effect must come out while the record still holds the old figures. The ticked total
  // follows the amount, so a change of VAT leaves it alone.
  if (effect) {
    Apply(ctx, row, -1);
    StatusLine(ctx, row);
    if (ticked && column != kVat) links_.AddTickedAmount(ctx, row, -1);
  }
  try {
    switch (column) {
      case kDate: AskDate(ctx, row, false); break;
      case kAcc:
        EntryTickSign = e.Code < 0 ? -1 : 1;
        AskCode(ctx, row, false);
        break;
      case kAmount: AskAmount(ctx, row, false, nullptr); break;
      case kVat: AskVat(ctx, row, false); break;
      case kTick:
        // The tick is the sign of the code: 210 becomes -210 when ticked and 210 again when
        // unticked.
        e.Code = static_cast<int16_t>(-e.Code);
        RepaintRow(ctx, row);
        links_.AddTickedAmount(ctx, row, e.Code < 0 ? +1 : -1);
        break;
      case kNarrative: AskNarrative(ctx, row, false); break;
      default: break;
    }
  } catch (const core::AppError&) {
    // The entry's effect goes back before the error is reported.
    if (effect) Apply(ctx, row, +1);
    EntryMode = 0;
    throw;
  }
  // This also runs after Esc. The prompts for these columns then leave the record unchanged, so
  // putting the same effect back restores the totals.
  if (effect) {
    Apply(ctx, row, +1);
    if (e.Code < 0 && column != kVat) links_.AddTickedAmount(ctx, row, +1);
  }
  EntryMode = 0;
  AfterChange(ctx);
  StatusLine(ctx, row);
  links_.UnloadScheduleList(ctx);
  MoveCursor(ctx, row);
}

void DataScheduleEditor::Delete(listwin::ListContext& ctx) {
  ctx.services.screen->Beep();
  if (flags_.ScheduleLocked) {
    ctx.services.dialogs->ShowMessage("Locked", platform::kButtonsOk, kEditorTitle, 7210);
    return;
  }
  Locate(ctx);
  int row = ctx.CurRow;
  // After a removal the next entry moves into the same index, so the question is asked again for
  // that line. The loop ends with any answer but Yes (choice 2) or when no data row is left there.
  while (IsDataRow(row)) {
    if (prompts_.ChooseOptionFirst(ctx, "Delete line", "No,Yes,", 4250) != 2) return;
    // The ticked total and Apply both read the record, so they have to run before it is removed.
    if (client_.Tables.Entries[static_cast<size_t>(row)].Code < 0) links_.AddTickedAmount(ctx, row, -1);
    Apply(ctx, row, -1);
    RemoveRecord(ctx, row);
    AfterChange(ctx);
    links_.UnloadScheduleList(ctx);
    MoveCursor(ctx, row);
    if (IsDataRow(row)) {
      StatusLine(ctx, row);
    }
  }
}

// Swaps the entry with its neighbour, up for -1 and down for +1. Both rows must be data rows,
// which keeps entries from crossing into the control records or the next schedule. Whole records
// change places and the figures stay the same, so Apply is not needed.
void DataScheduleEditor::Move(listwin::ListContext& ctx, int direction) {
  Locate(ctx);
  const int row = ctx.CurRow, other = row + direction;
  if (flags_.ScheduleLocked || !IsDataRow(row) || !IsDataRow(other)) {
    ctx.services.screen->Beep();
    return;
  }
  auto& entries = client_.Tables.Entries;
  std::swap(entries[static_cast<size_t>(row)], entries[static_cast<size_t>(other)]);
  Current().Altered = 'A';
  notices_.MarkChanged();
  notices_.InvalidateNominalLedger();
  MoveCursor(ctx, other);
}

void DataScheduleEditor::AddList(listwin::ListContext& ctx, int sign) {
  Locate(ctx);
  // On the spare row the record at the cursor is not one of this schedule's.
  if (!IsDataRow(ctx.CurRow)) return;
  // AddListRow doubles as the sign that a list is running; 0 can mean "none" because no data row
  // has that index.
  if (schedule_.AddListRow == 0) {
    schedule_.AddListRow = ctx.CurRow;
    schedule_.AddListTotal = 0;
  }
  // "+" adds the entry's amount and "-" subtracts it. The total waits here until AskCode gives its
  // opposite to a new row.
  schedule_.AddListTotal += sign * client_.Tables.Entries[static_cast<size_t>(ctx.CurRow)].Amount;
  StatusLine(ctx, ctx.CurRow);
  // Sends the cursor one row down, so pressing the same key repeatedly totals consecutive entries.
  if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "{down}", false);
}

// Passes a question to the pick list through the shared prompt variables and reads the answer back
// from ScreenText. Menu items start at index 1, and places this question does not use are blanked
// so that none remain from an earlier prompt. Key 27 is Esc.
std::optional<std::string> PickListCellAsker::AskCell(listwin::ListContext& ctx, const CellQuestion& q) {
  vars_.PromptText = q.Prompt;
  vars_.PromptMaxLen = q.MaxLen;
  ctx.HelpId = q.HelpId;
  ctx.ScreenText = q.Text;
  for (size_t i = 1; i < ctx.F4MenuItems.size(); ++i)
    ctx.F4MenuItems[i] = i <= q.F4Items.size() ? q.F4Items[i - 1] : std::string();
  ctx.F4MenuCount = std::min<int>(q.F4Count, static_cast<int>(ctx.F4MenuItems.size()) - 1);
  ctx.F4MenuEnabled = std::min(q.F4Enabled, ctx.F4MenuCount);
  pickList_.AskCell();
  if (vars_.LastKey == 27) return std::nullopt;
  return ctx.ScreenText;
}

// The handler keeps a reference to the screen, so the screen must outlive the context.
void RegisterDataScheduleEditor(listwin::ListContext& ctx, DataScheduleEditor& screen) {
  ctx.RegisterScreen(kScheduleEditorScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace schedules
