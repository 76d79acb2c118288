// The tree windows' search as a user takes it: an element found by its label and its hit
// double-clicked is chosen as a click on its node chooses it, so the panel (tag, type,
// period, balance, currency, references) and the "Selectable Dimensions" show the hit's
// element, not the one shown before. On the FRS 102 tree from FRS102's turnover and on
// the UK-GAAP tree from ABBR's tangible fixed assets; each needs its public release
// imported and is skipped, naming the release, where the machine lacks it.

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "AppDriver.h"
#include "listwin/forms/UCB.h"

namespace apptest {
namespace {

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;
constexpr int kFigure = 4;  // the current year's figure column
constexpr const char* kNoLabel = "(no label)";

}  // namespace

class TreeSearchRoad : public AppRoad {
 protected:
  // What the window shows of the chosen element: the panel's texts and the member tree.
  struct Shown {
    std::vector<std::string> panel;    // the visible labels' texts, in the window's order
    std::vector<std::string> members;  // each member's text, indented by its level, "[x]" when ticked
    bool currency = false;             // the currency list is offered
    bool operator==(const Shown&) const = default;
  };

  tagging::TreeWindowForm* TreeWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<tagging::TreeWindowForm*>(w); form && form->isVisible()) return form;
    return nullptr;
  }

  // The element tree, the member tree and the hit list, in the control's design order.
  QTreeWidget* Elements() { return tree->findChildren<QTreeWidget*>().value(0); }
  QTreeWidget* Members() { return tree->findChildren<QTreeWidget*>().value(1); }
  QTreeWidget* Hits() { return tree->findChildren<QTreeWidget*>().value(2); }

  Shown Now() {
    Shown shown;
    for (QLabel* label : tree->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) shown.panel.push_back(label->text().toStdString());
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      const std::string text = item->text(0).trimmed().isEmpty() ? kNoLabel : item->text(0).toStdString();
      shown.members.push_back(std::string(2 * depth, ' ') + text +
                              (item->checkState(0) == Qt::Checked ? " [x]" : ""));
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < Members()->topLevelItemCount(); ++i) walk(Members()->topLevelItem(i), 0);
    for (QComboBox* list : tree->findChildren<QComboBox*>())
      if (list->findText("USD") >= 0) shown.currency = list->isVisible();
    return shown;
  }

  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  // Whether a member of the tree is named `text`, at any level, ticked or not.
  static bool Names(const std::vector<std::string>& members, const std::string& text) {
    return std::any_of(members.begin(), members.end(), [&](const std::string& member) {
      const std::size_t at = member.find_first_not_of(' ');
      return at != std::string::npos && (member.compare(at, std::string::npos, text) == 0 ||
                                         member.compare(at, std::string::npos, text + " [x]") == 0);
    });
  }

  // The element found as a user finds it: its label searched, the hit of its name
  // double-clicked.
  void Choose(const std::string& label, const std::string& element) {
    QLineEdit* search = tree->findChild<QLineEdit*>();
    QPushButton* find = nullptr;
    for (QPushButton* b : tree->findChildren<QPushButton*>())
      if (b->text() == "Search") find = b;
    ASSERT_TRUE(search && find);
    search->setText(QString::fromStdString(label));
    find->click();
    Settle();
    QTreeWidget* hits = Hits();
    ASSERT_NE(hits, nullptr);
    ASSERT_EQ(hits->columnCount(), 3);
    for (int i = 0; i < hits->topLevelItemCount(); ++i) {
      QTreeWidgetItem* hit = hits->topLevelItem(i);
      if (hit->text(1).toStdString() != element) continue;
      emit hits->itemDoubleClicked(hit, 0);
      Settle();
      return;
    }
    FAIL() << "no search hit " << element << " for \"" << label << "\"";
  }

  // The chosen node clicked in the element tree, as the user clicks it.
  void ClickChosenNode() {
    QTreeWidgetItem* node = Elements()->currentItem();
    ASSERT_NE(node, nullptr) << "no node is chosen";
    emit Elements()->itemClicked(node, 0);
    Settle();
  }

  // What a hit shows is what a click on its node shows.
  void ExpectAsAClick(const Shown& byHit) {
    ClickChosenNode();
    const Shown byClick = Now();
    EXPECT_EQ(byHit.panel, byClick.panel);
    EXPECT_EQ(byHit.members, byClick.members);
    EXPECT_EQ(byHit.currency, byClick.currency);
  }

  // The layout editor on `layout` of `format`, the cursor on the figure of the first row
  // whose figure holds `part`, and the Tag detail menu's entry `entry` taken there: the
  // tree window it opens.
  void OpenTree(const std::string& format, const std::string& layout, const std::string& part, int entry) {
    OpenFormat(format);
    const int contentsRow = FindRow(kContents, 1, layout + "(");
    ASSERT_NE(contentsRow, 0) << "no " << layout << " in " << format;
    CursorTo(contentsRow);
    Press("{F9}");
    ASSERT_TRUE(IsOpen(kEditor));
    int row = 0;
    for (int r = 1; r <= app->lists.Slot(kEditor).LastRow() && row == 0; ++r) {
      listwin::KeptContract kept(app->lists);
      if (app->layoutEditing.CellText(app->lists, r, kFigure).find(part) != std::string::npos) row = r;
    }
    ASSERT_NE(row, 0) << "no figure holding " << part;
    CursorTo(row);
    Press("{RIGHT " + std::to_string(kFigure - app->lists.Slot(kEditor).SlotCol) + "}");
    RightClickCursorRow(kEditor, kFigure);
    ASSERT_TRUE(app->tagLabsForm.isVisible()) << "no Tag detail window";
    QAction* item = app->tagLabsForm.mop[entry];
    ASSERT_TRUE(item && item->isVisible() && item->isEnabled()) << "Tag detail menu entry " << entry;
    item->trigger();
    Settle(300);
    tree = TreeWindow();
    ASSERT_NE(tree, nullptr) << "no tree window";
    tree->activateWindow();
    Settle(200);
    ASSERT_NE(Members(), nullptr);
    ASSERT_TRUE(Members()->isHeaderHidden() && Members()->columnCount() == 1) << "not the member tree";
  }

  tagging::TreeWindowForm* tree = nullptr;
};

