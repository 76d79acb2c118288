/*
 * Changes the schedule directory and keeps entries, ledger blocks, trial balance and list rows in
 * step with it. CreateSchedule opens a gap in the directory first and asks for the number or month
 * afterwards, so abandoning that prompt ends in RemoveScheduleFromList, which closes the gap
 * again. The steps pass the schedule on through schedule_.CurrentSchedule and CurrentScheduleType,
 * not as arguments, so both must be set before a step is called. Directory, entries and list rows
 * are all counted from 1. A change to posted figures ends with RefreshAfterChange and then the
 * recalculation of the current calculations.
 */
#include "schedules/ScheduleLifecycle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "listwin/ListWindow.h"
#include "schedules/LedgerPosting.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleList.h"

namespace schedules {
namespace {

constexpr char kMonthCodes[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr int kJournalsType = 12;
constexpr int kCalculationsType = 13;
constexpr char kNewScheduleTitle[] = "New Data Schedule";

// These types carry a month in Number and are posted from a file; the other types are numbered 1
// to 99 and filled.
bool IsLedgerType(int type) { return type == 2 || type == 3; }

void Message(listwin::ListContext& ctx, const std::string& prompt, const std::string& title, int help) {
  ctx.services.dialogs->ShowMessage(prompt, platform::kButtonsOk, title, help);
}

void Beep(listwin::ListContext& ctx) {
  if (ctx.services.screen) ctx.services.screen->Beep();
}

// CurrentSchedule is 0 when no schedule is current, so 0 is refused here like an index past the
// directory. The size test covers a count that is larger than the table itself.
void CheckIndex(const clientstore::MainYearTables& t, int index) {
  if (index < 1 || index > t.ScheduleCount || index >= static_cast<int>(t.Schedules.size()))
    throw core::AppError(core::kErrSubscript);
}

// Whether a schedule of `type` other than the one at `index` has the Number `number`.
// A number belongs to one schedule of a type; a ledger schedule's number is its month,
// which names the posting file it was posted from.
bool NumberHeldByAnother(const clientstore::MainYearTables& t, int index, int type, int number) {
  const char letter = clientstore::ScheduleTypeLetter(type);
  for (int i = 1; i <= t.ScheduleCount; ++i)
    if (i != index && t.Schedules[static_cast<size_t>(i)].TypeLetter == letter &&
        t.Schedules[static_cast<size_t>(i)].Number == number)
      return true;
  return false;
}

}  // namespace

// Marks the numbers in use by the other schedules of the type and takes the first unmarked one:
// with 1, 2 and 4 in use it gives 3. The table runs to ScheduleCount + 1, one more than there are
// schedules to mark it, so the search always ends inside it.
int ProposeScheduleNumber(const clientstore::MainYearTables& t, int index, int type) {
  // Only numbers up to the directory's size can block the smallest free one.
  std::vector<uint8_t> taken(static_cast<size_t>(t.ScheduleCount) + 2, 0);
  const char letter = clientstore::ScheduleTypeLetter(type);
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    const clientstore::ScheduleRecord& r = t.Schedules[static_cast<size_t>(i)];
    // The schedule at `index` does not block its own number, and numbers beyond the table are
    // passed over because they cannot be the smallest free one.
    if (i != index && r.TypeLetter == letter && r.Number >= 1 && r.Number < static_cast<int>(taken.size()))
      taken[static_cast<size_t>(r.Number)] = 1;
  }
  int number = 1;
  while (taken[static_cast<size_t>(number)]) ++number;
  return number;
}

int ProposeLedgerMonth(const clientstore::MainYearTables& t, int index, int type, const std::string& yearCode) {
  const std::string yy = yearCode.size() >= 2 ? yearCode.substr(yearCode.size() - 2) : yearCode;
  // A year code ending in "24" gives "2401", so 2401 stands unless the schedule before is of the
  // same type.
  int proposal = static_cast<int>(std::nearbyint(core::Val(yy + "01")));
  if (index >= 2 && index - 1 <= t.ScheduleCount &&
      t.Schedules[static_cast<size_t>(index - 1)].TypeLetter == clientstore::ScheduleTypeLetter(type)) {
    // A schedule of 2412 gives 2413, which 88 more turns into 2501. From 9912 the steps are 9913,
    // 10001 and then 1. The result is not compared with the months in use; MonthOfLedgerSchedule
    // does that when the answer comes back.
    proposal = t.Schedules[static_cast<size_t>(index - 1)].Number + 1;
    if (proposal % 100 == 13) proposal += 88;  // December is followed by January of the next year
    if (proposal == 10001) proposal = 1;       // after 9912 comes 0001
  }
  return proposal;
}

std::optional<int> ParseLedgerMonth(const std::string& answer) {
  // Five characters or more also keep the three month letters and the two year characters from
  // overlapping.
  if (answer.size() <= 4) return std::nullopt;
  std::string letters = answer.substr(0, 3);
  for (char& c : letters) c = core::AsciiUpper(c);
  const size_t found = std::string_view(kMonthCodes).find(letters);
  if (found == std::string_view::npos) return std::nullopt;
  // The year is the last two characters as a whole number 0 .. 99 ("MARCH" gives 0); a
  // fraction ("MAR.5") or a negative number would give a month that is no month.
  const double yy = core::Val(answer.substr(answer.size() - 2));
  if (!(yy >= 0 && yy <= 99 && yy == std::floor(yy))) return std::nullopt;
  const int p = static_cast<int>(found) + 1;
  // "FEB24" is found at 3, so p is 4 and 7 / 3 = 2.33 rounds to month 2, giving 2402.
  return static_cast<int>(yy) * 100 + static_cast<int>(std::nearbyint((p + 3) / 3.0));
}

// List window calls that receive only ctx find their window through these two fields. Prompts, the
// editor and the filling of a schedule may leave them on another window, so this is repeated after
// such calls.
void ScheduleLifecycle::ToListWindow(listwin::ListContext& ctx) const {
  ctx.ScreenId = kScheduleListScreen;
  ctx.WinSlot = kScheduleListSlot;
}

void ScheduleLifecycle::FocusList(listwin::ListContext& ctx) const {
  ToListWindow(ctx);
  listwin::FocusListWindow(ctx);
}

// False means the editor stays open and the caller must stop before changing anything. An editor
// that is not open needs no check and gives true.
bool ScheduleLifecycle::LeaveEditor(listwin::ListContext& ctx) {
  if (ctx.Slot(kScheduleEditorSlot).SlotOpen != -1) return true;
  if (links_.CheckControlTotals() == 1) return false;
  // The control totals were checked just above, so the close is told not to check them a second
  // time.
  listwin::CloseListWindow(ctx, kScheduleEditorSlot, listwin::EntryCheck::DoneByCaller);
  ToListWindow(ctx);
  return true;
}

// Posting and removal both take their limits from here and from SuspenseCode, so that an amount
// comes off the same trial balance row it was put on.
int ScheduleLifecycle::HighestCode(const listwin::ListContext& ctx) const {
  return std::min<int>(ctx.program.settings.HighestAccountCode(), client_.TbFigures.HighestCode());
}

int ScheduleLifecycle::SuspenseCode(const listwin::ListContext& ctx) const {
  return ctx.program.settings.AccountRanges[5];
}

// Rows outside the list give 0, which lets callers step past either end without a test of their
// own. A row naming a schedule beyond the directory also counts as no row.
int ScheduleLifecycle::RowValue(int row) const {
  const ScheduleListRows& rows = list_.Rows;
  if (row < 1 || row > rows.RowCount || row >= static_cast<int>(rows.Rows.size())) return 0;
  const int v = rows.Rows[static_cast<size_t>(row)];
  return v <= client_.Tables.ScheduleCount ? v : 0;
}

void ScheduleLifecycle::CreateSchedule(listwin::ListContext& ctx) {
  ToListWindow(ctx);
  if (!LeaveEditor(ctx)) return;
  auto& t = client_.Tables;
  const int cur = ctx.CurRow;
  // RowCount + 1 is the spare row under the list, where a schedule can be added at the end.
  if (cur < 1 || cur > list_.Rows.RowCount + 1) return;

  // Every check runs; the last one that applies gives the message.
  std::string message;
  if (RowValue(cur - 1) == -kCalculationsType) message = "Only one Calculations Schedule allowed";
  if (t.ScheduleCount >= ctx.program.ScheduleCapacity) message = "Too many files";
  if (cur == 1) message = "Insert on line below";
  int type = 0, above = 0;
  // Walks up to the nearest heading, whose type the new schedule takes, counting in `above` the
  // schedules passed on the way.
  for (int r = cur - 1; r >= 1; --r) {
    const int v = RowValue(r);
    if (v < 0) {
      type = -v;
      break;
    }
    ++above;
  }
  if (type > 0) {
    int below = 0;
    for (int r = cur; RowValue(r) > 0; ++r) ++below;
    // The two counts together are the schedules the type already has. With 98 there is still one
    // number of 1 to 99 left for the new one; with 99 there is none.
    if (above + below > 98) message = "Too many files of this Data Type";
  }
  if (t.EntryCount > ctx.program.EntryCapacity - 5) message = "Too many lines. Use Summary Ledger";
  if (!message.empty()) {
    Message(ctx, message, kNewScheduleTitle, 7160);
    return;
  }
  if (type == 0) return;

  links_.HideTickedTotal();
  t.CurrentScheduleType = type;
  // The rows above the cursor are `type` headings and the schedules before the new one. With the
  // cursor on row 5 under heading 2, four rows lie above, two of them headings, so the new
  // schedule is number 3 in the directory.
  const int index = cur - type;
  schedule_.CurrentSchedule = index;
  if (t.Schedules.size() < static_cast<size_t>(t.ScheduleCount) + 2)
    t.Schedules.resize(static_cast<size_t>(t.ScheduleCount) + 2);
  // Moves the later records up by one, last one first so that none is overwritten. The resize
  // above has made the slot at ScheduleCount + 1 exist.
  std::move_backward(t.Schedules.begin() + index, t.Schedules.begin() + t.ScheduleCount + 1,
                     t.Schedules.begin() + t.ScheduleCount + 2);
  ++t.ScheduleCount;
  clientstore::ScheduleRecord fresh;
  fresh.TypeLetter = clientstore::ScheduleTypeLetter(type);
  fresh.Period = static_cast<int16_t>(client_.CurrentPeriod);
  // The record has no Number and no entries yet. It must be in the directory before the rows are
  // rebuilt and before the prompt, which shows the list with the new row in it.
  t.Schedules[static_cast<size_t>(index)] = fresh;
  t.TypeListPositions[static_cast<size_t>(type)] = static_cast<int16_t>(above + 1);
  // The new schedule's row is the cursor row; the rows below it move down by one.
  list_.Rows = BuildScheduleListRows(t, ctx.program.ScheduleCapacity, index);
  ctx.Slot(kScheduleListSlot).SlotRowCount = list_.Rows.RowCount;

  if (IsLedgerType(type)) MonthOfLedgerSchedule(ctx, type);
  else NumberSchedule(ctx, type);
}

void ScheduleLifecycle::NumberSchedule(listwin::ListContext& ctx, int type) {
  auto& t = client_.Tables;
  const int index = schedule_.CurrentSchedule;
  listwin::SetHScroll(ctx, 2);
  listwin::RefreshRowCount(ctx);
  listwin::RepaintListWindow(ctx);
  const bool qc = ctx.program.settings.ProgramVersion == "QC";
  std::string text = std::to_string(ProposeScheduleNumber(t, index, type));
  // AskNumber refuses journal numbers below 3 in this version, so the proposal starts at 3.
  if (qc && type == kJournalsType && (text == "1" || text == "2")) text = "3";
  AskNumber(ctx, type, text);
}

// The type is taken from the record again, because AskNumber and a removal after Esc both depend
// on CurrentScheduleType.
void ScheduleLifecycle::AskNumberAgain(listwin::ListContext& ctx) {
  auto& t = client_.Tables;
  CheckIndex(t, schedule_.CurrentSchedule);
  const clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(schedule_.CurrentSchedule)];
  const int type = clientstore::ScheduleTypeOf(s.TypeLetter);
  t.CurrentScheduleType = type;
  ToListWindow(ctx);
  AskNumber(ctx, type, s.Number == 0 ? std::string() : std::to_string(s.Number));
}

