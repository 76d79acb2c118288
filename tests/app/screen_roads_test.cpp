// The screens a user reads all day, on the demo client: every text shows whole where the
// window has room, and the windows propose and say what the user needs next. When
// TAVORA_SCREENSHOTS names a folder, each road also saves what the user saw there.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AppDriver.h"
#include "clientstore/forms/DataPath.h"
#include "core/Text.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListWindow.h"
#include "listwin/RowPainter.h"
#include "listwin/forms/ListWindowForm.h"
#include "listwin/forms/Pickers.h"
#include "tagging/forms/TagLabsForm.h"
#include "tagging/forms/TreeWindowForm.h"
#include "output/forms/PrintDialogForm.h"
#include "platform/qt/QtPlatform.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kSettings = shell::kSettingsSlot;
constexpr int kConfiguration = shell::kConfigurationSlot;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kPages = formatting::kPageViewSlot;

// What the user sees, saved as name.png in the folder TAVORA_SCREENSHOTS names.
void Shot(QWidget& window, const std::string& name) {
  const char* folder = std::getenv("TAVORA_SCREENSHOTS");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  window.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// A label shows its whole text.
void ExpectWhole(const QLabel& label, const std::string& what) {
  const int needed = label.fontMetrics().horizontalAdvance(label.text());
  EXPECT_LE(needed, label.contentsRect().width()) << what << " \"" << label.text().toStdString() << "\" is cut";
}

}  // namespace

class ScreenRoad : public AppRoad {
 protected:
  // Every cell text of the list window of slot s, drawn in the data font with a blank
  // before it, ends inside its column.
  void ExpectCellsFit(int slot) {
    auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
    ASSERT_TRUE(port && port->Form()) << "no window in slot " << slot;
    platform::Surface& grid = port->GridSurface();
    grid.SetFont(listwin::FontSpecOf(app->program.fonts.FontSets.at(1)));
    const int space = grid.TextWidth(" ");
    const listwin::SlotTables& t = app->lists.Slot(slot);
    for (int r = 1; r <= t.SlotRowCount; ++r)
      for (int c = 1; c <= t.SlotColCount; ++c) {
        const std::string text = core::TrimRight(Cell(slot, r, c));
        if (text.empty() || t.Width(c) <= 0) continue;
        EXPECT_LE(space + grid.TextWidth(text), t.Width(c))
            << Caption(slot) << " row " << r << " column " << c << " \"" << text << "\" runs past its column";
      }
  }

  // The list window of slot s: its frame with the title bar, as the user sees it.
  QWidget& Frame(int slot) {
    auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
    return *port->Form()->Outer();
  }

  // The status labels of the list window of slot s that show a text.
  std::vector<QLabel*> StatusLabels(int slot) {
    std::vector<QLabel*> labels;
    auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
    for (QLabel* label : port->Form()->findChildren<QLabel*>())
      if (label->isVisible() && label->frameShape() == QFrame::Panel && !label->text().trimmed().isEmpty())
        labels.push_back(label);
    return labels;
  }

  // The title bar of the list window of slot s holds its whole caption.
  void ExpectWholeTitle(int slot) {
    auto* sub = qobject_cast<QMdiSubWindow*>(&Frame(slot));
    ASSERT_NE(sub, nullptr);
    const QString title = sub->windowTitle();
    // The title bar's own buttons and margins take about three buttons' room.
    const int room = sub->width() - 3 * sub->style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, sub) - 16;
    EXPECT_LE(sub->fontMetrics().horizontalAdvance(title), room) << "the title \"" << title.toStdString()
                                                                   << "\" is elided";
  }
};

// File > Configuration, then its row "Edit current Font Set": the font names, the
// descriptions and the client data path each show whole beside the next column.
TEST_F(ScreenRoad, ConfigurationAndFontSetShowEveryTextWhole) {
  StartProgram();
  OpenClient();
  Menu(C::FileConfiguration);
  ASSERT_TRUE(IsOpen(kConfiguration)) << "no Configuration window";
  EXPECT_EQ(core::TrimRight(Cell(kConfiguration, 1, 2)), install.dataPath);
  ExpectCellsFit(kConfiguration);
  ExpectWholeTitle(kConfiguration);
  Shot(app->mainForm, "configuration");

  CursorTo(6);
  Press("{ENTER}");
  ASSERT_TRUE(IsOpen(kSettings)) << "no Font Set window";
  ASSERT_EQ(Caption(kSettings), "Font Set 1");
  ExpectCellsFit(kSettings);
  ExpectWholeTitle(kSettings);
  Shot(app->mainForm, "font-set");
}

