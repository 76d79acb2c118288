/*
 * Turns the schedule directory into the rows of the list window and gives the text of each cell.
 * BuildScheduleListRows merges headings and schedules into one table of numbers, and
 * ScheduleListCellText reads a row's sign to tell them apart. The rows hold directory indexes, so
 * they must be built again after a schedule is inserted or removed.
 */
#include "schedules/ScheduleList.h"

#include <cmath>

#include "core/TextFile.h"

namespace schedules {
namespace {

constexpr char kMonthCodes[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr int kCalculationsType = 13;

// Signed number text, empty for 0.
std::string NumberOrBlank(long long value) { return value == 0 ? std::string() : core::NumberText(value); }

bool IsLedgerType(char letter) { return letter == 'B' || letter == 'C'; }

}  // namespace

ScheduleListRows BuildScheduleListRows(const clientstore::MainYearTables& t, int scheduleCapacity,
                                       int currentSchedule) {
  ScheduleListRows out;
  out.Rows.assign(static_cast<size_t>(std::max(scheduleCapacity, t.ScheduleCount)) + 15, 0);
  int type = 0, r = 0;
  // Each pass places one schedule or one heading, and k moves on only with a schedule, so a type
  // without schedules still gets its heading. Two schedules of type 2 alone give -1, -2, 1, 2, -3
  // and so on.
  for (int k = 1; k <= t.ScheduleCount;) {
    ++r;
    if (type >= 1 && clientstore::ScheduleTypeLetter(type) == t.Schedules[k].TypeLetter) {
      out.Rows[r] = static_cast<int16_t>(k);
      if (k == currentSchedule) out.StartRow = r;
      ++k;
    } else if (type < clientstore::kScheduleTypeCount) {
      ++type;
      out.Rows[r] = static_cast<int16_t>(-type);
      // Starts at the remembered position under the current type's heading; currentSchedule, when
      // it is met further down, overrides this.
      if (type == t.CurrentScheduleType && out.StartRow == 1) out.StartRow = r + t.TypeListPositions[type];
    } else {
      --r;  // a schedule out of type order cannot be placed; the reader refuses such a file
      ++k;
    }
  }
  while (type < clientstore::kScheduleTypeCount) out.Rows[++r] = static_cast<int16_t>(-(++type));
  out.RowCount = r;
  return out;
}

std::string LedgerPeriodText(int16_t number) {
  // Showing a cell never changes the data: a Number that is no yymm shows as 1 does,
  // and the directory keeps it as it stands.
  const int n = number < 1 || number > 9912 ? 1 : number;
  // Months are at most 12, so rounding never reaches the next year: 2412 gives 24.12, hence 24,
  // and month 12.
  const int yy = static_cast<int>(std::nearbyint(n / 100.0));
  std::string year = "0" + std::to_string(yy);
  year = year.substr(year.size() - 2);
  const int month = n - 100 * yy;
  // A remainder that is no month leaves the letters out and shows the year alone.
  std::string letters = month >= 1 && month <= 12 ? std::string(kMonthCodes + 3 * (month - 1), 3) : std::string();
  return letters + year;
}

ScheduleListCell ScheduleListCellText(const clientstore::MainYearTables& t, const ScheduleListRows& rows, int row,
                                      int column, const std::array<std::string, 16>& names) {
  ScheduleListCell cell;
  if (row < 1 || row > rows.RowCount) return cell;
  const int v = rows.Rows[row];
  if (v < 0) {
    const int type = -v;
    if (column == 1) {
      cell.Text = names[type];
      cell.Bold = true;
    } else if (column == 5 && type == kCalculationsType) {
      cell.Text = core::NumberText(static_cast<long long>(t.CalcLineCount));
    }
    return cell;
  }
  if (v < 1 || v > t.ScheduleCount) return cell;
  const clientstore::ScheduleRecord& s = t.Schedules[v];
  switch (column) {
    case 1: cell.Text = "   " + s.Name; break;
    case 2: cell.Text = IsLedgerType(s.TypeLetter) ? LedgerPeriodText(s.Number) : NumberOrBlank(s.Number); break;
    case 3: cell.Text = NumberOrBlank(s.Period); break;
    case 4: cell.Text = std::string(1, s.Altered); break;
    default:
      // Entries show their count. Without entries, a numbered schedule shows whether it has a
      // ledger block, and one not yet numbered stays blank.
      if (s.EntryCount >= 1) cell.Text = core::NumberText(static_cast<long long>(s.EntryCount));
      else if (s.Number != 0) cell.Text = s.LedgerCount < 1 ? "Excl." : "   Lr";
      break;
  }
  return cell;
}

}  // namespace schedules
