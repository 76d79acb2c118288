// The program's largest windows on screens smaller than their design, as users have
// them: a 1280x1024 screen at a toolkit scale factor of 2, and a 1366x768 one whose
// desktop sets Xft.dpi 144. The Warnings window of the conversion (the demo client's
// abbreviated accounts converted in the next year, no number of employees keyed) and
// the transfer window widened by a mapped "Code (Other)" column must each lie within the
// screen's free area, title bar included, with every warning, label, list and button
// within reach, scrolled to where need be; so must the Database comparison with the
// master and the start and main windows on the way. Each road runs in a copy of this test program on a private X desktop with a
// window manager; it is skipped, saying why, where no such desktop can be had. With
// TAVORA_ROAD_SHOTS naming a folder, a picture of the screen with each window is left
// there.

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AppDriver.h"
#include "clientstore/forms/MasterDBChks.h"
#include "core/Text.h"
#include "ixbrl/forms/ConversionWindows.h"
#include "schedules/Transfer.h"
#include "schedules/forms/ExcelImport.h"
#include "support/BankWorkbook.h"
#ifdef TAVORA_SCALED_DESKTOP
#include "support/ScaledDesktop.h"
#endif

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

// The variable that tells the copy of the test program it runs on the scaled desktop.
constexpr const char* kOnScaledDesktop = "TAVORA_ON_SCALED_DESKTOP";

struct ScaledScreen {
  const char* name;
  const char* size;
  const char* scale;  // QT_SCALE_FACTOR; empty for none
  int xftDpi;         // 0 for none
};

const ScaledScreen kScreens[] = {{"Scale2At1280x1024", "1280x1024", "2", 0}, {"XftDpi144At1366x768", "1366x768", "", 144}};

void PrintTo(const ScaledScreen& screen, std::ostream* out) { *out << screen.name; }

QRect Global(const QWidget& w, const QRect& r) { return QRect(w.mapToGlobal(r.topLeft()), r.size()); }

class ScaledScreenRoad : public AppRoad, public ::testing::WithParamInterface<ScaledScreen> {
 protected:
  static bool OnScaledDesktop() { return std::getenv(kOnScaledDesktop) != nullptr; }

  // Runs this test in a copy of the program on a private desktop of the screen asked;
  // skipped, saying why, where none can be had.
  void RunOnScaledDesktop() {
#ifdef TAVORA_SCALED_DESKTOP
    const ScaledScreen& screen = GetParam();
    testsupport::ScaledDesktop desktop(screen.size, screen.xftDpi);
    if (desktop.display.empty()) GTEST_SKIP() << "no X desktop for a scaled screen: " << desktop.why;
    if (desktop.windowManager.empty())
      std::printf("no window manager on this machine: windows are checked without a title bar\n");
    const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const int status = desktop.Run({self, std::string("--gtest_filter=") + me->test_suite_name() + "." + me->name()},
                                   screen.scale, {std::string(kOnScaledDesktop) + "=1"});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the road failed on the scaled screen (above)";
#else
    GTEST_SKIP() << "the test program was built without the X library for a desktop of its own";
#endif
  }

  // Here, outside the scaled desktop: runs this test in a copy of the program there and
  // gives false. There: starts the program and opens the demo client, and gives whether
  // that went well.
  bool ClientOpenOnScaledDesktop() {
    if (!OnScaledDesktop()) {
      RunOnScaledDesktop();
      return false;
    }
    StartProgram();
    OpenClientOnDesktop();
    return !HasFatalFailure();
  }

  // With TAVORA_ROAD_SHOTS naming a folder, a picture of the screen showing `window`,
  // saved there as "<name>-<screen>.png".
  void PictureOfTheScreen(QWidget& window, const std::string& name) {
    const char* shots = std::getenv("TAVORA_ROAD_SHOTS");
    if (!shots || !*shots) return;
    fs::create_directories(shots);
    window.screen()->grabWindow(0).save(
        QString::fromStdString(std::string(shots) + "/" + name + "-" + GetParam().name + ".png"));
  }

  // OpenClient on a real display.
  void OpenClientOnDesktop() {
    boxes->Always("Connection problem");
    TypeWhenActive("Enter Client Reference", "HARBOUR{ENTER}");
    app->startWindow.ShowAndFocus();
    WaitActive(app->startWindow);
    ExpectFrameOnScreen(app->startWindow, "the start window");
    Press("{ENTER}");
    Settle(300);
    boxes->ClearStanding();
    ASSERT_TRUE(app->mainForm.isVisible()) << "the main window is not shown";
    ASSERT_EQ(app->client.ClientRef, "HARBOUR");
    WaitActive(app->mainForm);
    ExpectFrameOnScreen(app->mainForm, "the main window");
  }

