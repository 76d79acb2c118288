/*
 * Edits the calculation lines in their list window and keeps column 1 of the trial balance in step
 * with them. A key reaches one handler; the editing handlers change the line table through
 * InsertLine and RemoveLine or the EnterCode and EnterFormula prompts, then have the lines
 * recalculated and the window refreshed. The table is 1-based, and the slot's row count must
 * follow CalcLineCount. Leaving writes the results back to their target codes and goes on to the
 * schedule list only if the first two summary totals agree.
 */
#include "schedules/CalculationsScreen.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/TextFile.h"
#include "core/Text.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListWindow.h"
#include "schedules/Calculations.h"
#include "schedules/DataScheduleList.h"
#include "schedules/ScheduleList.h"
#include "schedules/ScheduleSummary.h"

namespace schedules {
namespace {

constexpr int kInsertMode = 1, kChangeMode = 2;
constexpr int kCodeColumn = 1, kFormulaColumn = 2;
constexpr int kCalculatedCodes = 4;  // the code picker's filter of lock type "C"
constexpr char kTitle[] = "Calculations";

void Message(listwin::ListContext& ctx, const std::string& prompt, const std::string& title, int help) {
  ctx.services.dialogs->ShowMessage(prompt, platform::kButtonsOk, title, help);
}

std::string CodeName(const clientstore::ClientState& client, int code) {
  if (code < 0 || code >= static_cast<int>(client.CodeList.size())) return {};
  return client.CodeList[static_cast<size_t>(code)].name.substr(0, 40);
}

bool WindowOpen(listwin::ListContext& ctx) { return ctx.Slot(kCalculationsSlot).SlotOpen == -1; }

}  // namespace

// The context is shared with prompts and other screens, so it is pointed back here before window
// calls and after anything that may have turned it elsewhere.
void CalculationsScreen::Here(listwin::ListContext& ctx) const {
  ctx.ScreenId = kCalculationsScreen;
  ctx.WinSlot = kCalculationsSlot;
}

void CalculationsScreen::operator()(listwin::ListContext& ctx) {
  Here(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") Open(ctx);
    else if (key.empty()) Cell(ctx);
    else if (key == "ins") Insert(ctx);
    else if (key == "f2") Change(ctx);
    else if (key == "del") Delete(ctx);
    else if (key == "f4" || key == "print") Menu(ctx);
    else if (key == "esc") Leave(ctx);
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kCalculationsScreen, kCalculationsSlot, e);
  }
}

void CalculationsScreen::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = kTitle;
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = kCalculationsColumns;
  listwin::SlotTables& t = ctx.Slot(kCalculationsSlot);
  t.SlotKeys = kCalculationsKeys;
  t.SlotMode = 2;
  t.SlotSpareRow = 1;
  t.SlotRowCount = client_.Tables.CalcLineCount;
  t.SlotFirstRow = 1;
  ctx.StartRow = 1;
  listwin::OpenListWindow(ctx);
}

void CalculationsScreen::Cell(listwin::ListContext& ctx) {
  ctx.ScreenText.clear();
  const int row = ctx.CurRow;
  if (row == -1) {
    // The foot row the list printer prints under the last line: a double rule.
    if (ctx.CurCol == 3) {
      ctx.ScreenText = "=";
      ctx.ControlRowUsed = 1;
    }
    return;
  }
  const auto& t = client_.Tables;
  if (row < 1 || row > t.CalcLineCount || row >= static_cast<int>(t.CalcLines.size())) return;
  const clientstore::CalcLine& line = t.CalcLines[static_cast<size_t>(row)];
  switch (ctx.CurCol) {
    case 1:
      // A code of 0 means none chosen yet and shows as a blank cell.
      if (line.Code != 0) ctx.ScreenText = core::TrimLeft(core::NumberText(static_cast<long long>(line.Code)));
      break;
    case 2: ctx.ScreenText = line.Formula; break;
    case 3:
      if (line.Result != 0) ctx.ScreenText = core::TrimLeft(core::AmountText(line.Result));
      break;
    case 4: ctx.ScreenText = CodeName(client_, line.Code); break;
    default: break;
  }
}

