// Tuple numbering: which ix:tuple a fact joins, its order there, and when the tuple is
// written.
#include <set>

#include "UkGaapFixture.h"
#include "ixbrl/Tavora.h"
#include "core/Error.h"
#include "ixbrl/ukgaap/Tuples.h"

namespace ixbrl::ukgaap {
namespace {

using testing::UkGaapTest;

class TupleTest : public UkGaapTest {
 protected:
  TupleTest() { numbering.AddAuthorTuple(); }
  // Places a fact and writes it; its attributes.
  std::string Write(TupleSet set, int64_t group, const std::string& element, int instance,
                    const std::string& member = "") {
    const TuplePlacement p = numbering.Place(set, group, element, instance, member);
    numbering.Commit(p);
    return p.attributes;
  }
  TupleNumbering numbering{state};
};

TEST_F(TupleTest, LoansAndDonationsTakeTheirListedRanksAndNewTuplesFollowTheAuthor) {
  struct Case {
    TupleSet set;
    int64_t group;
    std::string element;
    int instance;
    std::string member;
    std::string attributes;
  } cases[] = {
      // First loan: a new tuple after the author's, members at their schema ranks.
      {TupleSet::Gaap, 7, "AmountSpecificBankLoan", 1, "", " order='2' tupleRef='Tuple.2'"},
      {TupleSet::Gaap, 7, "DescriptionSpecificBankLoan", 1, "", " order='1' tupleRef='Tuple.2'"},
      // An unlisted member goes above the listed ranks, then above the orders used.
      {TupleSet::Gaap, 7, "OtherLoanNote", 1, "", " order='5' tupleRef='Tuple.2'"},
      {TupleSet::Gaap, 7, "OtherLoanNote", 1, "", " order='6' tupleRef='Tuple.2'"},
      // A listed rank already taken in the tuple does not give a second fact the same order.
      {TupleSet::Gaap, 7, "AmountSpecificBankLoan", 1, "", " order='7' tupleRef='Tuple.2'"},
      // Second loan, and the same loan under another first member: tuples of their own.
      {TupleSet::Gaap, 7, "RepaymentDateSpecificBankLoan", 2, "", " order='4' tupleRef='Tuple.3'"},
      {TupleSet::Gaap, 7, "AmountSpecificBankLoan", 1, "UK-GAAP.BUSINESSSEGMENT1",
       " order='2' tupleRef='Tuple.4'"},
      // GAAP tuples compare exactly: another letter case is another tuple.
      {TupleSet::Gaap, 7, "AmountSpecificBankLoan", 1, "uk-gaap.businesssegment1",
       " order='2' tupleRef='Tuple.5'"},
      // Donations: the directors' report tables compare without regard to case.
      {TupleSet::Dir, 3, "DescriptionPurposeSpecificCharitableDonation", 1, "x",
       " order='1' tupleRef='Tuple.6'"},
      {TupleSet::Dir, 3, "AMOUNTSPECIFICCHARITABLEDONATION", 1, "X", " order='2' tupleRef='Tuple.6'"},
      {TupleSet::Dir, 3, "AmountSpecificCharitableDonation", 2, "", " order='2' tupleRef='Tuple.7'"},
      // Not in a tuple, or a group without its row: no attributes, no tuple.
      {TupleSet::Gaap, 0, "TurnoverGrossOperatingRevenue", 0, "", ""},
      {TupleSet::Gaap, 99, "Orphan", 1, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Write(c.set, c.group, c.element, c.instance, c.member), c.attributes) << c.element << " " << c.member;

  EXPECT_EQ(state.HiddenText,
            "<ix:tuple name='uk-bus:XBRLDocumentAuthorGrouping' tupleID='Tuple.1'/>\r\n"
            "<ix:tuple name='uk-gaap:BankLoansGrouping' tupleID='Tuple.2'/>\r\n"
            "<ix:tuple name='uk-gaap:BankLoansGrouping' tupleID='Tuple.3'/>\r\n"
            "<ix:tuple name='uk-gaap:BankLoansGrouping' tupleID='Tuple.4'/>\r\n"
            "<ix:tuple name='uk-gaap:BankLoansGrouping' tupleID='Tuple.5'/>\r\n"
            "<ix:tuple name='uk-direp:SpecificCharitableDonationGrouping' tupleID='Tuple.6'/>\r\n"
            "<ix:tuple name='uk-direp:SpecificCharitableDonationGrouping' tupleID='Tuple.7'/>\r\n");
  ASSERT_EQ(state.TupleList.size(), 8u);
  EXPECT_EQ(state.TupleList[2].sTupleName, "BankLoansGrouping1");
  EXPECT_EQ(state.TupleList[2].iNumber, 5);
  EXPECT_EQ(state.TupleList[4].sContext, "UK-GAAP.BUSINESSSEGMENT1");
  EXPECT_EQ(state.TupleList[6].iNumber, 2);
}

TEST_F(TupleTest, ATupleIsMadeOnlyWithItsFirstWrittenFact) {
  // A placement whose fact is never written leaves nothing behind.
  const TuplePlacement dropped = numbering.Place(TupleSet::Gaap, 7, "AmountSpecificBankLoan", 1, "");
  EXPECT_EQ(dropped.tupleRef, "Tuple.2");
  EXPECT_EQ(state.TupleList.size(), 2u);
  EXPECT_EQ(state.HiddenText.find("BankLoansGrouping"), std::string::npos);
  // The next tuple written takes the number the dropped one would have had.
  EXPECT_EQ(Write(TupleSet::Dir, 3, "AmountSpecificCharitableDonation", 1), " order='2' tupleRef='Tuple.2'");
  // Orders within one tuple stay unique however the members arrive.
  std::set<std::string> seen;
  for (int i = 0; i < 6; ++i)
    for (const char* element : {"DescriptionSpecificBankLoan", "OtherLoanNote"})
      EXPECT_TRUE(seen.insert(Write(TupleSet::Gaap, 7, element, 9)).second) << element << " " << i;
}

TEST_F(TupleTest, OrderLookupsReadTheGroupsMembersByRefno) {
  EXPECT_EQ(RankOf(TupleMembers(state, TupleSet::Gaap, 7), "RepaymentDateSpecificBankLoan", 9), 4);
  EXPECT_EQ(RankOf(TupleMembers(state, TupleSet::Gaap, 7), "Nothing", 9), 9);
  EXPECT_EQ(state.SqlText, "SELECT [refno], [Tuple] FROM [Tuplegaap] WHERE [GroupID] = ? ORDER BY [refno]");
  Tavora tavora(ui);
  int16_t group = 3, fallback = 6;
  // Without the tag database the public lookup fails as an unopened database does.
  EXPECT_THROW(tavora.GetTupleOrderDir("AmountSpecificCharitableDonation", group, fallback),
               core::AppError);
}

}  // namespace
}  // namespace ixbrl::ukgaap
