/*
 * Runs two list screens: one manages the trial-balance columns and the summary files behind them,
 * the other the management account types and their periods. The list window calls operator() with
 * a key in ctx.ScreenKey; an empty key asks for the text of one cell, the others start an action.
 * Both screens work directly on the shared ClientState, so a change shows at once in what other
 * screens read. Prompts and other windows can leave ctx pointing elsewhere, which is why Restore
 * follows them before the list is touched again. Actions that change figures or the shown column
 * set TbGridStale, which makes the trial-balance window rebuild its rows when next opened.
 */
#include "clientstore/TBManagementScreen.h"

#include <cctype>
#include <cmath>

#include "clientstore/TBSummaryFile.h"
#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ListWindow.h"

namespace clientstore {
namespace {

std::string Number(int n) { return core::NumberText(static_cast<long long>(n)); }

}  // namespace

// Letting through only letters and digits keeps dots and slashes out of the file paths that Output
// and Input build from the result. For example "2403tba" gives "2403TBA", while "2403-TB" gives
// nothing.
std::optional<std::string> SummaryBaseNameOf(const std::string& typed) {
  if (typed.size() != 7) return std::nullopt;
  std::string name = core::UpperCase(typed);
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
  return name;
}

// ---- Trial balances ----

void TBManagementScreen::Restore(listwin::ListContext& ctx) const {
  ctx.ScreenId = kTBManagementScreen;
  ctx.WinSlot = kSlotOne;
}

// Lengthens the list on demand so that the row is a valid index: with 2 entries, row 4 makes it 5
// long, the new ones empty. Callers check the row first. The reference holds only until the list
// grows again.
std::string& TBManagementScreen::Files(int row) {
  if (static_cast<int>(client_.TBColumnFiles.size()) <= row)
    client_.TBColumnFiles.resize(static_cast<size_t>(row) + 1);
  return client_.TBColumnFiles[static_cast<size_t>(row)];
}

void TBManagementScreen::operator()(listwin::ListContext& ctx) {
  Restore(ctx);
  const std::string key = ctx.ScreenKey;
  // Errors thrown anywhere in an action, such as a damaged summary file met by Input, end up in
  // the handler below and are reported against this screen.
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = Cell(ctx, ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn") {
      Enter(ctx);
    } else if (key == "esc") {
      listwin::SendKeystrokes(*ctx.services.keys, "%T", false);
    } else if (key == "f4") {
      Menu(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kTBManagementScreen, kSlotOne, e);
  }
}

void TBManagementScreen::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = "Trial balances";
  listwin::ClearSubHeadings(ctx);
  listwin::SlotTables& t = ctx.Slot(kSlotOne);
  t.SlotKeys = "PH0040EPE0000R";
  ctx.ColumnSpec = "L,,1,C,TB,4,C,A/C's,5,L,Files,50,";
  // The list opens on the row of the column now shown in the trial-balance window.
  ctx.StartRow = ctx.TbShownColumn;
  t.SlotMode = 2;
  t.SlotRowCount = client_.TBColumns;
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  listwin::OpenListWindow(ctx);
  Restore(ctx);
}

// Column 1 has no entry of its own in TBColumnFiles; its name is made up from the year prefix.
// Lists shorter than the number of columns are allowed for: a missing order shows as 0 and a
// missing file name as blank.
std::string TBManagementScreen::Cell(listwin::ListContext&, int row, int col) const {
  if (row < 1 || row > client_.TBColumns) return {};
  switch (col) {
    case 1: return Number(row);
    case 2: {
      const int order = row < static_cast<int>(client_.TBYearOrder.size())
                            ? client_.TBYearOrder[static_cast<size_t>(row)] : 0;
      std::string s = Number(order);
      return std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s;
    }
    case 3:
      if (row == 1) return "+" + core::LowerCase(client_.YearPrefix) + "tba";
      return row < static_cast<int>(client_.TBColumnFiles.size())
                 ? core::LowerCase(client_.TBColumnFiles[static_cast<size_t>(row)]) : std::string();
    default: return {};
  }
}

