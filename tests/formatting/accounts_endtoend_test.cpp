// The accounts screens end to end on the hand-written client CLIENT and its master
// client MASTER (tests/fixtures/formatting): the year's List of Formats, a format opened
// from each folder, formed and paged into the Format Contents, the page view opened from
// a sub-note, and a change of paper that fits the formed accounts to the new page
// without forming them again. The real screens, the real forming driver and Pages
// screen; only the measuring of formed lines, the dialogs and the window host are fakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "../support/QuietAccountsLinks.h"
#include "EngineHarness.h"
#include "FakeUi.h"
#include "clientstore/MainYearFile.h"
#include "formatting/AccountsRun.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormatListScreen.h"
#include "formatting/FormatOptionsScreen.h"
#include "formatting/PageViewScreen.h"
#include "listwin/ListTestSupport.h"

namespace formatting::testing {
namespace {

namespace fs = std::filesystem;
using listwin::ListContext;

const std::string kFixtures = TAVORA_FIXTURES "/formatting/";

class CountingProgress : public FormingProgress {
 public:
  void ShowProgress(const std::string&) override {}
  void UpdateProgressBar(double) override {}
  void EndProgress() override {}
};

// Every formed line measures 240 twips; the calls are counted.
class MeasuringOutput : public FormingOutput {
 public:
  int measured = 0;
  int MeasureLineHeight(const std::string&, const PageLayoutValues&, int) override {
    ++measured;
    return 240;
  }
  int CheckLayoutWidths(PageLayoutValues&, int, const FormattingState&, int, int, int, int set) override {
    return set;
  }
  void SetToolbarFont(int) override {}
  void MarkPageViewClosed() override {}
  void UnloadLayoutEditor() override {}
};

class NullDrawer : public FormedLineDrawer {
 public:
  void DrawFormedLine(ListContext&, platform::Surface&, const FormedRowDrawing&) override {}
};

// The program's links: forming and paging go to the runner as the program hands them
// over; the paper sizes are those of the test's page set-up.
class RunnerLinks : public QuietAccountsLinks, public LayoutSourceLink {
 public:
  RunnerLinks(AccountsRunner& runner, FormattingState& state, MeasuringOutput& output)
      : runner_(runner), state_(state), output_(output) {}
  void FormAndPage(ListContext& ctx, int formingMode) override {
    ++formings;
    runner_.FormAndPage(ctx, formingMode, std::exchange(source_, std::string()));
  }
  void PageAgain(ListContext& ctx, int formingMode) override {
    ++pagings;
    state_.FormingMode = formingMode;
    runner_.PagesScreen(ctx);
  }
  // Paper 1: 3,000 twips long, 9,000 wide within the margins; paper 4: 1,800 by 7,000.
  void ComputePageSize(ListContext& ctx) override {
    const bool small = ctx.program.settings.RightMargins[1] == 4;
    ctx.program.PageLength = small ? 1800 : 3000;
    ctx.program.MaxPageWidth = small ? 7000 : 9000;
  }
  int MeasureLineHeight(const std::string& text, const PageLayoutValues& page, int fontSet) override {
    return output_.MeasureLineHeight(text, page, fontSet);
  }
  void SetToolbarFont(int fontSet) override { output_.SetToolbarFont(fontSet); }
  void SetLayoutSource(const std::string& folder) override { source_ = folder; }

  int formings = 0;
  int pagings = 0;

