// The older tree windows in the program, from the demo client's formats as a user opens
// them: the UK-GAAP tree from ABBR's balance sheet layout, where its tag is changed and
// then filed by F4 > iXBRL; and the two detailed profit-and-loss trees, which say that
// their taxonomy is not imported (the demo has no detailed release). The UK-GAAP road
// needs the databases and tree file imported from the public UK-GAAP 2009-09-01
// release, and is skipped, naming the release, where the machine lacks it.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/Text.h"
#include "listwin/forms/UCB.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kFigure = 4;     // the current year's figure column
constexpr int kIxbrlRow = 8;   // the Accounts Options row "iXBRL"
constexpr const char* kNotImported = "taxonomy is not imported";

}  // namespace

class OlderTreeRoad : public AppRoad {
 protected:
  // The layout editor on `layout` of `format`, the cursor on the first row whose cell in
  // column col holds `part` (stored text, tags and all); that row, 0 for none.
  int EditorRowHolding(const std::string& format, const std::string& layout, int col, const std::string& part) {
    OpenFormat(format);
    const int entry = FindRow(kContents, 1, layout + "(");
    if (entry == 0) return 0;
    CursorTo(entry);
    Press("{F9}");
    if (!IsOpen(kEditor)) return 0;
    for (int r = 1; r <= app->lists.Slot(kEditor).LastRow(); ++r) {
      if (StoredCell(r, col).find(part) == std::string::npos) continue;
      CursorTo(r);
      return r;
    }
    return 0;
  }

  std::string StoredCell(int row, int col) {
    listwin::KeptContract kept(app->lists);
    return app->layoutEditing.CellText(app->lists, row, col);
  }

  // Right-click on the cursor row's cell in column col, then the Tag detail menu's entry
  // `entry`: the tree window it opens, or null.
  tagging::TreeWindowForm* OpenTree(int col, int entry) {
    const int move = col - app->lists.Slot(kEditor).SlotCol;
    if (move != 0) Press(std::string(move > 0 ? "{RIGHT " : "{LEFT ") + std::to_string(std::abs(move)) + "}");
    RightClickCursorRow(kEditor, col);
    EXPECT_TRUE(app->tagLabsForm.isVisible()) << "no Tag detail window";
    QAction* item = app->tagLabsForm.mop[entry];
    EXPECT_TRUE(item && item->isVisible() && item->isEnabled()) << "Tag detail menu entry " << entry << " not offered";
    if (!item || !item->isVisible() || !item->isEnabled()) return nullptr;
    item->trigger();
    Settle(300);
    return TreeWindow();
  }

  tagging::TreeWindowForm* TreeWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<tagging::TreeWindowForm*>(w); form && form->isVisible()) return form;
    return nullptr;
  }

  void Click(listwin::UCB* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->Enabled()) << "\"" << button->Caption() << "\" is not enabled";
    button->Click();
    Settle(200);
  }
};

