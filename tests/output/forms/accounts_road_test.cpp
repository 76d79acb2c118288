// The accounts road over real list windows without a display: the demo client opened
// as the program opens it, its List of Formats, Enter on the format (forming and
// paging, then the Format Contents), Enter on the cover, and the page view moved to the
// balance sheet and to a notes page. Each window is saved as a PNG, into the folder
// named by TAVORA_SHOTS when set, so that the pictures can be looked at. Then the
// Accounts Options popup over a maximised page view.
#ifdef TAVORA_DEMO

#include <gtest/gtest.h>

#include <QMdiSubWindow>

#include "AccountsRoad.h"
#include "Commands.h"
#include "output/AccountsOptions.h"
#include "support/QuietAccountsExports.h"

namespace {

using namespace road;

// How many colours a picture holds, up to `enough`.
int Colours(const QImage& image, int enough = 3) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      seen.insert(image.pixel(x, y));
      if (static_cast<int>(seen.size()) >= enough) return enough;
    }
  return static_cast<int>(seen.size());
}

// The window saved under `name`; it must exist and its rows must not be a single
// colour (the frame around them always has more).
void Shoot(Road& road, int slot, const std::string& name) {
  QApplication::processEvents();
  QWidget* window = road.WindowOf(slot);
  ASSERT_NE(window, nullptr) << name;
  EXPECT_GE(Colours(road.FormOf(slot)->GridWidget()->grab().toImage()), 2) << name << " is blank";
  const QImage image = window->grab().toImage();
  ASSERT_FALSE(image.isNull()) << name;
  const char* shots = std::getenv("TAVORA_SHOTS");
  const std::string folder = shots != nullptr && *shots != '\0' ? std::string(shots) + "/" : road.temp.Root();
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::string path = folder + name + ".png";
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
  std::printf("saved %s\n", path.c_str());
}

TEST(AccountsRoad, FromTheListOfFormatsToTheNotesWithPictures) {
  Road road;
  ASSERT_GE(road.state.FormatCount, 1);

  // The List of Formats.
  listwin::OpenScreen(road.lists, formatting::kFormatListScreen);
  QApplication::processEvents();
  ASSERT_EQ(road.lists.Slot(formatting::kFormatListSlot).SlotOpen, -1);
  Shoot(road, formatting::kFormatListSlot, "1-list-of-formats");

  // Enter on the format: read, formed, paged, and the Format Contents opens.
  road.CursorTo(formatting::kFormatListSlot, 1);
  road.Enter(formatting::kFormatListSlot);
  EXPECT_TRUE(road.ui.errors.empty());
  EXPECT_TRUE(road.ui.messages.empty()) << road.ui.messages.front().prompt;
  EXPECT_TRUE(road.forming.asked.empty());
  EXPECT_EQ(road.links.formings, 1);
  ASSERT_EQ(road.state.CurrentFormat, 1);
  ASSERT_GT(road.pages.PageCount, 3);
  ASSERT_EQ(road.lists.Slot(formatting::kFormatContentsSlot).SlotOpen, -1);
  Shoot(road, formatting::kFormatContentsSlot, "2-format-contents");

  const int cover = road.Entry("COVER"), bs = road.Entry("BS"), notes = road.Entry("NOTES"),
            footer = road.Entry("FOOTER");
  ASSERT_GT(cover, 0);
  ASSERT_GT(bs, 0);
  ASSERT_GT(notes, 0);
  ASSERT_GT(footer, 0);
  auto firstPage = [&](int k) { return static_cast<int>(road.state.Contents[static_cast<size_t>(k)].FirstPage); };
  // The printed number the Format Contents shows for an entry is its first page's.
  for (int k : {bs, notes}) {
    const std::string shown = road.ContentsCell(k, kContentsPageColumn);
    EXPECT_EQ(std::atoi(shown.c_str()), road.pages.PageTable[1][static_cast<size_t>(firstPage(k))])
        << "entry " << k << " shows page '" << shown << "'";
  }

  // Enter on the cover: the page view opens at the cover's page.
  road.CursorTo(formatting::kFormatContentsSlot, cover);
  ASSERT_EQ(road.lists.Slot(formatting::kFormatContentsSlot).SlotRow, cover);
  road.Enter(formatting::kFormatContentsSlot);
  const listwin::SlotTables& view = road.lists.Slot(formatting::kPageViewSlot);
  ASSERT_EQ(view.SlotOpen, -1);
  ASSERT_NE(road.WindowOf(formatting::kPageViewSlot), nullptr);
  EXPECT_EQ(road.WindowOf(formatting::kPageViewSlot)->windowTitle().toStdString(), "Accounts: ACCTS");
  EXPECT_EQ(firstPage(cover), 1);
  EXPECT_EQ(road.view.CurrentPage, firstPage(cover));
  EXPECT_EQ(road.PageOfRow(view.SlotScrollRow), firstPage(cover));
  Shoot(road, formatting::kPageViewSlot, "3-cover-page-1");

  // The profit and loss account's page, which ends with its bar graph.
  const int pl = road.Entry("PL");
  ASSERT_GT(pl, 0);
  road.PageViewToPage(firstPage(pl));
  EXPECT_TRUE(road.PageHolds(firstPage(pl), pl));
  Shoot(road, formatting::kPageViewSlot, "3-profit-and-loss");

  // The balance sheet's page, as the Format Contents has it.
  road.PageViewToPage(firstPage(bs));
  EXPECT_EQ(view.SlotTopRow, road.pages.PageTable[0][static_cast<size_t>(firstPage(bs) - 1)] + 1);
  EXPECT_TRUE(road.PageHolds(firstPage(bs), bs));
  Shoot(road, formatting::kPageViewSlot, "4-balance-sheet");

  // The first notes page, which ends with the footer.
  const int notesPage = firstPage(notes);
  ASSERT_GT(notesPage, firstPage(bs));
  EXPECT_TRUE(road.PageHolds(notesPage, notes));
  EXPECT_TRUE(road.PageHolds(notesPage, -footer));
  road.PageViewToPage(notesPage);
  EXPECT_EQ(view.SlotTopRow, road.pages.PageTable[0][static_cast<size_t>(notesPage - 1)] + 1);
  Shoot(road, formatting::kPageViewSlot, "5-notes");
}

