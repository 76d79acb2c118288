// The fact each data type writes, byte for byte, its register entries, the directors
// and signers, doubled closes, and the tags that keep their shown text.
#include <gtest/gtest.h>

#include "ConverterFixture.h"
#include "core/Error.h"
#include "ixbrl/checks/Checks.h"
#include "ixbrl/contexts/FactRegister.h"

namespace ixbrl::frs102 {
namespace {

using testing::Anchor;
using testing::Conversion;
using testing::ConverterTest;

struct FactCase {
  std::string tag, shown, fact;
};

// Each case in a conversion of its own, the previous period's dates given.
void ExpectFacts(const std::vector<FactCase>& cases) {
  for (const FactCase& c : cases) {
    Conversion conversion;
    conversion.GivePreviousPeriod();
    EXPECT_EQ(conversion.Convert(Anchor(c.tag, c.shown)), c.fact) << c.tag << " " << c.shown;
  }
}

// The prefixes steer the attributes: M adds sign='-', S3 adds scale='3', R3 gives decimals='-3',
// PY moves to the previous period and D puts DPL before the context id. Brackets, minus and pound
// sign are moved outside the fact and do not set the sign: "(1,234)" is negative through its M,
// and "(7)" without M is filed as 7. A lone dash takes the zerodash format and no sign, even under
// M.
TEST(Facts, Numeric) {
  const std::string attrs = " decimals='0' name='uk-core:TurnoverRevenue' unitRef='GBP' format='ixt2:numdotdecimal'>";
  // Share counts follow rules of their own: the comma is taken out, so 1,000 becomes 1000, an
  // empty text is filed as 0, and no format is written. FixedAssets is a balance at a date, so its
  // context id ends in A, while TurnoverRevenue covers the period and has no such ending.
  ExpectFacts({
      {"UK-CORE_TURNOVERREVENUE", "1,234",
       "<ix:nonFraction  contextRef='FY31122023' decimals='0' name='uk-core:TurnoverRevenue' unitRef='GBP' "
       "format='ixt2:numdotdecimal'>1,234</ix:nonFraction>"},
      {"M:S3:uk-core_TurnoverRevenue", "(1,234)",
       "(<ix:nonFraction  contextRef='FY31122023' scale='3' decimals='0' name='uk-core:TurnoverRevenue' sign='-' "
       "unitRef='GBP' format='ixt2:numdotdecimal'>1,234</ix:nonFraction>)"},
      {"R3:uk-core_TurnoverRevenue", "12.5",
       "<ix:nonFraction  contextRef='FY31122023' decimals='-3' name='uk-core:TurnoverRevenue' unitRef='GBP' "
       "format='ixt2:numdotdecimal'>12.5</ix:nonFraction>"},
      {"uk-core_TurnoverRevenue", "&#163;500",
       "&#163;<ix:nonFraction  contextRef='FY31122023'" + attrs + "500</ix:nonFraction>"},
      {"uk-core_TurnoverRevenue", "\xA3 (7)",
       "(&#163;<ix:nonFraction  contextRef='FY31122023'" + attrs + "7</ix:nonFraction>)"},
      {"M:uk-core_TurnoverRevenue", "-",
       "<ix:nonFraction  contextRef='FY31122023' decimals='0' name='uk-core:TurnoverRevenue' unitRef='GBP' "
       "format='ixt2:zerodash'>-</ix:nonFraction>"},
      // A minus goes outside the fact, as brackets do; the sign is the prefix's.
      {"uk-core_TurnoverRevenue", "-1234.50",
       "-<ix:nonFraction  contextRef='FY31122023'" + attrs + "1234.50</ix:nonFraction>"},
      {"M:uk-core_TurnoverRevenue", "-1234.50",
       "-<ix:nonFraction  contextRef='FY31122023' decimals='0' name='uk-core:TurnoverRevenue' sign='-' unitRef='GBP' "
       "format='ixt2:numdotdecimal'>1234.50</ix:nonFraction>"},
      {"PY:uk-core_FixedAssets", "5",
       "<ix:nonFraction  contextRef='FY31122022A' decimals='0' name='uk-core:FixedAssets' unitRef='GBP' "
       "format='ixt2:numdotdecimal'>5</ix:nonFraction>"},
      {"PY:D:uk-core_FixedAssets", "5",
       "<ix:nonFraction  contextRef='DPLFY31122022A' decimals='0' name='uk-core:FixedAssets' unitRef='GBP' "
       "format='ixt2:numdotdecimal'>5</ix:nonFraction>"},
      {"uk-core_NumberSharesAuthorised", "0",
       "<ix:nonFraction  contextRef='FY31122023A' decimals='0' name='uk-core:NumberSharesAuthorised' "
       "unitRef='Shares'>0</ix:nonFraction>"},
      {"uk-core_NumberSharesAuthorised", "",
       "<ix:nonFraction  contextRef='FY31122023A' decimals='0' name='uk-core:NumberSharesAuthorised' "
       "unitRef='Shares'>0</ix:nonFraction>"},
      {"uk-core_NumberSharesAuthorised", "1,000",
       "<ix:nonFraction  contextRef='FY31122023A' decimals='0' name='uk-core:NumberSharesAuthorised' "
       "unitRef='Shares'>1000</ix:nonFraction>"},
      // Not a figure: no fact.
      {"uk-core_TurnoverRevenue", "nil", "nil"},
      {"uk-core_NumberSharesAuthorised", "many", "many"},
  });
}

TEST(Facts, RatiosAlwaysCarryDecimalsAndOnlyPercentsAScale) {
  ExpectFacts({
      {"uk-core_ApplicableTaxRate", "25",
       "<ix:nonFraction contextRef='FY31122023' unitRef = 'Pure' decimals='2' scale ='-2' "
       "name='uk-core:ApplicableTaxRate'>25</ix:nonFraction>"},
      {"uk-core_ApplicableTaxRate", "-5",
       "<ix:nonFraction contextRef='FY31122023' unitRef = 'Pure' decimals='2' scale ='-2' sign='-' "
       "name='uk-core:ApplicableTaxRate'>5</ix:nonFraction>"},
      {"uk-core_AverageNumberEmployeesDuringPeriod", "7",
       "<ix:nonFraction contextRef='FY31122023' unitRef = 'Pure' decimals='2' "
       "name='uk-core:AverageNumberEmployeesDuringPeriod'>7</ix:nonFraction>"},
      {"uk-core_AverageNumberEmployeesDuringPeriod", " 2.5 people",
       "<ix:nonFraction contextRef='FY31122023' unitRef = 'Pure' decimals='2' "
       "name='uk-core:AverageNumberEmployeesDuringPeriod'>2.5</ix:nonFraction>"},
  });
}

// A date written in words gets a two-digit day, so 1 January 2024 becomes 01 January 2024; a date
// with slashes stays as it is and takes another format. A text that is no real day, such as 31
// February 2023, gives no fact. For booleans the T or F prefix decides whatever the text says;
// without one, a word such as yes or FALSE in the text decides.
TEST(Facts, DatesAndBooleans) {
  const std::string date = "<ix:nonNumeric   contextRef='FY31122023' name='uk-core:DateAuthorisationFinancialStatementsForIssue' format=";
  const std::string dormant = "<ix:nonNumeric contextRef='FY31122023' name='uk-bus:EntityDormantTruefalse' format=";
  ExpectFacts({
      {"uk-core_DateAuthorisationFinancialStatementsForIssue", "31 December 2023",
       date + "'ixt2:datedaymonthyearen'>31 December 2023</ix:nonNumeric>"},
      {"uk-core_DateAuthorisationFinancialStatementsForIssue", "1 January 2024",
       date + "'ixt2:datedaymonthyearen'>01 January 2024</ix:nonNumeric>"},
      {"uk-core_DateAuthorisationFinancialStatementsForIssue", "31/12/2023", date + "'ixt2:datedaymonthyear'>31/12/2023</ix:nonNumeric>"},
      {"uk-core_DateAuthorisationFinancialStatementsForIssue", "", ""},
      {"uk-core_DateAuthorisationFinancialStatementsForIssue", "next week", "next week"},
      {"uk-core_DateAuthorisationFinancialStatementsForIssue", "31 February 2023", "31 February 2023"},
      {"T:uk-bus_EntityDormantTruefalse", "Dormant", dormant + "'ixt2:booleantrue'>Dormant</ix:nonNumeric>"},
      {"F:uk-bus_EntityDormantTruefalse", "Trading", dormant + "'ixt2:booleanfalse'>Trading</ix:nonNumeric>"},
      {"uk-bus_EntityDormantTruefalse", "yes", dormant + "'ixt2:booleantrue'>yes</ix:nonNumeric>"},
      {"uk-bus_EntityDormantTruefalse", "FALSE", dormant + "'ixt2:booleanfalse'>FALSE</ix:nonNumeric>"},
  });
}

// BooleanFactTrue outlives the call that set it, so the state still holds a true answer when the
// next tag comes. "No" must give false all the same, and "maybe", which is no answer, must be
// refused instead of borrowing the old one.
TEST_F(ConverterTest, ABooleanTakesItsOwnAnswerNeverAnEarlierOne) {
  Convert(Anchor("T:uk-bus_EntityDormantTruefalse", "x"));
  EXPECT_TRUE(state.BooleanFactTrue);
  EXPECT_NE(Convert(Anchor("uk-bus_EntityDormantTruefalse", "No")).find("booleanfalse"), std::string::npos);
  // Entries skips slot 0 of the register, so a reset leaves one empty entry there, not none; the
  // next fact then lands in slot 1.
  state.FactRegister.assign(1, FactEntry{});
  EXPECT_EQ(Convert(Anchor("uk-bus_EntityDormantTruefalse", "maybe")), "maybe");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"uk-bus:EntityDormantTruefalse|maybe|ValueError"}));
}