  // Whether the rectangle `r` of `w` (a control of `window`) can be brought into view:
  // each of its corners, the window's page scrolled to it where it has one, lies within
  // the window's view, the window and the screen's free area. Says what is out of reach.
  void ExpectReachable(QWidget& window, QWidget& w, const QRect& r, const std::string& what) {
    const QRect free = window.screen()->availableGeometry();
    auto* area = window.findChild<QScrollArea*>();
    const QRect inner = r.adjusted(1, 1, -1, -1);
    for (const QPoint corner : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
      if (area && area->widget()) {
        const QPoint onPage = w.mapTo(area->widget(), corner);
        area->ensureVisible(onPage.x(), onPage.y(), 1, 1);
        QApplication::processEvents();
      }
      const QPoint at = w.mapToGlobal(corner);
      const bool seen = free.contains(at) && Global(window, window.rect()).contains(at) &&
                        (!area || Global(*area->viewport(), area->viewport()->rect()).contains(at));
      EXPECT_TRUE(seen) << what << ": its point " << at.x() << "," << at.y() << " is out of reach on the screen "
                        << free.width() << "x" << free.height() << "+" << free.x() << "+" << free.y();
    }
  }

  // The window's frame, title bar included, lies within the screen's free area, where
  // the display shows it: the toolkit's own geometry holds what the program asked for
  // before the window manager has done it, which on a loaded machine takes a while.
  void ExpectFrameOnScreen(QWidget& window, const std::string& name) {
    const QRect free = window.screen()->availableGeometry();
    QWindow* shown = window.windowHandle();
    ASSERT_NE(shown, nullptr) << name << " has no window on the display";
    auto settled = [&] { return shown->geometry() == window.geometry() && free.contains(shown->frameGeometry()); };
    QElapsedTimer clock;
    clock.start();
    Settle(100);
    while (!settled() && clock.elapsed() < kDesktopPatienceMs) Settle(50);
    const QRect frame = shown->frameGeometry(), asked = window.frameGeometry();
    EXPECT_TRUE(free.contains(frame)) << name << ": its frame " << frame.width() << "x" << frame.height() << "+"
                                      << frame.x() << "+" << frame.y() << " (asked " << asked.width() << "x"
                                      << asked.height() << "+" << asked.x() << "+" << asked.y()
                                      << ") runs past the screen's free area " << free.width() << "x" << free.height()
                                      << "+" << free.x() << "+" << free.y();
  }

  // The window lies within the screen, and its controls with text or rows shown are
  // within reach.
  void ExpectOnScreen(QWidget& window) {
    ExpectFrameOnScreen(window, window.windowTitle().toStdString());
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&window) || qobject_cast<QHeaderView*>(w)) continue;
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        ExpectReachable(window, *w, w->rect(), "the button \"" + button->text().toStdString() + "\"");
      } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
        ExpectReachable(window, *w, w->rect(), "the text \"" + label->text().toStdString() + "\"");
      } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        for (int row = 0; row < table->rowCount(); ++row) {
          QTableWidgetItem* item = table->item(row, 0);
          if (!item) continue;
          table->scrollToItem(item);
          QApplication::processEvents();
          ExpectReachable(window, *table->viewport(), table->visualItemRect(item),
                          "the line \"" + item->text().toStdString() + "\"");
        }
      } else if (qobject_cast<QListWidget*>(w)) {
        ExpectReachable(window, *w, w->rect(), "the list " + w->objectName().toStdString() + " under \"" +
                                                   ListHeading(window, *w) + "\"");
      }
    }
  }

  // The text of the heading just above list `list` of the transfer window.
  static std::string ListHeading(QWidget& window, QWidget& list) {
    for (QLabel* label : window.findChildren<QLabel*>())
      if (label->parentWidget() == list.parentWidget() && label->geometry().bottom() < list.y() &&
          label->geometry().bottom() >= list.y() - 4 && label->x() == list.x())
        return core::Trim(label->text().toStdString());
    return "";
  }
};