// The page view's status strip names the section under the cursor and its layout.
TEST_F(ScreenRoad, PageViewStatusStripShowsTheSectionWhole) {
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  ExpectWholeTitle(kContents);
  for (const char* layout : {"COVER", "BS", "NOTES"}) {
    const int entry = FindRow(kContents, 1, std::string(layout) + "(");
    ASSERT_NE(entry, 0) << layout;
    Activate(kContents);
    CursorTo(entry);
    Press("{ENTER}");
    Settle(100);
    ASSERT_EQ(ActiveSlot(), kPages);
    const std::vector<QLabel*> labels = StatusLabels(kPages);
    ASSERT_GE(labels.size(), 2u) << "no section labels for " << layout;
    for (QLabel* label : labels) ExpectWhole(*label, "a status label");
    for (size_t i = 0; i + 1 < labels.size(); ++i)
      for (size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(labels[i]->geometry().intersects(labels[j]->geometry()))
            << labels[i]->text().toStdString() << " overlaps " << labels[j]->text().toStdString();
    ExpectWholeTitle(kPages);
    Shot(app->mainForm, std::string("page-view-") + layout);
  }
}

// A second format's page view opens at its own first page, wherever the first
// format's page view was left: from its Format Contents, and by Accounts > Pages.
class SecondFormat : public ScreenRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondFormat, ItsPageViewOpensAtItsFirstPage) {
  const bool byMenu = GetParam();
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  ASSERT_NE(PageViewAt("BS", "Stocks"), 0);
  Press("{PGDN 8}");
  ASSERT_GT(CursorRow(kPages), 100) << "the ACCTS page view did not move down";

  OpenFormat("FRS102");
  EXPECT_EQ(CursorRow(kContents), 1) << "the Format Contents opened at another format's entry";
  if (byMenu) Menu(C::AccountsPages);
  else Press("{ENTER}");
  Settle(200);
  ASSERT_EQ(ActiveSlot(), kPages);
  const listwin::SlotTables& t = app->lists.Slot(kPages);
  EXPECT_EQ(app->formatting.FormatName, "FRS102");
  EXPECT_EQ(CursorRow(kPages), 1) << "the page view opened at another format's row";
  EXPECT_EQ(t.SlotTopRow, 1) << "the page view is scrolled away from its first page";
  Shot(app->mainForm, byMenu ? "page-view-second-format-by-menu" : "page-view-second-format");
}

INSTANTIATE_TEST_SUITE_P(Ways, SecondFormat, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& way) {
                           return std::string(way.param ? "AccountsPages" : "FormatContents");
                         });

// Backup from the start window: the folder step proposes the folder that holds the
// client data path until a backup folder has been chosen.
TEST_F(ScreenRoad, BackupProposesTheFolderOfTheClientDataPath) {
  StartProgram();
  ASSERT_EQ(app->program.settings.BackupPath, "C:");
  std::string proposed;
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  boxes->Then("Enter destination path", [&](QWidget& window) {
    auto* picker = dynamic_cast<clientstore::DataPath*>(&window);
    ASSERT_NE(picker, nullptr);
    proposed = platform::FromQt(picker->Text1->text());
    Shot(window, "backup-folder");
    picker->CmdCancel->click();
  });
  boxes->Answer("Enter Client Reference", "Cancel");  // asked again after the folder step
  app->launcher.RunBackupRestore(false);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u);
  const std::string parent = std::filesystem::path(install.dataPath).parent_path().parent_path().string() + "/";
  EXPECT_EQ(proposed, parent);
}

