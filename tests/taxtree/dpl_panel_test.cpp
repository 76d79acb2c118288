// The detailed control's node click, attribute panel with its one reference pair, and
// tag information.

#include <gtest/gtest.h>

#include <stdexcept>

#include "DplFixture.h"
#include "core/Error.h"

using namespace taxtree;
using treetest::DplRig;
using Lines = std::vector<std::string>;

namespace {

// A copy of what the panel shows, so a test can hold one from before a call against one from after
// it. The three info texts are the type, the period and the balance in that order, as in
// "monetary", "Duration", "credit".
struct Panel {
  std::array<std::string, 3> info;
  bool referencesShown;
  std::string names, values;
};

// Folds the four flags of the state into one: the second pair must stay hidden and the first
// pair's caption and value must show or hide together, so flag 0 can speak for both. The checks
// don't stop the test; the copy is returned even when they fail.
Panel Shown(const DplRig& rig) {
  const TreeControlState& s = rig.control.State();
  EXPECT_FALSE(s.referencesShown[2] || s.referencesShown[3]);  // there is no second pair
  EXPECT_EQ(s.referencesShown[0], s.referencesShown[1]);
  return {s.lblTaginfo, s.referencesShown[0], s.referenceCaptions[0], s.referenceCaptions[1]};
}

}  // namespace

