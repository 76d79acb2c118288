// The Format Contents screen driven through the list-window contract, with a scripted
// prompt bar, recording links and a recording key sender.
#include <gtest/gtest.h>

#include "../listwin/ListTestSupport.h"
#include "../support/QuietAccountsLinks.h"
#include "FakeUi.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormingDriver.h"
#include "listwin/Keystrokes.h"

namespace formatting::testing {
namespace {

// The prompt bar, also keeping what each menu preselected.
class ScriptUi : public FakeUi {
 public:
  std::vector<int> initialChoices;
  // The preselected choice is noted before the base class supplies the scripted answer, so a menu
  // left with Esc is recorded too.
  int ChooseOption(const std::string& prompt, const std::string& options, int initialChoice, int helpId) override {
    initialChoices.push_back(initialChoice);
    return FakeUi::ChooseOption(prompt, options, initialChoice, helpId);
  }
};

// One call made by the screen. Calls without a mode leave it at 0, so whole sequences can be
// compared with short lists such as {"savelayout"}, {"page", mode}.
struct Call {
  std::string what;
  int mode = 0;
  bool operator==(const Call&) const = default;
};
// Lets a failed comparison print the calls by name and mode.
std::ostream& operator<<(std::ostream& os, const Call& c) { return os << c.what << " " << c.mode; }

// Stands in for both links the screen is given and puts their calls in one list, so the tests can
// check the order between saving, forming and paging.
class RecordingLinks : public QuietAccountsLinks, public LayoutSourceLink {
 public:
  std::vector<Call> calls;
  // Starts at a value no test expects, so a folder explicitly set to empty can be told from one
  // that was not set at all.
  std::string source = "unset";
  ContentsRecord workCopyAtForming;
  FormattingState* state = nullptr;
  void MarkChanged() override { calls.push_back({"mark"}); }
  void FormAndPage(listwin::ListContext&, int mode) override {
    // The copy has to be taken during the call, because it shows what the forming step would find
    // in entry 0 at that moment. Without a state pointer the call is still recorded.
    if (state) workCopyAtForming = state->Contents[0];
    calls.push_back({"form", mode});
  }
  void PageAgain(listwin::ListContext&, int mode) override { calls.push_back({"page", mode}); }
  void SaveLayoutIfChanged(listwin::ListContext&) override { calls.push_back({"savelayout"}); }
  void SaveFormat(listwin::ListContext&) override { calls.push_back({"saveformat"}); }
  // The chosen entry is stored in the mode field, so {"openlayout", 1} means that entry 1 was
  // chosen.
  void OpenLayout(listwin::ListContext& ctx) override { calls.push_back({"openlayout", ctx.Choice}); }
  void SetLayoutSource(const std::string& folder) override { source = folder; }
};

// The values of one contents entry, with defaults for an ordinary paged entry in the main column.
// A test names just the fields its case depends on.
struct EntrySpec {
  std::string name;
  char status = 's';
  char column = '1';
  char pageType = 'P';
  int lines = 0;
  char paging = 'I';
  int page = 0;
  int note = 0;
  char letter = ' ';
  int firstPage = 0;
  char exclude = ' ';
  std::string description;
};

struct ContentsFixture : listwin::testing::ListFixture {
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  ScriptUi ui;
  RecordingLinks links;
  // Members are built in the order they are declared, so the state, pages, client, view, ui and
  // links must stay above the context and screen made from them. The links object is passed twice
  // because it fills two separate roles.
  AccountsContext accounts{state, pages, client, view, ui};
  FormatContentsScreen screen{accounts, links, links};
  std::vector<std::string> opened;  // the other screens opened, "id key"

  ContentsFixture() {
    // The tables need their size before the constructor can write to Formats[1] or a test can fill
    // entries and lines.
    SizeFormattingTables(state, 5, kMaxContents, {0, 20, 40, 400}, {0, 20, 40, 400});
    state.FormatCount = 1;
    state.CurrentFormat = 1;
    state.FormatName = "ACCTS";
    state.Formats[1].FormatDescription = "Statutory accounts   ";
    state.Formats[1].MasterClient = "MAST    ";
    links.state = &state;
    RegisterFormatContentsScreen(ctx, screen);
    // The screens that this one can open are replaced by stubs that note their id and key, so a
    // test can see where control went without running them.
    for (int id : {kPageViewScreen, kFormatOptionsScreen, kEditorFileListScreen})
      ctx.RegisterScreen(id, [this, id](listwin::ListContext& c) {
        opened.push_back(std::to_string(id) + " " + c.ScreenKey);
      });
  }

