/*
 * Fills trial-balance columns 2 and 3 with figures from chosen periods of the open year and up to
 * two earlier ones. A start empties the columns, then SessionRun goes through the years, splits
 * each into passes, asks MgmtScheduleUsed about each schedule and adds its figures to the pass's
 * column; for types 1 to 4 the calculation lines are then worked out on the column. Bookings add
 * up, so the columns must be zero before a run. An end, a failed start or a start that used no
 * schedule reloads the comparative figures instead.
 */
#include "schedules/ManagementSession.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "clientstore/Opening.h"
#include "core/Text.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "listwin/ListWindow.h"
#include "schedules/OtherYear.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"

namespace schedules {
namespace {

constexpr int kTypesScreen = 2040;

bool IsReserves(int type) { return type == 10 || type == 11; }

// One pass of a year into one session column.
struct Pass {
  int k;
  // Bounds on the period without its sign, both included.
  int lo;
  int hi;
};

// The passes of the year y places back, after the per-type adjustments of F.
std::vector<Pass> PassesOf(int type, bool wrapped, int y, int f, int l, const std::array<int, 5>& type1) {
  // Type 1 stays in the open year: column 2 runs up to the type's last period and column 3 up to
  // its first.
  if (type == 1) return y == 0 ? std::vector<Pass>{{2, 0, type1[3]}, {3, 0, type1[2]}} : std::vector<Pass>{};
  if (type == 2) return y == 1 ? std::vector<Pass>{{3, 0, l}} : std::vector<Pass>{{2, 0, l}};
  if (!wrapped) return y == 1 ? std::vector<Pass>{{3, f, l}} : std::vector<Pass>{{2, f, l}};
  // A wrapped range has L below F. With F = 10 and L = 3, column 3 gets periods 10 to 99 of two
  // years back and 1 to 3 of last year, and column 2 gets 10 to 99 of last year and 1 to 3 of the
  // open year.
  if (y == 2) return {{3, f, kLastPeriod}};
  if (y == 1) return {{2, f, kLastPeriod}, {3, 1, l}};
  return {{2, 1, l}};
}

// The code that receives a calculation line's result, or 0 when none does.
int CalcTarget(int code, int highest, int suspense) {
  // A code outside 1 to highest falls to the suspense code; when that is out of range as well, the
  // result is dropped.
  if (code >= 1 && code <= highest) return code;
  return suspense >= 1 && suspense <= highest ? suspense : 0;
}

// Holds references into the context, so it must not outlive the MgmtContext it was made from.
class SessionRun {
 public:
  explicit SessionRun(MgmtContext& m)
      : m_(m),
        tb_(m.client.TbFigures),
        ranges_(m.ctx.program.settings.AccountRanges),
        highest_(std::min<int>(ranges_[4], tb_.HighestCode())),
        suspense_(ranges_[5]) {}

  void Run() {
    const auto& types = m_.client.Settings.MgmtTypes;
    // Row 1 holds the chosen type in element 1 beside type 1's own periods in elements 2 and 3.
    const int type = std::clamp<int>(types[1][1], 1, 6);
    m_.mgmt.MgmtType = type;
    int f = types[static_cast<size_t>(type)][2];
    const int l = types[static_cast<size_t>(type)][3];
    const bool wrapped = l < f;
    const int configuredFirst = f;
    int start = wrapped ? 2 : 1;
    if (type <= 2) f = 0;
    if (type == 1) start = 0;
    // Keeps the year index at 1 or more while going back: with CurrentYearIndex 2, only one
    // earlier year can be reached.
    start = std::min(start, std::max(m_.client.CurrentYearIndex - 1, 0));
    // The oldest year comes first so that both parts of a wrapped column are booked before its
    // formulas run: column 3 is complete after last year's passes, column 2 after the open year's.
    for (int y = start; y >= 0; --y) {
      std::optional<clientstore::MainYearTables> other;
      std::string prefix = m_.client.YearPrefix;
      if (y > 0) {
        const size_t index = static_cast<size_t>(m_.client.CurrentYearIndex - y);
        if (index >= m_.client.YearCodes.size()) continue;
        other = ReadYearHeader(m_.ctx, m_.client, m_.client.YearCodes[index]);
        // An earlier year whose header cannot be had is left out and the other years still count.
        if (!other) continue;
        prefix = OtherYearOf(m_.client.YearCodes[index]).OtherYearPrefix;
      }
      const clientstore::MainYearTables& t = other ? *other : m_.client.Tables;
      for (const Pass& pass : PassesOf(type, wrapped, y, f, l, types[1])) {
        BookYear(t, prefix, y == 0, type, configuredFirst, pass);
        if (type > 4) continue;
        if (y == 0) EvaluateLines(m_.client.Tables, pass.k, true);
        else if (y == 1 && pass.k == 3) EvaluateLines(*other, 3, false);
      }
    }
  }

