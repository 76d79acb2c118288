#pragma once
// The program's answers to the hooks of the schedules: the recompute's figure views,
// management sessions, the schedule list, editor, commands, summaries, Calculations
// screen and entry lister.

#include "schedules/Calculations.h"
#include "schedules/CalculationsScreen.h"
#include "schedules/DataScheduleEditor.h"
#include "schedules/DataScheduleList.h"
#include "schedules/EntryEffect.h"
#include "schedules/EntryLister.h"
#include "schedules/ManagementSession.h"
#include "schedules/ScheduleCommands.h"
#include "schedules/ScheduleSummary.h"

class App;

// Management sessions, as the trial-balance screens and the main window reach them.
// The side windows (layout editor, page view, Format Contents) close around a start
// or an end: before a start, so that the start clears the stale mark; after an end.
void StartMgmtSession(App& app);
void EndMgmtSession(App& app);

// What the recompute tells the windows that show the figures.
class AppFigureViews : public schedules::FigureViews {
 public:
  explicit AppFigureViews(App& app) : app_(app) {}
  void InvalidateTrialBalance() override;
  void InvalidateNominalLedger() override;
  void UnloadSideWindows() override;
  void ClearRoundedColumn(int column) override;
  void RefreshCalculationsWindow() override;
  void SetMainCaption() override;
  void BusyOn() override;
  void BusyOff() override;

 private:
  App& app_;
};

// Management sessions: the trial-balance screens' column tables and rounded columns.
class AppMgmtColumnTables : public schedules::MgmtColumnTables {
 public:
  explicit AppMgmtColumnTables(App& app) : app_(app) {}
  void ResetColumnTables() override;

 private:
  App& app_;
};

class AppScheduleListLinks : public schedules::ScheduleListLinks {
 public:
  explicit AppScheduleListLinks(App& app) : app_(app) {}
  void MarkChanged(clientstore::ClientState& client) override;
  int CheckControlTotals() override;
  void UnloadSideWindows() override;
  bool ManagementSessionActive() const override;
  bool FillEmptySchedule(listwin::ListContext& ctx) override;
  // Insert, Delete and the ledger update of the list's menu: the schedules' lifecycle.
  void InsertSchedule(listwin::ListContext& ctx) override;
  void DeleteSchedule(listwin::ListContext& ctx) override;
  void LedgerUpdate(listwin::ListContext& ctx) override;
  void HideTickedTotal() override;
  void ProcessPendingEvents(listwin::ListContext& ctx) override;

 private:
  App& app_;
};

// The Calculations screen: its code picker.
class AppCalculationsLinks : public schedules::CalculationsLinks {
 public:
  explicit AppCalculationsLinks(App& app) : app_(app) {}
  int PickCode(listwin::ListContext& ctx, const std::string& caption, const std::string& prompt,
               const std::string& codeSearch, int codeFilter, int codeLimit, int helpId) override;

 private:
  App& app_;
};

// What a change of the schedules tells the rest of the program.
class AppChangeNotices : public schedules::ChangeNotices {
 public:
  explicit AppChangeNotices(App& app) : app_(app) {}
  void MarkChanged() override;
  void ClearRoundedColumn(int column) override;
  void InvalidateTrialBalance() override;
  void InvalidateNominalLedger() override;
  void UnloadSideWindows() override;

 private:
  App& app_;
};

// The schedule editor's F4 commands: the editor's tick-column and lock state handed to
// the commands and taken back after them.
// The ticked-total box behind the editor and its commands, and the entry lister's
// code picker and way back to Configuration.
class AppEditorLinks : public schedules::EditorLinks {
 public:
  explicit AppEditorLinks(App& app) : app_(app) {}
  void ShowTickedTotal(const std::vector<std::string>& items, bool refill, int selectCode) override;
  void AddTickedAmount(listwin::ListContext& ctx, int row, int direction) override;

 private:
  App& app_;
};

class AppCommandLinks : public schedules::ScheduleCommandLinks {
 public:
  explicit AppCommandLinks(App& app) : app_(app) {}
  void MarkChanged(clientstore::ClientState& client) override;
  void ShowTickedTotal(listwin::ListContext&, const schedules::ScheduleEditorFlags&) override;
  void HideTickedTotal(listwin::ListContext&) override;

 private:
  App& app_;
};

class AppListerLinks : public schedules::ListerLinks {
 public:
  explicit AppListerLinks(App& app) : app_(app) {}
  int PickCode(listwin::ListContext& ctx, const std::string& caption, int current, int help) override;
  void ReturnToConfiguration(listwin::ListContext& ctx) override;
  void Beep() override;

 private:
  App& app_;
};

class AppEditorCommands : public schedules::EditorCommands {
 public:
  explicit AppEditorCommands(App& app) : app_(app) {}
  void Menu(listwin::ListContext& ctx) override;
  void Print(listwin::ListContext& ctx) override;

 private:
  template <typename Command>
  void Run(listwin::ListContext& ctx, Command command);
  App& app_;
};

// The schedule summaries' way back to the editor's control check and the change mark.
class AppSummaryLinks : public schedules::SummaryLinks {
 public:
  explicit AppSummaryLinks(App& app) : app_(app) {}
  int CheckControlTotals() override;
  void MarkChanged(clientstore::ClientState& client) override;

 private:
  App& app_;
};
