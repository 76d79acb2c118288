// The older UK-GAAP and detailed profit-and-loss tree controls on what the importer
// writes from the small UK-GAAP-like release: driven by the member ids their tree
// windows call, as a host drives them through the component layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/Ui.h"
#include "support/TempFolder.h"
#include "taxtree/TreeComponent.h"
#include "taxtree/TreeControl.h"
#include "taxtree/import/Import.h"
#include "taxtree/import/ImportTestSupport.h"

using namespace taxtree;
using platform::Variant;

namespace {

// The UK-GAAP control's ids, as its window calls them.
namespace uk {
constexpr std::int32_t sSelectedTag = 0x40030003, sFullpath = 0x40030004, sType = 0x40030005,
                       iSelectedYear = 0x40030007, bminSet = 0x4003000D, bTuple = 0x40030011;
constexpr std::int32_t setColour = 0x60030001, InitialiseData = 0x60030005, SetDataPath = 0x60030006,
                       SetYear = 0x60030008, Setcurrency = 0x60030009, Getcurrency = 0x6003000A,
                       SetTuplegroup = 0x60030012, GetTuplegroup = 0x60030013, CloseTree = 0x60030023,
                       getReverse = 0x60030026, SetReverse = 0x60030027, GetDimensions = 0x60030028,
                       SetTag = 0x60030029, SetDimensions = 0x6003002A;
}  // namespace uk

class UkGaapControl : public ::testing::Test {
 protected:
  void SetUp() override {
    import::ImportOptions options;
    options.ukGaapFolder = importtest::kFixture + "/ukgaap/release";
    options.outputFolder = out.Root();
    import::ImportTaxonomy(options);
  }

  // The control started as its window starts it.
  void Start(TreeComponent& c, bool minimumSet) {
    Ok(c.SetProperty(uk::bminSet, Variant::FromBoolean(minimumSet)));
    Call(c, uk::SetDataPath, {Variant::FromText(out.Root())});
    Call(c, uk::setColour, {Variant::FromText("&H0&"), Variant::FromText("&H00808070&")});
    Call(c, uk::InitialiseData, {Variant::FromInteger(1)});
  }
  static Variant Ok(platform::CallResult r) {
    EXPECT_TRUE(r.Ok()) << r.error.text;
    return r.value;
  }
  static Variant Call(TreeComponent& c, std::int32_t id, const std::vector<Variant>& args = {}) {
    return Ok(c.Invoke(id, args));
  }
  static std::string Text(TreeComponent& c, std::int32_t property) { return Ok(c.GetProperty(property)).text; }
  // The tree as its node texts, each indented by two blanks a level.
  static std::vector<std::string> Tree(TreeControlFRS102& control) {
    std::vector<std::string> lines;
    const TreeNodes& nodes = control.Nodes();
    for (int id : nodes.Order()) {
      int depth = 0;
      for (int p = nodes.Node(id).parent; p != -1; p = nodes.Node(p).parent) ++depth;
      lines.push_back(std::string(2 * depth, ' ') + nodes.Node(id).text);
    }
    return lines;
  }

  testsupport::TempFolder out;
  platform::FakeMessageBox messages;
};

}  // namespace

