/*
 * Walks the schedule directory once to rebuild column 1: a schedule with entries brings its slice
 * of Entries, found by the running offset p, and one without brings its Summary Ledger lines,
 * found by LedgerOffset. Both kinds are booked through one lambda into a column cleared
 * beforehand, and the calculation lines are evaluated on the finished figures.
 * TrialBalanceRecompute wraps this pass and keeps a snapshot of its result, which lets the next
 * request for the calculation lines skip the arithmetic when nothing has moved.
 */
#include "schedules/Recompute.h"

#include <algorithm>
#include <cstdlib>

#include "core/Error.h"
#include "schedules/ScheduleFile.h"

namespace schedules {
namespace {

using clientstore::EntryRecord;
using clientstore::ScheduleRecord;

// Whether a schedule takes part: always for the whole year; in period n only the
// schedules of period n or -n.
bool Counts(const ScheduleRecord& r, int currentPeriod) {
  return currentPeriod <= 0 || currentPeriod == std::abs(static_cast<int>(r.Period));
}

// With period 3 open, a schedule of period -3 gives -1 and one of period 3 gives 1; for the whole
// year (0) both give 1.
int PeriodSign(const ScheduleRecord& r, int currentPeriod) {
  return currentPeriod > 0 && r.Period < 0 ? -1 : 1;
}

// Every slice and block must lie inside its table before anything is changed.
void CheckDirectory(const clientstore::MainYearTables& t) {
  // The tables are used from element 1, so a count must be smaller than the vector's size: 11
  // elements hold at most 10 records.
  if (t.ScheduleCount < 0 || static_cast<size_t>(t.ScheduleCount) >= t.Schedules.size() ||
      t.EntryCount < 0 || static_cast<size_t>(t.EntryCount) >= t.Entries.size() || t.LedgerCount < 0 ||
      static_cast<size_t>(t.LedgerCount) >= t.SummaryLedger.size())
    throw core::AppError(core::kErrSubscript);
  long entries = 0, ledger = 0;
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    const ScheduleRecord& r = t.Schedules[i];
    // One entry is impossible: a slice starts with two control records, and the recompute reads
    // both without a further test.
    if (r.EntryCount < 0 || r.EntryCount == 1 || r.LedgerCount < 0) throw core::AppError(core::kErrSubscript);
    entries += r.EntryCount;
    ledger += r.LedgerCount;
  }
  if (entries > t.EntryCount || ledger > t.LedgerCount) throw core::AppError(core::kErrSubscript);
}

}  // namespace

bool RecomputeTrialBalance(clientstore::ClientState& client, const std::array<int16_t, 9>& accountRanges,
                           ScheduleState& s, FigureViews& views, clientstore::ClientDialogs& dialogs) {
  auto& t = client.Tables;
  core::TbFigures& tb = client.TbFigures;
  const int lastControlled = accountRanges[2];
  // Capped by the rows that exist, so the clearing loop below cannot run past the table when the
  // settings name a higher code.
  const int highest = std::min<int>(accountRanges[4], tb.HighestCode());
  const int suspense = accountRanges[5];
  if (tb.LastColumn() < 1) throw core::AppError(core::kErrSubscript);
  CheckDirectory(t);

  client.NlRebuild = 1;
  views.InvalidateNominalLedger();
  views.InvalidateTrialBalance();
  views.ClearRoundedColumn(1);
  views.UnloadSideWindows();
  views.BusyOn();

  for (int code = 1; code <= highest; ++code) tb.Ref(code, 1) = 0;
  auto book = [&](int code, double amount) { tb.Ref(TrialBalanceRow(code, highest, suspense), 1) += amount; };

  const int period = client.CurrentPeriod;
  int p = 0;
  s.LedgerOffset = 0;
  for (int k = 1; k <= t.ScheduleCount; ++k) {
    s.CurrentSchedule = k;
    const ScheduleRecord& r = t.Schedules[k];
    if (r.EntryCount != 0) {
      if (Counts(r, period)) {
        s.EntrySign = ScheduleSign(clientstore::ScheduleTypeOf(r.TypeLetter)) * PeriodSign(r, period);
        EntryRecord& vatControl = t.Entries[p + 1];
        EntryRecord& totalControl = t.Entries[p + 2];
        s.VatControlCode = vatControl.Code;
        s.TotalControlCode = totalControl.Code;
        // Rebuilt from the entries, never accumulated, so a second run gives the same.
        vatControl.Amount = vatControl.Vat = 0;
        totalControl.Amount = totalControl.Vat = 0;
        for (int e = p + 3; e <= p + r.EntryCount; ++e) {
          const EntryRecord& entry = t.Entries[e];
          const int code = std::abs(static_cast<int>(entry.Code));  // a ticked entry is negative
          // An entry of 120 with Vat 20 and sign 1 books 100 to its code, 20 to the VAT control
          // and -120 to the total control, which sums to zero. Codes above lastControlled leave
          // the control records alone.
          book(code, (entry.Amount - entry.Vat) * s.EntrySign);
          if (code <= lastControlled) {
            vatControl.Amount += entry.Vat;
            totalControl.Amount -= entry.Amount;
          }
        }
        // The control records hold unsigned sums; the schedule's sign is applied only as they are
        // booked, just as for the entries above.
        book(s.VatControlCode, s.EntrySign * vatControl.Amount);
        book(s.TotalControlCode, s.EntrySign * totalControl.Amount);
      }
      // Stands outside the period test, because a schedule of another period still occupies its
      // slice and the next one starts after it.
      p += r.EntryCount;
    } else if (r.LedgerCount != 0) {
      if (Counts(r, period)) {
        // Posting stored the amounts with the schedule's sign already applied.
        const int sign = PeriodSign(r, period);
        for (int l = s.LedgerOffset + 1; l <= s.LedgerOffset + r.LedgerCount; ++l)
          book(t.SummaryLedger[l].Code, sign * t.SummaryLedger[l].Amount);
      }
    }
    // Every schedule's block is skipped, as the file reader and the ledger lookup
    // count them, so a later posted schedule always finds its own lines.
    s.LedgerOffset += r.LedgerCount;
  }

  s.CurrentSchedule = 0;
  views.BusyOff();
  views.SetMainCaption();
  return RecalcCurrentCalculations(client, highest, suspense, views, dialogs);
}

