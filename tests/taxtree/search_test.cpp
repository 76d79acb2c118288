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
  EXPECT_EQ(f.Find("nothing here"), (Ids{"7"}));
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
  // The short line ends the build with its message; the search passes over it and
  // lists line 8 after it, which the tree lacks.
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

namespace {

// A member list as a release writes it: every member an abstract line (kind 2), so the
// builder keeps none of them, and the heading over them goes for want of content. The
// members are in the minimum set, so there too it is the builder that drops them.
const std::vector<std::string> kMemberSection{
    "1|0|2|Profit and loss account [heading]|uk-gaap_ProfitLossAccountHeading|10 - Profit and Loss Account||1",
    "2|1|0|Turnover / revenue|uk-gaap_TurnoverGrossOperatingRevenue|10 - Profit and Loss Account||1",
    "3|1|2|Business segments [heading]|uk-gaap_BusinessSegmentsHeading|10 - Profit and Loss Account||",
    "4|2|2|English business|uk-gaap_BusinessSegment1|10 - Profit and Loss Account||",
    "5|0|2|Dimension members representing languages [heading]|uk-lang_DimensionMembersRepresentingLanguagesHeading|"
    "97 - Languages||1",
    "6|1|2|English|uk-lang_English|97 - Languages||1",
    "7|1|2|All languages|uk-lang_AllLanguages|97 - Languages||1",
    "8|1|2|Language list [heading]|uk-lang_LanguageListHeading|97 - Languages||1",
    "9|2|2|Welsh|uk-lang_Welsh|97 - Languages||1",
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

// Every hit listed, double-clicked in turn from no selection: the node it selects, by
// its line number ("none" when it selects nothing).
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

// The index of the hit of line `lineId` in the list, -1 when it is not listed.
int HitOf(SearchFixture& f, const std::string& lineId) {
  const auto& hits = f.control.State().lstFind;
  for (int i = 0; i < static_cast<int>(hits.size()); ++i)
    if (hits[i].LineId == lineId) return i;
  return -1;
}

}  // namespace

// The search reads the file, not the tree: headings the builder dropped for want of
// content, the lines under them and the lines the minimum set leaves out are listed as
// any other. Their hits lead nowhere; the others select the row of their own line.
TEST(TreeSearch, TheWholeFileIsSearchedWhateverTheTreeShows) {
  SearchFixture f(kMemberSection);
  // The segments heading (3) stays in the tree, empty: the builder tests a heading when
  // a sibling follows it, and a root follows this one.
  ASSERT_EQ(TreeLines(f.control.Nodes()), (Ids{"1", "2", "3", "10", "11", "12"}));
  struct Case {
    const char* text;
    Ids listed;
    Ids chosen;
  } cases[] = {
      {"english", {"4", "6", "11", "12"}, {"none", "none", "11", "12"}},
      {"uk-lang_", {"5", "6", "7", "8", "9"}, {"none", "none", "none", "none", "none"}},
      {"[heading]", {"1", "3", "5", "8", "10"}, {"1", "3", "none", "none", "10"}},
      {"_",  // every line: each has an element name
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
       {"1", "2", "3", "none", "none", "none", "none", "none", "none", "10", "11", "12"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.Find(c.text), c.listed) << c.text;
    EXPECT_EQ(Chosen(f), c.chosen) << c.text;
  }
  EXPECT_TRUE(f.messages.shown.empty());

  // In the minimum set the tree leaves out the lines not in it (3, 4 and 12) and, as
  // before, the language list; the search still lists them all.
  f.control.State().bminSet = true;
  f.control.InitialiseData(1);
  ASSERT_EQ(TreeLines(f.control.Nodes()), (Ids{"1", "2", "10", "11"}));
  EXPECT_EQ(f.Find("segments"), (Ids{"3"}));
  EXPECT_EQ(f.Find("english"), (Ids{"4", "6", "11", "12"}));

  // The hit of a line in the tree selects its row and clicks it.
  TreeControlState& state = f.control.State();
  const int entity = f.control.Nodes().FindKey("uk-bus_EntityCurrentLegalName");
  ASSERT_NE(entity, -1);
  f.members.clicked.clear();
  state.lstFindSelected = HitOf(f, "11");
  f.control.DoubleClickHit();
  EXPECT_EQ(f.control.Nodes().Selected(), entity);
  EXPECT_EQ(state.sSelectedTag, "uk-bus_EntityCurrentLegalName");
  EXPECT_EQ(f.members.clicked, std::vector<int>{entity});
  // The hits of a line outside the minimum set (12, and the segment 4) and of a member
  // under the dropped language heading (6) change nothing.
  for (const char* line : {"12", "4", "6"}) {
    state.lstFindSelected = HitOf(f, line);
    ASSERT_NE(state.lstFindSelected, -1) << line;
    f.control.DoubleClickHit();
    EXPECT_EQ(f.control.Nodes().Selected(), entity) << line;
    EXPECT_EQ(state.sSelectedTag, "uk-bus_EntityCurrentLegalName") << line;
    EXPECT_EQ(f.members.clicked, std::vector<int>{entity}) << line;
  }
  EXPECT_EQ(state.lstFind.size(), 4u);  // the hits stay listed
  EXPECT_TRUE(f.messages.shown.empty());
}
