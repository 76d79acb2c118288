// Paging of small formed accounts. The page is 3000 twips long with margins of 500
// top and bottom (usable 2000); font set 2 lines are 240 twips. Section 3 starts at
// line 21 and row 21, so display row 21 + i shows line 21 + i. The expected pages are
// worked out by hand: a page ends with filler rows of 240 twips, the last one taking
// the remainder, so that every page adds up to 2000.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "core/Error.h"
#include "formatting/LineTable.h"
#include "formatting/PagingEngine.h"

namespace formatting {

// Checks how PageAccounts cuts formed accounts into pages. Build turns short entry descriptions
// into a FormattingState of consecutive lines and rows, Paged runs the paging and splits the flat
// page map into one list of rows per page, and the result is compared with pages put together from
// Body, Fill and Cat. PageAccounts writes to the state as well as to the pages, so each run starts
// from a newly built pair. The remaining tests cover empty accounts, page numbers and the page
// limit. PrintTo sits outside the unnamed namespace, beside PageMapRow, where googletest finds it
// by argument-dependent lookup and prints failing rows as {entry,row,height}.
void PrintTo(const PageMapRow& row, std::ostream* os) {
  *os << "{" << row.ContentsIndex << "," << row.DisplayRow << "," << row.RowHeight << "}";
}

namespace {

struct TestEntry {
  char column = '1';
  char pageType = 'C';
  // Counts rows from the top of the entry; on a continuation page they are expected again under
  // contents index -1.
  int headerLines = 0;
  // One height per line, so the size of this list is also the entry's line count.
  std::vector<int> heights;
  // The cases page entries with 'I' and expect those with 'X' to be left out.
  char status = 'I';
  // A line with no text here gets kText, so it counts as neither empty nor a page break.
  std::map<int, std::string> texts;  // by line of the entry, from 0
  // Unlike a kPageBreakLine text, which uses up its line, a row marked here is still placed, as
  // the first row of the new page.
  std::set<int> breaks;              // rows of the entry marked as enforced breaks
};

// The pieces are joined at run time because a hex escape takes in every hex digit after it:
// "\x012" would be one character, not \x01 followed by 2.
const std::string kText = std::string("\x01") + "x" + "\x01" + "2";
const std::string kBlank = "\x01";

FormattingState Build(const std::vector<TestEntry>& entries) {
  FormattingState s;
  SizeFormattingTables(s, 4, 20, {0, 10, 20, 400}, {0, 10, 20, 400});
  int line = 20;
  for (size_t k = 0; k < entries.size(); ++k) {
    const TestEntry& e = entries[k];
    // Contents entries count from 1, which lets the expected rows use index 0 for filler.
    ContentsRecord& c = s.Contents[k + 1];
    c.ContentsColumn = e.column;
    c.PageType = e.pageType;
    c.HeaderLines = static_cast<int16_t>(e.headerLines);
    c.PagingStatus = e.status;
    c.LineCount = static_cast<int16_t>(e.heights.size());
    for (size_t i = 0; i < e.heights.size(); ++i) {
      ++line;
      auto text = e.texts.find(static_cast<int>(i));
      s.LineTable[static_cast<size_t>(line)] = {text == e.texts.end() ? kText : text->second, 0,
                                                static_cast<int16_t>(e.heights[i])};
      // A negative row map value marks an enforced break; its absolute value is still the line
      // shown.
      s.RowMap[static_cast<size_t>(line)] = e.breaks.count(static_cast<int>(i)) ? -line : line;
    }
  }
  s.ContentsCount = static_cast<int>(entries.size());
  // With no entries this stays at 20, one before the section's first line, which makes the section
  // empty.
  s.SectionEnd[3] = line;
  s.RowSectionEnd[3] = line;
  return s;
}

const PagingSettings kSettings{3000, 500, 500, 240, 15};

std::vector<std::vector<PageMapRow>> Paged(FormattingState& s, FormedPages& pages) {
  PageAccounts(s, kSettings, pages);
  std::vector<std::vector<PageMapRow>> out;
  for (int p = 1; p <= pages.PageCount; ++p) {
    out.emplace_back();
    // Row 0 of PageTable holds the last map row of each page, so a page starts one after the end
    // of the page before. Pages of 9 and 8 rows end at 9 and 17, and the second is read from 10 to
    // 17.
    for (int r = pages.PageTable[0][static_cast<size_t>(p - 1)] + 1; r <= pages.PageTable[0][static_cast<size_t>(p)]; ++r)
      out.back().push_back(pages.PageMap[static_cast<size_t>(r)]);
  }
  return out;
}

// Pass -1 as the entry for header or footer rows that are repeated on a page.
std::vector<PageMapRow> Body(int entry, int firstRow, int lastRow, int height = 240) {
  std::vector<PageMapRow> rows;
  for (int r = firstRow; r <= lastRow; ++r)
    rows.push_back({static_cast<int16_t>(entry), static_cast<int16_t>(r), static_cast<int16_t>(height)});
  return rows;
}
// Filler belongs to no entry and shows no row, hence the two zeros.
std::vector<PageMapRow> Fill(std::vector<int> heights) {
  std::vector<PageMapRow> rows;
  for (int h : heights) rows.push_back({0, 0, static_cast<int16_t>(h)});
  return rows;
}
std::vector<PageMapRow> Cat(std::initializer_list<std::vector<PageMapRow>> parts) {
  std::vector<PageMapRow> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Case {
  const char* name;
  std::vector<TestEntry> entries;
  std::vector<std::vector<PageMapRow>> pages;
};

TEST(Paging, PagesAreCutAsWorkedOutByHand) {
  const std::vector<int> ten(10, 240);
  // Eight rows of 240 take 1920 and leave a single filler of 80. Two rows leave 1520, which is
  // five fillers of 240 and a last one of 320, since a remainder under 240 is added to the last
  // full filler. In the last case footers of 1000 and 500 would leave only 500 for the body, so
  // the 500 row goes and 240 + 760 of filler + 1000 makes 2000.
  const Case cases[] = {
      {"a layout longer than a page flows on; filler makes up each page",
       {{'1', 'C', 0, ten}},
       {Cat({Body(1, 21, 28), Fill({80})}), Cat({Body(1, 29, 30), Fill({240, 240, 240, 240, 240, 320})})}},
      {"header lines are repeated on the continuation page",
       {{'1', 'P', 2, std::vector<int>(12, 240)}},
       {Cat({Body(1, 21, 28), Fill({80})}),
        Cat({Body(-1, 21, 22), Body(1, 29, 32), Fill({240, 320})})}},
      {"an enforced page break starts a new page with its row",
       {{'1', 'C', 0, {240, 240, 240, 240}, 'I', {}, {2}}},
       {Cat({Body(1, 21, 22), Fill({240, 240, 240, 240, 240, 320})}),
        Cat({Body(1, 23, 24), Fill({240, 240, 240, 240, 240, 320})})}},
      {"a page-break line is not placed",
       {{'1', 'C', 0, {240, 240, 240, 240}, 'I', {{2, kPageBreakLine}}}},
       {Cat({Body(1, 21, 22), Fill({240, 240, 240, 240, 240, 320})}),
        Cat({Body(1, 24, 24), Fill({240, 240, 240, 240, 240, 240, 320})})}},
      {"a break at the top of a page leaves no blank page",
       {{'1', 'P', 0, {240, 240}, 'I', {{0, kPageBreakLine}}}},
       {Cat({Body(1, 22, 22), Fill({240, 240, 240, 240, 240, 240, 320})})}},
      {"a row taller than the page gets a page of its own, over-full and without filler",
       {{'1', 'C', 0, {240, 2500, 240}}},
       {Cat({Body(1, 21, 21), Fill({240, 240, 240, 240, 240, 240, 320})}), Body(1, 22, 22, 2500),
        Cat({Body(1, 23, 23), Fill({240, 240, 240, 240, 240, 240, 320})})}},
      {"a row of 100 twips or less takes the font set's line height",
       {{'1', 'C', 0, {50}}},
       {Cat({Body(1, 21, 21), Fill({240, 240, 240, 240, 240, 240, 320})})}},
      {"entries not paged are left out",
       {{'1', 'C', 0, {240, 240}}, {'1', 'C', 0, {240, 240, 240}, 'X'}, {'1', 'C', 0, {240, 240}}},
       {Cat({Body(1, 21, 22), Body(3, 26, 27), Fill({240, 240, 240, 320})})}},
      {"a page is cut after two empty lines",
       {{'1', 'C', 0, std::vector<int>(9, 240), 'I', {{2, kBlank}, {3, kBlank}}}},
       {Cat({Body(1, 21, 24), Fill({240, 240, 240, 320})}), Cat({Body(1, 25, 29), Fill({240, 240, 320})})}},
      {"a block that does not fit moves to the next page",
       {{'1', 'C', 0, std::vector<int>(6, 240)}, {'2', 'B', 0, {240, 240, 240, 240}}},
       {Cat({Body(1, 21, 26), Fill({240, 320})}), Cat({Body(2, 27, 30), Fill({240, 240, 240, 320})})}},
      {"a flowing entry is split where the page ends",
       {{'1', 'C', 0, std::vector<int>(6, 240)}, {'2', 'C', 0, {240, 240, 240, 240}}},
       {Cat({Body(1, 21, 26), Body(2, 27, 28), Fill({80})}),
        Cat({Body(2, 29, 30), Fill({240, 240, 240, 240, 240, 320})})}},
      {"a footer is repeated at the foot of every page",
       {{'1', 'F', 0, {240, 240}}, {'1', 'C', 0, ten}},
       {Cat({Body(2, 23, 28), Fill({80}), Body(-1, 21, 22)}),
        Cat({Body(2, 29, 32), Fill({240, 320}), Body(-1, 21, 22)})}},
      {"a footer row is dropped when less than 700 twips of body would remain",
       {{'1', 'F', 0, {1000, 500}}, {'1', 'C', 0, {240}}},
       {Cat({Body(2, 23, 23), Fill({240, 240, 280}), Body(-1, 21, 21, 1000)})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormattingState s = Build(c.entries);
    FormedPages pages;
    EXPECT_EQ(Paged(s, pages), c.pages);
    // This adds up the expected rows, not the paged ones, so a slip in the hand-worked table is
    // reported as such.
    for (size_t p = 0; p < c.pages.size(); ++p) {
      int total = 0;
      for (const PageMapRow& row : c.pages[p]) total += row.RowHeight;
      // Only a page with a row taller than the body may run over.
      if (total < 2000 || (total > 2000 && c.pages[p].size() > 1)) ADD_FAILURE() << "hand-worked page " << p + 1 << " adds up to " << total;
    }
  }
}

TEST(Paging, EmptyAccountsHaveNoPages) {
  FormattingState s = Build({});
  FormedPages pages;
  PageAccounts(s, kSettings, pages);
  EXPECT_EQ(pages.PageCount, 0);
  EXPECT_EQ(pages.PageRowCount, 0);
}

TEST(Paging, FirstPagesAndPrintedPageNumbers) {
  struct NumberCase {
    char numbered;  // page type of the third entry
    std::vector<int> printed;
    // The number expected in the contents entry, which can differ from the printed one: with 'Z'
    // the page still prints 3 but the entry holds 0.
    int thirdNumber;
  };
  // Entry 1 fills pages 1 and 2, entry 2 flows on page 2, entry 3 starts page 3, entry 4
  // is not paged, entry 5 flows on after it.
  for (const NumberCase& c : {NumberCase{'P', {1, 2, 3}, 3}, NumberCase{static_cast<char>(95), {1, 2, 5}, 5},
                              NumberCase{'Z', {1, 2, 3}, 0}}) {
    SCOPED_TRACE(c.numbered);
    // Nine rows of 240 need 2160 twips, so the ninth falls on page 2 and leaves room there for
    // entry 2.
    FormattingState s = Build({{'1', 'C', 0, std::vector<int>(9, 240)},
                               {'1', 'C', 0, {240}},
                               {'1', c.numbered, 0, {240}},
                               {'1', 'C', 0, {240}, 'X'},
                               {'1', 'C', 0, {240}}});
    FormedPages pages;
    PageAccounts(s, kSettings, pages);
    // Stops the test here on a wrong count, because the loop below reads the numbers of pages 1 to
    // 3.
    ASSERT_EQ(pages.PageCount, 3);
    std::vector<int> printed;
    // Row 1 of PageTable holds the printed number of each page, indexed by page from 1.
    for (int p = 1; p <= 3; ++p) printed.push_back(pages.PageTable[1][static_cast<size_t>(p)]);
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(s.Contents[1].FirstPage, 1);
    EXPECT_EQ(s.Contents[2].FirstPage, 2);
    EXPECT_EQ(s.Contents[3].FirstPage, 3);
    EXPECT_EQ(s.Contents[4].FirstPage, 0);
    EXPECT_EQ(s.Contents[3].PageNumber, c.thirdNumber);
    // Not paged: it takes the page of the entry before it.
    EXPECT_EQ(s.Contents[4].PageNumber, c.thirdNumber);
  }
}

TEST(Paging, TooManyPagesIsAnError) {
  // Each row of 2000 fills a page exactly, so 125 rows ask for 125 pages, five more than the 120
  // that can be formed.
  FormattingState s = Build({{'1', 'C', 0, std::vector<int>(125, 2000)}});
  FormedPages pages;
  EXPECT_THROW(PageAccounts(s, kSettings, pages), core::AppError);
  // The pages formed before the throw stay counted in the caller's object.
  EXPECT_EQ(pages.PageCount, 120);
}

}  // namespace
}  // namespace formatting