  // Entry k of the list goes to Contents[k + 1], because element 0 is the work copy. The formed
  // lines follow one another from SectionLimit[2] + 1: entries of 2 and 3 lines take +1 to +2 and
  // +3 to +5, and SectionEnd[3] ends at +5. Deleting and inserting rely on this unbroken order,
  // since an entry's place follows from the line counts above it.
  void Fill(const std::vector<EntrySpec>& entries) {
    int line = state.SectionLimit[2];
    for (size_t k = 0; k < entries.size(); ++k) {
      const EntrySpec& in = entries[k];
      ContentsRecord& e = state.Contents[k + 1];
      e = NewContentsRecord();
      // Names are stored at a fixed width of 8 and descriptions at 45, padded with blanks; longer
      // input is cut.
      e.LayoutFileName = (in.name + "        ").substr(0, 8);
      e.LayoutDescription = (in.description + std::string(45, ' ')).substr(0, 45);
      e.LayoutStatus = in.status;
      e.ContentsColumn = in.column;
      e.PageType = in.pageType;
      e.LineCount = static_cast<int16_t>(in.lines);
      e.PagingStatus = in.paging;
      e.PageNumber = static_cast<int16_t>(in.page);
      e.NoteNumber = static_cast<int16_t>(in.note);
      e.NoteLetter = in.letter;
      e.FirstPage = static_cast<uint8_t>(in.firstPage);
      e.ExcludeMark = in.exclude;
      // Formed lines that say which entry they belong to.
      for (int i = 0; i < in.lines; ++i) state.LineTable[static_cast<size_t>(++line)].Text = in.name;
    }
    state.ContentsCount = static_cast<int>(entries.size());
    state.SectionEnd[3] = line;
  }

