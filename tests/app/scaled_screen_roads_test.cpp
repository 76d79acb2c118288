// The program's largest windows on screens smaller than their design, as users have
// them: a 1280x1024 screen at a toolkit scale factor of 2, and a 1366x768 one whose
// desktop sets Xft.dpi 144. The Warnings window of the conversion (the demo client's
// abbreviated accounts converted in the next year, no number of employees keyed) and
// the transfer window widened by a mapped "Code (Other)" column must each lie within the
// screen's free area, title bar included, with every warning, label, list and button
// within reach, scrolled to where need be; so must the Database comparison with the
// master and the start and main windows on the way. No control of a window lies over
// another, and every caption is read whole where it stands or has its whole text at hand:
// the tree window, the iXBRL viewer under a long path, the page view of a page wider than
// the window, which scrolls across; so are the Configuration windows, and the letters and
// e-mail windows, the file picker under a long path, the print dialog and the Replace
// window, each of these last within the screen with its controls within reach. Each road
// runs in a copy of this test program on a private X desktop with a window manager; it
// is skipped, saying why, where no such desktop can be had. With
// TAVORA_ROAD_SHOTS naming a folder, a picture of the screen with each window is left
// there.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolTip>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "AppDriver.h"
#include "clientstore/forms/FBandR.h"
#include "clientstore/forms/MasterDBChks.h"
#include "core/Text.h"
#include "core/Files.h"
#include "formatting/AccountsScreens.h"
#include "ixbrl/forms/ConversionWindows.h"
#include "output/forms/PrintDialogForm.h"
#include "output/forms/FrmLEmail.h"
#include "output/forms/FrmLetter.h"
#include "listwin/forms/ListWindowForm.h"
#include "listwin/forms/Pickers.h"
#include "listwin/forms/UCB.h"
#include "platform/qt/QtWholeTextLabel.h"
#include "tagging/forms/ViewerForm.h"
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

// A control as the user sees it: the rectangle it draws on, in the window's pixels,
// within what its parents show of it.
struct ShownControl {
  QWidget* widget;
  QRect drawn;
};

std::string NameOf(const QWidget& w) {
  std::string text;
  if (auto* label = qobject_cast<const QLabel*>(&w)) text = label->text().toStdString();
  else if (auto* button = qobject_cast<const QAbstractButton*>(&w)) text = button->text().toStdString();
  else if (auto* face = dynamic_cast<const listwin::UCB*>(&w)) text = face->Caption();
  std::string name = w.metaObject()->className();
  if (!w.objectName().isEmpty()) name += " " + w.objectName().toStdString();
  if (!text.empty()) name += " \"" + text.substr(0, 60) + "\"";
  return name;
}

// What of its place a control draws on: a caption only its text, a check box or option
// its box and text, everything else its whole place.
QRect DrawnPart(const QWidget& w) {
  if (auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->frameShape() != QFrame::NoFrame || label->autoFillBackground() || label->pixmap().isNull() == false)
      return label->rect();
    if (label->text().isEmpty()) return {};
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
      return label->contentsRect();
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text()) & label->contentsRect();
  }
  if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w))
    return QRect(0, 0, std::min(w.sizeHint().width(), w.width()), w.height());
  return w.rect();
}

bool IsControl(const QWidget& w) {
  return qobject_cast<const QLabel*>(&w) || qobject_cast<const QAbstractButton*>(&w) ||
         qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
         qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
         qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QScrollBar*>(&w) ||
         dynamic_cast<const listwin::UCB*>(&w) != nullptr || w.findChildren<QWidget*>().isEmpty();
}

// Every control shown in `window`, each with what it draws on as far as its parents
// show it; containers (plain widgets, frames, scroll areas, the tree control) are
// looked into, controls are not.
void CollectShown(QWidget& window, QWidget& parent, std::vector<ShownControl>& out) {
  for (QObject* child : parent.children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow() || !w->isVisibleTo(&window)) continue;
    if (!IsControl(*w)) {
      CollectShown(window, *w, out);
      continue;
    }
    QRect drawn = DrawnPart(*w);
    if (drawn.isEmpty()) continue;
    drawn.translate(w->mapTo(&window, QPoint(0, 0)));
    for (QWidget* up = w->parentWidget(); up && up != &window; up = up->parentWidget())
      drawn &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
    drawn &= window.rect();
    if (!drawn.isEmpty()) out.push_back({w, drawn});
  }
}

