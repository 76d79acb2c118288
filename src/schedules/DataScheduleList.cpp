/*
 * Runs the list window of a client's data schedules: it builds the rows, supplies their cell text
 * and acts on the keys pressed there. The call operator is the single entry point; it picks a
 * handler from the screen key, ignores unknown keys and reports any AppError the handler throws.
 * Open fills Rows, and the later events depend on it, because they turn the cursor row into a
 * schedule or heading through that table. Enter passes the chosen schedule on through the shared
 * schedule state, which must be set before the editor, the posted summary or another screen is
 * dispatched.
 */
#include "schedules/DataScheduleList.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/TextFile.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListWindow.h"
#include "schedules/FullPrint.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleLifecycle.h"

namespace schedules {
namespace {

// Heading rows hold their type number negated, so the row value -13 is the one heading that opens
// a screen on Enter.
constexpr int kCalculationsType = 13;

bool IsLedgerType(char letter) { return letter == 'B' || letter == 'C'; }

void Message(listwin::ListContext& ctx, const std::string& prompt, const std::string& title, int help) {
  ctx.services.dialogs->ShowMessage(prompt, platform::kButtonsOk, title, help);
}

// The number a typed period stands for: its numeric value rounded to the nearest
// whole number, kept within what the directory can hold.
int16_t PeriodOf(const std::string& typed) {
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
  // clamp must come before the cast, since converting an out-of-range double to int16_t is
  // undefined.
  double value = std::nearbyint(core::Val(typed));
  return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace

// The menu bar in menu mode, moved on to its third title, the Data menu.
void ScheduleListLinks::ReturnToDataMenu(listwin::ListContext& ctx) {
  if (!ctx.services.keys) return;
  listwin::SendKeystrokes(*ctx.services.keys, "%", false);
  listwin::SendKeystrokes(*ctx.services.keys, "{right 2}", false);
}
void ScheduleListLinks::FullPrint(listwin::ListContext& ctx, const clientstore::ClientState& client,
                                  clientstore::ListPrompts& prompts) {
  // The namespace qualifier is needed: inside this member the plain name would find the member
  // itself, not the free function.
  schedules::FullPrint(ctx, client, prompts, [this, &ctx] { ProcessPendingEvents(ctx); });
}

void DataScheduleList::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kScheduleListScreen;
  ctx.WinSlot = kScheduleListSlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") Open(ctx);
    else if (key.empty()) Cell(ctx);
    else if (key == "rtn") Enter(ctx);
    else if (key == "esc") links_.ReturnToDataMenu(ctx);
    else if (key == "f2") SetPeriod(ctx);
    else if (key == "f4" || key == "print") Menu(ctx);
    else if (key == "ins") links_.InsertSchedule(ctx);
    else if (key == "del") links_.DeleteSchedule(ctx);
  } catch (const core::AppError& e) {
    // A handler may have switched to another screen before it threw, so the ids are set back and
    // the error is reported against this list.
    ctx.ScreenId = kScheduleListScreen;
    ctx.WinSlot = kScheduleListSlot;
    listwin::ErrorReporter(*ctx.services.dialogs, *ctx.services.screen)
        .ReportError(ctx.ErrorContext(e.number(), 0, e.text()));
  }
}

void DataScheduleList::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = kScheduleListCaption;
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = kScheduleListColumns;
  listwin::SlotTables& t = ctx.Slot(kScheduleListSlot);
  t.SlotKeys = kScheduleListKeys;
  Rows = BuildScheduleListRows(client_.Tables, ctx.program.ScheduleCapacity, schedule_.CurrentSchedule);
  ctx.StartRow = Rows.StartRow;
  t.SlotRowCount = Rows.RowCount;
  t.SlotFirstRow = 1;
  t.SlotMode = 3;
  t.SlotSpareRow = 1;
  listwin::OpenListWindow(ctx);
}

void DataScheduleList::Cell(listwin::ListContext& ctx) {
  // Cleared first, so that a row below 1 shows blank and not the text of the cell painted before.
  ctx.ScreenText.clear();
  if (ctx.CurRow < 1) return;
  ScheduleListCell cell =
      ScheduleListCellText(client_.Tables, Rows, ctx.CurRow, ctx.CurCol, ctx.program.ScheduleTypeNames);
  ctx.ScreenText = cell.Text;
  if (cell.Bold && ctx.CurCol >= 1 && ctx.CurCol <= listwin::kMaxColumns)
    ctx.draw.CellAttrs[static_cast<size_t>(ctx.CurCol)][2] = 11;
}

// Decodes a row: a positive result is an index into Schedules, a negative one a type heading, and
// 0 means nothing to act on. With 12 schedules, a row still holding 13 gives 0, so callers can
// index the directory with a positive result.
int DataScheduleList::RowValue(int row) const {
  if (row < 1 || row > Rows.RowCount || row >= static_cast<int>(Rows.Rows.size())) return 0;
  const int v = Rows.Rows[static_cast<size_t>(row)];
  return v <= client_.Tables.ScheduleCount ? v : 0;
}

