/*
 * Searches one column of the schedule editor's entry rows for a text and replaces dates, codes,
 * amounts or narratives there. ReplaceWindow checks the cursor and shared search text, takes a
 * fresh EntryGrid for each act and passes both to EntryReplacer, which finds the row and picks the
 * replacement by column number. A code or amount change must sit between two Effect calls, -1 with
 * the old entry and +1 with the new one; dates and narratives are stored directly. Each successful
 * replacement ends in Changed, which repaints the row and marks the schedule altered. Row numbers
 * are indexes into Tables.Entries throughout.
 */
#include "schedules/FindReplace.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/Figures.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "core/UkDate.h"
#include "listwin/ListWindow.h"
#include "schedules/DataScheduleList.h"
#include "schedules/EntryArithmetic.h"
#include "schedules/Transfer.h"

namespace schedules {

namespace {

// An empty text passes, so callers must test the length as well.
bool AllDigits(const std::string &text) {
  for (char ch : text)
    if (ch < '0' || ch > '9')
      return false;
  return true;
}

} // namespace

// Works on yymmdd numbers and keeps the day: 240115 with "0324" gives 24 * 10000 + 3 * 100 + 15 =
// 240315. 240131 with "0224" gives nothing, because February 2024 has 29 days; the day is never
// shortened to fit.
std::optional<int> EntryReplacer::MovedDate(int yymmdd,
                                            const std::string &mmyy) {
  if (yymmdd <= 0 || mmyy.size() != 4 || !AllDigits(mmyy))
    return std::nullopt;
  const int month = std::atoi(mmyy.substr(0, 2).c_str());
  const int yy = std::atoi(mmyy.substr(2, 2).c_str());
  const int day = yymmdd % 100;
  if (month < 1 || month > 12)
    return std::nullopt;
  // The century matters only for the leap-year test: 49 is taken as 2049 and 50 as 1950. The
  // result carries two year digits again.
  const int year = yy < 50 ? 2000 + yy : 1900 + yy;
  const int days = core::DaysInMonth(year, month);
  if (day < 1 || day > days)
    return std::nullopt;
  return yy * 10000 + month * 100 + day;
}

// Compares without regard to case. Four characters in the date column are matched against month
// and year only, so "0324" finds "150324" but "1503" does not. A code must match whole, so that
// "12" does not stop at 120; other columns accept the text anywhere in the cell.
std::optional<int> EntryReplacer::FindFrom(const EntryGrid &grid, int from,
                                           int column,
                                           const std::string &search) {
  const std::string wanted = core::UpperCase(search);
  // A start above the entry rows is raised to FirstRow, which keeps the control records out of the
  // search. A start past LastRow goes straight to the message.
  for (int k = std::max(from, grid.FirstRow); k <= grid.LastRow; ++k) {
    const std::string cell =
        core::UpperCase(core::TrimLeft(grid.CellText(k, column)));
    bool match;
    if (column == 1 && wanted.size() == 4)
      match = cell.size() >= 6 && cell.compare(2, 4, wanted) == 0;
    else if (column == 2)
      match = cell == wanted;
    else
      match = !wanted.empty() && cell.find(wanted) != std::string::npos;
    if (match)
      return k;
  }
  // Only the cursor's column is searched: a text that another column shows is not
  // found, and the message says which column was looked in.
  const std::string heading = core::Trim(grid.Heading(column));
  Message(search + "  not found" + (heading.empty() ? "" : " in column " + heading),
          "Find");
  return std::nullopt;
}

// Only the narrative looks for the search text again; for a date, code or amount the whole value
// (or its month and year) in this row is replaced. A column without a replacement returns false.
bool EntryReplacer::Replace(const EntryGrid &grid, int row, int column,
                            const std::string &search,
                            const std::string &replace) {
  if (row < grid.FirstRow || row > grid.LastRow)
    return false;
  bool changed = false;
  if (column == 1)
    changed = ReplaceDate(row, search, replace);
  else if (column == 2)
    changed = ReplaceCode(grid, row, replace);
  else if (column == 3)
    changed = ReplaceAmount(grid, row, replace);
  else if (column == grid.LastColumn)
    changed = ReplaceNarrative(row, search, replace);
  if (changed)
    Changed(grid, row);
  return changed;
}

// Each search starts one row below the last match, so replacing "a" with "aa" cannot find its own
// result and loop. The run normally ends with a failed search, so the "not found" message also
// appears after successful replacements.
int EntryReplacer::ReplaceAll(const EntryGrid &grid, int from, int column,
                              const std::string &search,
                              const std::string &replace) {
  int count = 0;
  for (int row = from;;) {
    const std::optional<int> found = FindFrom(grid, row, column, search);
    if (!found)
      break;
    if (!Replace(grid, *found, column, search, replace)) {
      // A narrative without the text is no refusal: the search goes on.
      if (column != grid.LastColumn)
        break;
    } else {
      ++count;
    }
    row = *found + 1;
  }
  return count;
}

bool EntryReplacer::ReplaceDate(int row, const std::string &search,
                                const std::string &replace) {
  // Only four digits naming a month make a date: "1324" or "0A24" would store a
  // day that does not exist.
  const bool fourDigits = search.size() == 4 && replace.size() == 4 &&
                          AllDigits(replace) &&
                          std::atoi(replace.substr(0, 2).c_str()) >= 1 &&
                          std::atoi(replace.substr(0, 2).c_str()) <= 12;
  if (!fourDigits) {
    Message("4 digits - month and year", "Replace date");
    return false;
  }
  // No Effect calls are made here, since neither the code nor the amount changes.
  auto &e = client_.Tables.Entries[static_cast<size_t>(row)];
  const int date = static_cast<int>(e.Date);
  if (date == 0)
    return false; // no day to keep
  const std::optional<int> moved = MovedDate(date, replace);
  if (!moved) {
    Message("Day " + std::to_string(date % 100) + " is not in month " +
                replace.substr(0, 2),
            "Replace date");
    return false;
  }
  // Date is held as a float; a six-digit yymmdd value is below 2^24 and so is stored exactly.
  e.Date = static_cast<float>(*moved);
  return true;
}

// Every check comes before the first Effect call, so a refused code leaves the balances as they
// were. Types 1 and 14 accept codes up to ranges[4], other types up to ranges[2]; type 14 also
// needs a code above ranges[2].
bool EntryReplacer::ReplaceCode(const EntryGrid &grid, int row,
                                const std::string &replace) {
  const auto &ranges = program_.settings.AccountRanges;
  const int type = client_.Tables.CurrentScheduleType;
  const int limit = type == 1 || type == 14 ? ranges[4] : ranges[2];
  const core::CodeEntry entry = core::CheckCodeEntry(
      core::UpperCase(replace), limit, program_.settings.CodeWidth);
  if (!entry.valid) {
    dialogs_.Beep();
    return false;
  }
  const int code = entry.codeNo;
  if (type == 14 && code <= ranges[2])
    return false;
  const auto &codes = client_.CodeList;
  // A code beyond the end of the code list counts as having no lock.
  const char lock = static_cast<size_t>(code) < codes.size()
                        ? codes[static_cast<size_t>(code)].lockType
                        : ' ';
  // Lock 'O' blocks the code only when the current year index is not 1; 'C', 'L' and 'A' block it
  // in any year.
  const bool restricted = lock == 'C' || lock == 'L' || lock == 'A' ||
                          (lock == 'O' && client_.CurrentYearIndex != 1);
  if (restricted) {
    dialogs_.Beep();
    Message(" " + std::to_string(code) + " is restricted",
            std::string(1, lock));
    return false;
  }
  auto &e = client_.Tables.Entries[static_cast<size_t>(row)];
  // The old code must still be in the entry here, otherwise its amount would be taken off the
  // wrong account. With the sign kept, a stored -120 replaced by 135 becomes -135.
  Effect(grid, row, -1);
  e.Code = static_cast<int16_t>(
      e.Code < 0 ? -code : code); // a ticked entry stays ticked
  Effect(grid, row, +1);
  return true;
}

// Blank replacement text means zero. Without the VAT layout the figure is multiplied by EntrySign:
// with a sign of -1, a typed 100 is stored as -100 and shows as 100 again.
bool EntryReplacer::ReplaceAmount(const EntryGrid &grid, int row,
                                  const std::string &replace) {
  // The figure as it is written ("1,250.00", "(125)"), or refused: read up to its
  // comma or bracket it would replace the amount with another figure.
  std::optional<double> figure = core::Trim(replace).empty() ? 0.0 : core::ReadFigure(replace);
  if (!figure) {
    dialogs_.Beep();
    Message(core::UnreadFigureText(replace), core::kUnreadFigureTitle);
    return false;
  }
  // Rounding comes before the range tests, so that they judge the figure that will be stored.
  const double amount = core::RoundAmount(*figure);
  if (!core::AmountFits(amount)) {
    dialogs_.Beep();
    Message(core::kAmountOutOfRange, replace);
    return false;
  }
  // The control record sits directly before the first entry row, at ScheduleOffset + 2.
  const auto &control =
      client_.Tables.Entries[static_cast<size_t>(schedule_.ScheduleOffset + 2)];
  if (std::fabs(control.Amount - schedule_.EntrySign * amount) > kControlTotalLimit) {
    Message("out of range", "Control Total");
    return false;
  }
  // The Dr column shows Amount x EntrySign: the typed figure is stored so that
  // the entry stays in the column where it was typed. The Total column shows
  // Amount itself.
  const double stored = grid.VatLayout ? amount : amount * schedule_.EntrySign;
  Effect(grid, row, -1);
  client_.Tables.Entries[static_cast<size_t>(row)].Amount = stored;
  Effect(grid, row, +1);
  return true;
}

// Replaces the first occurrence only, ignoring case: "Rent March" with "march" and "April" becomes
// "Rent April". The position found in the upper-cased copy is used to cut the original text, which
// keeps the case of the rest.
bool EntryReplacer::ReplaceNarrative(int row, const std::string &search,
                                     const std::string &replace) {
  auto &e = client_.Tables.Entries[static_cast<size_t>(row)];
  const std::string text = core::TrimRight(e.Narrative);
  const size_t at = core::UpperCase(text).find(core::UpperCase(search));
  if (search.empty() || at == std::string::npos)
    return false;
  std::string spliced =
      text.substr(0, at) + replace + text.substr(at + search.size());
  // The record holds a fixed-length narrative: a shorter result is padded with blanks, a longer
  // one is cut at the end.
  spliced.resize(clientstore::EntryRecord::kNarrativeLength, ' ');
  e.Narrative = spliced;
  return true;
}

// Takes an entry out of the totals (-1) or puts it back (+1), reading the entry as it stands at
// the call. Control rows and calculations are refreshed only after +1, because between the two
// calls the totals lack this entry.
void EntryReplacer::Effect(const EntryGrid &grid, int row, int direction) {
  if (direction < 0)
    grid.TickedAmount(row, -1);
  schedule_.ApplyDirection = direction;
  ApplyEntry(client_, schedule_, program_.settings.AccountRanges[2], row);
  if (direction > 0) {
    ShowControlRows(client_, schedule_, windows_);
    trialBalance_.RecalcCurrentCalculations(client_);
    grid.TickedAmount(row, +1);
  }
}

void EntryReplacer::Changed(const EntryGrid &grid, int row) {
  grid.RefreshRow(row);
  RefreshAfterChange(notices_);
  // The schedule is marked before the schedule list is closed, so that a rebuilt list shows the
  // new state.
  client_.Tables.Schedules[static_cast<size_t>(schedule_.CurrentSchedule)]
      .Altered = 'A';
  grid.CloseScheduleList();
  notices_.MarkChanged();
}

void EntryReplacer::Message(const std::string &prompt,
                            const std::string &title) {
  dialogs_.ShowMessage(prompt, 0, title, kFindReplaceHelp);
}

} // namespace schedules