std::string Where(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

// The tooltip of a caption shown cut holds its whole text, in lines the screen shows.
bool TooltipShowsWhole(platform::WholeTextLabel& label) {
  const QPoint middle = label.rect().center();
  QHelpEvent ask(QEvent::ToolTip, middle, label.mapToGlobal(middle));
  QApplication::sendEvent(&label, &ask);
  QApplication::processEvents();
  const QString tip = QToolTip::text();
  bool fits = QToolTip::isVisible() && !tip.isEmpty();
  const QFontMetrics metrics(QToolTip::font());
  for (const QString& line : tip.split('\n'))
    fits = fits && metrics.horizontalAdvance(line) <= label.screen()->availableGeometry().width();
  QToolTip::hideText();
  // The tooltip breaks the text at its own line breaks too.
  const QString whole = QString(label.text()).remove('\r').remove('\n');
  EXPECT_EQ(QString(tip).remove('\n').toStdString(), whole.toStdString()) << "the tooltip of the cut caption";
  return fits && QString(tip).remove('\n') == whole;
}

// No control of `window` lies over another, and every caption, button and box shows its
// text whole, unless the caption is one that keeps its whole text at hand (cut in the
// middle, the whole text its tooltip) or lies on a page that scrolls to it.
void ExpectControlsApartAndTextsWhole(QWidget& window, const std::string& name) {
  std::vector<ShownControl> shown;
  CollectShown(window, window, shown);
  EXPECT_FALSE(shown.empty()) << name << " shows no control";
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const QRect both = shown[i].drawn & shown[j].drawn;
      EXPECT_TRUE(both.isEmpty()) << name << ": " << NameOf(*shown[i].widget) << " at " << Where(shown[i].drawn)
                                  << " and " << NameOf(*shown[j].widget) << " at " << Where(shown[j].drawn)
                                  << " lie over each other";
    }
  for (const ShownControl& c : shown) {
    QWidget& w = *c.widget;
    const QFontMetrics metrics = w.fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(&w)) {
      if (label->text().isEmpty() || Qt::mightBeRichText(label->text()) || label->textFormat() == Qt::RichText) continue;
      // The room its text has: its own, as far as the controls it lies in show it (a page
      // that scrolls shows all of it in turn).
      QRect room = label->contentsRect();
      QRect seen = QRect(label->mapTo(&window, room.topLeft()), room.size());
      for (QWidget* up = label->parentWidget(); up && up != &window; up = up->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(up->parentWidget())) break;
        seen &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
      }
      room.setSize(seen.size());
      const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
      const QRect needs = metrics.boundingRect(QRect(room.topLeft(), QSize(room.width(), 100000)), flags, label->text());
      const bool whole = needs.width() <= room.width() && needs.height() <= room.height() + 1;
      auto* cut = dynamic_cast<platform::WholeTextLabel*>(label);
      const bool atHand = !whole && cut && TooltipShowsWhole(*cut);
      EXPECT_TRUE(whole || atHand) << name << ": the caption " << NameOf(w) << " needs " << needs.width() << "x"
                                   << needs.height() << " and has " << room.width() << "x" << room.height();
      // A caption the program has cut with an ellipsis holds its whole text in its tooltip.
      if (!cut && label->text().contains(QChar(0x2026)))
        EXPECT_FALSE(label->toolTip().isEmpty()) << name << ": the cut caption " << NameOf(w) << " has no tooltip";
    } else if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w)) {
      const auto* box = static_cast<QAbstractButton*>(&w);
      EXPECT_TRUE(box->sizeHint().width() <= w.width() && metrics.height() <= w.height())
          << name << ": " << NameOf(w) << " needs " << box->sizeHint().width() << "x" << metrics.height() << " and has "
          << w.width() << "x" << w.height();
    } else if (auto* button = qobject_cast<QPushButton*>(&w); button && !button->text().isEmpty()) {
      const int needs = metrics.horizontalAdvance(QString(button->text()).remove('&'));
      EXPECT_TRUE(needs + 4 <= w.width() && metrics.height() <= w.height())
          << name << ": the button " << NameOf(w) << " needs " << needs << "x" << metrics.height() << " and has "
          << w.width() << "x" << w.height();
    } else if (auto* list = qobject_cast<QComboBox*>(&w); list && !list->currentText().isEmpty()) {
      QStyleOptionComboBox option;
      option.initFrom(list);
      option.editable = list->isEditable();
      option.frame = list->hasFrame();
      const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
      const int needs = metrics.horizontalAdvance(list->currentText());
      EXPECT_LE(needs, field.width()) << name << ": the list " << NameOf(w) << " shows \""
                                      << list->currentText().toStdString() << "\" in " << field.width() << " of "
                                      << needs << " pixels";
    } else if (auto* face = dynamic_cast<listwin::UCB*>(&w)) {
      const int needs = metrics.horizontalAdvance(QString::fromStdString(face->Caption()).remove('&'));
      EXPECT_LE(needs + 4, w.width()) << name << ": the button " << NameOf(w) << " has no room for its caption";
    }
  }
}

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
    ExpectControlsApartAndTextsWhole(app->startWindow, "the start window");
    Press("{ENTER}");
    Settle(300);
    boxes->ClearStanding();
    ASSERT_TRUE(app->mainForm.isVisible()) << "the main window is not shown";
    ASSERT_EQ(app->client.ClientRef, "HARBOUR");
    WaitActive(app->mainForm);
    ExpectFrameOnScreen(app->mainForm, "the main window");
    ExpectControlsApartAndTextsWhole(app->mainForm, "the main window");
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
    ExpectControlsApartAndTextsWhole(window, window.windowTitle().toStdString());
    for (QWidget* w : window.findChildren<QWidget*>()) {
      // A window of its own (a tooltip the window has shown) is no control of it.
      if (!w->isVisibleTo(&window) || w->isWindow() || qobject_cast<QHeaderView*>(w)) continue;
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

// The FRS 102 tree window of the profit and loss's Turnover, opened from its Tag detail
// window and fitted to the screen: its Save and Close buttons stand clear of the tree
// control's captions, boxes and lists, and every caption is read whole.
TEST_P(ScaledScreenRoad, TheTreeWindowKeepsItsControlsApartAndTheirTextsWhole) {
  std::string why;
  if (!install.InstallTaxonomy(why)) GTEST_SKIP() << "No FRS 102 tree: " << why;
  if (!ClientOpenOnScaledDesktop()) return;
  int row = 0;
  tagging::TreeWindowForm* tree = OpenTurnoverInFrs102Tree(4, row, why);
  ASSERT_NE(tree, nullptr) << why;
  WaitActive(*tree);
  ExpectFrameOnScreen(*tree, "the tree window");
  Settle(300);
  PictureOfTheScreen(*tree, "tree");
  ExpectControlsApartAndTextsWhole(*tree, "the tree window");
  tree->CmmCancel->Click();
  Settle(100);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The iXBRL viewer of accounts converted in a client folder whose path is over 300
// characters long: the "File saved as" line stands clear of the Save button and keeps
// the whole path at hand, to be read in its tooltip and copied from its menu.
TEST_P(ScaledScreenRoad, TheViewerKeepsALongSavedPathAtHand) {
  std::string why;
  if (!install.InstallConversion("FRS102", why)) GTEST_SKIP() << "No conversion databases: " << why;
  // The client data path moved under three folders of long names.
  const std::string moved = install.folder.Root() + std::string(90, 'a') + "/" + std::string(90, 'b') + "/" +
                            std::string(90, 'c') + "/";
  fs::create_directories(moved);
  fs::rename(install.dataPath, moved + "Clients");
  const std::string cfg = install.programFolder + "CFG.TVR";
  std::string settings = core::ReadWholeFile(cfg);
  settings = moved + "Clients/" + settings.substr(settings.find('\r'));
  std::ofstream(cfg, std::ios::binary) << settings;
  install.dataPath = moved + "Clients/";
  if (!ClientOpenOnScaledDesktop()) return;
  OpenFormat("FRS102");
  ASSERT_NE(PageViewAt("FBS", "Stocks"), 0);
  AccountsOptionsAt(kOptionsIxbrlRow);
  Press("{ENTER}");
  Settle(500);
  tagging::ViewerWindow* viewer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* shown = dynamic_cast<tagging::ViewerWindow*>(w); shown && shown->isVisible()) viewer = shown;
  ASSERT_NE(viewer, nullptr) << "the viewer does not show the document";
  WaitActive(*viewer);
  ExpectFrameOnScreen(*viewer, "the iXBRL viewer");
  const QString saved = "File saved as: " + QString::fromUtf8(install.ClientFolder() + "31-03-2025XBRL.html");
  ASSERT_GT(saved.size(), 300);
  EXPECT_EQ(viewer->Label1->text(), saved);
  PictureOfTheScreen(*viewer, "viewer");
  ExpectControlsApartAndTextsWhole(*viewer, "the iXBRL viewer");
  auto* cut = dynamic_cast<platform::WholeTextLabel*>(viewer->Label1);
  ASSERT_NE(cut, nullptr) << "the line of the saved path shows only what fits";
  EXPECT_TRUE(TooltipShowsWhole(*cut));
  QApplication::clipboard()->clear();
  for (QAction* action : cut->actions())
    if (action->text() == "Copy") action->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), saved) << "the line's Copy";
  viewer->close();
  Settle(100);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The page view of the balance sheet, whose page is wider than the window on this screen:
