// Reading a tag text (prefixes, split into parts), finding the element, and what the
// first previous-period and detailed profit-and-loss anchors add.
#include <gtest/gtest.h>

#include "ConverterFixture.h"
#include "core/Error.h"
#include "ixbrl/frs102/ElementSets.h"

namespace ixbrl::frs102 {
namespace {

using testing::Anchor;
using testing::Conversion;
using testing::ConverterTest;

// ParseTagText looks for each prefix once, in a fixed order, and strips those it finds. Once a
// later prefix has been read, an earlier one or a repeat is no longer recognised: in
// "C-EUR:D:UK-CORE_X" the unit is taken first, so "D" stays in the text and becomes the first
// part, and dpl remains false.
TEST(ParseTagText, PrefixesInTheirOrderAndTheSplit) {
  struct Case {
    std::string text;
    bool previous, sign, dpl;
    std::string unit;
    // Both are 0 when no prefix sets them. S3 gives scale 3, D2 gives decimals 2, and R3 gives
    // decimals -3, so R is a negative D.
    int scale, decimals;
    // The first part, the namespace, comes back in lower case while the others keep their case. An
    // empty text gives no parts at all, but "PY:" gives two, the second empty. Only the first bar
    // splits: a second one turns into "!", so "X|CORE_A|CORE_B" ends in "CORE_A!CORE_B".
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"PY:M:C-EUR:UK-CORE_TURNOVERREVENUE", true, true, false, "EUR", 0, 0, {"uk-core", "TURNOVERREVENUE"}},
      // A prefix out of its place stays and becomes the namespace.
      {"C-EUR:D:UK-CORE_X", false, false, false, "EUR", 0, 0, {"d", "UK-CORE", "X"}},
      {"PY:PY:UK-CORE_X", true, false, false, "", 0, 0, {"py", "UK-CORE", "X"}},
      {"S3:D2:UK-CORE_X", false, false, false, "", 3, 2, {"uk-core", "X"}},
      {"R3:UK-CORE_X", false, false, false, "", 0, -3, {"uk-core", "X"}},
      {"D2:S3:UK-CORE_X", false, false, false, "", 0, 2, {"s3", "UK-CORE", "X"}},
      {"PY:D:UK-CORE_X", true, false, true, "", 0, 0, {"uk-core", "X"}},
      // A prefix is only read while the text is longer than its length.
      {"PY:", false, false, false, "", 0, 0, {"py", ""}},
      {"", false, false, false, "", 0, 0, {}},
      // The six splits.
      {"UK-CORE_TURNOVERREVENUE", false, false, false, "", 0, 0, {"uk-core", "TURNOVERREVENUE"}},
      {"UK-BUS_NAMEENTITYOFFICER|BUS_DIRECTOR1", false, false, false, "", 0, 0,
       {"uk-bus", "NAMEENTITYOFFICER", "BUS_DIRECTOR1"}},
      {"UK-CORE_X|CORE_A|CORE_B", false, false, false, "", 0, 0, {"uk-core", "X", "CORE_A!CORE_B"}},
      {"UK-CORE_X!2|CORE_A", false, false, false, "", 0, 0, {"uk-core", "X!2", "CORE_A"}},
      {"UK-CORE_X|CORE.ABC", false, false, false, "", 0, 0, {"uk-core", "X", "CORE", "ABC"}},
      {"UK-BUS_X|DIRECTOR.1.S", false, false, false, "", 0, 0, {"uk-bus", "X", "DIRECTOR", "1", "S"}},
  };
  for (const Case& c : cases) {
    const ParsedTag tag = ParseTagText(c.text);
    EXPECT_EQ(tag.previous, c.previous) << c.text;
    EXPECT_EQ(tag.sign, c.sign) << c.text;
    EXPECT_EQ(tag.dpl, c.dpl) << c.text;
    EXPECT_EQ(tag.unitCode, c.unit) << c.text;
    EXPECT_FALSE(tag.badUnitCode) << c.text;
    EXPECT_EQ(tag.scale, c.scale) << c.text;
    EXPECT_EQ(tag.decimals, c.decimals) << c.text;
    EXPECT_EQ(tag.parts, c.parts) << c.text;
  }
  // The boolean has three states: without a T or F prefix it is empty, which must not be confused
  // with the false that F gives.
  EXPECT_EQ(ParseTagText("T:UK-BUS_X").boolean, std::optional<bool>(true));
  EXPECT_EQ(ParseTagText("F:UK-BUS_X").boolean, std::optional<bool>(false));
  EXPECT_EQ(ParseTagText("UK-BUS_X").boolean, std::nullopt);
  // A unit code is three letters closed by a colon. These fail on two letters, on a digit, on four
  // letters, and on a text that ends before the code is complete.
  for (const char* bad : {"C-EU:UK-CORE_X", "C-E1R:UK-CORE_X", "C-EURO:UK-CORE_X", "C-EU"})
    EXPECT_TRUE(ParseTagText(bad).badUnitCode) << bad;
}

TEST(ElementSets, FindIgnoresCaseTakesTheFirstRowAndDropsNonElements) {
  Conversion c;
  const ElementSets sets(c.state);
  const auto turnover = sets.Find(ElementSetId::Core, "TURNOVERREVENUE");
  // The lookups return an optional, so the test has to stop here if it is empty, before the lines
  // below dereference it.
  ASSERT_TRUE(turnover);
  // The first of the two rows named core_TurnoverRevenue.
  EXPECT_EQ(turnover->name, "TurnoverRevenue");
  EXPECT_EQ(turnover->type, "xbrli:monetaryItemType");
  EXPECT_EQ(turnover->periodType, "duration");
  // An apostrophe is part of the name searched for, nothing more.
  EXPECT_FALSE(sets.Find(ElementSetId::Core, "O'NEILLRESERVE"));
  EXPECT_FALSE(sets.Find(ElementSetId::Core, "AVERAGENUMBEREMPLOYEESBYDEPARTMENTHEADING"));
  EXPECT_FALSE(sets.Find(ElementSetId::Bus, "WEBSITEMAINPAGEURL"));
  // Each set is searched on its own: the name found in Core above gives nothing in Bus.
  EXPECT_FALSE(sets.Find(ElementSetId::Bus, "TURNOVERREVENUE"));
  ASSERT_TRUE(sets.Find(ElementSetId::DplFrc, "RENT"));
  EXPECT_EQ(sets.Find(ElementSetId::DplFrc, "RENT")->name, "Rent");
  // This lookup takes the name with its leading "BUS_" still on, the form a tag such as
  // uk-gaap_bus_EntityDormantTruefalse leaves after its namespace.
  EXPECT_EQ(sets.FindInBusWithoutPrefix("BUS_ENTITYDORMANTTRUEFALSE")->name, "EntityDormantTruefalse");

  EXPECT_EQ(ElementSets::SetOfNamespace("uk-accrep"), ElementSetId::Accrep);
  EXPECT_EQ(ElementSets::SetOfNamespace("dpl-core"), ElementSetId::Dpl);
  EXPECT_EQ(ElementSets::SetOfNamespace("uk-gaap"), std::nullopt);
  // The match is case-sensitive, unlike Find, so callers must pass the lower-case namespace that
  // ParseTagText produces.
  EXPECT_EQ(ElementSets::SetOfNamespace("UK-CORE"), std::nullopt);
}

TEST(ElementSets, AMissingTableFailsWithTheQuery) {
  Conversion c;
  c.state.TaxonomyConnection->Close();
  // The connection is reopened on a path without the element tables, so the failure has to surface
  // as an AppError when the sets are opened, not later as an element that is not found.
  c.state.TaxonomyConnection->Open(c.path_ + "-none", false);
  EXPECT_THROW(OpenElementSets(c.state), core::AppError);
}

TEST_F(ConverterTest, LookupOutcomes) {
  // The PY:PY row below still counts as a previous-period tag. Without dates in place it would
  // bring up the dates dialog, and the conversion would end there instead of giving an outcome.
  GivePreviousPeriod();
  struct Case {
    std::string tag, shown, result;
  };
  // Compared character for character, including the two spaces after the element name.
  const std::string turnover =
      "<ix:nonFraction  contextRef='FY31122023' decimals='0' name='uk-core:TurnoverRevenue' unitRef='GBP' "
      "format='ixt2:numdotdecimal'>5</ix:nonFraction>";
  const Case cases[] = {
      {"uk-core_TurnoverRevenue", "5", turnover},
      {"UK-CORE_TURNOVERREVENUE", "5", turnover},
      {"uk-core_TurnoverRevenue!7", "5", turnover},
      {"", "5", "5"},
      {"uk-core_AverageNumberEmployeesByDepartmentHeading", "Heading", "Heading"},
      {"uk-core_Nothing", "5", "5"},
      {"C-EUR:D:uk-core_X", "5", "5"},
      {"PY:PY:uk-core_TurnoverRevenue", "5", "5"},
      // A data type no fact is written for.
      {"uk-bus_ReportTitle", "Title", "Title"},
      // Found in the business set through another namespace: written as uk-bus.
      {"uk-gaap_bus_EntityDormantTruefalse", "TRUE",
       "<ix:nonNumeric contextRef='FY31122023' name='uk-bus:EntityDormantTruefalse' "
       "format='ixt2:booleantrue'>TRUE</ix:nonNumeric>"},
      {"dpl-core_WagesSalaries", "5",
       "<ix:nonFraction  contextRef='FY31122023' decimals='0' name='dpl-core:WagesSalaries' unitRef='GBP' "
       "format='ixt2:numdotdecimal'>5</ix:nonFraction>"},
  };
  // Where no fact can be written, the anchor is replaced by its shown text alone, so the reader
  // still sees the figure.
  for (const Case& c : cases) EXPECT_EQ(Convert(Anchor(c.tag, c.shown)), c.result) << c.tag;

  // Cutting the register back to its one blank first entry drops what the rows above recorded, so
  // the check below sees a single new entry.
  state.FactRegister.assign(1, FactEntry{});
  EXPECT_EQ(Convert(Anchor("uk-gaap_TurnoverRevenue", "9")), "9");
  // A failed lookup leaves the document text plain but is still recorded, with "Error" in the
  // entry.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"uk-gaap:TURNOVERREVENUE|9|Error"}));
}

TEST_F(ConverterTest, EnterDatesIsAskedOnceAtTheFirstPreviousAnchor) {
  ui.dates = PeriodDates{"01/01/2022", "31/12/2022"};
  EXPECT_NE(Convert(Anchor("uk-core_TurnoverRevenue", "1")).find("FY31122023'"), std::string::npos);
  // A current-period anchor must not bring up the dialog.
  EXPECT_TRUE(ui.datePresets.empty());
  const std::string fact = Convert(Anchor("PY:uk-core_TurnoverRevenue", "1"));
  EXPECT_NE(fact.find("contextRef='FY31122022'"), std::string::npos) << fact;
  Convert(Anchor("PY:uk-core_FixedAssets", "2"));
  // Still one question after two previous-period anchors: the first answer is kept in the state
  // and reused.
  ASSERT_EQ(ui.datePresets.size(), 1u);
  EXPECT_EQ(ui.datePresets[0].start, "01/01/2022");
  EXPECT_EQ(ui.datePresets[0].end, "31/12/2022");
  EXPECT_EQ(state.PrevPeriodStart, "01/01/2022");
  // The closing quote in the search text keeps the id ending in "A" from being counted here as
  // well.
  EXPECT_EQ(Count(state.ResourcesText, "<xbrli:context id=\"FY31122022\">"), 1u);
  EXPECT_EQ(Count(state.ResourcesText, "<xbrli:context id=\"FY31122022A\">"), 1u);
}

TEST(EnterDates, PresetsAreCalendarDates) {
  // The start goes back one year and the end is the day before the given start. From 01/03/2024
  // that is 01/03/2023 to 29/02/2024. From 29/02/2024 the year before has no such day, so the
  // start falls to 28/02/2023.
  const std::pair<std::string, PeriodDates> cases[] = {
      {"01/01/2023", {"01/01/2022", "31/12/2022"}},
      {"29/02/2024", {"28/02/2023", "28/02/2024"}},
      {"01/03/2024", {"01/03/2023", "29/02/2024"}},
      {"01/04/2023", {"01/04/2022", "31/03/2023"}},
  };
  for (const auto& [start, expected] : cases) {
    const PeriodDates presets = PreviousPeriodPresets(start);
    EXPECT_EQ(presets.start, expected.start) << start;
    EXPECT_EQ(presets.end, expected.end) << start;
  }
  EXPECT_THROW(PreviousPeriodPresets("31/02/2024"), core::AppError);
}

TEST_F(ConverterTest, EnterDatesIsNotAskedWhenTheDatesAreGivenOrThereIsNoStart) {
  GivePreviousPeriod();
  Convert(Anchor("PY:uk-core_TurnoverRevenue", "1"));
  EXPECT_TRUE(ui.datePresets.empty());

  Conversion noStart;
  noStart.state.PeriodStart.clear();
  // The presets are worked out from the period start, so without one the conversion fails before
  // the dialog is shown.
  EXPECT_THROW(noStart.Convert(Anchor("PY:uk-core_TurnoverRevenue", "1")), core::AppError);
  EXPECT_TRUE(noStart.ui.datePresets.empty());

  // Closing the dialog without dates ends the conversion with the reason.
  Conversion closed;
  EXPECT_THROW(closed.Convert(Anchor("PY:uk-core_TurnoverRevenue", "1")), core::AppError);
  ASSERT_EQ(closed.ui.messages.size(), 1u);
  EXPECT_NE(closed.ui.messages[0].prompt.find("previous period"), std::string::npos);
}

TEST_F(ConverterTest, TheFirstDetailedAnchorAddsItsContextsOnce) {
  GivePreviousPeriod();
  // One detailed anchor adds the contexts of both periods, the previous ones first, although this
  // anchor only uses the previous period.
  Convert(Anchor("PY:D:uk-core_TurnoverRevenue", "1"));
  const size_t previous = state.ResourcesText.find("<xbrli:context id=\"DPLFY31122022A\">");
  const size_t current = state.ResourcesText.find("<xbrli:context id=\"DPLFY31122023A\">");
  ASSERT_NE(previous, std::string::npos);
  ASSERT_NE(current, std::string::npos);
  EXPECT_LT(previous, current);
  // Taken after the first detailed anchor. The later ones, of either period, must find their
  // contexts already there and leave this text unchanged.
  const std::string resources = state.ResourcesText;
  EXPECT_NE(Convert(Anchor("D:uk-core_TurnoverRevenue", "1")).find("contextRef='DPLFY31122023'"), std::string::npos);
  Convert(Anchor("PY:D:uk-core_FixedAssets", "1"));
  EXPECT_EQ(state.ResourcesText, resources);
  for (const char* id : {"DPLFY31122022", "DPLFY31122022A", "DPLFY31122023", "DPLFY31122023A"})
    EXPECT_EQ(Count(resources, std::string("<xbrli:context id=\"") + id + "\">"), 1u) << id;
}

}  // namespace
}  // namespace ixbrl::frs102
