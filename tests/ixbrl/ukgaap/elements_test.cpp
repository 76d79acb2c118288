// The five element sets: read once, found by name in any letter case, first row wins.
#include "UkGaapFixture.h"
#include "core/Error.h"
#include "ixbrl/ukgaap/ElementSets.h"

namespace ixbrl::ukgaap {
namespace {

using testing::UkGaapTest;

// Each lookup goes from a name in some letter case to the stored spelling, then the stored type
// goes through KindOfType to the fact kind. A tupleId of 0 stands for an element outside any tuple
// group; the loan rows expect 7, the donation row 3.
TEST_F(UkGaapTest, ElementSetsFindTheStoredSpellingTypeAndTupleGroup) {
  // A second row for an element the fixture already holds, differing in letter case and type. If
  // it won, the first case below would get the upper-case tag and a Text kind instead of Numeric.
  testing::RunSql(tagPath, "INSERT INTO MinTaggingGAAP VALUES ('TURNOVERGROSSOPERATINGREVENUE', 'String', 'instant', '');");
  Reopen();
  const UkElementSets sets(state);
  struct Case {
    ElementSet set;
    std::string element;
    std::string tag;
    FactKind kind;
    int64_t tupleId;
  } cases[] = {
      {ElementSet::GAAP, "TURNOVERGROSSOPERATINGREVENUE", "TurnoverGrossOperatingRevenue", FactKind::Numeric, 0},
      {ElementSet::GAAP, "averagenumberemployeesduringperiod", "AverageNumberEmployeesDuringPeriod", FactKind::Ratio, 0},
      {ElementSet::GAAP, "AMOUNTSPECIFICBANKLOAN", "AmountSpecificBankLoan", FactKind::Numeric, 7},
      {ElementSet::GAAP, "NUMBERSHARESALLOTTED", "NumberSharesAllotted", FactKind::Numeric, 0},
      {ElementSet::GAAP, "STATEMENTONBASISMEASUREMENTPREPARATIONACCOUNTS",
       "StatementOnBasisMeasurementPreparationAccounts", FactKind::Text, 0},
      {ElementSet::GAAP, "COUNTRYINCORPORATIONSUBSIDIARY", "CountryIncorporationSubsidiary", FactKind::Fixed, 0},
      {ElementSet::GAAP, "REPAYMENTDATESPECIFICBANKLOAN", "RepaymentDateSpecificBankLoan", FactKind::Date, 7},
      {ElementSet::BUS, "ENTITYDORMANT", "EntityDormant", FactKind::Boolean, 0},
      {ElementSet::BUS, "DOMAIN", "Domain", FactKind::Other, 0},
      {ElementSet::DIR, "AMOUNTSPECIFICCHARITABLEDONATION", "AmountSpecificCharitableDonation", FactKind::Numeric, 3},
      {ElementSet::Au, "NAMESENIORSTATUTORYAUDITOR", "NameSeniorStatutoryAuditor", FactKind::Text, 0},
  };
  for (const Case& c : cases) {
    const auto found = sets.Find(c.set, c.element);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(found) << c.element;
    EXPECT_EQ(found->tag, c.tag);
    EXPECT_EQ(KindOfType(found->type), c.kind) << c.element;
    EXPECT_EQ(found->tupleId, c.tupleId) << c.element;
  }
  // A lookup stays within the set it is given: the turnover element is found under GAAP above but
  // not under BUS.
  EXPECT_FALSE(sets.Find(ElementSet::BUS, "TURNOVERGROSSOPERATINGREVENUE"));
  EXPECT_FALSE(sets.Find(ElementSet::None, "SALES"));
  EXPECT_TRUE(sets.FindDetailed("sales"));
  EXPECT_EQ(KindOfType("PERCENT"), FactKind::Ratio);

  // A missing table has to fail when the sets are built, not pass as an empty set whose lookups
  // find nothing.
  testing::RunSql(tagPath, "DROP TABLE MinTaggingAu;");
  Reopen();
  // The braces matter: with round brackets the statement would declare a new variable called state
  // instead of building the sets from the fixture's.
  EXPECT_THROW(UkElementSets{state}, core::AppError);
}

}  // namespace
}  // namespace ixbrl::ukgaap