  // Sends one event the way the list window does: the screen id, key and cell are set in the
  // context first, and the dispatcher then finds the registered screen. Nothing is opened
  // implicitly, so a test that needs an open window must call Open itself.
  void Event(const std::string& key, int row = 1, int col = 1) {
    ctx.ScreenId = kFormatContentsScreen;
    ctx.ScreenKey = key;
    ctx.CurRow = row;
    ctx.CurCol = col;
    listwin::DispatchScreen(ctx);
  }
  void Open() { Event("open"); }
  // An empty key asks for the text of a cell, and the answer is left in ScreenText.
  std::string Cell(int row, int col) {
    Event("", row, col);
    return ctx.ScreenText;
  }
  std::string Name(int k) {
    std::string n = state.Contents[static_cast<size_t>(k)].LayoutFileName;
    // For an all-blank name the search returns npos, and npos + 1 wraps to 0, so the whole string
    // is erased and the result is empty.
    return n.erase(n.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int k = 1; k <= state.ContentsCount; ++k) out.push_back(Name(k));
    return out;
  }
};

// ---- Cells ----

TEST(FormatContentsCells, EveryColumnAsTheRowsStand) {
  ContentsFixture f;
  // The rows are chosen in neighbouring pairs, because a page or note cell depends on the entries
  // above it. A numbered page type is stored as 90 plus the number, so 90 + 50 = 140 must read
  // back as 50 even where char is signed and the byte is negative.
  f.Fill({
      {.name = "COVER", .status = 'M', .pageType = 'P', .lines = 10, .page = 1, .description = "Cover"},
      {.name = "PL", .pageType = 'C', .lines = 12, .page = 1, .description = "Profit and loss"},
      {.name = "NOTES", .column = '2', .pageType = 'B', .lines = 4, .page = 2, .note = 3, .description = "Notes"},
      {.name = "NOTES2", .column = '4', .pageType = 'P', .lines = 6, .page = 3, .note = 3, .description = "More"},
      {.name = "SUBA", .column = '3', .pageType = static_cast<char>(90 + 50), .lines = 5, .page = 50, .note = 3,
       .letter = 'a', .description = "Land"},
      {.name = "HEAD", .column = '2', .pageType = 'A', .lines = 2, .paging = 'X', .page = 50, .note = 3,
       .letter = 'a', .exclude = 'X', .description = "Heading"},
      {.name = "EMPTY", .column = ' ', .pageType = 'F', .lines = 0, .page = 7, .description = "Footer"},
      {.name = "", .pageType = 'B', .description = "Blank"},
  });
  f.Open();
  struct Case {
    int row, col;
    std::string text;
  };
  const std::vector<Case> cases = {
      // File: the mark of the client's own copy, none for the master's, nothing blank.
      {1, 1, "COVER"}, {2, 1, "PL(s)"}, {8, 1, ""},
      // Pg: "P" in the main column and "B" elsewhere go without saying; numbered pages
      // show their number, also above 37 where the byte is no longer positive.
      {1, 2, ""}, {2, 2, "C"}, {3, 2, ""}, {4, 2, "P"}, {5, 2, "50"}, {6, 2, ""}, {7, 2, "F"}, {8, 2, "B"},
      // Page: only where it changes, and never for entries not paged or not formed.
      {1, 3, " 1"}, {2, 3, ""}, {3, 3, " 2"}, {4, 3, " 3"}, {5, 3, " 50"}, {6, 3, ""}, {7, 3, ""},
      // Note: a note running on from the paged entry above shows nothing.
      {1, 4, " "}, {2, 4, ""}, {3, 4, " 3 "}, {4, 4, ""}, {5, 4, " 3a"}, {6, 4, ""}, {7, 4, ""},
      // Len and Excl.
      {1, 5, " 10"}, {6, 5, ""}, {7, 5, ""}, {6, 6, "  X"}, {5, 6, ""},
      // The description indented by column; a blank column counts as the first.
      {1, 7, "Cover"}, {3, 7, std::string(7, ' ') + "Notes"}, {5, 7, std::string(14, ' ') + "Land"},
      {7, 7, "Footer"},
      // Row 0 and the spare row.
      {0, 1, ""}, {9, 1, ""}, {9, 7, ""},
  };
  // A failure does not stop the loop, so one run reports all wrong cells with their row and
  // column.
  for (const Case& c : cases) EXPECT_EQ(f.Cell(c.row, c.col), c.text) << "row " << c.row << " col " << c.col;
}

TEST(FormatContentsCells, NoteShownAgainAfterAnEntryThatWasNotPaged) {
  ContentsFixture f;
  // N1X is marked not paged and N1Y has no lines, so neither counts for the entries below. N1B is
  // therefore compared with N1, whose note is also 1, and shows nothing.
  f.Fill({
      {.name = "N1", .column = '2', .lines = 3, .page = 2, .note = 1},
      {.name = "N1X", .column = '2', .lines = 3, .paging = 'X', .note = 2},
      {.name = "N1Y", .column = '2', .lines = 0, .note = 1},
      {.name = "N1B", .column = '4', .lines = 3, .page = 2, .note = 1},
      {.name = "N2", .column = '2', .lines = 3, .page = 2, .note = 2},
  });
  // The nearest paged entry above decides, whatever the entries between say.
  EXPECT_EQ(f.Cell(4, 4), "");
  // Here the nearest paged entry is N1B with note 1, so note 2 is shown. The 2 on the unpaged N1X
  // does not suppress it.
  EXPECT_EQ(f.Cell(5, 4), " 2 ");
}

// ---- Opening ----

TEST(FormatContentsOpen, CaptionColumnsAndKeysByWhatIsOpen) {
  ContentsFixture f;
  f.Fill({{.name = "PL"}});
  f.Open();
  // The description is stored with trailing blanks, and the caption must come out without them.
  EXPECT_EQ(f.ctx.WinCaption, "Format Contents: ACCTS Statutory accounts");
  EXPECT_EQ(f.ctx.ColumnSpec, "L,,1,L, File,10,C,Pg,3,C,Page,5,C,Note,5,C,Len,4,C,Excl,5,L,1     2     3     4,33,");
  const listwin::SlotTables& t = f.ctx.Slot(kFormatContentsSlot);
  // In a slot -1 stands for an open window and 1 for one that was created and then closed.
  EXPECT_EQ(t.SlotOpen, -1);
  EXPECT_EQ(t.SlotKeys, "PHIU42EPEDRDLR");
  EXPECT_EQ(t.SlotRowCount, 1);
  EXPECT_EQ(t.SlotSpareRow, 1);
  EXPECT_EQ(t.SlotMode, 3);

  // The table reference taken above stays in use, so the same slot shows the new keys: "FF" takes
  // the place of "42" when no format is open.
  f.state.CurrentFormat = 0;  // a saved-accounts document
  f.Open();
  EXPECT_EQ(t.SlotKeys, "PHIUFFEPEDRDLR");
}

TEST(FormatContentsOpen, StartRowFromTheReopenRowThePagesScreenOrThePageView) {
  // The sources of the start row are tried in a fixed order: the top row kept after a change, then
  // the row left by the Pages screen, then the page view. Row 1 is used when none of them gives a
  // usable entry.
  struct Case {
    const char* what;
    int reopenTop;  // top row shown when a change was made (0: no change)
    int pagesRow;   // view.ContentsStartRow
    int pageViewRow, pageViewScroll;
    int expected;
  };
  // The page view has 3 rows. Row 4 is its spare row, so the list starts at its last entry, 5. Top
  // row 3 is a filler, so the search goes upwards and meets entry 2. Top row 9 lies past the rows
  // and falls back to 1.
  const std::vector<Case> cases = {
      {"nothing known", 0, 0, 0, 0, 1},
      {"left by the Pages screen", 0, 4, 0, 0, 4},
      {"Pages screen row beyond the list", 0, 9, 0, 0, 1},
      {"page view on its spare row", 0, 0, 4, 1, 5},
      {"page view top row on a filler, entry above", 0, 0, 1, 3, 2},
      {"page view scrolled past its rows", 0, 0, 1, 9, 1},
      {"kept top row wins", 3, 4, 1, 3, 3},
  };
  for (const Case& c : cases) {
    ContentsFixture f;
    f.Fill({{.name = "A1"}, {.name = "A2"}, {.name = "A3"}, {.name = "A4"}, {.name = "A5"}});
    f.pages.PageRowCount = 3;
    // A row refers to its entry by index. A negative index marks a repeated header of that entry
    // and 0 a row that belongs to none.
    f.pages.PageMap[1].ContentsIndex = 2;
    f.pages.PageMap[2].ContentsIndex = -2;  // a repeated header
    f.pages.PageMap[3].ContentsIndex = 0;   // filler
    if (c.reopenTop > 0) {
      f.Open();
      f.ctx.Slot(kFormatContentsSlot).SlotTopRow = c.reopenTop;
      // The changed entry is row 1 while the window's top is row 3, so the check below shows that
      // the top row is kept, not the row of the change.
      f.ui.choices = {4};  // column 4 on entry 1: a change
      f.Event("f2", 1, 7);
      ASSERT_EQ(f.screen.ReopenRow(), c.reopenTop);
    }
    // These positions are set after the change, so that in the last case all sources hold a value
    // at once and just the order decides.
    f.view.ContentsStartRow = c.pagesRow;
    f.ctx.Slot(kPageViewSlot).SlotRow = c.pageViewRow;
    f.ctx.Slot(kPageViewSlot).SlotScrollRow = c.pageViewScroll;
    f.Open();
    EXPECT_EQ(f.ctx.StartRow, c.expected) << c.what;
    EXPECT_EQ(f.ctx.Slot(kFormatContentsSlot).SlotScrollRow, c.expected) << c.what;
    // Each position is used once.
    EXPECT_EQ(f.view.ContentsStartRow, 0) << c.what;
    // A position that survived this open would move the list again on a later, unrelated open.
    EXPECT_EQ(f.screen.ReopenRow(), 0) << c.what;
  }
}

// ---- Insert ----

TEST(FormatContentsInsert, TypedAnswers) {
  struct Case {
    std::vector<std::string> answers;  // asked until one passes
    std::string name;
    char status;
    std::string source;
  };
  // In the long lists the last answer alone is acceptable and those before it must be asked again.
  // They cover an empty part on either side of the backslash, a single character, a hyphen, a
  // blank, and nine characters where eight fit. A master part of one letter is accepted, as
  // "M\\PL" shows.
  const std::vector<Case> cases = {
      {{"pl"}, "PL", 's', ""},
      {{"MAST\\NOTES"}, "NOTES", 'M', ""},       // the format's own master
      {{"mast\\notes"}, "NOTES", 'M', ""},       // taken in capitals
      {{"OTHER\\NOTES"}, "NOTES", 's', "OTHER"},  // read once from another master
      {{"\\NOTES", "NOTES\\", "X", "NO-TES", "NOTES123X", "A B", "NOTES"}, "NOTES", 's', ""},
      // A master part must be a client reference, never a way out of the data folder.
      {{"..\\NOTES", "/\\NOTES", "../ETC\\NOTES", "A/B\\NOTES", "..", "/", "NOTES/X", "M\\N\\X", "M\\PL"},
       "PL", 's', "M"},
  };
  for (const Case& c : cases) {
    ContentsFixture f;
    // COVER's 2 lines stand before the new entry, so its own lines must start at the section limit
    // + 2 + 1.
    f.Fill({{.name = "COVER", .lines = 2}, {.name = "BS", .lines = 3}});
    // The editor starts out on an entry, so the 0 expected below proves that the insert dropped
    // it.
    f.state.EditedContents = 2;
    f.Open();
    for (const std::string& a : c.answers) f.ui.lines.push_back(a);
    f.Event("ins", 2);
    const std::string what = c.answers.front();
    // One question for each scripted answer shows that no bad answer was let through and that
    // asking stopped at the first good one.
    EXPECT_EQ(f.ui.askedLines.size(), c.answers.size()) << what;
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"COVER", c.name, "BS"})) << what;
    const ContentsRecord& e = f.state.Contents[2];
    EXPECT_EQ(e.LayoutStatus, c.status) << what;
    EXPECT_EQ(e.PageType, 'P') << what;
    EXPECT_EQ(e.ContentsColumn, '1') << what;
    EXPECT_EQ(e.LineCount, 0) << what;
    EXPECT_EQ(f.links.source, c.source) << what;
    EXPECT_EQ(f.links.calls.back(), (Call{"form", kFormInsertedLayout})) << what;
    // Forming works from the copy in entry 0, so the new entry must already be there when the call
    // is made, not just afterwards.
    EXPECT_EQ(f.links.workCopyAtForming, e) << what;
    // The new entry's lines go after the entry above it; the editor was dropped.
    EXPECT_EQ(f.state.LayoutStart, f.state.SectionLimit[2] + 3) << what;
    EXPECT_EQ(f.state.EditedContents, 0) << what;
    EXPECT_EQ(f.state.FormatChanged, 1) << what;
    EXPECT_EQ(f.ctx.Slot(kFormatContentsSlot).SlotRowCount, 3) << what;
  }
}

