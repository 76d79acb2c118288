// Two of the README's roads followed word by word on the demo, each after finding in the
// README the words it follows: how ABBR's tags are reached from the page view (the Tag
// detail window there only shows them; its Layout leads to the layout editor, where the
// Menu opens the UK-GAAP tree), and what a change of year-end date leaves to the user
// (the Database's dates, which the accounts quote until the stale entries are keyed).
// The tree and the conversion need the public UK-GAAP release their databases are
// imported from; without it the tree road is skipped and the year-end road leaves out the
// document, naming the release.

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <iostream>
#include <set>

#include "AppDriver.h"
#include "tagging/forms/TagLabsForm.h"
#include "tagging/forms/TreeWindowForm.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kEditor = formatting::kLayoutEditorSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kFigure = 4;  // a layout's current-year figure column

class ReadmeWordsRoad : public AppRoad {
 protected:
  tagging::TreeWindowForm* TreeWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<tagging::TreeWindowForm*>(w); form && form->isVisible()) return form;
    return nullptr;
  }

  // The text column of the line of ABBR's layout `layout` that shows `part`, as shown
  // (without the "#" that starts a tagged part).
  std::string AbbrLine(const std::string& layout, const std::string& part) {
    OpenFormat("ABBR");
    if (HasFatalFailure()) return "(no format)";
    const int row = PageViewAt(layout, part);
    if (row == 0) return "(no line)";
    std::string shown = ShownCells(row).at(2);
    std::erase(shown, '#');
    return shown;
  }

  // F4 > iXBRL in ABBR's balance sheet: the names of the documents in the client folder
  // afterwards, the viewer closed.
  std::set<std::string> ConvertAbbr() {
    for (const auto& [name, bytes] : FolderFiles(install.ClientFolder()))
      if (name.ends_with(".html")) fs::remove(install.ClientFolder() + name);
    AbbrLine("ABS", "Stocks");
    ConvertToIxbrl();
    std::set<std::string> documents;
    for (const auto& [name, bytes] : FolderFiles(install.ClientFolder()))
      if (name.ends_with(".html")) documents.insert(name);
    return documents;
  }
};

// ABBR's tangible fixed assets: from the page view the Tag detail window shows the tag
// with its Menu grey; Layout opens the layout editor on the figure, where a right click
// gives the Menu, whose Taxonomy tree opens the UK-GAAP tree on the figure's element.
TEST_F(ReadmeWordsRoad, AbbrsTagsAreChangedFromTheLayoutEditor) {
  ExpectReadmeSays("in the page view a right click on a tagged figure opens the Tag detail window, which there only "
                   "shows the figure's tags (its Menu is grey), and its Layout opens the layout editor on that figure");
  ExpectReadmeSays("a right click on the figure there opens the Tag detail window with its Menu, and Menu > Taxonomy "
                   "tree opens the UK-GAAP tree window");
  std::string why;
  if (!install.InstallUkGaapTree(why)) GTEST_SKIP() << "No UK-GAAP tree: " << why;
  StartProgram();
  OpenClient();
  EXPECT_EQ(AbbrLine("ABS", "Tangible"), "Tangible assets");
  ASSERT_EQ(ActiveSlot(), kPages);
  RightClickCursorRow(kPages, kFigure);
  tagging::TagLabsForm& tagDetail = app->tagLabsForm;
  ASSERT_TRUE(tagDetail.isVisible()) << "no Tag detail window from the page view";
  ASSERT_FALSE(app->tagLabs.Captions().empty()) << "the figure's tag is not shown";
  EXPECT_NE(app->tagLabs.Captions()[0].find("Tangible fixed assets"), std::string::npos) << app->tagLabs.Captions()[0];
  EXPECT_FALSE(tagDetail.m0->menuAction()->isEnabled()) << "the Menu is offered in the page view";
  ASSERT_TRUE(tagDetail.m1->isVisible() && tagDetail.m1->isEnabled()) << "no Layout";
  tagDetail.m1->trigger();
  Settle();

  ASSERT_TRUE(IsOpen(kEditor)) << "Layout opened no layout editor";
  ASSERT_EQ(ActiveSlot(), kEditor);
  EXPECT_EQ(LayoutCell(CursorRow(kEditor), 2), "Tangible assets") << "the editor is on another line";
  EXPECT_EQ(app->lists.Slot(kEditor).SlotCol, kFigure) << "the editor is on another column";
  RightClickCursorRow(kEditor, kFigure);
  ASSERT_TRUE(tagDetail.isVisible()) << "no Tag detail window from the layout editor";
  EXPECT_TRUE(tagDetail.m0->menuAction()->isEnabled()) << "no Menu in the layout editor";
  QAction* tree = tagDetail.mop[tagging::TagLabs::kUkGaapTree];
  ASSERT_TRUE(tree && tree->isVisible() && tree->isEnabled()) << "no Menu > Taxonomy tree";
  EXPECT_EQ(tree->text().toStdString(), "Taxonomy tree");
  tree->trigger();
  Settle(300);
  tagging::TreeWindowForm* window = TreeWindow();
  ASSERT_NE(window, nullptr) << "Menu > Taxonomy tree opened no tree window";
  EXPECT_EQ(window->windowTitle().toStdString(), "Taxonomy tree: uk-gaap");
  window->CmmCancel->Click();
  Settle(200);
}

// HARBOUR's year-end changed from 31/03/25 to 30/04/25: the balance sheet and the cover
// still say 31 March 2025 (and the document is named for it) until entries 5 and 7 are
// keyed as the README says; then they say the new date and the period.
TEST_F(ReadmeWordsRoad, AfterAChangeOfYearEndDateTheAccountsQuoteTheOldDateUntilTheEntriesAreKeyed) {
  ExpectReadmeSays("the Database keeps the old year's dates and titles, so the accounts still say \"31 March 2025\" "
                   "(the demo's year-end) and the iXBRL document is named and dated for it");
  ExpectReadmeSays("the period's end (entry 5) is always stale");
  ExpectReadmeSays("the word \"year\" (entry 7) when the period is no longer a year (key \"period\")");
  std::string why;
  const bool conversion = install.InstallConversion("ABBR", why);
  StartProgram();
  OpenClient();
  boxes->Type("Type in the date of the revised year-end", "300425{ENTER}");
  boxes->Answer("done", "OK");
  Menu(C::YearChangeDate);
  Settle(100);
  ASSERT_EQ(app->client.YearCode, "300425");

  EXPECT_EQ(AbbrLine("ABS", "as at"), "as at 31 March 2025");
  EXPECT_EQ(AbbrLine("ACOVER", "ended"), "for the year ended 31 March 2025");
  if (conversion) {
    EXPECT_EQ(ConvertAbbr(), std::set<std::string>{"31-03-2025ABBR.html"});
  }

  KeyDatabaseText(5, "30 April 2025");
  KeyDatabaseText(7, "period");
  if (HasFatalFailure()) return;
  EXPECT_EQ(AbbrLine("ABS", "as at"), "as at 30 April 2025");
  EXPECT_EQ(AbbrLine("ACOVER", "ended"), "for the period ended 30 April 2025");
  if (conversion) {
    EXPECT_EQ(ConvertAbbr(), std::set<std::string>{"30-04-2025ABBR.html"});
  } else {
    std::cout << "The document is left out: " << why << "\n";
  }
}

}  // namespace
}  // namespace apptest