// The Warnings window of the abbreviated accounts converted in the next year, whose
// number of employees is not keyed: the warning of it, the note under the list and the
// buttons are within reach, and the window within the screen.
TEST_P(ScaledScreenRoad, TheWarningsWindowLiesWithinTheScreen) {
  std::string why;
  if (!install.InstallConversion("ABBR", why)) GTEST_SKIP() << "No conversion databases: " << why;
  if (!ClientOpenOnScaledDesktop()) return;
  Menu(C::FileSave);
  // File > Year-end > Next with the date proposed and opening balances made.
  TypeWhenActive("Enter new year-end date", "{ENTER}");
  boxes->Always("Create opening balances", "Yes");
  Menu(C::YearNext);
  ASSERT_EQ(app->client.YearCode, "310326");
  boxes->ClearStanding();
  bool shown = false;
  boxes->Then("correct these warnings", [&](QWidget& window) {
    auto* warnings = dynamic_cast<ixbrl::forms::FrmDuplicates*>(&window);
    ASSERT_NE(warnings, nullptr) << "not the Warnings window";
    shown = true;
    bool employees = false;
    for (int row = 0; row < warnings->TDBTagged->rowCount(); ++row)
      employees = employees || warnings->TDBTagged->item(row, 0)->text().contains("mployees");
    EXPECT_TRUE(employees) << "no warning of the number of employees";
    ExpectOnScreen(window);
    PictureOfTheScreen(window, "warnings");
    warnings->CmdClose->click();
  });
  OpenFormat("ABBR");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(PageViewAt("ABS", "Stocks"), 0);
  ConvertToIxbrl();
  EXPECT_TRUE(shown) << "no Warnings window";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The transfer window over a bank workbook, the client's code pairs kept from before,
// "Code (Other)" mapped to its code column: the window widens to show the code-mapping
// lists, and stays within the screen with those lists, the source rows and every button
// within reach.
TEST_P(ScaledScreenRoad, TheTransferWindowWidenedByAMappedCodeLiesWithinTheScreen) {
  if (!ClientOpenOnScaledDesktop()) return;
  {
    std::ofstream out(install.ClientFolder() + "Bank.xlsx", std::ios::binary);
    out << testsupport::BankWorkbook(testsupport::BankRow(1, 7001, "100", "Rent") +
                                     testsupport::BankRow(2, 7002, "-100", "Sales"));
  }
  // The client's mappings: the amount and narrative columns, no code column yet, and the
  // workbook's two codes paired with the demo's code 4.
  {
    const char* fields[] = {"", "", "", " 3", "", "", " -", "", " 4", "", ""};
    std::ofstream out(install.ClientFolder() + "ExcelToTavora", std::ios::binary);
    out << " 11\r\n";
    for (const char* field : fields) out << field << "\r\n";
    out << " 2\r\n7001\tRent\r\n 4\r\n7002\tSales\r\n 4\r\n";
  }
  // Journals 98 inserted from the workbook's whole used range.
  const int row = FindRow(schedules::kScheduleListSlot, 1, "Year-end journals");
  ASSERT_NE(row, 0);
  CursorTo(row);
  TypeWhenActive("New Data Schedule Number", "98{ENTER}");
  TypeWhenActive("Choose from the following", "{DOWN}{ENTER}");  // "Highlighted area from Excel"
  TypeWhenActive("Choose Excel file", "{ENTER}");
  TypeWhenActive("Range to transfer", "{ENTER}");
  bool widened = false;
  boxes->Then("", [&](QWidget& window) {
    auto* form = dynamic_cast<schedules::ExcelImport*>(&window);
    ASSERT_NE(form, nullptr) << "not the transfer window";
    Settle(300);
    const int narrow = form->frameGeometry().width();
    form->List2->setCurrentRow(schedules::kFieldOtherCode);
    ASSERT_NE(form->List3->item(1), nullptr) << "no code column";
    emit form->List3->itemClicked(form->List3->item(1));
    Settle(100);
    widened = form->List5->isVisible() && form->List5->count() > 0;
    EXPECT_TRUE(widened) << "the code-mapping lists are not shown";
    EXPECT_GT(form->frameGeometry().width(), narrow) << "the window did not widen";
    ExpectOnScreen(window);
    PictureOfTheScreen(window, "transfer");
    form->CmmMain[3]->click();  // Exit
  });
  boxes->Always("Save conversion file?", "No");
  boxes->Always("New Data Schedule Number", "Cancel");
  Press("{INSERT}");
  Settle(300);
  boxes->ClearStanding();
  EXPECT_TRUE(widened) << "no transfer window widened";
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// Database > Compare with master: the comparison window, whose design and row of six
// buttons are wider than the scaled screen, stays within it with every row and button
// within reach. The demo's formats name no master client: the open format is given the
// client itself, so that every row compares the same.
TEST_P(ScaledScreenRoad, TheDatabaseComparisonWithTheMasterLiesWithinTheScreen) {
  if (!ClientOpenOnScaledDesktop()) return;
  OpenFormat("ABBR");
  ASSERT_FALSE(HasFatalFailure());
  formatting::FormattingState& f = app->formatting;
  ASSERT_GT(f.CurrentFormat, 0);
  f.Formats.at(static_cast<size_t>(f.CurrentFormat)).MasterClient = "HARBOUR ";
  bool shown = false;
  boxes->Then("Database checks", [&](QWidget& window) {
    auto* form = dynamic_cast<clientstore::MasterDBChksForm*>(&window);
    ASSERT_NE(form, nullptr) << "not the comparison window";
    shown = true;
    EXPECT_GT(form->Grid->rowCount(), 0);
    ExpectOnScreen(window);
    PictureOfTheScreen(window, "masterdb");
    form->Exit->click();
  });
  Menu(C::DbCompare);
  EXPECT_TRUE(shown) << "no comparison window";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledScreenRoad, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScaledScreen>& screen) { return std::string(screen.param.name); });

}  // namespace
}  // namespace apptest
