// The walk from an element to its hypercubes, the domain loaders, and the labels of
// the members.

#include <gtest/gtest.h>

#include "DimensionFixture.h"
#include "core/Error.h"
#include "taxtree/DimensionTree.h"

using namespace taxtree;
using treetest::ControlRig;
using treetest::TaxonomyRows;
using Tree = std::vector<std::string>;

namespace {

const Tree kClasses{"core_AllClasses+", ".core_ClassA", "..core_ClassA1", ".core_ClassB"};
const Tree kOfficers{"bus_AllEntityOfficers+", ".bus_Directors", "..bus_Director1", "..bus_Director2",
                     ".bus_CompanySecretary"};

Tree Join(std::initializer_list<Tree> parts) {
  Tree all;
  for (const Tree& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

DimensionTree Walker(ControlRig& rig) {
  return DimensionTree(rig.control.Data(), rig.control.DimNodes(), rig.messages,
                       [&rig](const std::string& e) { return rig.members.GetLabel(e); });
}

// Rows that only some cases need, beside the standard ones.
void WalkExtras(TaxonomyRows& r) {
  r.CoreArc(30, treetest::kBasicRole, "core_Turnover", "bus_Item_core_Like");
  r.CoreArc(31, treetest::kNotesRole, "core_CycleA", "core_CycleB");
  r.CoreArc(32, treetest::kNotesRole, "core_CycleB", "core_CycleA");
  r.CoreArc(33, treetest::kNotesRole, "core_Weird", "core_WeirdHypercube", "1.0", true);
  r.CoreArc(34, treetest::kNotesRole, "core_WeirdHypercube", "xyz_UnknownDimension");
  r.CoreArc(35, treetest::kNotesRole, "core_WeirdHypercube", "core_ClassesDimension");
  r.CoreArc(36, treetest::kNotesRole, "core_Weird", "core_WeirdChild");
}

}  // namespace

TEST(DimensionWalk, FromAnElementToTheDimensionsItsHypercubesAllow) {
  ControlRig rig(WalkExtras);
  const Tree countries{"countries_AllCountries+", ".countries_UnitedKingdom", "..countries_England"};
  const Tree other{"core_AllOther+", ".core_ClassA#1", ".core_OtherB"};
  struct Case {
    const char* element;
    Tree expected;
    const char* why;
  } cases[] = {
      {"core_SalesUK#2", Join({kClasses, kOfficers}), "a '#' suffix is cut; parents in Hypercube-Basic only"},
      {"core_SalesLondon", Join({kClasses, kOfficers}), "a Hypercube-Basic chain of two steps"},
      {"core_Dual", Join({kClasses, kOfficers, countries, other}),
       "two parents by numeric order: the first's hypercube, then on from the second; Classes met twice"},
      {"bus_EntityCurrentLegalName", kOfficers, "a bus element with its own hypercube and no parent"},
      {"countries_CountriesDimension", countries, "a countries element loads itself"},
      {"curr_CurrencyDimension", {"curr_AllCurrencies+", ".curr_PoundSterling", ".curr_USDollar"},
       "a currencies element loads itself; one start row runs to the table's end"},
      {"bus_Item_core_Like", Join({kClasses, kOfficers}), "'core_' wins over 'bus_'"},
      {"core_WeirdChild", kClasses, "an unknown dimension adds nothing and the walk goes on"},
      {"xyz_Nothing", {}, "an unknown prefix"},
      {"core_Cross", {}, "a cross-references parent is not followed, and there is no third pass"},
      {"core_Turnover", {}, "a core element's own links are not tested"},
      {"core_CycleA", {}, "a parent cycle ends"},
  };
  for (const Case& c : cases) {
    Walker(rig).BuildDimensionTree(c.element);
    EXPECT_EQ(rig.DimTree(), c.expected) << c.element << ": " << c.why;
  }
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(DimensionWalk, AFailingQueryEndsTheWalkWithTheError) {
  ControlRig rig([](TaxonomyRows& r) { r.Exec("DROP TABLE [bus-2023-01-01-definition]"); });
  DimensionTree walk = Walker(rig);
  EXPECT_THROW(walk.BuildDimensionTree("bus_EntityCurrentLegalName"), core::AppError);
  // The core walk reaches the bus dimension through its loader, which reports and ends.
  walk.BuildDimensionTree("core_SalesUK");
  EXPECT_EQ(rig.DimTree(), kClasses);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_NE(rig.messages.shown[0].prompt.find("bus-2023-01-01-definition"), std::string::npos);
}

TEST(DomainLoaders, TheLevelRuleNullTargetsAndRenames) {
  ControlRig rig([](TaxonomyRows& r) {
    const std::string role = "http://example.org/fr/core/roles/Dimension-Levels";
    r.CoreArc(40, role, "core_LevelDimension", "core_R");
    r.CoreArc(41, role, "core_R", "core_A");
    r.CoreArc(42, role, "core_A", "core_B");
    r.CoreArc(43, role, "core_B", "core_C");
    r.CoreArc(44, role, "core_A", "core_X");  // level 3 back to 2 in one step
    r.CoreArc(45, role, "core_R", "core_Y");  // and to 1
    r.CoreArc(46, role, "core_Y", std::nullopt);  // up a level, nothing placed
    r.CoreArc(47, role, "core_Y", "core_Z");  // so one more: under the last level-2 node
    r.CoreArc(48, role, "core_Z", "core_A");  // met before in this load: "#1"
    r.CoreArc(49, role, "core_Z", "core_A");  // and again: "#2"
    r.CoreArc(50, role, "core_LevelDimension", "core_R");
  });
  DimensionTree walk = Walker(rig);
  const DomainLoader& core = DomainLoaders()[0];
  walk.Load(core, "core_LevelDimension");
  EXPECT_EQ(rig.DimTree(), (Tree{"core_R", ".core_A", "..core_B", "...core_C", "..core_X", ".core_Y",
                                 "...core_Z", "....core_A#1", "....core_A#2"}));
  // Loaded again in the same walk: its top is met at level 0, so nothing is added.
  walk.Load(core, "core_LevelDimension");
  EXPECT_EQ(rig.DimKeys().size(), 9u);
  EXPECT_EQ(rig.control.DimNodes().Node(rig.control.DimNodes().FindKey("core_A#2")).image, "A2");
}

TEST(DomainLoaders, DeepDomainsWithLargeIdsStopAtLevelTenAndGoOn) {
  ControlRig rig([](TaxonomyRows& r) {
    const std::string role = "http://example.org/fr/core/roles/Dimension-Deep";
    long long id = 40000;
    r.CoreArc(id++, role, "core_DeepDimension", "core_L0");
    for (int level = 1; level <= 11; ++level)
      r.CoreArc(id++, role, "core_L" + std::to_string(level - 1), "core_L" + std::to_string(level));
    r.CoreArc(id++, role, "core_L9", "core_M");  // back to level 10: placed under L9
  });
  Walker(rig).Load(DomainLoaders()[0], "core_DeepDimension");
  const Tree tree = rig.DimTree();
  ASSERT_EQ(tree.size(), 12u);  // L0 to L10 and M; L11 at level 11 is not placed
  EXPECT_EQ(tree[10], std::string(10, '.') + "core_L10");
  EXPECT_EQ(tree[11], std::string(10, '.') + "core_M");
}

TEST(DomainLoaders, SingleStartRowsAndFailures) {
  ControlRig rig([](TaxonomyRows& r) {
    // One start row: Other (standard rows) keeps its role's last row.
    r.Exec("DROP TABLE [languages-2023-01-01-definition]");
    r.Exec("DROP TABLE [Uk-exchanges-2023-01-01-definition]");
    r.CoreArc(60, treetest::kNotesRole, "core_Failing", "core_FailingHypercube", "1.0", true);
    r.CoreArc(61, treetest::kNotesRole, "core_FailingHypercube", "lang_LanguagesDimension");
    r.CoreArc(62, treetest::kNotesRole, "core_FailingHypercube", "common_ExchangesDimension");
    r.CoreArc(63, treetest::kNotesRole, "core_FailingHypercube", "core_OtherDimension");
    r.CoreArc(64, treetest::kNotesRole, "core_Failing", "core_FailingChild");
  });
  Walker(rig).BuildDimensionTree("core_FailingChild");
  // The languages loader reports its failure; the exchanges loader ends silently; the
  // walk goes on to the next dimension, whose single start row keeps its last member.
  EXPECT_EQ(rig.DimTree(), (Tree{"core_AllOther+", ".core_ClassA", ".core_OtherB"}));
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_NE(rig.messages.shown[0].prompt.find("languages-2023-01-01-definition"), std::string::npos);
  EXPECT_EQ(rig.messages.shown[0].title, "ArbolexFRS102");
}

TEST(ElementLabels, LookupOrderQuotingAndPrefixes) {
  ControlRig rig([](TaxonomyRows& r) {
    r.Label("frc-core", "core_Both_lbl", "Documentation", "http://www.xbrl.org/2003/role/documentation");
    r.Label("frc-core", "core_Both_lbl", "Standard");
    r.Label("frc-core", "core_Terse_lbl", "Terse only", "http://www.xbrl.org/2003/role/terseLabel");
    r.Label("bus", "bus_Alt_lbl_1", "Bus second id");
    r.Label("frc-core", "core_Alt_lbl_1", "Core second id");
    r.Label("frc-core", "core_Director's_lbl", "Director's loan");
    r.Label("frc-core", "core_Null_lbl", std::nullopt);
  });
  ControlMembers& m = rig.members;
  const std::pair<const char*, const char*> cases[] = {
      {"core_ClassA", "Class A"},
      {"core_Both", "Standard"},              // the standard role before any other
      {"core_Terse", "Terse only"},           // then the id in any role
      {"bus_Alt", "Bus second id"},           // then "_lbl_1", for bus only
      {"core_Alt", ""},
      {"core_Director's", "Director's loan"}, // bound, and returned as stored
      {"core_Null", ""},
      {"curr_PoundSterling", "Pound sterling"},  // the other column layout
      {"countries_England", "England"},
      {"common_Anything", "Not applicable [default]"},
      {"uk-common_Anything", ""},
      {"xyz_Unknown", ""},
  };
  for (const auto& [element, label] : cases) EXPECT_EQ(m.GetLabel(element), label) << element;
  EXPECT_TRUE(rig.messages.shown.empty());

  // The detailed control's table knows "uk-common_" and reports an unknown prefix.
  TaxonomyData& data = rig.control.Data();
  EXPECT_EQ(GetLabel(data, "uk-common_X", DplLabelPrefixes(), &rig.messages), "Not applicable [default]");
  EXPECT_EQ(GetLabel(data, "xyz_Unknown", DplLabelPrefixes(), &rig.messages), "");
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].prompt, "xyz_Unknown");

  // A name without "_" runs no lookup: it answers even with the database closed.
  rig.control.CloseTree();
  EXPECT_EQ(m.GetLabel("NoUnderscore"), "");
  EXPECT_THROW(m.GetLabel("core_ClassA"), core::AppError);
}
