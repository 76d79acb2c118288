/*
 * Carries out the editor's F4 commands on the slice of Entries that belongs to the current
 * schedule. The menu at the end dispatches to one function per command; those that change records
 * first fetch the directory record and the slice bounds, which throw when they do not fit the
 * tables. A change is made in memory, flagged in Altered and passed to the links, which refresh
 * the windows and the change mark. Output alone writes the schedule file and clears Altered again.
 * ScheduleEditorFlags carries the lock, the tick settings and the ticked total from one command to
 * the next.
 */
#include "schedules/ScheduleCommands.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ListCsv.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListWindow.h"
#include "schedules/DataScheduleList.h"
#include "schedules/LedgerPosting.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleSummary.h"

namespace schedules {

using clientstore::EntryRecord;
using clientstore::ScheduleRecord;

namespace {

constexpr char kScheduleTitle[] = "Data Schedule";

[[noreturn]] void OutOfRange() { throw core::AppError(core::kErrSubscript); }

void Beep(listwin::ListContext& ctx) {
  if (ctx.services.screen) ctx.services.screen->Beep();
}

// Schedules are counted from 1, so CurrentSchedule 0, as the recompute leaves it, throws here. The
// reference points into the Schedules vector and holds only while that vector is not resized.
ScheduleRecord& CurrentRecord(clientstore::ClientState& client, const ScheduleState& s) {
  auto& t = client.Tables;
  if (s.CurrentSchedule < 1 || s.CurrentSchedule > t.ScheduleCount ||
      s.CurrentSchedule >= static_cast<int>(t.Schedules.size()))
    OutOfRange();
  return t.Schedules[static_cast<size_t>(s.CurrentSchedule)];
}

// Cuts as well as pads: a text longer than `length` loses its tail, which gives the fixed width
// the record fields are compared and sorted by.
std::string Padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

std::string TrimmedRight(std::string text) {
  // For a text of blanks alone the search gives npos, npos + 1 wraps to 0, and the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Without this test a blank text would hand npos to substr, which throws.
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The List of Data Schedules is built afresh when next shown.
void MarkListForRebuild(listwin::ListContext& ctx) {
  listwin::SlotTables& list = ctx.Slot(kScheduleListSlot);
  if (list.SlotOpen == -1) list.SlotOpen = 1;
}

// The List of Data Schedules window closed when it is open.
void UnloadList(listwin::ListContext& ctx) {
  if (ctx.Slot(kScheduleListSlot).SlotOpen == -1) listwin::CloseListWindow(ctx, kScheduleListSlot);
}

void Report(listwin::ListContext& ctx, const core::AppError& e) {
  listwin::ErrorReporter(*ctx.services.dialogs, *ctx.services.screen)
      .ReportError(ctx.ErrorContext(e.number(), 0, e.text()));
}

int AbsCode(int16_t code) { return std::abs(static_cast<int>(code)); }

}  // namespace

// ---- Links ------------------------------------------------------------------------

void ScheduleCommandLinks::InvalidateNominalLedger(listwin::ListContext& ctx) {
  listwin::InvalidateNominalLedger(ctx);
}

void ScheduleCommandLinks::ReopenEditor(listwin::ListContext& ctx) {
  listwin::SlotTables& t = ctx.Slot(kScheduleEditorSlot);
  if (t.SlotOpen == -1) t.SlotOpen = 1;
  ctx.ScreenId = kScheduleEditorScreen;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
}

void ScheduleCommandLinks::RefreshEditorRows(listwin::ListContext& ctx) {
  listwin::SlotTables& t = ctx.Slot(kScheduleEditorSlot);
  if (t.SlotOpen != -1) return;
  // The cursor row is kept across the row count and the repaint, which work on the shared context,
  // and is put back at the end.
  const int row = ctx.CurRow;
  ctx.WinSlot = kScheduleEditorSlot;
  listwin::RefreshRowCount(ctx);
  t.SlotScrollRow = row;
  listwin::RepaintListWindow(ctx);
  ctx.CurRow = row;
}

void ScheduleCommandLinks::SetEditorCaption(listwin::ListContext& ctx, const std::string& caption) {
  ctx.WinCaption = caption;
  // WinCaption is set in either case; the window's own caption is touched only while the editor is
  // open.
  if (ctx.Slot(kScheduleEditorSlot).SlotOpen == -1) ctx.Window(kScheduleEditorSlot).Caption = caption;
}

void ScheduleCommandLinks::OpenScheduleSummary(listwin::ListContext& ctx) {
  ctx.ScreenId = kScheduleSummaryScreen;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
}

void ScheduleCommandLinks::CloseScheduleSummary(listwin::ListContext& ctx) {
  ctx.ScreenId = kScheduleSummaryScreen;
  ctx.ScreenKey = "esc";
  listwin::DispatchScreen(ctx);
}

void ScheduleCommandLinks::RunPrintJob(listwin::ListContext& ctx) { listwin::RunPrintJob(ctx); }
void ScheduleCommandLinks::PrintListPages(listwin::ListContext& ctx) { listwin::PrintListPages(ctx); }
void ScheduleCommandLinks::EndPrintJob(listwin::ListContext& ctx) { listwin::EndPrintJob(ctx); }
void ScheduleCommandLinks::SaveListCsv(listwin::ListContext& ctx, const std::string& fullPath) {
  listwin::SaveListCsv(ctx, fullPath);
}

// ---- The slice ----------------------------------------------------------------------

SliceRows CurrentSliceRows(const clientstore::ClientState& client, const ScheduleState& s) {
  const auto& t = client.Tables;
  if (s.CurrentSchedule < 1 || s.CurrentSchedule > t.ScheduleCount ||
      s.CurrentSchedule >= static_cast<int>(t.Schedules.size()))
    OutOfRange();
  const int count = t.Schedules[static_cast<size_t>(s.CurrentSchedule)].EntryCount;
  // Checks the slice against both the entry count and the vector, whose element 0 is not a record.
  // A count below 2 would leave no room for the two control records.
  if (count < 2 || s.ScheduleOffset < 0 || s.ScheduleOffset + count > t.EntryCount ||
      s.ScheduleOffset + count >= static_cast<int>(t.Entries.size()))
    OutOfRange();
  // With offset 10 and 5 records the VAT control is 11, the total control 12 and the data rows 13
  // to 15. With 2 records First is 13 and Last 12, the empty range callers must expect.
  return {s.ScheduleOffset + 1, s.ScheduleOffset + 3, s.ScheduleOffset + count};
}

// ---- The sort -----------------------------------------------------------------------

bool NarrativeSortFits(int start, int length) { return start >= 1 && length > 0 && start + length <= 35; }

namespace {

template <typename Key>
void StableSortBy(std::vector<EntryRecord>& entries, int first, int last, Key keyOf) {
  using K = decltype(keyOf(entries[0]));
  // Each key is worked out once and travels with its record, so an expensive key such as the
  // upper-cased narrative is not rebuilt at every comparison.
  std::vector<std::pair<K, EntryRecord>> rows;
  rows.reserve(static_cast<size_t>(last - first + 1));
  // std::move is a mere cast here: the record is moved when the pair is built, after keyOf has
  // returned, so the key is read from an intact record.
  for (int i = first; i <= last; ++i) rows.emplace_back(keyOf(entries[static_cast<size_t>(i)]), std::move(entries[static_cast<size_t>(i)]));
  // Compares the keys alone; comparing whole pairs would need an order on the records and would
  // disturb the sequence of equal keys.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = first; i <= last; ++i) entries[static_cast<size_t>(i)] = std::move(rows[static_cast<size_t>(i - first)].second);
}

}  // namespace

void SortEntries(std::vector<EntryRecord>& entries, int first, int last, SortKey key, int narrativeStart,
                 int narrativeLength) {
  // Comes before the range checks, so an empty or one-row range is accepted whatever the other
  // arguments are.
  if (first >= last) return;
  if (first < 0 || last >= static_cast<int>(entries.size())) OutOfRange();
  switch (key) {
    case SortKey::Date:
      StableSortBy(entries, first, last, [](const EntryRecord& e) { return ExpandDate6(e.Date); });
      break;
    case SortKey::AccountCode:
      StableSortBy(entries, first, last, [](const EntryRecord& e) { return AbsCode(e.Code); });
      break;
    case SortKey::Total:
      StableSortBy(entries, first, last, [](const EntryRecord& e) { return e.Amount; });
      break;
    case SortKey::Narrative: {
      if (!NarrativeSortFits(narrativeStart, narrativeLength)) OutOfRange();
      const size_t from = static_cast<size_t>(narrativeStart - 1), length = static_cast<size_t>(narrativeLength);
      StableSortBy(entries, first, last, [from, length](const EntryRecord& e) {
        // Padded to the full field first, so that substr cannot start beyond a shorter stored
        // text. Start 33 with length 2 takes from = 32, the last two of the 34 characters.
        std::string k = Padded(e.Narrative, EntryRecord::kNarrativeLength).substr(from, length);
        k = core::UpperCase(k);
        // Compared byte by byte as unsigned characters.
        return std::basic_string<unsigned char>(k.begin(), k.end());
      });
      break;
    }
  }
}

// ---- Output -------------------------------------------------------------------------

void OutputSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  ScheduleRecord& r = CurrentRecord(c.client, c.schedule);
  const SliceRows slice = CurrentSliceRows(c.client, c.schedule);
  auto& entries = c.client.Tables.Entries;
  // Works on a copy: the record in Entries must stay as it was if the write throws.
  EntryRecord head = entries[static_cast<size_t>(slice.VatControl)];
  // The head record's Date field carries the record count, control records included: offset 10 and
  // Last 15 give 5.
  head.Date = static_cast<float>(slice.Last - c.schedule.ScheduleOffset);
  head.Narrative = Padded(r.Name, EntryRecord::kNarrativeLength);
  std::vector<EntryRecord> records(entries.begin() + slice.VatControl, entries.begin() + slice.Last + 1);
  records.front() = head;
  const std::string path =
      core::ClientFilePath(ctx.program.settings.ClientDataPath, c.client.ClientRef, c.schedule.ScheduleFileName);
  WriteScheduleFile(path, std::move(records));
  // The head record changes only once the file holds it.
  entries[static_cast<size_t>(slice.VatControl)] = head;
  // Reached only after a successful write, so a schedule whose file failed keeps its Altered mark.
  r.Altered = ' ';
  MarkListForRebuild(ctx);
  c.links.MarkChanged(c.client);
}

// ---- Lock ---------------------------------------------------------------------------

bool LockSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  ScheduleRecord& r = CurrentRecord(c.client, c.schedule);
  const SliceRows slice = CurrentSliceRows(c.client, c.schedule);
  // The preselected item is the present state, so accepting it leaves the lock as it is.
  const int choice = c.prompts.ChooseOption(ctx, "Lock File against alteration", "Lock,Unlock,",
                                            c.flags.ScheduleLocked == 1 ? 1 : 2, 4210);
  if (choice != 1 && choice != 2) return false;
  // The lock is kept as an "L" in the narrative of the total-control record. That record is part
  // of the slice, so the lock reaches the schedule file with the next Output; until then it exists
  // in memory and is flagged by Altered.
  EntryRecord& total = c.client.Tables.Entries[static_cast<size_t>(slice.VatControl + 1)];
  total.Narrative = Padded(choice == 1 ? "L" : "", EntryRecord::kNarrativeLength);
  c.flags.ScheduleLocked = choice == 1 ? 1 : 0;
  r.Altered = 'A';
  c.links.MarkChanged(c.client);
  return true;
}