TEST(FormatContentsInsert, EscTakesTheNewEntryOutAgain) {
  ContentsFixture f;
  f.Fill({{.name = "COVER"}, {.name = "BS"}, {.name = "NOTES"}});
  // The edited entry lies below the insertion point. Its index has to follow its record when the
  // new entry goes in and comes out, or the editor would end up tied to another entry.
  f.state.EditedContents = 3;
  f.Open();
  f.Event("ins", 2);  // no answers scripted: Esc
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"COVER", "BS", "NOTES"}));
  EXPECT_EQ(f.state.EditedContents, 3);  // still the layout in the editor
  // The layout is saved before the list is touched. After Esc the accounts are paged again, but
  // nothing is formed.
  EXPECT_EQ(f.links.calls, (std::vector<Call>{{"savelayout"}, {"page", kFormNotFormed}}));
}

TEST(FormatContentsInsert, RefusedOrAppended) {
  // A format with no entries: Insert on the spare row appends the first.
  {
    // With no entries, row 1 is itself the spare row.
    ContentsFixture f;
    f.Open();
    f.ui.lines = {"COVER"};
    f.Event("ins", 1);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"COVER"}));
  }
  // The list is full.
  {
    ContentsFixture f;
    // The list is filled to its limit, so one more entry would run past the table. The refusal has
    // to come before any name is asked.
    f.Fill(std::vector<EntrySpec>(kMaxContents, EntrySpec{.name = "PL"}));
    f.Event("ins", 3);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].prompt, "Too many schedules");
    EXPECT_EQ(f.ui.messages[0].title, "Insert");
    EXPECT_EQ(f.ui.messages[0].helpId, 7160);
    EXPECT_EQ(f.state.ContentsCount, kMaxContents);
  }
  // On an entry with no file name.
  {
    ContentsFixture f;
    f.Fill({{.name = "PL"}, {.name = ""}});
    f.Event("ins", 2);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].prompt, "Use line below");
    EXPECT_EQ(f.state.ContentsCount, 2);
  }
  // Without the Layouts right.
  {
    ContentsFixture f;
    f.Fill({{.name = "PL"}});
    f.state.FormatReadOnly = 1;
    // An answer is waiting, so an insert that ignored the read-only mark would succeed and show up
    // in the count. Column 2 is used because F2 would ask for a page type there.
    f.ui.lines = {"BS"};
    for (const char* key : {"ins", "del", "f2", "f9"}) f.Event(key, 1, 2);
    EXPECT_EQ(f.state.ContentsCount, 1);
    EXPECT_TRUE(f.ui.askedLines.empty());
    EXPECT_TRUE(f.ui.choicePrompts.empty());
    EXPECT_TRUE(f.links.calls.empty());
  }
}