// Only -1 counts as open. Enter sets the slot to 1 to have the window rebuilt, which is why the
// closing code there tests for nonzero instead.
bool DataScheduleList::EditorOpen(listwin::ListContext& ctx) const {
  return ctx.Slot(kScheduleEditorSlot).SlotOpen == -1;
}

// Leaves ScreenKey and ScreenId changed for the dispatched screen, so callers do no further work
// on this list afterwards.
void DataScheduleList::OpenScreen(listwin::ListContext& ctx, int screenId) {
  ctx.ScreenKey = "open";
  ctx.ScreenId = screenId;
  listwin::DispatchScreen(ctx);
}

void DataScheduleList::Enter(listwin::ListContext& ctx) {
  if (ctx.CurRow < 1) ctx.CurRow = ctx.Window(kScheduleListSlot).Vscl1.value;
  const int v = RowValue(ctx.CurRow);
  if (v == 0) return;
  const bool printing = ctx.PrintRunIndex != 0;
  if (v == -kCalculationsType) {
    OpenScreen(ctx, kCalculationsScreen);
    return;
  }
  if (v < 0) {
    if (!printing) Message(ctx, "To create a schedule, 'Insert' below this heading", "Enter key", 7250);
    return;
  }
  // Going back to the schedule already in the editor needs no check; moving to a different one is
  // stopped while its control totals are refused.
  if (EditorOpen(ctx)) {
    if (v == schedule_.CurrentSchedule) {
      OpenScreen(ctx, kScheduleEditorScreen);
      return;
    }
    if (links_.CheckControlTotals() == 1) return;
  }
  clientstore::ScheduleRecord& s = client_.Tables.Schedules[static_cast<size_t>(v)];
  const int period = client_.CurrentPeriod;
  // Period 0 lifts the restriction. With current period 3, a schedule of period 3 opens, -3 is
  // refused on screen but still included in a print run, and 4 is refused on screen and skipped
  // silently in print.
  if (period != 0) {
    const bool inPeriod = std::abs(static_cast<int>(s.Period)) == period;
    if (printing) {
      if (!inPeriod) return;
    } else if (s.Period == -period) {
      ctx.services.screen->Beep();
      Message(ctx, "No access: -ve period", "Data schedule", 7260);
      return;
    } else if (!inPeriod) {
      ctx.services.screen->Beep();
      Message(ctx, "Must be within current period", "Data schedule", 7260);
      return;
    }
  }
  // Type letters map to numbers from 'A' = 1, so 'B' gives 2 and 'M' gives 13.
  client_.Tables.CurrentScheduleType = s.TypeLetter - 64;
  listwin::SlotTables& editor = ctx.Slot(kScheduleEditorSlot);
  // Entries take precedence: the posted summary is reached only by a schedule with no entries but
  // at least one ledger line.
  if (s.EntryCount > 0) {
    schedule_.CurrentSchedule = v;
    // The editor rebuilds its window for this schedule.
    if (editor.SlotOpen == -1) editor.SlotOpen = 1;
    OpenScreen(ctx, kScheduleEditorScreen);
    return;
  }
  if (s.LedgerCount < 1) {
    // An empty ledger schedule is filled by the ledger update of the menu.
    if (IsLedgerType(s.TypeLetter) || printing) return;
    schedule_.CurrentSchedule = v;
    if (editor.SlotOpen != 0) listwin::CloseListWindow(ctx, kScheduleEditorSlot, listwin::EntryCheck::DoneByCaller);
    links_.HideTickedTotal();
    ctx.ScreenId = kScheduleListScreen;
    ctx.WinSlot = kScheduleListSlot;
    if (links_.FillEmptySchedule(ctx) && lifecycle_) lifecycle_->AskNumberAgain(ctx);
    return;
  }
  OpenPostedSummary(ctx, v);
}