// ---- Name ---------------------------------------------------------------------------

void NameSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  ScheduleRecord& r = CurrentRecord(c.client, c.schedule);
  if (c.flags.ScheduleLocked == 1) {
    Beep(ctx);
    return;
  }
  const int type = clientstore::ScheduleTypeOf(r.TypeLetter);
  const std::string prompt = "Enter Full file name for " + ctx.program.ScheduleTypeNames[static_cast<size_t>(type)] +
                             core::NumberText(static_cast<long long>(r.Number));
  const std::optional<std::string> answer =
      c.prompts.AskLine(ctx, prompt, static_cast<int>(ScheduleRecord::kNameLength), TrimmedRight(r.Name), 4215);
  if (!answer) return;
  const std::string name = Padded(answer->substr(0, ScheduleRecord::kNameLength), ScheduleRecord::kNameLength);
  // Both sides are padded to the same width, so a name that differs only in trailing blanks counts
  // as unchanged and marks nothing.
  if (name == Padded(r.Name, ScheduleRecord::kNameLength)) return;
  r.Name = name;
  r.Altered = 'A';
  c.links.MarkChanged(c.client);
  // Must follow the new name and precede SetEditorCaption, which is handed ScheduleCaption.
  ScheduleTitle(c.client, c.schedule, ctx.program.ScheduleTypeNames);
  UnloadList(ctx);
  c.links.SetEditorCaption(ctx, c.schedule.ScheduleCaption);
  c.links.InvalidateNominalLedger(ctx);
}