// a scroll bar under the page, within the screen, clear of the page and of the labels
// under it; a click in it right of its slider scrolls the page across.
TEST_P(ScaledScreenRoad, ThePageViewOfAPageWiderThanItsWindowScrollsAcross) {
  if (!ClientOpenOnScaledDesktop()) return;
  OpenFormat("FRS102");
  ASSERT_NE(PageViewAt("FBS", "Stocks"), 0);
  const int slot = formatting::kPageViewSlot;
  auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
  ASSERT_TRUE(port && port->Form());
  listwin::ListWindowForm& view = *port->Form();
  const listwin::ScrollBarState& state = app->lists.Window(slot).hscl1;
  ASSERT_GT(state.max, state.min) << "the page is not wider than the window";
  QScrollBar* across = nullptr;
  for (QScrollBar* bar : view.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (bar->orientation() == Qt::Horizontal) across = bar;
  ASSERT_NE(across, nullptr);
  ASSERT_TRUE(across->isVisibleTo(&view)) << "no scroll bar under a page wider than the window (asked "
                                         << state.visible << " " << state.rect.height << ")";
  const QRect free = view.screen()->availableGeometry();
  const QRect bar = Global(*across, across->rect());
  EXPECT_TRUE(free.contains(bar)) << "the scroll bar at " << Where(bar) << " runs past the screen";
  EXPECT_TRUE(Global(view, view.rect()).contains(bar)) << "the scroll bar runs past the page view";
  PictureOfTheScreen(view, "pageview");
  ExpectControlsApartAndTextsWhole(view, "the page view");
  const QImage before = GridImage(slot);
  const int value = across->value();
  const QPoint right = across->mapToGlobal(QPoint(across->width() - across->height() * 2, across->height() / 2));
  SendMouse(QEvent::MouseButtonPress, right, Qt::LeftButton, 100000);
  SendMouse(QEvent::MouseButtonRelease, right, Qt::NoButton, 100080);
  Settle(200);
  EXPECT_GT(state.value, value) << "the click did not scroll the page";
  EXPECT_EQ(across->value(), state.value);
  EXPECT_NE(GridImage(slot), before) << "the page shows as before";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// File > Letters: the letters window, its lists, captions and buttons apart and read
// whole, within the screen.
TEST_P(ScaledScreenRoad, TheLettersWindowKeepsItsControlsApartAndTheirTextsWhole) {
  if (!ClientOpenOnScaledDesktop()) return;
  bool shown = false;
  boxes->Then("HARBOUR Letters", [&](QWidget& window) {
    shown = dynamic_cast<output::FrmLetter*>(&window) != nullptr;
    EXPECT_TRUE(shown) << "not the letters window";
    WaitActive(window);
    ExpectFrameOnScreen(window, "the letters window");
    PictureOfTheScreen(window, "letters");
    ExpectOnScreen(window);
    window.close();
  });
  Menu(C::FileLetters);
  Settle(300);
  EXPECT_TRUE(shown) << "no letters window";
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// File > Email, "Load template", and the file picker of its Add over a folder whose name
// runs long with no blank: the Email window, the e-mail form and the picker each keep
// their controls apart and their texts whole, the picker's path of folder and file read
// whole in the tooltip of its one line.
TEST_P(ScaledScreenRoad, TheEmailWindowsAndTheFilePickerKeepTheirControlsApartAndTheirTextsWhole) {
  if (!ClientOpenOnScaledDesktop()) return;
  const std::string longName = "Correspondence_" + std::string(110, 'x') + "_archive";
  const std::string folder = install.ClientFolder() + longName;
  fs::create_directories(folder);
  std::ofstream(folder + "/Reminder.pdf") << "%PDF-1.4\n";
  const std::string chosen = folder + "/Reminder.pdf";
  int seen = 0;
  boxes->Then("HARBOUR Email", [&](QWidget& window) {
    auto* letters = dynamic_cast<output::FrmLetter*>(&window);
    if (!letters) {
      ADD_FAILURE() << "not the Email window";
      window.close();
      return;
    }
    ++seen;
    WaitActive(window);
    ExpectFrameOnScreen(window, "the Email window");
    PictureOfTheScreen(window, "email");
    ExpectOnScreen(window);
    QMetaObject::invokeMethod(letters->Cmm[0], &QAbstractButton::click, Qt::QueuedConnection);
  });
  boxes->Then("Email Template", [&](QWidget& window) {
    auto* form = dynamic_cast<output::FrmLEmail*>(&window);
    if (!form) {
      ADD_FAILURE() << "not the e-mail form";
      window.close();
      return;
    }
    ++seen;
    WaitActive(window);
    ExpectFrameOnScreen(window, "the e-mail form");
    PictureOfTheScreen(window, "emailform");
    ExpectOnScreen(window);
    QMetaObject::invokeMethod(form->CmmAdd, &QAbstractButton::click, Qt::QueuedConnection);
  });
  boxes->Then("Enter source", [&](QWidget& window) {
    auto* picker = dynamic_cast<listwin::FilePath*>(&window);
    if (!picker) {
      ADD_FAILURE() << "not the file picker";
      window.close();
      return;
    }
    ++seen;
    WaitActive(*picker);
    ExpectFrameOnScreen(*picker, "the file picker");
    QListWidget& folders = *picker->Folders();
    const auto found = folders.findItems(QString::fromStdString(longName), Qt::MatchExactly);
    if (found.size() != 1) {
      ADD_FAILURE() << "the folder of the long name is not listed";
      picker->Cmd(2)->click();
      return;
    }
    folders.scrollToItem(found.front());
    ClickListRow(folders, folders.row(found.front()), 10000);
    QElapsedTimer clock;
    clock.start();
    while (picker->Files()->count() != 1 && clock.elapsed() < kDesktopPatienceMs) Settle(50);
    if (picker->Files()->count() == 1) ClickListRow(*picker->Files(), 0, 12000);
    clock.restart();
    while (picker->PathLabel()->text() != QString::fromStdString(chosen) && clock.elapsed() < kDesktopPatienceMs)
      Settle(50);
    EXPECT_EQ(picker->PathLabel()->text().toStdString(), chosen) << "the path label lacks the file clicked";
    Settle(300);
    PictureOfTheScreen(*picker, "picker");
    ExpectOnScreen(*picker);
    QMetaObject::invokeMethod(picker->Cmd(2), &QAbstractButton::click, Qt::QueuedConnection);
  });
  boxes->Then("Email Template", [&](QWidget& window) { window.close(); });
  Menu(C::FileEmail);
  Settle(300);
  EXPECT_EQ(seen, 3) << "not every window of the e-mail was reached";
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The print dialog of the accounts' "Print all": its printers, ranges and buttons apart
// and read whole, within the screen.
TEST_P(ScaledScreenRoad, ThePrintDialogKeepsItsControlsApartAndTheirTextsWhole) {
  if (!ClientOpenOnScaledDesktop()) return;
  OpenFormat("ACCTS");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(PageViewAt("PL", "Turnover"), 0);
  AccountsOptionsAt(kOptionsPrintAllRow);
  bool shown = false;
  boxes->Then(" Print", [&](QWidget& window) {
    auto* dialog = dynamic_cast<output::FWprint*>(&window);
    if (!dialog) {
      ADD_FAILURE() << "not the print dialog";
      window.close();
      return;
    }
    shown = true;
    WaitActive(window);
    ExpectFrameOnScreen(window, "the print dialog");
    PictureOfTheScreen(window, "print");
    ExpectOnScreen(window);
    dialog->PushCancel->Click();
  });
  Press("{ENTER}");
  Settle(300);
  EXPECT_TRUE(shown) << "no print dialog";
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// Edit > Find over the entries of a data schedule: the "Replace" window keeps its boxes,
// captions and buttons apart and read whole, within the screen.
TEST_P(ScaledScreenRoad, TheReplaceWindowKeepsItsControlsApartAndTheirTextsWhole) {
  if (!ClientOpenOnScaledDesktop()) return;
  Activate(schedules::kScheduleListSlot);
  OpenScheduleEntries("Bank receipts");
  ASSERT_FALSE(HasFatalFailure());
  Menu(C::EditFind);
  Settle(100);
  QWidget* replace = nullptr;
  QElapsedTimer clock;
  clock.start();
  while (!replace && clock.elapsed() < kDesktopPatienceMs) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "FrmRep" && w->isVisible()) replace = w;
    if (!replace) Settle(50);
  }
  ASSERT_NE(replace, nullptr) << "Edit > Find shows no \"Replace\" window";
  ExpectFrameOnScreen(*replace, "the Replace window");
  Settle(300);
  PictureOfTheScreen(*replace, "replace");
  ExpectOnScreen(*replace);
  replace->close();
  Settle(100);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// File > Configuration and its Font Set: each list window keeps its controls apart and
// its captions whole.
TEST_P(ScaledScreenRoad, TheConfigurationWindowsKeepTheirControlsApartAndTheirTextsWhole) {
  if (!ClientOpenOnScaledDesktop()) return;
  Menu(C::FileConfiguration);
  ASSERT_TRUE(IsOpen(shell::kConfigurationSlot)) << "no Configuration window";
  const auto check = [&](int slot, const std::string& name) {
    auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
    ASSERT_TRUE(port && port->Form()) << name << " has no window";
    Settle(300);
    PictureOfTheScreen(*port->Form(), name);
    ExpectControlsApartAndTextsWhole(*port->Form(), name);
  };
  check(shell::kConfigurationSlot, "the Configuration window");
  CursorTo(6);
  Press("{ENTER}");
  ASSERT_TRUE(IsOpen(shell::kSettingsSlot)) << "no Font Set window";
  check(shell::kSettingsSlot, "the Font Set window");
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// A restore from a backup in a folder whose name runs long with no blank, its files an
// hour older than the client's: the older-file window lies within the screen, its two
// paths cut in the middle with their whole texts at hand, its buttons apart and read
// whole; Cancel copies nothing.
TEST_P(ScaledScreenRoad, TheOlderFileWindowKeepsALongPathAtHand) {
  const std::string backup = fs::path(install.dataPath).parent_path().parent_path().string() + "/backups_" +
                             std::string(200, 'x') + "/HARBOUR/";
  if (OnScaledDesktop()) {
    fs::create_directories(fs::path(backup).parent_path().parent_path());
    fs::copy(install.ClientFolder(), backup);
    for (const auto& e : fs::directory_iterator(backup))
      if (e.is_regular_file()) fs::last_write_time(e.path(), e.last_write_time() - std::chrono::hours(1));
  } else {
    RunOnScaledDesktop();
    return;
  }
  const std::string before = core::ReadWholeFile(install.ClientFolder() + "L1CTL");
  StartProgram();
  boxes->Always("Connection problem");
  app->startWindow.ShowAndFocus();
  WaitActive(app->startWindow);
  bool shown = false;
  boxes->Then("Enter source drive and path", FolderTyped(backup));
  boxes->Answer("Client:  HARBOUR", "Yes");
  boxes->Then("older than the date of the destination file", [&](QWidget& window) {
    auto* older = dynamic_cast<clientstore::FBandR*>(&window);
    if (!older) {
      ADD_FAILURE() << "not the older-file window";
      window.close();
      return;
    }
    shown = true;
    WaitActive(window);
    ExpectFrameOnScreen(window, "the older-file window");
    PictureOfTheScreen(window, "olderfile");
    ExpectOnScreen(window);
    EXPECT_EQ(older->LabelS->text().toStdString().rfind(backup, 0), 0u) << "the source path is not the whole path";
    QMetaObject::invokeMethod(older->Cmm[4], &QAbstractButton::click, Qt::QueuedConnection);
  });
  boxes->Answer("Cancelled", "OK");
  app->launcher.RunBackupRestore(true);
  Settle(100);
  EXPECT_TRUE(shown) << "no older-file window";
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  EXPECT_EQ(core::ReadWholeFile(install.ClientFolder() + "L1CTL"), before);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledScreenRoad, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScaledScreen>& screen) { return std::string(screen.param.name); });

}  // namespace
}  // namespace apptest