namespace schedules {

// The callbacks hold references to ctx and the client's entries, so the grid must not outlive
// them. CloseScheduleList and TickedAmount keep their do-nothing defaults unless the caller sets
// them on the result.
EntryGrid EditorEntryGrid(listwin::ListContext &ctx,
                          const clientstore::ClientState &client,
                          const ScheduleState &schedule, bool vatLayout) {
  EntryGrid grid;
  const auto &entries = client.Tables.Entries;
  // With a ScheduleOffset of 100 the control record is 102 and the entries start at 103. LastRow
  // is also held below the size of Entries, so that a row in this range is a valid index.
  grid.FirstRow = schedule.ScheduleOffset + 3;
  grid.LastRow = std::min(ctx.Slot(kScheduleEditorSlot).SlotRowCount,
                          static_cast<int>(entries.size()) - 1);
  grid.LastColumn = vatLayout ? 7 : 6;
  grid.VatLayout = vatLayout;
  const size_t control = static_cast<size_t>(schedule.ScheduleOffset + 2);
  grid.Locked = control < entries.size() &&
                !entries[control].Narrative.empty() &&
                entries[control].Narrative[0] == 'L';
  // The row argument is ignored: the current row is repainted, so the cursor must already be on
  // the changed entry.
  grid.RefreshRow = [&ctx](int) {
    listwin::KeptContract kept(ctx);
    ctx.WinSlot = kScheduleEditorSlot;
    ctx.ScreenId = kScheduleEditorScreen;
    listwin::RefreshCurrentRow(ctx);
  };
  grid.Heading = [&ctx](int column) -> std::string {
    const listwin::SlotTables &t = ctx.Slot(kScheduleEditorSlot);
    if (column < 1 || column > std::min(t.SlotColCount, listwin::kMaxColumns))
      return {};
    return t.SlotHeading[static_cast<size_t>(column)];
  };
  grid.CellText = [&ctx, &entries](int row, int column) -> std::string {
    // The date is built from the record, not from the window's text, to give FindFrom its fixed
    // ddmmyy form: 240315 becomes "150324".
    if (column == 1) {
      const int date = static_cast<int>(entries[static_cast<size_t>(row)].Date);
      if (date == 0)
        return {};
      char text[16];
      std::snprintf(text, sizeof text, "%02d%02d%02d", date % 100,
                    date / 100 % 100, date / 10000 % 100);
      return text;
    }
    listwin::KeptContract kept(ctx);
    ctx.WinSlot = kScheduleEditorSlot;
    ctx.ScreenId = kScheduleEditorScreen;
    return core::TrimRight(core::TrimLeft(listwin::CellText(ctx, row, column)));
  };
  return grid;
}

// Fills row and column only when it returns true.
bool ReplaceWindow::Ready(int &row, int &column) const {
  const listwin::SlotTables &slot = ctx_.Slot(kScheduleEditorSlot);
  if (ctx_.WinSlot != kScheduleEditorSlot || searchText_.empty() ||
      slot.SlotRow > slot.SlotRowCount)
    return false;
  row = slot.SlotRow;
  column = slot.SlotCol;
  return true;
}

// An empty search text is filled from the cursor cell. This writes to the shared find text, so
// Edit > Find next uses it too.
void ReplaceWindow::Load(ReplaceView &view) {
  view_ = &view;
  const listwin::SlotTables &slot = ctx_.Slot(ctx_.WinSlot);
  std::string find, replace;
  if (slot.SlotRow < slot.SlotRowCount) {
    listwin::KeptContract kept(ctx_);
    ctx_.ScreenId = slot.SlotScreen;
    const std::string cell =
        core::Trim(listwin::CellText(ctx_, slot.SlotRow, slot.SlotCol));
    if (searchText_.empty() && !cell.empty())
      searchText_ = cell;
    find = searchText_;
    replace = ReplaceText;
  }
  view.SetTexts(find, replace);
}

void ReplaceWindow::Activate() {
  if (!view_)
    return;
  if (ctx_.WinSlot < kScheduleEditorSlot || ctx_.WinSlot == 7) {
    Cancel();
    return;
  }
  const EntryGrid grid = grid_();
  const int column = ctx_.Slot(ctx_.WinSlot).SlotCol;
  // These columns must agree with the ones EntryReplacer::Replace handles. On a locked schedule
  // only finding is offered.
  const bool replaceable = column == 1 || column == 2 || column == 3 ||
                           column == grid.LastColumn;
  view_->ShowReplaceButtons(replaceable && !grid.Locked);
}

void ReplaceWindow::FollowCurrentWindow() {
  if (!view_)
    return;
  // SlotOpen holds -1 while the window is open.
  if (ctx_.WinSlot != kScheduleEditorSlot ||
      ctx_.Slot(kScheduleEditorSlot).SlotOpen != -1)
    Cancel();
}

void ReplaceWindow::MoveCursor(int row) {
  listwin::SetVScroll(ctx_, row);
  ctx_.CurRow = row;
}

// Starts below the cursor, so repeated calls step through the matches without wrapping round. It
// also works with no Replace window open; only the focus step is then skipped.
void ReplaceWindow::FindNext() {
  int row = 0, column = 0;
  if (!Ready(row, column))
    return;
  const EntryGrid grid = grid_();
  if (const std::optional<int> found =
          replacer_.FindFrom(grid, row + 1, column, searchText_)) {
    MoveCursor(*found);
    if (view_)
      view_->FocusFindNext();
  } else {
    MoveCursor(std::max(std::min(row, grid.LastRow), grid.FirstRow));
  }
}

void ReplaceWindow::Replace() {
  int row = 0, column = 0;
  if (!Ready(row, column))
    return;
  replacer_.Replace(grid_(), row, column, searchText_, ReplaceText);
}

void ReplaceWindow::ReplaceAll() {
  int row = 0, column = 0;
  if (!Ready(row, column))
    return;
  EntryGrid grid = grid_();
  // A run changes rows away from the cursor, while the grid's own refresh paints the current row.
  // The cursor is therefore moved to each changed row first and put back after the run.
  grid.RefreshRow = [this, refresh = grid.RefreshRow](int r) {
    MoveCursor(r);
    refresh(r);
  };
  replacer_.ReplaceAll(grid, row, column, searchText_, ReplaceText);
  // The upper limit is applied first, so a schedule without entries, where LastRow is below
  // FirstRow, ends on FirstRow.
  MoveCursor(std::max(std::min(row, grid.LastRow), grid.FirstRow));
}

void ReplaceWindow::Cancel() {
  // view_ is cleared before Close, so a Cancel raised while the view is closing finds nothing left
  // to close.
  ReplaceView *view = view_;
  view_ = nullptr;
  if (view)
    view->Close();
}

} // namespace schedules
