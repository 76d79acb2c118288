#pragma once
// The trial-balance recompute: column 1 of the trial balance built whole from the open
// year's schedules (the unposted entries and the posted Summary Ledger blocks), for
// the whole year or for one period, followed by the calculation lines. Keying keeps
// column 1 current one entry at a time; the recompute gives the same figures in one
// pass, linear in schedules + entries + ledger lines + codes.

#include <array>
#include <cstdint>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/Opening.h"
#include "clientstore/Dialogs.h"
#include "schedules/Calculations.h"
#include "schedules/EntryEffect.h"

namespace schedules {

// The row of the trial balance that receives an amount booked to a code (see core).
using core::TrialBalanceRow;

// Rebuilds column 1 of TbFigures for CurrentPeriod (0 the whole year; n only the
// schedules of period n, those of period -n with the opposite sign), rebuilds the
// two control records of every schedule that counts, and evaluates the calculation
// lines into column 1. accountRanges: element 2 the last code that feeds the control
// records, 4 the highest code, 5 the suspense code. Leaves EntrySign, the control
// codes and LedgerOffset of the last schedule visited in `s`, CurrentSchedule 0 and
// TbColumn 1. Throws AppError 9 and changes nothing when the directory's slices do
// not fit the tables. Returns what RecalcCurrentCalculations returned: whether the
// calculation lines settled in their one pass.
bool RecomputeTrialBalance(clientstore::ClientState& client, const std::array<int16_t, 9>& accountRanges,
                           ScheduleState& s, FigureViews& views, clientstore::ClientDialogs& dialogs);

// The recompute as the client store reaches it when it opens a client.
//
// Opening recomputes (which ends with the calculation lines) and then asks for the
// calculation lines again. When the lines settled in the recompute's pass and neither
// column 1 nor the lines have changed since, that second evaluation would give the
// same figures, so it is left out and only its window updates are made.
class TrialBalanceRecompute : public clientstore::TrialBalanceService {
 public:
  TrialBalanceRecompute(const core::Settings& settings, ScheduleState& schedule, FigureViews& views,
                        clientstore::ClientDialogs& dialogs)
      : settings_(settings), schedule_(schedule), views_(views), dialogs_(dialogs) {}
  void RecomputeTrialBalance(clientstore::ClientState& client) override;
  void RecalcCurrentCalculations(clientstore::ClientState& client) override;

 private:
  // Whether column 1 and the calculation lines are as the recompute left them.
  bool UnchangedSinceRecompute(const clientstore::ClientState& client) const;

  const core::Settings& settings_;
  ScheduleState& schedule_;
  FigureViews& views_;
  clientstore::ClientDialogs& dialogs_;
  // Left by a recompute whose calculation lines settled; cleared by the next call.
  const clientstore::ClientState* settledClient_ = nullptr;
  std::vector<double> settledColumn_;
  std::vector<clientstore::CalcLine> settledLines_;
};

}  // namespace schedules
