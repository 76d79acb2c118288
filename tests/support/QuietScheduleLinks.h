#pragma once
// What the schedule screens reach in the program, for tests that run the screens
// without it: every hook does the least (no message, no other window, the change mark
// set on the client). Tests override what they watch.

#include "schedules/CalculationsScreen.h"
#include "schedules/DataScheduleEditor.h"
#include "schedules/DataScheduleList.h"
#include "schedules/EntryLister.h"
#include "schedules/ScheduleCommands.h"
#include "schedules/ScheduleLifecycle.h"
#include "schedules/ScheduleSummary.h"

namespace schedules::testing {

class QuietScheduleListLinks : public ScheduleListLinks {
 public:
  int CheckControlTotals() override { return 0; }
  void HideTickedTotal() override {}
  void UnloadSideWindows() override {}
  bool ManagementSessionActive() const override { return false; }
  void MarkChanged(clientstore::ClientState& client) override { client.ChangeMark = "*"; }
  void ProcessPendingEvents(listwin::ListContext&) override {}
  bool FillEmptySchedule(listwin::ListContext&) override { return false; }
  void InsertSchedule(listwin::ListContext&) override {}
  void DeleteSchedule(listwin::ListContext&) override {}
  void LedgerUpdate(listwin::ListContext&) override {}
};

// The list's Insert, Delete and ledger update handed to the schedules' lifecycle once
// one is set, as the program hands them.
class LifecycleListLinks : public QuietScheduleListLinks {
 public:
  ScheduleLifecycle* lifecycle = nullptr;
  void InsertSchedule(listwin::ListContext& ctx) override {
    if (lifecycle) lifecycle->CreateSchedule(ctx);
  }
  void DeleteSchedule(listwin::ListContext& ctx) override {
    if (lifecycle) lifecycle->DeleteSchedule(ctx);
  }
  void LedgerUpdate(listwin::ListContext& ctx) override {
    if (lifecycle) lifecycle->MenuLedgerUpdate(ctx);
  }
};

class QuietSummaryLinks : public SummaryLinks {
 public:
  int CheckControlTotals() override { return 0; }
  void MarkChanged(clientstore::ClientState& client) override { client.ChangeMark = "*"; }
};

class QuietEditorLinks : public EditorLinks {
 public:
  void ShowTickedTotal(const std::vector<std::string>&, bool, int) override {}
  void AddTickedAmount(listwin::ListContext&, int, int) override {}
};

class QuietEditorCommands : public EditorCommands {
 public:
  void Menu(listwin::ListContext&) override {}
  void Print(listwin::ListContext&) override {}
};

class QuietCommandLinks : public ScheduleCommandLinks {
 public:
  void MarkChanged(clientstore::ClientState& client) override { client.ChangeMark = "*"; }
  void ShowTickedTotal(listwin::ListContext&, const ScheduleEditorFlags&) override {}
  void HideTickedTotal(listwin::ListContext&) override {}
};

class QuietListerLinks : public ListerLinks {
 public:
  int PickCode(listwin::ListContext&, const std::string&, int, int) override { return 0; }
  void ReturnToConfiguration(listwin::ListContext&) override {}
  void Beep() override {}
};

class QuietCalculationsLinks : public CalculationsLinks {
 public:
  int PickCode(listwin::ListContext&, const std::string&, const std::string&, const std::string&, int, int,
               int) override {
    return 0;
  }
};

}  // namespace schedules::testing