// A line whose code is out of range resolves to the suspense code, so even a line with no code yet
// may have a target.
int CalculationsScreen::TargetRow(const listwin::ListContext& ctx, int row) const {
  const SummaryCodes codes = SummaryCodesOf(client_, ctx.program);
  return CalculationTarget(client_.Tables.CalcLines[static_cast<size_t>(row)], client_.TbFigures, 1,
                           codes.HighestCode, codes.SuspenseCode);
}

void CalculationsScreen::Redraw(listwin::ListContext& ctx, int row, int col) {
  Here(ctx);
  if (!WindowOpen(ctx)) return;
  listwin::SlotTables& t = ctx.Slot(kCalculationsSlot);
  t.SlotScrollRow = row;
  t.SlotScrollCol = col;
  listwin::RepaintListWindow(ctx);
  // Cell events read their row from CurRow too, so it is set after the full repaint, just before
  // the single row is refreshed.
  ctx.CurRow = row;
  listwin::RefreshCurrentRow(ctx);
}

// Takes a row from 1 to CalcLineCount + 1. With 3 lines and row 2, the table is grown to at least
// 5 elements, elements 2 and 3 move to 3 and 4, and element 2 becomes a blank line. The move runs
// from the back because the two ranges overlap.
void CalculationsScreen::InsertLine(listwin::ListContext& ctx, int row) {
  auto& t = client_.Tables;
  auto& lines = t.CalcLines;
  if (static_cast<int>(lines.size()) < t.CalcLineCount + 2) lines.resize(static_cast<size_t>(t.CalcLineCount) + 2);
  std::move_backward(lines.begin() + row, lines.begin() + t.CalcLineCount + 1, lines.begin() + t.CalcLineCount + 2);
  lines[static_cast<size_t>(row)] = clientstore::CalcLine{};
  ++t.CalcLineCount;
  ctx.Slot(kCalculationsSlot).SlotRowCount = t.CalcLineCount;
  Here(ctx);
  if (WindowOpen(ctx)) listwin::RefreshRowCount(ctx);
}

// With 3 lines and row 2, element 3 moves to 2, element 3 is blanked and the count falls to 2. The
// recalculation comes after the count is lowered, so that the removed line takes no part and lines
// that read its result are worked out afresh.
void CalculationsScreen::RemoveLine(listwin::ListContext& ctx, int row) {
  auto& t = client_.Tables;
  auto& lines = t.CalcLines;
  std::move(lines.begin() + row + 1, lines.begin() + t.CalcLineCount + 1, lines.begin() + row);
  lines[static_cast<size_t>(t.CalcLineCount)] = clientstore::CalcLine{};
  --t.CalcLineCount;
  ctx.Slot(kCalculationsSlot).SlotRowCount = t.CalcLineCount;
  Here(ctx);
  if (WindowOpen(ctx)) listwin::RefreshRowCount(ctx);
  trialBalance_.RecalcCurrentCalculations(client_);
  Redraw(ctx, std::min(row, t.CalcLineCount + 1), kCodeColumn);
}

void CalculationsScreen::Insert(listwin::ListContext& ctx) {
  auto& t = client_.Tables;
  // Tested before the row is made, so a full table is left untouched.
  if (t.CalcLineCount >= ctx.program.CalcLineCapacity) {
    Message(ctx, "Too many entries", kTitle, 7060);
    return;
  }
  EntryMode = kInsertMode;
  // The row after the last is allowed, for appending: with 3 lines, a CurRow of 9 becomes 4 and a
  // CurRow of 0 becomes 1.
  const int row = std::clamp(ctx.CurRow, 1, t.CalcLineCount + 1);
  InsertLine(ctx, row);
  // Backing out of the formula returns to the code prompt, with the chosen code as its search
  // text; backing out of the code takes the new row away again. The loop ends normally only when
  // both are entered.
  for (;;) {
    if (!EnterCode(ctx, row)) {
      RemoveLine(ctx, row);
      return;
    }
    if (EnterFormula(ctx, row)) break;
  }
  Complete(ctx);
  // Queues a step down and another insert, so lines can be entered one after another until a code
  // prompt is cancelled.
  if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "{down}{insert}", false);
}

// Only the code and formula columns can be changed; the result and the name follow from them. The
// row below the last line holds no line yet and is ignored.
void CalculationsScreen::Change(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  if (row < 1 || row > client_.Tables.CalcLineCount) return;
  EntryMode = kChangeMode;
  if (ctx.CurCol == kCodeColumn) {
    if (EnterCode(ctx, row)) Complete(ctx);
  } else if (ctx.CurCol == kFormulaColumn) {
    if (EnterFormula(ctx, row)) Complete(ctx);
  }
}