 private:
  AccountsRunner& runner_;
  FormattingState& state_;
  MeasuringOutput& output_;
  std::string source_;
};

class AccountsEndToEnd : public ::testing::Test {
 protected:
  AccountsEndToEnd() {
    char pattern[] = "/tmp/tavora-acce2e-XXXXXX";
    root_ = mkdtemp(pattern);
    for (const char* folder : {"CLIENT", "MASTER"})
      fs::copy(kFixtures + folder, root_ + "/" + folder, fs::copy_options::recursive);

    core::ProgramState& p = lf.program;
    p.settings.ClientDataPath = root_ + "/";
    p.UserRights = "5YYYYYY";
    p.fonts.FontSets.resize(3);
    p.fonts.FontSetNames.resize(3);
    p.fonts.FontSets[1].LineHeight = 240;
    p.fonts.FontSets[2].LineHeight = 240;
    p.fonts.AccountsCharWidth = 100;
    p.settings.TopMargins[3] = 300;
    p.settings.BottomMargins[3] = 300;
    p.settings.RightMargins[1] = 1;
    p.TwipsPerPixelY = 15;
    links.ComputePageSize(lf.ctx);

    // Codes 1 to 999 in two sections, three trial-balance columns, every figure 0: the
    // layouts hold text only.
    p.settings.AccountRanges = {0, 299, 699, 899, 999, 0, 0, 0, 1};
    client.ClientRef = "CLIENT";
    client.TBColumns = 3;
    client.TBYearOrder = {0, 1, 2, 3};
    client.TbFigures = core::TbFigures(999, 3);
    client.CodeList = core::CodeList(1000);
    client.Tables = clientstore::ReadMainYearFile(root_ + "/CLIENT/311225", {}, "CLIENT");
    OpenClientFormatting(state, pages, view, client, p);

    lf.ctx.hooks = &forward;
    RegisterFormatListScreen(lf.ctx, list);
    RegisterFormatContentsScreen(lf.ctx, contents);
    RegisterFormatOptions(lf.ctx, options);
    RegisterAccountsPageView(lf.ctx, pageView);
  }
  ~AccountsEndToEnd() override { fs::remove_all(root_); }

  void Key(int screen, const std::string& key, int row = 0, int col = 1) {
    lf.ctx.ScreenId = screen;
    lf.ctx.ScreenKey = key;
    lf.ctx.CurRow = row;
    lf.ctx.CurCol = col;
    listwin::DispatchScreen(lf.ctx);
  }
  // Opens the year's format on `row` of the List of Formats with Enter.
  void OpenFormat(int row) {
    Key(kFormatListScreen, "open");
    Key(kFormatListScreen, "rtn", row);
  }
  std::string Cell(int row, int col) {
    const int screen = lf.ctx.ScreenId;
    Key(kFormatContentsScreen, "", row, col);
    std::string text = lf.ctx.ScreenText;
    lf.ctx.ScreenId = screen;
    return text;
  }
  // Page, Note and Len of every entry.
  std::vector<std::vector<std::string>> PageNoteLen() {
    std::vector<std::vector<std::string>> rows;
    for (int k = 1; k <= state.ContentsCount; ++k) rows.push_back({Cell(k, 3), Cell(k, 4), Cell(k, 5)});
    return rows;
  }
  // Character 14 of each entry's page settings: column 2's width in characters.
  std::vector<int> TextColumnWidths() {
    std::vector<int> widths;
    for (int k = 1; k <= state.ContentsCount; ++k)
      widths.push_back(static_cast<unsigned char>(state.Contents[static_cast<size_t>(k)].PageSettings.at(13)));
    return widths;
  }
  std::vector<int> FirstPages() {
    std::vector<int> out;
    for (int k = 1; k <= state.ContentsCount; ++k) out.push_back(state.Contents[static_cast<size_t>(k)].FirstPage);
    return out;
  }