// ---- Delete ----

TEST(FormatContentsDelete, TheEditedEntryAndOthers) {
  // Answer 2 is Yes and 1 is No. The index of the edited entry must follow its record: removing
  // row 1 moves it from 3 to 2, removing row 3 leaves it at 1, and removing the edited entry
  // itself sets it to 0.
  struct Case {
    const char* what;
    int row, edited, answer;
    std::vector<std::string> names;
    int editedAfter;
  };
  const std::vector<Case> cases = {
      {"the entry in the editor", 2, 2, 2, {"COVER", "NOTES"}, 0},
      {"above the entry in the editor", 1, 3, 2, {"BS", "NOTES"}, 2},
      {"below the entry in the editor", 3, 1, 2, {"COVER", "BS"}, 1},
      {"answered No", 2, 2, 1, {"COVER", "BS", "NOTES"}, 2},
  };
  for (const Case& c : cases) {
    ContentsFixture f;
    f.Fill({{.name = "COVER", .lines = 2}, {.name = "BS", .lines = 3}, {.name = "NOTES", .lines = 4}});
    f.state.EditedContents = c.edited;
    // Gives the editor's own section some content, so the test can tell an emptied editor from one
    // that was left alone.
    f.state.SectionEnd[1] = 5;
    f.state.LineTable[1].Text = "layout line";
    f.ctx.Slot(kLayoutEditorSlot).SlotOpen = 1;  // created, closed
    f.Open();
    f.ui.choices = {c.answer};
    f.Event("del", c.row);
    EXPECT_EQ(f.Names(), c.names) << c.what;
    EXPECT_EQ(f.state.EditedContents, c.editedAfter) << c.what;
    EXPECT_EQ(f.ui.initialChoices, std::vector<int>{1}) << c.what;  // "No" first
    if (c.answer != 2) {
      // Changes in the editor are saved before the question is put, so that call appears even when
      // the answer is No.
      EXPECT_EQ(f.links.calls, std::vector<Call>{{"savelayout"}}) << c.what;
      continue;
    }
    // The entry's formed lines leave the accounts; the other entries' stay in order.
    std::vector<std::string> formed;
    // Each formed line carries the name of its entry, so reading the section from start to end
    // shows both what was removed and whether the rest closed up in order. Without BS, 2 lines of
    // COVER and 4 of NOTES remain, 6 in all.
    for (int i = f.state.SectionLimit[2] + 1; i <= f.state.SectionEnd[3]; ++i)
      formed.push_back(f.state.LineTable[static_cast<size_t>(i)].Text);
    std::vector<std::string> expected;
    for (const std::string& n : c.names)
      for (int i = 0; i < (n == "COVER" ? 2 : n == "BS" ? 3 : 4); ++i) expected.push_back(n);
    EXPECT_EQ(formed, expected) << c.what;
    EXPECT_EQ(f.links.calls.back(), (Call{"page", kFormNotFormed})) << c.what;
    EXPECT_EQ(f.state.FormatChanged, 1) << c.what;
    EXPECT_EQ(f.state.AccountsChanged, 1) << c.what;
    // The layout lines belong to the edited entry and go with it. Deleting another entry must
    // leave them untouched, or unsaved work would be lost.
    const bool dropped = c.editedAfter == 0;
    EXPECT_EQ(f.state.SectionEnd[1], dropped ? 0 : 5) << c.what;
    EXPECT_EQ(f.state.LineTable[1].Text, dropped ? "" : "layout line") << c.what;
  }
}