// Repeats until a number is accepted and the schedule filled, or until the prompt is abandoned,
// which takes the schedule out of the list.
void ScheduleLifecycle::AskNumber(listwin::ListContext& ctx, int type, std::string text) {
  auto& t = client_.Tables;
  const int index = schedule_.CurrentSchedule;
  const bool qc = ctx.program.settings.ProgramVersion == "QC";
  for (;;) {
    ToListWindow(ctx);
    ctx.HelpId = 4020;
    std::optional<std::string> typed = prompts_.AskLine(ctx, "New Data Schedule Number  1 - 99", 3, text, 4020);
    ToListWindow(ctx);
    if (!typed) {
      RemoveScheduleFromList(ctx);
      return;
    }
    const double number = std::nearbyint(core::Val(*typed));
    // The range is tested while the value is still a double, so a huge answer is refused before
    // the conversion to int. An answer that is not a whole number is rounded first: "2.4" counts
    // as 2.
    const bool ok = number >= 1 && number <= 99 && !(qc && type == kJournalsType && number < 3) &&
                    !NumberHeldByAnother(t, index, type, static_cast<int>(number));
    if (!ok) {
      Beep(ctx);
      ctx.PromptTextRefused = true;
      continue;
    }
    t.Schedules[static_cast<size_t>(index)].Number = static_cast<int16_t>(number);
    listwin::RefreshCurrentRow(ctx);
    ToListWindow(ctx);
    t.CurrentScheduleType = type;
    // True means the user backed out of filling. The Number is already stored by then, but
    // NumberHeldByAnother leaves out this index, so the same number can be given again.
    if (!links_.FillEmptySchedule(ctx)) return;
    // Backed out of filling: the number is asked again with the one just given.
    text = std::to_string(static_cast<int>(number));
    // Filling may have changed the current schedule, and Esc in the next round removes whichever
    // one is current.
    schedule_.CurrentSchedule = index;
  }
}

