// The detailed control's two tree files: the plain tree and the search read one, the
// picture tree the other; hits reach their nodes by line id.

#include <gtest/gtest.h>

#include "DplFixture.h"
#include "TreeFixture.h"
#include "taxtree/TreeBuilder.h"
#include "taxtree/TreeSearch.h"

using namespace taxtree;
using treetest::DplRig;
using Keys = std::vector<std::string>;

namespace {

Keys Outline(const TreeNodes& nodes) {
  Keys out;
  for (int id : nodes.Order()) {
    std::string depth;
    for (int p = nodes.Node(id).parent; p != -1; p = nodes.Node(p).parent) depth += '.';
    out.push_back(depth + nodes.Node(id).key);
  }
  return out;
}

std::vector<std::string> Find(DplRig& rig, const std::string& text) {
  rig.control.State().txtsearch = text;
  rig.control.Search();
  std::vector<std::string> ids;
  for (const SearchHit& hit : rig.control.State().lstFind) ids.push_back(hit.LineId);
  return ids;
}

const Keys kPictureTree{"",           ".dpl_Sales", ".dpl_CostHeading", "..dpl_Sales#1", "..dpl_Sales#2",
                        ".dpl_Tuple", "..dpl-frc_Turnover", "..dpl_Flag", ".dpl_Note"};

}  // namespace

TEST(DplTree, PictureTreeFromItsOwnFilePlainTreeFromTheOther) {
  DplRig picture;
  EXPECT_EQ(Outline(picture.control.Nodes()), kPictureTree);
  const TreeNodes& nodes = picture.control.Nodes();
  EXPECT_EQ(nodes.Node(picture.Node("dpl_CostHeading")).image, "A2");
  EXPECT_EQ(nodes.Node(picture.Node("dpl_Tuple")).tag, "6T");
  for (int id : nodes.Order()) EXPECT_EQ(nodes.Node(id).colour, 0u);  // "&H0&" and the default alike
  EXPECT_TRUE(picture.messages.shown.empty());

  DplRig plain({}, 0);
  Keys withCountries = kPictureTree;
  withCountries.push_back("uk-countries_England");
  EXPECT_EQ(Outline(plain.control.Nodes()), withCountries);
  for (int id : plain.control.Nodes().Order()) EXPECT_TRUE(plain.control.Nodes().Node(id).image.empty());
  // Without pictures no node is a heading to the click.
  plain.Click("dpl_CostHeading");
  EXPECT_EQ(plain.control.State().sSelectedTag, "dpl_CostHeading");
  // A repeated element selects the element itself.
  plain.Click("dpl_Sales#2");
  EXPECT_EQ(plain.control.State().sSelectedTag, "dpl_Sales");
  EXPECT_EQ(plain.control.State().sFullpath, "Detailed profit and loss [heading]\\Cost of sales [heading]\\Sales again");
}

TEST(DplTree, BuildRulesOverTheDetailedFiles) {
  struct Case {
    const char* why;
    std::vector<std::string> lines;
    bool minimumSet;
    Keys outline;
  } cases[] = {
      {"the minimum set: a left-out line at its sibling's depth lets its marked children hang one up",
       treetest::DplPictureTreeLines(), true,
       {"", ".dpl_Sales", "..dpl_Sales#1", "..dpl_Sales#2", ".dpl_Tuple", "..dpl-frc_Turnover", ".dpl_Note"}},
      {"a line two levels down is skipped with what follows it until one fits",
       {"1|0|0|R|r|", "2|2|0|Deep|d|", "3|3|0|Deeper|e|", "4|1|0|Child|c|"}, false, {"r", ".c"}},
      {"an empty [GUIDANCE] root goes when the next root comes; the last node is never tested",
       {"1|0|0|Read me [GUIDANCE]|g|", "2|0|0|Real|r|", "3|1|2|Last [heading]|h|"}, false, {"r", ".h"}},
      {"at depth 1 an empty [heading] over headings goes when its sibling comes",
       {"1|0|0|R|r|", "2|1|0|Set [heading]|s|", "3|2|2|Sub|t|", "4|1|0|Item|i|"}, false, {"r", ".i"}},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder folder;
    treetest::WriteTreeFile(folder.Root(), c.lines, DplVariant().pictureTreeFile);
    TreeControlState state;
    state.TreeDataPath = folder.Root();
    state.bminSet = c.minimumSet;
    TreeNodes nodes;
    platform::FakeMessageBox messages;
    BuildImageTree(state, nodes, messages, DplVariant());
    EXPECT_EQ(Outline(nodes), c.outline) << c.why;
    EXPECT_TRUE(messages.shown.empty()) << c.why;
  }
  // A missing file names the detailed file in the control's own title.
  testsupport::TempFolder empty;
  TreeControlState state;
  state.TreeDataPath = empty.Root();
  TreeNodes nodes;
  platform::FakeMessageBox messages;
  BuildTree(state, nodes, messages, DplVariant());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].prompt.find("TreeViewFRS102DPL.csv"), std::string::npos);
  EXPECT_EQ(messages.shown[0].title, "ArbolexFRS102DPL");
}