// ---- Up and Down --------------------------------------------------------------------

bool MoveScheduleEntry(listwin::ListContext& ctx, ScheduleCommandContext& c, int direction) {
  ScheduleRecord& r = CurrentRecord(c.client, c.schedule);
  const SliceRows slice = CurrentSliceRows(c.client, c.schedule);
  const int row = ctx.CurRow;
  // Any negative direction means one row up and anything else one row down.
  const int other = row + (direction < 0 ? -1 : 1);
  // The neighbour is tested as well as the row: with First 13, moving row 13 up would give 12 and
  // swap an entry with the total-control record, which the recompute finds by its position.
  if (c.flags.ScheduleLocked == 1 || row < slice.First || row > slice.Last || other < slice.First ||
      other > slice.Last) {
    Beep(ctx);
    return false;
  }
  auto& entries = c.client.Tables.Entries;
  std::swap(entries[static_cast<size_t>(row)], entries[static_cast<size_t>(other)]);
  // Set before the refresh, because RefreshEditorRows takes CurRow as the row to scroll to and to
  // restore.
  ctx.CurRow = other;
  c.links.RefreshEditorRows(ctx);
  r.Altered = 'A';
  c.links.MarkChanged(c.client);
  c.links.InvalidateNominalLedger(ctx);
  return true;
}