TEST(FormatContentsDelete, EditorWindowClosesWithItsEntry) {
  ContentsFixture f;
  f.Fill({{.name = "COVER"}, {.name = "BS"}});
  // A bare test screen is opened in the editor's slot, so the delete meets a window that is really
  // open. The base fixture's Open is named in full because this fixture's own Open hides it.
  listwin::testing::TestScreen editor{.id = kLayoutEditorScreen, .slot = kLayoutEditorSlot};
  f.ListFixture::Open(editor);
  ASSERT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotOpen, -1);
  f.state.EditedContents = 2;
  f.Open();
  f.ui.choices = {2};
  f.Event("del", 2);
  EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotOpen, 1);
  // Closing the editor window must leave the Contents window current, as the event is still being
  // handled for it.
  EXPECT_EQ(f.ctx.WinSlot, kFormatContentsSlot);
}

// ---- F2 ----

TEST(FormatContentsF2, PageType) {
  // The menu offers continuous, new page, block, footer and numbered as choices 1 to 5, and the
  // initial choice must match the entry's present type. The older type 'E' preselects 4. A footer
  // is moved to column 4, and it stays there when it later becomes a new page.
  struct Case {
    const char* what;
    char type, column;
    std::vector<int> choices;
    std::vector<std::string> numbers;
    int initial;
    char typeAfter, columnAfter;
    bool paged;
    int beeps;
  };
  // A number n is stored as 90 + n: 7 becomes 97 and 60 becomes 150. Negative numbers are refused
  // with a beep and asked again, so "-1", "-5", "7" gives two beeps. Esc after a refusal leaves
  // the old type.
  const std::vector<Case> cases = {
      {"to continuous", 'P', '1', {1}, {}, 2, 'C', '1', true, 0},
      {"the same type", 'P', '1', {2}, {}, 2, 'P', '1', false, 0},
      {"Esc", 'B', '2', {}, {}, 3, 'B', '2', false, 0},
      {"to a footer", 'P', '1', {4}, {}, 2, 'F', '4', true, 0},
      {"a footer to a new page", 'F', '4', {2}, {}, 4, 'P', '4', true, 0},
      {"an older type to a block", 'E', '2', {3}, {}, 4, 'B', '2', true, 0},
      {"numbered", 'C', '1', {5}, {"-1", "-5", "7"}, 1, static_cast<char>(97), '1', true, 2},
      {"numbered 60", static_cast<char>(95), '1', {5}, {"60"}, 5, static_cast<char>(150), '1', true, 0},
      {"numbered, Esc", 'C', '1', {5}, {"-1"}, 1, 'C', '1', false, 1},
  };
  for (const Case& c : cases) {
    ContentsFixture f;
    f.Fill({{.name = "PL", .column = c.column, .pageType = c.type}});
    f.Open();
    f.ui.choices = {c.choices.begin(), c.choices.end()};
    for (const std::string& n : c.numbers) f.ui.lines.push_back(n);
    f.Event("f2", 1, 2);
    const ContentsRecord& e = f.state.Contents[1];
    EXPECT_EQ(f.ui.initialChoices.at(0), c.initial) << c.what;
    EXPECT_EQ(e.PageType, c.typeAfter) << c.what;
    EXPECT_EQ(e.ContentsColumn, c.columnAfter) << c.what;
    EXPECT_EQ(f.ui.beeps, c.beeps) << c.what;
    // A changed type alters where lines fall, not the lines themselves, so the accounts are paged
    // again without forming. Choosing the same type or pressing Esc causes no call at all.
    const std::vector<Call> expected = c.paged ? std::vector<Call>{{"page", kFormNotFormed}} : std::vector<Call>{};
    EXPECT_EQ(f.links.calls, expected) << c.what;
  }
}