// GetTagInfo answers with type, balance and period, each closed by a bar. A missing balance leaves
// its place empty, as in "||", while an element without information gives an empty string with no
// bars at all.
TEST(DplPanel, TagInformationOfTheDetailedParts) {
  // The same element goes into two tables with different types and periods, so the answer tells
  // which table was read: string and instant from frc-core, monetary and duration from the dpl
  // table.
  DplRig rig([](treetest::TaxonomyRows& r) {
    r.Element("frc-core", "dpl_core_Mixed", {{18, "xbrli:stringItemType"}, {21, "instant"}});
    r.Row("dpl-2013-10-01", 0, {{16, "dpl_core_Mixed"}, {20, "xbrli:monetaryItemType"}, {22, "duration"}});
  });
  TagPanel panel = rig.control.Panel();
  const std::pair<const char*, const char*> cases[] = {
      {"dpl_Sales", "xbrli:monetaryItemType|credit|duration|"},
      {"dpl-frc_Turnover", "xbrli:monetaryItemType|debit|instant|"},
      {"dpl_Note", "dpl:o'ddItemType||instant|"},  // the apostrophe as stored
      {"dpl_core_Mixed", "xbrli:stringItemType||instant|"},  // "core_" is tested first
      {"core_Turnover", "xbrli:monetaryItemType|credit|duration|"},
      {"dpl_Missing", ""},
      {"uk-countries_England", ""},
      {"countries_England", ""},
      {"xyz_Unknown", ""},
  };
  for (const auto& [element, info] : cases) EXPECT_EQ(panel.GetTagInfo(element), info) << element;
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(DplPanel, ClickFillsThePanelForEveryNodeHeadingsIncluded) {
  DplRig rig;
  // The tag asked for comes back as the Name value, so the panel's text proves which element the
  // references were fetched for.
  rig.members.referenceLines = [](TaxonomyData&, const std::string& tag) -> Lines {
    return {"Type|Standard", "Name|" + tag, ""};
  };
  rig.Click("dpl_Sales");
  Panel p = Shown(rig);
  // Traced from the stored "xbrli:monetaryItemType|credit|duration|": the type loses its prefix
  // and its "ItemType" ending, the period gains a capital, and the period is shown before the
  // balance.
  EXPECT_EQ(p.info, (std::array<std::string, 3>{"monetary", "Duration", "credit"}));
  EXPECT_TRUE(rig.control.State().currencyShown);
  EXPECT_EQ(p.names, "Type\r\nName");
  EXPECT_EQ(p.values, "Standard\r\ndpl_Sales");

  // A heading node: "-1" selected, and still the panel and the walk.
  rig.Click("dpl_CostHeading");
  EXPECT_EQ(rig.control.State().sSelectedTag, "-1");
  EXPECT_EQ(rig.control.State().lblTag, "dpl_CostHeading");
  EXPECT_EQ(Shown(rig).info[0], "string");
  EXPECT_EQ(Shown(rig).values, "Standard\r\ndpl_CostHeading");
  EXPECT_TRUE(rig.control.State().trDimEnabled);
  EXPECT_FALSE(rig.DimTree().empty());

  // A tuple member, with the booleans' list for a boolean.
  rig.Click("dpl_Flag");
  EXPECT_TRUE(rig.control.State().bTuple);
  EXPECT_TRUE(rig.control.State().tupleShown);
  EXPECT_EQ(rig.control.State().sType, "BOOLEAN");

  // An element without tag information leaves everything as it was.
  rig.Click("dpl_Note");
  const Panel before = Shown(rig);
  // Called directly, not through a click, because the picture tree has no node for this element.
  // GetTagInfo gives "" for it, and PopulateInfo must then keep the texts of dpl_Note instead of
  // blanking them.
  rig.control.Panel().PopulateInfo("uk-countries_England");
  const Panel after = Shown(rig);
  EXPECT_EQ(after.info, before.info);
  EXPECT_EQ(after.values, before.values);
  EXPECT_TRUE(after.referencesShown);
  EXPECT_TRUE(rig.messages.shown.empty());
}

// Each line is cut at its first bar into a name and a value, and the two columns are joined
// separately with "\r\n". The number of elements decides whether the pair shows, not their text:
// two empty ones show it, a single one hides it.
TEST(DplPanel, ReferenceLinesJoinedIntoOnePair) {
  DplRig rig;
  struct Case {
    const char* why;
    Lines lines;
    bool shown;
    const char* names;
    const char* values;
  } cases[] = {
      {"three lines, no break after the last", {"Type|Act", "Name|Companies Act", "Section|396", ""}, true,
       "Type\r\nName\r\nSection", "Act\r\nCompanies Act\r\n396"},
      {"a blank value is left out; the line before keeps its break", {"Type|Act", "Name|CA 2006", "Section|  ", ""},
       true, "Type\r\nName\r\n", "Act\r\nCA 2006\r\n"},
      {"an empty type line is passed over; a value stops at a further bar", {"", "Name|A|B", ""}, true, "Name",
       "A"},
      {"only empty elements, two of them: shown empty", {"", ""}, true, "", ""},
      {"only one empty element: hidden", {""}, false, "", ""},
      {"no references: hidden", {}, false, "", ""},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the text compared comes from this case's lines and not from the
    // case before.
    rig.control.State().referenceCaptions = {};
    // Holding c by reference is enough: PopulateInfo runs within the same pass, and the function
    // is replaced before the next call.
    rig.members.referenceLines = [&c](TaxonomyData&, const std::string&) { return c.lines; };
    rig.control.Panel().PopulateInfo("dpl_Sales");
    const Panel p = Shown(rig);
    EXPECT_EQ(p.referencesShown, c.shown) << c.why;
    if (c.shown) {
      EXPECT_EQ(p.names, c.names) << c.why;
      EXPECT_EQ(p.values, c.values) << c.why;
    }
  }
  // A database error from the references hides the pair and fills the rest.
  rig.members.referenceLines = [](TaxonomyData&, const std::string&) -> Lines {
    throw core::AppError(3001, "no such table");
  };
  // A different element from the loop's, so the info expected below can't be left over from
  // dpl_Sales.
  rig.control.Panel().PopulateInfo("dpl-frc_Turnover");
  EXPECT_FALSE(Shown(rig).referencesShown);
  EXPECT_EQ(Shown(rig).info, (std::array<std::string, 3>{"monetary", "Instant", "debit"}));
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(DplPanel, OnePairAtItsOwnPlaceScaledWithTheControl) {
  DplRig rig;
  const auto& design = rig.control.Design();
  // Looks a child up by name in the design and takes its current place from the state at the same
  // index; the two lists must therefore keep the same order. An unknown name is recorded as a
  // failure and gives an empty rectangle.
  auto place = [&](const std::string& name) {
    for (std::size_t i = 0; i < design.size(); ++i)
      if (design[i].name == name) return rig.control.State().childPlaces[i];
    ADD_FAILURE() << name;
    return TwipsRect{};
  };
  for (const char* absent : {"lblReference2", "lblReferenceValue2"})
    for (const ChildControl& c : design) EXPECT_NE(c.name, absent);
  EXPECT_EQ(place("lblReference"), (TwipsRect{6825, 2730, 1695, 1170}));
  EXPECT_EQ(place("lblReferenceValue"), (TwipsRect{8715, 2730, 3270, 1170}));
  rig.control.UserControl_Initialize();
  // Width and height change by different factors, so mixing them up would show: the value's left
  // goes from 8715 to 17430 while its top goes from 2730 to 1365.
  rig.control.State().Width = kDesignWidth * 2;
  rig.control.State().Height = kDesignHeight / 2.0;
  rig.control.UserControl_Resize();
  EXPECT_EQ(place("lblReferenceValue"), (TwipsRect{8715 * 2, 1365, 3270 * 2, 585}));
  // The odd design values give halves, 2137.5 for the top and 1492.5 for the height, so places in
  // twips must not be rounded to whole numbers.
  EXPECT_EQ(place("trDim"), (TwipsRect{6750 * 2, 4275 / 2.0, 5265 * 2, 2985 / 2.0}));
}
