#pragma once
// Management-account sessions: trial-balance columns 2 and 3 filled with the figures
// of a range of periods, of this year and of earlier held years, by one of six
// management-account types. A session only reads the years: the open year's control
// records, calculation lines and column 1 stay exactly as they were, so ending a
// session (or saving during one) gives back the year unchanged.

#include <array>
#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/Dialogs.h"
#include "listwin/Contract.h"
#include "schedules/Calculations.h"
#include "schedules/Management.h"

namespace schedules {

// The periods 1 .. 99 a wrapped range takes from its first year.
inline constexpr int kLastPeriod = 99;

// What starting and ending a session empties besides the trial-balance columns: the
// per-column tables of the trial-balance screens and the rounded-column marks.
class MgmtColumnTables {
 public:
  virtual ~MgmtColumnTables() = default;
  virtual void ResetColumnTables() = 0;
};

struct MgmtContext {
  listwin::ListContext& ctx;
  clientstore::ClientState& client;
  MgmtState& mgmt;
  const std::array<std::string, 16>& typeNames;
  FigureViews& views;
  clientstore::ClientDialogs& dialogs;
  MgmtColumnTables& tables;
};

// Whether a schedule of type `scheduleType` and period `period` takes part in a
// column with bounds lo .. hi under session type `mgmtType` whose configured first
// period is `firstPeriod`; `reversed` is set when it is taken with the opposite sign.
bool MgmtScheduleUsed(int mgmtType, int firstPeriod, int lo, int hi, int scheduleType, int period,
                      bool* reversed);

// Starts or restarts a session of type MgmtTypes(1, 1). When no schedule is used, or
// when a start fails part way, the columns are left as an end leaves them.
void MgmtStartSession(MgmtContext& m);

// Ends the session when one is active: columns 2 .. TBColumns reloaded from the
// comparative years' files. Slot 1 stays open when the Management account types
// screen (2040) is current.
void MgmtEndSession(MgmtContext& m);

}  // namespace schedules
