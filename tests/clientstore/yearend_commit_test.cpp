// A year-end of the demo client HARBOUR cut short at each of its file operations,
// either by a failure of that one operation or by the program stopping there (nothing
// after it reaches the disk, and the client is not reopened): the next opening finds
// the old years whole or the new years whole, with no file missing and none left over,
// and says once which it was. The change of year-end date is cut short the same way.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/FailingFileOps.h"
#include "HarbourClient.h"
#include "TestFolder.h"
#include "clientstore/YearEnd.h"
#include "clientstore/YearEndChange.h"
#include "core/Files.h"
#include "schedules/EntryEffect.h"
#include "schedules/ScheduleFile.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;

const std::string kCompleted = "Client HARBOUR: The last year-end of this client was interrupted; it has been completed.";
const std::string kKept =
    "Client HARBOUR: The last year-end of this client was interrupted; the years as they were before it have been "
    "kept.";

// Gives the new year-end date when asked and answers the opening-balances question.
class Dialogs : public testing::QuietDialogs {
 public:
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {1, "310326"};
  }
  int ShowMessage(const std::string& p, int buttons, const std::string& t, int topic) override {
    testing::QuietDialogs::ShowMessage(p, buttons, t, topic);
    return buttons == 4 ? yesNo : 1;
  }
  // The messages of an opening that found a year-end (or a save) cut short.
  std::vector<std::string> Recoveries() const {
    std::vector<std::string> found;
    for (const std::string& m : shown)
      if (m.find(" was interrupted; ") != std::string::npos) found.push_back(m);
    return found;
  }
  int yesNo = 6;
};

// One instance of the program with HARBOUR of the data path `root`.
struct Instance;

struct Links : YearEndLinks {
  explicit Links(Instance& i) : instance(i) {}
  int TotalControlCode(const ClientState& c, int i) override;
  std::vector<double> BankListBalances(ClientState&, int, int) override { return {100, -250, 500}; }
  std::string ScheduleFileBytes(const std::vector<EntryRecord>& r) override { return schedules::ScheduleFileBytes(r); }
  void HideTickedTotal() override {}
  void EndManagementSession() override {}
  void Reopen() override;
  Instance& instance;
  testing::NoScheduleWindows windows;
  bool stopped = false;  // a stopped program reopens nothing
};

struct Instance {
  explicit Instance(const std::string& root) {
    testing::UseDemoSettings(program);
    program.settings.ClientDataPath = root;
    program.UserRights = "5YYYYYY";
    recompute = std::make_unique<schedules::TrialBalanceRecompute>(program.settings, schedule, views, dialogs);
  }
  // Opens HARBOUR as a reopening does (no picker); true when the main window showed.
  bool Open() {
    client.ClientRef = "HARBOUR";
    client.OpenRequest = 2;
    client.ModuleChoice = 1;
    const int shown = host.mainShown;
    OpenClient(client, program, host, *recompute, dialogs);
    return host.mainShown > shown;
  }
  void YearEnd(int choice, core::FileOps& ops) {
    clientstore::YearEnd(client, program, choice, links, *recompute, dialogs, ops);
  }
  void YearEnd(int choice) {
    core::SystemFileOps ops;
    YearEnd(choice, ops);
  }

  core::ProgramState program;
  ClientState client;
  Dialogs dialogs;
  testing::NoViews views;
  testing::MainWindowHost host;
  schedules::ScheduleState schedule;
  std::unique_ptr<schedules::TrialBalanceRecompute> recompute;
  Links links{*this};
};

int Links::TotalControlCode(const ClientState& c, int i) {
  schedules::ScheduleState s;
  s.CurrentSchedule = i;
  schedules::LocateSchedule(c, s, windows);
  return s.TotalControlCode;
}

void Links::Reopen() {
  if (stopped) return;
  instance.client.OpenRequest = 2;
  OpenClient(instance.client, instance.program, instance.host, *instance.recompute, instance.dialogs);
}

// Every file of the client folder but the lock, by name.
using Snapshot = std::map<std::string, std::string>;
Snapshot Take(const std::string& folder) {
  Snapshot s;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "L.TMP") s[e.path().filename().string()] = core::ReadWholeFile(e.path().string());
  return s;
}

std::string Differences(const Snapshot& now, const Snapshot& old, const Snapshot& made) {
  std::string text;
  for (const auto& [name, bytes] : now)
    if (!old.contains(name) && !made.contains(name)) text += " stray " + name;
  for (const auto& [name, bytes] : old)
    if (!now.contains(name) && made.contains(name)) text += " missing " + name;
  for (const auto& [name, bytes] : made)
    if (!now.contains(name) && old.contains(name)) text += " missing " + name;
  return text;
}