// ---- Sort ---------------------------------------------------------------------------

bool SortSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  ScheduleRecord& r = CurrentRecord(c.client, c.schedule);
  const SliceRows slice = CurrentSliceRows(c.client, c.schedule);
  const int from = ctx.CurRow;
  // The last data row is refused too, as nothing follows it to be sorted. No beep is given; the
  // caller sees false.
  if (c.flags.ScheduleLocked == 1 || from < slice.First || from >= slice.Last) return false;
  static const char* const kKeyNames[] = {"", "Date", "Account-code", "Total", "Narrative"};
  // The outer loop asks for the key and is entered again whenever the questions that follow are
  // declined; only Esc at the key itself gives up the command.
  for (;;) {
    const int choice = c.prompts.ChooseOption(ctx, "Sort Schedule", "Date,Account-code,Total,Narrative,", 1, 4220);
    if (choice < 1 || choice > 4) return false;
    int start = 1, length = 0;
    if (choice == 4) {
      bool chosen = false;
      for (;;) {
        const auto startText = c.prompts.AskLine(ctx, "SORT by Narrative. Start position", 2, "1", 4225);
        // Esc at the start position, or a start outside 1 to 33, goes back to the choice of key.
        if (!startText) break;
        start = static_cast<int>(core::Val(*startText));
        if (start < 1 || start > 33) break;
        const auto lengthText = c.prompts.AskLine(ctx, "SORT by Narrative: Length of sort field", 2, "", 4230);
        // Esc at the length returns to the start position, and so does a length that does not fit:
        // start 30 allows at most 5.
        if (!lengthText) continue;
        length = static_cast<int>(core::Val(*lengthText));
        if (NarrativeSortFits(start, length)) {
          chosen = true;
          break;
        }
      }
      if (!chosen) continue;
    } else {
      const std::string prompt =
          std::string("Sort by ") + kKeyNames[choice] + " from marked position to last entry";
      // "No" is preselected and "Yes" is item 2, so a hasty Enter does not reorder the entries.
      if (c.prompts.ChooseOption(ctx, prompt, "No,Yes,", 1, 4235) != 2) continue;
    }
    // The menu items stand in the order of the SortKey values 1 to 4, which is what allows the
    // cast; reordering one means reordering the other. For the first three keys start and length
    // keep their defaults and are not read.
    SortEntries(c.client.Tables.Entries, from, slice.Last, static_cast<SortKey>(choice), start, length);
    r.Altered = 'A';
    c.links.MarkChanged(c.client);
    c.links.InvalidateNominalLedger(ctx);
    // The cursor stays on the marked position, not on the entry that stood there before the sort.
    ctx.CurRow = from;
    c.links.RefreshEditorRows(ctx);
    return true;
  }
}

// ---- The Tick column ----------------------------------------------------------------

void ToggleTickColumn(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  if (c.flags.TickColumnOn == -1) {
    c.flags.TickColumnOn = 0;
    c.links.HideTickedTotal(ctx);
    // With no bank shown, a later Tick-all leaves TickedTotal alone.
    c.flags.ShownBankCode = 0;
  } else {
    c.flags.TickColumnOn = -1;
  }
  c.links.ReopenEditor(ctx);
}

