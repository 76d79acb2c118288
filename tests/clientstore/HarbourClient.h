#pragma once
// The demo client HARBOUR copied into a test folder and opened by OpenClient as the
// program opens it, with no display: the real recompute, quiet dialogs and a main
// window that only counts its showing.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clientstore/Opening.h"
#include "support/QuietClientHost.h"
#include "schedules/EntryEffect.h"
#include "schedules/Recompute.h"

namespace clientstore::testing {

class QuietDialogs : public ClientDialogs {
 public:
  int ShowMessage(const std::string& p, int, const std::string& t, int) override {
    shown.push_back(t + ": " + p);
    return 1;
  }
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override { return {}; }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
  std::vector<std::string> shown;
};

class NoViews : public schedules::FigureViews {
  void InvalidateTrialBalance() override {}
  void InvalidateNominalLedger() override {}
  void UnloadSideWindows() override {}
  void ClearRoundedColumn(int) override {}
  void RefreshCalculationsWindow() override {}
  void SetMainCaption() override {}
  void BusyOn() override {}
  void BusyOff() override {}
};

// No schedule windows are open.
class NoScheduleWindows : public schedules::ScheduleWindows {
  bool IsSlotOpen(int) const override { return false; }
  int SlotRowCount(int) const override { return 0; }
  void SetSlotRowCount(int, int) override {}
  void ClearFootStrip() override {}
  void PaintFootRow(int, int) override {}
  void SetToolbarLabels(const std::string&, const std::string&) override {}
};

class MainWindowHost : public testing::QuietClientHost {
 public:
  void ShowMainWindow() override { ++mainShown; }
  bool MainWindowShown() const override { return mainShown > 0; }
  int mainShown = 0;
};

// The demo installation's settings, as the program's base settings give them.
inline void UseDemoSettings(core::ProgramState& program) {
  program.settings.CodeWidth = 3;
  program.settings.ProgramVersion = "QA";
  program.settings.AccountRanges = {0, 299, 499, 799, 999, 998, 996, 997, 1};
  program.EntryCapacity = 5000;
  program.TBColumns = 4;
}

// The demo installation's settings, HARBOUR copied under `root`, and OpenClient.
struct HarbourOpener {
  void Open(const std::string& root, core::ProgramState& program, ClientState& client) {
    UseDemoSettings(program);
    OpenCopy(std::string(TAVORA_DEMO) + "/clients/HARBOUR", "HARBOUR", root, program, client);
  }
  // Any client folder copied under `root` as `ref` and opened with the program's settings.
  void OpenCopy(const std::string& source, const std::string& ref, const std::string& root,
                core::ProgramState& program, ClientState& client) {
    std::filesystem::copy(source, root + ref);
    program.settings.ClientDataPath = root;
    program.UserRights = "5YYYYYY";
    client.ClientRef = ref;
    client.OpenRequest = 2;
    client.ModuleChoice = 1;
    recompute = std::make_unique<schedules::TrialBalanceRecompute>(program.settings, schedule, views, dialogs);
    OpenClient(client, program, host, *recompute, dialogs);
  }
  QuietDialogs dialogs;
  NoViews views;
  MainWindowHost host;
  schedules::ScheduleState schedule;
  std::unique_ptr<schedules::TrialBalanceRecompute> recompute;
};

}  // namespace clientstore::testing