// A ratio is registered as filed like any other fact, so that the check of required
// facts finds the average number of employees.
TEST_F(ConverterTest, ARatioFactIsRegisteredAsFiled) {
  state.FactRegister.assign(1, FactEntry{});
  Convert(Anchor("uk-core_AverageNumberEmployeesDuringPeriod", "7"));
  // For a filed fact such as this the third field is its context id; for a refused one it is a
  // marker such as ValueError.
  EXPECT_EQ(Entries(), std::vector<std::string>{"uk-core:AverageNumberEmployeesDuringPeriod|7|FY31122023"});
  // The check gets a ui of its own so that its messages stay apart from the conversion's. It may
  // warn of other facts, as the register holds just this one; only a warning that names this
  // element counts.
  ScriptedConversionUi checkUi;
  for (const std::string& warning : checks::CheckForErrorsFRS102(
           state, checkUi, std::string(TAVORA_FIXTURES) + "/ixbrl/road/check-contexts.html"))
    EXPECT_EQ(warning.find("AverageNumberEmployeesDuringPeriod"), std::string::npos) << warning;
}

TEST_F(ConverterTest, ForeignCurrencyUnitIsWrittenOnce) {
  const std::string resources = state.ResourcesText;
  Convert(Anchor("uk-core_TurnoverRevenue", "1"));
  EXPECT_EQ(state.ResourcesText, resources);
  const std::string fact = Convert(Anchor("C-EUR:uk-core_TurnoverRevenue", "1"));
  EXPECT_NE(fact.find(" unitRef='EUR' "), std::string::npos) << fact;
  Convert(Anchor("C-EUR:uk-core_TurnoverRevenue", "2"));
  // Comparing the whole text with the snapshot proves that two EUR facts added one unit and
  // nothing else.
  EXPECT_EQ(state.ResourcesText,
            resources + "<xbrli:unit id='EUR'>\r\n<xbrli:measure>iso4217:EUR</xbrli:measure>\r\n</xbrli:unit>\r\n");
  // A code that is not three letters gives no fact and no unit.
  EXPECT_EQ(Convert(Anchor("C-EU:uk-core_TurnoverRevenue", "3")), "3");
  EXPECT_EQ(Entries().back(), "uk-core:TurnoverRevenue|3|ValueError");
}