TEST(DplSearch, ReadsThePlainFileAndHitsReachThePictureTreeByLineId) {
  DplRig rig;
  EXPECT_EQ(Find(rig, "sales"), (std::vector<std::string>{"2", "3", "4", "5"}));  // a heading too
  EXPECT_EQ(Find(rig, "england"), (std::vector<std::string>{"10"}));  // only in the plain file
  EXPECT_EQ(Find(rig, "DPL-FRC_"), (std::vector<std::string>{"7"}));
  const SearchHit& hit = rig.control.State().lstFind[0];
  EXPECT_EQ(hit.Kind, "0");
  EXPECT_EQ(hit.Section, "Detailed P&L");
  EXPECT_TRUE(Find(rig, "").empty());

  // A double click selects the node with the hit's line id and clicks it.
  Find(rig, "by region");
  rig.control.State().lstFindSelected = 0;
  rig.control.DoubleClickHit();
  EXPECT_EQ(rig.control.Nodes().Selected(), rig.Node("dpl_Sales#1"));
  EXPECT_EQ(rig.control.State().sSelectedTag, "dpl_Sales");
  EXPECT_EQ(rig.control.State().lblTaginfo[0], "monetary");
  // A hit whose line the picture tree does not show selects nothing.
  Find(rig, "england");
  rig.control.State().lstFindSelected = 0;
  rig.control.DoubleClickHit();
  EXPECT_EQ(rig.control.Nodes().Selected(), rig.Node("dpl_Sales#1"));
  EXPECT_EQ(rig.control.State().sSelectedTag, "dpl_Sales");
  // The plain tree, built from the searched file, shows line 10, and its hit leads there.
  DplRig plain({}, 0);
  EXPECT_EQ(Find(plain, "england"), std::vector<std::string>{"10"});
  plain.control.State().lstFindSelected = 0;
  plain.control.DoubleClickHit();
  EXPECT_EQ(plain.control.Nodes().Selected(), plain.Node("uk-countries_England"));

  // No data folder: nothing is read, and the folder stays unset.
  rig.control.SetDataPath("");
  EXPECT_TRUE(Find(rig, "sales").empty());
  EXPECT_TRUE(rig.control.State().TreeDataPath.empty());
  EXPECT_TRUE(rig.messages.shown.empty());
}

// In the minimum set the picture tree leaves out a line without the marker, and the
// builder drops a countries heading whose members are all headings; the search reads
// the plain file whatever the tree shows and lists them too. Their hits change nothing;
// the hit of a line in the tree selects its node as a click does.
TEST(DplSearch, TheWholeFileIsSearchedInTheMinimumSet) {
  const std::vector<std::string> lines{
      "1|0|2|Detailed profit and loss [heading]||Detailed P&L||x",
      "2|1|0|Sales|dpl_Sales|Detailed P&L||x",
      "3|1|0|Sales to England|dpl_Sales|Detailed P&L||",
      "4|1|0|Note|dpl_Note|Notes||x",
      "5|0|2|Countries [heading]|uk-countries_CountriesHeading|Countries||x",
      "6|1|2|England|uk-countries_England|Countries||x",
      "7|1|2|Wales|uk-countries_Wales|Countries||x",
      "8|0|2|Other items [heading]|dpl_OtherHeading|Other||x",
      "9|1|0|Flag|dpl_Flag|Other||x",
  };
  DplRig rig;
  treetest::WriteTreeFile(rig.folder.Root(), lines, DplVariant().searchFile);
  treetest::WriteTreeFile(rig.folder.Root(), lines, DplVariant().pictureTreeFile);
  TreeControlState& state = rig.control.State();
  state.bminSet = true;
  rig.control.InitialiseData(1);
  ASSERT_EQ(Outline(rig.control.Nodes()), (Keys{"", ".dpl_Sales", ".dpl_Note", "dpl_OtherHeading", ".dpl_Flag"}));

  EXPECT_EQ(Find(rig, "england"), (Keys{"3", "6"}));
  EXPECT_EQ(Find(rig, "countries"), (Keys{"5", "6", "7"}));
  EXPECT_EQ(Find(rig, "sales"), (Keys{"2", "3"}));
  state.lstFindSelected = 0;
  rig.control.DoubleClickHit();
  const int sales = rig.Node("dpl_Sales");
  ASSERT_NE(sales, -1);
  EXPECT_EQ(rig.control.Nodes().Selected(), sales);
  EXPECT_EQ(state.sSelectedTag, "dpl_Sales");
  EXPECT_EQ(state.lblTaginfo[0], "monetary");
  const TreeControlState shown = state;
  const Keys members = rig.DimTree();

  // Line 3 (outside the minimum set) and line 6 (under the dropped heading).
  for (const std::string line : {"3", "6"}) {
    Find(rig, "england");
    state.lstFindSelected = line == "3" ? 0 : 1;
    ASSERT_EQ(state.lstFind[state.lstFindSelected].LineId, line);
    rig.control.DoubleClickHit();
    EXPECT_EQ(rig.control.Nodes().Selected(), sales) << line;
    EXPECT_EQ(state.sSelectedTag, shown.sSelectedTag) << line;
    EXPECT_EQ(state.sFullpath, shown.sFullpath) << line;
    EXPECT_EQ(state.lblTag, shown.lblTag) << line;
    EXPECT_EQ(state.lblTaginfo, shown.lblTaginfo) << line;
    EXPECT_EQ(rig.DimTree(), members) << line;
  }
  EXPECT_TRUE(rig.messages.shown.empty());
}
