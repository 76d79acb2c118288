#pragma once
// Two read-only lists in list-window slot 1: the active data schedules of the open year
// (screen 4080), grouped under their type names with the calculation lines counted at
// the end, and the schedule files a management-accounts session used (screen 2050).

#include <functional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"
#include "schedules/Management.h"

namespace schedules {

inline constexpr int kMgmtSchedulesUsedScreen = 2050;
inline constexpr int kCalculationsRow = -13;

// `ActiveScheduleRows`: a schedule index, or -t for the heading of type t; the last
// row is always -13. Taken: a schedule with a slice or a posted block, and, when
// `period` > 0, of that period (reversed or not).
std::vector<int> BuildActiveScheduleRows(const clientstore::MainYearTables& tables, int period);

// The cell text of one row; `bold` is set for the heading rows' type names.
std::string ActiveScheduleCellText(const clientstore::MainYearTables& tables, int rowValue, int column,
                                   const std::array<std::string, 16>& typeNames, bool* bold = nullptr);

class ActiveSchedules {
 public:
  ActiveSchedules(clientstore::ClientState& client, clientstore::ListPrompts& prompts)
      : client_(client), prompts_(prompts) {}
  // "open", the empty event, "print" and "f4" (print), "esc" (the List of Data
  // Schedules).
  void operator()(listwin::ListContext& ctx);
  std::vector<int> Rows;  // 1-based; element 0 unused

 private:
  clientstore::ClientState& client_;
  clientstore::ListPrompts& prompts_;
};

class MgmtSchedulesUsedScreen {
 public:
  // `typeCaption` gives the caption of the Management accounts > Type menu item.
  MgmtSchedulesUsedScreen(MgmtState& mgmt, clientstore::ListPrompts& prompts, std::function<std::string()> typeCaption)
      : mgmt_(mgmt), prompts_(prompts), typeCaption_(std::move(typeCaption)) {}
  // "open", the empty event, "print", "esc" (the File > Management accounts menu again).
  void operator()(listwin::ListContext& ctx);

 private:
  MgmtState& mgmt_;
  clientstore::ListPrompts& prompts_;
  std::function<std::string()> typeCaption_;
};

void RegisterActiveSchedules(listwin::ListContext& ctx, ActiveSchedules& screen);
void RegisterMgmtSchedulesUsed(listwin::ListContext& ctx, MgmtSchedulesUsedScreen& screen);

}  // namespace schedules
