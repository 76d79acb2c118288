// The node click, the attribute panel and its value controls, the member choice, and
// the tag replay.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "DimensionFixture.h"
#include "core/Error.h"
#include "taxtree/ControlLayout.h"
#include "taxtree/MemberChoice.h"

using namespace taxtree;
using treetest::ControlRig;
using treetest::TaxonomyRows;

namespace {

void PanelExtras(TaxonomyRows& r) {
  r.Element("frc-core", "bus_core_Mixed", {{18, "xbrli:decimalItemType"}, {20, "debit"}, {21, "instant"}});
  r.Element("frc-core", "core_Director's", {{18, "xbrli:it'sItemType"}, {21, "duration"}});
}

}  // namespace

TEST(TagInfo, FormsByPartAndNoMessageForOtherNames) {
  ControlRig rig(PanelExtras);
  TagPanel panel = rig.control.Panel();
  const std::pair<const char*, const char*> cases[] = {
      {"core_Turnover", "xbrli:monetaryItemType|credit|duration|"},
      {"bus_EntityCurrentLegalName", "xbrli:stringItemType||duration"},
      {"direp_Approval", "xbrli:dateItemType|debit|instant|"},
      {"accrep_Name", "xbrli:stringItemType||duration"},
      {"aurep_Fee", "xbrli:monetaryItemType|credit|duration|"},
      {"core_Name", "xbrli:stringItemType||DURATION|"},  // trimmed; a null balance is empty
      {"bus_core_Mixed", "xbrli:decimalItemType|debit|instant|"},  // "core_" comes first
      {"core_Director's", "xbrli:it'sItemType||duration|"},  // bound, and returned as stored
      {"core_NoSuchElement", ""},
      {"countries_UnitedKingdom", ""}, {"curr_PoundSterling", ""}, {"common_X", ""}, {"lang_X", ""},
      {"xyz_Unknown", ""}, {"-1", ""},
  };
  for (const auto& [element, info] : cases) EXPECT_EQ(panel.GetTagInfo(element), info) << element;
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(ShownType("xbrli:monetaryItemType"), "monetary");
  EXPECT_EQ(ShownType("types:fixedItemType"), "fixed");

  rig.control.CloseTree();
  EXPECT_THROW(panel.GetTagInfo("core_Turnover"), core::AppError);
}

TEST(NodeClick, PublishesTheElementAndShowsTheControlsItsTypeNeeds) {
  ControlRig rig;
  TreeControlState& s = rig.control.State();
  struct Case {
    const char* key;
    const char* sType;
    const char* period;
    const char* balance;
    bool currency, boolean;
  } cases[] = {
      {"core_Turnover", "monetary", "Duration", "credit", true, false},
      {"core_Flag", "BOOLEAN", "Instant", "", false, true},
      {"core_Name", "string", "Duration", "", false, false},
      {"core_Odd", "fixed", "forever", "debit", false, false},
  };
  for (const Case& c : cases) {
    rig.members.NodeClick(rig.Node(c.key));
    EXPECT_EQ(s.sType, c.sType) << c.key;
    EXPECT_EQ(s.lblTaginfo[1], c.period) << c.key;
    EXPECT_EQ(s.lblTaginfo[2], c.balance) << c.key;
    EXPECT_EQ(s.currencyShown, c.currency) << c.key;
    EXPECT_EQ(s.reverseShown, c.currency) << c.key;
    EXPECT_EQ(s.booleanShown, c.boolean) << c.key;
    EXPECT_TRUE(s.TrAssetsEnabled && !s.ClickBusy) << c.key;
  }
}