// A fact already in the document, value and all, is filed once: the later anchor shows
// its text and records nothing. The same fact with another value is written and
// recorded, so that the check warns of the pair.
TEST_F(ConverterTest, AFactWrittenTwiceWithOneValueIsFiledOnce) {
  // The three anchors must be in one call, because ConvertAll clears WrittenFacts each time it
  // starts and a repeat in a second call would count as new. The first and third become facts and
  // the middle one falls back to its text.
  const std::string line = "<td>" + Anchor("uk-core_TurnoverRevenue", "1,234") + " " +
                           Anchor("uk-core_TurnoverRevenue", "1,234") + " " + Anchor("uk-core_TurnoverRevenue", "999") +
                           "</td>";
  const std::string converted = ConvertAll(line);
  EXPECT_EQ(converted.find("<a href"), std::string::npos) << converted;
  size_t facts = 0;
  for (size_t at = converted.find("name='uk-core:TurnoverRevenue'"); at != std::string::npos;
       at = converted.find("name='uk-core:TurnoverRevenue'", at + 1))
    ++facts;
  EXPECT_EQ(facts, 2u) << converted;
  EXPECT_NE(converted.find("</ix:nonFraction> 1,234 <ix:nonFraction"), std::string::npos) << converted;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"uk-core:TurnoverRevenue|1,234|FY31122023",
                                                 "uk-core:TurnoverRevenue|999|FY31122023"}));
}