bool TickAllEntries(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  ScheduleRecord& r = CurrentRecord(c.client, c.schedule);
  const SliceRows slice = CurrentSliceRows(c.client, c.schedule);
  const int which = c.prompts.ChooseOption(ctx, "Whole column", "Tick,Untick,", 1, 4240);
  if (which != 1 && which != 2) {
    c.flags.TickAllSign = 0;
    return false;
  }
  // The sign the codes will carry afterwards: a ticked entry has a negative code.
  const int sign = which == 1 ? -1 : 1;
  const std::string question = which == 1 ? "Tick the whole column" : "Untick the whole column";
  if (c.prompts.ChooseOption(ctx, question, "No,Yes,", 1, 4245) != 2) {
    c.flags.TickAllSign = 0;
    return false;
  }
  c.flags.TickAllSign = sign;
  auto& entries = c.client.Tables.Entries;
  const int bank = c.flags.ShownBankCode;
  // The total is adjusted before the codes are rewritten below, because the test for a changing
  // tick needs each entry's old sign.
  if (bank > 0) {
    const bool onTotalControl = bank == c.schedule.TotalControlCode;
    // Seen from the bank, an entry coded to it counts with EntrySign, while one that goes through
    // the total control counts with the opposite sign, as in the recompute. Hence the two opposite
    // conditions.
    const bool negate = onTotalControl ? c.schedule.EntrySign == 1 : c.schedule.EntrySign == -1;
    double change = 0;
    for (int row = slice.First; row <= slice.Last; ++row) {
      const EntryRecord& e = entries[static_cast<size_t>(row)];
      // A code of 0 cannot hold a tick, since its negative is 0 again.
      if (e.Code == 0 || (e.Code < 0) == (sign < 0)) continue;  // its tick does not change
      // When the bank is the total-control code, the entries coded elsewhere move money through
      // it; otherwise only those coded to the bank itself do.
      const bool counts = onTotalControl ? AbsCode(e.Code) != bank : AbsCode(e.Code) == bank;
      if (!counts) continue;
      // Ticking adds the amount and unticking takes it off. Ticking an entry of 50 with the bank
      // on the total control and EntrySign 1 makes change 50, which is then negated, so the total
      // falls by 50.
      change += -sign * e.Amount;
    }
    c.flags.TickedTotal += negate ? -change : change;
    c.links.ShowTickedTotal(ctx, c.flags);
  }
  for (int row = slice.First; row <= slice.Last; ++row) {
    EntryRecord& e = entries[static_cast<size_t>(row)];
    // Taking the absolute value first makes this repeatable: rows already in the wanted state keep
    // their code.
    e.Code = static_cast<int16_t>(AbsCode(e.Code) * sign);
  }
  r.Altered = 'A';
  UnloadList(ctx);
  c.links.MarkChanged(c.client);
  c.links.RefreshEditorRows(ctx);
  return true;
}

// ---- Summary and printing -----------------------------------------------------------

void ShowScheduleSummary(listwin::ListContext& ctx, ScheduleCommandContext& c) { c.links.OpenScheduleSummary(ctx); }

bool IsPlainCsvName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below 0x20
  // and refuse accented letters.
  for (char ch : name)
    if (ch == '/' || ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 0x20) return false;
  return true;
}