void ScheduleLifecycle::MonthOfLedgerSchedule(listwin::ListContext& ctx, int type) {
  auto& t = client_.Tables;
  const int index = schedule_.CurrentSchedule;
  const char ledgerLetter = type == 2 ? 'S' : 'P';
  // The proposal is stored at once, so the repainted row shows it and the prompt reads its default
  // from the record. A refused answer leaves it there for the next round.
  t.Schedules[static_cast<size_t>(index)].Number =
      static_cast<int16_t>(ProposeLedgerMonth(t, index, type, client_.YearCode));
  listwin::SetHScroll(ctx, 2);
  listwin::RefreshRowCount(ctx);
  listwin::RepaintListWindow(ctx);
  const std::string prompt = ctx.program.ScheduleTypeNames[static_cast<size_t>(type)] + " Period (MthYr)";
  for (;;) {
    ToListWindow(ctx);
    ctx.HelpId = 4022;
    std::optional<std::string> typed =
        prompts_.AskLine(ctx, prompt, 5, LedgerPeriodText(t.Schedules[static_cast<size_t>(index)].Number), 4022);
    ToListWindow(ctx);
    if (!typed) {
      RemoveScheduleFromList(ctx);
      return;
    }
    // Months are compared as the directory holds them (yymm), so "jan25" is the JAN25
    // already there: posting one month's file twice would double it in the trial
    // balance. SL-Update / PL-Update on the month's row posts a changed file again.
    const std::optional<int> month = ParseLedgerMonth(*typed);
    if (!month || NumberHeldByAnother(t, index, type, *month)) {
      Beep(ctx);
      ctx.PromptTextRefused = true;
      continue;
    }
    t.Schedules[static_cast<size_t>(index)].Number = static_cast<int16_t>(*month);
    listwin::RefreshCurrentRow(ctx);
    ToListWindow(ctx);
    // Month 2403 of type 2 gives the file name "MAR24S", and type 3 gives "MAR24P".
    const std::string fileName = LedgerPeriodText(static_cast<int16_t>(*month)) + ledgerLetter;
    schedule_.ScheduleFileName = fileName;
    // When the file cannot be read, the schedule stays in the list with its month and no block,
    // and MenuLedgerUpdate can post it later.
    LedgerPostingUpdate(ctx, fileName, 4022);
    return;
  }
}