TEST_F(ConverterTest, RegisterEntries) {
  // The register keeps the figure as shown apart from the pound sign: brackets and comma stay, so
  // "(1,234)" is recorded although the fact itself holds 1,234.
  Convert(Anchor("uk-core_TurnoverRevenue", "&#163;(1,234)"));
  Convert(Anchor("uk-core_BorrowingCostsPolicy", "Cost"));
  // AccountsType leaves two entries: first a DimensionError marker with the element in upper case,
  // then the filed fact with the taxonomy's spelling and its context id.
  Convert(Anchor("uk-bus_AccountsType", "Full"));
  Convert(Anchor("uk-core_DateAuthorisationFinancialStatementsForIssue", "1 January 2024"));
  Convert(Anchor("uk-core_ApplicableTaxRate", "5"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"uk-core:TurnoverRevenue|(1,234)|FY31122023",
                                                 "uk-core:BorrowingCostsPolicy|Cost|FY31122023",
                                                 "uk-bus:ACCOUNTSTYPE|Full|DimensionError",
                                                 "uk-bus:AccountsType|Full|FY31122023",
                                                 "uk-core:DateAuthorisationFinancialStatementsForIssue|1 January 2024|FY31122023",
                                                 "uk-core:ApplicableTaxRate|5|FY31122023"}));
}

TEST_F(ConverterTest, TextFacts) {
  EXPECT_EQ(Convert("<td>x " + Anchor("uk-core_BorrowingCostsPolicy", "Cost") + " y</td>"),
            "<td>x <ix:nonNumeric   contextRef='FY31122023' name='uk-core:BorrowingCostsPolicy'>Cost</ix:nonNumeric> y</td>");
  EXPECT_EQ(Convert(Anchor("uk-bus_AccountsType", "Full")),
            "<ix:nonNumeric   contextRef='FY31122023' name='uk-bus:AccountsType' format='ixt2:nocontent'>Full</ix:nonNumeric>");
  EXPECT_FALSE(state.PrincipalActivitiesTagged);
  Convert(Anchor("uk-bus_DescriptionPrincipalActivities", "Trade"));
  EXPECT_TRUE(state.PrincipalActivitiesTagged);
}

