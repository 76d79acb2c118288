// A double-click in the code picker and in the choice list, given as the window system
// gives it (press, release, press, release within the double-click interval; the toolkit
// makes the second press its double-click event): the line double-clicked is
// chosen and the list closes, whether or not it was highlighted before; what is left of
// the double-click reaches nothing the program shows afterwards, not even the Nominal
// menu dropped down again under the pointer.

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <fstream>
#include <functional>
#include <memory>

#include <string>

#include "AppDriver.h"
#include "core/Text.h"
#include "schedules/forms/ExcelImport.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kNominalLedgerSlot = 6;

// The left button double-clicked at the point `where` gives when the click starts: press,
// release, press (`secondMs` after the first), release, within the double-click
// interval, on timers, so the program handles each as it comes.
void DoubleClickSoon(std::function<QPoint()> where, int delayMs = 0, int secondMs = 160) {
  const int t0 = static_cast<int>(QDateTime::currentMSecsSinceEpoch() % 1000000000);
  auto at = std::make_shared<QPoint>();
  QTimer::singleShot(delayMs, qApp, [=] {
    *at = where();
    SendMouse(QEvent::MouseButtonPress, *at, Qt::LeftButton, t0);
  });
  QTimer::singleShot(delayMs + 70, qApp, [=] { SendMouse(QEvent::MouseButtonRelease, *at, Qt::NoButton, t0 + 70); });
  QTimer::singleShot(delayMs + secondMs, qApp,
                     [=] { SendMouse(QEvent::MouseButtonPress, *at, Qt::LeftButton, t0 + secondMs); });
  QTimer::singleShot(delayMs + secondMs + 50, qApp,
                     [=] { SendMouse(QEvent::MouseButtonRelease, *at, Qt::NoButton, t0 + secondMs + 50); });
}

// The centre of a list's row on the screen.
QPoint RowCentre(QListWidget& list, int row) {
  return list.viewport()->mapToGlobal(list.visualItemRect(list.item(row)).center());
}

