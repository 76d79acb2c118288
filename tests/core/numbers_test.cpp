/*
 * Pins with exact texts and values how amounts are rounded, padded and marked as too wide, how a
 * typed code is checked and how clipboard text is cleaned. AmountFits and AmountText are held to
 * the same range, so a change to the width or rounding of one has to be matched in the other.
 */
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
    // The mark is as wide as a figure, so a column of amounts stays aligned.
    EXPECT_EQ(text.size(), kAmountWidth);
  }
}

// The range the amount prompt takes is what AmountText shows; past it, however far
// (pence beyond a double included), the overflow mark.
TEST(AmountFits, JustTheAmountsAmountTextShows) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double amount;
    bool fits;
  } cases[] = {
      {0, true},           {-0.0, true},          {-0.004, true},         {12.5, true},
      {99999999.99, true}, {99999999.994, true},  {99999999.999, false},  {100000000.0, false},
      {-9999999.99, true}, {-9999999.994, true},  {-9999999.999, false},  {-10000000.0, false},
      {1e20, false},       {-1e20, false},        {1e308, false},         {-1e308, false},
      {inf, false},        {-inf, false},         {std::nan(""), false},
  };
  // 99999999.994 fits because it shows as 99999999.99, 11 characters; 100000000.00 would need 12.
  // A minus sign takes one of the 11, so the negative limit has a digit less.
  for (const auto& c : cases) {
    EXPECT_EQ(AmountFits(c.amount), c.fits) << c.amount;
    EXPECT_EQ(AmountText(c.amount) != kAmountOverflow, c.fits) << c.amount;
  }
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
  // The mark itself is cut when the width is less than its five letters.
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
  // A refused entry may still carry a number: "12a" is invalid with codeNo 12, while "10000" gives
  // 0. Only valid tells whether the code was taken.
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
  // 21 entries give indexes 0 to 20, so each code is found under its own number.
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
  // The literal is split after \xAC because the c would otherwise be read as one more hex digit.
  // Each separator or control turns into one blank, so the length stays 7.
  EXPECT_EQ(CleanClipboardText("a|b\xAC" "c\r\n"), "a b c  ");
  EXPECT_EQ(CleanClipboardText(std::string(6000, 'x')).size(), 5000u);
}

}  // namespace
}  // namespace core