// A tagged value that cannot be written as its fact keeps its text and is listed in
// the Warnings window with that text, never lost without a word.
TEST_F(ConverterTest, AValueNotFiledIsListedByTheCheck) {
  // The signer cases need a known director. The name is kept in the state's director list, not
  // just in the register, so it survives the resets in the loop and serves the last case too.
  Convert(Anchor("uk-bus_NameEntityOfficer|BUS_DIRECTOR1", "J Patel"));
  // The entry is the single register entry expected, and the warning is the start of the first
  // warning. An element the taxonomy lacks is recorded in upper case as UnknownElement; a known
  // element keeps its own spelling, with ValueError for a value it cannot take and SignerError for
  // a name that is no director's.
  const struct {
    const char *tag, *shown, *entry, *warning;
  } cases[] = {
      {"D:C-EUR:S3:R3:dpl-core_Sales", "50", "dpl-core:SALES|50|UnknownElement",
       "The tag dpl-core:SALES is not in the taxonomy, so its value '50' is not filed."},
      // A name of the older taxonomies that no FRC release has.
      {"uk-bus_NameDirectorSigningAccounts", "B Brown", "uk-bus:NAMEDIRECTORSIGNINGACCOUNTS|B Brown|UnknownElement",
       "The tag uk-bus:NAMEDIRECTORSIGNINGACCOUNTS is not in the taxonomy, so its value 'B Brown' is not filed."},
      {"uk-core_DirectorSigningFinancialStatements", "B Brown",
       "uk-core:DirectorSigningFinancialStatements|B Brown|SignerError",
       "The tag uk-core:DirectorSigningFinancialStatements names 'B Brown', who is not a director"},
      {"uk-bus_ReportTitle", "Annual report", "uk-bus:ReportTitle|Annual report|ValueError",
       "The tag uk-bus:ReportTitle has the value 'Annual report', which cannot be written as its fact."},
      {"C-EU:uk-core_TurnoverRevenue", "5", "uk-core:TurnoverRevenue|5|ValueError",
       "The tag uk-core:TurnoverRevenue has the value '5', which cannot be written as its fact."},
  };
  for (const auto& c : cases) {
    state.FactRegister.assign(1, FactEntry{});
    EXPECT_EQ(Convert(Anchor(c.tag, c.shown)), c.shown) << c.tag;
    EXPECT_EQ(Entries(), std::vector<std::string>{c.entry}) << c.tag;
    ScriptedConversionUi checkUi;
    const auto warnings = checks::CheckForErrorsFRS102(
        state, checkUi, std::string(TAVORA_FIXTURES) + "/ixbrl/road/check-contexts.html");
    ASSERT_FALSE(warnings.empty()) << c.tag;
    EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
  }
  // A name that is a director's files the signer and warns of nothing.
  state.FactRegister.assign(1, FactEntry{});
  Convert(Anchor("uk-core_DirectorSigningFinancialStatements", "J Patel"));
  // A signer's entry differs from that of other facts: the value field holds the element's name
  // without its prefix, and the last field holds the director's name instead of a context id.
  EXPECT_EQ(Entries(), std::vector<std::string>{
                           "uk-core:DirectorSigningFinancialStatements|DirectorSigningFinancialStatements|J Patel"});
}