// The summary of a posted schedule: its Summary Ledger block in the scratch column.
void DataScheduleList::OpenPostedSummary(listwin::ListContext& ctx, int v) {
  schedule_.CurrentSchedule = v;
  if (ctx.Slot(kScheduleEditorSlot).SlotOpen != 0)
    listwin::CloseListWindow(ctx, kScheduleEditorSlot, listwin::EntryCheck::DoneByCaller);
  ScheduleTitle(client_, schedule_, ctx.program.ScheduleTypeNames);
  schedule_.SummaryFileName = schedule_.ScheduleFileName + "S";
  // The lower of the two limits keeps every row used below within both the settings' code range
  // and the figures table.
  const int highest = std::min<int>(ctx.program.settings.HighestAccountCode(), client_.TbFigures.HighestCode());
  ClearSummaryColumn(client_, highest);
  schedule_.CodesUsed.assign(static_cast<size_t>(std::max(highest, 0)) + 1, 0);
  LocateLedgerLines(client_, schedule_);
  const auto& ledger = client_.Tables.SummaryLedger;
  // Ledger lines are counted from one past the offset: offset 40 with 5 lines covers 41 to 45. The
  // bounds are tested once, before any line is read.
  const int first = schedule_.LedgerOffset + 1, last = schedule_.LedgerOffset + schedule_.ScheduleLedgerCount;
  if (last > client_.Tables.LedgerCount || last >= static_cast<int>(ledger.size()))
    throw core::AppError(core::kErrSubscript);
  const int suspense = ctx.program.settings.AccountRanges[5];
  for (int i = first; i <= last; ++i) {
    const clientstore::LedgerRecord& line = ledger[static_cast<size_t>(i)];
    // A code outside the code list books to the suspense code, as the recompute does.
    const int row = TrialBalanceRow(line.Code, highest, suspense);
    client_.TbFigures.Ref(row, 0) = line.Amount;
    schedule_.CodesUsed[static_cast<size_t>(row)] = 1;
  }
  ctx.WinCaption = schedule_.ScheduleCaption + " Summary";
  OpenScreen(ctx, kSummaryScreen);
}

void DataScheduleList::SetPeriod(listwin::ListContext& ctx) {
  if (ctx.CurCol == 1) {
    Message(ctx, "Alter Name via NAME (F4 in data schedule)", "Edit", 4215);
    return;
  }
  const int v = RowValue(ctx.CurRow);
  if (ctx.CurCol != 3 || v < 1) return;
  if (EditorOpen(ctx)) {
    // The check comes before the close, because DoneByCaller tells the window that it has already
    // been made.
    if (links_.CheckControlTotals() == 1) return;
    listwin::CloseListWindow(ctx, kScheduleEditorSlot, listwin::EntryCheck::DoneByCaller);
  }
  clientstore::ScheduleRecord& s = client_.Tables.Schedules[static_cast<size_t>(v)];
  const std::string old = core::BlankZero(core::NumberText(static_cast<long long>(s.Period)));
  ctx.ScreenId = kScheduleListScreen;
  ctx.WinSlot = kScheduleListSlot;
  ctx.HelpId = 4015;
  std::optional<std::string> typed = prompts_.AskLine(ctx, "Enter Period number (-ve to reverse)", 3, old, 4015);
  if (!typed) return;
  const int16_t period = PeriodOf(*typed);
  // An unchanged period ends here, which spares the recompute and leaves the client unmarked.
  if (period == s.Period) return;
  s.Period = period;
  if (client_.CurrentPeriod > 0) {
    links_.HideTickedTotal();
    trialBalance_.RecomputeTrialBalance(client_);
  }
  if (links_.ManagementSessionActive()) {
    links_.UnloadSideWindows();
    listwin::InvalidateTrialBalance(ctx);
  }
  links_.MarkChanged(client_);
  ctx.ScreenId = kScheduleListScreen;
  ctx.WinSlot = kScheduleListSlot;
  listwin::RefreshCurrentRow(ctx);
}

void DataScheduleList::Menu(listwin::ListContext& ctx) {
  if (EditorOpen(ctx) && links_.CheckControlTotals() == 1) return;
  // The order matters, as the choice comes back as a position. The update is added fourth for
  // types B and C only, so case 4 cannot be chosen on other rows.
  std::string options = "Print,Full-print,Active-schedules,";
  const int v = RowValue(ctx.CurRow);
  if (v > 0) {
    const char letter = client_.Tables.Schedules[static_cast<size_t>(v)].TypeLetter;
    client_.Tables.CurrentScheduleType = letter - 64;
    if (letter == 'B') options += "SL-Update,";
    else if (letter == 'C') options += "PL-Update,";
  }
  ctx.ScreenId = kScheduleListScreen;
  ctx.WinSlot = kScheduleListSlot;
  ctx.HelpId = 4030;
  const std::string prompt = ctx.Window(kScheduleListSlot).Caption;
  switch (prompts_.ChooseOptionFirst(ctx, prompt, options, 4030)) {
    case 1: prompts_.PrintCurrentList(ctx); break;
    case 2: links_.FullPrint(ctx, client_, prompts_); break;
    case 3: OpenScreen(ctx, kActiveSchedulesScreen); break;
    case 4: links_.LedgerUpdate(ctx); break;
    default: break;
  }
}

void RegisterDataScheduleList(listwin::ListContext& ctx, DataScheduleList& screen) {
  // The handler holds a reference to the screen, which must therefore outlive the context.
  ctx.RegisterScreen(kScheduleListScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace schedules