// ABBR's tangible fixed assets, tagged on a path of an older wording of the tree: the
// UK-GAAP tree opens on the element; another element saved and the window closed, the
// cell holds the new tag, and the iXBRL document files that element.
TEST_F(OlderTreeRoad, UkGaapTreeOpensOnTheCellsElementAndItsNewChoiceIsFiled) {
  std::string why;
  if (!install.InstallUkGaapTree(why)) GTEST_SKIP() << "No UK-GAAP tree: " << why;
  StartProgram();
  OpenClient();
  const int row = EditorRowHolding("ABBR", "ABS", kFigure, "#uk-gaap_TangibleFixedAssets#Y=CY");
  ASSERT_NE(row, 0) << "no tagged tangible fixed assets figure in ABBR's balance sheet";
  tagging::TreeWindowForm* tree = OpenTree(kFigure, tagging::TagLabs::kUkGaapTree);
  ASSERT_NE(tree, nullptr) << "no UK-GAAP tree window";
  EXPECT_EQ(tree->windowTitle().toStdString(), "Taxonomy tree: uk-gaap");
  tree->activateWindow();
  Settle(200);
  QTreeWidget* elements = tree->findChildren<QTreeWidget*>().value(0);
  ASSERT_NE(elements, nullptr);
  ASSERT_NE(elements->currentItem(), nullptr) << "nothing is chosen in the tree";
  EXPECT_EQ(elements->currentItem()->text(0).toStdString(), "Tangible fixed assets");

  ChooseInTree(*tree, "Intangible fixed assets", "uk-gaap_IntangibleFixedAssets");
  Click(tree->CmmSave);
  const std::string stored = StoredCell(row, kFigure);
  EXPECT_NE(stored.find("#uk-gaap_IntangibleFixedAssets#Y=CY"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("#uk-gaap_TangibleFixedAssets#"), std::string::npos) << stored;
  if ((tree = TreeWindow())) Click(tree->CmmCancel);
  EXPECT_EQ(TreeWindow(), nullptr) << "the tree window is still open";

  // The layout saved as the editor is left for the format again, then the accounts
  // converted.
  boxes->Answer("Do you want to save the Layout changes?", "Yes");
  boxes->Always("File has been saved on disk", "OK");
  OpenFormat("ABBR");
  ASSERT_EQ(boxes->Pending(), 0u) << "no save question";
  ASSERT_NE(PageViewAt("ABS", "Stocks"), 0);
  Press("{F4}");
  ASSERT_EQ(app->lists.Window(1).Caption, "Accounts Options");
  CursorTo(kIxbrlRow);
  Press("{ENTER}");
  Settle(500);
  const std::string document = install.ClientFolder() + "31-03-2025ABBR.html";
  ASSERT_TRUE(fs::exists(document)) << "no iXBRL document";
  const std::string text = core::ReadWholeFile(document);
  EXPECT_NE(text.find("name='uk-gaap:IntangibleFixedAssets'"), std::string::npos);
}

// Taxonomy tree - DPL on a UK-GAAP format, and the FRS 102 DPL tree on an FRS 102 one:
// with no detailed profit-and-loss release imported, each says so and closes, and the
// cell keeps its text.
TEST_F(OlderTreeRoad, DetailedProfitAndLossTreesSayTheirTaxonomyIsNotImported) {
  StartProgram();
  OpenClient();
  const struct {
    const char* format;
    const char* layout;
    int col;
    const char* part;
    int entry;
    const char* caption;
  } roads[] = {
      {"ABBR", "ABS", kFigure, "#uk-gaap_TangibleFixedAssets", tagging::TagLabs::kDetailedPLTree,
       "Taxonomy tree: uk-gaap -  Detailed P & L"},
      {"FRS102", "FPL", 2, "Turnover", tagging::TagLabs::kFrs102DplTree,
       "Taxonomy tree: uk-frs - FRS 102 Detailed Profit and Loss"},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.format);
    const int row = EditorRowHolding(road.format, road.layout, road.col, road.part);
    ASSERT_NE(row, 0);
    const std::string before = StoredCell(row, road.col);
    const size_t mark = boxes->seen.size();
    boxes->Answer(kNotImported, "OK");
    tagging::TreeWindowForm* tree = OpenTree(road.col, road.entry);
    ASSERT_NE(tree, nullptr) << "no tree window";
    EXPECT_EQ(tree->windowTitle().toStdString(), road.caption);
    const std::vector<std::string> said = boxes->TextsSince(mark);
    ASSERT_EQ(said.size(), 1u) << (said.empty() ? "" : said.back());
    EXPECT_NE(said[0].find("The detailed profit and loss taxonomy is not imported"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("--dpl"), std::string::npos) << said[0];
    QTreeWidget* elements = tree->findChildren<QTreeWidget*>().value(0);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->topLevelItemCount(), 0);
    tree->activateWindow();
    Settle(200);
    Click(tree->CmmCancel);
    EXPECT_EQ(TreeWindow(), nullptr) << "the tree window is still open";
    EXPECT_EQ(StoredCell(row, road.col), before);
    EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  }
}

}  // namespace apptest
