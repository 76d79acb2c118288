#pragma once
// The demo client HARBOUR opened in a test as the program opens it: a copy in a
// temporary folder, its year, code list, main year file, trial balance recomputed from
// its schedules, comparative years and Database; and a forming client over its
// Database. TAVORA_DEMO names the demo folder.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "clientstore/ClientFiles.h"
#include "clientstore/ClientState.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/Opening.h"
#include "formatting/FormingDriver.h"
#include "schedules/Recompute.h"

namespace testsupport {

inline const std::string kDemoClient = std::string(TAVORA_DEMO) + "/clients/HARBOUR/";

class NoFigureViews : public schedules::FigureViews {
  void InvalidateTrialBalance() override {}
  void InvalidateNominalLedger() override {}
  void UnloadSideWindows() override {}
  void ClearRoundedColumn(int) override {}
  void RefreshCalculationsWindow() override {}
  void SetMainCaption() override {}
  void BusyOn() override {}
  void BusyOff() override {}
};

// Copies the demo client into `root` and opens its year as the program does, with the
// program's client data path, code width, edition and account ranges set to the demo
// installation's.
inline void OpenDemoClient(const std::string& root, core::ProgramState& program, clientstore::ClientState& client,
                           clientstore::ClientDialogs& dialogs) {
  std::filesystem::copy(kDemoClient, root + "HARBOUR");
  const std::string folder = root + "HARBOUR/";
  program.settings.ClientDataPath = root;
  program.settings.CodeWidth = 3;
  program.settings.ProgramVersion = "QA";
  program.settings.AccountRanges = {0, 299, 499, 799, 999, 998, 996, 997, 1};
  program.EntryCapacity = 5000;
  program.TBColumns = 4;
  clientstore::ResetClientState(client, program);
  client.ClientRef = "HARBOUR";
  clientstore::SetOpenYear(client, clientstore::ReadClientControlFile(folder + "L1CTL", program.MaxYears), 1);
  client.CodeList = clientstore::ReadCodeListFile(folder + "CLIST", 3, 999, "QA");
  client.Tables = clientstore::ReadMainYearFile(folder + client.YearCode, clientstore::CapacitiesOf(program), "HARBOUR");
  schedules::ScheduleState schedule;
  NoFigureViews views;
  schedules::RecomputeTrialBalance(client, program.settings.AccountRanges, schedule, views, dialogs);
  clientstore::LoadTrialBalances(client, program, dialogs);
  client.Database = clientstore::ReadDatabaseFile(folder + client.DatabaseFileName, 200);
}

// The Database as the forming reads it; an input box is recorded and left empty; no
// progress or busy pointer is shown.
class DemoFormingClient : public formatting::FormingClient, public formatting::FormingProgress {
 public:
  explicit DemoFormingClient(const clientstore::ClientDatabase& db) : db_(db) {}
  int DatabaseRowCount() const override { return db_.DatabaseRowCount; }
  std::string DatabaseText(int row, int column) const override {
    if (row < 1 || row > db_.DatabaseRowCount || row >= static_cast<int>(db_.Rows.size())) return {};
    const auto& r = db_.Rows[static_cast<size_t>(row)];
    return column == 2 ? r.Title : column == 3 ? r.Text : std::string();
  }
  std::optional<double> DateValue(const std::string&) const override { return std::nullopt; }
  std::string TimeText() const override { return "09:00"; }
  std::string AskText(const std::string& prompt, const std::string&, int) override {
    asked.push_back(prompt);
    return {};
  }
  void BusyOn() override {}
  void BusyOff() override {}
  void ShowProgress(const std::string&) override {}
  void UpdateProgressBar(double) override {}
  void EndProgress() override {}
  std::vector<std::string> asked;

 private:
  const clientstore::ClientDatabase& db_;
};

}  // namespace testsupport