// Waits briefly, letting the program run.
void Pause(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct NominalSettings {
  int first, last, detail, mode, dateSuppressed;
  bool operator==(const NominalSettings&) const = default;
};

class DoubleClickRoad : public AppRoad {
 protected:
  NominalSettings Nominal() {
    const core::ProgramState& p = app->program;
    return {p.session.NlFirstCode, p.session.NlLastCode, p.NlDetail, p.NlMode, p.NlDateSuppressed};
  }

  // Where the Nominal menu, dropped down, shows "Date suppressed": measured by dropping
  // it down and closing it again.
  QPoint DateSuppressedOnScreen() {
    Press("%N");
    Settle(100);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QPoint at;
    if (menu)
      for (QAction* a : menu->actions())
        if (a->text().startsWith("Date suppressed")) at = menu->mapToGlobal(menu->actionGeometry(a).center());
    Press("{ESC}");
    Press("{ESC}");
    EXPECT_FALSE(at.isNull()) << "the Nominal menu shows no \"Date suppressed\"";
    return at;
  }

  // The menu dropped down once the keys have come, waited for up to 3 s.
  QMenu* DroppedMenu() {
    QElapsedTimer clock;
    clock.start();
    QMenu* menu = nullptr;
    while (clock.elapsed() < 3000 && !menu) {
      Settle(20);
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    Settle(300);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  // Nominal > Last code, the picker's row `pick` (from the highlighted one) double-clicked
  // with the picker moved so that the row lies where the Nominal menu, dropped down
  // again, shows "Date suppressed"; `keysFirst` typed into the picker before. Returns
  // the code of the row double-clicked (0 when the picker did not come).
  int DoubleClickLastCode(int pick, const std::string& keysFirst, int secondMs = 160) {
    const QPoint menuItem = DateSuppressedOnScreen();
    auto code = std::make_shared<int>(0);
    boxes->Then("Nominal: Select Last code", [=, this](QWidget& picker) {
      if (!keysFirst.empty()) listwin::SendKeystrokes(app->keys, keysFirst, false);
      QPointer<QListWidget> list = picker.findChild<QListWidget*>();
      QPointer<QWidget> window = &picker;
      DoubleClickSoon(
          [=]() -> QPoint {
            if (!list || !window) return {};
            const int row = list->currentRow() + pick;
            if (row < 0 || row >= list->count()) return {};
            *code = std::atoi(list->item(row)->text().toStdString().c_str());
            // The row is brought under the menu item the menu will show there.
            window->move(window->pos() + (menuItem - RowCentre(*list, row)));
            Pause(60);
            return RowCentre(*list, row);
          },
          150, secondMs);
    });
    Menu(C::NominalLastCode);
    return *code;
  }

  void ExpectNominalMenuOnLastCode() {
    QMenu* menu = DroppedMenu();
    ASSERT_NE(menu, nullptr) << "the Nominal menu is not dropped down";
    EXPECT_EQ(menu->title().toStdString(), "&Nominal");
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_TRUE(menu->activeAction()->text().startsWith("&Last code"))
        << "the current item is " << menu->activeAction()->text().toStdString();
    Press("{ESC}");
    Press("{ESC}");
  }

  // After a double-click in the Last code picker: `code` chosen, the picker closed, the
  // Nominal menu down on Last code, every other setting as `before`, no box.
  void ExpectCodeChosenAndNothingElse(const NominalSettings& before, int code);
};

bool PickerShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle().startsWith("Nominal: Select")) return true;
  return false;
}

void DoubleClickRoad::ExpectCodeChosenAndNothingElse(const NominalSettings& before, int code) {
  Settle(600);
  ASSERT_NE(code, 0) << "the picker did not come";
  EXPECT_FALSE(PickerShown()) << "the picker is still open";
  NominalSettings expected = before;
  expected.last = code;
  EXPECT_EQ(Nominal(), expected) << "Last code " << Nominal().last << ", date suppressed " << Nominal().dateSuppressed;
  ExpectNominalMenuOnLastCode();
  EXPECT_FALSE(IsOpen(kNominalLedgerSlot));
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The row below the highlighted one: the first press highlights it, the second (the
// double-click event) is a click on the highlighted line, which chooses it.
TEST_F(DoubleClickRoad, ADoubleClickOnARowNotHighlightedChoosesItsCode) {
  StartProgram();
  OpenClient();
  const NominalSettings before = Nominal();
  const int code = DoubleClickLastCode(1, "");
  ExpectCodeChosenAndNothingElse(before, code);
}

// A row highlighted by a key: the first press chooses it and closes the picker; the
// second press and both releases, over the Nominal menu dropped down again, choose no
// item there ("Date suppressed" lies under the pointer).
TEST_F(DoubleClickRoad, TheRestOfADoubleClickThatChoseACodeChoosesNoMenuItem) {
  StartProgram();
  OpenClient();
  const NominalSettings before = Nominal();
  // The second press comes once the menu is down, as it does on a desktop that gives
  // the focus back at once: still within the double-click interval.
  const int code = DoubleClickLastCode(0, "{DOWN}", 340);
  ExpectCodeChosenAndNothingElse(before, code);
}

// Database > Currency code: a double-click on the option below the selected one chooses
// it and closes the list.
TEST_F(DoubleClickRoad, ADoubleClickInTheChoiceListChoosesTheOption) {
  StartProgram();
  OpenClient();
  const std::string before = app->client.Settings.CurrencyCode;
  auto chosen = std::make_shared<std::string>();
  auto open = std::make_shared<QPointer<QWidget>>();
  boxes->Then("Currency code", [=](QWidget& dialog) {
    *open = &dialog;
    QPointer<QListWidget> list = dialog.findChild<QListWidget*>();
    DoubleClickSoon([=]() -> QPoint {
      if (!list) return {};
      const int row = list->currentRow() + 1;
      if (row >= list->count()) return {};
      *chosen = list->item(row)->text().toStdString();
      return RowCentre(*list, row);
    });
  });
  Menu(C::DbCurrencyCode);
  Settle(600);
  ASSERT_FALSE(chosen->empty()) << "the choice list did not come";
  EXPECT_NE(*chosen, before);
  EXPECT_TRUE(open->isNull() || !(*open)->isVisible()) << "the choice list is still open";
  EXPECT_EQ(app->client.Settings.CurrencyCode, *chosen);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The start list: a double click on an entry that is not selected runs it, as a click on
// the entry already selected does; the Editor then asks for the client.
TEST_F(DoubleClickRoad, ADoubleClickOnAStartListEntryRunsIt) {
  StartProgram();
  ASSERT_TRUE(app->startWindow.isVisible());
  app->startWindow.ShowAndFocus();
  Settle();
  QPointer<QListWidget> list = app->startWindow.findChild<QListWidget*>("List1");
  ASSERT_NE(list, nullptr);
  int editor = -1;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == "Editor") editor = i;
  ASSERT_GE(editor, 0) << "the start list offers no Editor";
  ASSERT_NE(list->currentRow(), editor);
  boxes->Always("Connection problem");
  boxes->Type("Enter Client Reference", "{ESC}");
  DoubleClickSoon([=]() -> QPoint { return list ? RowCentre(*list, editor) : QPoint(); });
  Settle(800);
  boxes->ClearStanding();
  EXPECT_EQ(boxes->Pending(), 0u) << "the double click did not run the Editor entry";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The transfer window over a CSV file, its code mapping read from the client's mapping
// file: a double click on a code pair sends F2, which opens the code picker on the pair's
// code, and the code chosen there becomes the pair's.
TEST_F(DoubleClickRoad, ADoubleClickOnACodePairEditsItThroughF2) {
  const std::string folder = install.ClientFolder();
  std::ofstream(folder + "bank.csv", std::ios::binary) << "C100,250.00,Sales\r\nC200,75.00,Rent\r\n";
  // 11 data-mapping lines (Code (Other) column 1, Total (Dr) column 2, Net ignored), then
  // one code pair: C100 mapped to code 4.
  std::ofstream(folder + "ExcelToTavora", std::ios::binary)
      << " 11\r\n\r\n\r\n 1\r\n 2\r\n\r\n\r\n -\r\n\r\n\r\n\r\n\r\n 1\r\nC100\tSales\r\n 4\r\n";
  StartProgram();
  OpenClient();
  const int list = schedules::kScheduleListSlot;
  const int row = FindRow(list, 1, "Year-end journals");
  ASSERT_NE(row, 0);
  CursorTo(row);

  auto before = std::make_shared<std::string>();
  auto after = std::make_shared<std::string>();
  boxes->Type("New Data Schedule Number", "98{ENTER}");
  boxes->Type("Choose from the following", "{END}{ENTER}");  // CSV file
  boxes->Type("Choose CSV file to be imported", "{ENTER}");
  boxes->Then("Firstly highlight a Mapping entry", [=](QWidget& window) {
    auto* form = dynamic_cast<schedules::ExcelImport*>(&window);
    if (!form || form->List5->count() == 0) return;
    QPointer<QListWidget> pairs = form->List5;
    *before = pairs->item(0)->text().toStdString();
    DoubleClickSoon([=]() -> QPoint { return pairs ? RowCentre(*pairs, 0) : QPoint(); }, 100);
    QPointer<schedules::ExcelImport> transfer = form;
    QTimer::singleShot(1500, qApp, [=] {
      if (!transfer) return;
      if (pairs && pairs->count() > 0) *after = pairs->item(0)->text().toStdString();
      transfer->CmmMain[3]->click();  // Exit
    });
  });
  boxes->Type("Choose Tavora code", "{DOWN}{ENTER}");
  boxes->Answer("Save conversion file?", "No");
  boxes->Always("New Data Schedule Number", "Cancel");
  Press("{INSERT}");
  Settle(2500);
  boxes->ClearStanding();
  ASSERT_FALSE(before->empty()) << "the transfer window showed no code pair";
  EXPECT_EQ(boxes->Pending(), 0u) << "the double click did not open the code picker";
  EXPECT_NE(*after, *before) << "the pair kept its code: " << *after;
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace
}  // namespace apptest