namespace {

void PrintWithSummary(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  const SliceRows slice = CurrentSliceRows(c.client, c.schedule);
  if (slice.First > slice.Last) return;
  ctx.WinSlot = kScheduleEditorSlot;
  c.links.RunPrintJob(ctx);
  // The summary is added only while the job is still printing after the entries; otherwise there
  // is no job to place it on.
  if (ctx.draw.PrintingOn != 1) return;
  // The summary's window is built as on the screen, not on the printer.
  ctx.draw.PrintingOn = 0;
  c.links.OpenScheduleSummary(ctx);
  ctx.draw.PrintingOn = 1;
  // Prepares the summary for the open job before its slot is selected and its pages are printed.
  // The window is closed last, once the job that prints from its slot has ended.
  PlaceSummaryOnJob(ctx);
  ctx.WinSlot = kSummarySlot;
  c.links.PrintListPages(ctx);
  c.links.EndPrintJob(ctx);
  c.links.CloseScheduleSummary(ctx);
}

void PrintCsv(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  // Kept because ScreenText must read the same after the command, whether the CSV is saved or the
  // save throws.
  const std::string saved = ctx.ScreenText;
  std::string name = c.schedule.ScheduleFileName;
  std::string typed = name;
  for (;;) {
    const auto answer = c.prompts.AskLine(
        ctx, "Enter File name for output (.CSV is added automatically)", 80, typed, 1083);
    if (!answer) break;  // Esc keeps the default name
    // Stored even when the name is refused, so the next prompt offers the typed text for
    // correction.
    typed = Trimmed(*answer);
    // An empty answer stands for the schedule's file name, which has to pass the same test as a
    // typed one.
    const std::string candidate = typed.empty() ? c.schedule.ScheduleFileName : typed;
    if (IsPlainCsvName(candidate)) {
      name = candidate;
      break;
    }
    // A folder in the name would put the file outside the client folder.
    Beep(ctx);
    ctx.PromptTextRefused = true;
  }
  // The extension is simply appended: "RENT" becomes "RENT.CSV", and a typed "RENT.CSV" becomes
  // "RENT.CSV.CSV".
  const std::string path = core::ClientFilePath(ctx.program.settings.ClientDataPath, c.client.ClientRef, name + ".CSV");
  ctx.WinSlot = kScheduleEditorSlot;
  try {
    c.links.SaveListCsv(ctx, path);
  } catch (...) {
    // Put back before the error travels on, so that whoever reports it finds the usual text.
    ctx.ScreenText = saved;
    throw;
  }
  ctx.ScreenText = saved;
}

}  // namespace

void PrintSchedule(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  int choice = 1;
  if (ctx.PrintRunIndex == 0)  // a run prints every schedule with its summary
    choice = c.prompts.ChooseOption(ctx, "Print Data Schedule", "Include-summary,Exclude-summary,CSV-file,", 1, 4255);
  switch (choice) {
    case 1: PrintWithSummary(ctx, c); break;
    case 2:
      ctx.WinSlot = kScheduleEditorSlot;
      c.prompts.PrintCurrentList(ctx);
      break;
    case 3: PrintCsv(ctx, c); break;
    default: break;
  }
}

// ---- The menu -----------------------------------------------------------------------

void ScheduleCommandMenu(listwin::ListContext& ctx, ScheduleCommandContext& c) {
  if (c.flags.InitialChoice < 1) c.flags.InitialChoice = 1;
  for (;;) {
    ctx.ScreenId = kScheduleEditorScreen;
    ctx.WinSlot = kScheduleEditorSlot;
    // Read afresh for each showing of the menu and kept for that round, so the options offered and
    // the test under item 10 agree.
    const bool tickAll = c.flags.TickColumnOn == -1;
    std::string options = kScheduleCommandOptions;
    if (tickAll) options += kTickAllOption;
    const int choice = c.prompts.ChooseOption(ctx, "Data Schedule: " + c.schedule.ScheduleCaption, options,
                                              c.flags.InitialChoice, 4200);
    try {
      switch (choice) {
        // Each `continue` belongs to the for loop and shows the menu again with this item
        // preselected; a `return` hands control back to the editor. Items that open or rebuild a
        // window return.
        case 1: OutputSchedule(ctx, c); c.flags.InitialChoice = 1; continue;
        case 2: PrintSchedule(ctx, c); return;
        case 3: ShowScheduleSummary(ctx, c); return;
        case 4: LockSchedule(ctx, c); c.flags.InitialChoice = 4; continue;
        case 5: NameSchedule(ctx, c); return;
        case 6:
          // A sort that ran leaves the menu, while a refused or cancelled one shows it again.
          if (SortSchedule(ctx, c)) return;
          c.flags.InitialChoice = 6;
          continue;
        case 7: MoveScheduleEntry(ctx, c, -1); c.flags.InitialChoice = 7; continue;
        case 8: MoveScheduleEntry(ctx, c, +1); c.flags.InitialChoice = 8; continue;
        case 9: ToggleTickColumn(ctx, c); return;
        case 10:
          // Item 10 counts as a cancel when Tick-all was not offered.
          if (!tickAll) return;
          TickAllEntries(ctx, c);
          c.flags.InitialChoice = 10;
          continue;
        default: return;
      }
    } catch (const core::AppError& e) {
      // The failing command may have left another screen or slot selected, as the summary does, so
      // both are set back before the error context is built. Only AppError is caught; after the
      // report the menu ends.
      ctx.ScreenId = kScheduleEditorScreen;
      ctx.WinSlot = kScheduleEditorSlot;
      Report(ctx, e);
      return;
    }
  }
}

}  // namespace schedules