TEST(FormatContentsF2, ColumnOfAnEntry) {
  struct Case {
    const char* what;
    char type, column;
    int edited, choice;
    char typeAfter, columnAfter;
    bool asked;
  };
  // The type has to suit the column. Page type 93, number 3, cannot stay when the entry moves to
  // column 2 and becomes 'B'; going back to column 1 turns 'B' into 'P'. A footer is not asked
  // about its column.
  const std::vector<Case> cases = {
      {"a numbered page into notes becomes a block", static_cast<char>(93), '1', 1, 2, 'B', '2', true},
      {"back to the main column starts a page", 'B', '3', 1, 1, 'P', '1', true},
      {"a footer keeps its column", 'F', '4', 1, 1, 'F', '4', false},
      {"Esc", 'B', '2', 1, 0, 'B', '2', true},
      {"not the entry in the editor", 'P', '1', 2, 3, 'B', '3', true},
  };
  for (const Case& c : cases) {
    ContentsFixture f;
    f.Fill({{.name = "PL", .column = c.column, .pageType = c.type}, {.name = "BS"}});
    f.state.EditedContents = c.edited;
    // Entry 0 is made a copy of the edited entry, as it is while the editor holds a layout. In the
    // last case that is BS, so a change to PL must not reach it.
    f.state.Contents[0] = f.state.Contents[static_cast<size_t>(c.edited)];
    const ContentsRecord workBefore = f.state.Contents[0];
    f.Open();
    if (c.choice) f.ui.choices = {c.choice};
    f.Event("f2", 1, 7);
    const ContentsRecord& e = f.state.Contents[1];
    EXPECT_EQ(e.PageType, c.typeAfter) << c.what;
    EXPECT_EQ(e.ContentsColumn, c.columnAfter) << c.what;
    EXPECT_EQ(f.ui.choicePrompts.size(), c.asked ? 1u : 0u) << c.what;
    const bool changed = c.choice != 0 && c.asked;
    EXPECT_EQ(f.links.calls.size(), changed ? 1u : 0u) << c.what;
    // The work copy follows only when it holds this entry.
    if (changed && c.edited == 1) {
      EXPECT_EQ(f.state.Contents[0].ContentsColumn, c.columnAfter) << c.what;
      EXPECT_EQ(f.state.Contents[0].PageType, c.typeAfter) << c.what;
    } else {
      EXPECT_EQ(f.state.Contents[0], workBefore) << c.what;
    }
  }
}

TEST(FormatContentsF2, ExcludeAndInclude) {
  struct Case {
    const char* what;
    char mark;
    int format, choice;
    char markAfter;
    bool formed;
  };
  // Choice 1 excludes and 2 includes; 0 plays the part of Esc. Choosing the state the entry
  // already has must not form the accounts again.
  const std::vector<Case> cases = {
      {"exclude", ' ', 1, 1, 'X', true},
      {"include", 'X', 1, 2, ' ', true},
      {"already excluded", 'X', 1, 1, 'X', false},
      {"Esc", ' ', 1, 0, ' ', false},
      {"no format open", ' ', 0, 1, ' ', false},
  };
  for (const Case& c : cases) {
    ContentsFixture f;
    f.Fill({{.name = "COVER"}, {.name = "PL", .exclude = c.mark}});
    f.state.CurrentFormat = c.format;
    f.Open();
    f.ui.choices = {c.choice};
    f.Event("f2", 2, 6);
    EXPECT_EQ(f.state.Contents[2].ExcludeMark, c.markAfter) << c.what;
    // The order matters: the open layout is saved first, so the forming of the whole format that
    // follows works with the current text.
    if (c.formed) {
      EXPECT_EQ(f.links.calls,
                (std::vector<Call>{{"savelayout"}, {"mark"}, {"form", kFormWholeFormat}})) << c.what;
      EXPECT_EQ(f.state.CurrentContents, 2) << c.what;
      EXPECT_EQ(f.state.FormatChanged, 1) << c.what;
    } else {
      EXPECT_EQ(f.state.FormatChanged, 0) << c.what;
      // A refusal may come before or after the layout is saved, so both are accepted. Marking,
      // forming or paging is not.
      EXPECT_TRUE(f.links.calls.empty() || f.links.calls == std::vector<Call>{{"savelayout"}}) << c.what;
    }
  }
}

