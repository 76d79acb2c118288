// Figures as users write them: read whole as meant, or not at all.
#include "core/Figures.h"

#include <optional>
#include <string>

#include "core/TextFile.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// A figure is read whole as it is written, or not at all: never up to a comma, a
// point or a bracket as another figure.
TEST(ReadFigure, ThousandsAndBracketsAsMeantAndNothingForOtherForms) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1250.50", 1250.5},      {" -20 ", -20},          {"+7", 7},             {".5", .5},
      {"100.", 100},            {"1,250", 1250},         {"1,250.50", 1250.5},  {"12,345,678", 12345678},
      {"(125)", -125},          {"( 1,250.00 )", -1250}, {"1 250", 1250},       {"1E3", 1000},
      {"", std::nullopt},       {"-", std::nullopt},     {".", std::nullopt},   {"()", std::nullopt},
      {"9,99", std::nullopt},   {"1,2345", std::nullopt}, {"1250,000", std::nullopt}, {",5", std::nullopt},
      {"1.250,50", std::nullopt}, {"1.250.000", std::nullopt}, {"1,250.00.5", std::nullopt},
      {"(125", std::nullopt},   {"125)", std::nullopt},  {"-(125)", std::nullopt}, {"(-125)", std::nullopt},
      {"0,125", std::nullopt},  {"00,125", std::nullopt}, {"(0,125)", std::nullopt}, {"-000,125", std::nullopt},
      {"0,125.00", std::nullopt}, {"10,125", 10125},   {"100,000", 100000},   {"0.125", .125},
      {"12abc", std::nullopt},  {"GBP 12", std::nullopt}, {"1E999", std::nullopt}, {"1,250E3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFigure(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingFigure, StopsBeforeTextThatCannotContinueTheFigure) {
  size_t used = 0;
  EXPECT_EQ(LeadingFigure("12.50 GBP", &used), 12.5);
  EXPECT_EQ(used, 5u);
  EXPECT_EQ(LeadingFigure("(1,250) CR", &used), -1250);
  EXPECT_EQ(used, 7u);
  EXPECT_EQ(LeadingFigure("100 D2", &used), 100);  // an exponent only right after the digits
  EXPECT_EQ(used, 3u);
  EXPECT_EQ(LeadingFigure("1.250,50", &used), std::nullopt);
}

// The figure read is the very double the full decimal reading gives, for the short
// figures read by a quicker way as for the long ones and those with an exponent.
TEST(ReadFigure, GivesTheDoubleOfTheFullReading) {
  for (long long pence = 0; pence < 200000; pence += 7) {
    const std::string whole = std::to_string(pence / 100);
    const std::string cents = std::to_string(100 + pence % 100).substr(1);
    for (const std::string& text : {whole + "." + cents, whole + "." + cents.substr(0, 1), "0." + whole + cents}) {
      ASSERT_EQ(ReadFigure(text), Val(text)) << text;
      ASSERT_EQ(ReadFigure("-" + text), -Val(text)) << text;
    }
  }
  for (const char* text : {"0.1", "0.3", "123456789012345", "123456789012.345", "999999999999999",
                           "9999999999999999", "9007199254740993", "0.000000000000001", "1234567890.12345678",
                           "3.14159E2", "00000000000000000012.5", "1e-3"})
    EXPECT_EQ(ReadFigure(text), Val(text)) << text;
}

}  // namespace
}  // namespace core