 private:
  void Book(int code, int k, double amount) { tb_.Ref(TrialBalanceRow(code, highest_, suspense_), k) += amount; }

  void BookYear(const clientstore::MainYearTables& t, const std::string& prefix, bool openYear, int type,
                int configuredFirst, const Pass& pass) {
    const int count = std::min<int>(t.ScheduleCount, static_cast<int>(t.Schedules.size()) - 1);
    int p = 0, ledger = 0;
    for (int i = 1; i <= count; ++i) {
      const clientstore::ScheduleRecord& r = t.Schedules[static_cast<size_t>(i)];
      const int scheduleType = clientstore::ScheduleTypeOf(r.TypeLetter);
      bool reversed = false;
      if (MgmtScheduleUsed(type, configuredFirst, pass.lo, pass.hi, scheduleType, r.Period, &reversed)) {
        // Lines of a ledger block are booked as they stand, since the entry sign went in when they
        // were condensed; ScheduleSign is for entries.
        int sign = r.LedgerCount == 0 ? ScheduleSign(scheduleType) : 1;
        if (reversed) sign = -sign;
        const std::string name = ScheduleFileNameOf(prefix, r.TypeLetter, r.Number);
        const std::string typeName =
            scheduleType >= 1 && scheduleType < static_cast<int>(m_.typeNames.size()) ? m_.typeNames[static_cast<size_t>(scheduleType)] : "";
        m_.mgmt.AddSourceFile(pass.k, reversed ? name + " -" : name, typeName + ": " + r.Name);
        // Entries held in the tables come first, then the ledger block; only types 10 and 11 with
        // neither are read from their file.
        if (r.EntryCount > 0) BookSlice(t, p, r.EntryCount, openYear, sign, pass.k);
        else if (r.LedgerCount > 0) BookLedger(t, ledger, r.LedgerCount, sign, pass.k);
        else if (IsReserves(scheduleType)) BookScheduleFile(name, sign, pass.k);
      }
      // Both positions move on for schedules that were not used too, because the slices lie end to
      // end; otherwise the next schedule would book its neighbour's figures.
      p += std::max<int>(r.EntryCount, 0);
      ledger += std::max<int>(r.LedgerCount, 0);
    }
  }

  // The open year's control records are worked out aside, never rebuilt in place.
  void BookSlice(const clientstore::MainYearTables& t, int p, int n, bool openYear, int sign, int k) {
    // A slice needs its two control records, and one reaching past the table is not booked at all.
    if (p + n >= static_cast<int>(t.Entries.size()) || n < 2) return;
    const auto& vatControl = t.Entries[static_cast<size_t>(p + 1)];
    const auto& totalControl = t.Entries[static_cast<size_t>(p + 2)];
    if (!openYear) {
      for (int e = p + 1; e <= p + n; ++e) {
        const auto& entry = t.Entries[static_cast<size_t>(e)];
        Book(std::abs(static_cast<int>(entry.Code)), k, (entry.Amount - entry.Vat) * sign);
      }
      return;
    }
    // An entry with Amount 120 and Vat 20 at sign 1 books 100 on its own code, 20 on the VAT
    // control and -120 on the total control, which together make zero.
    double vat = 0, total = 0;
    for (int e = p + 3; e <= p + n; ++e) {
      const auto& entry = t.Entries[static_cast<size_t>(e)];
      const int code = std::abs(static_cast<int>(entry.Code));
      Book(code, k, (entry.Amount - entry.Vat) * sign);
      // Entries on codes above this bound are booked but stay out of both control sums.
      if (code <= ranges_[2]) {
        vat += entry.Vat;
        total -= entry.Amount;
      }
    }
    Book(vatControl.Code, k, sign * vat);
    Book(totalControl.Code, k, sign * total);
  }

