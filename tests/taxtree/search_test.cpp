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
  // An element name alone matches ("OfficerDetails"); lines the builder pruned (6 and 7
  // are not in the tree) are not listed.
  EXPECT_EQ(f.Find("officerdet"), (Ids{"8"}));
  EXPECT_EQ(f.Find("[GROUPING]"), Ids{});
  EXPECT_EQ(f.Find("nothing here"), Ids{});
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
  // The short line comes last, since it ends the build with its message.
  SearchFixture f({"40000|0|0|Debtors big|core_Big|S", "40000|0|0|Debtors again|core_Again|S",
                   "8|0|0|Debtors no section|core_NoSection", "7|0|0|Debtors"});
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
  // A hit of line 6, which was pruned from the tree (the search itself no longer lists
  // it), selects nothing.
  f.control.State().lstFind = {{"6", "2", "Empty group [grouping]", "", "Balance sheet"}};
  f.control.State().lstFindSelected = 0;
  f.control.DoubleClickHit();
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

namespace {

// A member list as a release writes it: every member an abstract line (kind 2), so the
// builder keeps none of them, and the heading over them goes for want of content.
const std::vector<std::string> kMemberSection{
    "1|0|2|Profit and loss account [heading]|uk-gaap_ProfitLossAccountHeading|10 - Profit and Loss Account||1",
    "2|1|0|Turnover / revenue|uk-gaap_TurnoverGrossOperatingRevenue|10 - Profit and Loss Account||1",
    "3|1|2|Business segments [heading]|uk-gaap_BusinessSegmentsHeading|10 - Profit and Loss Account||",
    "4|2|2|English business|uk-gaap_BusinessSegment1|10 - Profit and Loss Account||",
    "5|0|2|Dimension members representing languages [heading]|uk-lang_DimensionMembersRepresentingLanguagesHeading|"
    "97 - Languages||1",
    "6|1|2|English|uk-lang_English|97 - Languages||",
    "7|1|2|All languages|uk-lang_AllLanguages|97 - Languages||",
    "8|1|2|Language list [heading]|uk-lang_LanguageListHeading|97 - Languages||",
    "9|2|2|Welsh|uk-lang_Welsh|97 - Languages||",
    "10|0|2|Entity information [heading]|uk-bus_EntityInformationHeading|01 - Entity Information||1",
    "11|1|0|Name of English entity|uk-bus_EntityCurrentLegalName|01 - Entity Information||1",
    "12|1|0|English trading name|uk-bus_EntityTradingName|01 - Entity Information||",
};

// The line numbers of the tree's nodes, in their order.
Ids TreeLines(const TreeNodes& nodes) {
  Ids lines;
  for (int id : nodes.Order()) lines.push_back(nodes.Node(id).tag.substr(0, nodes.Node(id).tag.size() - 1));
  return lines;
}

// Every hit listed, double-clicked in turn: the node it selects, by its line number
// ("none" when it selects nothing).
Ids Chosen(SearchFixture& f) {
  Ids chosen;
  for (int i = 0; i < static_cast<int>(f.control.State().lstFind.size()); ++i) {
    f.control.Nodes().Select(-1);
    f.control.State().lstFindSelected = i;
    f.control.DoubleClickHit();
    const int node = f.control.Nodes().Selected();
    const std::string& tag = node == -1 ? std::string() : f.control.Nodes().Node(node).tag;
    chosen.push_back(node == -1 ? "none" : tag.substr(0, tag.size() - 1));
  }
  return chosen;
}

}  // namespace

// A heading with nothing under it is not in the tree, and the search does not offer
// it: each hit listed, double-clicked, selects the row of its own line.
TEST(TreeSearch, EveryHitLeadsToItsRowAndHeadingsLeftOutOfTheTreeAreNotListed) {
  SearchFixture f(kMemberSection);
  // The segments heading (3) stays in the tree, empty: the builder tests a heading when
  // a sibling follows it, and a root follows this one.
  ASSERT_EQ(TreeLines(f.control.Nodes()), (Ids{"1", "2", "3", "10", "11", "12"}));
  struct Case {
    const char* text;
    Ids listed;
  } cases[] = {
      {"english", {"11", "12"}},  // not the member English (6), nor the segment (4)
      {"uk-lang_", {}},           // the whole member list and its heading
      {"[heading]", {"1", "3", "10"}},
      {"_", {"1", "2", "3", "10", "11", "12"}},  // every line: each has an element name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.Find(c.text), c.listed) << c.text;
    EXPECT_EQ(Chosen(f), c.listed) << c.text;
  }
  EXPECT_TRUE(f.messages.shown.empty());

  // In the minimum set the tree leaves out a line that is not in it, and so does the
  // search.
  f.control.State().bminSet = true;
  f.control.InitialiseData(1);
  ASSERT_EQ(TreeLines(f.control.Nodes()), (Ids{"1", "2", "10", "11"}));
  EXPECT_EQ(f.Find("segments"), Ids{});
  EXPECT_EQ(f.Find("english"), Ids{"11"});
  EXPECT_EQ(Chosen(f), Ids{"11"});
}