TEST_F(ConverterTest, DirectorsAndSigners) {
  EXPECT_EQ(Convert(Anchor("uk-bus_NameEntityOfficer|BUS_DIRECTOR1", "Jane Smith")),
            "<ix:nonNumeric   contextRef='BUS.DIRECTOR1' name='uk-bus:NameEntityOfficer'>Jane Smith</ix:nonNumeric>");
  // The same member again finds the context and adds no director.
  Convert(Anchor("uk-bus_NameEntityOfficer|BUS_DIRECTOR1", "Jane Smith"));
  // A dotted member: the director's key is not the context's id.
  EXPECT_EQ(Convert(Anchor("uk-bus_NameEntityOfficer|BUS.DIRECTOR2", "Ann Lee")),
            "<ix:nonNumeric   contextRef='BUS.DIRECTOR2' name='uk-bus:NameEntityOfficer'>Ann Lee</ix:nonNumeric>");
  ASSERT_EQ(state.DirectorCount, 2u);
  EXPECT_EQ(state.DirectorMembers[1], "BUS.DIRECTOR1");
  EXPECT_EQ(state.DirectorNames[1], "Jane Smith");
  // The dot in the tag's member is dropped for the key, giving BUSDIRECTOR2, while the context
  // keeps the id BUS.DIRECTOR2. Code that looks for a director's context must not take the key for
  // the id.
  EXPECT_EQ(state.DirectorMembers[2], "BUSDIRECTOR2");
  EXPECT_EQ(Count(state.ResourcesText, "<xbrli:context id=\"BUS.DIRECTOR1\">"), 1u);

  state.FactRegister.assign(1, FactEntry{});
  // Names are matched without regard to case. The line keeps JANE SMITH as typed, while the
  // register takes Jane Smith from the director list.
  EXPECT_EQ(Convert(Anchor("uk-core_DirectorSigningFinancialStatements", "JANE SMITH")), "JANE SMITH");
  EXPECT_EQ(Convert(Anchor("direp_DirectorSigningDirectorsReport", "Ann Lee")), "Ann Lee");
  EXPECT_EQ(Convert(Anchor("uk-direp_DirectorSigningDirectorsReport", "Ann Lee")), "Ann Lee ");
  // A signer fact is an empty hidden element: the person is told by its context, which carries the
  // officer's member, so a wrong contextRef would name a wrong signer.
  EXPECT_EQ(state.HiddenText,
            "<ix:nonNumeric contextRef='BUS.DIRECTOR1' name='uk-core:DirectorSigningFinancialStatements'></ix:nonNumeric>\r\n"
            "<ix:nonNumeric contextRef='BUS.DIRECTOR2' name='uk-direp:DirectorSigningDirectorsReport'></ix:nonNumeric>\r\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           "uk-core:DirectorSigningFinancialStatements|DirectorSigningFinancialStatements|Jane Smith",
                           // A namespace the taxonomy has no set for: the text stays, the check is told.
                           "direp:DIRECTORSIGNINGDIRECTORSREPORT|Ann Lee|UnknownElement",
                           "uk-direp:DirectorSigningDirectorsReport|DirectorSigningDirectorsReport|Ann Lee"}));
  EXPECT_TRUE(state.SigningDirectorWarning.empty());

  // Nobody of that name: the text stays, no signer is filed, and the check is told.
  const std::string hidden = state.HiddenText;
  EXPECT_EQ(Convert(Anchor("uk-core_DirectorSigningFinancialStatements", "Bob")), "Bob");
  EXPECT_EQ(state.HiddenText, hidden);
  ASSERT_EQ(Entries().size(), 4u);
  EXPECT_EQ(Entries()[3], "uk-core:DirectorSigningFinancialStatements|Bob|SignerError");
  EXPECT_EQ(state.SigningDirectorWarning,
            "The Tag DirectorSigningFinancialStatements is present but the value(Bob) its tagged as doesnt have a valid "
            "director defined in the xbrl. Valid Names are \r\nJane Smith,Ann Lee");
}

// No director is on record here. The member on the tag names the officer itself, so no match by
// name is needed: the visible text becomes a NameEntityOfficer fact, and the hidden signer fact
// uses the same BUS.COMPANYSECRETARY context.
TEST_F(ConverterTest, ASecretarySigningIsAlsoAnOfficerFact) {
  EXPECT_EQ(Convert(Anchor("uk-core_DirectorSigningFinancialStatements|BUS_COMPANYSECRETARY", "Sam Cole")),
            "<ix:nonNumeric   contextRef='BUS.COMPANYSECRETARY' name='uk-bus:NameEntityOfficer'>Sam Cole</ix:nonNumeric>");
  EXPECT_EQ(state.HiddenText,
            "<ix:nonNumeric contextRef='BUS.COMPANYSECRETARY' name='uk-core:DirectorSigningFinancialStatements'></ix:nonNumeric>\r\n");
  EXPECT_EQ(state.SecretaryCount, 1u);
  EXPECT_TRUE(state.SigningDirectorWarning.empty());
}