// In the backup's folder chooser, as in every list, a click on the folder already
// selected opens it, as Enter and a double click do; a click on another only selects it.
TEST_F(ScreenRoad, AClickOnTheSelectedFolderOfTheChooserOpensIt) {
  StartProgram();
  const std::filesystem::path data = std::filesystem::path(install.dataPath).parent_path();
  const std::string parent = data.parent_path().string() + "/";
  std::string selected, opened;
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  boxes->Then("Enter destination path", [&](QWidget& window) {
    auto* picker = dynamic_cast<clientstore::DataPath*>(&window);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(platform::FromQt(picker->Text1->text()), parent);
    const auto found = picker->Dir1->findItems(QString::fromStdString(data.filename().string()), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const int row = picker->Dir1->row(found.front());
    ClickListRow(*picker->Dir1, row, 10000);
    selected = platform::FromQt(picker->Text1->text());
    ClickListRow(*picker->Dir1, row, 12000);
    opened = platform::FromQt(picker->Text1->text());
    picker->CmdCancel->click();
  });
  boxes->Answer("Enter Client Reference", "Cancel");
  app->launcher.RunBackupRestore(false);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_EQ(selected, parent) << "a click on a folder not selected did more than select it";
  EXPECT_EQ(opened, data.string()) << "a click on the selected folder did not open it";
}

// Printing the accounts to the "PDF file" printer: the Complete box names the file.
TEST_F(ScreenRoad, ThePrintCompleteBoxNamesThePdfFile) {
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  ASSERT_NE(PageViewAt("BS", "Stocks"), 0);
  Press("{F4}");
  ASSERT_EQ(Caption(1), "Accounts Options");
  ExpectWholeTitle(1);
  Shot(app->mainForm, "accounts-options");
  CursorTo(4);  // "Print current page"
  boxes->Then("", [](QWidget& window) {
    auto* dialog = dynamic_cast<output::FWprint*>(&window);
    ASSERT_NE(dialog, nullptr) << "not the print dialog";
    dialog->PushPrint->Click();
  });
  std::string shown;
  boxes->Then("Complete", [&](QWidget& window) {
    Shot(window, "print-complete");
    for (QLabel* label : window.findChildren<QLabel*>()) shown += platform::FromQt(label->text());
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
      if (b->text().remove('&') == "OK") QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
  });
  Press("{ENTER}");
  Settle(300);
  EXPECT_EQ(boxes->Pending(), 0u);
  const std::string pdf = install.ClientFolder() + "ACCTS.pdf";
  EXPECT_TRUE(std::filesystem::exists(pdf)) << pdf;
  EXPECT_NE(shown.find(pdf), std::string::npos) << "the box says: " << shown;
}


// The FRS 102 tree window opened from the Turnover figure's Tag detail window: the
// panel's captions ("Balance:") show whole, clear of the values beside them.
TEST_F(ScreenRoad, TheTreePanelsCaptionsShowWhole) {
  std::string why;
  if (!install.InstallTaxonomy(why)) GTEST_SKIP() << "No FRS 102 tree: " << why;
  StartProgram();
  OpenClient();
  constexpr int kFigure = 4;  // the current year's figure column
  int row = 0;
  QWidget* tree = OpenTurnoverInFrs102Tree(kFigure, row, why);
  ASSERT_NE(tree, nullptr) << why;
  Settle(200);
  int captions = 0;
  for (QLabel* caption : tree->findChildren<QLabel*>()) {
    const QString text = caption->text();
    if (!text.endsWith(':') || !caption->isVisible()) continue;
    ++captions;
    ExpectWhole(*caption, "a caption");
    // The value on the caption's row starts clear of it.
    for (QLabel* other : caption->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      const int middle = other->geometry().center().y();
      if (other == caption || !other->isVisible() || other->text().isEmpty() || other->x() < caption->x() ||
          middle < caption->y() || middle > caption->geometry().bottom())
        continue;
      EXPECT_GT(other->x(), caption->geometry().right()) << text.toStdString() << " is drawn over "
                                                         << other->text().toStdString();
    }
  }
  EXPECT_GE(captions, 4) << "the panel's captions were not found";
  // The choices ("Current Year", "Previous Year", "Reverse Tag") show whole, none
  // drawn over the next.
  std::vector<QAbstractButton*> choices;
  for (QAbstractButton* b : tree->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isCheckable() && !b->text().isEmpty()) choices.push_back(b);
  for (QAbstractButton* b : choices) {
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " is cut";
    for (QAbstractButton* other : choices)
      if (other != b && other->parentWidget() == b->parentWidget()) {
        EXPECT_FALSE(other->geometry().intersects(b->geometry()))
            << b->text().toStdString() << " overlaps " << other->text().toStdString();
      }
  }
  Shot(*tree, "tree-window");
}


// Insert on the List of Data Schedules with a CSV file in the client folder: the choice
// of how to fill the new schedule shows its prompt and options whole.
TEST_F(ScreenRoad, TheChoiceListShowsItsPromptWhole) {
  std::ofstream(install.ClientFolder() + "bank.csv") << "01/04/2024,100,Opening\r\n";
  StartProgram();
  OpenClient();
  const int slot = schedules::kScheduleListSlot;
  const int row = FindRow(slot, 1, "Year-end journals");
  ASSERT_NE(row, 0);
  CursorTo(row);
  bool seen = false;
  boxes->Then("New Data Schedule Number", [this](QWidget& bar) {
    Shot(bar, "prompt-bar");
    for (QLabel* label : bar.findChildren<QLabel*>())
      if (label->isVisible() && !label->wordWrap()) ExpectWhole(*label, "the prompt bar's text");
    listwin::SendKeystrokes(app->keys, "98{ENTER}", false);
  });
  boxes->Then("Choose from the following", [&](QWidget& window) {
    seen = true;
    auto* list = dynamic_cast<listwin::Flist*>(&window);
    ASSERT_NE(list, nullptr) << "not the choice list";
    ExpectWhole(*list->Prompt(), "the choice list's prompt");
    EXPECT_GT(list->OkButton()->x(), list->Prompt()->geometry().right()) << "the prompt runs under the buttons";
    Shot(window, "choice-list");
    QMetaObject::invokeMethod(&window, [&window] { static_cast<QDialog&>(window).reject(); }, Qt::QueuedConnection);
  });
  boxes->Answer("New Data Schedule Number", "Cancel");  // asked again once the choice is cancelled
  Press("{INSERT}");
  Settle(200);
  EXPECT_TRUE(seen) << "no choice list";
}

}  // namespace apptest