// From turnover (monetary, a duration, a credit) to the number of shares issued, found
// by its label: the panel shows the shares element, its period and no currency, and the
// member tree its share classes, as a click on its node shows them.
TEST_F(TreeSearchRoad, Frs102HitShowsItsElementInThePanelAndItsMembers) {
  std::string why;
  if (!install.InstallTaxonomy(why)) GTEST_SKIP() << "No FRS 102 tree: " << why;
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(OpenTree("FRS102", "FPL", "uk-core_TurnoverRevenue", tagging::TagLabs::kFrs102Tree));
  const Shown before = Now();
  ASSERT_TRUE(Has(before.panel, "core_TurnoverRevenue")) << ::testing::PrintToString(before.panel);
  ASSERT_TRUE(before.currency);

  ASSERT_NO_FATAL_FAILURE(Choose("Number of shares issued and fully paid", "core_NumberSharesIssuedFullyPaid"));
  const Shown after = Now();
  EXPECT_TRUE(Has(after.panel, "core_NumberSharesIssuedFullyPaid")) << ::testing::PrintToString(after.panel);
  EXPECT_FALSE(Has(after.panel, "core_TurnoverRevenue")) << ::testing::PrintToString(after.panel);
  EXPECT_TRUE(Has(after.panel, "shares")) << ::testing::PrintToString(after.panel);
  EXPECT_TRUE(Has(after.panel, "Instant")) << ::testing::PrintToString(after.panel);
  EXPECT_FALSE(after.currency) << "a shares element offers a currency";
  EXPECT_NE(after.members, before.members);
  EXPECT_TRUE(Names(after.members, "Ordinary share class 1")) << ::testing::PrintToString(after.members);
  ExpectAsAClick(after);
}

