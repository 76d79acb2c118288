// Element references: the lines of an element's first reference, and the reference
// pairs of the attribute panel.

#include <gtest/gtest.h>

#include "DimensionFixture.h"
#include "core/Error.h"
#include "taxtree/References.h"

using namespace taxtree;
using treetest::ControlRig;
using Lines = std::vector<std::string>;

// Checks two separate readings of an element's references from the taxonomy data. ReferenceLines
// returns one reference as "name|value" lines, while GetReferenceInfo on the members object writes
// label and value captions into the shared control state and marks them as shown. That second path
// only ever turns labels on, so whoever calls it must hide the old ones first, as a node click
// does. Both need the tree's data to be open once the element name has a known part, and throw an
// AppError after CloseTree.
TEST(ReferenceLines, ByPartAndCase) {
  ControlRig rig;
  // The first line carries the type and the list ends with an empty line. A type without text
  // leaves an empty first line, so the positions of the others do not move. No lines at all means
  // that no reference was found or the name was empty, whereas a single empty line means that the
  // part before the underscore is absent or unknown.
  const std::string act = "Type|Companies Act legislation";
  const struct {
    const char* name;
    const char* sTag;
    Lines lines;
  } cases[] = {
      {"accountants' name, from the accountants' report", "bus_NameEntityAccountants",
       {act, "Name|Companies Act", "Paragraph|s 475", ""}},
      {"auditors' name, from the auditors' report", "bus_NameEntityAuditors",
       {"Type|Audit regulations", "Name|Audit Regulations", "Number|2016", "Schedule|Sch 2", "Year|2016", ""}},
      {"section and part", "core_Turnover",
       {act, "Name|Companies Act", "Paragraph|396", "Section|s 396", "Part|Part 15", "Year|2006", ""}},
      {"capitals read the core table under the name as given", "CORE_Turnover",
       {"Type|Financial Reporting Standard 102", "Name|FRS 102", "Number|102", "Paragraph|1.1", ""}},
      {"a part without a section", "core_PartNoSection",
       {act, "Name|Companies Act", "Number|2006", "Section|", "Part|Part 15", "Schdule|Sch 1", "Year|2006", ""}},
      {"a null number; a kind with no type text", "core_SectionOnly",
       {"", "Name|Companies Act", "Number|", "Paragraph|4", "Section|s 382", ""}},
      {"the first element row and its lowest reference row", "core_Several",
       {"Type|Financial Reporting Standard 102", "Name|First of the first", "Number|", "Paragraph|", ""}},
      {"bus lines from the core columns", "bus_EntityCurrentLegalName",
       {act, "Name|Companies Act", "Paragraph|", "Section|s 1", "Part|Part 2", "Year|2006", ""}},
      {"direp with a name only", "direp_Approval", {act, "Name|Companies Act", ""}},
      {"direp with a paragraph only", "direp_ParagraphOnly", {act, "Name|Companies Act", "paragraph|419", ""}},
      {"an element with no reference", "core_Flag", {}},
      {"an empty name", "", {}},
      {"a name without a part", "Turnover", {""}},
      {"an unknown part", "dpl_Turnover", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReferenceLines(rig.control.Data(), c.sTag), c.lines) << c.name;
}

TEST(ReferenceLines, QuotesAreValuesAndTheHostReachesThem) {
  ControlRig rig([](treetest::TaxonomyRows& r) {
    // The apostrophe is in both the element name and the label that joins the two rows, so both
    // lookups have to treat it as data. No kind is stored, hence the empty type line in the
    // expected result.
    r.Row("frc-core-2023-01-01-reference", 0, {{23, "core_It's"}, {24, "L-quote'"}});
    r.Row("frc-core-2023-01-01-reference", 0, {{8, "L-quote'"}, {11, "Director's act"}});
  });
  EXPECT_EQ(ReferenceLines(rig.control.Data(), "core_It's"),
            (Lines{"", "Name|Director's act", "Number|", "Paragraph|", ""}));
  // The same lines reach a host through the dispatch id, as a text array that still has its
  // closing empty line.
  EXPECT_EQ(rig.control.Invoke(dispid::GetTRUEReferenceInfo, {platform::Variant::FromText("direp_Approval")}),
            platform::Variant::FromTextArray({"Type|Companies Act legislation", "Name|Companies Act", ""}));
  rig.control.CloseTree();
  EXPECT_THROW(ReferenceLines(rig.control.Data(), "core_Turnover"), core::AppError);
}

TEST(ReferencePanel, TypeNames) {
  // Matching ignores case and finds the text inside a longer kind, so the order of the tests
  // matters: "ukStandardFRS102" holds both "Standard" and "FRS102" and gives "Standard". These
  // names are shorter than the type texts of ReferenceLines, which has "Financial Reporting
  // Standard 102" where the panel has "FRS 102".
  const std::pair<const char*, const char*> cases[] = {
      {"ukStandardFRS102", "Standard"},   // the first test wins
      {"CompaniesAct2006", "Companies Act"}, {"auditRegs", "Audit Regulations"},
      {"uk-FullFRS101", "Full/FRS101"},  // not "FRS 101" nor "Full"
      {"FRS102", "FRS 102"}, {"frs101", "FRS 101"}, {"FULL", "Full"}, {"Guidance", ""}, {"", ""},
  };
  for (const auto& [kind, name] : cases) EXPECT_EQ(ReferenceTypeName(kind), name) << kind;
}

namespace {

// The four labels as the panel leaves them: the caption of each shown one, "-" for a
// hidden one.
std::array<std::string, 4> Shown(const TreeControlState& state) {
  std::array<std::string, 4> out;
  // Labels 0 and 1 are the first pair and 2 and 3 the second, with the names in the even one and
  // the values in the odd one. A hidden label can still hold an old caption, so "-" keeps that
  // text out of the comparison.
  for (int i = 0; i < 4; ++i) out[i] = state.referencesShown[i] ? state.referenceCaptions[i] : "-";
  return out;
}

}  // namespace

TEST(ReferencePanel, PairsByRow) {
  ControlRig rig;
  // Names and values are matched line by line across the two labels. A null value therefore still
  // needs its line: core_NullLast ends with "102\r\n", which leaves the fourth line empty beside
  // "Paragraph".
  const std::string frsLabel = "Type\r\nName\r\nNumber\r\nParagraph";
  const std::string caLabel = "Type\r\nName\r\nSection\r\nYear", caValue = "Companies Act\r\nCA\r\ns 396\r\n2006";
  const struct {
    const char* sTag;
    std::array<std::string, 4> shown;
  } cases[] = {
      {"core_OneRow", {frsLabel, "FRS 102\r\nFRS\r\n102\r\n1.2", "-", "-"}},
      // The second pair ends with the third row.
      {"core_ThreeRows",
       {frsLabel, "FRS 102\r\nFRS\r\n102\r\n1.2", "Type\r\nName\r\nParagraph", "FRS 102\r\nListing Rules\r\n9.8"}},
      // A kind that names no type still shows its pair.
      {"core_OddKind", {frsLabel, "\r\nFRS\r\n102\r\n1.2", "-", "-"}},
      // Names are compared exactly.
      {"core_LowerCa", {"-", "-", "-", "-"}},
      // A row with an unlisted name shows nothing and takes its place.
      {"core_UnlistedThenCa", {"-", "-", caLabel, caValue}},
      {"core_CaThenUnlisted", {caLabel, caValue, "-", "-"}},
      {"core_NullLast", {frsLabel, "FRS 102\r\nFRS\r\n102\r\n", "-", "-"}},
      {"core_SiParagraph",
       {"Type\r\nName\r\nNumber\r\nParagraph\r\nSchedule\r\nYear",
        "Companies Act\r\nSI\r\n2008/410\r\n3\r\nSch 1\r\n2008", "-", "-"}},
      // A null kind is an empty type name.
      {"core_NullKind", {frsLabel, "\r\nFRS\r\n102\r\n1.2", "-", "-"}},
      {"bus_EntityCurrentLegalName",
       {"Type\r\nName\r\nNumber\r\nSchedule\r\nYear", "Companies Act\r\nSI\r\n2009/1801\r\nSch 2\r\n2009", "-", "-"}},
      {"direp_ParagraphOnly", {"Type\r\nName\r\nParagraph", "Full/FRS101\r\nCompanies Act\r\n419", "-", "-"}},
      {"core_Flag", {"-", "-", "-", "-"}},
  };
  for (const auto& c : cases) {
    TreeControlState& state = rig.control.State();
    // GetReferenceInfo does not hide anything, so without this reset the second pair of
    // core_ThreeRows would still be shown when core_OddKind is checked.
    state.referencesShown.fill(false);
    // The return value is empty even when pairs are found; the result is in the state.
    EXPECT_EQ(rig.members.GetReferenceInfo(c.sTag), Lines{}) << c.sTag;
    EXPECT_EQ(Shown(state), c.shown) << c.sTag;
  }
}

TEST(ReferencePanel, OnlyShowsAndAnUnknownPartRunsNoQuery) {
  ControlRig rig;
  TreeControlState& state = rig.control.State();
  // All four labels start out shown with known captions. core_OneRow fills only the first pair, so
  // "c" and "d" must survive and stay visible.
  state.referencesShown = {true, true, true, true};
  state.referenceCaptions = {"a", "b", "c", "d"};
  EXPECT_EQ(rig.members.GetReferenceInfo("core_OneRow"), Lines{});
  EXPECT_EQ(state.referenceCaptions[2], "c");
  EXPECT_EQ(state.referencesShown, (std::array<bool, 4>{true, true, true, true}));

  rig.control.CloseTree();  // a query would fail
  // With the data closed, these three calls can succeed only if the name is judged before a query
  // is made. An unknown or absent part gives one empty line and an empty name gives none.
  EXPECT_EQ(rig.members.GetReferenceInfo("countries_UnitedKingdom"), Lines{""});
  EXPECT_EQ(rig.members.GetReferenceInfo("Turnover"), Lines{""});
  EXPECT_EQ(rig.members.GetReferenceInfo(""), Lines{});
  // A known part does go on to the query, which proves that the closed tree would have made the
  // calls above fail too. The captions checked next are still those from the first call, so the
  // failure changed nothing.
  EXPECT_THROW(rig.members.GetReferenceInfo("core_OneRow"), core::AppError);
  EXPECT_EQ(state.referenceCaptions, (std::array<std::string, 4>{"Type\r\nName\r\nNumber\r\nParagraph",
                                                                 "FRS 102\r\nFRS\r\n102\r\n1.2", "c", "d"}));
}

TEST(ReferencePanel, TheNodeClickHidesThenShowsTheElementsPairs) {
  ControlRig rig;
  TreeControlState& state = rig.control.State();
  rig.members.NodeClick(rig.Node("core_Turnover"));
  // core_Turnover fills both pairs, which gives the next click something to hide.
  EXPECT_EQ(state.referencesShown, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(state.referenceCaptions[3], "Companies Act\r\nSI\r\n2008/410\r\ns 3\r\nPart 1\r\nSch 1\r\n2008");
  rig.members.NodeClick(rig.Node("core_Flag"));
  // core_Flag has no reference, so nothing is shown again after the click hides the labels.
  // Leftover pairs here would mean that the hiding step was lost.
  EXPECT_EQ(state.referencesShown, (std::array<bool, 4>{}));
}
