/*
 * Shows one trial-balance column, or the bare code list when the shown column is 0, and lets
 * names, carry-forward codes, locks and comparative figures be edited in place. Open rebuilds the
 * row list only when TbGridStale is set; after that each cell is computed on request from
 * TbRowCodes, the code list and the figure table. TbRowCodes maps a window row to an account code,
 * with negative codes for the foot rows. Edits to codes are saved to the code-list file at once,
 * whereas edited figures stay in memory with the column marked Altered until SaveTBSummaries
 * writes them. The running totals in TrialBalanceState must be kept in step with each figure
 * changed, as the "Missing" label is derived from them.
 */
#include "clientstore/TrialBalanceScreen.h"

#include <cmath>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Figures.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "clientstore/TBSummaryFile.h"
#include "listwin/ListCsv.h"
#include "listwin/ListWindow.h"

namespace clientstore {
namespace {

std::string WithoutBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

std::string FigureText(const core::ProgramState& p, double amount) {
  return core::FixedDecimals(amount, p.FixDecimals, p.FixScale, kTbFixWidth);
}

// Anything but 1 counts as 2, so a setting that was never filled in (0) behaves like "leave out".
int16_t Option(int16_t value) { return value == 1 ? 1 : 2; }

}  // namespace

// Columns count from 1, so one element more than the number of columns is kept and element 0 only
// fills the place. All totals and flags start afresh, Altered marks included. A negative count is
// treated as 0.
void ResetTrialBalanceColumns(TrialBalanceState& state, int tbColumns) {
  const size_t n = static_cast<size_t>(std::max(tbColumns, 0)) + 1;
  state.TbColumnTotals.assign(n, {0.0, 0.0, 0.0});
  state.TbColumnFlags.assign(n, TbColumnFlag{});
}

void ResetTrialBalanceForClient(TrialBalanceState& state, listwin::ListContext& ctx, const ClientState& client) {
  ResetTrialBalanceColumns(state, client.TBColumns);
  // The single element stands for row 0, so the list starts with no rows.
  state.TbRowCodes.assign(1, 0);
  ctx.TbShownColumn = 1;
  ctx.TbGridStale = 1;
}

// Cuts or pads to exactly 40 characters, the form SignDependentName expects.
std::string CodeNameField(const std::string& name) {
  std::string s = name.substr(0, 40);
  s.resize(40, ' ');
  return s;
}

int CodeNameMaxLength(const listwin::ListContext& ctx) { return ctx.program.settings.CodeWidth == 4 ? 37 : 45; }

// Returns true only when the record has changed, so callers can skip the refresh and the save. The
// prompt may accept up to 45 characters, but 40 are kept. Trailing blanks of the stored name are
// ignored in the comparison, and an empty answer counts as a change that clears the name.
bool TakeCodeName(core::CodeRecord& record, const std::optional<std::string>& answer) {
  if (!answer) return false;
  const std::string name = core::Trim(*answer).substr(0, 40);
  if (name == core::TrimRight(record.name)) return false;
  record.name = name;
  return true;
}

// Only columns 2 to 5 have a letter; callers must keep to them before using the result in a file
// name.
char ComparativeLetter(int column) {
  switch (column) {
    case 2: return 'C';
    case 3: return 'P';
    case 4: return '4';
    case 5: return '5';
    default: return 0;
  }
}

std::string SignDependentName(const std::string& name40, double figure) {
  if (figure == 0) return name40;
  std::vector<size_t> cuts;
  // At most four backslashes are looked at; the fourth ends the common last part, and text behind
  // it is dropped.
  for (size_t i = 0; i < name40.size() && cuts.size() < 4; ++i)
    if (name40[i] == '\\') cuts.push_back(i);
  if (cuts.size() < 2) return name40;
  auto part = [&](size_t from, size_t k) {  // from after cut k-1 to cut k or the end
    const size_t end = k < cuts.size() ? cuts[k] : name40.size();
    return from <= end ? name40.substr(from, end - from) : std::string();
  };
  const std::string part0 = name40.substr(0, cuts[0]);
  const std::string part1 = part(cuts[0] + 1, 1);
  const std::string part2 = part(cuts[1] + 1, 2);
  const std::string part3 = cuts.size() >= 3 ? part(cuts[2] + 1, 3) : std::string();
  return part0 + (figure > 0 ? part1 : part2) + part3;
}

// Writes one account back to its place in CLIST, the code serving as record number. If the file
// cannot be found the user is told and nothing is written, but the change already made in memory
// stands.
void SaveCodelistEntry(listwin::ListContext& ctx, const ClientState& client, int code) {
  if (code < 1 || code >= static_cast<int>(client.CodeList.size())) return;
  const std::string path = core::ClientFilePath(ctx.program.settings.ClientDataPath, client.ClientRef, "CLIST");
  const core::ProbeResult probe = core::ProbeFile(path);
  if (!probe.found) {
    ctx.services.dialogs->ShowMessage("File " + path, platform::kButtonsOk, probe.errorText, 7060);
    return;
  }
  // Works on a copy, so cutting the name for the file leaves the entry in memory alone.
  core::CodeRecord record = client.CodeList[static_cast<size_t>(code)];
  record.name = record.name.substr(0, 40);
  WriteCodeListRecord(path, code, record, ctx.program.settings.CodeWidth);
}

// Writes each altered comparative column to its own summary file. The state is const here, so the
// Altered mark stays set and a later call writes the column again.
void SaveTBSummaries(listwin::ListContext& ctx, ClientState& client, const TrialBalanceState& state,
                     ClientScreenLinks& links) {
  // During a management session the columns hold that session's periods, which must not be written
  // over the year's comparatives.
  if (links.MgmtSession() > 0) return;
  const int highest = std::min(ctx.program.settings.HighestAccountCode(), client.TbFigures.HighestCode());
  // Stops at column 5, the last one with a file letter, and sooner when there are fewer columns or
  // flags.
  const int last = std::min({client.TBColumns, 5, static_cast<int>(state.TbColumnFlags.size()) - 1});
  for (int col = 2; col <= last; ++col) {
    if (!state.TbColumnFlags[static_cast<size_t>(col)].Altered) continue;
    std::vector<TBSummaryLine> lines;
    for (int code = 1; code <= highest; ++code) {
      const double amount = core::TbValue(client.TbFigures, code, col);
      if (amount != 0) lines.push_back({code, amount});
    }
    // With prefix 2403, column 2 goes to "2403TBCS", the file behind the column's own name
    // "+2403TBC".
    const std::string name = client.YearPrefix + "TB" + ComparativeLetter(col) + "S";
    WriteTBSummaryFile(core::ClientFilePath(ctx.program.settings.ClientDataPath, client.ClientRef, name), lines,
                       ctx.program.settings.CodeWidth);
    if (client.ComparativeMode == 1) client.ComparativeMode = 2;
  }
}

void TrialBalanceScreen::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kTrialBalanceScreen;
  ctx.WinSlot = kTrialBalanceSlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = Cell(ctx, ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn") {
      Enter(ctx);
    } else if (key == "esc") {
      // Saving comes before the keystrokes that lead to the menu; if it throws an AppError, the
      // error is reported and the keys are not sent.
      SaveSummaries(ctx);
      // The menu bar in menu mode, moved on to its sixth title, the Trial balance menu.
      listwin::SendKeystrokes(*ctx.services.keys, "%", false);
      listwin::SendKeystrokes(*ctx.services.keys, "{right 5}", false);
    } else if (key == "f4" || key == "print") {
      Print(ctx);
    } else if (key == "f2" || key == "-f2") {
      Edit(ctx, key == "-f2");
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kTrialBalanceScreen, kTrialBalanceSlot, e);
  }
}

