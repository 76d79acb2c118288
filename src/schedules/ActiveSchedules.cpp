/*
 * Fills two list windows that share one slot, one from a vector of row codes and one from a table
 * of file names. On "open" a screen sets up the caption, columns and slot and opens the window;
 * the empty key then asks for the text of one cell, given by CurRow and CurCol. The schedule list
 * fixes its rows at "open" but reads each cell from the live tables. The files must be gathered
 * through AddSourceFile before their screen opens, since the row count is taken then.
 */
#include "schedules/ActiveSchedules.h"

#include <cstdlib>

#include "core/TextFile.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListWindow.h"
#include "schedules/DataScheduleList.h"
#include "schedules/ScheduleList.h"

namespace schedules {
namespace {

constexpr int kActiveSlot = 1;

void MarkBold(listwin::ListContext& ctx) {
  if (ctx.CurCol >= 1 && ctx.CurCol <= listwin::kMaxColumns) ctx.draw.CellAttrs[static_cast<size_t>(ctx.CurCol)][2] = 11;
}

}  // namespace

// Each k counts its own rows, so the files of different k stand side by side from row 1, and
// MgmtSession is the longest count. k picks a pair of cells: 2 gives cells 0 and 1, 3 gives cells
// 2 and 3. A k below 2 would index before the first cell.
void MgmtState::AddSourceFile(int k, const std::string& name, const std::string& description) {
  const int row = ++MgmtFilesUsed[static_cast<size_t>(k)];
  if (row > MgmtSession) {
    MgmtSession = row;
    MgmtSourceFiles.resize(static_cast<size_t>(row) + 1);
  }
  auto& r = MgmtSourceFiles[static_cast<size_t>(row)];
  r[static_cast<size_t>(2 * k - 4)] = name;
  r[static_cast<size_t>(2 * k - 3)] = description;
}

// The counts and the table are reset together: AddSourceFile grows the table only when a row
// passes MgmtSession, so a count left over an emptied table would index past its end.
void MgmtState::Clear() {
  MgmtSession = 0;
  MgmtFilesUsed = {};
  MgmtSourceFiles.clear();
  MgmtRebuild = 0;
}

std::vector<int> BuildActiveScheduleRows(const clientstore::MainYearTables& t, int period) {
  std::vector<int> rows(1, 0);
  char previous = 0;
  for (int i = 1; i <= t.ScheduleCount && i < static_cast<int>(t.Schedules.size()); ++i) {
    const clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(i)];
    if (!(s.EntryCount > 0 || s.LedgerCount != 0)) continue;
    if (period > 0 && std::abs(static_cast<int>(s.Period)) != period) continue;
    // Compared with the last schedule kept, so a type with none kept gets no heading, and a type
    // whose schedules aren't adjacent gets one for each run. 'A' is 65, so its heading is -1.
    if (s.TypeLetter != previous) rows.push_back(-(s.TypeLetter - 64));
    previous = s.TypeLetter;
    rows.push_back(i);
  }
  rows.push_back(kCalculationsRow);
  return rows;
}

std::string ActiveScheduleCellText(const clientstore::MainYearTables& t, int v, int column,
                                   const std::array<std::string, 16>& typeNames, bool* bold) {
  if (bold) *bold = false;
  if (v < 0) {
    const int type = -v;
    if (column == 1) {
      if (bold) *bold = true;
      return type == 13 ? std::string("Calculations") : type < 16 ? typeNames[static_cast<size_t>(type)] : std::string();
    }
    if (column == 3 && v == kCalculationsRow) return core::NumberText(static_cast<long long>(t.CalcLineCount));
    return {};
  }
  // An index held since "open" is checked against the table as it now stands.
  if (v == 0 || v > t.ScheduleCount || v >= static_cast<int>(t.Schedules.size())) return {};
  const clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(v)];
  const bool ledger = s.TypeLetter == 'B' || s.TypeLetter == 'C';
  switch (column) {
    case 1: return ledger ? std::string() : core::NumberText(static_cast<long long>(s.Number));
    case 2: return ledger ? LedgerPeriodText(s.Number) : s.Name;
    // A schedule without entries is in the list for its LedgerCount alone.
    case 3: return s.EntryCount > 0 ? core::NumberText(static_cast<long long>(s.EntryCount)) : std::string("Lr");
    default: return {};
  }
}