// Returns false with the line's code unchanged when the picker is cancelled. A line without a code
// gets no old target, as TargetRow could answer with the suspense code, whose figure would then be
// cleared. After a successful choice the old target keeps its 0, and the caller must see to the
// recalculation that fills in the figures.
bool CalculationsScreen::EnterCode(listwin::ListContext& ctx, int row) {
  Redraw(ctx, row, kCodeColumn);
  clientstore::CalcLine& line = client_.Tables.CalcLines[static_cast<size_t>(row)];
  const std::string search =
      line.Code != 0 ? core::TrimLeft(core::NumberText(static_cast<long long>(line.Code))) : std::string();
  // The target gives up its figure while another is chosen; backing out puts the very
  // figure back, so that a cancelled change leaves the trial balance as it was.
  const int oldTarget = line.Code != 0 ? TargetRow(ctx, row) : 0;
  const double oldFigure = oldTarget != 0 ? client_.TbFigures.At(oldTarget, 1) : 0;
  if (oldTarget != 0) client_.TbFigures.Ref(oldTarget, 1) = 0;
  const int limit = ctx.program.settings.HighestAccountCode();
  for (;;) {
    Here(ctx);
    const int code = links_.PickCode(ctx, "Select Code for result of calculation", "Enter Account Code for result",
                                     search, kCalculatedCodes, limit, 4042);
    if (code <= 0) {
      if (oldTarget != 0) client_.TbFigures.Ref(oldTarget, 1) = oldFigure;
      Here(ctx);
      return false;
    }
    const core::CodeEntry check =
        core::CheckCodeEntry(core::NumberText(static_cast<long long>(code)), limit, ctx.program.settings.CodeWidth);
    if (!check.valid) continue;
    // A code past the end of the list counts as unlocked and is refused below.
    const char lock = code < static_cast<int>(client_.CodeList.size())
                          ? client_.CodeList[static_cast<size_t>(code)].lockType
                          : ' ';
    if (lock != 'C') {
      ctx.services.screen->Beep();
      Message(ctx, "Code must be a 'C' locked type", kTitle, 7180);
      continue;
    }
    line.Code = static_cast<int16_t>(check.codeNo);
    Redraw(ctx, row, kCodeColumn);
    return true;
  }
}

// Stores the answer without parsing it. Cancelling returns false before the line is touched, so
// its old formula stays.
bool CalculationsScreen::EnterFormula(listwin::ListContext& ctx, int row) {
  Redraw(ctx, row, kFormulaColumn);
  auto& lines = client_.Tables.CalcLines;
  clientstore::CalcLine& line = lines[static_cast<size_t>(row)];
  const std::string prompt =
      "Enter Figure or Formula (sequential as you would a calculator) for " + CodeName(client_, line.Code);
  std::string text = core::Trim(line.Formula);
  for (;;) {
    Here(ctx);
    const std::optional<std::string> answer =
        prompts_.AskLine(ctx, prompt, static_cast<int>(kFormulaLength), text, 4045);
    if (!answer) return false;
    // An empty answer below the first row offers the formula of the line above as the new default
    // and asks again. On row 1 there is no line above, so the empty formula is accepted.
    if (answer->empty() && row > 1) {
      text = core::TrimRight(lines[static_cast<size_t>(row - 1)].Formula);
      continue;
    }
    std::string formula = *answer;
    // Lines hold formulas at a fixed length, filled with blanks; readers trim them.
    formula.resize(kFormulaLength, ' ');
    line.Formula = formula;
    Redraw(ctx, row, kFormulaColumn);
    return true;
  }
}

// The recalculation comes before the row refresh, so the rows are drawn with the new results. With
// the window closed, the figures are still brought up to date.
void CalculationsScreen::Complete(listwin::ListContext& ctx) {
  RefreshAfterChange(notices_);
  trialBalance_.RecalcCurrentCalculations(client_);
  Here(ctx);
  if (!WindowOpen(ctx)) return;
  listwin::FocusListWindow(ctx);
  listwin::RefreshRowCount(ctx);
}

