/*
 * Condenses a schedule's entries or the calculation lines to one figure per account code, then
 * lists, prints, files or posts the result. A build step puts the figures in trial balance column
 * 0 and marks the codes met in CodesUsed; Open turns those marks into List and releases them. From
 * then on List supplies the codes and column 0 the amounts, for cells, file and posting alike, so
 * column 0 must keep its figures while a summary is in use. Posting swaps the schedule's entries
 * for its summary lines in the ledger. The screen methods catch an AppError and report it.
 */
#include "schedules/ScheduleSummary.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListWindow.h"
#include "platform/Ui.h"
#include "schedules/ContextWindows.h"
#include "schedules/DataScheduleList.h"
#include "schedules/Recompute.h"

namespace schedules {
namespace {

constexpr int kReservesFirstType = 10, kReservesLastType = 11;
// The longest summary file: a count line and one line per 16-bit code, each with a
// code and an amount well inside 64 characters.
constexpr std::uint64_t kSummaryFileLimit = (core::kLargestCount16 + 1) * 64;

// Does not return, so the parser may treat a value as valid once its check has been passed.
[[noreturn]] void Damaged(const std::string& name, const std::string& why) {
  throw core::AppError(core::kErrDamagedFile, "Damaged file " + name + ": " + why);
}

// The list-printing form of a number: a blank or "-" before it, one blank after.
std::string PrintedNumber(double value) { return core::NumberText(value) + " "; }


// Column 0 zeroed and CodesUsed sized afresh for codes 0 .. highest.
void StartSummary(clientstore::ClientState& client, ScheduleState& s, const SummaryCodes& codes) {
  ClearSummaryColumn(client, codes.HighestCode);
  // CodesUsed is indexed by the code itself, hence the extra element. The assign also drops the
  // marks of an earlier summary, and the max keeps element 0 when there are no codes.
  s.CodesUsed.assign(static_cast<size_t>(std::max(codes.HighestCode, 0)) + 1, 0);
}

// The slice of the current schedule as [first, last] indices of Entries, checked.
std::pair<int, int> CurrentSlice(const clientstore::ClientState& client, const ScheduleState& s) {
  const auto& t = client.Tables;
  if (s.CurrentSchedule < 1 || s.CurrentSchedule > t.ScheduleCount ||
      s.CurrentSchedule >= static_cast<int>(t.Schedules.size()))
    throw core::AppError(core::kErrSubscript);
  // ScheduleOffset counts the records before the slice and must have been set by LocateSchedule.
  // Offset 10 with 4 records gives 11 to 14; with no records it gives first 11 and last 10, an
  // empty range that passes the checks and that the loops skip.
  const int count = t.Schedules[static_cast<size_t>(s.CurrentSchedule)].EntryCount;
  const int first = s.ScheduleOffset + 1, last = s.ScheduleOffset + count;
  // Entries is used from index 1, so the last record must lie below the vector's size as well as
  // within EntryCount.
  if (count < 0 || s.ScheduleOffset < 0 || last > t.EntryCount || last >= static_cast<int>(t.Entries.size()))
    throw core::AppError(core::kErrSubscript);
  return {first, last};
}

}  // namespace

void PlaceSummaryOnJob(listwin::ListContext& ctx) {
  const int rows = ctx.Slot(kSummarySlot).SlotRowCount;
  // The slot must already hold the summary's row count. A summary of 20 rows needs 25 line
  // heights; one that ends exactly on the limit still stays on the page.
  if (ctx.draw.PrinterY + ctx.PrintLineHeight * (rows + 5) > ctx.PrintPageBottom)
    ctx.draw.PrinterY = ctx.PrintPageBottom;
  else
    ctx.ListHeaderState = 1;
}

SummaryCodes SummaryCodesOf(const clientstore::ClientState& client, const core::ProgramState& program) {
  SummaryCodes codes;
  // The lower of the two limits is taken, so that no summary row lies beyond the highest code of
  // the figures.
  codes.HighestCode = std::min<int>(program.settings.HighestAccountCode(), client.TbFigures.HighestCode());
  codes.LastControlledCode = program.settings.AccountRanges[2];
  codes.SuspenseCode = program.settings.AccountRanges[5];
  return codes;
}

void BuildScheduleSummary(clientstore::ClientState& client, ScheduleState& s, const SummaryCodes& codes) {
  // The slice is checked before StartSummary, because a throw after it would already have wiped
  // column 0 and the marks.
  const auto [first, last] = CurrentSlice(client, s);
  StartSummary(client, s, codes);
  for (int i = first; i <= last; ++i) {
    const clientstore::EntryRecord& e = client.Tables.Entries[static_cast<size_t>(i)];
    // A ticked entry carries its code as a negative number. The absolute value brings ticked and
    // unticked entries of a code together: -1200 and 1200 both go to row 1200.
    const int row = TrialBalanceRow(std::abs(static_cast<int>(e.Code)), codes.HighestCode, codes.SuspenseCode);
    // The mark is kept apart from the figure, so a code whose entries cancel out to zero still
    // gets its row in the schedule summary.
    s.CodesUsed[static_cast<size_t>(row)] = 1;
    // An Amount of 120 with Vat of 20 and an EntrySign of -1 adds -100, which is a credit.
    client.TbFigures.Ref(row, 0) += (e.Amount - e.Vat) * s.EntrySign;
  }
}

void BuildCalculationsSummary(clientstore::ClientState& client, ScheduleState& s, const SummaryCodes& codes) {
  StartSummary(client, s, codes);
  const auto& lines = client.Tables.CalcLines;
  // Index 0 is not used, so the last usable line is the size less one. With an empty vector this
  // is -1 and the loop does not run.
  const int count = std::min<int>(client.Tables.CalcLineCount, static_cast<int>(lines.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const clientstore::CalcLine& line = lines[static_cast<size_t>(i)];
    const int row = TrialBalanceRow(line.Code, codes.HighestCode, codes.SuspenseCode);
    // Assigned, not added. Two lines that both fall to the suspense code therefore also leave just
    // the later Result there.
    client.TbFigures.Ref(row, 0) = line.Result;
    s.CodesUsed[static_cast<size_t>(row)] = 1;
  }
}

SummaryList LayOutSummary(const core::TbFigures& tb, const std::vector<uint8_t>& codesUsed,
                          const SummaryCodes& codes, bool skipZero) {
  SummaryList list;
  // Without marks the highest code becomes -1 and the list comes out empty.
  const int highest = std::min<int>(codes.HighestCode, static_cast<int>(codesUsed.size()) - 1);
  // Element 0 is a filler that lets SummaryRows be indexed by the row number of the list.
  list.SummaryRows.assign(1, 0);
  list.SummaryRows.reserve(static_cast<size_t>(std::max(highest, 0)) + 4);
  for (int k = 1; k <= highest; ++k) {
    // With a LastControlledCode of 4999 the total rows go in when k reaches 5000. The test stands
    // before the check of the marks, so they appear even when 5000 itself was not met. They raise
    // RowCount but not SummaryRowCount, which the posting uses as its number of ledger lines.
    if (k == codes.LastControlledCode + 1 && list.RowCount > 0) {
      for (int16_t kind : {kSummaryRuleRow, kSummaryTotalRow, kSummaryDoubleRuleRow}) {
        list.SummaryRows.push_back(kind);
        ++list.RowCount;
      }
    }
    if (codesUsed[static_cast<size_t>(k)] != 1) continue;
    const double a = core::TbValue(tb, k, 0);
    if (skipZero && a == 0) continue;
    // Credits are added as positive amounts: figures of 150 and -40 give totals of 150 and 40.
    // Codes of the later sections are listed but not totalled.
    if (k <= codes.LastControlledCode) list.SummaryTotals[a >= 0 ? 0 : 1] += std::fabs(a);
    list.SummaryRows.push_back(static_cast<int16_t>(k));
    ++list.RowCount;
    ++list.SummaryRowCount;
  }
  return list;
}

std::string SummaryCellText(const SummaryList& list, const core::TbFigures& tb, const core::CodeList& codeList,
                            int row, int column, bool* totalCell) {
  // Cleared before any return, so a caller never sees the flag of an earlier cell. The pointer may
  // be null.
  if (totalCell) *totalCell = false;
  if (row < 1 || row > list.RowCount) return {};
  const int v = list.SummaryRows[static_cast<size_t>(row)];
  if (v == kSummaryRuleRow) return column == 2 || column == 3 ? "-" : "";
  if (v == kSummaryDoubleRuleRow) return column == 2 || column == 3 ? "=" : "";
  if (v == kSummaryTotalRow) {
    if (column != 2 && column != 3) return {};
    if (totalCell) *totalCell = true;
    // Column 2 takes the debit total at index 0 and column 3 the credit total at index 1. Leading
    // blanks are cut off below.
    const std::string text = core::AmountText(list.SummaryTotals[static_cast<size_t>(column - 2)]);
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
  }
  // The three kinds without a code have returned by now, so v is a real code and can be used as an
  // index.
  const double a = tb.At(v, 0);
  switch (column) {
    case 1: return core::NumberText(static_cast<long long>(v));
    // A figure shows on one side: -40 leaves this column empty and appears as 40 in column 3. A
    // zero figure leaves both empty.
    case 2: return a > 0 ? core::AmountText(a) : "";
    case 3: return -a > 0 ? core::AmountText(-a) : "";
    case 4:
      if (v < static_cast<int>(codeList.size())) return codeList[static_cast<size_t>(v)].name.substr(0, 40);
      return {};
    default: return {};
  }
}

std::vector<SummaryLine> SummaryLinesOf(const SummaryList& list, const core::TbFigures& tb) {
  std::vector<SummaryLine> lines;
  lines.reserve(static_cast<size_t>(list.SummaryRowCount));
  for (int row = 1; row <= list.RowCount; ++row) {
    const int v = list.SummaryRows[static_cast<size_t>(row)];
    // Rule and total rows have negative values and are passed over. The amount is read from column
    // 0 at this moment, not remembered from the layout.
    if (v > 0) lines.push_back({v, core::TbValue(tb, v, 0)});
  }
  return lines;
}

std::string ScheduleSummaryFileBytes(const std::vector<SummaryLine>& lines, int codeWidth) {
  // Written as "INF" an amount would read back as 0.
  for (const SummaryLine& l : lines)
    if (!std::isfinite(l.Amount))
      throw core::AppError(core::kErrOverflow, "The summary amount of code " + std::to_string(l.Code) +
                                                   " is too large to write");
  std::string out = PrintedNumber(static_cast<double>(lines.size())) + "\r\n";
  out.reserve(lines.size() * 24 + 8);
  // With a codeWidth of 4, code 25 and amount 12.5 give "  25 12.5 ". A negative amount has its
  // "-" directly after the code, so the reader has to cut the line at the same width and cannot
  // look for a blank.
  for (const SummaryLine& l : lines) out += core::CodeText(l.Code, codeWidth) + PrintedNumber(l.Amount) + "\r\n";
  return out;
}

void WriteScheduleSummaryFile(const std::string& path, const std::vector<SummaryLine>& lines, int codeWidth) {
  core::WriteFileAtomically(path, ScheduleSummaryFileBytes(lines, codeWidth));
}

std::vector<SummaryLine> ParseScheduleSummaryFile(std::string_view bytes, const std::string& name, int codeWidth,
                                                  int highestCode) {
  if (bytes.size() > kSummaryFileLimit) Damaged(name, "it is larger than any summary");
  // The lines, each without its CR LF (a lone LF ends a line too).
  std::vector<std::string_view> lines;
  size_t start = 0;
  // A last line without a line end is still taken, while a CR LF at the very end adds no empty
  // line, since start then equals the size.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  if (lines.empty()) Damaged(name, "it has no count line");
  const double count = core::Val(lines[0]);
  const size_t following = lines.size() - 1;
  // Written as a negated condition so that a value that is not a number is refused too. Bounding
  // the count by the lines present also bounds the reserve below and keeps lines[i] in range.
  // Lines beyond the count are ignored.
  if (!(count >= 0 && count == std::floor(count) && count <= static_cast<double>(following)))
    Damaged(name, "its first line claims " + core::NumberText(count) + " code lines of " +
                      std::to_string(following));
  const size_t width = static_cast<size_t>(std::max(codeWidth, 1));
  std::vector<SummaryLine> out;
  out.reserve(static_cast<size_t>(count));
  for (size_t i = 1; i <= static_cast<size_t>(count); ++i) {
    const std::string_view line = lines[i];
    // A line shorter than the width is taken whole as the code text, and its amount text is then
    // empty.
    const std::string_view codeText = line.substr(0, std::min(width, line.size()));
    const double code = core::Val(codeText);
    if (!(code >= 1 && code <= highestCode && code == std::floor(code)))
      Damaged(name, "line " + std::to_string(i + 1) + " holds no account code");
    const std::string_view rest = line.size() > width ? line.substr(width) : std::string_view{};
    out.push_back({static_cast<int>(code), core::Val(rest)});
  }
  return out;
}

std::vector<SummaryLine> ReadScheduleSummaryFile(const std::string& path, int codeWidth, int highestCode) {
  return ParseScheduleSummaryFile(core::ReadWholeFile(path, kSummaryFileLimit), path, codeWidth, highestCode);
}

PostingRefusal CheckPosting(const clientstore::ClientState& client, ScheduleState& s, const SummaryList& list,
                            int ledgerCapacity) {
  const auto& t = client.Tables;
  if (s.CurrentSchedule < 1 || s.CurrentSchedule > t.ScheduleCount ||
      s.CurrentSchedule >= static_cast<int>(t.Schedules.size()))
    throw core::AppError(core::kErrSubscript);
  const clientstore::ScheduleRecord& r = t.Schedules[static_cast<size_t>(s.CurrentSchedule)];
  const int type = clientstore::ScheduleTypeOf(r.TypeLetter);
  // Both ends belong to the refused range, so types 10 and 11 are turned away before the Altered
  // mark is looked at.
  if (type >= kReservesFirstType && type <= kReservesLastType) return PostingRefusal::ReservesSchedule;
  if (r.Altered == 'A') return PostingRefusal::NotOutput;
  // Runs only when the first two checks pass, so a refusal by either leaves the ledger position in
  // the schedule state as it was.
  LocateLedgerLines(client, s);
  // Ledger lines count from 1 and the last index must stay below the capacity. With a capacity of
  // 500 and 490 lines in use, 9 more fit and 10 are refused.
  if (t.LedgerCount + list.SummaryRowCount >= ledgerCapacity) return PostingRefusal::LedgerFull;
  return PostingRefusal::None;
}

void PostToSummaryLedger(clientstore::ClientState& client, ScheduleState& s, const SummaryList& list,
                         int ledgerCapacity) {
  auto& t = client.Tables;
  const auto [first, last] = CurrentSlice(client, s);
  LocateLedgerLines(client, s);
  const int rows = list.SummaryRowCount;
  const int newCount = t.LedgerCount + rows;
  // Repeats the capacity check on the position just located and adds the vector's real size. The
  // INT16_MAX limit is there because the row count is stored in a 16-bit field of the schedule's
  // record.
  if (rows < 0 || s.LedgerOffset < 0 || s.LedgerOffset > t.LedgerCount || newCount >= ledgerCapacity ||
      newCount >= static_cast<int>(t.SummaryLedger.size()) || rows > INT16_MAX)
    throw core::AppError(core::kErrSubscript);
  const std::vector<SummaryLine> lines = SummaryLinesOf(list, client.TbFigures);
  // The gap is opened for SummaryRowCount lines, so a list that yields another number must stop
  // here, before anything has moved.
  if (static_cast<int>(lines.size()) != rows) throw core::AppError(core::kErrSubscript);

  // The block opens directly after the blocks of the schedules before this one.
  auto& ledger = t.SummaryLedger;
  const auto gap = ledger.begin() + s.LedgerOffset + 1;
  std::move_backward(gap, ledger.begin() + t.LedgerCount + 1, ledger.begin() + newCount + 1);
  for (int i = 0; i < rows; ++i)
    ledger[static_cast<size_t>(s.LedgerOffset + 1 + i)] = {static_cast<int16_t>(lines[static_cast<size_t>(i)].Code),
                                                           lines[static_cast<size_t>(i)].Amount};
  t.LedgerCount = newCount;
  clientstore::ScheduleRecord& r = t.Schedules[static_cast<size_t>(s.CurrentSchedule)];
  // The positions of later blocks are found by adding up these counts, so the count must match the
  // lines just inserted.
  r.LedgerCount = static_cast<int16_t>(rows);
  s.ScheduleLedgerCount = rows;

  // The slice leaves Entries; the later records move down in their order.
  const int removed = last - first + 1;
  auto& entries = t.Entries;
  // With 20 entries and a slice of 6 to 9, records 10 to 20 move down to 6 to 16 and 17 to 20 are
  // blanked. This uses the old EntryCount, which is why the count is lowered only afterwards.
  std::move(entries.begin() + last + 1, entries.begin() + t.EntryCount + 1, entries.begin() + first);
  std::fill(entries.begin() + t.EntryCount - removed + 1, entries.begin() + t.EntryCount + 1,
            clientstore::EntryRecord{});
  t.EntryCount -= removed;
  // The zero keeps the slices of later schedules in step with the records that moved down.
  r.EntryCount = 0;
}

// ---- The screens ----------------------------------------------------------------

namespace {

void Report(listwin::ListContext& ctx, const core::AppError& e) {
  listwin::ErrorReporter(*ctx.services.dialogs, *ctx.services.screen)
      .ReportError(ctx.ErrorContext(e.number(), 0, e.text()));
}

}  // namespace

void SummaryScreens::ScheduleSummary(listwin::ListContext& ctx) {
  ctx.ScreenId = kScheduleSummaryScreen;
  ctx.WinSlot = kSummarySlot;
  if (ctx.ScreenKey == "open") {
    try {
      ContextWindows windows(ctx);
      // Must come before the build, which reads the slice from the position found here.
      LocateSchedule(client_, schedule_, windows);
      ScheduleTitle(client_, schedule_, ctx.program.ScheduleTypeNames);
      ctx.WinCaption = schedule_.ScheduleCaption + "  Summary";
      listwin::ClearSubHeadings(ctx);
      schedule_.SummaryFileName = schedule_.ScheduleFileName + "S";
      BuildScheduleSummary(client_, schedule_, SummaryCodesOf(client_, ctx.program));
    } catch (const core::AppError& e) {
      Report(ctx, e);
      // Leaves without opening the window, as the marks and column 0 may not belong to this
      // schedule.
      return;
    }
  }
  // SummaryScreen picks its behaviour by ScreenId, so the id is fixed here whatever the calls
  // above left in it.
  ctx.ScreenId = kScheduleSummaryScreen;
  SummaryScreen(ctx);
}

void SummaryScreens::CalculationsSummary(listwin::ListContext& ctx) {
  ctx.ScreenId = kCalculationsSummaryScreen;
  ctx.WinSlot = kSummarySlot;
  if (ctx.ScreenKey == "open") {
    try {
      ctx.WinCaption = "Calculations Summary";
      listwin::ClearSubHeadings(ctx);
      BuildCalculationsSummary(client_, schedule_, SummaryCodesOf(client_, ctx.program));
    } catch (const core::AppError& e) {
      Report(ctx, e);
      return;
    }
  }
  ctx.ScreenId = kCalculationsSummaryScreen;
  SummaryScreen(ctx);
}

void SummaryScreens::SummaryScreen(listwin::ListContext& ctx) {
  // Leaving or posting changes ctx.ScreenId, so the id is kept to let an error be reported against
  // this screen.
  const int id = ctx.ScreenId;
  ctx.WinSlot = kSummarySlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") Open(ctx);
    else if (key.empty()) Cell(ctx);
    else if (key == "esc") Leave(ctx);
    else if (key == "f4") Menu(ctx);
    else if (key == "print") prompts_.PrintCurrentList(ctx);
  } catch (const core::AppError& e) {
    ctx.ScreenId = id;
    ctx.WinSlot = kSummarySlot;
    Report(ctx, e);
  }
}

void SummaryScreens::Open(listwin::ListContext& ctx) {
  ctx.WinSlot = kSummarySlot;
  ctx.WinLabel2.clear();
  ctx.ColumnSpec = kSummaryColumns;
  listwin::SlotTables& t = ctx.Slot(kSummarySlot);
  t.SlotKeys = kSummaryKeys;
  t.SlotMode = 1;
  ctx.StartRow = 1;
  t.SlotFirstRow = 1;
  List = LayOutSummary(client_.TbFigures, schedule_.CodesUsed, SummaryCodesOf(client_, ctx.program),
                       ctx.ScreenId == kCalculationsSummaryScreen);
  // The marks serve one layout. Another "open" needs a build before it, or the list will be empty.
  schedule_.CodesUsed.clear();
  schedule_.CodesUsed.shrink_to_fit();
  t.SlotRowCount = List.RowCount;
  t.SlotSpareRow = 0;
  listwin::OpenListWindow(ctx);
}

void SummaryScreens::Cell(listwin::ListContext& ctx) {
  ctx.ScreenText.clear();
  bool total = false;
  ctx.ScreenText = SummaryCellText(List, client_.TbFigures, client_.CodeList, ctx.CurRow, ctx.CurCol, &total);
  if (total && ctx.CurCol >= 1 && ctx.CurCol <= listwin::kMaxColumns)
    ctx.draw.CellAttrs[static_cast<size_t>(ctx.CurCol)][1] = -1;
}

void SummaryScreens::Menu(listwin::ListContext& ctx) {
  const int id = ctx.ScreenId;
  // An out-of-balance schedule gets no menu at all, so it can be neither output nor posted from
  // here. The calculations and posted summaries skip this check.
  if (id == kScheduleSummaryScreen && links_.CheckControlTotals() == 1) return;
  const std::string options = id == kScheduleSummaryScreen ? "Print,Output,Ledger," : "Print,";
  int initial = 1;
  for (;;) {
    // Restored on every round, because the prompts and actions of the round before work on the
    // same context.
    ctx.ScreenId = id;
    ctx.WinSlot = kSummarySlot;
    ctx.HelpId = 4110;
    const int choice = prompts_.ChooseOption(ctx, ctx.WinCaption, options, initial, 4110);
    if (choice == 1) {
      prompts_.PrintCurrentList(ctx);
      return;
    }
    if (choice == 2 && id == kScheduleSummaryScreen) {
      Output(ctx);
      initial = 2;
      continue;
    }
    if (choice == 3 && id == kScheduleSummaryScreen) {
      // False means that the schedule was posted and another screen has been opened, so the menu
      // must not come back over it.
      if (!Ledger(ctx)) return;
      initial = 3;
      continue;
    }
    return;
  }
}

void SummaryScreens::Output(listwin::ListContext& ctx) {
  const std::string question = "Output Summary File to disk: " + schedule_.SummaryFileName;
  if (prompts_.ChooseOption(ctx, question, "Yes,No,", 1, 4120) != 1) return;
  client_.TbColumn = 0;
  const std::string path =
      core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, schedule_.SummaryFileName);
  // A failed write throws past the menu loop to SummaryScreen, which reports it; the menu does not
  // return.
  WriteScheduleSummaryFile(path, SummaryLinesOf(List, client_.TbFigures), ctx.program.settings.CodeWidth);
}

