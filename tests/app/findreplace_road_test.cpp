// Edit > Find's "Replace" window over the entries of a demo schedule, and the ways a
// user leaves that schedule: the window serves only that schedule and goes with it.

#include <QApplication>

#include "AppDriver.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kEntries = 5;  // the data schedule entries window

// The "Replace" window as the user sees it: up and shown.
bool ReplaceShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "FrmRep" && w->isVisible()) return true;
  return false;
}

}  // namespace

TEST_F(AppRoad, LeavingTheScheduleClosesReplace) {
  enum class Leave { Esc, CloseBox, OtherWindow };
  const struct {
    const char* how;
    Leave leave;
  } ways[] = {
      {"Esc to the List of Data Schedules", Leave::Esc},
      {"the entries window's close box", Leave::CloseBox},
      {"the List of Data Schedules clicked", Leave::OtherWindow},
  };
  StartProgram();
  OpenClient();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    Activate(schedules::kScheduleListSlot);
    OpenScheduleEntries("Bank receipts");
    ASSERT_FALSE(HasFatalFailure());
    Menu(C::EditFind);
    Settle(100);
    ASSERT_TRUE(app->replaceWindow.IsOpen());
    ASSERT_TRUE(ReplaceShown()) << "Edit > Find shows no \"Replace\" window";
    // Back in the entries the window stays: it serves them.
    Activate(kEntries);
    Settle(100);
    EXPECT_TRUE(ReplaceShown()) << "the window closed while its schedule is current";

    switch (way.leave) {
      case Leave::Esc: Press("{ESC}"); break;
      case Leave::CloseBox: CloseWindow(kEntries); break;
      case Leave::OtherWindow: Activate(schedules::kScheduleListSlot); break;
    }
    Settle(100);
    EXPECT_FALSE(app->replaceWindow.IsOpen());
    EXPECT_FALSE(ReplaceShown()) << "\"Replace\" is still shown after the schedule was left";
  }
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
