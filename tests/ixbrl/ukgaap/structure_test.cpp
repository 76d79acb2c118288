// The structural checker's tuple rules, on hand-written documents.
#include <gtest/gtest.h>

#include "../StructureCheck.h"

namespace ixbrl {
namespace {

std::string Fixture(const std::string& name) {
  return std::string(TAVORA_FIXTURES) + "/ixbrl/ukgaap/" + name;
}

TEST(TupleStructure, SoundTuplesPassAndEachFaultIsNamed) {
  // The lists are compared whole, by order and exact text, so a fault that is extra, lost,
  // reworded or moved fails the test. The sound document must give an empty list, which shows that
  // the rules do not fire on valid tuples.
  EXPECT_EQ(structure::Faults(Fixture("tuples-sound.html")), std::vector<std::string>{});
  EXPECT_EQ(structure::Faults(Fixture("tuples-faulty.html")),
            (std::vector<std::string>{"tupleRef Tuple.9 names no tuple", "order 1 twice in Tuple.2",
                                      "tuple Tuple.1 has no member", "tuple Tuple.3 has no member"}));
  EXPECT_EQ(structure::Faults(Fixture("tuples-unordered.html")),
            (std::vector<std::string>{"tupleID Tuple.2 twice", "a tuple member without an order"}));
}

}  // namespace
}  // namespace ixbrl
