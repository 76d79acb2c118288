#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/Numbers.h"

namespace core {
namespace {

struct AmountCase {
  double amount;
  const char* text;
};

TEST(AmountText, RightAlignedPencePrecision) {
  const AmountCase cases[] = {
      {0, "       0.00"},      {0.05, "       0.05"},  {-0.05, "      -0.05"},
      {0.12, "       0.12"},   {-0.12, "      -0.12"},  {12.5, "      12.50"},
      {-12.5, "     -12.50"},  {12.3495, "      12.35"}, {12.348, "      12.34"},
      {1234567.89, " 1234567.89"}, {99999999.99, "99999999.99"}, {-9999999.99, "-9999999.99"},
      {-0.001, "       0.00"},  {0.998, "       0.99"}, {0.999, "       1.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountText(c.amount), c.text) << c.amount;
}

TEST(AmountText, TooWideShowsOverflowMarkNotACutFigure) {
  for (double amount : {123000000.12, 100000000.0, -10000000.0, 1e300, 1e308, -1.7e308}) {
    std::string text = AmountText(amount);
    EXPECT_EQ(text, std::string(kAmountOverflow)) << amount;
    EXPECT_EQ(text.size(), kAmountWidth);
  }
}

// An amount fits exactly when its text is a figure, not the overflow mark.
TEST(AmountFits, JustWhenTheAmountTextHoldsTheFigure) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double amount : {0.0, 0.01, -0.001, 99999999.99, 99999999.994, -9999999.99, 1234567.89, 99999999.999,
                        100000000.0, -9999999.999, -10000000.0, 99999999999999999999.0, 1e308, -1e300, inf, -inf, nan})
    EXPECT_EQ(AmountFits(amount), AmountText(amount) != kAmountOverflow) << amount;
  EXPECT_TRUE(AmountFits(99999999.99));
  EXPECT_FALSE(AmountFits(100000000.0));
  EXPECT_TRUE(AmountFits(-9999999.99));
  EXPECT_FALSE(AmountFits(-10000000.0));
}

TEST(RoundAmount, HalvesGoToEven) {
  EXPECT_DOUBLE_EQ(RoundAmount(0.125), 0.12);
  EXPECT_DOUBLE_EQ(RoundAmount(0.375), 0.38);
  EXPECT_DOUBLE_EQ(RoundAmount(-0.375), -0.38);
  EXPECT_DOUBLE_EQ(RoundAmount(-0.125), -0.12);
  EXPECT_DOUBLE_EQ(RoundAmount(12.344), 12.34);
  EXPECT_DOUBLE_EQ(RoundAmount(0), 0);
}

TEST(BlankZeroAndAmountOrBlank, Cases) {
  EXPECT_EQ(BlankZero(" 0"), "");
  EXPECT_EQ(BlankZero(" 10"), "10");
  EXPECT_EQ(BlankZero("   "), "");
  EXPECT_EQ(AmountOrBlank(0), "");
  EXPECT_EQ(AmountOrBlank(-3.5), "-3.50");
}

TEST(FixedDecimals, Cases) {
  EXPECT_EQ(FixedDecimals(5, 2, 100, 11), "       5.00");
  EXPECT_EQ(FixedDecimals(-0.004, 2, 100, 11), "       0.00");
  EXPECT_EQ(FixedDecimals(-0.05, 2, 100, 11), "      -0.05");
  EXPECT_EQ(FixedDecimals(123456789012.0, 2, 100, 11), "ERROR      ");
  // Trailing zeros are dropped to make it fit before giving up.
  EXPECT_EQ(FixedDecimals(12345678910.0, 2, 100, 12), "12345678910.");
  EXPECT_EQ(FixedDecimals(123456789012.0, 2, 100, 3), "ERR");
  EXPECT_EQ(FixedDecimals(1e308, 2, 100, 12), "ERROR       ");  // no "inf" taken for digits
}

TEST(CheckCodeEntry, WidthFourLimit9999) {
  struct Case {
    const char* typed;
    bool valid;
    const char* text;
    int code;
  } cases[] = {
      {"12", true, "  12", 12}, {"0", false, "", 0},      {"12a", false, "", 12},
      {"10000", false, "", 0},  {" 9999", true, "9999", 9999}, {"-5", false, "", 0},
  };
  for (const auto& c : cases) {
    CodeEntry e = CheckCodeEntry(c.typed, 9999, 4);
    EXPECT_EQ(e.valid, c.valid) << c.typed;
    EXPECT_EQ(e.text, c.text) << c.typed;
    EXPECT_EQ(e.codeNo, c.code) << c.typed;
  }
}

TEST(CodeTexts, CodeTextAndBalanceLine) {
  EXPECT_EQ(CodeText(12, 3), " 12");
  EXPECT_EQ(CodeText(12, 4), "  12");
  EXPECT_EQ(CodeText(1234, 4), "1234");

  TbFigures tb(20, 2);
  tb.Ref(12, 1) = -1234.5;
  tb.Ref(12, 2) = 99.999999999;
  CodeList codes(21);
  codes[12].name = "Bank current account";
  EXPECT_DOUBLE_EQ(TbValue(tb, 12, 1), -1234.5);
  EXPECT_DOUBLE_EQ(TbValue(tb, 12, 2), 100.0);  // whole pence absorb float error
  CodeBalance one = CodeBalanceLine(tb, codes, 12, 1);
  EXPECT_EQ(one.numberText, " tb: -1234.50");
  EXPECT_EQ(one.codeString, "  Bank current account                    ");
  EXPECT_EQ(CodeBalanceLine(tb, codes, 12, 2).numberText, " tb: -1234.50    py: 100.00");
}

TEST(CleanClipboardText, SeparatorsAndControlsBecomeBlanks) {
  EXPECT_EQ(CleanClipboardText("a|b\xAC" "c\r\n"), "a b c  ");
  EXPECT_EQ(CleanClipboardText(std::string(6000, 'x')).size(), 5000u);
}

}  // namespace
}  // namespace core
