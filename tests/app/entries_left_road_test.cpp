// Entries out of balance, left with Esc for the List of Data Schedules, are off the
// screen and out of the Window menu. A road that then meets the control-total check
// (Window > Close all background windows, File > Period, File > Year-end) is refused
// with the check's message, and the entries come back on the screen, listed in the
// Window menu, with what was keyed: the user sees what the message speaks of.

#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kEntries = 5;  // the data schedule entries window
constexpr int kDr = 3;       // its debit column
constexpr int kList = schedules::kScheduleListSlot;

enum class Road { CloseBackground, Period, YearEnd };

std::string RoadName(const ::testing::TestParamInfo<Road>& road) {
  switch (road.param) {
    case Road::CloseBackground: return "CloseAllBackgroundWindows";
    case Road::Period: return "Period";
    default: return "YearEndNext";
  }
}

// The captions at the foot of the Window menu, the open child windows as the user
// sees them listed.
std::vector<std::string> WindowMenuList(App& app) {
  app.mainForm.RebuildMenus();
  std::vector<std::string> list;
  for (QAction* title : app.mainForm.menuBar()->actions()) {
    if (title->text() != "&Window" || !title->menu()) continue;
    bool below = false;
    for (QAction* a : title->menu()->actions()) {
      if (a->isSeparator()) below = true;
      else if (below && a->isVisible()) list.push_back(a->text().toStdString());
    }
  }
  return list;
}

bool Listed(App& app, const std::string& caption) {
  const std::vector<std::string> list = WindowMenuList(app);
  return std::find(list.begin(), list.end(), caption) != list.end();
}

class LeftEntries : public AppRoad, public ::testing::WithParamInterface<Road> {};

}  // namespace

// The Year-end journals have no control code: a changed amount leaves the schedule out
// of balance by 7165.44.
TEST_P(LeftEntries, ARefusalShowsTheEntriesItSpeaksOfWithWhatWasKeyed) {
  StartProgram();
  OpenClient();
  const int row = FindRow(kList, 1, "Year-end journals");
  ASSERT_NE(row, 0);
  CursorTo(row);
  Press("{ENTER}");
  ASSERT_EQ(ActiveSlot(), kEntries);
  // The first entry's debit, 8400.00, becomes 1234.56.
  Press("{RIGHT 2}");
  const int entry = CursorRow(kEntries);
  boxes->Type("", "{BS 10}1234.56{ENTER}");
  Press("{F2}");
  ASSERT_EQ(core::Trim(Cell(kEntries, entry, kDr)), "1234.56");
  ASSERT_EQ(app->client.ChangeMark, "*");
  const std::string entries = Caption(kEntries);

  // Esc: the List of Data Schedules; the entries are off the screen, their slot open.
  Press("{ESC}");
  ASSERT_EQ(ActiveSlot(), kList);
  ASSERT_FALSE(IsOpen(kEntries));
  ASSERT_EQ(app->lists.Slot(kEntries).SlotOpen, -1);
  ASSERT_FALSE(Listed(*app, entries));

  const size_t mark = boxes->seen.size();
  boxes->Answer("Out of balance by:", "OK");
  switch (GetParam()) {
    case Road::CloseBackground: Menu(C::WindowCloseBackground); break;
    case Road::Period: Menu(C::FilePeriod); break;
    case Road::YearEnd: Menu(C::YearNext); break;
  }
  Settle(100);

  const std::vector<std::string> shown = boxes->TextsSince(mark);
  ASSERT_EQ(shown.size(), 1u) << "one message, and only one";
  EXPECT_EQ(shown.front().rfind("Out of balance by:", 0), 0u) << shown.front();
  EXPECT_NE(shown.front().find("7165.44"), std::string::npos) << shown.front();
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());

  EXPECT_TRUE(IsOpen(kEntries)) << "the entries the message speaks of are not on the screen";
  EXPECT_FALSE(app->lists.Window(kEntries).leftBehind);
  EXPECT_EQ(ActiveSlot(), kEntries) << "the entries are not in front";
  EXPECT_TRUE(Listed(*app, entries)) << "the Window menu does not list the entries";
  EXPECT_EQ(core::Trim(Cell(kEntries, entry, kDr)), "1234.56");
  EXPECT_EQ(CursorRow(kEntries), entry) << "not as it was";
  EXPECT_EQ(app->client.ChangeMark, "*");
  EXPECT_EQ(app->client.YearCode, "310325") << "the year changed";
  EXPECT_EQ(app->client.CurrentPeriod, 0);

  // The user goes on keying there: the debit mended, the schedule balances again.
  Activate(kEntries);
  boxes->Type("", "{BS 10}8400.00{ENTER}");
  Press("{F2}");
  EXPECT_EQ(core::Trim(Cell(kEntries, entry, kDr)), "8400.00");
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

INSTANTIATE_TEST_SUITE_P(Roads, LeftEntries, ::testing::Values(Road::CloseBackground, Road::Period, Road::YearEnd),
                         RoadName);

}  // namespace apptest
