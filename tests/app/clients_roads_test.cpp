// The client picker's "New client" on the demo installation, given up on the way, and
// what the picker offers afterwards; and File > Quit's "Lose changes and Quit".

#include <QAbstractButton>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>

#include <algorithm>

#include <filesystem>

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;

// The picker's combo with its drop-down list: what it offers.
std::vector<std::string> Offered(QWidget& picker) {
  // Combos are found at any depth below the picker and duplicates are kept, so a count of 1 in the
  // tests also shows that a reference is listed only once.
  std::vector<std::string> refs;
  for (QComboBox* combo : picker.findChildren<QComboBox*>())
    for (int i = 0; i < combo->count(); ++i) refs.push_back(combo->itemText(i).toStdString());
  return refs;
}

// The caption is compared whole once the mnemonic marks are taken out, so "&Cancel" matches
// "Cancel". Only the first match is clicked; with none the test is marked failed but runs on.
void Click(QWidget& window, const char* caption) {
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
    if (b->text().remove('&') == caption) {
      b->click();
      return;
    }
  ADD_FAILURE() << "no button " << caption;
}

// The File menu's title in the main window's menu bar.
std::string FileTitle(QMainWindow& main) {
  // Matched by its beginning, so that whatever follows "&File", such as a change mark, comes back
  // with it.
  for (QAction* a : main.menuBar()->actions())
    if (a->text().startsWith("&File")) return a->text().toStdString();
  return "(no File menu)";
}

}  // namespace

TEST_F(AppRoad, NewClientCancelledAtTheNameLeavesNoFolder) {
  StartProgram();
  boxes->Always("Connection problem");
  boxes->Answer("Enter Client Reference", "New client");
  // Typed in small letters, while the folder and the list are checked below for "NEWCO".
  boxes->Type("Enter up to 8 letters/digits", "newco{ENTER}");
  boxes->Answer("Confirm New Client", "Yes");
  boxes->Answer("As to appear on screen and working papers", "Cancel");
  // Cancelled: the wizard starts again at the reference, and is given up there.
  boxes->Answer("Enter up to 8 letters/digits", "Cancel");
  std::vector<std::string> offered;
  // Runs while the picker is up: the list has to be read before Cancel closes it.
  boxes->Then("Enter Client Reference", [&offered](QWidget& picker) {
    offered = Offered(picker);
    Click(picker, "Cancel");
  });
  // The answers are all scripted before this point, because the Enter below sets off the whole
  // chain of boxes.
  app->startWindow.ShowAndFocus();
  Press("{ENTER}");
  Settle(300);

  EXPECT_EQ(boxes->Pending(), 0u) << "not every step was reached";
  // The message is built only when the check fails, so front() is not reached on an empty list.
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_FALSE(std::filesystem::exists(install.dataPath + "NEWCO")) << "the cancelled client left its folder";
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "NEWCO"), 0);
  // Guards the check above, which an empty list would pass too.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "HARBOUR"), 1);
}

TEST_F(AppRoad, AFolderWithoutControlFileIsNotOfferedAndIsRefusedPlainly) {
  // Made before the program starts, so that the folder is there whenever the picker gathers its
  // clients.
  std::filesystem::create_directories(install.dataPath + "EMPTY");
  StartProgram();
  boxes->Always("Connection problem");
  std::vector<std::string> offered;
  boxes->Then("Enter Client Reference", [&offered](QWidget& picker) {
    offered = Offered(picker);
    // Typed, as it is not in the list to choose.
    for (QComboBox* combo : picker.findChildren<QComboBox*>()) combo->setEditText("empty");
    Click(picker, "OK");
  });
  boxes->Answer("has no control file", "OK");
  // The refusal leads back to the picker, which is given up this time.
  boxes->Answer("Enter Client Reference", "Cancel");
  app->startWindow.ShowAndFocus();
  Press("{ENTER}");
  Settle(300);

  EXPECT_EQ(std::count(offered.begin(), offered.end(), "EMPTY"), 0);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "HARBOUR"), 1);
  EXPECT_EQ(boxes->Pending(), 0u) << "not every step was reached";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  for (const SeenBox& box : boxes->seen)
    EXPECT_EQ(box.title.find("File not found"), std::string::npos) << Describe(box);
  EXPECT_FALSE(std::filesystem::exists(install.dataPath + "EMPTY/L.TMP")) << "a lock was made";
}

TEST_F(AppRoad, LoseChangesAndQuitLeavesTheFileTitleUnmarked) {
  StartProgram();
  OpenClient();
  app->mainLogic.MarkChanged();
  // Without the mark set first, the title check at the end would prove nothing.
  ASSERT_EQ(app->client.ChangeMark, "*");
  boxes->Always("Connection problem");
  std::string fileTitle;
  boxes->Then("Enter Client Reference", [this, &fileTitle](QWidget& picker) {
    fileTitle = FileTitle(app->mainForm);
    Click(picker, "Cancel");
  });
  Menu(C::QuitLoseChanges);
  Settle(300);
  EXPECT_EQ(boxes->Pending(), 0u) << "the picker did not show";
  // Trailing blanks are allowed: "&File " passes, "&File *" does not.
  EXPECT_EQ(core::TrimRight(fileTitle), "&File");
}

}  // namespace apptest