TEST(NodeClick, KeysHeadingsAndTuples) {
  ControlRig rig;
  TreeControlState& s = rig.control.State();
  const TreeNodes& nodes = rig.control.Nodes();

  // A key with a clash suffix publishes the element name.
  rig.members.NodeClick(rig.Node("core_Turnover#1"));
  EXPECT_EQ(s.sSelectedTag, "core_Turnover");
  EXPECT_EQ(s.lblTag, "core_Turnover");
  EXPECT_EQ(s.sFullpath, "Profit and loss [heading]\\Sales heading\\Turnover again");
  EXPECT_TRUE(nodes.Node(rig.Node("core_Turnover#1")).bold);

  // A heading of the image tree publishes "-1"; its element still fills the panel.
  const int heading = rig.Node("core_SalesUK#1");
  rig.members.NodeClick(heading);
  EXPECT_EQ(s.sSelectedTag, "-1");
  EXPECT_EQ(s.lblTaginfo[0], "monetary");
  EXPECT_FALSE(rig.control.DimNodes().Count() == 0);
  EXPECT_FALSE(nodes.Node(rig.Node("core_Turnover#1")).bold);
  // Choosing a year then refreshes the panel for "-1": no message, the panel kept.
  rig.control.Panel().SetYear(0);
  EXPECT_EQ(s.lblTaginfo[0], "monetary");

  // "[head" in the element name clears the panel and empties and disables `trDim`.
  rig.members.NodeClick(rig.Node("core_Notes[heading]"));
  EXPECT_EQ(s.lblTaginfo, (std::array<std::string, 3>{}));
  EXPECT_FALSE(s.currencyShown);
  EXPECT_EQ(rig.control.DimNodes().Count(), 0u);
  EXPECT_FALSE(s.trDimEnabled);

  // A child of a tuple: `bTuple`, and the group list shown with "1" chosen.
  rig.members.NodeClick(rig.Node("bus_NameOfficer"));
  EXPECT_TRUE(s.bTuple);
  EXPECT_TRUE(s.tupleShown);
  EXPECT_EQ(s.CboTuple, 1);
  EXPECT_TRUE(s.trDimEnabled);
  rig.members.NodeClick(rig.Node("core_Name"));
  EXPECT_FALSE(s.bTuple);
  EXPECT_FALSE(s.tupleShown);
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(NodeClick, AFailureIsReportedOnceAndTheTreeIsFreedAgain) {
  ControlRig rig([](TaxonomyRows& r) { r.Exec("DROP TABLE [bus-2023-01-01-definition]"); });
  rig.members.NodeClick(rig.Node("bus_EntityCurrentLegalName"));
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].title, "ArbolexFRS102");
  EXPECT_EQ(rig.control.State().lblTaginfo[0], "string");  // the panel was filled first
  EXPECT_TRUE(rig.control.State().TrAssetsEnabled);
  EXPECT_FALSE(rig.control.State().ClickBusy);
}

TEST(NodeClick, ClicksArrivingDuringTheWalkAreIgnored) {
  ControlRig rig;
  TreeControlState& s = rig.control.State();
  s.lstFind = {{"6", "0", "Name", "core_Name", "Profit and loss"}};
  s.lstFindSelected = 0;
  int loads = 0;
  rig.members.beforeLoad = [&](const std::string&) {
    ++loads;
    rig.members.NodeClick(rig.Node("core_Flag"));
    rig.control.DoubleClickHit();
    EXPECT_TRUE(s.ClickBusy);
    EXPECT_FALSE(s.TrAssetsEnabled);
  };
  rig.members.NodeClick(rig.Node("core_SalesUK"));
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(s.sSelectedTag, "core_SalesUK");
  EXPECT_EQ(s.BoldNodeIndex, rig.Node("core_SalesUK"));
  EXPECT_EQ(rig.control.Nodes().Selected(), rig.Node("core_SalesUK"));
  EXPECT_EQ(rig.DimKeys().size(), 9u);
  EXPECT_FALSE(s.ClickBusy);
  EXPECT_TRUE(s.TrAssetsEnabled);
}

