// The roads through the FRS 102 tree window, from a tag of the demo client's FRS 102
// format in the layout editor. They need the tree control's taxonomy database, which the
// importer builds from the public FRS 102 release; without the release they are skipped.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include "AppDriver.h"
#include "core/Encoding.h"
#include "core/Text.h"
#include "listwin/forms/UCB.h"

namespace apptest {
namespace {

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;
constexpr int kFigure = 4;  // the current year's figure column of the profit and loss layout

}  // namespace

// The registered office in FRS102's directors' report is marked by an address tag,
// which names no place in a tree: the Tag detail window shows it and leaves it in the
// cell, where the HTML accounts find it. No tree is needed for this road.
TEST_F(AppRoad, TagDetailKeepsTheRegisteredOfficeAddressTag) {
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  const int entry = FindRow(kContents, 1, "FDIRREP(");
  ASSERT_NE(entry, 0);
  CursorTo(entry);
  Press("{F9}");
  ASSERT_TRUE(IsOpen(kEditor));
  const std::string tagged = "[t9]" + std::string(1, core::kNotSign) + "#Address:Office";
  int row = 0;
  for (int r = 1; r <= app->lists.Slot(kEditor).LastRow() && row == 0; ++r)
    if (LayoutCell(r, 2).rfind("[t9]", 0) == 0) row = r;
  ASSERT_NE(row, 0) << "no registered office line";
  ASSERT_EQ(LayoutCell(row, 2), tagged);
  CursorTo(row);
  const size_t mark = boxes->seen.size();
  RightClickCursorRow(kEditor, 2);
  ASSERT_TRUE(app->tagLabsForm.isVisible()) << "no Tag detail window";
  ASSERT_FALSE(app->tagLabs.Captions().empty());
  EXPECT_EQ(app->tagLabs.Captions()[0], "Address:Office\r\n");
  EXPECT_EQ(boxes->TextsSince(mark), std::vector<std::string>{});
  EXPECT_EQ(LayoutCell(row, 2), tagged);
}

// The Turnover figure of FRS102's profit and loss account, tagged
// "Income statement\Turnover#uk-core_TurnoverRevenue#Y=CY#F", opened in the FRS 102 tree
// window from its Tag detail window.
class TreeWindowRoad : public AppRoad {
 protected:
  void SetUp() override {
    std::string why;
    if (!install.InstallTaxonomy(why)) GTEST_SKIP() << "No FRS 102 tree: " << why;
    StartProgram();
    OpenClient();
    tree = OpenTurnoverInFrs102Tree(kFigure, row, why);
    ASSERT_NE(tree, nullptr) << why;
    ASSERT_NE(StoredCell().find("uk-core_TurnoverRevenue"), std::string::npos) << StoredCell();
    tree->activateWindow();
    Settle(200);
  }

  // The cell's stored text, tags and all.
  std::string StoredCell() {
    listwin::KeptContract kept(app->lists);
    return app->layoutEditing.CellText(app->lists, row, kFigure);
  }

  tagging::TreeWindowForm* TreeWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<tagging::TreeWindowForm*>(w); form && form->isVisible()) return form;
    return nullptr;
  }

  QTreeWidget* ElementTree() { return tree->findChildren<QTreeWidget*>().value(0); }

  template <typename W>
  W* ChildWithText(const QString& text) {
    for (W* w : tree->findChildren<W*>())
      if (w->text() == text) return w;
    return nullptr;
  }

  // The currency list: the one list of the panel with the currency codes.
  QComboBox* CurrencyList() {
    for (QComboBox* list : tree->findChildren<QComboBox*>())
      if (list->findText("USD") >= 0) return list;
    return nullptr;
  }

  void Choose(const std::string& label, const std::string& element) { ChooseInTree(*tree, label, element); }

  void Press(listwin::UCB* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->Enabled()) << "\"" << button->Caption() << "\" is not enabled";
    button->Click();
    Settle(200);
  }
  using AppRoad::Press;

  int row = 0;
  tagging::TreeWindowForm* tree = nullptr;
};

TEST_F(TreeWindowRoad, FindsTheTagsElementSavesANewChoiceAndCloses) {
  QTreeWidgetItem* current = ElementTree()->currentItem();
  ASSERT_NE(current, nullptr) << "nothing is chosen in the tree";
  EXPECT_NE(current->text(0).indexOf("Turnover"), -1) << current->text(0).toStdString();
  Choose("Cost of sales", "core_CostSales");
  Press(tree->CmmSave);
  EXPECT_NE(StoredCell().find("uk-core_CostSales"), std::string::npos) << StoredCell();
  EXPECT_EQ(StoredCell().find("uk-core_TurnoverRevenue"), std::string::npos) << StoredCell();
  if ((tree = TreeWindow())) Press(tree->CmmCancel);
  EXPECT_EQ(TreeWindow(), nullptr) << "the tree window is still open";
}

// A reverse sign and a currency belong to the element they were set for: a shares
// element chosen after them is saved without either.
TEST_F(TreeWindowRoad, ReverseAndCurrencyOfOneElementAreNotSavedOnTheNext) {
  QCheckBox* reverse = ChildWithText<QCheckBox>("Reverse Tag");
  ASSERT_NE(reverse, nullptr);
  ASSERT_TRUE(reverse->isVisible() && reverse->isEnabled()) << "the monetary element shows no Reverse";
  reverse->click();
  ASSERT_TRUE(reverse->isChecked());
  QComboBox* currency = CurrencyList();
  ASSERT_TRUE(currency && currency->isVisible()) << "the monetary element shows no currency";
  currency->setCurrentIndex(currency->findText("USD"));
  Choose("Number of shares issued and fully paid", "core_NumberSharesIssuedFullyPaid");
  Press(tree->CmmSave);
  const std::string stored = StoredCell();
  EXPECT_NE(stored.find("uk-core_NumberSharesIssuedFullyPaid"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("S=-"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("C="), std::string::npos) << stored;
}

}  // namespace apptest