  void BookLedger(const clientstore::MainYearTables& t, int offset, int n, int sign, int k) {
    const int last = std::min<int>(offset + n, static_cast<int>(t.SummaryLedger.size()) - 1);
    for (int i = offset + 1; i <= last; ++i) Book(t.SummaryLedger[static_cast<size_t>(i)].Code, k, sign * t.SummaryLedger[static_cast<size_t>(i)].Amount);
  }

  void BookScheduleFile(const std::string& name, int sign, int k) {
    const std::string path =
        core::ClientFilePath(m_.ctx.program.settings.ClientDataPath, m_.client.ClientRef, name);
    // The schedule is already listed as a source here; a missing file is reported and the run goes
    // on without its figures.
    const core::ProbeResult probe = core::ProbeFile(path);
    if (!probe.found) {
      m_.dialogs.ShowMessage("File " + path, 0, probe.errorText, 0);
      return;
    }
    std::vector<EntryRecord> records;
    // Caught here so that one unreadable file does not end the whole run through the handler in
    // MgmtStartSession.
    try {
      records = ReadScheduleFile(path, clientstore::CapacitiesOf(m_.ctx.program).EntryCapacity);
    } catch (const core::AppError& e) {
      m_.dialogs.ShowMessage(e.text(), 0, "Error" + core::NumberText(static_cast<long long>(e.number())), 0);
      return;
    }
    for (const EntryRecord& r : records) {
      int code = std::abs(static_cast<int>(r.Code));
      if (code > ranges_[4]) code = suspense_;
      Book(code, k, (r.Amount - r.Vat) * sign);
    }
  }

  // Results go into column k only; the lines keep their results of column 1. A
  // formula the user corrects is kept in the open year's line.
  void EvaluateLines(const clientstore::MainYearTables& t, int k, bool openYear) {
    const int count = std::min<int>(t.CalcLineCount, static_cast<int>(t.CalcLines.size()) - 1);
    for (int i = 1; i <= count; ++i) {
      const clientstore::CalcLine& line = t.CalcLines[static_cast<size_t>(i)];
      const std::string formula = core::TrimRight(line.Formula);
      // Each result is stored before the next line is evaluated, so the order of the lines matters
      // when a formula uses an earlier line's code.
      FormulaResult r = EvaluateFormula(formula, tb_, k, highest_, m_.dialogs);
      if (openYear && r.Formula != formula) {
        std::string stored = r.Formula;
        stored.resize(kFormulaLength, ' ');
        m_.client.Tables.CalcLines[static_cast<size_t>(i)].Formula = stored;
      }
      const int target = CalcTarget(line.Code, highest_, suspense_);
      // Assigned, not added: the result replaces what the schedules booked on that code, and of
      // two lines with one target the later wins.
      if (target != 0) tb_.Ref(target, k) = r.Amount;
    }
  }