// Runs one stage for each call: entries or a posted block are taken off first and the schedule
// stays, and only a later call on the empty schedule removes its record. Headings and the spare
// row are ignored.
void ScheduleLifecycle::DeleteSchedule(listwin::ListContext& ctx) {
  ToListWindow(ctx);
  const int v = RowValue(ctx.CurRow);
  if (v < 1) return;
  if (!LeaveEditor(ctx)) return;
  auto& t = client_.Tables;
  Beep(ctx);
  schedule_.CurrentSchedule = v;
  clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(v)];
  t.CurrentScheduleType = clientstore::ScheduleTypeOf(s.TypeLetter);
  const int n = s.EntryCount;
  // While a period is selected nothing is deleted, not even an empty schedule.
  if (client_.CurrentPeriod > 0) {
    Message(ctx, "Change Period to Year (File menu)", "Delete file", 7260);
    FocusList(ctx);
    return;
  }
  if (n == 0 && s.LedgerCount == 0) {
    if (prompts_.ChooseOptionFirst(ctx, "Delete Schedule Name from List", "No,Yes,", 4037) == 2)
      RemoveScheduleFromList(ctx);
    else
      FocusList(ctx);
    return;
  }
  // Answers are counted from 1, so 2 is the second choice, and any other result leaves the
  // schedule alone. A schedule with entries is asked about twice, a posted one once.
  if (n > 0 && prompts_.ChooseOptionFirst(ctx, "Delete Schedule: Ensure file has been Output if required again",
                                          "Cancel,Delete,", 4035) != 2) {
    FocusList(ctx);
    return;
  }
  if (prompts_.ChooseOptionFirst(ctx, "Delete Schedule", "No,Yes,", 4036) != 2) {
    FocusList(ctx);
    return;
  }
  ToListWindow(ctx);
  s.Altered = ' ';
  if (n == 0) UnpostSchedule(ctx);
  else EmptySchedule(ctx, n);
  FocusList(ctx);
}