void TrialBalanceScreen::Restore(listwin::ListContext& ctx) const {
  ctx.ScreenId = kTrialBalanceScreen;
  ctx.WinSlot = kTrialBalanceSlot;
}

// Gives 0 for a row outside the list and a negative code for a foot row, so a single test for
// "below 1" lets callers refuse both.
int TrialBalanceScreen::TbRowCode(int row) const {
  if (row < 1 || row > state_.RowCount()) return 0;
  return state_.TbRowCodes[static_cast<size_t>(row)];
}

// Works out the totals of the shown column and decides which accounts are listed. Column 0 is the
// code list: it has no figures, totals or foot rows.
void TrialBalanceScreen::BuildRows(listwin::ListContext& ctx) {
  const core::Settings& s = ctx.program.settings;
  const int column = ctx.TbShownColumn;
  const int lastAccounting = s.AccountRanges[2];
  // Also limited by the size of the code list, so the loop below can index it directly.
  const int highest = std::min<int>(s.HighestAccountCode(), static_cast<int>(client_.CodeList.size()) - 1);
  const int lastCode = Option(ctx.program.session.TbIncludeNonAccounting) == 2 ? std::min(lastAccounting, highest)
                                                                                : highest;
  // A changed number of columns discards the old totals and flags, because their indexes would no
  // longer fit.
  if (static_cast<int>(state_.TbColumnFlags.size()) != client_.TBColumns + 1)
    ResetTrialBalanceColumns(state_, client_.TBColumns);
  for (TbColumnFlag& f : state_.TbColumnFlags) f.TotalsValid = 0;
  for (auto& t : state_.TbColumnTotals) t = {0.0, 0.0, 0.0};
  client_.TbColumn = column;
  const bool tbMode = column > 0 && column <= client_.TBColumns;
  if (tbMode) {
    auto& totals = state_.TbColumnTotals[static_cast<size_t>(column)];
    // Totals run over all accounting codes, not just the rows listed, so hiding accounts does not
    // alter them. Element 1 sums debits and element 2 credits as positive amounts: figures 100,
    // -40 and -60 give 100 and 100.
    for (int code = 1; code <= lastAccounting; ++code) {
      const double f = core::TbValue(client_.TbFigures, code, column);
      if (f > 0) totals[1] += f;
      else totals[2] += -f;
    }
    state_.TbColumnFlags[static_cast<size_t>(column)].TotalsValid = 1;
  }
  // A reference, so a selection widened below stays in force in the program state the next time
  // the list is built.
  int& mode = ctx.program.TbRowSelection;
  for (;;) {
    state_.TbRowCodes.assign(1, 0);
    state_.TbRowCodes.reserve(static_cast<size_t>(lastCode) + 5);
    for (int code = 1; code <= lastCode; ++code) {
      const double f = tbMode ? core::TbValue(client_.TbFigures, code, column) : 0.0;
      const bool named = !core::Trim(client_.CodeList[static_cast<size_t>(code)].name).empty();
      // Selection 1 lists every code, 2 those with a name or a figure, and anything higher only
      // those with a figure.
      if (mode <= 1 || (mode == 2 && named) || f != 0) state_.TbRowCodes.push_back(code);
      // The three foot rows follow the last accounting code directly, so non-accounting accounts,
      // when included, are listed beneath the totals.
      if (tbMode && code == lastAccounting) state_.TbRowCodes.insert(state_.TbRowCodes.end(), {-1, -2, -3});
    }
    // When the list ends before the last accounting code, the insertion inside the loop never
    // happens and the foot rows are added here instead; the two conditions cannot both be met.
    if (tbMode && lastCode < lastAccounting) state_.TbRowCodes.insert(state_.TbRowCodes.end(), {-1, -2, -3});
    // Fewer than 4 codes listed (the foot rows do not count) widens the selection.
    if (state_.RowCount() - (tbMode ? 3 : 0) < 4 && mode > 1) {
      // For example, selection 3 with two accounts carrying figures gives 5 rows, 2 without the
      // foot, so it drops to 2 and the list is built again. At 1 the loop ends however short the
      // list is.
      --mode;
      continue;
    }
    break;
  }
}

