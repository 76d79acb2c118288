// The menus a command drops down again after it is done, with the keys the command
// sends: after the year-end and management-accounts refusals the File menu on the item
// the user came from, after a code chosen for the nominal ledger the Nominal menu on
// that code's item, and after AutoComplete narrative the Data menu on that item. The
// keys count every item, the disabled ones too, and those sent while a box is closing
// reach the main window once the box has gone.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>

#include <functional>
#include <string>

#include "AppDriver.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;

class MenuReopened;

struct ReopenCase {
  const char* name;
  std::function<void(MenuReopened&)> before;  // the state the command is chosen in
  C command;
  bool throughMenu;     // chosen from shown, enabled menus (else the item's own command)
  const char* box;      // the box the command shows, answered by `answer`; empty: none
  const char* answer;   // the button pressed, or keys typed when it starts with "{"
  const char* title;    // the menu dropped down afterwards (File's title marks unsaved changes)
  const char* item;     // the start of its current item's caption
};

void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<ReopenCase>& info) { return info.param.name; }

class MenuReopened : public AppRoad, public ::testing::WithParamInterface<ReopenCase> {
 public:
  using AppRoad::ChangeABankReceipt;

  // File > Period, period 1.
  void ChoosePeriodOne() {
    boxes->Type("Set Year or Period", "{RIGHT}{ENTER}");
    boxes->Type("Enter Period number", "1{ENTER}");
    Menu(C::FilePeriod);
    ASSERT_EQ(app->client.CurrentPeriod, 1);
  }

  // The menu dropped down once the keys have been handled: it and its current item's
  // caption, waited for up to ms.
  QMenu* DroppedMenu(const std::string& title, const std::string& item, int ms) {
    QElapsedTimer clock;
    clock.start();
    auto shows = [&](QMenu* menu) {
      return menu && menu->title().toStdString() == title && menu->activeAction() &&
             menu->activeAction()->text().toStdString().rfind(item, 0) == 0;
    };
    QMenu* menu = nullptr;
    while (clock.elapsed() < ms) {
      Settle(20);
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (shows(menu)) break;
    }
    // No key still to come moves it on.
    Settle(300);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
};

// Whether the menu's current item is drawn highlighted, as the user sees it: most of
// its place in the highlight colour.
bool CurrentItemDrawn(QMenu& menu) {
  QAction* current = menu.activeAction();
  if (!current) return false;
  const QImage drawn = menu.grab().toImage();
  const QRect place = menu.actionGeometry(current);
  const QRgb highlight = menu.palette().color(QPalette::Active, QPalette::Highlight).rgb();
  int lit = 0;
  for (int y = place.top(); y <= place.bottom(); ++y)
    for (int x = place.left(); x <= place.right(); ++x)
      if (drawn.valid(x, y) && drawn.pixel(x, y) == highlight) ++lit;
  return lit > place.width() * place.height() / 2;
}

const ReopenCase kCases[] = {
    {"YearEndWithUnsavedChanges", [](MenuReopened& r) { r.ChangeABankReceipt(); }, C::YearNext, true,
     "Data has changed. Must Save to disk or Quit", "OK", "&File*", "&Year-end"},
    {"YearEndInAPeriod", [](MenuReopened& r) { r.ChoosePeriodOne(); }, C::YearNext, true,
     "Change Period to Year first", "OK", "&File", "&Year-end"},
    // Management accounts is grey in a period: the menu stops on it all the same.
    {"ManagementSessionInAPeriod", [](MenuReopened& r) { r.ChoosePeriodOne(); }, C::MgmtStart, false,
     "Firstly change Period back to Year", "OK", "&File", "&Management accounts"},
    {"NominalFirstCode", [](MenuReopened&) {}, C::NominalFirstCode, true, "Nominal: Select First code",
     "{DOWN}{ENTER}", "&Nominal", "&First code"},
    {"NominalLastCode", [](MenuReopened&) {}, C::NominalLastCode, true, "Nominal: Select Last code",
     "{DOWN}{ENTER}", "&Nominal", "&Last code"},
    // Active schedule above it is grey while no schedule's entries are open.
    {"AutoCompleteNarrative", [](MenuReopened&) {}, C::DataAutoComplete, true, "", "", "&Data",
     "AutoComplete narrative"},
};

}  // namespace

TEST_P(MenuReopened, TheCommandLeavesItsMenuDroppedDownOnItsItem) {
  const ReopenCase& c = GetParam();
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(c.before(*this));
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  const int firstCode = app->program.session.NlFirstCode, lastCode = app->program.session.NlLastCode;
  const size_t mark = boxes->seen.size();
  if (*c.box) {
    if (c.answer[0] == '{') boxes->Type(c.box, c.answer);
    else boxes->Answer(c.box, c.answer);
  }
  if (c.throughMenu) Menu(c.command);
  else app->mainLogic.Run(c.command);

  EXPECT_EQ(boxes->Pending(), 0u) << "the box did not come";
  if (*c.box) {
    EXPECT_EQ(boxes->TextsSince(mark).size(), 1u);
  }
  QMenu* menu = DroppedMenu(c.title, c.item, 3000);
  ASSERT_NE(menu, nullptr) << "no menu is dropped down";
  EXPECT_EQ(menu->title().toStdString(), c.title);
  ASSERT_NE(menu->activeAction(), nullptr) << "no item is current";
  EXPECT_EQ(menu->activeAction()->text().toStdString().rfind(c.item, 0), 0u)
      << "the current item is " << menu->activeAction()->text().toStdString();
  if (c.command == C::NominalFirstCode) {
    EXPECT_NE(app->program.session.NlFirstCode, firstCode);
  }
  if (c.command == C::NominalLastCode) {
    EXPECT_NE(app->program.session.NlLastCode, lastCode);
  }
  EXPECT_TRUE(CurrentItemDrawn(*menu)) << "the current item is not drawn highlighted";
  // Esc closes the menu, and again leaves the menu bar; the list window has the keys.
  Press("{ESC}");
  Press("{ESC}");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

INSTANTIATE_TEST_SUITE_P(Commands, MenuReopened, ::testing::ValuesIn(kCases), CaseName);

// The keys stop on a grey item as on any other; chosen there, it does nothing: in a
// period File > Management accounts (grey) with Enter opens no submenu and starts no
// session, and the File menu stays dropped down on it.
TEST_F(AppRoad, AGreyItemTheKeysStopOnDoesNothingWhenChosen) {
  StartProgram();
  OpenClient();
  boxes->Type("Set Year or Period", "{RIGHT}{ENTER}");
  boxes->Type("Enter Period number", "1{ENTER}");
  Menu(shell::MenuCommand::FilePeriod);
  ASSERT_EQ(app->client.CurrentPeriod, 1);
  Press("%F{DOWN 4}");
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the File menu is not dropped down";
  ASSERT_NE(menu->activeAction(), nullptr);
  ASSERT_EQ(menu->activeAction()->text().toStdString(), "&Management accounts");
  ASSERT_FALSE(menu->activeAction()->isEnabled());
  Press("{ENTER}");
  Settle(100);
  EXPECT_EQ(QApplication::activePopupWidget(), menu) << "another menu is dropped down, or none";
  EXPECT_EQ(menu->activeAction()->text().toStdString(), "&Management accounts");
  EXPECT_EQ(app->mgmt.MgmtSession, 0);
  Press("{ESC}");
  Press("{ESC}");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