// From tangible fixed assets (an instant) to turnover, found by its label: the panel
// shows turnover and its period, and the member tree its business segments, each member
// named, the common "not applicable" member ticked as the default.
TEST_F(TreeSearchRoad, UkGaapHitShowsItsElementInThePanelAndItsMembers) {
  std::string why;
  if (!install.InstallUkGaapTree(why)) GTEST_SKIP() << "No UK-GAAP tree: " << why;
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(
      OpenTree("ABBR", "ABS", "#uk-gaap_TangibleFixedAssets#Y=CY", tagging::TagLabs::kUkGaapTree));
  const Shown before = Now();
  ASSERT_TRUE(Has(before.panel, "uk-gaap_TangibleFixedAssets")) << ::testing::PrintToString(before.panel);
  ASSERT_TRUE(Has(before.panel, "Instant")) << ::testing::PrintToString(before.panel);

  ASSERT_NO_FATAL_FAILURE(Choose("Turnover / gross operating revenue", "uk-gaap_TurnoverGrossOperatingRevenue"));
  const Shown after = Now();
  EXPECT_TRUE(Has(after.panel, "uk-gaap_TurnoverGrossOperatingRevenue")) << ::testing::PrintToString(after.panel);
  EXPECT_FALSE(Has(after.panel, "uk-gaap_TangibleFixedAssets")) << ::testing::PrintToString(after.panel);
  EXPECT_TRUE(Has(after.panel, "Duration")) << ::testing::PrintToString(after.panel);
  EXPECT_NE(after.members, before.members);
  EXPECT_TRUE(Names(after.members, "Business segment 1")) << ::testing::PrintToString(after.members);
  // The common member that stands for no breakdown is named, and ticked as the default.
  EXPECT_TRUE(Has(after.members, "  Not applicable [default] [x]")) << ::testing::PrintToString(after.members);
  for (const std::string& member : after.members)
    EXPECT_EQ(member.find(kNoLabel), std::string::npos) << ::testing::PrintToString(after.members);
  ExpectAsAClick(after);

  // The window as the user sees it, the members unfolded and the stock exchanges
  // searched, kept where screenshots are asked for.
  if (const char* folder = std::getenv("TAVORA_SCREENSHOTS"); folder && *folder) {
    Members()->expandAll();
    tree->findChild<QLineEdit*>()->setText("Stock Exchange");
    for (QPushButton* b : tree->findChildren<QPushButton*>())
      if (b->text() == "Search") b->click();
    Settle(50);
    tree->grab().toImage().save(QString::fromStdString(std::string(folder) + "/uk-gaap-tree.png"));
  }
}

// The UK-GAAP tree's search reads the whole tree file: the member lists of the release
// (countries, currencies, stock exchanges, languages), headings the tree leaves out, are
// listed too, and "English" finds the language member. Double-clicked, a hit whose row
// the tree holds makes that row current; a member's hit leaves the window as it was.
TEST_F(TreeSearchRoad, UkGaapMembersLeftOutOfTheTreeAreListedAndTheirHitsChangeNothing) {
  std::string why;
  if (!install.InstallUkGaapTree(why)) GTEST_SKIP() << "No UK-GAAP tree: " << why;
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(
      OpenTree("ABBR", "ABS", "#uk-gaap_TangibleFixedAssets#Y=CY", tagging::TagLabs::kUkGaapTree));
  ASSERT_NO_FATAL_FAILURE(Choose("Turnover / gross operating revenue", "uk-gaap_TurnoverGrossOperatingRevenue"));
  QLineEdit* search = tree->findChild<QLineEdit*>();
  QPushButton* find = nullptr;
  for (QPushButton* b : tree->findChildren<QPushButton*>())
    if (b->text() == "Search") find = b;
  ASSERT_TRUE(search && find);
  auto current = [this] {
    QTreeWidgetItem* row = Elements()->currentItem();
    return row ? row->text(0).toStdString() : std::string("no row");
  };
  int members = 0, selected = 0;
  bool english = false;
  for (const char* text : {"English", "Language", "Stock exchange", "Pound Sterling"}) {
    search->setText(text);
    find->click();
    Settle();
    QTreeWidget* hits = Hits();
    ASSERT_NE(hits, nullptr);
    for (int i = 0; i < hits->topLevelItemCount(); ++i) {
      QTreeWidgetItem* hit = hits->topLevelItem(i);
      const std::string element = hit->text(1).toStdString();
      const bool member = element.rfind("uk-lang_", 0) == 0 || element.rfind("uk-exch_", 0) == 0 ||
                          element.rfind("uk-curr_", 0) == 0;
      english = english || element == "uk-lang_English";
      const std::string rowBefore = current();
      const Shown before = Now();
      emit hits->itemDoubleClicked(hit, 0);
      Settle();
      const std::string rowAfter = current();
      if (member) {
        ++members;
        EXPECT_EQ(rowAfter, rowBefore) << text << ": the member " << element;
        EXPECT_EQ(Now(), before) << text << ": the member " << element;
      } else if (rowAfter == hit->text(0).toStdString()) {
        ++selected;
      } else {
        // A heading the tree left out, not a member list's: it too changes nothing.
        EXPECT_EQ(rowAfter, rowBefore) << text << ": the hit " << element << " selects " << rowAfter;
      }
      ASSERT_EQ(Hits()->topLevelItemCount(), hits->topLevelItemCount()) << "the hits stay listed";
    }
  }
  EXPECT_TRUE(english) << "\"English\" does not list the language member";
  EXPECT_GT(members, 0) << "no member of the release's lists is listed";
  EXPECT_GT(selected, 0) << "no hit selects its row";
}

}  // namespace apptest