// Makes the chosen row the shown column and hands over to the trial-balance window by dispatching
// its "open" key. The stale mark must be set before the dispatch, because that window rebuilds its
// rows only when it finds it.
void TBManagementScreen::Enter(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  if (row < 1 || row > client_.TBColumns) return;
  if (row != ctx.TbShownColumn) {
    ctx.TbShownColumn = row;
    ctx.TbGridStale = 1;
    if (row >= 2 && row <= 5) {
      if (client_.ComparativeMode == 1) client_.ComparativeMode = 2;
      std::string& files = Files(row);
      // An empty comparative column is given its own hand-entry name: with prefix 2403, row 3
      // becomes "+2403TBP". TrialBalanceScreen::FigureRefused compares with exactly this text
      // before it lets figures be keyed.
      if (files.empty()) files = "+" + client_.YearPrefix + "TB" + ComparativeLetter(row);
    }
  }
  if (ctx.TbShownColumn > 1 && links_.MgmtSessionStale() == -1) links_.MgmtStartSession(ctx);
  ctx.ScreenKey = "open";
  ctx.ScreenId = kTrialBalanceScreen;
  listwin::DispatchScreen(ctx);
}

void TBManagementScreen::Menu(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  std::string options = "Up,Down,Output,";
  // "Input" stands last so that leaving it out for row 1 does not shift the numbers of the other
  // choices.
  if (row > 1) options += "Input,";
  const int choice = prompts_.ChooseOptionFirst(ctx, "Move", options, 2036);
  Restore(ctx);
  switch (choice) {
    case 1: Move(ctx, row, -1); break;
    case 2: Move(ctx, row, +1); break;
    case 3: Output(ctx, row); break;
    case 4: Input(ctx, row); break;
    default: listwin::FocusListWindow(ctx); break;
  }
}

// Exchanges the order numbers of two neighbouring rows; the figures stay in their columns. Row 3
// moved by -1 swaps entries 3 and 2, and the {up} keystroke lets the highlight follow the moved
// number. Both rows must lie within the columns and within TBYearOrder, otherwise nothing is
// swapped.
void TBManagementScreen::Move(listwin::ListContext& ctx, int row, int by) {
  const int other = row + by;
  const bool can = other >= 1 && other <= client_.TBColumns && row >= 1 && row <= client_.TBColumns &&
                   std::max(row, other) < static_cast<int>(client_.TBYearOrder.size());
  if (can) {
    std::swap(client_.TBYearOrder[static_cast<size_t>(row)], client_.TBYearOrder[static_cast<size_t>(other)]);
    listwin::RefreshRowCount(ctx);
    listwin::SendKeystrokes(*ctx.services.keys, by < 0 ? "{up}" : "{down}", false);
    links_.UnloadSideWindows(ctx);
    Restore(ctx);
  }
  // F4 is sent even when no move was possible, so the menu comes back and the user can go on
  // moving or choose something else.
  listwin::SendKeystrokes(*ctx.services.keys, "{f4}", false);
}

void TBManagementScreen::Output(listwin::ListContext& ctx, int row) {
  if (row < 1 || row > client_.TBColumns) return;
  ctx.TbGridStale = 1;
  ctx.TbShownColumn = row;
  std::string answer;
  if (row == 1) {
    answer = client_.YearPrefix + "TBA";
  } else {
    answer = core::UpperCase(Files(row));
    // The leading sign is cut to offer a bare name: "+2403TBC" becomes "2403TBC". A column merged
    // from several files offers the whole run of names, which SummaryBaseNameOf refuses until it
    // is cut down to one name of 7 characters.
    if (answer.size() > 5 && (answer[0] == '+' || answer[0] == '-')) answer.erase(0, 1);
  }
  const std::string prompt =
      "Output " + (row == 1 ? std::string("Current TB") : "TB: Year" + Number(row)) + " Summary File";
  std::optional<std::string> name;
  // Asks until the name is valid. A refused text is offered again for correction; a blank or
  // cancelled prompt leaves without writing a file.
  while (!name) {
    const auto typed = prompts_.AskLine(ctx, prompt, 73, answer, 2032);
    Restore(ctx);
    if (!typed || typed->empty()) {
      listwin::FocusListWindow(ctx);
      return;
    }
    answer = *typed;
    name = SummaryBaseNameOf(answer);
    if (!name) ctx.PromptTextRefused = true;
  }
  // The column's list of sources shrinks to this one name, since the file now holds the whole
  // column, whatever it was merged from.
  if (row > 1) Files(row) = "+" + *name;
  // The lower of the two limits is used, so the loop stays inside the figure table even when the
  // settings allow higher codes.
  const int highest = std::min(ctx.program.settings.HighestAccountCode(), client_.TbFigures.HighestCode());
  std::vector<TBSummaryLine> lines;
  client_.TbColumn = row;
  for (int code = 1; code <= highest; ++code) {
    const double amount = core::TbValue(client_.TbFigures, code, row);
    // Zero figures are left out of the file. Nothing is lost when it is read back with "Alone",
    // because Input clears the column first.
    if (amount != 0) lines.push_back({code, amount});
  }
  WriteTBSummaryFile(core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, *name + "S"), lines,
                     ctx.program.settings.CodeWidth);
  listwin::RefreshRowCount(ctx);
  listwin::FocusListWindow(ctx);
}