TEST(ValueControls, CurrencyBooleanYearAndTupleGroup) {
  ControlRig rig;
  TreeControlState& s = rig.control.State();
  TagPanel panel = rig.control.Panel();

  // "GBP", "EUR", "USD", "AUD" lead; the rest follow in alphabetical order, once each.
  const auto& codes = CurrencyCodes();
  ASSERT_EQ(codes.size(), 163u);
  EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 4), (std::vector<std::string>{"GBP", "EUR", "USD", "AUD"}));
  EXPECT_TRUE(std::is_sorted(codes.begin() + 4, codes.end()));
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 163u);

  EXPECT_FALSE(panel.Setcurrency("XYZ"));
  EXPECT_EQ(panel.Getcurrency(), "GBP");
  EXPECT_TRUE(panel.Setcurrency("USD"));
  EXPECT_EQ(panel.Getcurrency(), "USD");

  const std::pair<const char*, const char*> booleans[] = {
      {"f", "False"}, {"T", "True"}, {"FALSE", "False"}, {"true", "True"}, {"yes", "True"}, {"TRUE", "True"}};
  for (const auto& [text, chosen] : booleans) {
    EXPECT_TRUE(panel.SetBoolean(text));
    EXPECT_EQ(panel.GetBoolean(), chosen) << text;
  }

  // A change of year refreshes the panel; the same year again does not.
  rig.members.NodeClick(rig.Node("core_Turnover"));
  s.lblTaginfo[0] = "stale";
  panel.SetYear(0);
  EXPECT_EQ(s.iSelectedYear, 0);
  EXPECT_EQ(s.lblTaginfo[0], "monetary");
  s.lblTaginfo[0] = "stale";
  panel.SetYear(2);
  EXPECT_EQ(s.iSelectedYear, 0);
  EXPECT_EQ(s.lblTaginfo[0], "stale");
  panel.SetYear(1);
  EXPECT_EQ(s.iSelectedYear, 1);
  EXPECT_EQ(s.OptYear, 1);
  EXPECT_EQ(s.lblTaginfo[0], "monetary");

  EXPECT_THROW(panel.GetTuplegroup(), core::AppError);
  EXPECT_THROW(panel.SetTuplegroup(0), core::AppError);
  EXPECT_THROW(panel.SetTuplegroup(31), core::AppError);
  panel.SetTuplegroup(30);
  EXPECT_EQ(panel.GetTuplegroup(), 30);

  panel.SetReverse(true);
  EXPECT_TRUE(panel.getReverse());
  panel.SetReverse(false);
  EXPECT_FALSE(panel.getReverse());
}

// A reverse tick and a currency belong to the element they were chosen with: choosing
// another element clears the box and puts back the default currency; choosing the same
// element again, or the first element after the start, keeps them.
TEST(ValueControls, ReverseAndCurrencyAreClearedWhenTheElementChanges) {
  ControlRig rig;
  TreeControlState& s = rig.control.State();
  TagPanel panel = rig.control.Panel();
  s.sDefaultcurr = "USD";
  panel.Setcurrency("EUR");
  rig.members.NodeClick(rig.Node("core_Turnover"));
  EXPECT_EQ(panel.Getcurrency(), "EUR");
  panel.SetReverse(true);
  panel.Setcurrency("AUD");
  rig.members.NodeClick(rig.Node("core_Turnover"));
  EXPECT_TRUE(panel.getReverse());
  EXPECT_EQ(panel.Getcurrency(), "AUD");

  rig.members.NodeClick(rig.Node("core_Flag"));
  EXPECT_FALSE(panel.getReverse());
  EXPECT_EQ(panel.Getcurrency(), "USD");
  // Back to the first element: nothing of the earlier choice comes back.
  rig.members.NodeClick(rig.Node("core_Turnover"));
  EXPECT_FALSE(panel.getReverse());
  EXPECT_EQ(panel.Getcurrency(), "USD");
  // A default that is not in the list gives "GBP", as the list does.
  s.sDefaultcurr = "XYZ";
  panel.SetReverse(true);
  rig.members.NodeClick(rig.Node("core_SalesUK"));
  EXPECT_FALSE(panel.getReverse());
  EXPECT_EQ(panel.Getcurrency(), "GBP");
}

