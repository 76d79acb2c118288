// Note numbering and the decisions of the Pages screen.
#include <gtest/gtest.h>

#include "FakeUi.h"
#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"
#include "formatting/PagesScreen.h"

namespace formatting::testing {
namespace {

// One entry to be numbered. An entry whose headerLines equal its lineCount is a heading and
// nothing more; the defaults leave it unexcluded and not a footer.
struct In {
  char column;
  int headerLines;
  int lineCount;
  char exclude = ' ';
  char pageType = 'C';
};
struct Out {
  char status;
  int number;
  char letter;
  bool operator==(const Out&) const = default;
};
// Lets a failed comparison print the entries in readable form.
std::ostream& operator<<(std::ostream& os, const Out& o) {
  return os << o.status << " " << o.number << " '" << o.letter << "'";
}

// Runs NumberNotes over the entries in a fresh state. They are stored from Contents[1] on, while
// the result counts from 0, so out[4] is the fifth entry.
std::vector<Out> Numbered(const std::vector<In>& entries, bool capitals = false) {
  FormattingState s;
  SizeFormattingTables(s, 2, 40, {0, 10, 20, 100}, {0, 10, 20, 100});
  for (size_t k = 0; k < entries.size(); ++k) {
    ContentsRecord& c = s.Contents[k + 1];
    c.ContentsColumn = entries[k].column;
    c.HeaderLines = static_cast<int16_t>(entries[k].headerLines);
    c.LineCount = static_cast<int16_t>(entries[k].lineCount);
    c.ExcludeMark = entries[k].exclude;
    c.PageType = entries[k].pageType;
  }
  // The table is sized larger than the list; this count marks the last entry in use.
  s.ContentsCount = static_cast<int>(entries.size());
  NumberNotes(s, capitals);
  std::vector<Out> out;
  for (size_t k = 1; k <= entries.size(); ++k)
    out.push_back({s.Contents[k].PagingStatus, s.Contents[k].NoteNumber, s.Contents[k].NoteLetter});
  return out;
}

TEST(NoteNumbering, HeadingsSubNotesAndEntriesNotPaged) {
  const std::vector<In> format = {
      {'1', 2, 5},  // main statement
      {'2', 1, 1},  // heading followed by a note of the same column: not paged
      {'2', 0, 3},
      {'2', 1, 1},  // heading followed by sub-notes: paged
      {'3', 0, 2},
      {'3', 0, 2},
      {'2', 0, 2},
      {'3', 0, 2},  // a single sub-note shows no letter ...
      {'4', 0, 1},  // ... nor its continuation
      {'2', 1, 1},  // the last entry, a heading only: never paged
  };
  // The heading not paged takes the number of the note after it.
  EXPECT_EQ(Numbered(format), (std::vector<Out>{{'I', 0, ' '},
                                                {'X', 1, ' '},
                                                {'I', 1, ' '},
                                                {'I', 2, ' '},
                                                {'I', 2, 'a'},
                                                {'I', 2, 'b'},
                                                {'I', 3, ' '},
                                                {'I', 3, ' '},
                                                {'I', 3, ' '},
                                                {'X', 0, ' '}}));
  // The same format with capitals: the two sub-notes under the paged heading, fifth and sixth in
  // the list, change from a and b to A and B.
  EXPECT_EQ(Numbered(format, true)[4], (Out{'I', 2, 'A'}));
  EXPECT_EQ(Numbered(format, true)[5], (Out{'I', 2, 'B'}));
}

TEST(NoteNumbering, ColumnOneRestartsAndExcludedEntries) {
  EXPECT_EQ(Numbered({{'1', 0, 2}, {'2', 0, 2}, {'2', 0, 2}, {'1', 0, 2}, {'2', 0, 2}}),
            (std::vector<Out>{{'I', 0, ' '}, {'I', 1, ' '}, {'I', 2, ' '}, {'I', 0, ' '}, {'I', 1, ' '}}));
  // Excluded or without lines: not paged, and with nothing paged no numbers.
  EXPECT_EQ(Numbered({{'2', 0, 2, 'X'}, {'2', 0, 0}}), (std::vector<Out>{{'X', 0, ' '}, {'X', 0, ' '}}));
  // A footer in column 4 is not paged and keeps no number.
  EXPECT_EQ(Numbered({{'2', 0, 2}, {'4', 0, 1, ' ', 'F'}, {'2', 0, 2}}),
            (std::vector<Out>{{'I', 1, ' '}, {'X', 0, ' '}, {'I', 2, ' '}}));
}

TEST(NoteNumbering, LettersRunToZAndStartAgain) {
  std::vector<In> format = {{'2', 0, 2}};
  // One sub-note more than the alphabet has letters: the note is out[0], a to z fall on out[1] to
  // out[26], and out[27] is the one that starts again.
  for (int i = 0; i < 27; ++i) format.push_back({'3', 0, 2});
  std::vector<Out> out = Numbered(format);
  EXPECT_EQ(out[1].letter, 'a');
  EXPECT_EQ(out[26].letter, 'z');
  // The second "a" is the only sub-note of its run: its letter goes.
  EXPECT_EQ(out[27], (Out{'I', 1, ' '}));
}

// Formed accounts of entries with the given line counts (240 twips a line).
struct Screen {
  FormattingState state;
  FormedPages pages;
  FakeUi ui;
  // The run works on the three members above, so what a test sets in state before calling
  // PagesScreen is what gets paged, and the results are read back from the same members.
  PagesScreenRun run{state, pages, ui};