bool SummaryScreens::Ledger(listwin::ListContext& ctx) {
  const int capacity = ctx.program.LedgerCapacity;
  // A refusal is shown before the question is asked and returns true, which brings the menu back.
  switch (CheckPosting(client_, schedule_, List, capacity)) {
    case PostingRefusal::ReservesSchedule:
      ctx.services.dialogs->ShowMessage("Cannot post Reserves Schedule", platform::kButtonsOk, "Data", 7190);
      return true;
    case PostingRefusal::NotOutput:
      ctx.services.dialogs->ShowMessage("OUTPUT Schedule before posting", platform::kButtonsOk, "Data", 7200);
      return true;
    case PostingRefusal::LedgerFull:
      ctx.services.dialogs->ShowMessage("Summary Ledger is full", platform::kButtonsOk, ctx.WinCaption, 7060);
      return true;
    case PostingRefusal::None: break;
  }
  if (prompts_.ChooseOption(ctx, schedule_.SummaryFileName + "  Post to Summary Ledger", "Yes,No,", 1, 4130) != 1)
    return true;
  client_.TbColumn = 0;
  ContextWindows windows(ctx);
  // Located again after the prompt, directly before the move that depends on the position.
  LocateSchedule(client_, schedule_, windows);
  PostToSummaryLedger(client_, schedule_, List, capacity);
  // Reached only when the posting went through, since a throw above skips the change mark and the
  // nominal ledger rebuild.
  links_.MarkChanged(client_);
  client_.NlRebuild = 1;
  listwin::InvalidateNominalLedger(ctx);
  ctx.services.dialogs->ShowMessage("Complete", platform::kButtonsOk, "Post to Ledger", 4130);
  listwin::SlotTables& list = ctx.Slot(kScheduleListSlot);
  if (list.SlotOpen == -1) list.SlotOpen = 1;
  // The posted schedule has no entries left to edit. With 0 here, CurrentSlice and CheckPosting
  // throw until another schedule is chosen.
  schedule_.CurrentSchedule = 0;
  // Checked when the menu was asked for; the entries are posted now.
  if (ctx.Slot(kScheduleEditorSlot).SlotOpen != 0)
    listwin::CloseListWindow(ctx, kScheduleEditorSlot, listwin::EntryCheck::DoneByCaller);
  Reopen(ctx, kScheduleListScreen);
  return false;
}

