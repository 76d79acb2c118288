/*
 * Keeps a box of bank codes and shows the total of the ticked entries beside the selected one. A
 * full total walks the schedules in directory order, taking entries still in the tables directly
 * and posted ones from their files. After that, single ticks adjust the total without a new walk.
 * ShownBankCode ties the total to its code, and 0 means that no total is shown.
 */
#include "schedules/TickedTotal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Numbers.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "listwin/ListWindow.h"
#include "schedules/PostedFiles.h"

namespace schedules {
namespace {

// The code has to stay at the front, because ItemCode reads it back from the item's text.
std::string PlainItem(int code) { return core::NumberText(static_cast<long long>(code)) + "   "; }

// Adds the ticked entries of records [first, last] (the first two the head and control
// records) to `total`.
void AddTickedBlock(const std::vector<clientstore::EntryRecord>& r, int first, int last, int bank, int sign,
                    double& total) {
  if (last < first + 1) return;
  // The block counts as the bank's own when its control record carries the bank code; BankAmount
  // is told so for each entry.
  const bool control = r[static_cast<size_t>(first + 1)].Code == bank;
  for (int i = first + 2; i <= last; ++i) {
    const clientstore::EntryRecord& e = r[static_cast<size_t>(i)];
    // Ticked entries are those with a negative code.
    if (e.Code >= 0) continue;
    if (const auto a = BankAmount(e, bank, control, sign, false)) total += *a;
  }
}

}  // namespace

std::optional<double> ComputeTickedTotalOf(listwin::ListContext& ctx, const clientstore::ClientState& client,
                                           const std::string& folder, int bank) {
  const auto& t = client.Tables;
  double total = 0;
  int entryPos = 1;   // the first record of the schedule's slice in Entries
  int ledgerPos = 1;  // its first line in SummaryLedger
  for (int i = 1; i <= t.ScheduleCount && i < static_cast<int>(t.Schedules.size()); ++i) {
    const clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(i)];
    const int sign = LetterSign(s.TypeLetter);
    const int count = std::max<int>(s.EntryCount, 0);
    // A slice that runs past the tables is left out of the total, but entryPos still moves on by
    // its count.
    if (count >= 1 && entryPos + count - 1 <= t.EntryCount &&
        entryPos + count - 1 < static_cast<int>(t.Entries.size()))
      AddTickedBlock(t.Entries, entryPos, entryPos + count - 1, bank, sign, total);
    if (s.LedgerCount != 0) {
      const int lines = std::max<int>(s.LedgerCount, 0);
      bool holds = false;
      for (int k = ledgerPos; k < ledgerPos + lines && k <= t.LedgerCount && k < static_cast<int>(t.SummaryLedger.size());
           ++k)
        holds = holds || t.SummaryLedger[static_cast<size_t>(k)].Code == bank;
      // The file is read only when one of the schedule's ledger lines carries the bank code.
      if (holds) {
        const std::optional<PostedFile> file = ReadPostedFileReported(ctx, folder, s, client.YearPrefix);
        // One unreadable file gives no total at all, rather than one that lacks a schedule.
        if (!file) return std::nullopt;
        for (const PostedFile::Block& b : file->Blocks) AddTickedBlock(file->Records, b.First, b.Last, bank, sign, total);
      }
      // Moves on whether or not the file was read: blocks of 3 and 2 lines start at 1 and 4, and
      // the next at 6.
      ledgerPos += lines;
    }
    entryPos += count;
  }
  return total;
}

void TickedTotalBox::Fill(listwin::ListContext& ctx, const std::vector<std::string>& items, bool refill,
                          int selectCode) {
  // Without refill the items and the selection stay as they were. The sort is by text, so the
  // selection is reset with it.
  if (refill) {
    items_ = items;
    std::sort(items_.begin(), items_.end());
    selected_ = -1;
  }
  visible_ = true;
  Redraw();
  if (selectCode == 0) return;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    if (ItemCode(i) == selectCode) {
      selected_ = i;
      Redraw();
      Combo1Click(ctx, i);
      return;
    }
}

void TickedTotalBox::ComputeTickedTotal(listwin::ListContext& ctx) {
  const int bank = session_.BankCode;
  if (bank == 0) return;
  const std::string folder = core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, "");
  const std::optional<double> total = ComputeTickedTotalOf(ctx, client_, folder, bank);
  if (!total) return;
  flags_.TickedTotal = *total;
  flags_.ShownBankCode = bank;
  ShowTickedTotal();
}

void TickedTotalBox::ShowTickedTotal() {
  // Needs both a selected item and a computed total; otherwise the items stay unchanged.
  if (selected_ < 0 || selected_ >= static_cast<int>(items_.size()) || flags_.ShownBankCode <= 0) return;
  items_[static_cast<size_t>(selected_)] = PlainItem(flags_.ShownBankCode) + core::AmountText(flags_.TickedTotal);
  if (visible_) Redraw();
}

void TickedTotalBox::HideTickedTotal() {
  items_.clear();
  selected_ = -1;
  visible_ = false;
  flags_.ShownBankCode = 0;
  view_.HideBox();
}

void TickedTotalBox::AddTickedAmount(listwin::ListContext&, int row, int direction) {
  const int s = flags_.ShownBankCode;
  if (s == 0 || row < 1 || row >= static_cast<int>(client_.Tables.Entries.size())) return;
  const clientstore::EntryRecord& e = client_.Tables.Entries[static_cast<size_t>(row)];
  const std::optional<double> a = BankAmount(e, s, schedule_.TotalControlCode == s, schedule_.EntrySign, false);
  if (!a) return;
  // An amount of 25 with direction -1 takes 25 off the total.
  flags_.TickedTotal += direction * *a;
  ShowTickedTotal();
}

void TickedTotalBox::Combo1Click(listwin::ListContext& ctx, int index) {
  if (index >= 0 && index < static_cast<int>(items_.size())) {
    selected_ = index;
    const int c = ItemCode(index);
    session_.BankCode = static_cast<int16_t>(c);
    // Choosing the code already shown keeps its total, including the adjustments made since.
    if (c != flags_.ShownBankCode) {
      // The old item loses its amount while ShownBankCode still names it. The code is then zeroed
      // before the new walk, so a walk that fails leaves no stale total on display.
      if (flags_.ShownBankCode > 0)
        for (int i = 0; i < static_cast<int>(items_.size()); ++i)
          if (ItemCode(i) == flags_.ShownBankCode) items_[static_cast<size_t>(i)] = PlainItem(flags_.ShownBankCode);
      flags_.ShownBankCode = 0;
      Redraw();
      ComputeTickedTotal(ctx);
    }
  }
  ReturnFocus(ctx);
}

int TickedTotalBox::ItemCode(int index) const {
  return static_cast<int>(core::Val(items_[static_cast<size_t>(index)].substr(0, 5)));
}

void TickedTotalBox::ReturnFocus(listwin::ListContext& ctx) {
  // Focus stays with an active prompt.
  if (view_.PromptActive()) return;
  if (ctx.WinSlot >= 1 && ctx.Slot(ctx.WinSlot).SlotOpen == -1) listwin::FocusListWindow(ctx);
}

}  // namespace schedules
