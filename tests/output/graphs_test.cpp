#include <gtest/gtest.h>

#include "output/Graphs.h"

namespace output {
namespace {

TEST(ParseFigure, ReadsFigureTextsAsTheAccountsShowThem) {
  const std::string pound(1, '\xA3');
  const struct {
    std::string text, sign;
    double value;
  } cases[] = {
      {"1,234 ", pound, 1234},           {"(1,234)", pound, -1234},
      {pound + "12,500 ", pound, 12500}, {"(" + pound + "5)", pound, -5},
      {"\x9C" "700 ", pound, 700},       {"- ", pound, 0},
      {"", pound, 0},                    {"n/a", pound, 0},
      {"1234", "", 1234},                // no sign: no digit is lost
      {"US$1,000", "US$", 1000},         // a sign of several characters goes whole
      {"1 234 567.89", pound, 1234567.89},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseFigure(c.text, c.sign), c.value) << c.text;
}

}  // namespace
}  // namespace output
