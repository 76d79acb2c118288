// The Accounts Options popup driven through the list-window contract without a display:
// its rows, moving page breaks, the first page after the iXBRL pages, and the accounts
// print job on the recording printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/QuietAccountsExports.h"
#include "../support/QuietAccountsLinks.h"
#include "FormedAccountsRig.h"
#include "formatting/PageViewScreen.h"
#include "listwin/ListPrinting.h"
#include "output/AccountsOptions.h"
#include "platform/RecordingPrinter.h"

namespace output {
namespace {

using formatting::PageMapRow;

class RecordingLinks : public formatting::testing::QuietAccountsLinks {
 public:
  std::vector<int> pagings;  // the forming mode of each paging
  void PageAgain(listwin::ListContext&, int formingMode) override { pagings.push_back(formingMode); }
};

class RecordingProgress : public formatting::FormingProgress {
 public:
  std::vector<std::string> shown;
  std::vector<double> fractions;
  int ends = 0;
  void ShowProgress(const std::string& text) override { shown.push_back(text); }
  void UpdateProgressBar(double fraction) override { fractions.push_back(fraction); }
  void EndProgress() override { ++ends; }
};

// Records each row the page view's hooks hand over, and prints its line's text at the
// row's top on the target, so that a failing printer fails while a row is drawn.
class PrintingDrawer : public formatting::FormedLineDrawer {
 public:
  struct Drawn {
    int row, y, originX;
    bool printing;
  };
  std::vector<Drawn> rows;
  void DrawFormedLine(listwin::ListContext& ctx, platform::Surface& target,
                      const formatting::FormedRowDrawing& r) override {
    const bool printing = ctx.draw.PrintingOn == 1;
    rows.push_back({r.PageRow, r.Y, ctx.draw.DrawOriginX, printing});
    target.DrawText(ctx.draw.DrawOriginX, r.Y, "row " + std::to_string(r.PageRow));
  }
};

// Six pages of one row each but page 3 (two rows: its second 360 twips high), every
// row a line of its own entry's layout. Entries 1 to 3 are "XBRL..." layouts, 4 to 6
// are not; page p shows entry p.
//   page rows: 1 | 2 | 3 4 | 5 | 6 | 7
class RecordingExports : public testing::QuietAccountsExports {
 public:
  void WriteHtmlAccounts(listwin::ListContext&) override { ++htmlRuns; }
  int htmlRuns = 0;
};

class AccountsOptionsTest : public ::testing::Test, public testing::FormedAccountsRig {
 protected:
  void SetUp() override {
    formatting::SizeFormattingTables(state, 5, 8, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.Formats[1].FormatFileName = "STATUT  ";
    state.FormatCount = 1;
    state.CurrentFormat = 1;
    state.ContentsCount = 6;
    const char* names[] = {"", "XBRL1   ", "XBRL2   ", "XBRL3   ", "COVER   ", "PL      ", "NOTES   "};
    for (int k = 1; k <= 6; ++k) {
      state.Contents[k].LayoutFileName = names[k];
      state.Contents[k].PageSettings = formatting::NewLayoutPageSettings();
      state.Contents[k].FontSetCode = 2;
    }
    for (int i = 0; i < 7; ++i) {
      state.LineTable[1501 + i].Text = "\x01line " + std::to_string(i + 1) + "\x01" + "2";
      state.RowMap[1501 + i] = 1501 + i;
    }
    const PageMapRow rows[] = {{1, 1501, 240}, {2, 1502, 240}, {3, 1503, 240}, {3, 1504, 360},
                               {4, 1505, 240}, {5, 1506, 240}, {6, 1507, 240}};
    for (int r = 0; r < 7; ++r) pages.PageMap[r + 1] = rows[r];
    const int lastRows[] = {0, 1, 2, 4, 5, 6, 7};
    for (int p = 1; p <= 6; ++p) {
      pages.PageTable[0][p] = static_cast<int16_t>(lastRows[p]);
      pages.PageTable[1][p] = static_cast<int16_t>(p);
    }
    pages.PageCount = 6;
    pages.PageRowCount = 7;

    f.program.fonts.FontSets.resize(10);
    f.program.fonts.FontSetNames.resize(10);
    f.program.settings.TopMargins[3] = 700;
    f.program.settings.LeftMargins[3] = 900;
    f.program.settings.BottomMargins[3] = 700;
    f.program.PageLength = 16000;
    f.program.MaxPageWidth = 9000;
    f.ctx.hooks = &forward;
    f.ctx.ListPrinter = &printer;
    f.ctx.PrintDialogs = &dialog;
    f.ctx.Slot(formatting::kPageViewSlot).SlotRowCount = 7;
    RegisterAccountsOutputOptions(f.ctx, screen);
    f.ctx.RegisterScreen(formatting::kPageViewScreen,
                         [this](listwin::ListContext& c) { pageViewKeys.push_back(c.ScreenKey); });
  }

  void Send(const std::string& key, int row = 0) {
    f.ctx.ScreenId = formatting::kAccountsOptionsScreen;
    f.ctx.WinSlot = kAccountsOptionsSlot;
    f.ctx.ScreenKey = key;
    f.ctx.CurRow = row;
    listwin::DispatchScreen(f.ctx);
  }
  // Enter on popup row `row` with the page view's cursor on page row `cursor`.
  void Choose(int row, int cursor = 1) {
    f.ctx.Slot(formatting::kPageViewSlot).SlotRow = cursor;
    Send("rtn", row);
  }
  std::vector<int> PrintedRows() const {
    std::vector<int> out;
    for (const auto& d : drawer.rows)
      if (d.printing) out.push_back(d.row);
    return out;
  }

  RecordingLinks links;
  RecordingProgress progress;
  RecordingExports exports;
  PrintingDrawer drawer;
  formatting::PageViewHooks hooks{acc, drawer};
  listwin::Detached<formatting::PageViewListHooks> forward{hooks, state};
  platform::RecordingPrinter printer;
  listwin::ScriptedPrintDialog dialog;
  PrintState print;
  AccountsOutputOptions screen{acc, {links, progress, exports, print, nullptr, nullptr}};
  std::vector<std::string> pageViewKeys;
};

TEST_F(AccountsOptionsTest, OpensWithItsTwelveRowsAndTheRememberedRowUpToEight) {
  f.program.TaxSoftwareNames[2] = "TaxCalc";
  const struct {
    int taxCode;
    std::string row7;
  } names[] = {{2, "Self assessment (TaxCalc)"}, {0, "Self assessment ()"}, {11, "Self assessment ()"},
               {-4, "Self assessment ()"}};
  for (const auto& c : names) {
    f.program.settings.SpecialCodes[4] = static_cast<int16_t>(c.taxCode);
    EXPECT_EQ(screen.RowText(f.ctx, 7), c.row7) << c.taxCode;
  }
  EXPECT_EQ(screen.RowText(f.ctx, 1), "Enforce new page at current row");
  EXPECT_EQ(screen.RowText(f.ctx, 12), "Send to Sharefold");
  EXPECT_EQ(screen.RowText(f.ctx, 13), "");

  for (const auto& [remembered, start] : std::vector<std::pair<int, int>>{{5, 5}, {8, 8}, {9, 1}, {0, 1}}) {
    f.ctx.Slot(kAccountsOptionsSlot).SlotRow = remembered;
    Send("open");
    const listwin::SlotTables& t = f.ctx.Slot(kAccountsOptionsSlot);
    EXPECT_EQ(f.ctx.WinCaption, "Accounts Options");
    EXPECT_EQ(t.SlotRowCount, 12);
    EXPECT_EQ(t.SlotMode, 2);
    EXPECT_EQ(t.SlotKeys, "");
    EXPECT_EQ(f.ctx.StartRow, start) << remembered;
  }
}

TEST_F(AccountsOptionsTest, PageBreaksAreEnforcedAndRemovedThroughTheRowMap) {
  // A page header row says so; a filler row and a row already breaking beep.
  pages.PageMap[2].ContentsIndex = -2;
  Choose(1, 2);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "Page header");
  EXPECT_EQ(ui.messages[0].helpId, 1080);
  pages.PageMap[2].ContentsIndex = 0;
  Choose(1, 2);
  state.RowMap[1505] = -1505;
  Choose(1, 5);
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_TRUE(links.pagings.empty());

