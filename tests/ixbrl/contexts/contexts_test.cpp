// The period contexts, the context forms and the id scheme.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "ConversionState.h"
#include "core/Error.h"
#include "core/Text.h"

namespace ixbrl::contexts {
namespace {

using testing::ConversionState;

// Hand-written forms for the entity 01234567.
const char* const kEntity =
    "<xbrli:entity>\r\n"
    "<xbrli:identifier scheme=\"http://www.companieshouse.gov.uk/\">01234567</xbrli:identifier>\r\n";

// An instant context in the form the base and yearly builders write. The line break after the
// closing instant tag matters: the start-of-period and dimensional forms close the period on the
// same line, so their tests spell the text out and can't use this helper.
std::string Instant(const std::string& id, const std::string& date) {
  return "<xbrli:context id=\"" + id + "\">\r\n" + kEntity +
         "</xbrli:entity>\r\n"
         "<xbrli:period>\r\n"
         "<xbrli:instant>" + date + "</xbrli:instant>\r\n"
         "</xbrli:period>\r\n"
         "</xbrli:context>\r\n";
}

std::string Duration(const std::string& id, const std::string& start, const std::string& end) {
  return "<xbrli:context id=\"" + id + "\">\r\n" + kEntity +
         "</xbrli:entity>\r\n"
         "<xbrli:period>\r\n"
         "<xbrli:startDate>" + start + "</xbrli:startDate>\r\n"
         "<xbrli:endDate>" + end + "</xbrli:endDate>\r\n"
         "</xbrli:period>\r\n"
         "</xbrli:context>\r\n";
}

// Collects the ids in the order they were written and keeps repeats, so a test can check both the
// sequence and whether an id occurs twice. The pattern expects id as the sole attribute of the
// start tag; a context written in another way would be left out of the list.
std::vector<std::string> WrittenIds(const std::string& resources) {
  std::vector<std::string> ids;
  std::regex idLine("<xbrli:context id=\"([^\"]*)\">");
  // The default-constructed iterator `end` marks the end of the matches. The iterators point into
  // `resources`, which must stay alive and unchanged during the loop; element 1 of a match is the
  // text between the quotes.
  for (std::sregex_iterator it(resources.begin(), resources.end(), idLine), end; it != end; ++it)
    ids.push_back((*it)[1]);
  return ids;
}

// Dates come in as dd/mm/yyyy. An id takes the digits in the same order, while an element takes
// them as yyyy-mm-dd, so 31/12/2023 gives 31122023 and 2023-12-31. 29/02/2024 is there because
// 2024 is a leap year.
TEST(PeriodDateTest, IdDateAndElementDate) {
  EXPECT_EQ(IdDate("31/12/2023"), "31122023");
  EXPECT_EQ(ElementDate("31/12/2023"), "2023-12-31");
  EXPECT_EQ(ElementDate("29/02/2024"), "2024-02-29");
  EXPECT_EQ(ElementDate("01/03/2000"), "2000-03-01");
}

TEST(PeriodDateTest, EmptyOrUnreadableDatesAreRefused) {
  // The first group has the wrong length, separators or characters, including a trailing blank and
  // days or months of one digit. The rest have the right shape but name no day: April has 30 days,
  // 1900 is not a leap year although it divides by 4, and month 13, month 0 and year 0 are out of
  // range.
  for (const char* date : {"", " ", "31/12/23", "2023-12-31", "1/1/2024", "31/12/2023 ", "31-12-2023",
                           "ab/cd/efgh", "00/01/2024", "32/01/2024", "31/04/2024", "29/02/2023",
                           "29/02/1900", "15/13/2024", "15/00/2024", "01/01/0000"}) {
    try {
      IdDate(date);
      // Reached when no error was thrown. ADD_FAILURE records this and lets the loop go on, so one
      // run reports each date that was wrongly accepted.
      ADD_FAILURE() << "accepted '" << date << "'";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrTypeMismatch);
      // The message must quote the date exactly as it was given, so an empty date has to show up
      // as a pair of quotes.
      EXPECT_NE(e.text().find(std::string("\"") + date + "\""), std::string::npos) << e.text();
    }
    EXPECT_THROW(ElementDate(date), core::AppError) << date;
  }
}

// The order is part of the contract: start instant in slot 0, end instant in slot 1, duration in
// slot 2. An id is FY plus the date's digits, with A added for an instant. The duration takes its
// end date, so FY31122023 and FY31122023A differ by that letter alone.
TEST(BaseContextsTest, WritesTheThreeFormsAndFillsSlotsZeroToTwo) {
  ConversionState s;
  AddBaseContexts(s.inputs);
  EXPECT_EQ(s.ResourcesText, Instant("FY01012023A", "2023-01-01") + Instant("FY31122023A", "2023-12-31") +
                                 Duration("FY31122023", "2023-01-01", "2023-12-31"));
  EXPECT_EQ(s.ContextRegistry.ContextKeys(),
            (std::vector<std::string>{"FY01012023A", "FY31122023A", "FY31122023"}));
  EXPECT_EQ(s.ContextRegistry.ContextIds(), s.ContextRegistry.ContextKeys());
  // Slot 0 holds this key, yet the lookup starts at slot 1 and gives an empty id. The end instant
  // is found whatever the letter case, and comes back in the case it was stored in.
  EXPECT_EQ(s.ContextRegistry.FindContext("FY01012023A"), "");
  EXPECT_EQ(s.ContextRegistry.FindContext("fy31122023a"), "FY31122023A");
  EXPECT_EQ(s.ContextRegistry.FindContext("FY31122023"), "FY31122023");
}

// Both dates must be converted before the first write. In the second attempt the start date is
// good and the end date bad, so a builder that wrote as it went would leave the start instant in
// the text and in slot 0.
TEST(BaseContextsTest, AnUnreadablePeriodDateWritesNothing) {
  ConversionState s;
  s.PeriodStart = "";
  EXPECT_THROW(AddBaseContexts(s.inputs), core::AppError);
  s.PeriodStart = "01/01/2023";
  s.PeriodEnd = "31/12/23";
  EXPECT_THROW(AddBaseContexts(s.inputs), core::AppError);
  EXPECT_EQ(s.ResourcesText, "");
  EXPECT_EQ(s.ContextRegistry.ContextKeys(), std::vector<std::string>(3));
}

// Runs three builders through the same steps: the first call writes an instant and a duration and
// raises the builder's flag, the second call changes nothing. They differ in whether the pair also
// gets registry slots.
TEST(PeriodContextsTest, EachOnceOnlyBuilderWritesItsPairOnce) {
  struct Case {
    const char* name;
    void (*build)(ContextInputs&);
    // A pointer to member, so that one loop can check the flag belonging to each builder.
    bool ConversionState::*flag;
    std::string expected;
    bool registered;
  };
  const Case cases[] = {
      {"current detailed", AddCurrentDplContexts, &ConversionState::DplContextsAdded,
       Instant("DPLFY31122023A", "2023-12-31") + Duration("DPLFY31122023", "2023-01-01", "2023-12-31"), true},
      {"previous detailed", AddPreviousDplContexts, &ConversionState::PrevDplContextsAdded,
       Instant("DPLFY31122022A", "2022-12-31") + Duration("DPLFY31122022", "2022-01-01", "2022-12-31"), true},
      {"previous year", AddPreviousYearContexts, &ConversionState::PrevContextsAdded,
       Instant("FY31122022A", "2022-12-31") + Duration("FY31122022", "2022-01-01", "2022-12-31"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionState s;
    c.build(s.inputs);
    EXPECT_TRUE(s.*c.flag);
    EXPECT_EQ(s.ResourcesText, c.expected);
    c.build(s.inputs);
    EXPECT_EQ(s.ResourcesText, c.expected);
    std::vector<std::string> ids = WrittenIds(c.expected);
    if (c.registered) {
      // UpperIndex is the last slot's index, not a count. A new registry has slots 0 to 2, so the
      // pair lands in slot 3 (instant) and slot 4 (duration).
      EXPECT_EQ(s.ContextRegistry.UpperIndex(), 4u);
      EXPECT_EQ(s.ContextRegistry.ContextKeys()[3], ids[0]);
      EXPECT_EQ(s.ContextRegistry.ContextIds()[4], ids[1]);
      EXPECT_EQ(s.ContextRegistry.FindContext(core::LowerCase(ids[0])), ids[0]);
    } else {
      // The previous year's pair goes into the text without a slot, so a lookup by its id finds
      // nothing although the context exists.
      EXPECT_EQ(s.ContextRegistry.UpperIndex(), 2u);
      EXPECT_EQ(s.ContextRegistry.FindContext(ids[0]), "");
    }
  }
}

// The flag may be raised only after the dates have been accepted. If it were set before the error,
// the later call would take the contexts as written and skip them, leaving facts with no context
// to refer to.
TEST(PeriodContextsTest, MissingPreviousDatesAreRefusedAndTheBuilderCanRunLater) {
  ConversionState s;
  s.PrevPeriodStart = "";
  EXPECT_THROW(AddPreviousYearContexts(s.inputs), core::AppError);
  EXPECT_THROW(AddPreviousDplContexts(s.inputs), core::AppError);
  EXPECT_FALSE(s.PrevContextsAdded);
  EXPECT_FALSE(s.PrevDplContextsAdded);
  EXPECT_EQ(s.ResourcesText, "");
  EXPECT_EQ(s.ContextRegistry.UpperIndex(), 2u);
  // The dates asked for afterwards.
  s.PrevPeriodStart = "01/01/2022";
  AddPreviousYearContexts(s.inputs);
  EXPECT_TRUE(s.PrevContextsAdded);
  EXPECT_EQ(WrittenIds(s.ResourcesText), (std::vector<std::string>{"FY31122022A", "FY31122022"}));
}

// The id carries the end date alone, so 01/07/2023 to 31/12/2023 would also be called FY31122023,
// which already stands for the whole year. The instant FY31122023A would be identical in both, but
// the text must stay as it was, so the clash has to be noticed before either context is written.
TEST(PeriodContextsTest, APeriodWhoseFixedIdHoldsAnotherPeriodIsRefused) {
  ConversionState s;
  AddBaseContexts(s.inputs);
  std::string before = s.ResourcesText;
  // A previous period entered with the current end but another start.
  s.PrevPeriodStart = "01/07/2023";
  s.PrevPeriodEnd = "31/12/2023";
  EXPECT_THROW(AddPreviousYearContexts(s.inputs), core::AppError);
  EXPECT_EQ(s.ResourcesText, before);
  EXPECT_FALSE(s.PrevContextsAdded);
}

// The second argument picks the previous period. The id is SP plus the digits of that period's
// start date, and it is returned for the caller to refer to.
TEST(ContextFormsTest, StartOfPeriodInstant) {
  ConversionState s;
  EXPECT_EQ(AddStartPeriodContext(s.inputs, false), "SP01012023");
  EXPECT_EQ(AddStartPeriodContext(s.inputs, true), "SP01012022");
  EXPECT_EQ(s.ResourcesText, std::string("<xbrli:context id=\"SP01012023\">\r\n") + kEntity +
                                 "</xbrli:entity>\r\n"
                                 "<xbrli:period>\r\n"
                                 "<xbrli:instant>2023-01-01</xbrli:instant></xbrli:period>\r\n"
                                 "</xbrli:context>\r\n"
                                 "<xbrli:context id=\"SP01012022\">\r\n" +
                                 kEntity +
                                 "</xbrli:entity>\r\n"
                                 "<xbrli:period>\r\n"
                                 "<xbrli:instant>2022-01-01</xbrli:instant></xbrli:period>\r\n"
                                 "</xbrli:context>\r\n");
}

// The members appear in the order given, inside a segment within the entity. The period then
// depends on the kind and on the previous flag: a previous EndInstant gives 2022-12-31, a current
// StartInstant 2023-01-01.
TEST(ContextFormsTest, DimensionalContexts) {
  const std::vector<ExplicitMember> members = {{"uk-core:AbcDimension", "uk-core:Abc"},
                                               {"uk-bus:EntityOfficersDimension", "uk-bus:Director2"}};
  const std::string head = std::string("<xbrli:context id=\"X\">\r\n") + kEntity +
                           "<xbrli:segment>\r\n"
                           "<xbrldi:explicitMember dimension=\"uk-core:AbcDimension\">uk-core:Abc</xbrldi:explicitMember>\r\n"
                           "<xbrldi:explicitMember dimension=\"uk-bus:EntityOfficersDimension\">uk-bus:Director2</xbrldi:explicitMember>\r\n"
                           "</xbrli:segment>\r\n"
                           "</xbrli:entity>\r\n"
                           "<xbrli:period>\r\n";
  const std::string tail = "</xbrli:context>\r\n";
  struct Case {
    PeriodKind kind;
    bool previous;
    std::string period;
  };
  const Case cases[] = {
      {PeriodKind::Duration, false,
       "<xbrli:startDate>2023-01-01</xbrli:startDate>\r\n<xbrli:endDate>2023-12-31</xbrli:endDate>\r\n</xbrli:period>\r\n"},
      {PeriodKind::EndInstant, false, "<xbrli:instant>2023-12-31</xbrli:instant></xbrli:period>\r\n"},
      {PeriodKind::StartInstant, false, "<xbrli:instant>2023-01-01</xbrli:instant></xbrli:period>\r\n"},
      {PeriodKind::EndInstant, true, "<xbrli:instant>2022-12-31</xbrli:instant></xbrli:period>\r\n"},
      {PeriodKind::Duration, true,
       "<xbrli:startDate>2022-01-01</xbrli:startDate>\r\n<xbrli:endDate>2022-12-31</xbrli:endDate>\r\n</xbrli:period>\r\n"},
  };
  for (const Case& c : cases) {
    // A new state for each case, because all of them ask for the id X with different content, and
    // a shared registry would hand out X-2 for the second.
    ConversionState s;
    EXPECT_EQ(AddDimensionalContext(s.inputs, "X", members, c.kind, c.previous), "X");
    EXPECT_EQ(s.ResourcesText, head + c.period + tail) << static_cast<int>(c.kind) << c.previous;
  }
  ConversionState s;
  // A dimensional context needs at least one member; an empty list is refused before anything is
  // written.
  EXPECT_THROW(AddDimensionalContext(s.inputs, "X", {}, PeriodKind::Duration, false), core::AppError);
  EXPECT_EQ(s.ResourcesText, "");
}

// The id is the first member, then the position unless it is 0, then A for a start instant or B
// for an end instant, then the second member. So CORE.ABC!CORE.DEF as an end instant becomes
// CORE.ABCBCORE.DEF. A third member does not reach the id, which means contexts differing only
// there ask for the same one.
TEST(ContextIdTest, DimensionalIdScheme) {
  struct Case {
    const char* text;
    int position;
    PeriodKind kind;
    bool previous;
    const char* id;
  };
  const Case cases[] = {
      {"CORE.ABC", 0, PeriodKind::Duration, false, "CORE.ABC"},
      {"CORE.ABC", 0, PeriodKind::EndInstant, false, "CORE.ABCB"},
      {"CORE.ABC", 0, PeriodKind::StartInstant, false, "CORE.ABCA"},
      {"PrevBUS.DIRECTOR", 2, PeriodKind::EndInstant, true, "PrevBUS.DIRECTOR2B"},
      {"CORE.ABC!CORE.DEF", 0, PeriodKind::EndInstant, false, "CORE.ABCBCORE.DEF"},
      {"CORE.ABC!CORE.DEF!CORE.GHI", 0, PeriodKind::Duration, false, "CORE.ABCCORE.DEF"},
      {"PrevBUS.PREVIOUSNAME", 0, PeriodKind::Duration, true, "PrevBUS.PREVIOUSNAME"},
      {"prevcore.abc!core.def", 12, PeriodKind::Duration, true, "PrevCORE.ABC12CORE.DEF"},
      {"Core.Abc", 0, PeriodKind::Duration, false, "Core.Abc"},  // the caller's case kept
  };
  for (const Case& c : cases)
    EXPECT_EQ(DimensionalContextId(c.text, c.position, c.kind, c.previous), c.id) << c.text;
}

TEST(NoIdTwiceTest, EveryRepeatingPathWritesEachIdOnce) {
  ConversionState s;
  std::set<std::string> returned = testing::WriteEveryContextTwice(s);
  std::vector<std::string> ids = WrittenIds(s.ResourcesText);
  std::set<std::string> unique(ids.begin(), ids.end());
  // The set drops repeats and the vector keeps them, so the sizes agree only when no id was
  // written twice.
  EXPECT_EQ(unique.size(), ids.size());
  // An id ending in -2 belongs to a context whose content differs from the one already holding the
  // plain id. The repeated calls with equal content add no entry here.
  EXPECT_EQ(ids, (std::vector<std::string>{
                     "FY01012023A", "FY31122023A", "FY31122023", "DPLFY31122023A", "DPLFY31122023",
                     "DPLFY31122022A", "DPLFY31122022", "FY31122022A", "FY31122022", "SP01012023",
                     "SP01012022", "BUS.DIRECTOR2B", "PrevBUS.DIRECTOR2", "CORE.ABCCORE.DEF",
                     "CORE.ABCCORE.DEF-2", "CORE.ABC", "CORE_ABC", "CORE.AB1B", "CORE.AB1B-2", "PrevCORE.ABC"}));
  // Every id a builder handed back is one that was written.
  for (const std::string& id : returned) EXPECT_TRUE(unique.count(id)) << id;
  // The detailed contexts were registered once, not once per call.
  EXPECT_EQ(s.ContextRegistry.UpperIndex(), 6u);
}

}  // namespace
}  // namespace ixbrl::contexts