void TrialBalanceScreen::SetLabels(listwin::ListContext& ctx) {
  const int column = ctx.TbShownColumn;
  double amount = 0;
  if (column > 0 && column < static_cast<int>(state_.TbColumnTotals.size())) {
    const auto& t = state_.TbColumnTotals[static_cast<size_t>(column)];
    // Rounding removes the tiny remainders of adding many doubles, which would otherwise show a
    // balanced column as out of balance. Debits of 100.00 against credits of 99.50 show 0.50 as
    // missing.
    amount = core::RoundAmount(t[1] - t[2]);
  }
  if (amount != 0) {
    ctx.WinLabel1 = "  Missing";
    ctx.WinLabel2 = core::AmountText(amount) + "  ";
  } else {
    ctx.WinLabel1.clear();
    ctx.WinLabel2.clear();
  }
}

void TrialBalanceScreen::Open(listwin::ListContext& ctx) {
  listwin::ClearSubHeadings(ctx);
  listwin::SlotTables& t = ctx.Slot(kTrialBalanceSlot);
  // Rebuilding is skipped when nothing was marked stale, so reopening the window reuses the rows
  // and totals already held.
  if (ctx.TbGridStale >= 1) {
    if (t.SlotOpen == -1) t.SlotOpen = 1;
    ctx.services.screen->SetBusy(true);
    BuildRows(ctx);
    ctx.TbGridStale = 0;
    ctx.services.screen->SetBusy(false);
  }
  SetLabels(ctx);
  const int column = ctx.TbShownColumn;
  if (column == 0) {
    ctx.WinCaption = "Codelist";
  } else if (column == 1) {
    ctx.WinCaption = "Trial balance";
  } else if (links_.MgmtSession() > 0 && column <= 3) {
    ctx.WinCaption = "Trial balance: " + links_.MgmtTypeCaption() + (column == 3 ? " comparatives" : "");
  } else {
    ctx.WinCaption = "Trial balance: Comparative year" + core::NumberText(static_cast<long long>(column));
  }
  // The C/F and Lock columns get width 0 instead of being dropped, so Dr and Cr remain columns 5
  // and 6, the numbers Cell and Edit rely on.
  ctx.ColumnSpec = Option(ctx.program.session.TbIncludeCfLock) == 2
                       ? "L,,1,R,Acc,4,L,Account name,33,R,C/F,0,C,Lock,0,"
                       : "L,,1,R,Acc,4,L,Account name,33,R,C/F,5,C,Lock,5,";
  if (column > 0) ctx.ColumnSpec += "R,Dr,11,R,Cr,11,";
  t.SlotKeys = "PH0U42EPE0RDL0";
  ctx.StartRow = 1;
  t.SlotMode = 1;
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  t.SlotRowCount = state_.RowCount();
  listwin::OpenListWindow(ctx);
  Restore(ctx);
}