  // A normal row starts a new page: its entry is negated and the accounts paged again.
  Choose(1, 4);
  EXPECT_EQ(state.RowMap[1504], -1504);
  EXPECT_EQ(state.FormingMode, kFormingModePageBreak);
  EXPECT_EQ(links.pagings, std::vector<int>{kFormingModePageBreak});

  // Removing takes the nearest break at or below the cursor, whatever page it is on.
  Choose(2, 1);
  EXPECT_EQ(state.RowMap[1504], 1504);
  EXPECT_EQ(state.RowMap[1505], -1505);
  EXPECT_EQ(state.CurrentContents, 3);
  Choose(2, 5);
  EXPECT_EQ(state.RowMap[1505], 1505);
  EXPECT_EQ(state.CurrentContents, 4);
  // Below the last break nothing happens.
  Choose(2, 6);
  EXPECT_EQ(links.pagings.size(), 3u);
}

TEST_F(AccountsOptionsTest, EditSectionNeedsTheLayoutsRight) {
  f.program.UserRights = "5YYNYYY";
  Choose(3, 4);
  Send("f9");
  EXPECT_TRUE(pageViewKeys.empty());
  f.program.UserRights = "5YYYYYY";
  Choose(3, 4);
  EXPECT_EQ(pageViewKeys, (std::vector<std::string>{"open", "f9"}));
  EXPECT_EQ(f.ctx.CurRow, 4);  // the page view edits the layout of its cursor row
}

TEST_F(AccountsOptionsTest, PrintAllPagesSkipsOnlyLeadingXbrlPages) {
  EXPECT_EQ(screen.FirstPageAfterXbrl(), 4);
  const struct {
    const char* first;  // entry 1's layout
    const char* fourth;
    int page;
  } cases[] = {{"XBRL1   ", "XBRLX   ", 5}, {"COVER   ", "XBRLX   ", 1}, {"XBRL1   ", "xbrl    ", 4}};
  for (const auto& c : cases) {
    state.Contents[1].LayoutFileName = c.first;
    state.Contents[4].LayoutFileName = c.fourth;
    EXPECT_EQ(screen.FirstPageAfterXbrl(), c.page) << c.first << c.fourth;
  }
  // Every page an iXBRL page, or only the last page not: from page 1.
  for (int k = 1; k <= 5; ++k) state.Contents[k].LayoutFileName = "XBRL    ";
  EXPECT_EQ(screen.FirstPageAfterXbrl(), 1);
  state.Contents[6].LayoutFileName = "XBRL    ";
  EXPECT_EQ(screen.FirstPageAfterXbrl(), 1);
}

TEST_F(AccountsOptionsTest, PrintsTheRangeRowByRowFromTheTopMarginWithNoBlankSheetAtTheEnd) {
  view.CurrentPage = 3;
  Choose(5);  // this and following pages
  ASSERT_EQ(dialog.pageCounts, std::vector<int>{6});
  EXPECT_EQ(PrintedRows(), (std::vector<int>{3, 4, 5, 6, 7}));
  // Rows start at the top margin and go down by each row's height; x from the left margin.
  const std::vector<int> tops = {700, 940, 700, 700, 700};
  for (size_t i = 0; i < drawer.rows.size(); ++i) {
    EXPECT_EQ(drawer.rows[i].y, tops[i]) << drawer.rows[i].row;
    EXPECT_EQ(drawer.rows[i].originX, 900);
  }
  EXPECT_EQ(printer.sheets.size(), 4u);
  EXPECT_EQ(printer.newPageCalls, 3);  // between pages only
  EXPECT_EQ(printer.endDocCalls, 1);
  EXPECT_EQ(printer.Texts(0).at(1).text, "row 4");
  EXPECT_EQ(ui.messages.back().prompt, "Complete");
  EXPECT_EQ(dialog.restores, 1);
  EXPECT_EQ(progress.shown, std::vector<std::string>{"Printing"});
  EXPECT_EQ(progress.ends, 1);
  EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
  EXPECT_EQ(f.ctx.draw.PrintingOn, 0);
  EXPECT_EQ(f.ctx.Printer, nullptr);
  EXPECT_EQ(view.CurrentPage, 6);  // the last page printed
  EXPECT_EQ(f.ctx.Slot(kAccountsOptionsSlot).SlotOpen, -1);  // the popup again

  // Even pages only over 3 to 6: pages 4 and 6, one new page between them.
  drawer.rows.clear();
  printer.sheets.clear();
  printer.newPageCalls = 0;
  class EvenDialog : public listwin::PrintDialog {
   public:
    explicit EvenDialog(PrintState& state) : state_(state) {}
    bool FWprint(listwin::ListContext&, int) override { return false; }
    bool FWprintPages(listwin::ListContext&, int, int) override {
      state_.PrintFirstPage = 3;
      state_.PrintLastPage = 6;
      state_.PrintEvenOdd = 2;
      return true;
    }
    void RestoreDefaultPrinter(listwin::ListContext&) override {}

   private:
    PrintState& state_;
  } even{print};
  f.ctx.PrintDialogs = &even;
  Choose(6);
  EXPECT_EQ(PrintedRows(), (std::vector<int>{5, 7}));
  EXPECT_EQ(printer.sheets.size(), 2u);
  EXPECT_EQ(printer.newPageCalls, 1);
}

// The "PDF file" printer writes a file the user has to find: the box names it. A
// document sent to a queue is only "Complete".
TEST_F(AccountsOptionsTest, TheCompleteBoxNamesThePdfFileWritten) {
  printer.writtenFile = "/clients/HARBOUR/ACCTS.pdf";
  view.CurrentPage = 3;
  Choose(5);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().prompt, "Complete\r\n\r\nWritten to /clients/HARBOUR/ACCTS.pdf");
  EXPECT_EQ(ui.messages.back().title, "Print");
}

TEST_F(AccountsOptionsTest, APaperTooSmallAsksAgainUntilCancelledAndCancelGoesBackToThePageView) {
  printer.height = 15000;  // the rows reach 16000 - 700
  dialog.answers = {true, true, false};
  view.CurrentPage = 2;
  f.ctx.Slot(formatting::kPageViewSlot).SlotOpen = -1;
  Choose(4);
  EXPECT_EQ(dialog.pageCounts.size(), 3u);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].prompt,
            "Accounts pages will not fit on current settings - change settings or page size under format options");
  EXPECT_EQ(ui.messages[0].title, "Printer");
  EXPECT_EQ(ui.messages[0].helpId, 7300);
  EXPECT_TRUE(printer.sheets.empty());
  // Cancelled: the page view is laid out again at the page it showed, and opened.
  EXPECT_EQ(view.CurrentPage, 2);
  EXPECT_EQ(f.ctx.Slot(formatting::kPageViewSlot).SlotOpen, 1);
  EXPECT_EQ(pageViewKeys, std::vector<std::string>{"open"});
  EXPECT_EQ(f.ctx.draw.PrintingOn, 0);

  // The width counts the left margin as well.
  printer.height = 16838;
  printer.width = 9800;
  dialog.answers = {true, false};
  Choose(4);
  EXPECT_EQ(ui.messages.back().helpId, 7300);
}