void ActiveSchedules::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kActiveSchedulesScreen;
  ctx.WinSlot = kActiveSlot;
  const std::string& key = ctx.ScreenKey;
  if (key == "open") {
    ctx.WinCaption = "List of Active Data Schedules";
    if (client_.CurrentPeriod > 0)
      ctx.WinCaption += " for Period" + core::NumberText(static_cast<long long>(client_.CurrentPeriod));
    ctx.ColumnSpec = "L,,1,C,No.,7,L,Schedule Name,30,C,Entries,11,";
    listwin::SlotTables& t = ctx.Slot(kActiveSlot);
    t.SlotKeys = "PH004zEPE0000r";
    t.SlotMode = 1;
    t.SlotSpareRow = 0;
    t.SlotFirstRow = 1;
    ctx.StartRow = 1;
    Rows = BuildActiveScheduleRows(client_.Tables, client_.CurrentPeriod);
    // Element 0 is a filler, so 1 comes off the size.
    t.SlotRowCount = static_cast<int>(Rows.size()) - 1;
    listwin::OpenListWindow(ctx);
  } else if (key.empty()) {
    ctx.ScreenText.clear();
    if (ctx.CurRow < 1 || ctx.CurRow >= static_cast<int>(Rows.size())) return;
    bool bold = false;
    ctx.ScreenText = ActiveScheduleCellText(client_.Tables, Rows[static_cast<size_t>(ctx.CurRow)], ctx.CurCol,
                                            ctx.program.ScheduleTypeNames, &bold);
    if (bold) MarkBold(ctx);
  } else if (key == "print" || key == "f4") {
    prompts_.PrintCurrentList(ctx);
  } else if (key == "esc") {
    ctx.ScreenId = kScheduleListScreen;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
  }
}

void MgmtSchedulesUsedScreen::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kMgmtSchedulesUsedScreen;
  ctx.WinSlot = kActiveSlot;
  const std::string& key = ctx.ScreenKey;
  if (key == "open") {
    ctx.WinCaption = "Management accounts: " + (typeCaption_ ? typeCaption_() : std::string());
    listwin::ClearSubtitlePanel(ctx, kActiveSlot);
    ctx.ColumnSpec = "L, ,1,L,TB year 2,8,L, ,34,L,TB year 3,8,L, ,34,";
    listwin::SlotTables& t = ctx.Slot(kActiveSlot);
    t.SlotKeys = "PH0UzzEPEzRDLz";
    t.SlotMode = 2;
    t.SlotRowCount = mgmt_.MgmtSession;
    t.SlotSpareRow = 0;
    t.SlotFirstRow = 1;
    ctx.StartRow = 1;
    listwin::OpenListWindow(ctx);
  } else if (key.empty()) {
    ctx.ScreenText.clear();
    const int r = ctx.CurRow;
    // Column 1 shows cell 0, so files added with k = 2 fill columns 1 and 2, those with k = 3
    // columns 3 and 4. Where one list is shorter, its cells stay blank.
    if (r >= 1 && r <= mgmt_.MgmtSession && r < static_cast<int>(mgmt_.MgmtSourceFiles.size()) && ctx.CurCol >= 1 &&
        ctx.CurCol <= 4)
      ctx.ScreenText = mgmt_.MgmtSourceFiles[static_cast<size_t>(r)][static_cast<size_t>(ctx.CurCol - 1)];
  } else if (key == "print") {
    prompts_.PrintCurrentList(ctx);
  } else if (key == "esc") {
    if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "%FM", false);
  }
}

// The handler keeps a reference, so the screen must outlive its registration.
void RegisterActiveSchedules(listwin::ListContext& ctx, ActiveSchedules& screen) {
  ctx.RegisterScreen(kActiveSchedulesScreen, [&screen](listwin::ListContext& c) { screen(c); });
}
void RegisterMgmtSchedulesUsed(listwin::ListContext& ctx, MgmtSchedulesUsedScreen& screen) {
  ctx.RegisterScreen(kMgmtSchedulesUsedScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace schedules