// Computes one cell on demand; nothing is cached, so an edited name or figure shows as soon as the
// row is redrawn.
std::string TrialBalanceScreen::Cell(listwin::ListContext& ctx, int row, int col) const {
  if (row < 1 || row > state_.RowCount()) return {};
  const int code = state_.TbRowCodes[static_cast<size_t>(row)];
  const core::ProgramState& p = ctx.program;
  const int column = ctx.TbShownColumn;
  if (code < 1) {
    if (col != 5 && col != 6) return {};
    // Of the foot rows, -2 carries the totals, while -1 and -3 draw the rules above and below it.
    if (code != -2) return "-";
    ctx.draw.CellAttrs[static_cast<size_t>(col)][1] = -1;
    const bool valid = column > 0 && column < static_cast<int>(state_.TbColumnTotals.size());
    const double total = valid ? state_.TbColumnTotals[static_cast<size_t>(column)][col == 5 ? 1 : 2] : 0.0;
    return core::TrimLeft(FigureText(p, total));
  }
  if (code >= static_cast<int>(client_.CodeList.size())) return {};
  const core::CodeRecord& r = client_.CodeList[static_cast<size_t>(code)];
  const double figure = column > 0 ? core::TbValue(client_.TbFigures, code, column) : 0.0;
  const bool cfLock = Option(p.session.TbIncludeCfLock) == 1;
  switch (col) {
    case 1: return std::to_string(code);
    case 2: return SignDependentName(CodeNameField(r.name), figure);
    case 3: {
      if (!cfLock || r.cfCode == 0) return {};
      // A negative carry-forward code is shown with "=" in place of the minus sign: -120 becomes
      // "=120", padded to 5 characters. EditCarryForward reads the same notation back.
      std::string s = (r.cfCode < 0 ? "=" : "") + std::to_string(std::abs(r.cfCode));
      return std::string(s.size() < 5 ? 5 - s.size() : 0, ' ') + s;
    }
    case 4: return cfLock ? core::Trim(std::string(1, r.lockType)) : std::string();
    case 5:
    case 6:
      if (column < 1 || figure == 0) return {};
      // A positive figure goes to Dr and a negative one, without its sign, to Cr: -75 leaves
      // column 5 blank and appears as 75 in column 6.
      if ((col == 5) == (figure > 0)) return FigureText(p, std::abs(figure));
      return " ";
    default: return {};
  }
}

