/*
 * These tests pin the exact strings produced for figures and for the rounding marks added to tags.
 * Pence texts are plain two-decimal numbers, while rounded texts use separators, brackets for
 * negatives and a dash for nil. The rounding tests first build a part from two factors, then
 * append it either to a whole tag string or to the one tag that belongs to a bracket in the
 * description.
 */
#include <gtest/gtest.h>

#include "core/Encoding.h"
#include "formatting/FigureText.h"

namespace formatting {
namespace {

TEST(PenceText, Cases) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {
      {234.5, "234.50"}, {-0.01, "-0.01"}, {0, "0.00"},       {0.05, "0.05"},
      {-1234.5, "-1234.50"}, {1234567.891, "1234567.89"}, {-0.001, "0.00"}, {12.345, "12.34"},
  };
  for (const Case& c : cases) EXPECT_EQ(PenceText(c.amount), c.text) << c.amount;
}

// Positive and nil texts end in a blank where a negative has its closing bracket, which keeps the
// digits in line. Halves go away from zero: 0.5 gives "1 " and -0.5 gives "(1)".
TEST(RoundedText, FactorOne) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {
      {0.5, "1 "},         {-0.5, "(1)"},           {0.49, "- "},          {0, "- "},
      {1234, "1,234 "},    {-1234567, "(1,234,567)"}, {999, "999 "},     {1234567890, "1,234,567,890 "},
      // Above twelve digits no further separators.
      {1234567890123.0, "1234,567,890,123 "},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundedText(c.amount, 1), c.text) << c.amount;
}

TEST(RoundedText, DecimalFactors) {
  EXPECT_EQ(RoundedText(1234.5, 10), "1,234.5 ");
  EXPECT_EQ(RoundedText(-1234.5, 10), "(1,234.5)");
  EXPECT_EQ(RoundedText(0, 10), "- ");
  EXPECT_EQ(RoundedText(4.6, 10), "4.6 ");
  EXPECT_EQ(RoundedText(0.25, 100), "0.25 ");
  EXPECT_EQ(RoundedText(0, 100), "- ");
  // At factor 10 the half goes up, 1234.45 to 1,234.5.
  EXPECT_EQ(RoundedText(1234.45, 10), "1,234.5 ");
}

TEST(TagRounding, PartsAndAppending) {
  // The digit after S is the power of ten in the first factor, and the digit after R is that power
  // less the decimals of the second: 1000 and 10 give S3 and 3 - 1 = R2. With a first factor of 1
  // just the decimals remain, as D2 for 100.
  EXPECT_EQ(TagRoundingPart(1000, 1), "#R=S3:R3:");
  EXPECT_EQ(TagRoundingPart(1, 100), "#R=D2:");
  EXPECT_EQ(TagRoundingPart(1000, 10), "#R=S3:R2:");
  EXPECT_EQ(TagRoundingPart(1, 1), "");

  std::string tags = "uk-gaap:Turnover#C=1";
  AppendRoundingPart(tags, "#R=S3:R3:");
  EXPECT_EQ(tags, "uk-gaap:Turnover#C=1#R=S3:R3:");
  AppendRoundingPart(tags, "#R=S3:R3:");  // a second forming adds nothing
  EXPECT_EQ(tags, "uk-gaap:Turnover#C=1#R=S3:R3:");
}

TEST(TagRounding, BracketInDescriptionGoesToItsSegmentsTag) {
  const std::string n(1, core::kNotSign);
  // Text "Profit #one [+C1] #two x": the bracket lies in the segment after the first "#".
  std::string text = "Profit #one [+C1] #two x";
  // The tags are joined by the not sign, one for each "#" segment of the text, so the first tag
  // goes with "#one".
  std::string tags = "a:One" + n + "a:Two";
  AppendRoundingPartAtBracket(tags, text, text.find('['), "#R=S3:R3:");
  EXPECT_EQ(tags, "a:One#R=S3:R3:" + n + "a:Two");
  // Before the first "#": no tag changes.
  std::string before = "[+C1] #one #two";
  std::string tags2 = "a:One" + n + "a:Two";
  AppendRoundingPartAtBracket(tags2, before, 0, "#R=S3:R3:");
  EXPECT_EQ(tags2, "a:One" + n + "a:Two");
}

}  // namespace
}  // namespace formatting