struct Case {
  const char* what;
  int choice;          // 1 Next, 3 Previous
  bool heldYear;       // the next year is held (Next made and Previous taken before)
  bool noHeldMainFile;  // ... but its main file has gone
  int createOpening;   // the answer to "Create opening balances": 6 Yes, 7 No
  const char* oldYear;
  const char* newYear;
};

// A fresh copy of HARBOUR prepared for the case, under `root`.
void Prepare(const Case& c, const std::string& root) {
  fs::copy(std::string(TAVORA_DEMO) + "/clients/HARBOUR", root + "HARBOUR");
  if (!c.heldYear && c.choice == 1) return;
  Instance setup(root);
  ASSERT_TRUE(setup.Open());
  setup.YearEnd(1);
  ASSERT_EQ(setup.client.YearCode, "310326");
  if (c.choice == 3) return;
  setup.YearEnd(3);
  ASSERT_EQ(setup.client.YearCode, "310325");
  if (c.noHeldMainFile) fs::remove(root + "HARBOUR/310326");
}

TEST(YearEndCommit, CutShortAtAnyStepLeavesOldOrNewYearsWholeAndSaysSoOnce) {
  const Case cases[] = {
      {"into a new year", 1, false, false, 6, "310325", "310326"},
      {"into a held year", 1, true, false, 6, "310325", "310326"},
      // The held year is made new and its opening-balances file removed.
      {"into a held year without its main file, no opening balances", 1, true, true, 7, "310325", "310326"},
      {"back to the previous year", 3, false, false, 6, "310326", "310325"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A whole year-end, its operations counted: what the folder holds before and after.
    Snapshot before, after;
    int operations = 0;
    {
      testing::TempFolder root;
      ASSERT_NO_FATAL_FAILURE(Prepare(c, root.Path()));
      before = Take(root.File("HARBOUR/"));
      Instance counted(root.Path());
      ASSERT_TRUE(counted.Open());
      counted.dialogs.yesNo = c.createOpening;
      core::testing::FailingFileOps counting;
      counted.YearEnd(c.choice, counting);
      ASSERT_EQ(counted.client.YearCode, c.newYear);
      after = Take(root.File("HARBOUR/"));
      operations = counting.count;
    }
    ASSERT_NE(before, after);
    // Enough steps that every file's write, sync and rename is among them.
    ASSERT_GE(operations, c.choice == 1 ? 20 : 8);
    if (c.noHeldMainFile) {
      ASSERT_TRUE(before.contains("2603A01"));
      ASSERT_FALSE(after.contains("2603A01"));
    }

    for (bool stops : {false, true}) {
      for (int n = 1; n <= operations; ++n) {
        SCOPED_TRACE((stops ? "stopped at operation " : "failed operation ") + std::to_string(n));
        testing::TempFolder root;
        const std::string folder = root.File("HARBOUR/");
        ASSERT_NO_FATAL_FAILURE(Prepare(c, root.Path()));
        ASSERT_EQ(Take(folder), before);
        std::vector<std::string> told;
        bool leftSomething = false;
        {
          Instance cut(root.Path());
          ASSERT_TRUE(cut.Open());
          cut.dialogs.yesNo = c.createOpening;
          cut.links.stopped = stops;
          core::testing::FailingFileOps ops;
          ops.failAt = n;
          ops.stops = stops;
          cut.YearEnd(c.choice, ops);
          leftSomething = Take(folder) != before;
          told = cut.dialogs.Recoveries();  // a failure's own reopening
        }
        std::string opened;
        {
          Instance next(root.Path());
          ASSERT_TRUE(next.Open());
          for (const std::string& m : next.dialogs.Recoveries()) told.push_back(m);
          opened = next.client.YearCode;
        }
        Instance later(root.Path());
        ASSERT_TRUE(later.Open());
        EXPECT_TRUE(later.dialogs.Recoveries().empty());

        const Snapshot now = Take(folder);
        const bool old = now == before, made = now == after;
        ASSERT_TRUE(old || made) << Differences(now, before, after);
        EXPECT_EQ(opened, made ? c.newYear : c.oldYear);
        ASSERT_LE(told.size(), 1u);
        if (stops) {
          EXPECT_EQ(told.size(), leftSomething ? 1u : 0u);
        }
        if (!told.empty()) {
          EXPECT_EQ(told[0], made ? kCompleted : kKept);
        }
      }
    }
  }
}

}  // namespace
}  // namespace clientstore