// Opens the nominal ledger for the single account of the current row, by setting the first and
// last code of its range to that account. Foot rows and columns other than the code and the name
// do nothing.
void TrialBalanceScreen::Enter(listwin::ListContext& ctx) {
  const int col = ctx.Slot(kTrialBalanceSlot).SlotCol;
  const int code = TbRowCode(ctx.CurRow);
  if ((col != 1 && col != 2) || code < 1) return;
  ctx.program.session.NlFirstCode = static_cast<int16_t>(code);
  ctx.program.session.NlLastCode = static_cast<int16_t>(code);
  ctx.program.NlDetail = 1;          // the full-detail listing
  ctx.program.NlDateSuppressed = 1;  // with its dates
  ctx.NlRebuild = 1;
  ctx.ScreenKey = "open";
  ctx.ScreenId = kNominalLedgerScreen;
  listwin::DispatchScreen(ctx);
}

void TrialBalanceScreen::Print(listwin::ListContext& ctx) {
  const int choice = prompts_.ChooseOptionFirst(ctx, "Print", "Printer,CSV-file,", 2018);
  Restore(ctx);
  if (choice == 1) {
    prompts_.PrintCurrentList(ctx);
  } else if (choice == 2) {
    listwin::SaveListCsv(ctx, core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, "TB.CSV"));
  }
}

// Sends the current cell to its editor. With typed set, the prompt starts from the text in
// ctx.ScreenText, otherwise from the present value. Foot rows and the code column cannot be
// edited.
void TrialBalanceScreen::Edit(listwin::ListContext& ctx, bool typed) {
  const int code = TbRowCode(ctx.CurRow);
  if (code < 1 || code >= static_cast<int>(client_.CodeList.size())) return;
  const int col = ctx.CurCol;
  const std::string typedText = ctx.ScreenText;
  const core::CodeRecord& r = client_.CodeList[static_cast<size_t>(code)];
  switch (col) {
    case 2: EditName(ctx, code, typed ? typedText : core::Trim(r.name)); break;
    case 3: EditCarryForward(ctx, code, typed ? typedText : core::TrimLeft(Cell(ctx, ctx.CurRow, 3))); break;
    case 4: EditLock(ctx, code, typed ? typedText : std::string(1, r.lockType)); break;
    case 5:
    case 6: EditFigure(ctx, code, typed); break;
    default: return;
  }
  Restore(ctx);
  listwin::FocusListWindow(ctx);
}

void TrialBalanceScreen::EditName(listwin::ListContext& ctx, int code, const std::string& start) {
  core::CodeRecord& r = client_.CodeList[static_cast<size_t>(code)];
  // Only the Master lock protects the name; EditCarryForward also refuses accounts locked with
  // 'L'.
  if (r.lockType == 'M') {
    ctx.services.dialogs->ShowMessage("Press any key", platform::kButtonsOk, "Cannot edit Master LOCK type", 2015);
    return;
  }
  const auto answer = prompts_.AskLine(ctx, "Account code name", CodeNameMaxLength(ctx), start, 2012);
  Restore(ctx);
  // Cancelling or entering the same name ends here, so no file is written and the nominal ledger
  // is not invalidated.
  if (!TakeCodeName(r, answer)) return;
  listwin::RefreshCurrentRow(ctx);
  listwin::InvalidateNominalLedger(ctx);
  links_.UnloadSideWindows(ctx);
  Restore(ctx);
  SaveCodelistEntry(ctx, client_, code);
}

