/*
 * Drives the tag label window against a fixture with in-memory cells, recorded dialogs and a
 * temporary folder. A cell is its display text followed by its tags, each after a kNot separator;
 * opening the window on a cell splits it into one label per tag and selects the first. Menu
 * entries and saves from a tree window then change the selected tag and write the cell back to the
 * row and column chosen at opening. The shared TagEditAllowed flag says whether such a store may
 * still happen, and it is withdrawn when the window closes or the cursor moves away. Copy and
 * paste go through the file TagStore.cbt, whose state the menu takes up when it is opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TagLabsTestSupport.h"
#include "core/FileLimits.h"
#include "core/Files.h"

namespace tagging {
namespace {

using testing::kNot;
using testing::Line;
using testing::TagLabsFixture;
using Kind = TreeWindowKind;

const std::string kTurnover = "Income\\Turnover#uk-core_Turnover#Y=CY#F";

// Collects the visible ones among the probed menu entries in ascending order, so a test can
// compare the result with a plain list.
std::vector<int> VisibleTrees(const TagLabs& form) {
  std::vector<int> shown;
  for (int i : {0, 1, 2, 3, 10})
    if (form.EntryVisible(i)) shown.push_back(i);
  return shown;
}

// Binary mode keeps "\r\n" as two bytes on every platform. The temporary stream is closed at the
// end of the statement, so the file is complete when the function returns.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TagLabsTest, LabelCaptionsTreeKindAndTreeEntriesFollowTheTag) {
  struct Case {
    std::string standard, tag, caption;
    Kind kind;
    std::vector<int> trees;
  };
  // All path levels but the last get a backslash and three more spaces of indent per level; the
  // last stands at the left edge. The element is not shown, and a member loses its prefix, so
  // uk-bus_Member reads Member. The ampersand is doubled because a Windows label takes a single
  // one as the mark of an access key. A closing F, K or Z decides the tree kind whatever the
  // standard is; without one the standard decides, so CA1 gives UkGaap and S444 gives Frs102.
  const std::vector<Case> cases = {
      {"FRS102", "Turnover\\Revenue#uk-core_Revenue#Y=CY#S=-#F",
       "\\ Turnover\r\nRevenue\r\n   Year=CY\r\n   Reverse sign\r\n   FRS 102\r\n", Kind::Frs102, {2, 10}},
      {"CA1", "A\\B\\C#x#Y=PY#C=EUR#T=2#D=uk-bus_Member#B=F#K",
       "\\ A\r\n   \\ B\r\nC\r\n   Year=PY\r\n   EUR\r\n   Tuple=2\r\n   Member\r\n   Value=False\r\n"
       "   FRS 102 Detailed P && L\r\n",
       Kind::Frs102Dpl, {3, 10}},
      {"FRS102", "P#e#Y=CY#Z#R=S3:R3:", "P\r\n   Year=CY\r\n   Detailed P && L\r\n   S3:R3:\r\n", Kind::DetailedPL, {1, 10}},
      {"CA1", "P#e#Y=CY#B=T", "P\r\n   Year=CY\r\n   Value=True\r\n", Kind::UkGaap, {0, 1, 10}},
      {"S444", "P#e#Y=CY", "P\r\n   Year=CY\r\n", Kind::Frs102, {2, 3}},
      // An untagged cell: one empty label two lines high, the tree of the standard.
      {"FRS102", "", "\r\n\r\n", Kind::Frs102, {2, 3}},
      {"ABBR", "", "\r\n\r\n", Kind::UkGaap, {0, 1, 10}},
  };
  for (const Case& c : cases) {
    TagLabsFixture f;
    f.hooks.standard = c.standard;
    // An untagged cell is stored without any separator, so kNot is added only when there is a tag
    // to follow it.
    f.Layout(1) = Line({{4, c.tag.empty() ? "100" : "100" + kNot + c.tag}});
    f.OpenAt(1, 4);
    ASSERT_EQ(f.form.Captions().size(), 1u) << c.tag;
    EXPECT_EQ(f.form.Captions()[0], c.caption) << c.tag;
    EXPECT_EQ(f.form.TreeKind(), c.kind) << c.tag;
    EXPECT_EQ(VisibleTrees(f.form), c.trees) << c.tag;
    f.form.LabelClick(0);
    EXPECT_EQ(f.trees.shown, std::vector<Kind>{c.kind}) << c.tag;
  }
}

TEST(TagLabsTest, MenuStatesFollowTheSelectedTagAndTheBuffer) {
  TagLabsFixture f;
  f.Layout(1) = Line({{4, "100"}, {6, "90" + kNot + kTurnover}});
  f.OpenAt(1, 4);
  // Entry states are worked out when the menu opens, so each check needs a fresh MenuOpened. Here
  // the cell has no tag and no buffer file exists yet, which leaves all four entries disabled.
  f.form.MenuOpened();
  for (int entry : {TagLabs::kCopyTag, TagLabs::kPasteTag, TagLabs::kPastePreviousYear, TagLabs::kClearTag})
    EXPECT_FALSE(f.form.EntryEnabled(entry)) << entry;
  EXPECT_TRUE(f.form.MenuEnabled());
  EXPECT_FALSE(f.form.LayoutEnabled());
  EXPECT_TRUE(f.form.AccountsEnabled());

  f.OpenAt(1, 6);
  f.form.MenuOpened();
  EXPECT_TRUE(f.form.EntryEnabled(TagLabs::kCopyTag));
  EXPECT_TRUE(f.form.EntryEnabled(TagLabs::kClearTag));
  EXPECT_FALSE(f.form.EntryEnabled(TagLabs::kPasteTag));
  f.form.EntryClick(TagLabs::kCopyTag);
  EXPECT_EQ(core::ReadWholeFile(f.folder.Root() + "TagStore.cbt"), kTurnover + "\r\n");
  // The copy has just created the buffer file; opening the menu again is what makes the paste
  // entries available.
  f.form.MenuOpened();
  EXPECT_TRUE(f.form.EntryEnabled(TagLabs::kPasteTag));
  EXPECT_TRUE(f.form.EntryEnabled(TagLabs::kPastePreviousYear));
}

// The buffer holds one tag, no longer than a layout cell: a file beyond its limit holds
// none, so nothing is offered for pasting.
TEST(TagLabsTest, ABufferBeyondItsLimitHoldsNoTag) {
  for (const std::uint64_t size : {core::kTagStoreFileLimit, core::kTagStoreFileLimit + 1}) {
    TagLabsFixture f;
    WriteBytes(f.folder.Root() + "TagStore.cbt", kTurnover + "\r\n");
    // Resizing pads the file with zero bytes behind the tag, so the first line is the same at both
    // sizes and the size alone decides.
    std::filesystem::resize_file(f.folder.Root() + "TagStore.cbt", size);
    f.Layout(1) = Line({{4, "100"}, {6, "90" + kNot + kTurnover}});
    f.OpenAt(1, 6);
    f.form.MenuOpened();
    EXPECT_EQ(f.form.EntryEnabled(TagLabs::kPasteTag), size == core::kTagStoreFileLimit) << size;
  }
}

TEST(TagLabsTest, PageViewShowsTagsButSelectsAndChangesNothing) {
  TagLabsFixture f;
  const std::string cell = "#A #B" + kNot + "a#x#Y=CY#F" + kNot + "b#y#Y=CY#F";
  // Slot 13 is the page view and slot 12 the layout. The same window opens over both, but in the
  // page view nothing is selected (-1), so keys, label clicks and the clear entry have no target
  // and leave the cell as it was.
  f.links.lines[13][2] = Line({{2, cell}});
  f.OpenAt(2, 2, 13);
  EXPECT_EQ(f.form.Captions().size(), 2u);
  EXPECT_EQ(f.form.SelectedLabel(), -1);
  EXPECT_FALSE(f.form.MenuEnabled());
  EXPECT_TRUE(f.form.LayoutEnabled());
  EXPECT_FALSE(f.form.AccountsEnabled());
  EXPECT_FALSE(f.base.tags.TagEditAllowed);
  f.form.KeyDown(40);
  f.form.LabelClick(1);
  f.form.EntryClick(TagLabs::kClearTag);
  EXPECT_EQ(f.form.SelectedLabel(), -1);
  EXPECT_TRUE(f.trees.shown.empty());
  EXPECT_EQ(f.links.lines[13][2], Line({{2, cell}}));
}

TEST(TagLabsTest, LayoutAndAccountsSendTheirKeysToTheWindowsScreen) {
  TagLabsFixture f;
  std::vector<std::pair<std::string, int>> sent;  // key, start column
  for (const auto& [slot, screen] : {std::pair{12, 1020}, std::pair{13, 1030}}) {
    f.list().Slot(slot).SlotScreen = screen;
    // The screen number is copied into the handler because the loop variable no longer exists when
    // a click runs it; the list of sent keys is captured by reference and outlives the clicks.
    f.list().RegisterScreen(screen, [&sent, screen = screen](listwin::ListContext& c) {
      sent.emplace_back(c.ScreenKey + " " + std::to_string(screen), c.EditorStartColumn);
    });
  }
  f.links.lines[13][2] = Line({{6, "5"}});
  f.OpenAt(2, 6, 13);
  // With the slot's column and the screen number set to zero, the click cannot read them from
  // there: column 6 and screen 1030 must still arrive.
  f.list().Slot(13).SlotScrollCol = 0;
  f.list().ScreenId = 0;
  f.form.LayoutClick();
  f.Layout(1) = Line({{4, "1"}});
  f.OpenAt(1, 4);
  f.form.AccountsClick();
  EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{"f2 1030", 6}, {"esc 1020", 6}}));
}

TEST(TagLabsTest, UpAndDownStopAtTheEndsAndStaleNumbersSelectNothing) {
  TagLabsFixture f;
  f.Layout(1) = Line({{2, "#A #B #C" + kNot + "a#x#Y=CY" + kNot + "b\\c#y#Y=CY" + kNot + "c#z#Y=CY"}});
  // A left-over index beyond the cell's three tags must not be used as a selection; opening starts
  // again at label 0.
  f.base.tags.CurrentTagIndex = 7;  // left by an earlier cell with more tags
  f.OpenAt(1, 2);
  EXPECT_EQ(f.form.tn(), 2);
  EXPECT_EQ(f.form.SelectedLabel(), 0);
  std::vector<int> seen;
  // 40 is the Down key and 38 the Up key. The third Down stays on label 2 and the third Up on
  // label 0, so the selection neither wraps round nor leaves the range.
  for (int key : {40, 40, 40, 38, 38, 38}) {
    f.form.KeyDown(key);
    seen.push_back(f.form.SelectedLabel());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 1, 0, 0}));
  // Numbers outside 0 to 2 are ignored, and both the selected label and the current tag stay as
  // they were.
  f.form.Labi(3);
  f.form.Labi(-1);
  EXPECT_EQ(f.form.SelectedLabel(), 0);
  EXPECT_EQ(f.base.tags.CurrentTag, "a#x#Y=CY");

  // Stacked with their borders overlapping; the window fits them.
  const std::vector<int>& tops = f.form.LabelTops();
  const std::vector<int>& heights = f.form.LabelHeights();
  // Each label starts 15 above the bottom of the one before, so the overlap adds up to 30 at the
  // third. With heights 900, 600 and 600 the tops would be 0, 885 and 1470, and the window 1470 +
  // 600 + 600 = 2670 high.
  EXPECT_EQ(tops, (std::vector<int>{0, heights[0] - 15, heights[0] + heights[1] - 30}));
  EXPECT_EQ(f.form.Height(), tops[2] + heights[2] + 600);
}

TEST(TagLabsTest, ATagWithABlankPathIsRemovedOnceAndTheOthersStay) {
  for (int slot : {12, 13}) {
    TagLabsFixture f;
    const std::string cell = "#One #Two #Three" + kNot + "A#a#Y=CY#F" + kNot + "  #b#Y=CY#F" + kNot + "C#c#Y=CY#F";
    f.links.lines[slot][2] = Line({{2, cell}});
    f.OpenAt(2, 2, slot);
    ASSERT_EQ(f.base.list.dialogs.asked.size(), 1u) << slot;
    EXPECT_EQ(f.base.list.dialogs.asked[0].prompt, "An invalid tag has been removed.");
    EXPECT_EQ(f.base.list.dialogs.asked[0].title, "Tagging");
    EXPECT_EQ(f.form.Captions()[1], "\r\n\r\n");
    EXPECT_EQ(f.form.Captions()[2], "C\r\n   Year=CY\r\n   FRS 102\r\n");
    // The tag goes but its separator stays, leaving two in a row. Without the empty place C would
    // move up and be paired with the marker of #Two.
    EXPECT_EQ(f.links.lines[slot][2],
              Line({{2, "#One #Two #Three" + kNot + "A#a#Y=CY#F" + kNot + kNot + "C#c#Y=CY#F"}}));
    // The corrected cell now holds an empty tag, which counts as untagged and not as invalid, so
    // the second opening adds no dialog.
    f.OpenAt(2, 2, slot);
    EXPECT_EQ(f.base.list.dialogs.asked.size(), 1u) << slot;
  }
}

// An address tag has no path by its nature; it is shown and kept, in either window, and
// a copy of it may be pasted.
TEST(TagLabsTest, AnAddressTagIsShownAndKept) {
  for (int slot : {12, 13}) {
    TagLabsFixture f;
    const std::string cell = "1 High Street\r\nLeeds" + kNot + "#Address:Office";
    f.links.lines[slot][2] = Line({{2, cell}});
    f.OpenAt(2, 2, slot);
    EXPECT_TRUE(f.base.list.dialogs.asked.empty()) << slot;
    EXPECT_EQ(f.form.Captions()[0], "Address:Office\r\n");
    EXPECT_EQ(f.links.lines[slot][2], Line({{2, cell}}));
  }
  // PasteRefusal returns an empty string for a tag that may be pasted and a reason otherwise. Both
  // tags begin with #, so a blank path alone is not enough to refuse: the address form has to be
  // told apart first.
  EXPECT_EQ(PasteRefusal("#Address:Office"), "");
  EXPECT_NE(PasteRefusal("#uk-core_Turnover#Y=CY"), "");
}

TEST(TagLabsTest, WindowIsPlacedByThePressInsideTheMainWindow) {
  const TagWindowFrame frame{1000, 500, 12000, 200, 300, 400};
  struct Case {
    int x, y, width;
    int left, top;
  };
  // The press is relative to the main window's inner area. In the first case left is 1000 + 200 +
  // 5000 - 4000 / 2 = 4200 and top is 500 + 300 + 400 + 2000 + 1600 - 3000 = 1800. The second
  // would start at 10700 and is held at 1000 + 12000 - 4000 = 9000. In the last, the right-edge
  // limit would give -1000, so the left-edge limit has to win over it.
  const std::vector<Case> cases = {
      {5000, 2000, 4000, 4200, 1800},   // centred on the press, bottom 1600 below it
      {11500, 2000, 4000, 9000, 1800},  // right edge kept at the main window's
      {100, 2000, 4000, 1000, 1800},    // left edge kept at the main window's
      {5000, 0, 4000, 4200, 500},       // not above the main window
      {5000, 2000, 14000, 1000, 1800},  // wider than the main window: its left edge
  };
  for (const Case& c : cases) {
    const TagWindowPlace place = PlaceTagWindow(frame, c.x, c.y, c.width, 3000);
    EXPECT_EQ(place.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(place.top, c.top) << c.x << "," << c.y;
    // This must hold for the limited positions too: with y at 0 the top is raised to 500, and the
    // bottom at 3500 is still below the press at 1200.
    EXPECT_GE(place.top + 3000, c.y + 300 + 500 + 400) << "bottom below the press";
  }
}

TEST(TagLabsTest, WidthFollowsResizeIntoTheNextOpening) {
  TagLabsFixture f;
  f.Layout(1) = Line({{4, "1"}});
  f.OpenAt(1, 4);
  EXPECT_EQ(f.form.Width(), TagLabs::kDesignWidth);
  f.form.Resize(6000, 5880);
  // The width is kept in the program's session and not only in the window, which is how the next
  // opening finds it.
  EXPECT_EQ(f.list().program.session.TagLabelWidth, 6000);
  f.OpenAt(1, 4);
  EXPECT_EQ(f.form.Width(), 6000);
  // A window shrunk this far is not reopened at that size; the next opening goes back to the
  // design width.
  f.form.Resize(150, 30);
  f.OpenAt(1, 4);
  EXPECT_EQ(f.form.Width(), TagLabs::kDesignWidth);
}

TEST(TagLabsTest, PasteStoresTheFirstLineOfTheBufferIntoTheSelectedTag) {
  struct Case {
    int entry;
    std::string buffer, stored;
  };
  // Only the first line counts, so the R tag is left behind. Pasting to the previous year turns
  // Y=CY into Y=PY and leaves a tag that already says PY unchanged.
  const std::vector<Case> cases = {
      {TagLabs::kPasteTag, "Q#q#Y=CY#F\r\nR#r#Y=CY#F\r\n", "Q#q#Y=CY#F"},
      {TagLabs::kPastePreviousYear, "Q#q#Y=CY#F\r\n", "Q#q#Y=PY#F"},
      {TagLabs::kPastePreviousYear, "Q#q#Y=PY#F\r\n", "Q#q#Y=PY#F"},
  };
  for (const Case& c : cases) {
    TagLabsFixture f;
    WriteBytes(f.folder.Root() + "TagStore.cbt", c.buffer);
    f.Layout(1) = Line({{2, "#A #B" + kNot + "a#x#Y=CY" + kNot + "b#y#Y=CY"}});
    f.OpenAt(1, 2);
    f.form.KeyDown(40);
    f.form.MenuOpened();
    // Giving the focus back to the list window closes this one; the store still goes on.
    f.links.onFocus = [&f] {
      // The window in front is no longer a tree window, so Deactivate unloads the form in the
      // middle of the paste. The target cell and tag must therefore be settled before the focus is
      // given away.
      f.active.name = "ListWindow";
      f.form.Deactivate();
    };
    f.form.EntryClick(c.entry);
    EXPECT_EQ(f.Layout(1), Line({{2, "#A #B" + kNot + "a#x#Y=CY" + kNot + c.stored}})) << c.buffer;
    EXPECT_FALSE(f.form.Loaded());
    EXPECT_FALSE(f.base.tags.TagEditAllowed);
  }
}

TEST(TagLabsTest, PasteRefusesABufferThatIsNoTag) {
  // A separator inside the buffer would put two tags where one belongs and shift those behind it.
  // The other two hold a control character and a blank path.
  for (const std::string& buffer : {"A#a#Y=CY" + kNot + "B#b#Y=CY", std::string("A#a\x01#Y=CY"), std::string("  #a#Y=CY")}) {
    TagLabsFixture f;
    WriteBytes(f.folder.Root() + "TagStore.cbt", buffer + "\r\n");
    const std::string line = Line({{2, "#A #B" + kNot + "a#x#Y=CY" + kNot + "b#y#Y=CY"}});
    f.Layout(1) = line;
    f.OpenAt(1, 2);
    f.form.MenuOpened();
    f.form.EntryClick(TagLabs::kPasteTag);
    f.form.EntryClick(TagLabs::kPastePreviousYear);
    EXPECT_EQ(f.Layout(1), line) << buffer;
    // Both paste entries check the buffer, so each click gives its own dialog.
    ASSERT_EQ(f.base.list.dialogs.asked.size(), 2u) << buffer;
    EXPECT_EQ(f.base.list.dialogs.asked[0].title, "Paste tag");
  }
}

TEST(TagLabsTest, ACopyThatCannotBeWrittenIsReportedAndTheOldBufferKept) {
  TagLabsFixture f;
  WriteBytes(f.folder.Root() + "TagStore.cbt", "Old#o#Y=CY\r\n");
  f.Layout(1) = Line({{4, "1" + kNot + kTurnover}});
  f.OpenAt(1, 4);
  f.form.MenuOpened();
  // The menu was opened while the folder was still good, so the old tag has been read. A path
  // below a plain file cannot be created, which makes the write fail on any platform.
  WriteBytes(f.folder.Root() + "plain", "a file, not a folder");
  f.list().program.ProgramFolder = f.folder.Root() + "plain/";
  f.form.EntryClick(TagLabs::kCopyTag);
  ASSERT_EQ(f.base.list.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.base.list.dialogs.asked[0].title, "Copy tag");
  EXPECT_EQ(f.form.StoredTag(), "Old#o#Y=CY");
}

TEST(TagLabsTest, ClearEmptiesTheSelectedTag) {
  struct Case {
    std::string cell;
    int downs;
    std::string cleared;
  };
  const std::vector<Case> cases = {
      // Without markers the cell keeps one tag only, so it becomes untagged.
      {"100" + kNot + "t#a#Y=CY" + kNot + "u#b#Y=CY", 1, "100"},
      {"100" + kNot + "t#a#Y=CY", 0, "100"},
      {"#A #B #C" + kNot + "a#x#Y=CY" + kNot + "b#y#Y=CY" + kNot + "c#z#Y=CY", 1,
       "#A #B #C" + kNot + "a#x#Y=CY" + kNot + kNot + "c#z#Y=CY"},
  };
  // In the first case the second tag is the selected one, yet both go, because the text has no
  // markers. With markers only the selected place is emptied and its separator stays, so #C keeps
  // its own tag.
  for (const Case& c : cases) {
    TagLabsFixture f;
    f.Layout(1) = Line({{2, c.cell}});
    f.OpenAt(1, 2);
    for (int i = 0; i < c.downs; ++i) f.form.KeyDown(40);
    f.form.MenuOpened();
    f.form.EntryClick(TagLabs::kClearTag);
    EXPECT_EQ(f.Layout(1), Line({{2, c.cleared}})) << c.cell;
  }
}

TEST(TagLabsTest, StoringNeedsAnEditableLayout) {
  TagLabsFixture f;
  WriteBytes(f.folder.Root() + "TagStore.cbt", "Q#q#Y=CY\r\n");
  const std::string line = Line({{4, "1" + kNot + kTurnover}});
  f.Layout(1) = line;
  f.links.editable = false;
  f.OpenAt(1, 4);
  f.form.MenuOpened();
  f.form.EntryClick(TagLabs::kPasteTag);
  // The question whether the layout may be edited is asked once per store, and the busy count has
  // to return to zero after a refusal as well.
  EXPECT_EQ(f.links.editChecks, 1);
  EXPECT_EQ(f.Layout(1), line);
  EXPECT_EQ(f.list().EditCheckBusy, 0);
}

TEST(TagLabsTest, CopyAllSingleTagsToPreviousYearOnlyWithSixColumns) {
  const std::string p = "P#a#Y=CY#F", q = "Q#b#Y=CY#K";
  // Column 4 holds the current year and column 6 the previous one. Row 1 is the plain case: its
  // tag is copied with Y=PY. Rows 2 and 3 are left alone, as a figure with two tags or with none
  // gives nothing to copy. In row 4 one copied tag replaces both old ones, and in row 5 the
  // missing cell is created with empty text and the tag.
  const std::map<int, std::string> before = {
      {1, Line({{4, "100" + kNot + p}, {6, "90"}})},
      {2, Line({{4, "100" + kNot + "t1" + kNot + "t2"}, {6, "90"}})},
      {3, Line({{4, "100"}, {6, "80" + kNot + "x"}})},
      {4, Line({{4, "5" + kNot + q}, {6, "4" + kNot + "o1" + kNot + "o2"}})},
      {5, Line({{4, "7" + kNot + p}})},
      // The reverse sign goes with the current year's tag, and last year's goes with
      // last year's tag: a loss year followed by a profit year.
      {6, Line({{4, "3" + kNot + "R#c#Y=CY#S=-#F"}, {6, "2" + kNot + "R#c#Y=PY#F"}})},
      {7, Line({{4, "9" + kNot + "L#d#Y=CY#F"}, {6, "8" + kNot + "L#d#Y=PY#S=-#F"}})},
  };
  const std::map<int, std::string> after = {
      {1, Line({{4, "100" + kNot + p}, {6, "90" + kNot + "P#a#Y=PY#F"}})},
      {2, before.at(2)},
      {3, before.at(3)},
      {4, Line({{4, "5" + kNot + q}, {6, "4" + kNot + "Q#b#Y=PY#K"}})},
      {5, Line({{4, "7" + kNot + p}, {6, kNot + "P#a#Y=PY#F"}})},
      {6, Line({{4, "3" + kNot + "R#c#Y=CY#S=-#F"}, {6, "2" + kNot + "R#c#Y=PY#S=-#F"}})},
      {7, Line({{4, "9" + kNot + "L#d#Y=CY#F"}, {6, "8" + kNot + "L#d#Y=PY#F"}})},
  };
  for (int columns : {5, 6, 7}) {
    TagLabsFixture f;
    f.links.lines[12] = before;
    f.list().Slot(12).SlotColCount = columns;
    f.list().Slot(12).SlotRowCount = 7;
    f.OpenAt(1, 4);
    f.form.EntryClick(TagLabs::kCopyAllToPreviousYear);
    // Layouts with 5 and 7 columns must come through untouched, though the window is reopened once
    // in all three runs.
    EXPECT_EQ(f.links.lines[12], columns == 6 ? after : before) << columns;
    EXPECT_EQ(f.links.reopened, 1) << columns;
  }
}

TEST(TagLabsTest, MinimumTaggingChangesOnlyForTheOtherValue) {
  TagLabsFixture f;
  f.hooks.standard = "CA1";
  f.Layout(1) = Line({{4, "1"}});
  f.OpenAt(1, 4);
  EXPECT_EQ(f.form.EntryCaption(TagLabs::kMinimumTagging), "Minimum tagging: No");
  // The value 1 stands for No and is already set, so nothing is unloaded; 0 stands for Yes. Only a
  // real change unloads the tree window, here the one that belongs to CA1.
  f.form.MinimumTaggingClick(1);
  EXPECT_TRUE(f.links.unloaded.empty());
  f.form.MinimumTaggingClick(0);
  EXPECT_EQ(f.links.minimum, 0);
  EXPECT_EQ(f.form.EntryCaption(TagLabs::kMinimumTagging), "Minimum tagging: Yes");
  EXPECT_EQ(f.links.unloaded, std::vector<Kind>{Kind::UkGaap});
}

TEST(TagLabsTest, DeactivationClosesUnlessATreeWindowIsInFront) {
  // The names are compared whole: FrmFRS102x begins like a tree window but closes the form, and so
  // does an empty name. The form must outlive a tree window in front of it, since a save there is
  // stored through the form.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"FrmFRS102", true}, {"FrmFRS102DPL", true}, {"FrmDetailedPL", true}, {"TagFrm", true},
      {"ListWindow", false}, {"", false}, {"FrmFRS102x", false},
  };
  for (const auto& [active, staysOpen] : cases) {
    TagLabsFixture f;
    f.Layout(1) = Line({{4, "1" + kNot + kTurnover}});
    f.OpenAt(1, 4);
    f.active.name = active;
    f.form.Deactivate();
    EXPECT_EQ(f.form.Loaded(), staysOpen) << active;
    EXPECT_EQ(f.base.tags.TagEditAllowed, staysOpen) << active;
    EXPECT_EQ(f.display.closes, staysOpen ? 0 : 1) << active;
  }
}

TEST(TagLabsTest, ATreeWindowThatCannotBeShownClosesTheWindowAndIsReported) {
  TagLabsFixture f;
  f.Layout(1) = Line({{4, "1" + kNot + kTurnover}});
  f.OpenAt(1, 4);
  // The failure must not leave the click as an error. It ends in one dialog, with the form
  // unloaded and editing withdrawn, so no later save can be stored.
  f.trees.fails = true;
  f.form.LabelClick(0);
  EXPECT_FALSE(f.form.Loaded());
  EXPECT_FALSE(f.base.tags.TagEditAllowed);
  ASSERT_EQ(f.base.list.dialogs.asked.size(), 1u);
  EXPECT_NE(f.base.list.dialogs.asked[0].title.find("el 10201"), std::string::npos)
      << f.base.list.dialogs.asked[0].title;
}

// ---- The way back from a tree window ----

TEST(TagLabsTest, ASaveInTheTreeWindowStoresIntoTheSelectedFigureCell) {
  TagLabsFixture f;
  f.Layout(3) = Line({{2, "Turnover"}, {4, "1000" + kNot + kTurnover}});
  f.OpenAt(3, 4);
  EXPECT_EQ(f.form.Captions(), std::vector<std::string>{"\\ Income\r\nTurnover\r\n   Year=CY\r\n   FRS 102\r\n"});
  const std::string saved = "Income\\Cost of sales#uk-core_CostSales#Y=PY#D=uk-bus_Member#F";
  // The save runs while LabelClick is still showing the tree. Empty parts are left out when the
  // tag is joined, so the three blanks between Y=PY and the member leave no extra # in the stored
  // text.
  f.trees.onShow = [&f](Kind) {
    f.SaveFromTree({"Income\\Cost of sales", "uk-core_CostSales", "Y=PY", "", "", "", "D=uk-bus_Member", "F"});
  };
  f.form.LabelClick(0);
  EXPECT_EQ(f.trees.shown, std::vector<Kind>{Kind::Frs102});
  EXPECT_EQ(f.Layout(3), Line({{2, "Turnover"}, {4, "1000" + kNot + saved}}));
  EXPECT_EQ(f.links.refreshed, (std::vector<std::pair<int, int>>{{12, 3}}));
  // The panel names the element and the member without their prefixes, so uk-core_CostSales
  // appears as CostSales.
  EXPECT_EQ(f.list().Window(12).Panel[4].text, " CostSales - PY - Member - ");
  EXPECT_TRUE(f.form.Loaded());
  EXPECT_TRUE(f.base.tags.TagEditAllowed);
}

TEST(TagLabsTest, ASaveReplacesOnlyTheSelectedTagOfAMarkedTextCell) {
  TagLabsFixture f;
  const std::string display = "#Net> profit #for the year";
  f.Layout(5) = Line({{2, display + kNot + "A#a#Y=CY#F" + kNot + "B#b#Y=CY#F" + kNot + "C#c#Y=CY#F"}});
  f.OpenAt(5, 2);
  // One Down selects the second tag; the display text and the tags on either side must come back
  // unchanged.
  f.form.KeyDown(40);
  f.SaveFromTree({"N", "n", "Y=PY", "F"});
  EXPECT_EQ(f.Layout(5), Line({{2, display + kNot + "A#a#Y=CY#F" + kNot + "N#n#Y=PY#F" + kNot + "C#c#Y=CY#F"}}));
}

TEST(TagLabsTest, ASaveAfterOtherCellsWerePaintedStillReachesOnlyTheSelectedCell) {
  TagLabsFixture f;
  f.Layout(3) = Line({{4, "1000" + kNot + kTurnover}});
  const std::string other = Line({{2, "#X #Y" + kNot + "x#1#Y=CY" + kNot + "y#2#Y=CY"}, {4, "7" + kNot + "o#3#Y=CY"}});
  f.Layout(7) = other;
  f.OpenAt(3, 4);
  // Painting between the selection and the Save, and while the Save runs, splits
  // another row's cells into the shared state.
  auto paint = [&f] {
    PlainText(f.base.tags, "#X #Y" + kNot + "x#1#Y=CY" + kNot + "y#2#Y=CY");
    f.base.tags.CurrentTagIndex = 2;
    f.list().LineCells[4] = "7" + kNot + "o#3#Y=CY";
    f.list().CurRow = 7;
  };
  paint();
  f.links.onEvents = paint;
  // The shared state now points to tag 2 of row 7, while the selection is the only tag of row 3,
  // column 4. The save has to work from what was noted at the selection, even when painting runs
  // again in the middle of it.
  f.SaveFromTree({"S", "s", "Y=CY", "F"});
  EXPECT_EQ(f.Layout(3), Line({{4, "1000" + kNot + "S#s#Y=CY#F"}}));
  EXPECT_EQ(f.Layout(7), other);
}

TEST(TagLabsTest, NothingIsStoredAfterTheCursorLeftTheCellOrWithoutASave) {
  const std::string line = Line({{4, "1000" + kNot + kTurnover}, {6, "900"}});
  {
    TagLabsFixture f;
    f.Layout(3) = line;
    f.OpenAt(3, 4);
    // The cursor moves without any notice to the form, so the save itself must compare the
    // position with the selected cell.
    f.list().Slot(12).SlotScrollCol = 6;
    f.SaveFromTree({"S", "s", "Y=CY", "F"});
    EXPECT_EQ(f.Layout(3), line);
    EXPECT_FALSE(f.base.tags.TagEditAllowed);
  }
  {
    TagLabsFixture f;
    f.Layout(3) = line;
    f.OpenAt(3, 4);
    f.list().Slot(12).SlotScrollRow = 4;
    // Here the form is told of the move and withdraws editing at once. Returning to row 3 does not
    // restore it; only a new opening selects a cell again.
    f.form.CursorMoved();
    EXPECT_FALSE(f.base.tags.TagEditAllowed);
    f.list().Slot(12).SlotScrollRow = 3;  // back again: the selection is not renewed
    f.SaveFromTree({"S", "s", "Y=CY", "F"});
    EXPECT_EQ(f.Layout(3), line);
  }
  {
    TagLabsFixture f;
    f.Layout(3) = line;
    f.OpenAt(3, 4);
    // Filled parts alone do not make a save. The return from the tree window looks at the last
    // key, and 27 is Escape.
    f.base.tags.NewTagParts = {"S", "s", "Y=CY", "F"};
    f.form.TagFrmRtn();  // Cancel: LastKey still 27
    EXPECT_EQ(f.Layout(3), line);
    EXPECT_EQ(f.list().HelpId, 1020);
  }
}

}  // namespace
}  // namespace tagging