  std::string root_;
  listwin::testing::ListFixture lf;
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  FakeUi ui;
  AccountsContext acc{state, pages, client, view, ui};
  FakeClient formingClient;
  CountingProgress progress;
  MeasuringOutput output;
  AccountsRunner runner{acc, FormingServices{formingClient, progress, output}, lf.program};
  RunnerLinks links{runner, state, output};
  NullDrawer drawer;
  PageViewHooks hooks{acc, drawer};
  listwin::Detached<formatting::PageViewListHooks> forward{hooks, state};
  FormatListScreen list{acc, links};
  FormatContentsScreen contents{acc, links, links};
  FormatOptions options{acc, links};
  AccountsPageView pageView{acc, links, hooks, state.FormingMode};
};

TEST_F(AccountsEndToEnd, TheYearListsBothFormats) {
  ASSERT_EQ(state.FormatCount, 2);
  EXPECT_EQ(state.Formats[1].FormatFileName, "OWN     ");
  EXPECT_EQ(state.Formats[2].FormatFileName, "MGMT    ");
  EXPECT_EQ(state.Formats[2].MasterClient, "MASTER  ");
  EXPECT_EQ(state.LastFormat, 1);
}

// OWN, from the client's own folder. Paper 1 leaves 3,000 - 300 - 300 = 2,400 twips, ten
// lines of 240, a page. Entries and their formed lines (one per layout line):
//   1 PL      column 1, page type Chr(92) (a page numbered 2)   4 lines
//   2 ACCPOL  column 2, "P" (a new page)                        3 lines
//   3 FIXED   column 2, "C" (runs on)                           2 lines
//   4 FIXA    column 3, "C"                                     3 lines
//   5 FIXB    column 3, "P"                                     2 lines
// Pages: 1 PL (rows 1-4, fillers 5-10); 2 ACCPOL, FIXED and FIXA, 8 lines (rows 11-13,
// 14-15, 16-18, fillers 19-20); 3 FIXB (rows 21-22, fillers 23-30). The first page is
// printed as 2, so each later page as its sheet + 1: Page 2, 3, -, -, 4 (a page shown once
// for the entries that share it). Notes: PL none; ACCPOL note 1; FIXED note 2; its two
// sub-notes 2a and 2b (lower case: the format's letters are "L"). Len is the lines.
TEST_F(AccountsEndToEnd, OwnFormatFormsPagesAndOpensTheSubNoteAtItsFirstPage) {
  OpenFormat(1);
  ASSERT_TRUE(ui.errors.empty()) << ui.errors.front().text();
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().prompt;
  EXPECT_EQ(links.formings, 1);
  EXPECT_EQ(state.CurrentFormat, 1);
  EXPECT_EQ(lf.ctx.ScreenId, kFormatContentsScreen);
  ASSERT_EQ(state.ContentsCount, 5);
  EXPECT_TRUE(ui.choicePrompts.empty());  // no layout was missing
  EXPECT_EQ(Cell(1, 1), "PL(s)");  // a layout of the client's own
  EXPECT_EQ(PageNoteLen(), (std::vector<std::vector<std::string>>{{" 2", " ", " 4"},
                                                                   {" 3", " 1 ", " 3"},
                                                                   {"", " 2 ", " 2"},
                                                                   {"", " 2a", " 3"},
                                                                   {" 4", " 2b", " 2"}}));
  EXPECT_EQ(pages.PageCount, 3);
  EXPECT_EQ(pages.PageRowCount, 30);
  EXPECT_EQ(FirstPages(), (std::vector<int>{1, 2, 2, 2, 3}));
  EXPECT_EQ(output.measured, 14);

  // Enter on an entry opens the page view at the entry's first page, scrolled to its
  // first row there.
  struct Case {
    int row, page, pageRow;
  };
  for (const Case& c : {Case{4, 2, 16}, Case{5, 3, 21}, Case{3, 2, 14}}) {
    SCOPED_TRACE(c.row);
    Key(kFormatContentsScreen, "rtn", c.row);
    EXPECT_EQ(lf.ctx.ScreenId, kPageViewScreen);
    EXPECT_EQ(view.CurrentPage, c.page);
    EXPECT_EQ(lf.ctx.StartRow, c.pageRow);
    EXPECT_EQ(lf.ctx.Slot(kPageViewSlot).SlotScrollRow, c.pageRow);
  }
  EXPECT_EQ(links.formings, 1);
}

// Paper 4 leaves 1,800 - 600 = 1,200 twips, five lines, and 7,000 twips across. Paging
// again: 1 PL (rows 1-4, filler 5); 2 ACCPOL and FIXED fill it (rows 6-10); FIXA does not
// fit and moves whole to page 3 (rows 11-13, fillers 14-15); FIXB on page 4 (rows 16-17,
// fillers 18-20). Columns 1, 3 and 4 take 20 characters of 100 twips: column 2 of the
// full-width entries (PL, FIXED, FIXB) goes from 90 - 20 = 70 to 70 - 20 = 50; the
// entries 60 characters wide keep 60 - 20 = 40.
TEST_F(AccountsEndToEnd, PaperChangeRepagesWithoutFormingAgain) {
  OpenFormat(1);
  ASSERT_EQ(state.ContentsCount, 5);
  EXPECT_EQ(TextColumnWidths(), (std::vector<int>{70, 40, 70, 40, 70}));

  Key(kFormatContentsScreen, "f4");
  ASSERT_EQ(lf.ctx.ScreenId, kFormatOptionsScreen);
  ui.choices = {4};
  Key(kFormatOptionsScreen, "rtn", 11);
  ASSERT_TRUE(ui.errors.empty()) << ui.errors.front().text();

  EXPECT_EQ(lf.program.settings.RightMargins[1], 4);
  EXPECT_EQ(links.formings, 1);  // the driver did not run again
  EXPECT_EQ(links.pagings, 1);
  EXPECT_EQ(output.measured, 28);  // the 14 formed lines measured once more
  EXPECT_EQ(lf.ctx.ScreenId, kFormatContentsScreen);
  EXPECT_EQ(TextColumnWidths(), (std::vector<int>{50, 40, 50, 40, 50}));
  EXPECT_EQ(pages.PageCount, 4);
  EXPECT_EQ(pages.PageRowCount, 20);
  EXPECT_EQ(FirstPages(), (std::vector<int>{1, 2, 2, 3, 4}));
  EXPECT_EQ(PageNoteLen(), (std::vector<std::vector<std::string>>{{" 2", " ", " 4"},
                                                                   {" 3", " 1 ", " 3"},
                                                                   {"", " 2 ", " 2"},
                                                                   {" 4", " 2a", " 3"},
                                                                   {" 5", " 2b", " 2"}}));
  Key(kFormatContentsScreen, "rtn", 4);
  EXPECT_EQ(view.CurrentPage, 3);
  EXPECT_EQ(lf.ctx.StartRow, 11);
}

// MGMT, whose file is only in the master client's folder: its entries are the master's
// ("M", no "(s)"), their layouts read from there. Paper 1: MPL (2 lines) and its note
// MNOTE (3 lines) share page 1; MNOTE is note 1.
TEST_F(AccountsEndToEnd, MasterFormatOpensFromTheMastersFolder) {
  OpenFormat(1);
  ASSERT_EQ(state.CurrentFormat, 1);
  OpenFormat(2);
  ASSERT_TRUE(ui.errors.empty()) << ui.errors.front().text();
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().prompt;
  EXPECT_EQ(links.formings, 2);
  EXPECT_EQ(state.CurrentFormat, 2);
  EXPECT_EQ(state.Formats[2].MasterClient, "MASTER  ");
  EXPECT_EQ(lf.ctx.ScreenId, kFormatContentsScreen);
  ASSERT_EQ(state.ContentsCount, 2);
  EXPECT_TRUE(ui.choicePrompts.empty());  // no layout was missing
  EXPECT_EQ(Cell(1, 1), "MPL");
  EXPECT_EQ(Cell(2, 1), "MNOTE");
  const size_t first = static_cast<size_t>(state.SectionLimit[2] + 1);
  EXPECT_EQ(state.LineTable[first].Text, "\x01MANAGEMENT ACCOUNTS\x01" "2");
  EXPECT_EQ(PageNoteLen(), (std::vector<std::vector<std::string>>{{" 1", " ", " 2"}, {"", " 1 ", " 3"}}));
  EXPECT_EQ(pages.PageCount, 1);
  EXPECT_EQ(FirstPages(), (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace formatting::testing
