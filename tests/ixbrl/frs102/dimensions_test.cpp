// The walk from a member up to its dimension, the contexts it writes, and the
// detailed profit-and-loss and start-of-period builders.
#include <gtest/gtest.h>

#include "ConverterFixture.h"
#include "core/Error.h"
#include "ixbrl/frs102/Dimensions.h"

namespace ixbrl::frs102 {
namespace {

using testing::ConverterTest;

// Expected text of one member line in a context's segment. The trailing CRLF is part of it, so the
// lines of several members can be joined with + and compared byte for byte.
std::string Line(const std::string& dimension, const std::string& member) {
  return "<xbrldi:explicitMember dimension=\"" + dimension + "\">" + member + "</xbrldi:explicitMember>\r\n";
}

// The segment lines of the context written under `id`.
std::string SegmentOf(const std::string& resources, const std::string& id) {
  // The closing quote is part of the search, so looking for CORE.ABC cannot stop at CORE.ABCB. A
  // context that was not written gives "(none)", which differs from the empty string given for a
  // context without members, such as SP01012023.
  const size_t start = resources.find("<xbrli:context id=\"" + id + "\">");
  if (start == std::string::npos) return "(none)";
  const size_t end = resources.find("</xbrli:context>", start);
  const std::string context = resources.substr(start, end - start);
  const size_t from = context.find("<xbrldi:");
  if (from == std::string::npos) return "";
  return context.substr(from, context.find("</xbrli:segment>") - from);
}

// One call climbs one level. The last argument is true for the first step, where member also takes
// the taxonomy's own spelling (CORE.ABCSUB becomes core_AbcSub), and false for the later step,
// which leaves member alone. Keys go in as upper case with an underscore, so the returned core_Abc
// is passed to the next call as CORE_ABC.
TEST_F(ConverterTest, WalkSteps) {
  const platform::Database& db = *state.TaxonomyConnection;
  bool found = false;
  std::string member = "CORE.ABCSUB";
  // Two levels below: one step up, then the dimension.
  EXPECT_EQ(FindDimensionFRS102(db, "CORE_ABCSUB", found, member, true), "core_Abc");
  EXPECT_FALSE(found);
  EXPECT_EQ(member, "core_AbcSub");
  EXPECT_EQ(FindDimensionFRS102(db, "CORE_ABC", found, member, false), "core_AbcDimension");
  EXPECT_TRUE(found);
  EXPECT_EQ(member, "core_AbcSub");

  // found is passed by reference and still true from the walk above; without the reset, the check
  // after the second step would prove nothing.
  found = false;
  member = "BUS.DIRECTOR1";
  EXPECT_EQ(FindDimensionFRS102(db, "BUS_DIRECTOR1", found, member, true), "bus_AllEntityOfficers");
  EXPECT_EQ(FindDimensionFRS102(db, "BUS_ALLENTITYOFFICERS", found, member, false),
            "uk-bus_EntityOfficersDimension");
  EXPECT_TRUE(found);
  EXPECT_EQ(member, "bus_Director1");

  found = false;
  EXPECT_EQ(FindDimensionFRS102(db, "DIREP_POLITICALDONATIONS", found, member, true), "");
  EXPECT_EQ(FindDimensionFRS102(db, "XYZ_ABC", found, member, true), "");
  EXPECT_FALSE(found);
}

// The id is the member text, then the position unless it is 0, then for an instant A at the start
// or B at the end: BUS_DIRECTOR with position 3, no duration and atStart gives BUS_DIRECTOR3A and
// the member Director3. Of members joined by "!", the first two go into the id, and each one with
// a dimension goes into the segment.
TEST_F(ConverterTest, DimensionContexts) {
  struct Case {
    std::string member;
    int position;
    bool duration, atStart, previous;
    std::string id, segment;
  };
  const std::string abc = Line("uk-core:AbcDimension", "uk-core:Abc");
  const std::string officers = "uk-bus:EntityOfficersDimension";
  const Case cases[] = {
      {"CORE.ABC", 0, true, false, false, "CORE.ABC", abc},
      {"CORE.ABC", 0, false, false, false, "CORE.ABCB", abc},
      {"CORE.ABCSUB", 0, true, false, false, "CORE.ABCSUB", Line("uk-core:AbcDimension", "uk-core:AbcSub")},
      {"BUS.DIRECTOR1", 0, true, false, false, "BUS.DIRECTOR1", Line(officers, "uk-bus:Director1")},
      {"BUS_DIRECTOR", 3, false, true, false, "BUS_DIRECTOR3A", Line(officers, "uk-bus:Director3")},
      {"BUS.DIRECTOR1!BUS.FRS102", 0, true, false, false, "BUS.DIRECTOR1BUS.FRS102",
       Line(officers, "uk-bus:Director1") + Line("uk-bus:AccountingStandardsDimension", "uk-bus:FRS102")},
      {"CORE.ABC!CORE.DEF!CORE.GHI", 0, true, false, false, "CORE.ABCCORE.DEF",
       abc + Line("uk-core:DefDimension", "uk-core:Def") + Line("uk-core:GhiDimension", "uk-core:Ghi")},
      // A further member without a dimension is left out.
      {"CORE.DEF!CORE.NOTHING", 0, true, false, false, "CORE.DEFCORE.NOTHING", Line("uk-core:DefDimension", "uk-core:Def")},
      {"COUNTRIES.ENGLAND", 0, true, false, false, "COUNTRIES.ENGLAND",
       Line("uk-countries:CountriesRegionsDimension", "uk-countries:England")},
      {"CURR.EUR", 0, true, false, false, "CURR.EUR", Line("uk-curr:CurrenciesDimension", "uk-curr:EUR")},
      {"PrevCORE.ABC", 0, true, false, true, "PrevCORE.ABC", abc},
      {"STARTPERIOD", 0, true, false, false, "SP01012023", ""},
      {"PrevSTARTPERIOD", 0, true, false, true, "SP01012022", ""},
  };
  GivePreviousPeriod();
  for (const Case& c : cases) {
    EXPECT_EQ(AddDimensionContextFRS102(state, c.member, c.position, c.duration, c.atStart, c.previous), c.id)
        << c.member;
    EXPECT_EQ(SegmentOf(state.ResourcesText, c.id), c.segment) << c.member;
  }
  // Start-of-period contexts hold an instant even though the case passes duration as true, and the
  // date is turned from 01/01/2022 into 2022-01-01.
  EXPECT_NE(state.ResourcesText.find("<xbrli:context id=\"SP01012022\">\r\n<xbrli:entity>\r\n<xbrli:identifier "
                                     "scheme=\"http://www.companieshouse.gov.uk/\">01234567</xbrli:identifier>\r\n"
                                     "</xbrli:entity>\r\n<xbrli:period>\r\n<xbrli:instant>2022-01-01</xbrli:instant>"),
            std::string::npos);
  EXPECT_NE(state.ResourcesText.find("<xbrli:context id=\"CORE.ABCB\">"), std::string::npos);

  // Members no table leads to a dimension: nothing written.
  const std::string resources = state.ResourcesText;
  // Here the first member is the one that leads nowhere, so there is no context to write, unlike
  // CORE.DEF!CORE.NOTHING above, where only the second member is dropped.
  for (const char* member : {"COUNTRIES.WALES", "CURR.XYZ", "DIREP.POLITICALDONATIONS", "CORE.NOTHING", "DIRECTOR"})
    EXPECT_EQ(AddDimensionContextFRS102(state, member, 1, true, false, false), "") << member;
  EXPECT_EQ(state.ResourcesText, resources);
  // A member whose definitions lead back to themselves must end in an error, as the walk would
  // otherwise never reach a dimension.
  EXPECT_THROW(AddDimensionContextFRS102(state, "CORE.LOOPA", 0, true, false, false), core::AppError);
}

TEST_F(ConverterTest, DetailedProfitAndLossMembers) {
  EXPECT_EQ(GetDPLDimensionFRS102(state, ui, "DPL.DIRECTORPAY", 3, true, false, false), "DPL.DIRECTORPAY3");
  EXPECT_TRUE(state.DplDimensionUsed);
  EXPECT_EQ(SegmentOf(state.ResourcesText, "DPL.DIRECTORPAY3"),
            Line("uk-bus:EntityOfficersDimension", "uk-bus:Director3"));
  // The position is in the member only for the officers' dimension.
  EXPECT_EQ(GetDPLDimensionFRS102(state, ui, "DPL.WAGES", 3, false, false, false), "DPL.WAGES3B");
  // The id carries the position and the B of an end instant, yet the member stays WagesMember; the
  // officers' case above turned position 3 into Director3.
  EXPECT_EQ(SegmentOf(state.ResourcesText, "DPL.WAGES3B"), Line("dpl-core:ExpenseTypeDimension", "dpl-core:WagesMember"));
  EXPECT_EQ(GetDPLDimensionFRS102(state, ui, "DPL.WAGES!DPL.NONE!DPL.RENT", 0, true, false, false), "DPL.WAGESDPL.NONE");
  // DPL.NONE has no dimension: its name is in the id as the second member, but only the first and
  // third members reach the segment.
  EXPECT_EQ(SegmentOf(state.ResourcesText, "DPL.WAGESDPL.NONE"),
            Line("dpl-core:ExpenseTypeDimension", "dpl-core:WagesMember") +
                Line("dpl-core:ExpenseTypeDimension", "dpl-core:RentMember"));
  EXPECT_TRUE(ui.messages.empty());

  const std::string resources = state.ResourcesText;
  // A first member that resolves to nothing is reported through the ui with the member as the
  // prompt; the caller gets an empty id and the resources stay as they were.
  EXPECT_EQ(AddStartPeriodContextFRS102(state, ui, "DPL.NOTHING", 0, true, false, false), "");
  EXPECT_EQ(state.ResourcesText, resources);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "DPL.NOTHING");
  EXPECT_EQ(AddStartPeriodContextFRS102(state, ui, "STARTPERIOD", 0, true, false, false), "SP01012023");
}

// Both separators, colon and underscore, are accepted, and a name that already has its uk- prefix
// must not get a second one.
TEST(DeclaredQName, EveryTablePrefixBecomesADeclaredOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"bus:EntityOfficersDimension", "uk-bus:EntityOfficersDimension"},
      {"bus_Director", "uk-bus:Director"},
      {"dpl_WagesMember", "dpl-core:WagesMember"},
      {"countries_England", "uk-countries:England"},
      {"curr_EUR", "uk-curr:EUR"},
      {"core_Abc", "uk-core:Abc"},
      {"uk-bus_EntityOfficersDimension", "uk-bus:EntityOfficersDimension"},
      {"uk-core:Abc", "uk-core:Abc"},
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(DeclaredQName(from), to) << from;
}

}  // namespace
}  // namespace ixbrl::frs102