void SummaryScreens::Leave(listwin::ListContext& ctx) {
  switch (ctx.ScreenId) {
    case kScheduleSummaryScreen: Reopen(ctx, kScheduleEditorScreen); break;
    case kCalculationsSummaryScreen: Reopen(ctx, kCalculationsScreen); break;
    // The posted-schedule summary (4100) goes back to the list of schedules.
    default: Reopen(ctx, kScheduleListScreen); break;
  }
}

void SummaryScreens::Reopen(listwin::ListContext& ctx, int screenId) {
  // Overwrites the caller's key and id, so nothing after a call may rely on their old values.
  ctx.ScreenKey = "open";
  ctx.ScreenId = screenId;
  listwin::DispatchScreen(ctx);
}

void RegisterScheduleSummary(listwin::ListContext& ctx, SummaryScreens& screens) {
  ctx.RegisterScreen(kScheduleSummaryScreen, [&screens](listwin::ListContext& c) { screens.ScheduleSummary(c); });
}
void RegisterCalculationsSummary(listwin::ListContext& ctx, SummaryScreens& screens) {
  ctx.RegisterScreen(kCalculationsSummaryScreen,
                     [&screens](listwin::ListContext& c) { screens.CalculationsSummary(c); });
}
void RegisterSummaryScreen(listwin::ListContext& ctx, SummaryScreens& screens) {
  // No build step runs for this id: CodesUsed and column 0 must be filled before its "open"
  // arrives.
  ctx.RegisterScreen(kSummaryScreen, [&screens](listwin::ListContext& c) {
    c.ScreenId = kSummaryScreen;
    screens.SummaryScreen(c);
  });
}

}  // namespace schedules