TEST(MemberChoice, OneTickPerDimensionAndTheKeyList) {
  ControlRig rig;
  rig.members.NodeClick(rig.Node("core_Dual"));
  TreeNodes& dims = rig.control.DimNodes();
  auto ticked = [&] {
    std::vector<std::string> keys;
    for (int id : dims.Order())
      if (dims.Node(id).checked) keys.push_back(dims.Node(id).key);
    return keys;
  };
  // Defaults start ticked in any case and are never reported.
  EXPECT_EQ(ticked(), (std::vector<std::string>{"core_AllClasses", "bus_AllEntityOfficers", "countries_AllCountries",
                                                "core_AllOther"}));
  EXPECT_EQ(rig.members.GetDimensions(), "");

  NodeCheck(dims, dims.FindKey("core_ClassA1"));  // nested
  NodeCheck(dims, dims.FindKey("core_ClassA1"));  // clicked again: stays
  NodeCheck(dims, dims.FindKey("core_ClassA#1"));
  NodeCheck(dims, dims.FindKey("bus_Director2"));
  EXPECT_EQ(ticked(), (std::vector<std::string>{"core_ClassA1", "bus_Director2", "countries_AllCountries",
                                                "core_ClassA#1"}));
  EXPECT_EQ(rig.members.GetDimensions(), "core_ClassA1|bus_Director2|core_ClassA");
  NodeCheck(dims, dims.FindKey("core_AllClasses"));  // the top node alone
  EXPECT_EQ(ticked().front(), "core_AllClasses");
  EXPECT_EQ(rig.members.GetDimensions(), "bus_Director2|core_ClassA");

  struct Case {
    const char* list;
    int option;
    const char* expected;
  } cases[] = {
      {"core_ClassA|core_ClassB", 2, "core_ClassB"},           // the later of one dimension stays
      {"core_ClassA", 2, "core_ClassA"},                        // the first node with the plain key
      {"|bus_Director1||core_OtherB", 2, "bus_Director1|core_OtherB"},  // empty items match nothing
      {"All classes [default]\\Class A", 0, "core_ClassA"},
      {"", 1, ""}, {"core_ClassB", 1, ""}, {"core_ClassB", 3, ""},
  };
  for (const Case& c : cases) {
    rig.members.NodeClick(rig.Node("core_Dual"));  // a fresh tree with its defaults
    rig.members.SetDimensions(c.list, c.option);
    EXPECT_EQ(rig.members.GetDimensions(), c.expected) << c.list << " / " << c.option;
  }
  dims.Clear();
  EXPECT_EQ(rig.members.GetDimensions(), "");
}

TEST(TagReplay, SetTagFindsTheFirstNodeByPathTagOrKey) {
  ControlRig rig;
  TreeControlState& s = rig.control.State();
  struct Case {
    const char* tag;
    int option;
    const char* key;  // the node then selected
  } cases[] = {
      {"Profit and loss [heading]\\Turnover", 0, "core_Turnover"},  // shared by two nodes
      {"core_Turnover#1", 2, "core_Turnover#1"},
      {"core_Turnover", 2, "core_Turnover"},
      {"5N", 1, "core_Flag"},
      {"11T", 1, "bus_OfficerDetails"},
  };
  for (const Case& c : cases) {
    rig.members.SetTag(c.tag, c.option);
    EXPECT_EQ(rig.control.Nodes().Selected(), rig.Node(c.key)) << c.tag;
    EXPECT_EQ(s.BoldNodeIndex, rig.Node(c.key)) << c.tag;
  }
  rig.members.SetTag("core_Turnover#1", 2);
  EXPECT_EQ(s.sSelectedTag, "core_Turnover");
  const std::string path = s.sFullpath;
  for (const auto& [tag, option] : std::vector<std::pair<std::string, int>>{
           {"core_Flag", 3}, {"", 0}, {"No such path", 0}, {"core_Nothing", 2}}) {
    rig.members.SetTag(tag, option);
    EXPECT_EQ(s.sSelectedTag, "core_Turnover") << tag;
    EXPECT_EQ(s.sFullpath, path) << tag;
  }
}

TEST(TagReplay, TheTreeStyleButtonAndASearchHitUseTheRealMembers) {
  ControlRig rig;
  TreeControlState& s = rig.control.State();
  rig.members.SetTag("core_Dual", 2);
  rig.members.SetDimensions("core_ClassA1|countries_England", 2);
  s.optimage = 2;
  rig.control.TreeStyleButton();  // rebuilds the tree, then selects and ticks again
  EXPECT_EQ(s.sSelectedTag, "core_Dual");
  EXPECT_EQ(rig.control.Nodes().Selected(), rig.Node("core_Dual"));
  EXPECT_EQ(rig.members.GetDimensions(), "core_ClassA1|countries_England");

  s.lstFind = {{"5", "0", "Flag", "core_Flag", "Profit and loss"}};
  s.lstFindSelected = 0;
  rig.control.DoubleClickHit();
  EXPECT_EQ(s.sSelectedTag, "core_Flag");
  EXPECT_EQ(s.sType, "BOOLEAN");
  EXPECT_EQ(rig.control.DimNodes().Count(), 0u);
}
