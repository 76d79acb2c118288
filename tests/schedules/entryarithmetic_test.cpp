// The arithmetic of keying an entry: the calculator, the completion of short dates and
// the VAT contained in an amount.
#include <optional>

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
      {"-5", -5, false},      {"7", 7, false},      {"", 0, false},      {".001", .001, false},
      {"100/0", 100, true},   {"100/0+5", 100, true}, {"9/2", 4.5, false}, {"1 000+1", 1001, false},
  };
  for (const auto& c : cases) {
    bool byZero = false;
    const std::optional<double> value = Calculate(c.text, &byZero);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    EXPECT_EQ(byZero, c.byZero) << c.text;
  }
}

// Figures as UK users key them are read as meant; a text the calculator cannot read
// to its end is refused rather than read up to its comma, bracket or letter.
TEST(Calculate, ReadsThousandsAndBracketsAndRefusesWhatItCannotReadWhole) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1,250.00", 1250},       {"(125)", -125},        {"(1,250.50)", -1250.5},
      {"1,250.00*2", 2500},     {"(1,250.50)+50", -1200.5}, {"12,345,678.9", 12345678.9},
      {"9,99", std::nullopt},   {"1.250,50", std::nullopt}, {"1250,000", std::nullopt},
      {"(125", std::nullopt},   {"125)", std::nullopt},    {"12abc", std::nullopt},
      {"12+", std::nullopt},    {"abc", std::nullopt},     {"-", std::nullopt},
      {"1,25+3", std::nullopt}, {"3+1,25", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Calculate(c.text), c.value) << c.text;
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
