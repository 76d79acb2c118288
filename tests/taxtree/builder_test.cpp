// The tree builders over hand-written tree files.

#include <gtest/gtest.h>

#include <filesystem>

#include "TreeFixture.h"
#include "core/Error.h"
#include "core/FileLimits.h"
#include "taxtree/TreeBuilder.h"
#include "taxtree/TreeControl.h"
#include "taxtree/TreeFile.h"

using namespace taxtree;

namespace {

// Builds a tree from the given lines in its own folder on construction, and keeps the state, nodes
// and messages for the checks. `images` picks the picture tree builder; `minimumSet` has to be in
// the state before the builder runs.
struct Built {
  testsupport::TempFolder folder;
  TreeControlState state;
  TreeNodes nodes;
  platform::FakeMessageBox messages;

  explicit Built(const std::vector<std::string>& lines, bool images = false, bool minimumSet = false) {
    treetest::WriteTreeFile(folder.Root(), lines);
    state.TreeDataPath = folder.Root();
    state.bminSet = minimumSet;
    images ? BuildImageTree(state, nodes, messages) : BuildTree(state, nodes, messages);
  }
  // Each node as depth-indented "key=text", in collection order.
  std::vector<std::string> Outline() const {
    // Depth is counted over the parent links and not taken from the file, so the outline shows
    // where a node really landed. A parent of -1 marks a root; two levels down gives four spaces.
    std::vector<std::string> out;
    for (int id : nodes.Order()) {
      int depth = 0;
      for (int p = nodes.Node(id).parent; p != -1; p = nodes.Node(p).parent) ++depth;
      out.push_back(std::string(depth * 2, ' ') + nodes.Node(id).key + "=" + nodes.Node(id).text);
    }
    return out;
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(TreeBuilder, KeysOfRepeatedElementsAndTagsByKind) {
  Built b({"11|0|0|First|E|S", "12|0|1|Second|E|S", "13|0|2|Third|E|S", "14|1|0|Fourth|E|S", "15|0|0|Other|F|S",
           "16|0|0|Again|F|S"});
  EXPECT_TRUE(b.messages.shown.empty());
  std::vector<std::string> keys, tags;
  for (int id : b.nodes.Order()) {
    keys.push_back(b.nodes.Node(id).key);
    tags.push_back(b.nodes.Node(id).tag);
  }
  // The clash count starts again at each line.
  EXPECT_EQ(keys, (std::vector<std::string>{"E", "E#1", "E#2", "E#3", "F", "F#1"}));
  EXPECT_EQ(tags, (std::vector<std::string>{"11N", "12T", "13N", "14N", "15N", "16N"}));
  EXPECT_EQ(b.nodes.FullPath(b.nodes.FindKey("E#3")), "Third\\Fourth");
  EXPECT_TRUE(b.nodes.Node(b.nodes.FindKey("E")).image.empty());
}

// A heading is a line of kind 2 or one whose text holds a word such as [grouping]. It goes when a
// line at its own depth or a shallower one comes and nothing but headings lay below it. In the
// fourth case Sub and Subsub go with Group when Sibling arrives; in the fifth the one Item keeps
// both headings above it. Mid in the second case is no heading, so it stays without children.
TEST(TreeBuilder, StructuralHeadingsWithoutContentAreDropped) {
  struct Case {
    const char* name;
    Lines lines;
    Lines outline;
  } cases[] = {
      {"a heading followed by a sibling goes",
       {"1|0|0|Root|r|", "2|1|2|Lonely heading|h|", "3|1|0|Item|i|"},
       {"r=Root", "  i=Item"}},
      {"a heading followed by a shallower line goes",
       {"1|0|0|Root|r|", "2|1|0|Mid|m|", "3|2|2|Deep heading|h|", "4|0|0|Next|n|"},
       {"r=Root", "  m=Mid", "n=Next"}},
      {"a heading on the last line stays",
       {"1|0|0|Root|r|", "2|1|2|Last heading|h|"},
       {"r=Root", "  h=Last heading"}},
      {"[HEADING] over headings only goes when its sibling comes",
       {"1|0|0|Root|r|", "2|1|0|Group [HEADING]|g|", "3|2|2|Sub|s|", "4|3|2|Subsub|t|", "5|1|0|Sibling|x|"},
       {"r=Root", "  x=Sibling"}},
      {"[HEADING] with one item below stays",
       {"1|0|0|Root|r|", "2|1|0|Group [HEADING]|g|", "3|2|2|Sub|s|", "4|3|0|Item|i|", "5|1|0|Sibling|x|"},
       {"r=Root", "  g=Group [HEADING]", "    s=Sub", "      i=Item", "  x=Sibling"}},
      {"[grouping] in small letters is a structural heading",
       {"1|0|0|Root|r|", "2|1|0|Set [grouping]|g|", "3|2|2|Sub|s|", "4|3|2|Subsub|t|", "5|1|0|Sibling|x|"},
       {"r=Root", "  x=Sibling"}},
      {"an empty structural root goes when the next root comes",
       {"1|0|0|Guide [guidance]|g|", "2|0|0|Real|r|"},
       {"r=Real"}},
      {"depth-10 lines are built; a depth-10 heading goes when another depth-10 line follows",
       {"1|0|0|L0|a|", "2|1|0|L1|b|", "3|2|0|L2|c|", "4|3|0|L3|d|", "5|4|0|L4|e|", "6|5|0|L5|f|", "7|6|0|L6|g|",
        "8|7|0|L7|h|", "9|8|0|L8|i|", "10|9|0|L9|j|", "11|10|0|Note [explanation]|k|", "12|10|0|Leaf|l|"},
       {"a=L0", "  b=L1", "    c=L2", "      d=L3", "        e=L4", "          f=L5", "            g=L6",
        "              h=L7", "                i=L8", "                  j=L9", "                    l=Leaf"}},
  };
  for (const Case& c : cases) {
    Built b(c.lines);
    EXPECT_EQ(b.Outline(), c.outline) << c.name;
    EXPECT_TRUE(b.messages.shown.empty()) << c.name;
  }
}

// The eighth field marks a line for the minimum set with "1". D hangs from B because C, being left
// out, does not replace B as the latest node of depth 1.
TEST(TreeBuilder, MinimumSetKeepsMarkedLinesAndSkipsWhatHangsBelowALeftOutOne) {
  // C (depth 1) is not in the minimum set; D (depth 2) is, and lands under B.
  Built b({"1|0|0|A|a|||1", "2|1|0|B|b|||1", "3|1|0|C|c|||", "4|2|0|D|d|||1"}, false, true);
  EXPECT_EQ(b.Outline(), (Lines{"a=A", "  b=B", "    d=D"}));

  // The file ends while lines are skipped: no error, the tree so far stays.
  Built ending({"1|0|0|A|a|||1", "2|1|0|B|b|||", "3|3|0|Deep|x|||1", "4|2|0|Deeper|y|||1"}, false, true);
  // Both marked lines go too: with B left out there is no node at depth 1 to carry them.
  EXPECT_EQ(ending.Outline(), (Lines{"a=A"}));
  EXPECT_TRUE(ending.messages.shown.empty());

  // The last line is built when it qualifies.
  Built last({"1|0|0|A|a|||1", "2|1|0|B|b|||", "3|1|0|C|c|||1"}, false, true);
  EXPECT_EQ(last.Outline(), (Lines{"a=A", "  c=C"}));
}

// Each table row has a bad second line and a good third one, so an outline of A alone shows that
// building stops at the bad line and does not resume. "01" is refused although its number would be
// 1, and the short line is reported by its line number.
TEST(TreeBuilder, BadLinesShowOneMessageAndKeepTheTreeSoFar) {
  struct Case {
    const char* name;
    Lines lines;
    const char* words;
  } cases[] = {
      {"depth 11", {"1|0|0|A|a|", "2|11|0|B|b|", "3|0|0|C|c|"}, "\"11\""},
      {"depth -1", {"1|0|0|A|a|", "2|-1|0|B|b|", "3|0|0|C|c|"}, "\"-1\""},
      {"depth 01", {"1|0|0|A|a|", "2|01|0|B|b|", "3|0|0|C|c|"}, "\"01\""},
      {"short line", {"1|0|0|A|a|", "2|1|0|B", "3|0|0|C|c|"}, "line 2"},
      {"kind not a number", {"1|0|0|A|a|", "2|1|x|B|b|", "3|0|0|C|c|"}, "\"x\""},
  };
  for (const Case& c : cases) {
    Built b(c.lines);
    EXPECT_EQ(b.Outline(), (Lines{"a=A"})) << c.name;
    ASSERT_EQ(b.messages.shown.size(), 1u) << c.name;
    EXPECT_EQ(b.messages.shown[0].title, "ArbolexFRS102");
    EXPECT_NE(b.messages.shown[0].prompt.find(c.words), std::string::npos) << b.messages.shown[0].prompt;
  }

  // Set up by hand because Built always writes a tree file, and this part needs a folder without
  // one.
  testsupport::TempFolder empty;
  TreeControlState state;
  state.TreeDataPath = empty.Root();
  TreeNodes nodes;
  platform::FakeMessageBox messages;
  BuildTree(state, nodes, messages);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].prompt.find("TreeViewFRS102.csv"), std::string::npos);
}

// A tree file beyond its limit is refused by its size, as a damaged file, with the one
// message of a failed build.
TEST(TreeBuilder, ATreeFileBeyondItsLimitIsRefused) {
  testsupport::TempFolder folder;
  treetest::WriteTreeFile(folder.Root(), {"1|0|0|A|a|"});
  const std::string path = folder.Root() + kTreeFileName;
  // One byte past the limit, without having to write that much text; the good first line stays in
  // front.
  std::filesystem::resize_file(path, core::kTreeFileLimit + 1);
  try {
    TreeFile file(path);
    // Reached when nothing was thrown; ADD_FAILURE records that and lets the builder half below
    // still run.
    ADD_FAILURE() << "read";
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrDamagedFile);
  }
  TreeControlState state;
  state.TreeDataPath = folder.Root();
  TreeNodes nodes;
  platform::FakeMessageBox messages;
  BuildTree(state, nodes, messages);
  EXPECT_TRUE(nodes.Order().empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  // A search with rfind from position 0 can match at the start alone, so this tests a prefix.
  EXPECT_EQ(messages.shown[0].prompt.rfind("Damaged file", 0), 0u);
}

TEST(TreeBuilder, NoDataFolder) {
  TreeControlState state;
  TreeNodes nodes;
  // Put in so that a tree left alone, with one node, differs from an emptied one.
  nodes.Add(-1, "old", "Old");
  platform::FakeMessageBox messages;
  BuildImageTree(state, nodes, messages);  // stops at once: the tree stays as it was
  EXPECT_EQ(nodes.Count(), 1u);
  EXPECT_EQ(state.sMinCol, "");
  BuildTree(state, nodes, messages);  // empties the tree, then stops
  EXPECT_EQ(nodes.Count(), 0u);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(state.TreeDataPath, "");
}

// The lines cover kinds 2, 0 and 1, and each image name is "A" followed by the kind. The heading
// survives because Item lies below it.
TEST(TreeBuilder, ImageTreeColoursEveryNodeWithTheMinimumColour) {
  Built b({"1|0|2|Head|h|", "2|1|0|Item|i|", "3|1|1|Tuple|t|"}, true);
  EXPECT_EQ(b.state.sMinCol, "0");  // an empty colour text leaves "0"
  EXPECT_EQ(b.state.snoncol, "0");
  for (int id : b.nodes.Order()) EXPECT_EQ(b.nodes.Node(id).colour, 0u);
  EXPECT_EQ(b.nodes.Node(b.nodes.FindKey("h")).image, "A2");
  EXPECT_EQ(b.nodes.Node(b.nodes.FindKey("i")).image, "A0");
  EXPECT_EQ(b.nodes.Node(b.nodes.FindKey("t")).image, "A1");

  // The value of the text becomes the node colour with no byte swap; BgrToRgb would make 0x708080
  // of it.
  b.state.sMinCol = "&H00808070&";
  BuildImageTree(b.state, b.nodes, b.messages);
  EXPECT_EQ(b.nodes.Node(b.nodes.FindKey("i")).colour, 0x808070u);
}

// Digits are read up to the first character that is not one, so "&H12G4" gives 0x12 and "12ab"
// gives 12; no digits give 0. The &H prefix works in either letter case and switches to
// hexadecimal, where eight digits can fill all 32 bits.
TEST(TreeFile, ColourTexts) {
  struct Case {
    const char* text;
    std::uint32_t value;
  } cases[] = {{"&H0&", 0},          {"&H00808070&", 0x808070}, {"&hff", 0xFF}, {"&H12G4", 0x12},
               {"255", 255},         {"12ab", 12},              {"", 0},         {"abc", 0},
               {"&H", 0},            {"&HFFFFFFFF&", 0xFFFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(ColourValue(c.text), c.value) << c.text;
  // Blue-green-red to red-green-blue.
  EXPECT_EQ(BgrToRgb(0x0000FF), 0xFF0000u);
  // The outer bytes change places and the middle one stays: 80 80 70 becomes 70 80 80.
  EXPECT_EQ(BgrToRgb(0x808070), 0x708080u);
}

// The button applies `optimage` to ImageStyle. Going to 0 detaches the images and leaves the nodes
// alone; going to 1 builds the tree anew, so the selection and the dimensions are put back through
// the members.
TEST(TreeStyleButton, NoImagesDetachesWithoutRebuildingStandardRebuildsAndReselects) {
  testsupport::TempFolder folder;
  treetest::WriteTreeFile(folder.Root(), {"1|0|0|Root|r|", "2|1|0|Item|i|"});
  platform::FakeMessageBox messages;
  treetest::ScriptedMembers members;
  members.dimensions = "core_Dim|core_Member";
  TreeControlFRS102 control(messages, members);
  control.SetDataPath(folder.Root());
  BuildImageTree(control.State(), control.Nodes(), messages);
  const int item = control.Nodes().FindKey("i");
  control.Nodes().Select(item);
  control.State().sSelectedTag = "i";

  control.State().optimage = 0;
  control.TreeStyleButton();
  EXPECT_EQ(control.State().ImageStyle, 0);
  EXPECT_FALSE(control.State().imagesAttached);
  EXPECT_EQ(control.Nodes().Selected(), item);  // the same nodes: no rebuild

  control.State().optimage = 1;
  control.TreeStyleButton();
  EXPECT_EQ(control.State().ImageStyle, 1);
  EXPECT_TRUE(control.State().imagesAttached);
  // The selection returns by its full path, which does not depend on the old node numbers, and the
  // dimensions as the text GetDimensions gave.
  EXPECT_EQ(members.setTags.back(), (std::pair<std::string, int>{"Root\\Item", 0}));
  EXPECT_EQ(members.setDimensions.back(), (std::pair<std::string, int>{"core_Dim|core_Member", 2}));
}