  MgmtContext& m_;
  core::TbFigures& tb_;
  const std::array<int16_t, 9>& ranges_;
  const int highest_;
  const int suspense_;
};

int SessionColumns(const clientstore::ClientState& client) {
  return std::min(client.TBColumns, client.TbFigures.LastColumn());
}

void ClearSessionColumns(MgmtContext& m) {
  core::TbFigures& tb = m.client.TbFigures;
  const int columns = SessionColumns(m.client);
  // Columns 0 and 1 are left alone.
  for (int code = 0; code <= tb.HighestCode(); ++code)
    for (int n = 2; n <= columns; ++n) tb.Ref(code, n) = 0;
  auto& files = m.client.TBColumnFiles;
  for (int n = 2; n <= columns && n < static_cast<int>(files.size()); ++n) files[static_cast<size_t>(n)].clear();
  m.tables.ResetColumnTables();
}

// Columns 2 .. TBColumns as no session leaves them.
void ReloadComparatives(MgmtContext& m) {
  ClearSessionColumns(m);
  clientstore::LoadTrialBalances(m.client, m.ctx.program, m.dialogs);
  m.views.SetMainCaption();
}

void CloseWindowsFrom(listwin::ListContext& ctx, int first) {
  for (int s = first; s <= listwin::WinSlotCount; ++s)
    if (ctx.Slot(s).SlotOpen == -1) listwin::CloseListWindow(ctx, s);
}

}  // namespace

bool MgmtScheduleUsed(int mgmtType, int firstPeriod, int lo, int hi, int scheduleType, int period,
                      bool* reversed) {
  const int m = std::abs(period);
  const bool reserves = IsReserves(scheduleType);
  if (reversed) *reversed = false;
  switch (mgmtType) {
    case 1:
    case 2:
      if (m > hi) return false;
      // These types run cumulatively up to hi, but types 10, 11 and 14 count only at hi itself:
      // with hi = 6, a type 10 schedule of period 4 is left out.
      return reserves || scheduleType == 14 ? m == hi : true;
    case 3:
    case 5:
      // A wrapped range ending at period 0 gives a pass of 1 to 0, and the last test keeps that
      // from taking period 0.
      if (m > hi || (lo <= hi && m < lo) || (lo > hi && m == 0)) return false;
      // With bounds 4 to 6 and first period 4, types 10 and 11 are taken reversed at period 4 and
      // as they are at 6, giving the change between the two; other types count for periods 5 and 6
      // only.
      if (lo == firstPeriod && m == lo) {
        if (reversed) *reversed = reserves;
        return reserves;
      }
      return reserves ? m <= lo || m >= hi : true;
    case 4:
    case 6:
      // Here the first period counts in full, and types 10 and 11 are left out.
      if (m == 0 || m > hi || (lo <= hi && m < lo)) return false;
      return !reserves;
    default:
      return false;
  }
}

void MgmtStartSession(MgmtContext& m) {
  CloseWindowsFrom(m.ctx, 1);
  m.views.InvalidateTrialBalance();
  m.views.UnloadSideWindows();
  m.views.BusyOn();
  m.mgmt.Clear();
  // The run adds to what is there, so figures of an earlier session or of the comparative years
  // have to go first.
  ClearSessionColumns(m);
  auto& order = m.client.TBYearOrder;
  if (order.size() > 3) order[1] = 2, order[2] = 3, order[3] = 1;
  try {
    SessionRun(m).Run();
  } catch (const core::AppError& e) {
    // Dropping the sources recorded so far sends a failed start down the same path as one that
    // used no schedule, so no half-filled column remains.
    m.mgmt.Clear();
    m.dialogs.ShowMessage(e.text(), 0, "Management accounts", 0);
  }
  if (m.mgmt.MgmtSession == 0) ReloadComparatives(m);
  // Makes the nominal ledger screen start its listing again when it is next activated.
  m.client.NlRebuild = 1;
  m.views.InvalidateNominalLedger();
  m.views.BusyOff();
  m.views.SetMainCaption();
}

void MgmtEndSession(MgmtContext& m) {
  // Without a session the columns hold the comparative figures already, so nothing is closed or
  // reloaded.
  if (m.mgmt.MgmtSession == 0) return;
  m.mgmt.Clear();
  if (m.ctx.ScreenId != kTypesScreen && m.ctx.Slot(1).SlotOpen == -1) listwin::CloseListWindow(m.ctx, 1);
  CloseWindowsFrom(m.ctx, 2);
  m.views.InvalidateTrialBalance();
  m.views.UnloadSideWindows();
  m.client.NlRebuild = 1;
  m.views.InvalidateNominalLedger();
  ReloadComparatives(m);
}

}  // namespace schedules