void TBManagementScreen::Input(listwin::ListContext& ctx, int row) {
  // Column 1 holds the year's own figures and cannot be read into. The check against LastColumn
  // keeps the later writes through Ref inside the figure table.
  if (row < 2 || row > client_.TBColumns || row > client_.TbFigures.LastColumn()) return;
  ctx.TbGridStale = 1;
  ctx.TbShownColumn = row;
  const std::string prompt = Files(row) + " Input TB into period" + Number(row) + " (eg. +" + client_.YearPrefix +
                             "TBA) ";
  std::string answer;
  std::string bytes;
  std::string path, fileName;
  int sign = 1;
  // Leaves only with an existing file or on a blank or cancelled prompt. A malformed name is asked
  // for again without a message; a file that cannot be found is reported first.
  for (;;) {
    const auto typed = prompts_.AskLine(ctx, prompt, 8, "", 2037);
    Restore(ctx);
    if (!typed || typed->empty()) return;
    answer = *typed;
    if (answer.size() != 8 || (answer[0] != '+' && answer[0] != '-')) continue;
    // Only a name Output could have written: never a path out of the client folder.
    const auto name = SummaryBaseNameOf(answer.substr(1));
    if (!name) continue;
    // A minus sign subtracts the file: a line of -250.75 read through "-2403TBA" adds 250.75 to
    // its account.
    sign = answer[0] == '-' ? -1 : 1;
    answer = answer.substr(0, 1) + *name;
    fileName = *name + "S";
    path = core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, fileName);
    const core::ProbeResult probe = core::ProbeFile(path);
    if (!probe.found) {
      ctx.services.dialogs->ShowMessage("File " + path, platform::kButtonsOk, probe.errorText, 7060);
      Restore(ctx);
      continue;
    }
    break;
  }
  // The whole file is read and checked before the column changes.
  const int highest = std::min(ctx.program.settings.HighestAccountCode(), client_.TbFigures.HighestCode());
  const TBSummary summary =
      ParseTBSummaryFile(core::ReadWholeFile(path, core::kTBSummaryFileLimit), fileName,
                         ctx.program.settings.CodeWidth, highest);
  for (;;) {
    const int choice = prompts_.ChooseOptionFirst(ctx, "Input Summary " + answer + " into period" + Number(row),
                                                  "Alone,Consolidate,", 2038);
    Restore(ctx);
    if (choice == 0) return;
    if (choice == 1) {
      // Clears every code of the figure table, code 0 and those above the settings' limit
      // included, so no old figure survives beside the new ones.
      for (int code = 0; code <= client_.TbFigures.HighestCode(); ++code) client_.TbFigures.Ref(code, row) = 0;
      Files(row).clear();
      break;
    }
    // Names take 8 characters each, so nine of them (72) still leave room for a tenth, while ten
    // (80) are refused. The question is then put again, and "Alone" remains possible because it
    // empties the list.
    if (Files(row).size() >= 76) {
      ctx.services.dialogs->ShowMessage("Too many files", platform::kButtonsOk, "Input", 7060);
      Restore(ctx);
      continue;
    }
    break;
  }
  links_.ClearRoundedColumn(row);
  ctx.TbGridStale = 1;
  links_.UnloadSideWindows(ctx);
  Restore(ctx);
  // The kept debit and credit totals no longer match the column; BuildRows works them out afresh,
  // as the grid is marked stale. The flags may be shorter than the column count, hence the check.
  if (row < static_cast<int>(state_.TbColumnFlags.size())) state_.TbColumnFlags[static_cast<size_t>(row)].TotalsValid = 0;
  if (client_.ComparativeMode == 1) client_.ComparativeMode = 2;
  // Ref can be used without a check here: the parser kept only codes from 1 to highest, which is
  // not above the table's own limit. Several lines for one code add up.
  for (const TBSummaryLine& line : summary.Lines) client_.TbFigures.Ref(line.Code, row) += sign * line.Amount;
  // A line whose code lies outside the client's codes is skipped with a beep.
  for (size_t i = 0; i < summary.Messages.size(); ++i) ctx.services.screen->Beep();
  // Names are joined without a separator, as in "+2403TBC-2402TBA"; the sign in front of each
  // marks where it begins.
  Files(row) += answer;
  listwin::RefreshRowCount(ctx);
  listwin::FocusListWindow(ctx);
}

