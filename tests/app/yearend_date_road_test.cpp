// The roads of the change of year-end date: HARBOUR's year taking a revised date from
// File > Year-end > Change year-end date, and the opening that follows a change cut
// short, which finishes or undoes it and says so once.

#include <filesystem>
#include <string>

#include "AppDriver.h"
#include "clientstore/YearEndChange.h"
#include "core/FailingFileOps.h"
#include "core/SaveJournal.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

TEST_F(AppRoad, HarboursYearTakesARevisedYearEndDate) {
  StartProgram();
  OpenClient();
  ASSERT_EQ(app->client.YearCode, "310325");
  boxes->Type("Type in the date of the revised year-end", "300425{ENTER}");
  boxes->Answer("done", "OK");
  Menu(C::YearChangeDate);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u) << "the window or its \"done\" was not shown";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_EQ(app->client.YearCode, "300425");
  EXPECT_NE(app->mainLogic.Caption().find("30/04/25"), std::string::npos) << app->mainLogic.Caption();
  const std::string folder = install.ClientFolder();
  for (const char* name : {"300425", "250430D", "2504L02", "2504TBCS"}) EXPECT_TRUE(fs::exists(folder + name)) << name;
  for (const char* name : {"310325", "250331D", "2503L02", "2503TBCS", clientstore::kYearEndDateChangeMark,
                           core::kSaveJournalFile})
    EXPECT_FALSE(fs::exists(folder + name)) << name;
}

// HARBOUR's change to 30/04/25 as a program killed part-way leaves it: stopped at the
// first of its steps after which the folder holds the journal (`journal`), or at the
// step before, with every new file made beside and the journal not yet in place.
void CutShortChange(const DemoInstall& install, bool journal) {
  const std::string folder = install.ClientFolder();
  const std::string scratch = install.dataPath + "SCRATCH/";
  // True when the change stopped at step n left its journal.
  const auto stopAt = [&](int n) {
    fs::remove_all(scratch);
    fs::copy(folder, scratch);
    clientstore::ClientState cut;
    cut.ClientRef = "SCRATCH";
    cut.ClientName = "Harbour Lane Trading Ltd";
    cut.YearCount = cut.CurrentYearIndex = 1;
    cut.YearCodes = {"", "310325"};
    cut.YearFlags = {0, 0};
    cut.YearCode = "310325";
    core::testing::FailingFileOps ops;
    ops.failAt = n;
    ops.stops = true;
    clientstore::RealFolderOps listing;
    try {
      clientstore::ChangeYearEndDate(cut, install.dataPath, "300425", listing, ops);
    } catch (const core::AppError&) {
    }
    return fs::exists(scratch + core::kSaveJournalFile);
  };
  int first = 1;
  while (first < 100 && !stopAt(first)) ++first;
  ASSERT_LT(first, 100) << "no step of the change leaves its journal";
  ASSERT_GT(first, 1);
  if (!journal) stopAt(first - 1);
  fs::remove_all(folder);
  fs::rename(scratch, folder);
}

// HARBOUR chosen in the picker, the opening saying `told` before the main window shows.
class CutShortChangeRoad : public AppRoad {
 protected:
  void OpenToldOnce(const std::string& told) {
    boxes->Always("Connection problem");
    boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
    boxes->Answer(told, "OK");
    app->startWindow.ShowAndFocus();
    Press("{ENTER}");
    Settle(200);
    boxes->ClearStanding();
    EXPECT_EQ(boxes->Pending(), 0u) << "the opening did not say: " << told;
    size_t times = 0;
    for (const SeenBox& box : boxes->seen) times += box.text.find(" was interrupted; ") != std::string::npos;
    EXPECT_EQ(times, 1u);
    ASSERT_TRUE(app->mainForm.isVisible()) << "the main window is not shown";
    ASSERT_TRUE(IsOpen(schedules::kScheduleListSlot)) << "the List of Data Schedules is not open";
  }
};

TEST_F(CutShortChangeRoad, AnOpeningFinishesAChangeOfYearEndDateCutShortAfterItsJournal) {
  ASSERT_NO_FATAL_FAILURE(CutShortChange(install, true));
  StartProgram();
  OpenToldOnce("The last change of year-end date of this client was interrupted; it has been completed.");
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_EQ(app->client.YearCode, "300425");
  EXPECT_TRUE(fs::exists(install.ClientFolder() + "2504TBCS"));
  EXPECT_FALSE(fs::exists(install.ClientFolder() + "310325"));
}

TEST_F(CutShortChangeRoad, AnOpeningUndoesAChangeOfYearEndDateCutShortBeforeItsJournal) {
  ASSERT_NO_FATAL_FAILURE(CutShortChange(install, false));
  StartProgram();
  OpenToldOnce(
      "The last change of year-end date of this client was interrupted; the year-end date as it was before it has "
      "been kept.");
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_EQ(app->client.YearCode, "310325");
  EXPECT_TRUE(fs::exists(install.ClientFolder() + "2503TBCS"));
  EXPECT_FALSE(fs::exists(install.ClientFolder() + "300425"));
}

}  // namespace
}  // namespace apptest
