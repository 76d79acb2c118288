// The arithmetic of keying an entry: the calculator, the completion of short dates and
// the VAT contained in an amount.
#include <gtest/gtest.h>

#include "schedules/EntryArithmetic.h"

namespace schedules {
namespace {

TEST(Calculate, StrictlyLeftToRightWithADivisionByZeroKeepingTheValueBefore) {
  const struct {
    const char* text;
    double value;
    bool byZero;
  } cases[] = {
      {"12+3*2", 30, false},  {"10-2-3", 5, false}, {"1.5*2", 3, false}, {"2*-3", -6, false},
      {"-5", -5, false},      {"7", 7, false},      {"", 0, false},      {"12+", 12, false},
      {"100/0", 100, true},   {"100/0+5", 100, true}, {"9/2", 4.5, false}, {"1 000+1", 1001, false},
      {"abc", 0, false},
  };
  for (const auto& c : cases) {
    bool byZero = false;
    EXPECT_DOUBLE_EQ(Calculate(c.text, &byZero), c.value) << c.text;
    EXPECT_EQ(byZero, c.byZero) << c.text;
  }
}

TEST(CompleteDate, ShortDatesTakeTheRestFromTheReference) {
  const struct {
    const char* typed;
    bool firstRow;
    const char* result;  // null: refused
  } cases[] = {
      {"5", false, "050325"},    {"15", false, "150325"}, {"503", false, "050325"},
      {"1503", false, "150325"}, {"", false, "310325"},   {"10424", false, "010424"},
      {"010424", true, "010424"}, {"1503", true, nullptr}, {"", true, nullptr},
      {"1234567", false, nullptr},
  };
  for (const auto& c : cases) {
    const auto got = CompleteDate(c.typed, "310325", c.firstRow);
    if (c.result == nullptr) {
      EXPECT_FALSE(got) << c.typed;
    } else {
      ASSERT_TRUE(got) << c.typed;
      EXPECT_EQ(*got, c.result) << c.typed;
    }
  }
  EXPECT_EQ(DateNumber("150325"), 250315);
  EXPECT_EQ(DateNumber("010100"), 101);
}

TEST(VatContained, AtARateInHundredthsOfAPercent) {
  const struct {
    double amount;
    int rate;
    double vat;
  } cases[] = {{120, 2000, 20}, {100, 2000, 16.66}, {-120, 2000, -20}, {117.5, 1750, 17.5}, {50, 500, 2.38},
               {0, 2000, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(VatContained(c.amount, c.rate), c.vat) << c.amount << " " << c.rate;
}

}  // namespace
}  // namespace schedules
