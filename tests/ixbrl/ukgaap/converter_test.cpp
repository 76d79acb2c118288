// The UK-GAAP tag converter: the FRS 102 converter's steps with the older tags' sets,
// formats, booleans, fixed values, ratios, signers, tuples and the anchor trap.
#include "UkGaapFixture.h"
#include "core/Error.h"
#include "ixbrl/contexts/FactRegister.h"
#include "ixbrl/ukgaap/TagConverter.h"

namespace ixbrl::ukgaap {
namespace {

using testing::RunSql;
using testing::UkGaapTest;

std::string Anchor(const std::string& tag, const std::string& shown) {
  return "<a href=\"" + tag + "\">" + shown + "</a>";
}

class UkGaapConverterTest : public UkGaapTest {
 protected:
  UkGaapConverterTest() {
    state.ConversionCurrency = "GBP";
    state.FactRegister.resize(1);
  }
  // Each line is converted as the first of its document: a fact converted by an
  // earlier case would otherwise be filed once and shown as text here.
  std::string Convert(std::string line) {
    state.WrittenFacts.clear();
    converter.ConvertLine(line);
    return line;
  }
  bool Marked(const char* marker) const {
    for (const FactEntry& e : state.FactRegister)
      if (e.sdimension == marker) return true;
    return false;
  }
  UkGaapTagConverter converter{state, ui};
};

TEST_F(UkGaapConverterTest, FactsInTheOlderFormats) {
  struct Case {
    std::string line, expected;
  } const cases[] = {
      {Anchor("uk-gaap_TurnoverGrossOperatingRevenue", "(1,234)"),
       "(<ix:nonFraction  contextRef='FY31122023' decimals='0' name='uk-gaap:TurnoverGrossOperatingRevenue'"
       " unitRef='GBP' format='ixt:numcommadot'>1,234</ix:nonFraction>)"},
      {Anchor("uk-gaap_TurnoverGrossOperatingRevenue", "-"),
       "<ix:nonFraction  contextRef='FY31122023' decimals='0' name='uk-gaap:TurnoverGrossOperatingRevenue'"
       " unitRef='GBP' format='ixt:numdash'>-</ix:nonFraction>"},
      {Anchor("uk-gaap_NumberSharesAllotted", "1,000"),
       "<ix:nonFraction  contextRef='FY31122023A' decimals='0' name='uk-gaap:NumberSharesAllotted'"
       " unitRef='Shares'>1000</ix:nonFraction>"},
      // A fixed value stays out of the fact; with a doubled close the inner anchor ends
      // inside the ix:exclude, so the line stays well formed.
      {Anchor("uk-gaap_CountryIncorporationSubsidiary", "Prepared"),
       "<ix:nonNumeric   contextRef='FY31122023' name='uk-gaap:CountryIncorporationSubsidiary'>"
       "<ix:exclude>Prepared</ix:exclude></ix:nonNumeric>"},
      {"<a href=\"uk-gaap_CountryIncorporationSubsidiary\">By " +
           Anchor("uk-bus_EntityCurrentLegalOrRegisteredName", "Acme") + "</a>",
       "<ix:nonNumeric   contextRef='FY31122023' name='uk-gaap:CountryIncorporationSubsidiary'>"
       "<ix:exclude>By <ix:nonNumeric   contextRef='FY31122023' name='uk-bus:EntityCurrentLegalOrRegisteredName'>"
       "Acme</ix:nonNumeric></ix:exclude></ix:nonNumeric>"},
      // Decimals and percents: the number is the content, extras outside, decimals always.
      {Anchor("uk-gaap_AverageNumberEmployeesDuringPeriod", "7"),
       "<ix:nonFraction contextRef='FY31122023' unitRef='Pure' decimals='0'"
       " name='uk-gaap:AverageNumberEmployeesDuringPeriod'>7</ix:nonFraction>"},
      {Anchor("uk-gaap_AverageNumberEmployeesDuringPeriod", "0"),
       "<ix:nonFraction contextRef='FY31122023' unitRef='Pure' decimals='0'"
       " name='uk-gaap:AverageNumberEmployeesDuringPeriod'>0</ix:nonFraction>"},
      {Anchor("uk-gaap_CashHeldInPensionSchemePercentage", "25%"),
       "<ix:nonFraction contextRef='FY31122023A' unitRef='Pure' decimals='2' scale='-2'"
       " name='uk-gaap:CashHeldInPensionSchemePercentage'>25</ix:nonFraction>%"},
      {Anchor("uk-gaap_RepaymentDateSpecificBankLoan", "1 March 2025"),
       "<ix:nonNumeric   contextRef='FY31122023A' name='uk-gaap:RepaymentDateSpecificBankLoan' "
       "format='ixt:datelonguk' order='4' tupleRef='Tuple.1'>01 March 2025</ix:nonNumeric>"},
      // The older tags have no address kinds: the text before the blank is no prefix.
      {Anchor("Office uk-bus_EntityCurrentLegalOrRegisteredName", "Acme"),
       "<ix:nonNumeric   contextRef='FY31122023' name='uk-bus:EntityCurrentLegalOrRegisteredName'>Acme</ix:nonNumeric>"},
      // A tag that only a binding the document lacks could name keeps its text.
      {Anchor("D:dpl_Sales", "100"), "100"},
      {Anchor("T:uk-bus_EntityDormant", "true"), "true"},
  };
  for (const Case& c : cases) {
    state.TupleList.resize(1);
    EXPECT_EQ(Convert(c.line), c.expected) << c.line;
  }
  EXPECT_TRUE(state.PureUnitUsed);
  EXPECT_TRUE(state.SharesUnitUsed);
  EXPECT_TRUE(Marked(contexts::kMarkerValueError));  // the dpl anchor
}

// Ratios are registered as filed like every other fact, so that the checks see them.
TEST_F(UkGaapConverterTest, ARatioFactIsRegisteredAsFiled) {
  Convert(Anchor("uk-gaap_AverageNumberEmployeesDuringPeriod", "7"));
  ASSERT_EQ(state.FactRegister.size(), 2u);
  EXPECT_EQ(state.FactRegister[1].sName, "uk-gaap:AverageNumberEmployeesDuringPeriod");
  EXPECT_EQ(state.FactRegister[1].svalue, "7");
  EXPECT_EQ(state.FactRegister[1].sdimension, "FY31122023");
}

TEST_F(UkGaapConverterTest, BooleansGoHiddenAndOnlyYesOrNoIsAnAnswer) {
  const std::pair<std::string, std::string> cases[] = {
      {"TRUE", "true"}, {"Yes", "true"}, {"No", "false"}, {"FALSE", "false"}, {"maybe", ""}};
  for (const auto& [shown, value] : cases) {
    state.HiddenText.clear();
    EXPECT_EQ(Convert(Anchor("uk-bus_EntityDormant", shown)), shown);
    EXPECT_EQ(state.HiddenText,
              value.empty() ? ""
                            : "<ix:nonNumeric contextRef='FY31122023' name='uk-bus:EntityDormant'>" + value +
                                  "</ix:nonNumeric>\r\n")
        << shown;
  }
  EXPECT_TRUE(Marked(contexts::kMarkerValueError));
  // A boolean around another anchor leaves its "</a>" in the line, none in the fact.
  state.HiddenText.clear();
  EXPECT_EQ(Convert("<a href=\"uk-bus_EntityDormant\">" + Anchor("uk-gaap_OtherLoanNote", "No") + "</a>"),
            "<ix:nonNumeric   contextRef='FY31122023' name='uk-gaap:OtherLoanNote' order='5' "
            "tupleRef='Tuple.1'>No</ix:nonNumeric>");
}

TEST_F(UkGaapConverterTest, OtherTaxonomyTagsAreMarkedAndWrittenUnderTheBusinessPrefix) {
  EXPECT_EQ(Convert(Anchor("uk-core_EntityCurrentLegalOrRegisteredName", "Acme")),
            "<ix:nonNumeric   contextRef='FY31122023' name='uk-bus:EntityCurrentLegalOrRegisteredName'>"
            "Acme</ix:nonNumeric>");
  EXPECT_TRUE(state.Frs102TagInGaap);
  EXPECT_EQ(state.FactRegister[1].sName, "uk-core:ENTITYCURRENTLEGALORREGISTEREDNAME");
  EXPECT_EQ(state.FactRegister[1].sdimension, contexts::kMarkerError);
  EXPECT_EQ(Convert(Anchor("uk-accrep_NoSuchThing", "x")), "x");
}

// A tag whose element the sets lack keeps its text and is listed as not filed, unless
// the driver reads that anchor itself (period dates, registered number, dormancy,
// trading, cash-flow exemption): none of those is in the fixture's sets.
TEST_F(UkGaapConverterTest, AnUnknownElementIsListedUnlessTheDriverReadsItsAnchor) {
  struct Case {
    std::string tag, shown;
    std::string listed;  // the register's name for the value, empty for silence
  } const cases[] = {
      {"uk-gaap_NoSuchElement", "12", "uk-gaap:NOSUCHELEMENT"},
      {"uk-bus_NoSuchElement", "text", "uk-bus:NOSUCHELEMENT"},
      {"PY:uk-gaap_NoSuchElement", "(3)", "uk-gaap:NOSUCHELEMENT"},
      // A boolean prefix of the newer tags: "t" is read as the namespace.
      {"T:uk-bus_NameEntityOfficer", "true", "t:UK-BUS"},
      // Trading by the older name only: the driver reads "uk-bus_EntityTrading".
      {"uk-gaap_EntityTrading", "Yes", "uk-gaap:ENTITYTRADING"},
      {"uk-bus_StartDateForPeriodCoveredByReport", "1 January 2023", ""},
      {"uk-bus_EndDateForPeriodCoveredByReport", "31 December 2023", ""},
      {"PY:uk-bus_StartDateForPeriodCoveredByReport", "01/01/2022", ""},
      {"PY:uk-bus_EndDateForPeriodCoveredByReport", "31/12/2022", ""},
      {"uk-bus_UKCompaniesHouseRegisteredNumber", "01234567", ""},
      {"uk-bus_EntityTrading", "Yes", ""},
      {"T:uk-bus_EntityDormant", "true", ""},
      {"uk-gaap_CompanyExemptFromPreparingCashFlowStatementUnderFRS1", "Yes", ""},
  };
  for (const Case& c : cases) {
    state.FactRegister.resize(1);
    EXPECT_EQ(Convert(Anchor(c.tag, c.shown)), c.shown) << c.tag;
    if (c.listed.empty()) {
      EXPECT_EQ(state.FactRegister.size(), 1u) << c.tag;
      continue;
    }
    ASSERT_EQ(state.FactRegister.size(), 2u) << c.tag;
    EXPECT_EQ(state.FactRegister[1].sName, c.listed);
    EXPECT_EQ(state.FactRegister[1].svalue, c.shown);
    EXPECT_EQ(state.FactRegister[1].sdimension, contexts::kMarkerUnknownElement) << c.tag;
  }
  // Another taxonomy's tag is listed once, as that taxonomy's.
  state.FactRegister.resize(1);
  EXPECT_EQ(Convert(Anchor("uk-accrep_NoSuchThing", "x")), "x");
  ASSERT_EQ(state.FactRegister.size(), 2u);
  EXPECT_EQ(state.FactRegister[1].sdimension, contexts::kMarkerError);
}

TEST_F(UkGaapConverterTest, AuditorsReportFactsCarryTheAuditorsMember) {
  const std::string fact = Convert(Anchor("uk-aurep_NameSeniorStatutoryAuditor", "J Smith"));
  EXPECT_NE(fact.find("contextRef='UK-BUS.ENTITYACCOUNTANTSORAUDITORS'"), std::string::npos) << fact;
  EXPECT_NE(state.ResourcesText.find(
                "dimension=\"uk-bus:ThirdPartyAgentTypeDimension\">uk-bus:EntityAccountantsOrAuditors<"),
            std::string::npos);
}

TEST_F(UkGaapConverterTest, SignersBecomeOfficerFactsInTheDirectorsContext) {
  // The director's own name fact, shape 6c: his member entry is his context's id.
  const std::string name = Convert(Anchor("uk-bus_EntityCurrentLegalOrRegisteredName.uk-bus_Director1", "Ann Lee"));
  ASSERT_EQ(state.DirectorCount, 1u);
  const std::string id = state.DirectorMembers[1];
  EXPECT_NE(name.find("contextRef='" + id + "'"), std::string::npos) << name;
  EXPECT_TRUE(state.ContextRegistry.IsWritten(id));

  // ABBR accounts sign the same way.
  state.GaapAbbreviated = true;
  EXPECT_EQ(Convert(Anchor("uk-direp_DirectorSigningReport", "ANN LEE")),
            "<ix:nonNumeric   contextRef='" + id + "' name='uk-bus:NameEntityOfficer'>ANN LEE</ix:nonNumeric>");
  EXPECT_EQ(state.HiddenText, "<ix:nonNumeric contextRef='" + id +
                                  "' name='uk-direp:DirectorSigningReport'></ix:nonNumeric>\r\n");
  // No director of that name: the text stays and the warning names the valid ones.
  EXPECT_EQ(Convert(Anchor("uk-direp_DirectorSigningReport", "")), "");
  EXPECT_EQ(state.DirectorReportWarning,
            "The Tag DirectorSigningReport is present but the value() its tagged as doesnt have a valid "
            "director defined in the xbrl. Valid Names are \r\nAnn Lee");
}

TEST_F(UkGaapConverterTest, TupleMembersTakeTheirRankAndATupleIsMadeWithItsFirstWrittenFact) {
  // A member whose anchor writes no fact (a date that is no date) makes no tuple.
  EXPECT_EQ(Convert(Anchor("uk-gaap_RepaymentDateSpecificBankLoan", "soon")), "soon");
  EXPECT_EQ(state.TupleList.size(), 1u);
  const std::string first = Convert(Anchor("uk-gaap_AmountSpecificBankLoan!1", "500"));
  EXPECT_NE(first.find(" order='2' tupleRef='Tuple.1'"), std::string::npos) << first;
  // Unlisted members follow the listed ranks; another instance is another tuple.
  EXPECT_NE(Convert(Anchor("uk-gaap_OtherLoanNote!1", "a")).find(" order='5' tupleRef='Tuple.1'"),
            std::string::npos);
  EXPECT_NE(Convert(Anchor("uk-gaap_OtherLoanNote!1", "b")).find(" order='6' tupleRef='Tuple.1'"),
            std::string::npos);
  EXPECT_NE(Convert(Anchor("uk-gaap_AmountSpecificBankLoan!2", "9")).find("tupleRef='Tuple.2'"),
            std::string::npos);
  // Directors' report tuples compare without regard to case.
  const std::string gift = Convert(Anchor("uk-direp_DescriptionPurposeSpecificCharitableDonation", "Gift"));
  EXPECT_NE(gift.find(" order='1' tupleRef='Tuple.3'"), std::string::npos) << gift;
  EXPECT_EQ(state.HiddenText,
            "<ix:tuple name='uk-gaap:BankLoansGrouping' tupleID='Tuple.1'/>\r\n"
            "<ix:tuple name='uk-gaap:BankLoansGrouping' tupleID='Tuple.2'/>\r\n"
            "<ix:tuple name='uk-direp:SpecificCharitableDonationGrouping' tupleID='Tuple.3'/>\r\n");
  // A group without its row: an ordinary fact.
  EXPECT_EQ(Convert(Anchor("uk-gaap_Orphan", "x")),
            "<ix:nonNumeric   contextRef='FY31122023' name='uk-gaap:Orphan'>x</ix:nonNumeric>");
  EXPECT_EQ(state.FactRegister.back().stuple, "");
}

// Answers the error report from a list, running a hook first.
class TrapScript {
 public:
  std::vector<AnchorAnswer> answers;
  std::vector<std::string> errors;
  AnchorAnswer operator()(const core::AppError& e) {
    errors.push_back(e.text());
    const AnchorAnswer a = answers.at(errors.size() - 1);
    return a;
  }
};

TEST_F(UkGaapConverterTest, AFailedAnchorIsRetriedIgnoredOrAborted) {
  RunSql(tagPath, "DROP TABLE Tupledir;");
  Reopen();
  TrapScript script;
  script.answers = {AnchorAnswer::Ignore, AnchorAnswer::Abort};
  UkGaapTagConverter trapped(state, ui, std::ref(script));
  const std::string donation = Anchor("uk-direp_AmountSpecificCharitableDonation", "50");
  std::string line = "<td>" + donation + "</td>";
  trapped.ConvertLine(line);
  EXPECT_EQ(line, "<td>50</td>");
  EXPECT_TRUE(Marked(contexts::kMarkerValueError));
  line = donation;
  EXPECT_THROW(trapped.ConvertLine(line), core::AppError);
  EXPECT_EQ(script.errors.size(), 2u);
}

TEST_F(UkGaapConverterTest, RetryConvertsTheAnchorOnceItsTableIsBack) {
  RunSql(tagPath, "ALTER TABLE Tupledir RENAME TO Gone;");
  Reopen();
  int asked = 0;
  UkGaapTagConverter trapped(state, ui, [&](const core::AppError&) {
    ++asked;
    RunSql(tagPath, "ALTER TABLE Gone RENAME TO Tupledir;");
    return AnchorAnswer::Retry;
  });
  std::string line = Anchor("uk-direp_AmountSpecificCharitableDonation", "50");
  trapped.ConvertLine(line);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(line.find(" order='2' tupleRef='Tuple.1'"), std::string::npos) << line;
}

}  // namespace
}  // namespace ixbrl::ukgaap