// When one anchor encloses another, a single call converts the outer one and leaves the inner for
// the next call, which is why Convert runs twice on the first line here.
TEST_F(ConverterTest, DoubledClose) {
  // A text fact encloses the inner anchor, which becomes a fact inside it.
  const std::string line = Anchor("uk-core_BorrowingCostsPolicy", Anchor("uk-core_TurnoverRevenue", "1,234"));
  const std::string once = Convert(line);
  EXPECT_EQ(once,
            "<ix:nonNumeric   contextRef='FY31122023' name='uk-core:BorrowingCostsPolicy'><a href=\"uk-core_TurnoverRevenue\">1,234</a>"
            "</ix:nonNumeric>");
  EXPECT_EQ(Convert(once),
            "<ix:nonNumeric   contextRef='FY31122023' name='uk-core:BorrowingCostsPolicy'><ix:nonFraction  contextRef='FY31122023' "
            "decimals='0' name='uk-core:TurnoverRevenue' unitRef='GBP' format='ixt2:numdotdecimal'>1,234</ix:nonFraction>"
            "</ix:nonNumeric>");

  // A numeric fact may not enclose another: it goes hidden with the same value.
  EXPECT_EQ(Convert("[" + Anchor("S3:uk-core_FixedAssets", Anchor("uk-core_TurnoverRevenue", "(1,234)")) + "]"),
            "[" + Anchor("uk-core_TurnoverRevenue", "(1,234)") + "]");
  // The hidden figure loses its brackets and carries no sign, since the outer tag has no M. The
  // scale and the context ending in A come from the outer tag, not from the inner one that stays
  // in the line.
  EXPECT_EQ(state.HiddenText,
            "<ix:nonFraction  contextRef='FY31122023A' scale='3' decimals='0' name='uk-core:FixedAssets' unitRef='GBP' "
            "format='ixt2:numdotdecimal'>1,234</ix:nonFraction>\r\n");

  // An outer tag without an element leaves the inner anchor closed.
  EXPECT_EQ(Convert(Anchor("uk-core_Nothing", Anchor("uk-core_TurnoverRevenue", "5"))), Anchor("uk-core_TurnoverRevenue", "5"));
  EXPECT_EQ(ConvertAll(Anchor("uk-core_AverageNumberEmployeesDuringPeriod", Anchor("uk-core_TurnoverRevenue", "5"))),
            "<ix:nonFraction  contextRef='FY31122023' decimals='0' name='uk-core:TurnoverRevenue' unitRef='GBP' "
            "format='ixt2:numdotdecimal'>5</ix:nonFraction>");
}

// A member that leads to no context refuses the whole fact: the text 5 stays and the register gets
// a DimensionError with the element. Filing the figure without its member would state it for the
// company as a whole.
TEST_F(ConverterTest, NoFactWithoutAContext) {
  struct Case {
    std::string tag, marker;
  };
  const Case cases[] = {
      {"uk-core_TurnoverRevenue|CORE_NOTHING", "uk-core:TurnoverRevenue|5|DimensionError"},
      {"uk-core_TurnoverRevenue|COUNTRIES_WALES", "uk-core:TurnoverRevenue|5|DimensionError"},
      {"uk-core_TurnoverRevenue|DIREP_POLITICALDONATIONS", "uk-core:TurnoverRevenue|5|DimensionError"},
      {"uk-core_TurnoverRevenue|A.1.S.X", "uk-core:TurnoverRevenue|5|DimensionError"},
      {"uk-core_TurnoverRevenue|DIRECTOR.3.S", "uk-core:TurnoverRevenue|5|DimensionError"},
      // Members are named as the taxonomy's tables store them; only the element of a
      // tag carries "uk-" in front.
      {"uk-core_TurnoverRevenue|uk-core_Abc", "uk-core:TurnoverRevenue|5|DimensionError"},
  };
  const std::string resources = state.ResourcesText;
  for (const Case& c : cases) {
    state.FactRegister.assign(1, FactEntry{});
    EXPECT_EQ(Convert(Anchor(c.tag, "5")), "5") << c.tag;
    EXPECT_EQ(Entries(), std::vector<std::string>{c.marker}) << c.tag;
  }
  EXPECT_EQ(state.ResourcesText, resources);
  // An upper index of 2 is what the fixture's base contexts leave in the registry, so no refused
  // member was registered for a later lookup to find.
  EXPECT_EQ(state.ContextRegistry.UpperIndex(), 2u);
}

