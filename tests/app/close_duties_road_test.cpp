// The closing duties of the list windows, whoever closes them: a comparative figure
// keyed in the trial-balance window and a Configuration change reach their files when
// File > Quit, an invalidation or the main window's close takes the window away, as they
// do when the user closes it.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppDriver.h"
#include "core/Numbers.h"
#include "shell/SettingsFiles.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kTrialBalance = 2;
constexpr int kConfiguration = shell::kConfigurationSlot;
constexpr int kFigureColumn = 2;  // the comparative year keyed
constexpr int kDr = 5;            // the trial-balance window's debit column
constexpr int kCode = 1;          // HARBOUR's first code, a credit of 171250 in year 2

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// How the comparative figure leaves the trial-balance window.
enum class Away { Quit, ScheduleChangeAndSave, MainWindowClosed };

}  // namespace

class ComparativeKept : public AppRoad, public ::testing::WithParamInterface<Away> {
 protected:
  // HARBOUR's hand-entered comparatives, this year's own summary file.
  std::string SummaryFile() { return install.ClientFolder() + app->client.YearPrefix + "TBCS"; }

  // Trial balance > Comparative year 2, code 1's debit keyed as 4321.09.
  void KeyComparative() {
    Menu(C::TbComparative2);
    ASSERT_TRUE(IsOpen(kTrialBalance)) << "no trial-balance window";
    ASSERT_EQ(Caption(kTrialBalance), "Trial balance: Comparative year 2");
    const int row = FindRow(kTrialBalance, 1, std::to_string(kCode));
    ASSERT_EQ(row, 1);
    CursorTo(row);
    // The hidden C/F and Lock columns are passed over.
    for (int i = 0; i < kDr && app->lists.Slot(kTrialBalance).SlotCol < kDr; ++i) Press("{RIGHT}");
    ASSERT_EQ(app->lists.Slot(kTrialBalance).SlotCol, kDr);
    boxes->Type("Enter figure", "{BS 15}4321.09{ENTER}");
    Press("{F2}");
    ASSERT_EQ(boxes->Pending(), 0u) << "the figure was not asked";
    ASSERT_DOUBLE_EQ(core::TbValue(app->client.TbFigures, kCode, kFigureColumn), 4321.09);
    ASSERT_EQ(ReadAll(SummaryFile()).find("  1 4321.09"), std::string::npos) << "written before the window closed";
  }

};

TEST_P(ComparativeKept, TheSummaryFileHoldsItAtTheNextOpening) {
  StartProgram();
  OpenClient();
  KeyComparative();
  switch (GetParam()) {
    case Away::Quit:
      break;
    case Away::ScheduleChangeAndSave:
      ChangeABankReceipt();  // the trial balance computed again, its window closed
      EXPECT_FALSE(IsOpen(kTrialBalance)) << "the change left the trial balance open";
      Menu(C::FileSave);
      ASSERT_EQ(app->client.ChangeMark, " ") << "not saved";
      EXPECT_NE(ReadAll(SummaryFile()).find("  1 4321.09"), std::string::npos) << ReadAll(SummaryFile());
      break;
    case Away::MainWindowClosed:
      app->mainForm.close();
      Settle(100);
      EXPECT_FALSE(app->mainForm.isVisible());
      EXPECT_FALSE(IsOpen(kTrialBalance));
      EXPECT_NE(ReadAll(SummaryFile()).find("  1 4321.09"), std::string::npos) << ReadAll(SummaryFile());
      return;
  }

  // File > Quit, and the same client again from the picker.
  boxes->Always("Connection problem");
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  Menu(C::QuitQuit);
  Settle(200);
  ASSERT_EQ(boxes->Pending(), 0u) << "the next client was not asked for";
  ASSERT_EQ(app->client.ClientRef, "HARBOUR");
  EXPECT_NE(ReadAll(SummaryFile()).find("  1 4321.09"), std::string::npos) << ReadAll(SummaryFile());
  EXPECT_DOUBLE_EQ(core::TbValue(app->client.TbFigures, kCode, kFigureColumn), 4321.09);
}

INSTANTIATE_TEST_SUITE_P(Ways, ComparativeKept,
                         ::testing::Values(Away::Quit, Away::ScheduleChangeAndSave, Away::MainWindowClosed),
                         [](const ::testing::TestParamInfo<Away>& way) {
                           switch (way.param) {
                             case Away::Quit: return std::string("FileQuit");
                             case Away::ScheduleChangeAndSave: return std::string("ScheduleChangeAndSave");
                             default: return std::string("MainWindowClosed");
                           }
                         });

// File > Configuration, the date stamp of printouts changed, then File > Quit: the
// settings file holds the change.
TEST_F(AppRoad, AConfigurationChangeIsWrittenWhenFileQuitClosesTheWindow) {
  StartProgram();
  OpenClient();
  Menu(C::FileConfiguration);
  ASSERT_TRUE(IsOpen(kConfiguration)) << "no Configuration window";
  const std::string was = app->program.settings.PrintDateStamp;
  const std::string now = was == "Y" ? "N" : "Y";
  CursorTo(3);
  ASSERT_EQ(Cell(kConfiguration, 3, 1), "Date stamp on Printouts");
  boxes->Type("", now);
  Press("{ENTER}");
  ASSERT_EQ(boxes->Pending(), 0u) << "no choice was offered";
  ASSERT_EQ(app->program.settings.PrintDateStamp, now);

  boxes->Always("Connection problem");
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  Menu(C::QuitQuit);
  Settle(200);
  EXPECT_FALSE(IsOpen(kConfiguration));

  core::ProgramState written;
  written.ProgramFolder = install.programFolder;
  shell::LoadSettings(written, app->systemBox);
  EXPECT_EQ(written.settings.PrintDateStamp, now) << "the settings file was not written";
}

}  // namespace apptest
