// The UK-GAAP fact rules: auditors' member, element sets and prefixes, formats,
// booleans, fixed values and decimal and percent facts.
#include <gtest/gtest.h>

#include "ixbrl/ukgaap/FactRules.h"

namespace ixbrl::ukgaap {
namespace {

// What counts is uk-aurep anywhere in the tag, as the third row shows, where it stands in a later
// part. A tag that already ends in the auditors' member comes back unchanged, so applying the rule
// twice is harmless.
TEST(UkGaapFactRules, AuditorsMemberIsAppendedOnceAsTheLastPart) {
  const std::pair<std::string, std::string> cases[] = {
      {"UK-AUREP:OPINION", "UK-AUREP:OPINION:UK-BUS_ENTITYACCOUNTANTSORAUDITORS"},
      {"UK-AUREP:OPINION:UK-BUS_ENTITYACCOUNTANTSORAUDITORS", "UK-AUREP:OPINION:UK-BUS_ENTITYACCOUNTANTSORAUDITORS"},
      {"UK-GAAP:ABC:UK-AUREP_X", "UK-GAAP:ABC:UK-AUREP_X:UK-BUS_ENTITYACCOUNTANTSORAUDITORS"},
      {"UK-GAAP:ABC", "UK-GAAP:ABC"},
  };
  for (const auto& [tag, expected] : cases) EXPECT_EQ(WithAuditorsMember(tag), expected) << tag;
}

// An unknown namespace such as "t" falls back to the business set just as uk-core does, but
// without the other-taxonomy mark. The detailed profit-and-loss namespace gets neither a set nor a
// prefix, so an empty prefix means there is no name to write.
TEST(UkGaapFactRules, NamespacesChooseTheirSetAndABoundPrefix) {
  struct Case {
    std::string ns;
    ElementSet set;
    bool tuples;
    TupleSet tupleSet;
    bool other;
    std::string prefix;
  } cases[] = {
      {"uk-gaap", ElementSet::GAAP, true, TupleSet::Gaap, false, "uk-gaap"},
      {"uk-direp", ElementSet::DIR, true, TupleSet::Dir, false, "uk-direp"},
      {"uk-aurep", ElementSet::Au, false, TupleSet::Gaap, false, "uk-aurep"},
      {"uk-bus", ElementSet::BUS, false, TupleSet::Gaap, false, "uk-bus"},
      // FRS 102 tags and anything else found in the business set are written as uk-bus.
      {"uk-core", ElementSet::BUS, false, TupleSet::Gaap, true, "uk-bus"},
      {"uk-accrep", ElementSet::BUS, false, TupleSet::Gaap, true, "uk-bus"},
      {"t", ElementSet::BUS, false, TupleSet::Gaap, false, "uk-bus"},
      {"dpl", ElementSet::None, false, TupleSet::Gaap, false, ""},
  };
  for (const Case& c : cases) {
    const SetChoice choice = ChooseElementSet(c.ns);
    EXPECT_EQ(choice.set, c.set) << c.ns;
    EXPECT_EQ(choice.tuples, c.tuples) << c.ns;
    // Where a namespace has no tuples the tupleSet column is only a filler, so it is not compared.
    if (c.tuples) {
      EXPECT_EQ(choice.tupleSet, c.tupleSet) << c.ns;
    }
    EXPECT_EQ(choice.otherTaxonomy, c.other) << c.ns;
    EXPECT_EQ(choice.prefix, c.prefix) << c.ns;
  }
  // The spaces around a lone dash do not stop it being read as a dash, and brackets round a figure
  // do not change its format.
  EXPECT_EQ(NumericFormat(" - "), "ixt:numdash");
  EXPECT_EQ(NumericFormat("(1,234)"), "ixt:numcommadot");
}

// Case and surrounding spaces are ignored. Text that is neither answer, the empty string included,
// gives no value rather than false, so a caller can tell "No" from something it could not read.
TEST(UkGaapFactRules, BooleansReadYesAndNoAndKeepAnyOtherText) {
  const std::pair<std::string, std::optional<bool>> cases[] = {
      {"TRUE", true}, {" Yes ", true}, {"No", false}, {"false", false}, {"maybe", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [shown, value] : cases) EXPECT_EQ(BooleanValue(shown), value) << shown;
  EXPECT_EQ(HiddenBooleanFact("FY31122023", "uk-bus:EntityDormant", false),
            "<ix:nonNumeric contextRef='FY31122023' name='uk-bus:EntityDormant'>false</ix:nonNumeric>\r\n");
}

// The last argument says the shown text still has an open anchor. Its closing tag is then written
// before the exclude ends, which keeps the elements properly nested. The tuple attributes are
// inserted as given, so they must bring their own leading space.
TEST(UkGaapFactRules, FixedValuesCloseTheInnerAnchorInsideTheExclude) {
  EXPECT_EQ(FixedFact("FY31122023", "uk-gaap:StatementThatAccountsHaveBeenPrepared", "", "Prepared", false),
            "<ix:nonNumeric contextRef='FY31122023' name='uk-gaap:StatementThatAccountsHaveBeenPrepared'>"
            "<ix:exclude>Prepared</ix:exclude></ix:nonNumeric>");
  EXPECT_EQ(FixedFact("FY31122023", "uk-gaap:X", " order='1' tupleRef='Tuple.2'", "<a href=\"uk-bus:Y\">Y", true),
            "<ix:nonNumeric contextRef='FY31122023' name='uk-gaap:X' order='1' tupleRef='Tuple.2'>"
            "<ix:exclude><a href=\"uk-bus:Y\">Y</a></ix:exclude></ix:nonNumeric>");
}

// The flag in each input marks a percentage. Its shown number is scaled by -2, so 25% reports
// 0.25, and decimals counts the places of that scaled value: one shown place in 12.5 plus two
// makes 3, for 0.125. A minus or brackets stay visible outside the element, while sign='-' carries
// the negative and the content is the bare figure.
TEST(UkGaapFactRules, DecimalAndPercentFactsHoldAPlainNumber) {
  const std::string head = "<ix:nonFraction contextRef='FY31122023' unitRef='Pure' ";
  const std::string name = " name='uk-gaap:X'>";
  const std::pair<std::pair<std::string, bool>, std::string> cases[] = {
      // Seven employees stay seven: no scale on a decimal item, decimals always written.
      {{"7", false}, head + "decimals='0'" + name + "7</ix:nonFraction>"},
      {{"0", false}, head + "decimals='0'" + name + "0</ix:nonFraction>"},
      {{"5.25", false}, head + "decimals='2'" + name + "5.25</ix:nonFraction>"},
      {{"1,250", false}, head + "decimals='0' format='ixt:numcommadot'" + name + "1,250</ix:nonFraction>"},
      {{"25%", true}, head + "decimals='2' scale='-2'" + name + "25</ix:nonFraction>%"},
      {{"12.5 %", true}, head + "decimals='3' scale='-2'" + name + "12.5</ix:nonFraction> %"},
      {{"-3", false}, "-" + head + "decimals='0' sign='-'" + name + "3</ix:nonFraction>"},
      {{"(4%)", true}, "(" + head + "decimals='2' scale='-2' sign='-'" + name + "4</ix:nonFraction>%)"},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(PureFact("FY31122023", "uk-gaap:X", "", input.first, input.second), expected) << input.first;
  // Text that is no number yields no fact at all, rather than a zero or an empty element.
  EXPECT_EQ(PureFact("FY31122023", "uk-gaap:X", "", "n/a", false), std::nullopt);
}

}  // namespace
}  // namespace ixbrl::ukgaap
