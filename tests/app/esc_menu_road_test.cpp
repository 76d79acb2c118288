// Esc on a screen that hands the user back to the main window's menus. The trial
// balance, the List of Data Schedules, Format Contents and the List of Formats (no
// format open) put the menu bar into menu mode and move it on to their own title, as
// the Alt key and the arrows do: the title active, no menu dropped down, the window
// left as it was. Others drop their menu down by its letter. Either way the user sees the menu bar active on the title, and leaving it with
// Esc gives the screen back.

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <functional>

#include "AppDriver.h"
#include "clientstore/TBManagementScreen.h"
#include "clientstore/TrialBalanceScreen.h"
#include "formatting/AccountsScreens.h"
#include "formatting/FormatListScreen.h"
#include "schedules/NominalLedger.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;

class EscMenu;

struct EscCase {
  const char* name;
  std::function<void(EscMenu&)> reach;  // the screen opened, its window active
  int slot;                             // the screen's window
  bool button;                          // Esc by the window's "OK Esc" button, not the key
  const char* title;                    // the menu bar's title active afterwards
  bool dropped;                         // its menu dropped down
};

class EscMenu : public AppRoad, public ::testing::WithParamInterface<EscCase> {
 public:
  // The driver's steps the table's reach functions take.
  void Do(C command) { Menu(command); }
  void Open(const std::string& format) { OpenFormat(format); }
};

void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<EscCase>& info) { return info.param.name; }

// The menu bar's active title, as the user sees it highlighted; empty when none is.
std::string ActiveTitle(App& app) {
  QAction* a = app.mainForm.menuBar()->activeAction();
  return a ? a->text().toStdString() : std::string();
}

// Whether the menu bar's active title is drawn highlighted, as the user sees it: some
// pixels of its place in the highlight colour.
bool ActiveTitleDrawn(App& app) {
  QMenuBar* bar = app.mainForm.menuBar();
  QAction* a = bar->activeAction();
  if (!a) return false;
  const QImage drawn = bar->grab().toImage();
  const QRect place = bar->actionGeometry(a);
  const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
  int lit = 0;
  for (int y = place.top(); y <= place.bottom(); ++y)
    for (int x = place.left(); x <= place.right(); ++x)
      if (drawn.valid(x, y) && drawn.pixel(x, y) == highlight) ++lit;
  return lit > place.width() * place.height() / 4;
}

// The titles the menu bar shows, in order.
std::vector<std::string> ShownTitles(App& app) {
  std::vector<std::string> out;
  for (QAction* a : app.mainForm.menuBar()->actions())
    if (a->isVisible()) out.push_back(a->text().toStdString());
  return out;
}

const EscCase kCases[] = {
    {"CurrentTbEscKey", [](EscMenu& r) { r.Do(C::TbCurrent); },
     clientstore::kTrialBalanceSlot, false, "&Trial balance", false},
    {"CurrentTbOkEscButton", [](EscMenu& r) { r.Do(C::TbCurrent); },
     clientstore::kTrialBalanceSlot, true, "&Trial balance", false},
    {"ListOfFormatsNoneOpenEscKey", [](EscMenu& r) { r.Do(C::AccountsFormats); },
     formatting::kFormatListSlot, false, "&Accounts", false},
    {"ListOfFormatsNoneOpenOkEscButton", [](EscMenu& r) { r.Do(C::AccountsFormats); },
     formatting::kFormatListSlot, true, "&Accounts", false},
    {"ListOfDataSchedules", [](EscMenu&) {}, schedules::kScheduleListSlot, false, "&Data", false},
    {"FormatContents", [](EscMenu& r) { r.Open("FRS102"); },
     formatting::kFormatContentsSlot, false, "&Accounts", false},
    {"TrialBalancesManagement", [](EscMenu& r) { r.Do(C::TbManagement); },
     clientstore::kSlotOne, false, "&Trial balance", true},
    {"NominalLedger", [](EscMenu& r) { r.Do(C::NominalDisplay); },
     schedules::kNominalLedgerSlot, false, "&Nominal", true},
};

}  // namespace

TEST_P(EscMenu, EscLeavesTheMenuBarActiveOnTheScreensTitle) {
  const EscCase& c = GetParam();
  StartProgram();
  OpenClient();
  ASSERT_EQ(app->formatting.CurrentFormat, 0) << "the demo client opens with a format open";
  c.reach(*this);
  ASSERT_TRUE(IsOpen(c.slot));
  ASSERT_EQ(ActiveSlot(), c.slot);
  const std::string caption = Caption(c.slot);
  // Every title is shown, so that the arrows count them all.
  ASSERT_EQ(ShownTitles(*app), (std::vector<std::string>{"&File", "&Edit", "&Data", "&Accounts", "&Nominal",
                                                         "&Trial balance", "Data&base", "&Window", "&Help"}));
  ASSERT_EQ(ActiveTitle(*app), "");

  if (c.button)
    ClickButton(c.slot, "OK Esc");
  else
    Press("{ESC}");
  Settle(100);
  EXPECT_EQ(ActiveTitle(*app), c.title);
  EXPECT_TRUE(ActiveTitleDrawn(*app)) << "the active title is not drawn highlighted";
  QWidget* popup = QApplication::activePopupWidget();
  EXPECT_EQ(popup != nullptr, c.dropped) << (popup ? popup->windowTitle().toStdString() : "no menu dropped down");
  if (popup && c.dropped) {
    auto* menu = qobject_cast<QMenu*>(popup);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title().toStdString(), c.title);
  }
  // The screen's window is left as it was.
  EXPECT_TRUE(IsOpen(c.slot));
  EXPECT_EQ(ActiveSlot(), c.slot);
  EXPECT_EQ(Caption(c.slot), caption);

  // Esc (twice with a menu dropped down) leaves the menu bar; the window has the keys again.
  Press("{ESC}");
  if (c.dropped) Press("{ESC}");
  EXPECT_EQ(ActiveTitle(*app), "");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(ActiveSlot(), c.slot);
  EXPECT_TRUE(IsOpen(c.slot));
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

INSTANTIATE_TEST_SUITE_P(Screens, EscMenu, ::testing::ValuesIn(kCases), CaseName);

// Esc on the toolbar strip (it comes there from the ticked-total box in it) is the Alt
// key on its own: menu mode on the first title, nothing dropped down; the arrows then
// walk the titles and Esc hands the keys back to the window.
TEST_F(AppRoad, EscOnTheToolbarStripPutsTheMenuBarIntoMenuMode) {
  StartProgram();
  OpenClient();
  const int list = schedules::kScheduleListSlot;
  ASSERT_EQ(ActiveSlot(), list);
  QWidget* strip = app->mainForm.findChild<QWidget*>("Pic");
  ASSERT_NE(strip, nullptr);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  QApplication::sendEvent(strip, &esc);
  Settle(100);
  EXPECT_EQ(ActiveTitle(*app), "&File");
  EXPECT_TRUE(ActiveTitleDrawn(*app)) << "the active title is not drawn highlighted";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu dropped down";
  Press("{right 5}");
  EXPECT_EQ(ActiveTitle(*app), "&Trial balance");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Press("{ESC}");
  EXPECT_EQ(ActiveTitle(*app), "");
  EXPECT_EQ(ActiveSlot(), list);
  EXPECT_TRUE(IsOpen(list));
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
