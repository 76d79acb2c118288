#pragma once
// What the List of Data Schedules shows: one heading row per schedule type (1 to
// 14) followed by the rows of that type's schedules in directory order, and the text
// of every cell. The screen is a list window over these rows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "clientstore/MainYearFile.h"

namespace schedules {

inline constexpr int kScheduleListScreen = 4010;
inline constexpr int kScheduleListSlot = 4;
inline constexpr char kScheduleListCaption[] = "List of Data Schedules";
inline constexpr char kScheduleListColumns[] =
    ", ,1,L,   Schedule name,30,C,No.,7,C,Period,7,C,Altered,7,C,Entries,7,";
inline constexpr char kScheduleListKeys[] = "PHIUFFEPEDRDLE";

struct ScheduleListRows {
  // Rows 1 .. RowCount: -t the heading of type t, k the schedule k of the directory.
  std::vector<int16_t> Rows;
  int RowCount = 0;
  // Where the cursor opens: the current schedule's row; with none, the row
  // TypeListPositions(type) below the current type's heading when that heading comes
  // before the last schedule; otherwise 1.
  int StartRow = 1;
};

// Builds the rows from the directory (a directory of 250 schedules gives 264 rows).
ScheduleListRows BuildScheduleListRows(const clientstore::MainYearTables& tables, int scheduleCapacity,
                                       int currentSchedule);

struct ScheduleListCell {
  std::string Text;
  bool Bold = false;  // the type names of the heading rows
};

// The text of cell (row, column). Reading a cell's text changes nothing.
ScheduleListCell ScheduleListCellText(const clientstore::MainYearTables& tables, const ScheduleListRows& rows, int row,
                                      int column, const std::array<std::string, 16>& scheduleTypeNames);

// The period text of a Sales or Purchase Ledger schedule from its Number (yymm):
// 2403 gives MAR24, 901 JAN09, 1 JAN00. A Number below 1 or above 9912 is shown as 1
// (JAN00).
std::string LedgerPeriodText(int16_t number);

}  // namespace schedules