// Sets the account to which the balance is carried forward. A blank or "0" removes it, "120"
// stores 120 and "=120" stores -120. The number must lie between 1 and the highest account code,
// otherwise the prompt returns with a beep.
void TrialBalanceScreen::EditCarryForward(listwin::ListContext& ctx, int code, const std::string& start) {
  core::CodeRecord& r = client_.CodeList[static_cast<size_t>(code)];
  if (r.lockType == 'M' || r.lockType == 'L') {
    ctx.services.dialogs->ShowMessage("Press any key", platform::kButtonsOk,
                                      std::string("Cannot edit LOCK type: ") + r.lockType, 2015);
    return;
  }
  const int highest = ctx.program.settings.HighestAccountCode();
  std::string text = start;
  for (;;) {
    const auto answer = prompts_.AskLine(ctx, "Carry forward account code ", 5, text, 2014);
    Restore(ctx);
    if (!answer) return;
    const std::string a = core::Trim(*answer);
    int cf = 0;
    if (!a.empty() && a != "0") {
      const bool minus = a[0] == '=' && a.size() > 1;
      const long n = std::lround(core::Val(minus ? a.substr(1) : a));
      if (n < 1 || n > highest) {
        ctx.services.screen->Beep();
        text = a[0] == '=' ? a.substr(1) : a;
        ctx.PromptTextRefused = true;
        continue;
      }
      cf = static_cast<int>(minus ? -n : n);
    }
    r.cfCode = cf;
    break;
  }
  listwin::RefreshCurrentRow(ctx);
  links_.ClearRoundedColumns();
  links_.UnloadSideWindows(ctx);
  Restore(ctx);
  SaveCodelistEntry(ctx, client_, code);
}

void TrialBalanceScreen::EditLock(listwin::ListContext& ctx, int code, const std::string& letter) {
  // The position of each letter must match the order of the options below: 'M' at index 4 is the
  // fifth choice, "Master". The same string serves to preselect the present lock and to store the
  // chosen one.
  static const std::string kLetters = " LOCMA";
  const char c = letter.empty() ? ' ' : core::AsciiUpper(letter[0]);
  const size_t at = c == ' ' ? std::string::npos : kLetters.find(c);
  // A blank or unknown letter preselects "Unlock".
  const int preselect = at == std::string::npos ? 1 : static_cast<int>(at) + 1;
  const int choice = prompts_.ChooseOption(ctx, "Account code lock",
                                           "Unlock,Lock,Opening-balance,Calculated,Master,Accounts,", preselect, 2015);
  Restore(ctx);
  // No lock type refuses this edit, so an account under Master lock can be released here before
  // its name is changed. Any result outside 1 to 6 leaves the lock as it is and keeps the index
  // below within the string.
  if (choice < 1 || choice > 6) return;
  client_.CodeList[static_cast<size_t>(code)].lockType = kLetters[static_cast<size_t>(choice - 1)];
  listwin::RefreshCurrentRow(ctx);
  SaveCodelistEntry(ctx, client_, code);
}

// Tells the user why a figure may not be keyed and returns true, so the caller only has to stop.
bool TrialBalanceScreen::FigureRefused(listwin::ListContext& ctx, int column) {
  if (column > 5) {
    ctx.services.dialogs->ShowMessage("Can only Input a complete TB into this section", platform::kButtonsOk, "Edit",
                                      2037);
    return true;
  }
  // Keying is for this year's own hand-entered comparatives, which only the first held
  // year reads back at opening, and never for the periods of a management session
  // (SaveTBSummaries would write them over the year's comparatives).
  const std::string own = "+" + client_.YearPrefix + "TB" + ComparativeLetter(column);
  // The whole text must match: with prefix 2403, column 2 passes with "+2403TBC" but not with
  // "+2403TBC+2402TBA", where merged files have contributed. Column 1 never passes.
  const bool ownFile = column >= 2 && column < static_cast<int>(client_.TBColumnFiles.size()) &&
                       client_.TBColumnFiles[static_cast<size_t>(column)] == own;
  if (!ownFile || client_.CurrentYearIndex > 1 || links_.MgmtSession() > 0) {
    ctx.services.dialogs->ShowMessage("Only in the first year of entries", platform::kButtonsOk,
                                      "F2-edit comparatives", 2016);
    return true;
  }
  return false;
}