  explicit Screen(const std::vector<std::pair<char, int>>& entries) {  // page type, lines
    SizeFormattingTables(state, 2, 20, {0, 10, 20, 400}, {0, 10, 20, 400});
    state.CurrentFormat = 1;
    // Section 3 begins after row 20, the limit given for section 2 above, so the first formed line
    // goes to row 21.
    int line = 20;
    for (size_t k = 0; k < entries.size(); ++k) {
      ContentsRecord& c = state.Contents[k + 1];
      c.ContentsColumn = '1';
      c.PageType = entries[k].first;
      c.LineCount = static_cast<int16_t>(entries[k].second);
      for (int i = 0; i < entries[k].second; ++i) {
        ++line;
        state.LineTable[static_cast<size_t>(line)] = {std::string("\x01x\x01\x32"), 0, 240};
        // Each row shows the line of the same number, so rows and lines can be counted alike.
        state.RowMap[static_cast<size_t>(line)] = line;
      }
    }
    state.ContentsCount = static_cast<int>(entries.size());
    // The section must end at the last row filled, and the entries' line counts must add up to the
    // rows: counts 3, 2 and 2 fill rows 21 to 27.
    state.SectionEnd[3] = state.RowSectionEnd[3] = line;
    // 3000 twips less 500 and 500 leave 2000 for text, which is eight lines of 240.
    run.Paging = {3000, 500, 500, 240, 15};
  }
};

TEST(PagesScreen, AppendedEntryIsPagedWithThePreviousOneAndThePageViewOpensAtTheCurrentEntry) {
  // All seven lines would fit on one page, so the second page comes from the third entry's type P
  // and not from lack of room.
  Screen sc({{'P', 3}, {'A', 2}, {'P', 2}});
  sc.state.CurrentContents = sc.state.EditedContents = 3;
  sc.run.FormingMode = kFormEditedLayout;
  PagesScreen(sc.run);
  ASSERT_EQ(sc.state.ContentsCount, 3);
  // The first entry still has its own 3 lines, not the 5 it was paged with, so joining leaves no
  // trace in the format.
  EXPECT_EQ(sc.state.Contents[1].LineCount, 3);
  EXPECT_EQ(sc.state.Contents[2].LineCount, 2);
  EXPECT_EQ(sc.state.Contents[2].FirstPage, 1);
  EXPECT_EQ(sc.state.CurrentContents, 3);
  EXPECT_EQ(sc.state.EditedContents, 3);
  EXPECT_EQ(sc.pages.PageCount, 2);
  EXPECT_EQ(sc.run.Next, PagesNextScreen::PageView);
  EXPECT_EQ(sc.run.CurrentPage, 2);
  EXPECT_EQ(sc.run.PageViewRows, sc.pages.PageRowCount);
}

// The page view opens only for the last mode here. A scroll to the current entry, 2, is expected
// only when nothing was formed and the contents slot is at -1; with the slot at 0 the same mode
// leaves ScrollTo at 0. The inserted layout mode also takes one entry out, so three become two.
TEST(PagesScreen, NextScreenByFormingMode) {
  struct Case {
    int mode;
    int contentsSlot;
    PagesNextScreen next;
    int scrollTo;
    int contentsCount;
  };
  for (const Case& c : {Case{kFormWholeFormat, -1, PagesNextScreen::FormatContents, 0, 3},
                        Case{kFormNotFormed, -1, PagesNextScreen::FormatContents, 2, 3},
                        Case{kFormNotFormed, 0, PagesNextScreen::FormatContents, 0, 3},
                        Case{kFormInsertedLayout, 0, PagesNextScreen::FormatContents, 0, 2},
                        Case{kFormInsertedLoaded, 0, PagesNextScreen::PageView, 0, 3}}) {
    SCOPED_TRACE(c.mode);
    Screen sc({{'P', 2}, {'P', 2}, {'P', 2}});
    sc.state.CurrentContents = 2;
    sc.run.FormingMode = c.mode;
    sc.run.ContentsSlotOpen = c.contentsSlot;
    sc.run.PageViewSlotOpen = 1;
    PagesScreen(sc.run);
    EXPECT_EQ(sc.run.Next, c.next);
    EXPECT_EQ(sc.run.ScrollTo, c.scrollTo);
    EXPECT_EQ(sc.state.ContentsCount, c.contentsCount);
    EXPECT_EQ(sc.run.StartRow, 2);
    EXPECT_TRUE(sc.run.UnloadPageView);
    // A contents slot at -1 is changed to 1 by the run, while one at 0 stays as it was.
    EXPECT_EQ(sc.run.ContentsSlotOpen, c.contentsSlot == -1 ? 1 : c.contentsSlot);
  }
}

TEST(PagesScreen, StoppedFormingOpensTheEditorWithoutPaging) {
  for (int mode : {kFormNewLayout, kFormStoppedAtStart, kFormStoppedAtLine}) {
    Screen sc({{'P', 2}});
    sc.run.FormingMode = mode;
    sc.run.CurRow = 7;
    PagesScreen(sc.run);
    EXPECT_EQ(sc.run.Next, PagesNextScreen::LayoutEditor);
    EXPECT_EQ(sc.run.ScrollTo, 7);
    EXPECT_EQ(sc.run.StartCol, 1);
    // Paging this entry would have given one page, so a count of 0 shows that the run left before
    // paging.
    EXPECT_EQ(sc.pages.PageCount, 0);
  }
}

TEST(PagesScreen, PageViewOfAnEntryNotPagedShowsThePageBefore) {
  // The third entry has no lines and so gets no page of its own; the view falls back to page 2,
  // where the second entry lies.
  Screen sc({{'P', 2}, {'P', 2}, {'P', 0}});
  sc.state.CurrentContents = 3;
  sc.run.FormingMode = kFormEditedLayout;
  PagesScreen(sc.run);
  EXPECT_EQ(sc.run.Next, PagesNextScreen::PageView);
  EXPECT_EQ(sc.run.CurrentPage, 2);
}

// The counts now add up to 3 while rows 21 to 24 are filled. The error must not leave PagesScreen:
// it is shown once with one beep, and the edited layout mode, which otherwise leads to the page
// view, ends at the Format Contents.
TEST(PagesScreen, PagingErrorIsReportedAndTheFormatContentsOpens) {
  Screen sc({{'P', 2}, {'P', 2}});
  sc.state.Contents[2].LineCount = 1;  // line counts that do not cover the rows
  sc.run.FormingMode = kFormEditedLayout;
  PagesScreen(sc.run);
  EXPECT_EQ(sc.ui.errors.size(), 1u);
  EXPECT_EQ(sc.ui.beeps, 1);
  EXPECT_EQ(sc.run.Next, PagesNextScreen::FormatContents);
}

}  // namespace
}  // namespace formatting::testing