namespace clientstore {
namespace {

const std::string kDateChangeCompleted =
    "Client HARBOUR: The last change of year-end date of this client was interrupted; it has been completed.";
const std::string kDateChangeKept =
    "Client HARBOUR: The last change of year-end date of this client was interrupted; the year-end date as it was "
    "before it has been kept.";

// The change of year-end date cut short the same way at each of its file operations:
// the next opening finds the year under its old names with the old control file, or
// under its new names with the new one, and says once which.
TEST(YearEndDateChangeCommit, CutShortAtAnyStepLeavesTheOldOrTheNewYearWholeAndSaysSoOnce) {
  const struct {
    const char* what;
    const char* revised;
    bool comparativeSummary;  // HARBOUR's hand-entered comparative summary 2503TBCS kept
  } cases[] = {
      {"to a later date, with a comparative summary", "300425", true},
      {"to an earlier date, with a comparative summary", "311224", true},
      {"to a later date, without a comparative summary", "300425", false},
      {"to an earlier date, without a comparative summary", "311224", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&](const std::string& root) {
      fs::copy(std::string(TAVORA_DEMO) + "/clients/HARBOUR", root + "HARBOUR");
      if (!c.comparativeSummary) fs::remove(root + "HARBOUR/2503TBCS");
    };
    const auto change = [&](Instance& i, core::FileOps& ops) {
      RealFolderOps folder;
      ChangeYearEndModel model(i.client, i.program.settings.ClientDataPath, folder, ops);
      return model.Enter(c.revised);
    };
    Snapshot before, after;
    int operations = 0;
    {
      testing::TempFolder root;
      prepare(root.Path());
      before = Take(root.File("HARBOUR/"));
      Instance counted(root.Path());
      ASSERT_TRUE(counted.Open());
      core::testing::FailingFileOps counting;
      ASSERT_EQ(change(counted, counting), ChangeYearEndModel::Outcome::Done);
      ASSERT_EQ(counted.client.YearCode, c.revised);
      after = Take(root.File("HARBOUR/"));
      operations = counting.count;
    }
    // The new year holds the same files under their new names.
    ASSERT_EQ(after.size(), before.size());
    ASSERT_TRUE(after.contains(c.revised));
    ASSERT_EQ(after.at(c.revised), before.at("310325"));
    ASSERT_EQ(after.contains(YearPrefixOf(c.revised) + "TBCS"), c.comparativeSummary);
    // Each file's new name, the control file's write and the journal among them.
    ASSERT_GE(operations, c.comparativeSummary ? 28 : 26);

    for (bool stops : {false, true}) {
      for (int n = 1; n <= operations; ++n) {
        SCOPED_TRACE((stops ? "stopped at operation " : "failed operation ") + std::to_string(n));
        testing::TempFolder root;
        const std::string folder = root.File("HARBOUR/");
        prepare(root.Path());
        std::vector<std::string> told;
        bool leftSomething = false;
        std::string held;  // the year code the program went on with
        {
          Instance cut(root.Path());
          ASSERT_TRUE(cut.Open());
          core::testing::FailingFileOps ops;
          ops.failAt = n;
          ops.stops = stops;
          change(cut, ops);
          held = cut.client.YearCode;
          leftSomething = Take(folder) != before;
          told = cut.dialogs.Recoveries();
        }
        std::string opened;
        {
          Instance next(root.Path());
          ASSERT_TRUE(next.Open());
          for (const std::string& m : next.dialogs.Recoveries()) told.push_back(m);
          opened = next.client.YearCode;
        }
        Instance later(root.Path());
        ASSERT_TRUE(later.Open());
        EXPECT_TRUE(later.dialogs.Recoveries().empty());

        const Snapshot now = Take(folder);
        const bool old = now == before, made = now == after;
        ASSERT_TRUE(old || made) << Differences(now, before, after);
        EXPECT_EQ(opened, made ? c.revised : "310325");
        // The program that made the change went on under the names the folder kept.
        EXPECT_EQ(held, opened);
        ASSERT_LE(told.size(), 1u);
        if (stops) {
          EXPECT_EQ(told.size(), leftSomething ? 1u : 0u);
        }
        if (!told.empty()) {
          EXPECT_EQ(told[0], made ? kDateChangeCompleted : kDateChangeKept);
        }
      }
    }
  }
}

}  // namespace
}  // namespace clientstore