void CalculationsScreen::Delete(listwin::ListContext& ctx) {
  ctx.services.screen->Beep();
  const int row = ctx.CurRow;
  auto& t = client_.Tables;
  while (row >= 1 && row <= t.CalcLineCount) {
    Here(ctx);
    if (prompts_.ChooseOptionFirst(ctx, "Delete Line", "No,Yes,", 4046) != 2) return;
    // The target must be found and cleared while the line still exists: once it is gone, the
    // recalculation in RemoveLine has no line to replace the old figure. If another line writes to
    // the same code, that recalculation fills it again.
    const int target = TargetRow(ctx, row);
    if (target != 0) client_.TbFigures.Ref(target, 1) = 0;
    RemoveLine(ctx, row);
    RefreshAfterChange(notices_);
  }
}

void CalculationsScreen::Menu(listwin::ListContext& ctx) {
  // While every schedule prints in one run the summary is taken without asking.
  int choice = 2;
  if (ctx.PrintRunIndex == 0) choice = prompts_.ChooseOptionFirst(ctx, kTitle, "Print,Summary,", 4047);
  Here(ctx);
  if (choice == 1) PrintWithSummary(ctx);
  else if (choice == 2) listwin::OpenScreen(ctx, kCalculationsSummaryScreen);
}

// Prints the lines and their summary as one job, which is ended only after the summary's pages.
void CalculationsScreen::PrintWithSummary(listwin::ListContext& ctx) {
  listwin::RunPrintJob(ctx);
  // No job is running after the call, so there is nothing to add the summary to.
  if (ctx.draw.PrintingOn != 1) return;
  // The summary's window is built as on the screen, not on the printer.
  ctx.draw.PrintingOn = 0;
  listwin::OpenScreen(ctx, kCalculationsSummaryScreen);
  ctx.draw.PrintingOn = 1;
  PlaceSummaryOnJob(ctx);
  ctx.WinSlot = kSummarySlot;
  listwin::PrintListPages(ctx);
  listwin::EndPrintJob(ctx);
  // The summary's Esc opens this screen again.
  ctx.WinSlot = kSummarySlot;
  ctx.ScreenId = kCalculationsSummaryScreen;
  ctx.ScreenKey = "esc";
  listwin::DispatchScreen(ctx);
}

// Puts each line's stored result back into its target without evaluating formulas. Where two lines
// share a target, the later result stands, because the figure is replaced and not added to.
void CalculationsScreen::Leave(listwin::ListContext& ctx) {
  const SummaryCodes codes = SummaryCodesOf(client_, ctx.program);
  ClearSummaryColumn(client_, codes.HighestCode);
  const auto& t = client_.Tables;
  for (int i = 1; i <= t.CalcLineCount && i < static_cast<int>(t.CalcLines.size()); ++i) {
    const clientstore::CalcLine& line = t.CalcLines[static_cast<size_t>(i)];
    const int target = CalculationTarget(line, client_.TbFigures, 1, codes.HighestCode, codes.SuspenseCode);
    if (target != 0) client_.TbFigures.Ref(target, 1) = line.Result;
  }
  // The results must balance over the first two account sections, added as the
  // Calculations Summary shows them.
  BuildCalculationsSummary(client_, schedule_, codes);
  const SummaryList summary = LayOutSummary(client_.TbFigures, schedule_.CodesUsed, codes, true);
  // The laid-out summary holds its own totals, so the column can be cleared before they are
  // compared.
  ClearSummaryColumn(client_, codes.HighestCode);
  // Rounding removes the tiny remainders of binary sums, so the test against 0 is exact. Totals of
  // 1500 and 1490 leave 10, which is reported and keeps the user on this screen.
  const double difference = core::RoundAmount(summary.SummaryTotals[0] - summary.SummaryTotals[1]);
  if (difference != 0) {
    ctx.services.screen->Beep();
    Message(ctx, "Addition Error: " + core::TrimLeft(core::AmountText(difference)), "Data Schedules", 7170);
    Here(ctx);
    return;
  }
  listwin::OpenScreen(ctx, kScheduleListScreen);
}

// The screen is captured by reference and must live as long as the context can call it.
void RegisterCalculationsScreen(listwin::ListContext& ctx, CalculationsScreen& screen) {
  ctx.RegisterScreen(kCalculationsScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace schedules