TEST(FormatContentsF2, FileOpensTheLayoutAndFiguresStayPut) {
  ContentsFixture f;
  f.Fill({{.name = "PL", .lines = 3}, {.name = ""}});
  f.Open();
  // F2 opens the layout from the file column, while F9 does so from another column too. The three
  // figure columns, the entry without a name and the spare row must add no call, which leaves
  // exactly two.
  f.Event("f2", 1, 1);
  f.Event("f9", 1, 4);
  for (int col : {3, 4, 5}) f.Event("f2", 1, col);
  f.Event("f2", 2, 1);  // no file name
  f.Event("f9", 3, 1);  // the spare row
  EXPECT_EQ(f.links.calls, (std::vector<Call>{{"openlayout", 1}, {"openlayout", 1}}));
  EXPECT_EQ(f.ctx.StartRow, 1);
  EXPECT_TRUE(f.ui.choicePrompts.empty());
}

// ---- Enter ----

TEST(FormatContentsEnter, PageViewAtTheEntrysFirstPage) {
  struct Case {
    int row;
    int contents, page;
  };
  // Entry 3 was not paged, entry 4 is a continuation that starts on no page of its own.
  const std::vector<Case> cases = {{1, 1, 1}, {2, 2, 3}, {3, 2, 3}, {4, 4, 3}, {5, 5, 6}};
  for (const Case& c : cases) {
    ContentsFixture f;
    f.Fill({
        {.name = "COVER", .lines = 2, .firstPage = 1},
        {.name = "PL", .lines = 2, .firstPage = 3},
        {.name = "HEAD", .lines = 1, .paging = 'X'},
        {.name = "PL2", .lines = 2, .firstPage = 0},
        {.name = "NOTES", .lines = 2, .firstPage = 6},
    });
    // The page view needs pages to show, and the highest first page among the entries is 6, so the
    // page count covers them all.
    f.pages.PageRowCount = 40;
    f.pages.PageCount = 6;
    f.Open();
    f.Event("rtn", c.row);
    EXPECT_EQ(f.state.CurrentContents, c.contents) << "row " << c.row;
    EXPECT_EQ(f.view.CurrentPage, c.page) << "row " << c.row;
    EXPECT_EQ(f.opened, std::vector<std::string>{"1040 open"}) << "row " << c.row;
  }
}

TEST(FormatContentsEnter, NothingPagedSaysSo) {
  ContentsFixture f;
  // The one entry is excluded and not paged, so there is no entry above to fall back on either.
  f.Fill({{.name = "COVER", .lines = 2, .paging = 'X', .exclude = 'X'}});
  f.Open();
  f.Event("rtn", 1);
  f.Event("rtn", 2);  // the spare row
  EXPECT_TRUE(f.opened.empty());
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.messages[0].buttons, "0");
}

// ---- Esc, F4 ----

TEST(FormatContentsKeys, EscAndF4) {
  {
    ContentsFixture f;
    f.Fill({{.name = "PL"}});
    f.Open();
    f.Event("esc");
    EXPECT_EQ(f.links.calls, std::vector<Call>{{"saveformat"}});
    // With a format open, Esc saves it and leaves by sending keystrokes, while the Contents window
    // itself stays open.
    EXPECT_EQ(f.keys.sent, listwin::ParseKeystrokes("%{right 3}"));
    EXPECT_EQ(f.ctx.Slot(kFormatContentsSlot).SlotOpen, -1);
  }
  {
    ContentsFixture f;  // a saved-accounts document
    // With no format open there is nothing to save as a format: the window closes and the Editor's
    // document list opens in its place, without any keystrokes.
    f.state.CurrentFormat = 0;
    f.Fill({{.name = "PL"}});
    f.Open();
    f.Event("esc");
    EXPECT_EQ(f.ctx.Slot(kFormatContentsSlot).SlotOpen, 1);
    EXPECT_EQ(f.opened, std::vector<std::string>{"3100 open"});
    EXPECT_TRUE(f.keys.sent.empty());
  }
  // F4 opens the options screen under both module choices. Under module 1 the format is saved as
  // well, and that call must come before the saving of the layout.
  for (int module : {1, 2}) {
    ContentsFixture f;
    f.program.ModuleChoice = module;
    f.Open();
    f.Event("f4");
    std::vector<Call> expected{{"savelayout"}};
    if (module == 1) expected.insert(expected.begin(), Call{"saveformat"});
    EXPECT_EQ(f.links.calls, expected) << module;
    EXPECT_EQ(f.opened, std::vector<std::string>{"1070 open"}) << module;
  }
}

}  // namespace
}  // namespace formatting::testing
