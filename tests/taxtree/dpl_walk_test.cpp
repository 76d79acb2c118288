// The detailed control's walk from an element to its hypercube and its domain loaders.

#include <gtest/gtest.h>

#include "DplFixture.h"
#include "taxtree/DimensionTree.h"

using namespace taxtree;
using treetest::DplArc;
using treetest::DplRig;
using treetest::TaxonomyRows;
using Tree = std::vector<std::string>;

namespace {

// One entry a node in tree order, with a dot for each level below the top: dpl_A1 is a child of
// dpl_A, which is a child of dpl_Dom.
const Tree kAnalysis{"dpl_Dom+", ".dpl_A", "..dpl_A1", "..dpl_A2", ".dpl_B"};
const Tree kCountries{"uk-countries_UnitedKingdom+", ".uk-countries_England", ".uk-countries_Wales"};

DimensionTree Walker(DplRig& rig) {
  return DimensionTree(rig.control.Data(), rig.control.DimNodes(), rig.messages,
                       [&rig](const std::string& e) { return rig.members.GetLabel(e); }, DplVariant());
}

// Rows for the walk steps and the loaders' edge cases.
void DplExtras(TaxonomyRows& r) {
  const std::string other = "http://example.org/dpl/roles/Other";
  // Two parents: only the first has a hypercube.
  DplArc(r, 201, other, "dpl_P1", "dpl_Child");
  // dpl_P2 gets no hypercube arc of its own, which lets the tests tell the first parent's
  // dimensions from the last parent's result.
  DplArc(r, 202, other, "dpl_P2", "dpl_Child");
  DplArc(r, 203, other, "dpl_P1", "dpl_P1Cube", true);
  DplArc(r, 204, other, "dpl_P1Cube", "uk-countries_CountriesDimension");
  // A hypercube without dimensions.
  DplArc(r, 210, other, "dpl_Lone", "dpl_EmptyCube", true);
  // A second dimension over the same domain, with one member not yet loaded.
  const std::string analysis = treetest::kDplAnalysisRole;
  // The IDs carry meaning in these blocks: the arcs are followed in ID order, and the block opens
  // and closes with an arc from its own dimension. New rows need IDs that keep a block together.
  DplArc(r, 111, analysis, "dpl_Analysis2Dimension", "dpl_Dom");
  DplArc(r, 112, analysis, "dpl_Dom", "dpl_A");
  DplArc(r, 113, analysis, "dpl_Dom", "dpl_C");
  DplArc(r, 114, analysis, "dpl_Analysis2Dimension", "dpl_Dom");
  // Members met again below level 0.
  DplArc(r, 121, analysis, "dpl_Again3Dimension", "dpl_Dom3");
  // dpl_A and dpl_B are also in the first analysis domain. Loaded after it, they can't reuse their
  // plain keys and become dpl_A#1 and dpl_B#2.
  DplArc(r, 122, analysis, "dpl_Dom3", "dpl_A");
  DplArc(r, 123, analysis, "dpl_A", "dpl_B");
  DplArc(r, 124, analysis, "dpl_Again3Dimension", "dpl_Dom3");
  // A return of two levels in one arc.
  DplArc(r, 131, analysis, "dpl_Deep4Dimension", "dpl_Dom4");
  DplArc(r, 132, analysis, "dpl_Dom4", "dpl_P");
  DplArc(r, 133, analysis, "dpl_P", "dpl_Q");
  DplArc(r, 134, analysis, "dpl_Q", "dpl_R");
  // Comes straight after dpl_R at level 3. Going back one level puts dpl_S at level 2, under dpl_P
  // beside dpl_Q, although its arc starts at dpl_Dom4.
  DplArc(r, 135, analysis, "dpl_Dom4", "dpl_S");
  DplArc(r, 136, analysis, "dpl_Deep4Dimension", "dpl_Dom4");
  // A null target whose level change stands.
  DplArc(r, 141, analysis, "dpl_Null5Dimension", "dpl_Dom5");
  DplArc(r, 142, analysis, "dpl_Dom5", "dpl_U");
  DplArc(r, 143, analysis, "dpl_U", std::nullopt);
  // Shows the effect of the null arc before it: dpl_W lands at level 2 under dpl_U, not beside it
  // at level 1.
  DplArc(r, 144, analysis, "dpl_Dom5", "dpl_W");
  DplArc(r, 145, analysis, "dpl_Null5Dimension", "dpl_Dom5");
  // A dpl-frc dimension with a single arc: bounded by its role (Field5), not by the
  // next role's rows.
  const auto frc = [&r](long long id, const char* role, const char* from, const char* to) {
    r.Row(treetest::kDplFrcDefinitions, id, {{5, role}, {11, from}, {13, to}});
  };
  frc(401, "frc-role", "dpl-frc_FrcDimension", "dpl-frc_FrcDomain");
  frc(402, "frc-role", "dpl-frc_FrcDomain", "dpl-frc_FrcMember");
  // Follows the block directly by ID but has another role. A loader running past the end of its
  // role would put dpl-frc_NotLoaded into the outline.
  frc(403, "frc-other-role", "dpl-frc_Elsewhere", "dpl-frc_NotLoaded");
}

}  // namespace