void TrialBalanceScreen::EditFigure(listwin::ListContext& ctx, int code, bool typed) {
  const int column = ctx.TbShownColumn;
  if (column < 1 || FigureRefused(ctx, column)) return;
  // Makes sure the totals and flags reach this column before they are indexed below.
  if (static_cast<int>(state_.TbColumnFlags.size()) <= column) ResetTrialBalanceColumns(state_, client_.TBColumns);
  const core::ProgramState& p = ctx.program;
  // Non-accounting accounts are left out of the totals here, just as in BuildRows.
  const bool accounting = code <= p.settings.AccountRanges[2];
  auto& totals = state_.TbColumnTotals[static_cast<size_t>(column)];
  const std::string prompt = "Enter figure (credits negative) into year" + core::NumberText(static_cast<long long>(column));
  std::string start = ctx.ScreenText;
  double old = 0;
  if (!typed) {
    // On F2 the old figure is taken out of the table and its total before the prompt, and the
    // resulting amount is put in afterwards. An old figure of -40 with credits of 100 leaves 60;
    // entering 25 then adds 25 to the debits.
    old = core::TbValue(client_.TbFigures, code, column);
    client_.TbFigures.Ref(code, column) = 0;
    if (accounting) {
      double& t = totals[old >= 0 ? 1 : 2];
      t = core::RoundAmount(t - std::abs(old));
    }
    start = WithoutBlanks(core::FixedDecimals(old, p.FixDecimals, p.FixScale, kTbFixWidth));
  }
  // A zero figure gives an empty prompt, so nothing has to be deleted before typing.
  if (start == "0.00") start.clear();
  // After F2 this holds the old figure, so cancelling the prompt puts it back.
  double amount = core::RoundAmount(old);
  for (;;) {
    const auto answer = prompts_.AskLine(ctx, prompt, 12, start, 2016);
    Restore(ctx);
    if (!answer) break;
    // An emptied prompt means zero, unlike a cancelled one, which leaves the loop with the amount
    // unchanged.
    if (core::Trim(*answer).empty()) {
      amount = 0;
      break;
    }
    // A figure is taken as it is written ("1,250.00", "(125)") or refused: never read
    // up to a comma or a bracket as another figure. One beyond what a schedule's amount
    // prompt takes is refused as that prompt refuses it: it could not be shown or summed.
    const std::optional<double> figure = core::ReadFigure(*answer);
    if (figure && core::AmountFits(*figure)) {
      amount = core::RoundAmount(*figure);
      break;
    }
    ctx.services.screen->Beep();
    if (figure)
      ctx.services.dialogs->ShowMessage(core::kAmountOutOfRange, platform::kButtonsOk, *answer, 7240);
    else
      ctx.services.dialogs->ShowMessage(core::UnreadFigureText(*answer), platform::kButtonsOk,
                                        core::kUnreadFigureTitle, 2016);
    Restore(ctx);
    // The refused text is offered again as typed, so it can be corrected instead of entered anew.
    start = *answer;
    ctx.PromptTextRefused = true;
  }
  client_.TbFigures.Ref(code, column) = amount;
  links_.UnloadSideWindows(ctx);
  Restore(ctx);
  if (accounting) totals[amount > 0 ? 1 : 2] += std::abs(amount);
  // This mark is what SaveTBSummaries looks for; without it the keyed figure would not reach the
  // summary file.
  state_.TbColumnFlags[static_cast<size_t>(column)].Altered = 1;
  links_.ClearRoundedColumn(column);
  listwin::RefreshRowCount(ctx);
  // The totals were adjusted in place, so the label can be renewed without running BuildRows; the
  // accounts listed therefore stay the same during editing.
  SetLabels(ctx);
  listwin::ShowStatusLabels(ctx, kTrialBalanceSlot, ctx.WinLabel1, ctx.WinLabel2);
}

// The handler refers to the caller's object, which must outlive the registration.
void RegisterTrialBalanceScreen(listwin::ListContext& ctx, TrialBalanceScreen& screen) {
  ctx.RegisterScreen(kTrialBalanceScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace clientstore