// Takes the whole slice off the trial balance (its control records carry the VAT and
// total controls) and out of Entries; the schedule stays in the list, empty.
void ScheduleLifecycle::EmptySchedule(listwin::ListContext& ctx, int n) {
  auto& t = client_.Tables;
  const int index = schedule_.CurrentSchedule;
  links_.HideTickedTotal();
  int offset = 0;
  // Slices lie in Entries in directory order, so the entry counts before this schedule add up to
  // its offset. With 4 and 3 entries before it, the slice starts at entry 8.
  for (int i = 1; i < index; ++i) offset += t.Schedules[static_cast<size_t>(i)].EntryCount;
  if (offset < 0 || offset + n > t.EntryCount || t.EntryCount >= static_cast<int>(t.Entries.size()))
    throw core::AppError(core::kErrSubscript);
  schedule_.ScheduleOffset = offset;
  ScheduleSign(client_, schedule_);
  const int highest = HighestCode(ctx), suspense = SuspenseCode(ctx);
  auto first = t.Entries.begin() + offset + 1;
  // Reverses the net amount, Amount less Vat, of each entry. The sign must be the one the entries
  // were added with, which is why ScheduleSign runs before this loop.
  for (auto it = first; it != first + n; ++it)
    client_.TbFigures.Ref(TrialBalanceRow(std::abs(static_cast<int>(it->Code)), highest, suspense), 1) -=
        (it->Amount - it->Vat) * schedule_.EntrySign;
  // Closes the gap with the entries of later schedules, then blanks the n places left at the end.
  // EntryCount is lowered only afterwards, because both lines still need the old count.
  std::move(first + n, t.Entries.begin() + t.EntryCount + 1, first);
  std::fill(t.Entries.begin() + t.EntryCount - n + 1, t.Entries.begin() + t.EntryCount + 1, EntryRecord{});
  t.EntryCount -= n;
  t.Schedules[static_cast<size_t>(index)].EntryCount = 0;
  listwin::RefreshCurrentRow(ctx);
  ToListWindow(ctx);
  RefreshAfterChange(notices_);
  trialBalance_.RecalcCurrentCalculations(client_);
}

// The schedule must already have no entries and no ledger block: offsets are summed from the
// directory, so dropping a record that still has entries would shift the slice of every later
// schedule.
void ScheduleLifecycle::RemoveScheduleFromList(listwin::ListContext& ctx) {
  auto& t = client_.Tables;
  const int index = schedule_.CurrentSchedule;
  CheckIndex(t, index);
  std::move(t.Schedules.begin() + index + 1, t.Schedules.begin() + t.ScheduleCount + 1, t.Schedules.begin() + index);
  t.Schedules[static_cast<size_t>(t.ScheduleCount)] = clientstore::ScheduleRecord{};
  --t.ScheduleCount;
  const int type = t.CurrentScheduleType;
  // Puts the type's remembered position back on the first row under its heading, since the old one
  // may lie past the group's end.
  if (type >= 0 && type < static_cast<int>(t.TypeListPositions.size()))
    t.TypeListPositions[static_cast<size_t>(type)] = 1;
  // The removed schedule's index now names the next one: no schedule is current.
  schedule_.CurrentSchedule = 0;
  RefreshAfterChange(notices_);
  ToListWindow(ctx);
  list_.Rows = BuildScheduleListRows(t, ctx.program.ScheduleCapacity, 0);
  listwin::SlotTables& slot = ctx.Slot(kScheduleListSlot);
  slot.SlotRowCount = list_.Rows.RowCount;
  ctx.StartRow = list_.Rows.StartRow;
  // The list is now one row shorter; the cursor may stand on the spare row but no lower.
  slot.SlotRow = std::min(slot.SlotRow, list_.Rows.RowCount + 1);
  listwin::RefreshRowCount(ctx);
}

