// The UK-GAAP walk to a member's dimension over the 2009 tables, the contexts it
// writes, and the detailed profit-and-loss and start-of-period builders.
#include "UkGaapFixture.h"
#include "core/Error.h"
#include "ixbrl/Tavora.h"
#include "ixbrl/ukgaap/Dimensions.h"

namespace ixbrl::ukgaap {
namespace {

using testing::UkGaapTest;

std::string Line(const std::string& dimension, const std::string& member) {
  return "<xbrldi:explicitMember dimension=\"" + dimension + "\">" + member + "</xbrldi:explicitMember>\r\n";
}

// The segment lines of the context written under `id`; "(none)" when there is none.
std::string SegmentOf(const std::string& resources, const std::string& id) {
  const size_t start = resources.find("<xbrli:context id=\"" + id + "\">");
  if (start == std::string::npos) return "(none)";
  const std::string context = resources.substr(start, resources.find("</xbrli:context>", start) - start);
  const size_t from = context.find("<xbrldi:");
  if (from == std::string::npos) return "";
  return context.substr(from, context.find("</xbrli:segment>") - from);
}

TEST_F(UkGaapTest, DimensionContextsFromThe2009Tables) {
  struct Case {
    std::string member;
    int position;
    bool duration, atStart, previous;
    std::string id, segment;
  };
  const std::string segments = "uk-gaap:BusinessSegmentsDimension";
  const std::string officers = "uk-bus:EntityOfficersDimension";
  const Case cases[] = {
      // A member right under the domain, and one two levels further down.
      {"UK-GAAP.BUSINESSSEGMENT1", 0, true, false, false, "UK-GAAP.BUSINESSSEGMENT1",
       Line(segments, "uk-gaap:BusinessSegment1")},
      {"uk-gaap.Joint-venture1", 0, false, false, false, "uk-gaap.Joint-venture1B",
       Line("uk-gaap:ConsolidationDimension", "uk-gaap:Joint-venture1")},
      // The domain itself.
      {"UK-GAAP.TOTALBUSINESSSEGMENTS", 0, false, true, false, "UK-GAAP.TOTALBUSINESSSEGMENTSA",
       Line(segments, "uk-gaap:TotalBusinessSegments")},
      // A position follows the first member only, in the id before the period mark.
      {"UK-BUS.CHAIRMAN!UK-GAAP.BUSINESSSEGMENT1", 3, false, false, false,
       "UK-BUS.CHAIRMAN3BUK-GAAP.BUSINESSSEGMENT1",
       Line(officers, "uk-bus:Chairman3") + Line(segments, "uk-gaap:BusinessSegment1")},
      // Three members: two in the id, a line for each that resolves.
      {"UK-BUS.DIRECTOR1!UK-GAAP.OTHERBUSINESSSEGMENTS!UK-COUNTRIES.SCOTLAND", 0, true, false, false,
       "UK-BUS.DIRECTOR1UK-GAAP.OTHERBUSINESSSEGMENTS",
       Line(officers, "uk-bus:Director1") + Line(segments, "uk-gaap:OtherBusinessSegments") +
           Line("uk-countries:CountriesDimension", "uk-countries:Scotland")},
      {"uk-countries.england", 0, true, false, false, "uk-countries.england",
       Line("uk-countries:CountriesDimension", "uk-countries:England")},
      // Only the leading PREV goes; the id begins "Prev" and the member is upper case.
      {"PREVUK-GAAP.BUSINESSSEGMENT1", 0, true, false, true, "PrevUK-GAAP.BUSINESSSEGMENT1",
       Line(segments, "uk-gaap:BusinessSegment1")},
      {"STARTPERIOD!UK-GAAP.BUSINESSSEGMENT1", 2, true, false, false, "SP01012023", ""},
      {"PREVSTARTPERIOD", 0, false, false, true, "SP01012022", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddDimensionContext(state, c.member, c.position, c.duration, c.atStart, c.previous), c.id)
        << c.member;
    EXPECT_EQ(SegmentOf(state.ResourcesText, c.id), c.segment) << c.member;
  }
  EXPECT_NE(state.ResourcesText.find("<xbrli:instant>2023-12-31</xbrli:instant></xbrli:period>"),
            std::string::npos);
  // No prefix but a bound one is ever written.
  for (const char* wrong : {"uk-core", "uk-countries_", "\"bus:", "dpl"})
    EXPECT_EQ(state.ResourcesText.find(wrong), std::string::npos) << wrong;

  // Members that lead to no dimension under a bound prefix: nothing written.
  const std::string resources = state.ResourcesText;
  for (const char* member : {"UK-COUNTRIES.WALES", "UK-CURR.EUR", "UK-DIREP.PAYMENTSTOTHIRDPARTIESFORDIRECTORSERVICES",
                             "UK-AUREP.OPINION", "UK-GAAP.NOTHING", "DIRECTOR", "UK-CORE.ABC"})
    EXPECT_EQ(AddDimensionContext(state, member, 1, true, false, false), "") << member;
  EXPECT_EQ(state.ResourcesText, resources);
}

TEST_F(UkGaapTest, WalkStepsAndACycleInTheTables) {
  const platform::Database& db = *state.TaxonomyConnection;
  bool found = false;
  std::string member = "x";
  EXPECT_EQ(FindDimension(db, "UK-GAAP_JOINT-VENTURE1", found, member, true), "uk-gaap_ShareJoint-ventures");
  EXPECT_FALSE(found);
  EXPECT_EQ(member, "uk-gaap_Joint-venture1");
  EXPECT_EQ(FindDimension(db, "UK-BUS_ALLENTITYOFFICERS", found, member, false), "uk-bus_EntityOfficersDimension");
  EXPECT_TRUE(found);
  EXPECT_EQ(member, "uk-gaap_Joint-venture1");  // only the first step renames
  found = false;
  // The directors' report: up while the parent is not the end of a flagged row.
  EXPECT_EQ(FindDimension(db, "UK-DIREP_DIRECTORREMUNERATIONBENEFITSINCLUDINGPAYMENTSTOTHIRDPARTIES", found, member, true),
            "uk-bus_DimensionsParent-EntityOfficers");
  EXPECT_EQ(FindDimension(db, "UK-DIREP_PAYMENTSTOTHIRDPARTIESFORDIRECTORSERVICES", found, member, false), "");
  EXPECT_FALSE(found);

  testing::RunSql(taxonomyPath,
                  "INSERT INTO [Uk-gaap-2009-09-01-definition] VALUES "
                  "('http://xbrl.org/int/dim/arcrole/domain-member', 'uk-gaap_LoopB', 'uk-gaap_LoopA'),"
                  "('http://xbrl.org/int/dim/arcrole/domain-member', 'uk-gaap_LoopA', 'uk-gaap_LoopB');");
  Reopen();
  EXPECT_THROW(AddDimensionContext(state, "UK-GAAP.LOOPA", 0, true, false, false), core::AppError);
}

TEST_F(UkGaapTest, DetailedMembersFromDimWithBoundPrefixesOnly) {
  EXPECT_EQ(GetDPLDimension(state, ui, "DPL.DIRECTOR", 2, true, false, false), "DPL.DIRECTOR2");
  EXPECT_TRUE(state.DplDimensionUsed);
  EXPECT_EQ(SegmentOf(state.ResourcesText, "DPL.DIRECTOR2"), Line("uk-bus:EntityOfficersDimension", "uk-bus:Director2"));
  // The position enters the member only for the officers' dimension.
  EXPECT_EQ(GetDPLDimension(state, ui, "England", 3, false, false, false), "England3B");
  EXPECT_EQ(SegmentOf(state.ResourcesText, "England3B"), Line("uk-countries:CountriesDimension", "uk-countries:England"));
  EXPECT_TRUE(ui.messages.empty());

  // A row under a prefix the document does not bind gives no context, as no row does.
  const std::string resources = state.ResourcesText;
  EXPECT_EQ(GetDPLDimension(state, ui, "DPL.SALES", 0, true, false, false), "");
  EXPECT_EQ(AddStartPeriodContext(state, ui, "DPL.NOTHING", 0, true, false, false), "");
  EXPECT_EQ(AddStartPeriodContext(state, ui, "STARTPERIOD!DPL.DIRECTOR", 0, true, false, false), "");
  EXPECT_EQ(state.ResourcesText, resources);
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[0].prompt, "DPL.SALES");
  EXPECT_EQ(ui.messages[2].prompt, "STARTPERIOD");
  EXPECT_EQ(AddStartPeriodContext(state, ui, "PREVSTARTPERIOD", 0, true, false, true), "SP01012022");

  // The public method reaches the same builder.
  Tavora tavora(ui);
  size_t position = 40000;
  EXPECT_THROW(tavora.GetDPLDimension("DPL.DIRECTOR", position, true), core::AppError);
}

TEST(BoundQName, OnlyTheFiveBoundPrefixes) {
  const std::pair<const char*, const char*> cases[] = {
      {"uk-gaap_Abc", "uk-gaap:Abc"},      {"UK-BUS.Director", "uk-bus:Director"},
      {"uk-direp:Dir", "uk-direp:Dir"},    {"uk-aurep_Opinion", "uk-aurep:Opinion"},
      {"uk-countries_England", "uk-countries:England"},
      {"dpl:Sales", ""},  {"dpl-core:Sales", ""},  {"uk-core:Abc", ""},  {"uk-gaap_", ""},  {"Abc", ""},
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(BoundQName(from), to) << from;
}

}  // namespace
}  // namespace ixbrl::ukgaap
