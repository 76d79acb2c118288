/*
 * Posts single entries to the trial balance, keeps the schedule's two control records in step, and
 * shows and checks those controls. The functions share ScheduleState: LocateSchedule must set the
 * offset, control codes and sign before ApplyEntry, ShowControlRows or CheckControlTotals can use
 * them. A schedule's slice of Entries begins with its VAT control record, then its total control
 * record, then the entries themselves. Rows and schedule indexes count from 1, and one outside the
 * tables throws, except in the status line and the control check.
 */
#include "schedules/EntryEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Numbers.h"
#include "core/TextFile.h"
#include "schedules/ScheduleFile.h"

namespace schedules {
namespace {

using clientstore::ClientState;
using clientstore::EntryRecord;

// Control amounts are kept to pence: floor after adding a tenth of a penny. The tiny
// extra keeps a decimal amount that binary cannot hold exactly (0.009 is held as
// 0.00899999...) from falling a penny short.
double ControlRound(double amount) { return std::floor(amount * 100 + 0.1 + 1e-7) / 100; }

[[noreturn]] void OutOfRange() { throw core::AppError(core::kErrSubscript); }

// The amount in pence as the amount texts show it, and whether its digits (a minus
// sign counting) need more than 10 characters.
struct PenceText {
  double pence;
  bool tooLarge;
};
// -12.34 becomes -1234. A negative figure has nine digits left beside its sign, so -10000000.00 is
// too large while 10000000.00 still fits. The comparison is negated so that a NaN also counts as
// too large.
PenceText Pence(double amount) {
  double pence = std::floor(std::fabs(amount) * 100 + 0.1);
  bool negative = amount < 0 && pence != 0;
  bool tooLarge = !(pence < (negative ? 1e9 : 1e10));
  return {negative ? -pence : pence, tooLarge};
}

std::string ControlAmountText(double amount) {
  if (amount == 0) return std::string(core::kAmountWidth, ' ');
  return core::AmountText(core::RoundAmount(amount));
}

}  // namespace

void ApplyEntry(ClientState& client, ScheduleState& s, int lastControlledCode, int curRow) {
  auto& t = client.Tables;
  if (curRow < 1 || curRow > t.EntryCount) OutOfRange();
  const EntryRecord& e = t.Entries[curRow];
  const int code = std::abs(e.Code);
  const bool controlled = code <= lastControlledCode;
  core::TbFigures& tb = client.TbFigures;
  if (!tb.Contains(code, 1)) OutOfRange();
  if (controlled && (!tb.Contains(s.VatControlCode, 1) || !tb.Contains(s.TotalControlCode, 1) ||
                     s.ScheduleOffset < 0 || s.ScheduleOffset + 2 > t.EntryCount))
    OutOfRange();

  s.CodeNo = code;
  const int d = s.ApplyDirection;
  const int sign = s.EntrySign;
  // With sign and direction +1, an entry of 120.00 including 20.00 VAT adds 100 to its account and
  // 20 to the VAT control and takes 120 from the total control, so column 1 still sums as before.
  // The control records move by the same 20 and -120, but without EntrySign.
  const double net = (e.Amount - e.Vat) * d;
  tb.Ref(code, 1) += sign * net;
  if (!controlled) return;
  const double vat = e.Vat * d;
  const double total = net + vat;
  tb.Ref(s.VatControlCode, 1) += sign * vat;
  EntryRecord& vatControl = t.Entries[s.ScheduleOffset + 1];
  vatControl.Amount = ControlRound(vatControl.Amount + vat);
  tb.Ref(s.TotalControlCode, 1) -= sign * total;
  EntryRecord& totalControl = t.Entries[s.ScheduleOffset + 2];
  totalControl.Amount = ControlRound(totalControl.Amount - total);
}

void ScheduleSign(const ClientState& client, ScheduleState& s) {
  s.EntrySign = ScheduleSign(client.Tables.CurrentScheduleType);
}

void LocateSchedule(const ClientState& client, ScheduleState& s, ScheduleWindows& windows) {
  const auto& t = client.Tables;
  if (s.CurrentSchedule < 1 || s.CurrentSchedule > t.ScheduleCount) OutOfRange();
  // Schedules of 5, 8 and 4 records put the third at offset 13: its controls are records 14 and 15
  // and its last row is 17.
  int offset = 0;
  for (int i = 1; i < s.CurrentSchedule; ++i) offset += t.Schedules[i].EntryCount;
  s.ScheduleOffset = offset;
  const int count = t.Schedules[s.CurrentSchedule].EntryCount;
  windows.SetSlotRowCount(kScheduleEditorSlot, offset + count);
  // A schedule without a slice has no control records of its own.
  const bool hasSlice = count >= 2 && offset + 2 <= t.EntryCount;
  s.VatControlCode = hasSlice ? t.Entries[offset + 1].Code : 0;
  s.TotalControlCode = hasSlice ? t.Entries[offset + 2].Code : 0;
  ScheduleSign(client, s);
}

void LocateLedgerLines(const ClientState& client, ScheduleState& s) {
  const auto& t = client.Tables;
  if (s.CurrentSchedule < 1 || s.CurrentSchedule > t.ScheduleCount) OutOfRange();
  int offset = 0;
  for (int i = 1; i < s.CurrentSchedule; ++i) offset += t.Schedules[i].LedgerCount;
  s.LedgerOffset = offset;
  s.ScheduleLedgerCount = t.Schedules[s.CurrentSchedule].LedgerCount;
}

std::string ScheduleTitle(const ClientState& client, ScheduleState& s,
                          const std::array<std::string, 16>& scheduleTypeNames) {
  const auto& t = client.Tables;
  if (s.CurrentSchedule < 1 || s.CurrentSchedule > t.ScheduleCount) OutOfRange();
  const clientstore::ScheduleRecord& r = t.Schedules[s.CurrentSchedule];
  const int type = t.CurrentScheduleType;
  // The heading comes from CurrentScheduleType, the file name below from the record's own type
  // letter. A type outside 1 to 15 gives no heading, which keeps the array index in range.
  std::string caption = (type >= 1 && type <= 15 ? scheduleTypeNames[type] : std::string()) +
                        core::NumberText(static_cast<long long>(r.Number)) + "  " + r.Name;
  caption.erase(caption.find_last_not_of(' ') + 1);
  s.ScheduleCaption = caption;
  std::string number = ScheduleNumberText(r.Number);
  s.ScheduleFileName = ScheduleFileNameOf(client.YearPrefix, r.TypeLetter, r.Number);
  return number;
}

void ShowControlRows(const ClientState& client, ScheduleState& s, ScheduleWindows& windows) {
  const auto& t = client.Tables;
  if (s.ScheduleOffset < 0 || s.ScheduleOffset + 2 > t.EntryCount) OutOfRange();
  windows.ClearFootStrip();
  // Each amount text is set before its row is painted, so that the screen procedure supplying the
  // cells finds the current figure.
  s.TotalControlAmountText = ControlAmountText(t.Entries[s.ScheduleOffset + 2].Amount);
  windows.PaintFootRow(-2, 0);
  s.VatControlAmountText = ControlAmountText(t.Entries[s.ScheduleOffset + 1].Amount);
  windows.PaintFootRow(-1, 1);
}

void ShowStatusLine(const ClientState& client, ScheduleState& s, ScheduleWindows& windows, int curRow) {
  std::string codeString, numberText;
  if (s.AddListRow < 1) {
    // The smaller of the two limits keeps curRow inside Entries. On any other row both labels are
    // blank and CodeNo keeps its earlier account.
    const int lastRow = std::min(windows.SlotRowCount(kScheduleEditorSlot), client.Tables.EntryCount);
    if (curRow >= 1 && curRow <= lastRow) {
      s.CodeNo = std::abs(client.Tables.Entries[curRow].Code);
      core::CodeBalance line =
          core::CodeBalanceLine(client.TbFigures, client.CodeList, s.CodeNo, client.ComparativeMode);
      codeString = line.codeString;
      numberText = line.numberText;
    }
  } else {
    codeString = "  Add list";
    numberText = core::AmountText(s.AddListTotal);
  }
  windows.SetToolbarLabels(codeString, numberText);
}

int CheckControlTotals(const ClientState& client, const ScheduleState& s, ScheduleWindows& windows,
                       clientstore::ClientDialogs& dialogs) {
  if (!windows.IsSlotOpen(kScheduleEditorSlot)) return 0;
  const auto& t = client.Tables;
  if (s.ScheduleOffset < 0 || s.ScheduleOffset + 2 > t.EntryCount) return 0;
  static const std::string kTooLarge = "Control Total too large. Enter part/all in Data File.";
  std::string message;
  // The total is judged first, and the VAT only when the total passes. A total record of -120.00
  // with no total control code is refused as out of balance; a difference of half a penny counts
  // as zero.
  const double total = s.EntrySign * t.Entries[s.ScheduleOffset + 2].Amount;
  PenceText totalPence = Pence(total);
  if (totalPence.tooLarge) {
    message = kTooLarge;
  } else if (totalPence.pence != 0 && s.TotalControlCode == 0) {
    message = "Out of balance by: " + core::AmountText(total);
  } else {
    const double vat = s.EntrySign * t.Entries[s.ScheduleOffset + 1].Amount;
    if (Pence(vat).tooLarge) message = kTooLarge;
  }
  if (message.empty()) return 0;
  dialogs.Beep();
  dialogs.ShowMessage(message, 0, s.ScheduleCaption, 7240);
  return 1;
}

void ClearSummaryColumn(ClientState& client, int highestCode) {
  client.TbColumn = 0;
  // Codes the figures do not hold are skipped, so highestCode may exceed them.
  for (int code = 1; code <= highestCode; ++code)
    if (client.TbFigures.Contains(code, 0)) client.TbFigures.Ref(code, 0) = 0;
}

void RefreshAfterChange(ChangeNotices& notices) {
  notices.MarkChanged();
  // Column 1 is the one ApplyEntry posts to, so its rounded figures are the ones out of date.
  notices.ClearRoundedColumn(1);
  notices.InvalidateTrialBalance();
  notices.InvalidateNominalLedger();
  notices.UnloadSideWindows();
}

}  // namespace schedules
