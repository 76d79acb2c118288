// Tree order of relationships where the fixture release cannot show it.

#include <gtest/gtest.h>

#include "taxtree/import/TreeOrder.h"

namespace {

using taxtree::import::Relationship;
using taxtree::import::TreeOrder;

std::string Walk(const std::vector<Relationship>& relationships) {
  std::string out;
  for (const auto& step : TreeOrder(relationships)) {
    out += (out.empty() ? "" : " ") + std::to_string(step.depth) + step.element;
  }
  return out;
}

TEST(TreeOrderTest, CyclesAndSharedTargetsTakeEachRelationshipOnce) {
  // A cycle with no root is walked from where it first appears, and ends.
  EXPECT_EQ(Walk({{"r", "x", "A", "B", 1}, {"r", "x", "B", "A", 1}}), "0A 1B 2A");
  // A target reached twice is listed twice, its own relationships only once.
  EXPECT_EQ(Walk({{"r", "x", "R", "S", 1}, {"r", "x", "R", "T", 2}, {"r", "x", "S", "U", 1},
                  {"r", "x", "T", "U", 1}, {"r", "x", "U", "V", 1}}),
            "0R 1S 2U 3V 1T 2U");
}

TEST(TreeOrderTest, ProhibitionNeedsAtLeastThePriorityItRemoves) {
  Relationship kept{"r", "x", "A", "B", 1, false, 2};
  Relationship weakProhibition{"r", "x", "A", "B", 1, true, 1};
  EXPECT_EQ(Walk({kept, weakProhibition}), "0A 1B");
  Relationship equalProhibition{"r", "x", "A", "B", 1, true, 2};
  EXPECT_EQ(Walk({kept, equalProhibition}), "");
}

}  // namespace