// The handler keeps a reference, not a copy, so the screen object must live as long as it can be
// called.
void RegisterTBManagementScreen(listwin::ListContext& ctx, TBManagementScreen& screen) {
  ctx.RegisterScreen(kTBManagementScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

// ---- Management account types ----

void ManagementTypesScreen::Restore(listwin::ListContext& ctx) const {
  ctx.ScreenId = kManagementTypesScreen;
  ctx.WinSlot = kSlotOne;
}

std::string ManagementTypesScreen::Cell(int row, int col) const {
  if (row < 1 || row > kMgmtTypeRows) return {};
  const auto& types = client_.Settings.MgmtTypes;
  switch (col) {
    case 1: return client_.Settings.MgmtTypeNames[static_cast<size_t>(row)];
    // Type 2 has no first period to show, and EditPeriod refuses the same cell. Elsewhere the
    // screen column is also the index into the type's row of settings.
    case 2: return row == 2 ? std::string() : Number(types[static_cast<size_t>(row)][2]);
    case 3: return Number(types[static_cast<size_t>(row)][3]);
    default: return {};
  }
}

void ManagementTypesScreen::operator()(listwin::ListContext& ctx) {
  Restore(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    auto& types = client_.Settings.MgmtTypes;
    if (key == "open") {
      links_.UnloadSideWindows(ctx);
      Restore(ctx);
      ctx.WinCaption = "Management account types";
      listwin::ClearSubHeadings(ctx);
      ctx.ColumnSpec = ", ,1,L, ,23,C,First period,12,C,Last period,12,";
      listwin::SlotTables& t = ctx.Slot(kSlotOne);
      t.SlotKeys = "PH0Uz2EPEzRDLR";
      // Element [1][1] holds the chosen type, next to the periods in the same table. A stored
      // value outside the rows is brought to the nearest one, so 0 opens on row 1.
      ctx.StartRow = std::clamp(types[1][1], 1, kMgmtTypeRows);
      t.SlotMode = 2;
      t.SlotRowCount = kMgmtTypeRows;
      t.SlotSpareRow = 0;
      t.SlotFirstRow = 1;
      listwin::OpenListWindow(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = Cell(ctx.CurRow, ctx.CurCol);
    } else if (key == "f2") {
      EditPeriod(ctx);
    } else if (key == "rtn" || key == "esc") {
      const int row = ctx.CurRow;
      // The management session is ended only when the type really changes; leaving on the same row
      // keeps it running.
      if (row >= 1 && row <= kMgmtTypeRows && row != types[1][1]) {
        types[1][1] = row;
        links_.MgmtEndSession(ctx);
        Restore(ctx);
      }
      listwin::SendKeystrokes(*ctx.services.keys, "%FM", false);
    } else if (key == "print") {
      prompts_.PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kManagementTypesScreen, kSlotOne, e);
  }
}

// Changes a first or last period directly in the settings. Cancelling, zero, the value already
// stored and anything outside the 16-bit range leave the settings and the session as they were.
void ManagementTypesScreen::EditPeriod(listwin::ListContext& ctx) {
  const int row = ctx.CurRow, col = ctx.CurCol;
  if (row < 1 || row > kMgmtTypeRows || (col != 2 && col != 3) || (col == 2 && row == 2)) return;
  int& stored = client_.Settings.MgmtTypes[static_cast<size_t>(row)][static_cast<size_t>(col)];
  const auto answer = prompts_.AskLine(ctx, "Enter period number", 2, std::to_string(stored), 5040);
  Restore(ctx);
  if (!answer) return;
  // Rounds to a whole period before the tests, so ".5" becomes 0 and is ignored.
  const double value = std::nearbyint(core::Val(*answer));
  if (value == 0 || value == stored || std::abs(value) > 32767) return;
  stored = static_cast<int>(value);
  listwin::RefreshCurrentRow(ctx);
  // A session built on the old periods would no longer agree with the settings, so it is ended.
  links_.MgmtEndSession(ctx);
  Restore(ctx);
}

void RegisterManagementTypesScreen(listwin::ListContext& ctx, ManagementTypesScreen& screen) {
  ctx.RegisterScreen(kManagementTypesScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace clientstore