TEST_F(AccountsOptionsTest, AnErrorOnPageTwoEndsTheJobIsReportedAndReopensThePopup) {
  printer.failOnPage = 2;
  view.CurrentPage = 1;
  Choose(5);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0].number(), 482);
  EXPECT_EQ(printer.endDocCalls, 1);
  EXPECT_EQ(PrintedRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(progress.ends, 1);
  EXPECT_EQ(f.ctx.draw.PrintingOn, 0);
  EXPECT_EQ(f.ctx.Slot(kAccountsOptionsSlot).SlotOpen, -1);
  for (const auto& m : ui.messages) EXPECT_NE(m.prompt, "Complete");
}

TEST(IxbrlRefusal, TheFirstLayoutMustSuitTheAccountsStandard) {
  const struct {
    const char* layout;
    const char* code;
    const char* refusal;
  } cases[] = {
      {"XBRL", "CA1", ""},
      {"XBRL", "ABBR", ""},
      {"XBRLFRS", "FRS102", ""},
      {"XBRLFRS", "S444", ""},
      {"XBRL", "", "First layout must be 'XBRL' or 'XBRLFRS' and format named 'CA1', 'ABBR', 'FRS102' or other "
                   "required name."},
      {"COVER", "CA1", "First layout must be 'XBRL' and the format named 'CA1', 'ABBR' or other required name."},
      {"COVER", "FRS102", "First layout must be 'XBRLFRS' and the format named 'FRS102'."},
      {"XBRL", "FRS102", "First layout must be 'XBRLFRS' when the format is 'FRS102'."},
      {"XBRL", "S444", "First layout must be 'XBRLFRS' when the format is 'FRS102'."},
      {"XBRLFRS", "DORM", "First layout must be 'XBRL' when the format is not 'FRS102'."},
  };
  for (const auto& c : cases) EXPECT_EQ(IxbrlRefusal(c.layout, c.code), c.refusal) << c.layout << " " << c.code;
}

TEST_F(AccountsOptionsTest, TheIxbrlRowConvertsOnlyWhenTheFirstLayoutSuits) {
  state.Contents[1].LayoutFileName = "XBRL    ";
  state.AccountsStandardCode = "FRS102";
  Choose(8);
  EXPECT_EQ(exports.htmlRuns, 0);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].title, "iXBRL not activated");
  state.Contents[1].LayoutFileName = "XBRLFRS ";
  Choose(8);
  EXPECT_EQ(exports.htmlRuns, 1);
  EXPECT_EQ(f.dialogs.asked.size(), 1u);
}

}  // namespace
}  // namespace output