// Works in the order read, condense, test for room, replace. All that can be refused is refused
// before RemoveLedgerBlock, after which the old figures are gone.
void ScheduleLifecycle::LedgerPostingUpdate(listwin::ListContext& ctx, const std::string& fileName, int helpId) {
  ToListWindow(ctx);
  auto& t = client_.Tables;
  const int index = schedule_.CurrentSchedule;
  CheckIndex(t, index);
  const std::string path = core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, fileName);
  // The whole file is read and checked before the old block is touched, so a missing,
  // short or lying file leaves the month's posted figures as they were.
  std::vector<EntryRecord> records;
  try {
    records = ReadLedgerPostingFile(path);
  } catch (const core::AppError& e) {
    Message(ctx, "File " + path, e.number() == core::kErrFileNotFound ? "File not found" : e.text(), helpId);
    ToListWindow(ctx);
    listwin::RefreshCurrentRow(ctx);
    trialBalance_.RecalcCurrentCalculations(client_);
    return;
  }
  ScheduleSign(client_, schedule_);
  const int highest = HighestCode(ctx), suspense = SuspenseCode(ctx);
  const std::vector<LedgerRecord> lines =
      CondenseLedgerPostings(client_, records, schedule_.EntrySign, highest, suspense);
  // The test below keeps one line of the capacity unused. With a capacity of 100, 90 lines in use
  // and an old block of 10, a new block of 19 lines fits and one of 20 is refused.
  const int old = t.Schedules[static_cast<size_t>(index)].LedgerCount;
  // The old block's lines are free once it is replaced.
  if (t.LedgerCount - old + static_cast<int>(lines.size()) >= ctx.program.LedgerCapacity) {
    Message(ctx, "Summary Ledger is full", "Cannot Post " + fileName, 7060);
    ToListWindow(ctx);
    // Without an old block there are no posted figures to keep, so the schedule leaves the list.
    if (old == 0) RemoveScheduleFromList(ctx);
    return;
  }
  // The old block comes off the trial balance before the new one goes on; otherwise the month
  // would count twice. The blocks have moved after that, so the ledger lines are located afresh.
  if (old > 0) RemoveLedgerBlock(client_, index, highest, suspense);
  InsertLedgerBlock(client_, index, lines, highest, suspense);
  LocateLedgerLines(client_, schedule_);
  // Every posting changes the trial balance, a month posted again included: whatever
  // was formed, rounded or listed from the old figures is out of date.
  RefreshAfterChange(notices_);
  ToListWindow(ctx);
  listwin::RefreshCurrentRow(ctx);
  trialBalance_.RecalcCurrentCalculations(client_);
}

// The schedule keeps its place and month in the list, so it can be posted again or removed by a
// second delete.
void ScheduleLifecycle::UnpostSchedule(listwin::ListContext& ctx) {
  CheckIndex(client_.Tables, schedule_.CurrentSchedule);
  RemoveLedgerBlock(client_, schedule_.CurrentSchedule, HighestCode(ctx), SuspenseCode(ctx));
  LocateLedgerLines(client_, schedule_);
  ToListWindow(ctx);
  listwin::RefreshCurrentRow(ctx);
  ToListWindow(ctx);
  RefreshAfterChange(notices_);
  trialBalance_.RecalcCurrentCalculations(client_);
}

// Does nothing on headings, the spare row or schedules of other types. The file name is formed
// from the stored month, as it was when the schedule was created.
void ScheduleLifecycle::MenuLedgerUpdate(listwin::ListContext& ctx) {
  const int v = RowValue(ctx.CurRow);
  if (v < 1) return;
  const clientstore::ScheduleRecord& s = client_.Tables.Schedules[static_cast<size_t>(v)];
  const int type = clientstore::ScheduleTypeOf(s.TypeLetter);
  if (!IsLedgerType(type)) return;
  schedule_.CurrentSchedule = v;
  client_.Tables.CurrentScheduleType = type;
  const std::string fileName = LedgerPeriodText(s.Number) + (type == 2 ? "S" : "P");
  LedgerPostingUpdate(ctx, fileName, 4030);
}

}  // namespace schedules