TEST_F(UkGaapControl, TreeInPresentationOrderAndTheMinimumSet) {
  TreeComponent full(messages, nullptr, UkGaapVariant());
  Start(full, false);
  // The statements as the release presents them, the profit and loss account first;
  // items by their arcs' order, a tuple's members under it.
  EXPECT_EQ(Tree(full.Control()), (std::vector<std::string>{
                                      "Profit and loss account [heading]",
                                      "  Average number of employees",
                                      "  Turnover / revenue",
                                      "Balance sheet [heading]",
                                      "  Bank loans [grouping]",
                                      "    Description of bank loan",
                                      "    Amount of bank loan",
                                      "  Number of shares allotted",
                                      "  Entity is dormant",
                                  }));
  TreeComponent minimum(messages, nullptr, UkGaapVariant());
  Start(minimum, true);
  EXPECT_EQ(Tree(minimum.Control()),
            (std::vector<std::string>{"Profit and loss account [heading]", "  Turnover / revenue"}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(UkGaapControl, SearchListsLinesByLabelOrElementAndTheHitSelectsItsNode) {
  TreeComponent c(messages, nullptr, UkGaapVariant());
  Start(c, false);
  TreeControlState& state = c.Control().State();
  state.txtsearch = "bank";
  c.Control().Search();
  std::vector<std::string> hits;
  for (const SearchHit& hit : state.lstFind) hits.push_back(hit.LineId + " " + hit.ElementName);
  EXPECT_EQ(hits, (std::vector<std::string>{"5 uk-gaap_BankLoansGrouping", "6 uk-gaap_DescriptionSpecificBankLoan",
                                            "7 uk-gaap_AmountSpecificBankLoan"}));
  state.txtsearch = "TURNOVER / REV";
  c.Control().Search();
  ASSERT_EQ(state.lstFind.size(), 1u);
  state.lstFindSelected = 0;
  c.Control().DoubleClickHit();
  EXPECT_EQ(Text(c, uk::sSelectedTag), "uk-gaap_TurnoverGrossOperatingRevenue");
  EXPECT_EQ(Text(c, uk::sFullpath), "Profit and loss account [heading]\\Turnover / revenue");
}

// Every member the UK-GAAP window calls, by its id: selection by path and by key, the
// heading and tuple answers, the type, year, currency, reverse sign, tuple group and the
// dimension members of the element's hypercube.
TEST_F(UkGaapControl, TheMembersTheWindowCalls) {
  TreeComponent c(messages, nullptr, UkGaapVariant());
  Start(c, false);
  EXPECT_EQ(Text(c, uk::sSelectedTag), "");

  Call(c, uk::SetTag, {Variant::FromText("Profit and loss account [heading]\\Turnover / revenue"),
                       Variant::FromInteger(0)});
  EXPECT_EQ(Text(c, uk::sSelectedTag), "uk-gaap_TurnoverGrossOperatingRevenue");
  EXPECT_EQ(Text(c, uk::sType), "monetary");
  EXPECT_FALSE(Ok(c.GetProperty(uk::bTuple)).boolean);
  // The members of the heading's hypercube, found up the definition arcs; the default
  // one is ticked but named by no tag, another is ticked by its key.
  const TreeNodes& members = c.Control().DimNodes();
  ASSERT_EQ(members.Count(), 2u);
  EXPECT_EQ(members.Node(members.Roots().at(0)).text, "All business segments [default]");
  EXPECT_EQ(Call(c, uk::GetDimensions).text, "");
  Call(c, uk::SetDimensions, {Variant::FromText("uk-gaap_BusinessSegment1"), Variant::FromInteger(2)});
  EXPECT_EQ(Call(c, uk::GetDimensions).text, "uk-gaap_BusinessSegment1");

  Call(c, uk::SetYear, {Variant::FromInteger(0)});
  EXPECT_EQ(Ok(c.GetProperty(uk::iSelectedYear)).integer, 0);
  Call(c, uk::SetYear, {Variant::FromInteger(1)});
  EXPECT_EQ(Ok(c.GetProperty(uk::iSelectedYear)).integer, 1);
  EXPECT_TRUE(Call(c, uk::Setcurrency, {Variant::FromText("EUR")}).boolean);
  EXPECT_EQ(Call(c, uk::Getcurrency).text, "EUR");
  Call(c, uk::SetReverse, {Variant::FromBoolean(true)});
  EXPECT_TRUE(Call(c, uk::getReverse).boolean);

  // A tuple member, chosen by its key; a boolean element's type in lower case, as the
  // window tests it; a heading answers "-1".
  Call(c, uk::SetTag, {Variant::FromText("uk-gaap_AmountSpecificBankLoan"), Variant::FromInteger(2)});
  EXPECT_EQ(Text(c, uk::sFullpath), "Balance sheet [heading]\\Bank loans [grouping]\\Amount of bank loan");
  EXPECT_TRUE(Ok(c.GetProperty(uk::bTuple)).boolean);
  Call(c, uk::SetTuplegroup, {Variant::FromInteger(3)});
  EXPECT_EQ(Call(c, uk::GetTuplegroup).integer, 3);
  EXPECT_EQ(Call(c, uk::GetDimensions).text, "");
  Call(c, uk::SetTag, {Variant::FromText("uk-bus_EntityDormant"), Variant::FromInteger(2)});
  EXPECT_EQ(Text(c, uk::sType), "boolean");
  EXPECT_FALSE(c.Control().State().booleanShown);
  Call(c, uk::SetTag, {Variant::FromText("Balance sheet [heading]"), Variant::FromInteger(0)});
  EXPECT_EQ(Text(c, uk::sSelectedTag), "-1");

  // The FRS 102 control's ids name nothing here.
  EXPECT_FALSE(c.GetProperty(dispid::sSelectedTag).Ok());
  EXPECT_FALSE(c.Invoke(dispid::SetTag, {Variant::FromText("x"), Variant::FromInteger(0)}).Ok());
  Call(c, uk::CloseTree);
  EXPECT_TRUE(messages.shown.empty());
}

// Without the UK-GAAP import the control's start fails with the database named.
TEST_F(UkGaapControl, StartWithoutTheImportNamesTheDatabase) {
  testsupport::TempFolder empty;
  TreeComponent c(messages, nullptr, UkGaapVariant());
  Call(c, uk::SetDataPath, {Variant::FromText(empty.Root())});
  const platform::CallResult r = c.Invoke(uk::InitialiseData, {Variant::FromInteger(0)});
  ASSERT_FALSE(r.Ok());
  EXPECT_NE(r.error.text.find("Treecodes.sqlite"), std::string::npos) << r.error.text;
}

// The older detailed control: its own ids, and the two members only it has.
TEST(OlderDplControl, PublishesItsOwnIds) {
  platform::FakeMessageBox messages;
  TreeComponent c(messages, nullptr, OlderDplVariant());
  EXPECT_TRUE(c.SetProperty(0x40030014, Variant::FromBoolean(true)).Ok());
  EXPECT_TRUE(c.GetProperty(0x40030014).value.boolean);
  c.Control().State().txtsearch = "turnover";
  c.Control().State().lstFind.push_back({"1", "0", "Turnover", "dpl_Turnover", ""});
  EXPECT_TRUE(c.Invoke(0x60030045, {Variant::FromText("")}).Ok());
  EXPECT_EQ(c.Control().State().txtsearch, "");
  EXPECT_TRUE(c.Control().State().lstFind.empty());
  // Tuple members 1 higher, from the close member on 2 higher than the UK-GAAP one's.
  EXPECT_TRUE(c.Invoke(0x60030013, {Variant::FromInteger(2)}).Ok());
  EXPECT_EQ(c.Invoke(0x60030014, {}).value.integer, 2);
  EXPECT_TRUE(c.Invoke(0x60030029, {Variant::FromBoolean(true)}).Ok());
  EXPECT_TRUE(c.Invoke(0x60030028, {}).value.boolean);
  // Neither member is the FRS 102 controls'.
  TreeComponent frs102(messages, nullptr, DplVariant());
  EXPECT_FALSE(frs102.Invoke(dispid::SetSearchText, {Variant::FromText("")}).Ok());
  EXPECT_FALSE(frs102.GetProperty(dispid::bDetailedItems).Ok());
}

// The public UK-GAAP release, whose member lists (countries, currencies, stock exchanges,
// languages) and dimension members are all headings that the tree leaves out: a search
// for "_", which every element name holds, lists each line of the file once (a line
// repeating an earlier one's label, element and section stands for it), in the full
// tree and in the minimum set alike. A hit whose line the tree holds selects the row of
// its own line; any other changes nothing. A search for "English" offers the language
// member, which leads nowhere.
TEST(UkGaapPublicReleaseTree, TheWholeFileIsSearchedAndHitsInTheTreeSelectTheirRow) {
  const std::string zip = std::string(TAVORA_SHARED_TAXONOMY) + "/UK-GAAP-2009-09-01.zip";
  if (!std::filesystem::exists(zip)) GTEST_SKIP() << "The public UK-GAAP release " << zip << " is not here.";
  testsupport::TempFolder out;
  const std::string release = out.Root() + "release";
  ASSERT_EQ(std::system(("unzip -q '" + zip + "' -d '" + release + "' >/dev/null 2>&1").c_str()), 0);
  import::ImportOptions options;
  options.ukGaapFolder = release;
  options.outputFolder = out.Root();
  import::ImportTaxonomy(options);

  // Each line of the tree file: its number, and what a hit shows of it.
  std::vector<std::pair<std::string, std::string>> fileLines;
  std::istringstream file(importtest::ReadBytes(out.Root() + kUkGaapTreeFileName));
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '|');) f.push_back(field);
    ASSERT_GE(f.size(), 6u) << line;
    ASSERT_NE(f[4].find('_'), std::string::npos) << line;  // so "_" finds every line
    fileLines.push_back({f[0], f[3] + "|" + f[4] + "|" + f[5]});
  }
  ASSERT_GT(fileLines.size(), 7000u);
  // What the search should list, whatever the tree shows: the file's lines in file
  // order, each once.
  std::vector<std::string> expected;
  std::set<std::string> seen;
  for (const auto& [lineId, shown] : fileLines)
    if (seen.insert(shown).second) expected.push_back(lineId);

  for (const bool minimumSet : {false, true}) {
    SCOPED_TRACE(minimumSet ? "minimum set" : "full tree");
    platform::FakeMessageBox messages;
    // The node click itself (panel, dimension walk) is told elsewhere; here it only
    // notes the node it is handed, so thousands of hits run in a moment.
    struct NotedClicks : MissingMembers {
      void NodeClick(int node) override { clicked = node; }
      int clicked = -1;
    } clicks;
    TreeControlFRS102 control(messages, clicks, UkGaapVariant());
    control.State().bminSet = minimumSet;
    control.SetDataPath(out.Root());
    control.InitialiseData(1);
    TreeNodes& nodes = control.Nodes();
    // The first node of each line number, as the double click takes it.
    std::map<std::string, int> rowOfLine;
    for (int id : nodes.Order()) {
      const std::string& tag = nodes.Node(id).tag;
      rowOfLine.emplace(tag.substr(0, tag.size() - 1), id);
    }
    ASSERT_GT(rowOfLine.size(), minimumSet ? 500u : 5000u);
    ASSERT_LT(rowOfLine.size(), fileLines.size());
    EXPECT_EQ(rowOfLine.count(fileLines.front().first), 1u);

    TreeControlState& state = control.State();
    for (const char* text : {"_", "English"}) {
      SCOPED_TRACE(text);
      state.txtsearch = text;
      control.Search();
      std::vector<std::string> listed;
      for (const SearchHit& hit : state.lstFind) listed.push_back(hit.LineId);
      if (std::string(text) == "_") {
        EXPECT_EQ(listed, expected);
      }
      const auto member = std::find_if(state.lstFind.begin(), state.lstFind.end(),
                                        [](const SearchHit& hit) { return hit.ElementName == "uk-lang_English"; });
      ASSERT_NE(member, state.lstFind.end()) << "the language member is not listed";
      EXPECT_EQ(rowOfLine.count(member->LineId), 0u);

      // Every hit double-clicked from the first row: a hit in the tree selects its
      // line's row and clicks it; any other leaves the row, the click and the chosen
      // element as they were.
      int wrong = 0, selectedRows = 0;
      const int first = nodes.Order().front();
      for (std::size_t i = 0; i < state.lstFind.size(); ++i) {
        const SearchHit& hit = state.lstFind[i];
        nodes.Select(first);
        state.sSelectedTag = "before";
        clicks.clicked = -1;
        state.lstFindSelected = static_cast<int>(i);
        control.DoubleClickHit();
        const auto row = rowOfLine.find(hit.LineId);
        const bool right = row != rowOfLine.end()
                               ? nodes.Selected() == row->second && clicks.clicked == row->second &&
                                     state.sSelectedTag == hit.ElementName
                               : nodes.Selected() == first && clicks.clicked == -1 && state.sSelectedTag == "before";
        if (row != rowOfLine.end()) ++selectedRows;
        if (!right && ++wrong <= 5) ADD_FAILURE() << "hit " << hit.LineId << " " << hit.ElementName;
      }
      EXPECT_EQ(wrong, 0) << "of " << state.lstFind.size() << " hits";
      if (std::string(text) == "_") {
        EXPECT_GT(selectedRows, 0);
        EXPECT_LT(selectedRows, static_cast<int>(state.lstFind.size()));
      }
    }
    EXPECT_TRUE(messages.shown.empty());
  }
}