// The walk begins at the fixed start element, so a plain element, a dpl-frc one, a heading and a
// repeated node must all give the analysis members followed by the countries. The rows of
// DplExtras must not disturb that.
TEST(DplWalk, EveryElementShowsTheStartElementsDimensions) {
  DplRig rig(DplExtras);
  for (const char* key : {"dpl_Sales", "dpl-frc_Turnover", "dpl_Note", "dpl_CostHeading", "dpl_Sales#2"}) {
    rig.Click(key);
    EXPECT_EQ(rig.DimTree(), [] {
      Tree all = kAnalysis;
      all.insert(all.end(), kCountries.begin(), kCountries.end());
      return all;
    }()) << key;
  }
  EXPECT_TRUE(rig.messages.shown.empty());
}

// FindHypercube answers "True" once a hypercube is found, even one without dimensions, and "" when
// there is nothing to follow. Otherwise it names the parent to go on from, as dpl_P2 for
// dpl_Child.
TEST(DplWalk, StepsAndDispatch) {
  DplRig rig(DplExtras);
  DimensionTree walk = Walker(rig);
  std::vector<std::string> handed;
  // Records each name just before it is loaded, which separates choosing the dimensions from what
  // the loader makes of them.
  walk.beforeLoad = [&handed](const std::string& d) { handed.push_back(d); };
  struct Case {
    const char* element;
    const char* result;
    std::vector<std::string> handed;
    Tree tree;
    const char* why;
  } cases[] = {
      {"dpl-frc_Anything", "True", {kDplWalkStart}, {"dpl_DplHypercube", ".dpl_AnalysisDimension",
                                                     ".uk-countries_CountriesDimension"},
       "a dpl-frc element hands on the start element, whatever the element"},
      {"dpl_Child", "dpl_P2", {"uk-countries_CountriesDimension"}, kCountries,
       "two parents: the first's dimensions stay, the last decides"},
      {"dpl_Lone", "True", {}, {}, "a hypercube without dimensions"},
      {"core_Turnover", "", {}, {}, "a core element with no parent in the chosen role, though it has a hypercube"},
      {"core_Cross", "", {}, {}, "a Cross-References parent is not taken"},
      {"uk-countries_CountriesDimension", "True", {"uk-countries_CountriesDimension"}, kCountries,
       "a countries element loads itself from the 2009 table"},
      {"xyz_Unknown", "", {}, {}, "no known part"},
  };
  for (const Case& c : cases) {
    // Nodes and recorded names both start empty, since a domain already in the tree adds nothing
    // when it is loaded again.
    rig.control.DimNodes().Clear();
    handed.clear();
    EXPECT_EQ(walk.FindHypercube(c.element, true), c.result) << c.why;
    EXPECT_EQ(handed, c.handed) << c.why;
    EXPECT_EQ(treetest::DimOutline(rig.control.DimNodes()), c.tree) << c.why;
  }
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(DplWalk, WalkFallsBackToTheElementOnceWhenTheStartFindsNothing) {
  // Without the start element's hypercube row the walk goes on from the element.
  DplRig rig([](TaxonomyRows& r) {
    DplExtras(r);
    r.Exec("DELETE FROM [dpl-2013-10-01-definition] WHERE ID = 1");
  });
  DimensionTree walk = Walker(rig);
  // The "#1" of a repeated node must be dropped before the lookup, for the arcs know only
  // dpl_Child. Its first parent, dpl_P1, supplies the countries.
  walk.BuildDimensionTree("dpl_Child#1");
  EXPECT_EQ(rig.DimTree(), kCountries);  // then dpl_P2 finds nothing, and the walk ends
  // No clearing here by the test: the empty result also shows that a new build removes the
  // countries left by the last one.
  walk.BuildDimensionTree("dpl_Sales");
  EXPECT_TRUE(rig.DimTree().empty());
}

TEST(DplLoaders, DomainShapes) {
  DplRig rig(DplExtras);
  DimensionTree walk = Walker(rig);
  struct Case {
    std::vector<std::string> dimensions;  // loaded in turn
    Tree tree;
    const char* why;
  } cases[] = {
      {{"dpl_AnalysisDimension"}, kAnalysis, "arcs 101 to 105; Def, the second arc's target, is not loaded"},
      {{"dpl_AnalysisDimension", "dpl_Analysis2Dimension"},
       {"dpl_Dom+", ".dpl_A", "..dpl_A1", "..dpl_A2", ".dpl_B", "dpl_C"},
       "a domain already present adds nothing; its new member becomes a top-level node"},
      {{"dpl_AnalysisDimension", "dpl_Again3Dimension"},
       {"dpl_Dom+", ".dpl_A", "..dpl_A1", "..dpl_A2", ".dpl_B", "dpl_Dom3", ".dpl_A#1", "..dpl_B#2"},
       "members met again below level 0 are numbered by one counter per call"},
      {{"dpl_Deep4Dimension"}, {"dpl_Dom4", ".dpl_P", "..dpl_Q", "...dpl_R", "..dpl_S"},
       "an arc from the domain after level 3 goes back one level"},
      {{"dpl_Null5Dimension"}, {"dpl_Dom5", ".dpl_U", "..dpl_W"}, "a null target adds nothing but its level stands"},
      {{"dpl-frc_FrcDimension"}, {"dpl-frc_FrcDomain", ".dpl-frc_FrcMember"},
       "a single dpl-frc arc runs to the end of its role"},
      {{"dpl_NoSuchDimension"}, {}, "a dimension without arcs"},
  };
  for (const Case& c : cases) {
    // Cleared between cases but not between the dimensions of one case, because several shapes
    // depend on what an earlier dimension left in the tree.
    rig.control.DimNodes().Clear();
    for (const std::string& d : c.dimensions) walk.LoadDimension(d);
    EXPECT_EQ(rig.DimTree(), c.tree) << c.why;
  }
  // The labels come from the detailed label tables.
  walk.LoadDimension("dpl-frc_FrcDimension");
  // Looks at the node's text, which the outlines above leave out as they compare keys only.
  EXPECT_EQ(rig.control.DimNodes().Node(rig.control.DimNodes().FindKey("dpl-frc_FrcMember")).text, "Frc member");
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(DplLoaders, AFailingLoaderReportsAndTheWalkGoesOn) {
  DplRig rig([](TaxonomyRows& r) { r.Exec("DROP TABLE [dpl-frc-2015-02-14-definition]"); });
  DimensionTree walk = Walker(rig);
  // The failing dimension goes first, so the analysis tree expected below proves that the error
  // neither escaped nor stopped the next load.
  walk.LoadDimension("dpl-frc_FrcDimension");
  walk.LoadDimension("dpl_AnalysisDimension");
  // Stops the test if there is no message, since the next line reads the first one.
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].title, "ArbolexFRS102DPL");
  EXPECT_EQ(rig.DimTree(), kAnalysis);
}