void TrialBalanceRecompute::RecomputeTrialBalance(clientstore::ClientState& client) {
  // Dropped first, so a recompute that throws or does not settle leaves no snapshot that could be
  // believed.
  settledClient_ = nullptr;
  if (!schedules::RecomputeTrialBalance(client, settings_.AccountRanges, schedule_, views_, dialogs_)) return;
  settledClient_ = &client;
  const core::TbFigures& tb = client.TbFigures;
  settledColumn_.resize(static_cast<size_t>(tb.HighestCode()) + 1);
  for (int code = 0; code <= tb.HighestCode(); ++code) settledColumn_[static_cast<size_t>(code)] = tb.At(code, 1);
  const auto& lines = client.Tables.CalcLines;
  // One more than the line count because element 0 is copied too; the minimum below keeps the copy
  // inside the vector.
  const size_t count = static_cast<size_t>(std::max(client.Tables.CalcLineCount, 0)) + 1;
  settledLines_.assign(lines.begin(), lines.begin() + static_cast<long>(std::min(count, lines.size())));
}

bool TrialBalanceRecompute::UnchangedSinceRecompute(const clientstore::ClientState& client) const {
  if (settledClient_ != &client) return false;
  const core::TbFigures& tb = client.TbFigures;
  if (settledColumn_.size() != static_cast<size_t>(tb.HighestCode()) + 1) return false;
  // Written as a negated equality so that a NaN counts as a change and forces the evaluation.
  for (int code = 0; code <= tb.HighestCode(); ++code)
    if (!(settledColumn_[static_cast<size_t>(code)] == tb.At(code, 1))) return false;
  const auto& lines = client.Tables.CalcLines;
  const size_t count = static_cast<size_t>(std::max(client.Tables.CalcLineCount, 0)) + 1;
  // The lengths are compared first, since std::equal takes its range from settledLines_ and would
  // otherwise read past the end of shorter lines.
  return std::min(count, lines.size()) == settledLines_.size() &&
         std::equal(settledLines_.begin(), settledLines_.end(), lines.begin());
}

void TrialBalanceRecompute::RecalcCurrentCalculations(clientstore::ClientState& client) {
  const bool settled = UnchangedSinceRecompute(client);
  // The snapshot serves one request; a further call evaluates the lines again until another
  // recompute has settled.
  settledClient_ = nullptr;
  if (settled) {
    client.TbColumn = 1;
    FinishRecalculation(client, views_);
    return;
  }
  schedules::RecalcCurrentCalculations(client, std::min<int>(settings_.AccountRanges[4], client.TbFigures.HighestCode()),
                                       settings_.AccountRanges[5], views_, dialogs_);
}

}  // namespace schedules
