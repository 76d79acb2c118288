// The search of the tree file and the double click on a hit.

#include <gtest/gtest.h>

#include "TreeFixture.h"
#include "taxtree/TreeControl.h"
#include "taxtree/TreeSearch.h"

using namespace taxtree;

namespace {

struct SearchFixture {
  testsupport::TempFolder folder;
  platform::FakeMessageBox messages;
  treetest::ScriptedMembers members;
  TreeControlFRS102 control{messages, members};

  explicit SearchFixture(const std::vector<std::string>& lines = treetest::SampleTreeLines()) {
    treetest::WriteTreeFile(folder.Root(), lines);
    treetest::WriteTaxonomyDatabase(folder.Root());
    control.SetDataPath(folder.Root());
    control.InitialiseData(1);
  }
  std::vector<std::string> Find(const std::string& text) {
    control.State().txtsearch = text;
    control.Search();
    std::vector<std::string> ids;
    for (const SearchHit& hit : control.State().lstFind) ids.push_back(hit.LineId);
    return ids;
  }
};

using Ids = std::vector<std::string>;

}  // namespace

TEST(TreeSearch, FindsLabelsAndElementNamesInFileOrderButNotSections) {
  SearchFixture f;
  // Lines 8 and 9 only have "Debtors" in their section.
  EXPECT_EQ(f.Find("debtors"), (Ids{"3", "4", "12"}));
  const SearchHit& first = f.control.State().lstFind[0];
  EXPECT_EQ(first.LabelText, "Trade debtors");
  EXPECT_EQ(first.ElementName, "core_TradeDebtors");
  EXPECT_EQ(first.Section, "Balance sheet");
  EXPECT_EQ(first.Kind, "0");
  // An element name alone matches ("OfficerDetails"), and so do lines the builder
  // pruned (6 and 7 are not in the tree).
  EXPECT_EQ(f.Find("officerdet"), (Ids{"8"}));
  EXPECT_EQ(f.Find("[GROUPING]"), (Ids{"6"}));
  EXPECT_EQ(f.control.Nodes().FindKey(""), -1);
  EXPECT_TRUE(f.messages.shown.empty());
}

TEST(TreeSearch, EmptyTextAndNoDataFolderListNothingAndReadNothing) {
  platform::FakeMessageBox messages;
  treetest::ScriptedMembers members;
  TreeControlFRS102 control(messages, members);
  control.State().lstFind.push_back({"1", "0", "old", "old", ""});
  control.State().txtsearch = "debtors";
  control.Search();  // no data folder: nothing is read and the folder stays unset
  EXPECT_TRUE(control.State().lstFind.empty());
  EXPECT_EQ(control.State().TreeDataPath, "");
  EXPECT_TRUE(messages.shown.empty());

  testsupport::TempFolder missing;  // a folder without a tree file
  control.SetDataPath(missing.Root());
  control.State().txtsearch = "";
  control.Search();
  EXPECT_TRUE(messages.shown.empty());  // an empty text does not even open the file
  control.State().txtsearch = "x";
  control.Search();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "ArbolexFRS102");
}

TEST(TreeSearch, LargeAndRepeatedLineIdsAndShortLinesDoNotFail) {
  SearchFixture f({"40000|0|0|Debtors big|core_Big|S", "40000|0|0|Debtors again|core_Again|S", "7|0|0|Debtors",
                   "8|0|0|Debtors no section|core_NoSection"});
  EXPECT_EQ(f.Find("debtors"), (Ids{"40000", "40000", "8"}));
  EXPECT_EQ(f.control.State().lstFind[2].Section, "");
  EXPECT_EQ(HitLineId(f.control.State().lstFind[0]), 40000);

  // The double click on the repeated line finds the first node with that line number.
  f.control.State().lstFindSelected = 1;
  f.control.DoubleClickHit();
  EXPECT_EQ(f.control.Nodes().Selected(), f.control.Nodes().FindKey("core_Big"));
  EXPECT_EQ(f.control.State().sSelectedTag, "core_Again");
}

TEST(TreeSearch, DoubleClickSelectsAKeptNodeAndIgnoresAPrunedLine) {
  SearchFixture f;
  f.Find("[grouping]");
  f.control.State().lstFindSelected = 0;
  f.control.DoubleClickHit();  // line 6 was pruned from the tree
  EXPECT_EQ(f.control.Nodes().Selected(), -1);
  EXPECT_TRUE(f.members.clicked.empty());
  EXPECT_EQ(f.control.State().sSelectedTag, "");

  f.control.State().lstFindSelected = -1;
  f.control.DoubleClickHit();  // nothing selected
  EXPECT_TRUE(f.members.clicked.empty());

  // Line 12 repeats the element of line 3, so its node key carries "#1".
  EXPECT_EQ(f.Find("due after"), (Ids{"12"}));
  f.control.State().lstFindSelected = 0;
  f.control.DoubleClickHit();
  const int node = f.control.Nodes().FindKey("core_TradeDebtors#1");
  EXPECT_EQ(f.control.Nodes().Selected(), node);
  EXPECT_EQ(f.control.State().sSelectedTag, "core_TradeDebtors");
  EXPECT_EQ(f.members.clicked, std::vector<int>{node});
}

TEST(TreeSearch, AnElementUnderTwoHeadingsOfOneSectionIsListedOnce) {
  // As the FRS 102 release places Turnover under both income statement formats.
  SearchFixture f({"1|0|2|Income statement [heading]||Income statement||",
                   "2|1|2|Format 1 [heading]||Income statement||",
                   "3|2|0|Turnover / revenue|core_TurnoverRevenue|Income statement||",
                   "4|1|2|Format 2 [heading]||Income statement||",
                   "5|2|0|Turnover / revenue|core_TurnoverRevenue|Income statement||",
                   "6|0|0|Turnover / revenue|core_TurnoverRevenue|Notes||",
                   "7|0|0|Turnover by activity|core_TurnoverRevenue|Notes||"});
  // Once per section; a line that reads otherwise (its label) is its own hit.
  EXPECT_EQ(f.Find("turnover"), (Ids{"3", "6", "7"}));
  f.control.State().lstFindSelected = 0;
  f.control.DoubleClickHit();
  EXPECT_EQ(f.control.State().sSelectedTag, "core_TurnoverRevenue");
  EXPECT_EQ(f.control.Nodes().Selected(), f.control.Nodes().FindKey("core_TurnoverRevenue"));
}
