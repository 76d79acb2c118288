// The Pages screen's run over a format's own entries: appended ("A") entries are joined
// to the entry before them only for numbering and paging, and a line height that paging
// cannot cut pages by is refused and reported.
#include <gtest/gtest.h>

#include "FakeUi.h"
#include "core/Error.h"
#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"
#include "formatting/PagesScreen.h"

namespace formatting::testing {
namespace {

struct Entry {
  char column;
  char pageType;
  int lines;
};

// Formed accounts of 240-twip lines; pages of 2000 twips hold eight of them.
struct PagedFormat {
  FormattingState state;
  FormedPages pages;
  FakeUi ui;
  PagesScreenRun run{state, pages, ui};

  explicit PagedFormat(const std::vector<Entry>& entries) {
    SizeFormattingTables(state, 2, 20, {0, 10, 20, 400}, {0, 10, 20, 400});
    state.Formats[1].NoteLetterCase = "l";
    state.CurrentFormat = 1;
    int line = 20;
    for (size_t k = 0; k < entries.size(); ++k) {
      ContentsRecord& c = state.Contents[k + 1];
      c.LayoutFileName = "LAYOUT" + std::to_string(k + 1) + " ";
      c.ContentsColumn = entries[k].column;
      c.PageType = entries[k].pageType;
      c.LineCount = static_cast<int16_t>(entries[k].lines);
      for (int i = 0; i < entries[k].lines; ++i) {
        ++line;
        state.LineTable[static_cast<size_t>(line)] = {std::string("\x01x\x01\x32"), 0, 240};
        state.RowMap[static_cast<size_t>(line)] = line;
      }
    }
    state.ContentsCount = static_cast<int>(entries.size());
    state.SectionEnd[3] = state.RowSectionEnd[3] = line;
    run.Paging = {3000, 500, 500, 240, 15};
  }
};

struct Result {
  char status;
  int note;
  int firstPage;
  int lineCount;
  bool operator==(const Result&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Result& r) {
  return os << r.status << " note " << r.note << " page " << r.firstPage << " lines " << r.lineCount;
}

std::vector<Result> Results(const FormattingState& s) {
  std::vector<Result> out;
  for (int k = 1; k <= s.ContentsCount; ++k) {
    const ContentsRecord& c = s.Contents[static_cast<size_t>(k)];
    out.push_back({c.PagingStatus, c.NoteNumber, c.FirstPage, c.LineCount});
  }
  return out;
}

TEST(PagesScreenRun, AppendedEntriesArePagedWithTheEntryBeforeAndStayInTheFormat) {
  // A statement, then note 1 with an appended layout, then note 2.
  PagedFormat r({{'1', 'P', 3}, {'2', 'P', 2}, {'2', 'A', 2}, {'2', 'P', 2}});
  r.state.CurrentContents = r.state.EditedContents = 3;
  r.run.FormingMode = kFormEditedLayout;
  const std::vector<ContentsRecord> before(r.state.Contents.begin(), r.state.Contents.begin() + 5);

  // Twice: a second run must see the same format as the first.
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    PagesScreen(r.run);
    ASSERT_EQ(r.state.ContentsCount, 4);
    // The appended entry shares note 1 and page 2 with the entry it joins.
    EXPECT_EQ(Results(r.state),
              (std::vector<Result>{{'I', 0, 1, 3}, {'I', 1, 2, 2}, {'I', 1, 2, 2}, {'I', 2, 3, 2}}));
    EXPECT_EQ(r.state.Contents[3].PageNumber, 2);
    EXPECT_EQ(r.state.Contents[3].LayoutFileName, "LAYOUT3 ");
    EXPECT_EQ(r.state.CurrentContents, 3);
    EXPECT_EQ(r.state.EditedContents, 3);
    EXPECT_EQ(r.pages.PageCount, 3);
    // Its rows follow the entry it joins on the same page, and name that entry.
    for (int row = r.pages.PageTable[0][1] + 1; row <= r.pages.PageTable[0][2]; ++row) {
      const PageMapRow& m = r.pages.PageMap[static_cast<size_t>(row)];
      if (m.DisplayRow != 0) {
        EXPECT_EQ(m.ContentsIndex, 2) << "row " << row;
      }
    }
    EXPECT_EQ(r.pages.PageMap[static_cast<size_t>(r.pages.PageTable[0][1] + 4)].DisplayRow, 27);
    EXPECT_EQ(r.run.Next, PagesNextScreen::PageView);
    EXPECT_EQ(r.run.CurrentPage, 2);
  }
  for (size_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(r.state.Contents[k].PageType, before[k].PageType);
    EXPECT_EQ(r.state.Contents[k].LineCount, before[k].LineCount);
  }
}

TEST(PagesScreenRun, AppendedFirstEntryHasNothingToJoinAndPagesOnItsOwn) {
  PagedFormat r({{'1', 'A', 2}, {'1', 'P', 2}});
  r.run.FormingMode = kFormWholeFormat;
  PagesScreen(r.run);
  EXPECT_EQ(Results(r.state), (std::vector<Result>{{'I', 0, 1, 2}, {'I', 0, 2, 2}}));
}

TEST(PagesScreenRun, LineHeightBelowOneTwipIsRefusedAndReported) {
  for (int height : {0, -240}) {
    SCOPED_TRACE(height);
    PagedFormat r({{'1', 'P', 3}});
    PagingSettings settings{3000, 500, 500, height, 15};
    EXPECT_THROW(PageAccounts(r.state, settings, r.pages), core::AppError);

    // The pages of the run before stay as they were.
    r.run.FormingMode = kFormWholeFormat;
    PagesScreen(r.run);
    const FormedPages paged = r.pages;
    r.run.Paging.LineHeight = height;
    r.run.FormingMode = kFormEditedLayout;
    PagesScreen(r.run);
    ASSERT_EQ(r.ui.errors.size(), 1u);
    EXPECT_NE(r.ui.errors[0].text().find("line height"), std::string::npos);
    EXPECT_EQ(r.run.Next, PagesNextScreen::FormatContents);
    EXPECT_EQ(r.pages.PageCount, paged.PageCount);
    EXPECT_EQ(r.pages.PageMap, paged.PageMap);
    EXPECT_EQ(r.run.PageViewRows, paged.PageRowCount);
  }
}

TEST(PagesScreenRun, UnmeasuredLineHeightPagesWithTheStandInHeight) {
  core::ProgramState program;
  program.fonts.FontSets.resize(3);
  program.fonts.FontSets[2].LineHeight = 0;
  EXPECT_EQ(AccountsPagingSettings(program).LineHeight, kUnmeasuredLineHeight);
  program.fonts.FontSets[2].LineHeight = 230;
  EXPECT_EQ(AccountsPagingSettings(program).LineHeight, 230);
}

}  // namespace
}  // namespace formatting::testing