TEST_F(ConverterTest, MemberShapes) {
  struct Case {
    std::string tag, context;
  };
  // How the ids come about: CORE_ABC becomes CORE.ABC, and FixedAssets, a balance, adds B for the
  // period's end. With two members the B stands after the first, giving CORE.ABCBCORE.DEF; a third
  // is left out of the id. In BUS_DIRECTOR.2.S the 2 is the position, S or E picks A for the start
  // or B for the end, and the underscore stays. Without a member FixedAssets uses FY31122023A, so
  // these letters do not carry over to the base ids.
  const Case cases[] = {
      {"uk-core_TurnoverRevenue|CORE_ABC", "CORE.ABC"},
      {"uk-core_FixedAssets|CORE_ABC", "CORE.ABCB"},
      {"uk-core_TurnoverRevenue|CORE_ABC|CORE_DEF|CORE_GHI", "CORE.ABCCORE.DEF"},
      {"uk-core_FixedAssets|CORE_ABC|CORE_DEF", "CORE.ABCBCORE.DEF"},
      {"uk-core_TurnoverRevenue|CORE.ABCSUB", "CORE.ABCSUB"},
      {"uk-core_FixedAssets|BUS_DIRECTOR.2.S", "BUS_DIRECTOR2A"},
      {"uk-core_FixedAssets|BUS_DIRECTOR.2.E", "BUS_DIRECTOR2B"},
      {"uk-core_TurnoverRevenue|STARTPERIOD", "SP01012023"},
      {"D:uk-core_TurnoverRevenue|DPL_WAGES", "DPL.WAGES"},
      {"D:uk-core_TurnoverRevenue|DPL.WAGES", "DPL.WAGES"},
      {"PY:uk-core_TurnoverRevenue|CORE_ABC", "PrevCORE.ABC"},
  };
  GivePreviousPeriod();
  for (const Case& c : cases) {
    const std::string fact = Convert(Anchor(c.tag, "5"));
    EXPECT_NE(fact.find("contextRef='" + c.context + "'"), std::string::npos) << c.tag << ": " << fact;
    // DPL_WAGES and DPL.WAGES lead to one id, so the second must find the context of the first; a
    // count of 2 would mean a duplicate id.
    EXPECT_EQ(Count(state.ResourcesText, "<xbrli:context id=\"" + c.context + "\">"), 1u) << c.tag;
  }
  // Each again: found, nothing more written.
  const std::string resources = state.ResourcesText;
  // The second round takes the path where the context already exists. Convert clears WrittenFacts,
  // so each tag is converted in full again and is not passed over as a repeat.
  for (const Case& c : cases) Convert(Anchor(c.tag, "5"));
  EXPECT_EQ(state.ResourcesText, resources);
}

TEST_F(ConverterTest, AnAnchorWithoutItsCloseKeepsItsTextAndTheLoopEnds) {
  // The broken opening has to leave the line, or the loop would find it again on each round. When
  // the opening is complete, the text after it stays; when its closing bracket is lacking too, the
  // rest of the line goes, leaving "a ".
  EXPECT_EQ(ConvertAll("a <a href=\"uk-core_TurnoverRevenue\">5 b"), "a 5 b");
  EXPECT_EQ(ConvertAll("a <a href=\"uk-core_TurnoverRevenue\""), "a ");
  EXPECT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(state.FactRegister.size(), 1u);
}

TEST_F(ConverterTest, AFailureIsShownWithItsTextAndEndsTheCall) {
  state.TaxonomyConnection->Close();
  // Caught by hand rather than with EXPECT_THROW, because the text of the error is compared with
  // the message shown; FAIL covers the case that nothing is thrown.
  try {
    Convert(Anchor("uk-core_TurnoverRevenue|CORE_ABC", "5"));
    FAIL();
  } catch (const core::AppError& e) {
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].prompt, e.text());
    EXPECT_FALSE(e.text().empty());
  }
  // A cycle in the definition tables is a failure too, not an endless walk.
  Conversion cycle;
  // This needs a conversion of its own, as the fixture's database is closed by now and would fail
  // before the walk could meet the cycle.
  EXPECT_THROW(cycle.Convert(Anchor("uk-core_TurnoverRevenue|CORE_LOOPA", "5")), core::AppError);
  EXPECT_EQ(cycle.ui.messages.size(), 1u);
}

}  // namespace
}  // namespace ixbrl::frs102