// The Accounts Options popup over a maximised page view, opened with F4 and fetched again
// from the Window menu: each time it is the active window, in front, at its own size,
// and its form covers the whole window. The popup's slot had been closed from its title
// bar before, which hides the form inside the window as well.
TEST(AccountsRoad, TheOptionsPopupOpensInFrontOfAMaximisedPageViewDrawnWhole) {
  Road road;
  NoProgress progress;
  output::testing::QuietAccountsExports exports;
  output::PrintState print;
  output::AccountsOutputOptions options{road.accounts, {road.links, progress, exports, print, nullptr, nullptr}};
  output::RegisterAccountsOutputOptions(road.lists, options);
  road.OpenPageView();
  ASSERT_TRUE(road.WindowOf(output::kAccountsOptionsSlot)->close());  // the List of Formats
  auto* page = qobject_cast<QMdiSubWindow*>(road.WindowOf(formatting::kPageViewSlot));
  ASSERT_NE(page, nullptr);
  page->showMaximized();
  QApplication::processEvents();

  const auto inFrontAndWhole = [&](const char* how) {
    SCOPED_TRACE(how);
    QApplication::processEvents();
    auto* popup = qobject_cast<QMdiSubWindow*>(road.WindowOf(output::kAccountsOptionsSlot));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowTitle().toStdString(), "Accounts Options");
    EXPECT_EQ(road.main.area->activeSubWindow(), popup);
    EXPECT_EQ(road.main.area->subWindowList(QMdiArea::StackingOrder).back(), popup);
    EXPECT_FALSE(popup->isMaximized());
    EXPECT_TRUE(page->isMaximized()) << "the page view stays as the user left it";
    QWidget* form = popup->widget();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), popup->contentsRect());
    EXPECT_GE(Colours(road.FormOf(output::kAccountsOptionsSlot)->GridWidget()->grab().toImage()), 2);
    if (const char* shots = std::getenv("TAVORA_SHOTS"); shots != nullptr && *shots != '\0')
      road.main.main.grab().save(QString::fromStdString(std::string(shots) + "/options-" + how + ".png"), "PNG");
  };

  listwin::ListKeyDown(road.lists, formatting::kPageViewSlot, listwin::kKeyF1 + 3, 0);
  inFrontAndWhole("f4");

  // The page view again, then the popup from the Window menu.
  road.main.area->setActiveSubWindow(page);
  QApplication::processEvents();
  ASSERT_EQ(road.main.area->subWindowList(QMdiArea::StackingOrder).back(), page);
  road.main.area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(road.WindowOf(output::kAccountsOptionsSlot)));
  inFrontAndWhole("window-menu");
}

}  // namespace

#endif  // TAVORA_DEMO
