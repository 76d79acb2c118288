// The registry of contexts and units: lookup by key, slots, and writing each id once.
#include <gtest/gtest.h>

#include "core/Error.h"
#include "ixbrl/contexts/ContextRegistry.h"

namespace ixbrl::contexts {
namespace {

TEST(ContextRegistryTest, StartsWithThreeEmptySlots) {
  ContextRegistry r;
  EXPECT_EQ(r.UpperIndex(), 2u);
  EXPECT_EQ(r.ContextKeys(), std::vector<std::string>(3));
  EXPECT_EQ(r.ContextIds(), std::vector<std::string>(3));
  EXPECT_EQ(r.AddSlot("K", "I"), 3u);
  EXPECT_EQ(r.ContextKeys().back(), "K");
  EXPECT_EQ(r.ContextIds().back(), "I");
}

TEST(ContextRegistryTest, FindContextIgnoresCaseAndTakesOutTheRemoval) {
  ContextRegistry r;
  r.AddSlot("BUS.FRS102", "BUS.FRS102");
  r.AddSlot("CORE.ABCORE.B", "CORE.ABBCORE.B");
  struct Case {
    const char* key;
    const char* removal;
    const char* id;
  };
  const Case cases[] = {
      {"bus.frs102", "", "BUS.FRS102"},
      {"BUS.FRS102", "", "BUS.FRS102"},
      {"Bus.Frs102", "", "BUS.FRS102"},
      {"CORE.A!BCORE.B", "!", "CORE.ABBCORE.B"},
      {"CORE.A!BCORE.B", "", ""},
      {"!BUS.!FRS102!", "!", "BUS.FRS102"},
      {"BUS.FRS10", "", ""},
      {"", "", ""},  // the empty slots 1 and 2 hold no id
  };
  for (const Case& c : cases) EXPECT_EQ(r.FindContext(c.key, c.removal), c.id) << c.key << " / " << c.removal;
}

TEST(ContextRegistryTest, RemovalIsOnePassOverTheKey) {
  ContextRegistry r;
  r.AddSlot("AB", "found");
  // "AABB" without every "AB" is "AB" after one pass; a repeated pass would leave "".
  EXPECT_EQ(r.FindContext("AABB", "AB"), "found");
}

TEST(ContextRegistryTest, SlotZeroIsNeverFound) {
  ContextRegistry r;
  r.SetKey(0, "FY01012023A");
  r.SetId(0, "FY01012023A");
  r.SetKey(1, "FY31122023A");
  r.SetId(1, "FY31122023A");
  EXPECT_EQ(r.FindContext("FY01012023A"), "");
  EXPECT_EQ(r.FindContext("fy31122023a"), "FY31122023A");
}

TEST(ContextRegistryTest, FirstMatchingSlotWinsAndFollowsChangedKeys) {
  ContextRegistry r;
  size_t first = r.AddSlot("BUS.DIRECTOR", "first");
  r.AddSlot("bus.director", "second");
  EXPECT_EQ(r.FindContext("BUS.DIRECTOR"), "first");
  // A key replaced by its id: the old key now leads to the later slot, the new to this one.
  r.SetKey(first, "BUS.DIRECTOR1");
  EXPECT_EQ(r.FindContext("BUS.DIRECTOR"), "second");
  EXPECT_EQ(r.FindContext("bus.director1"), "first");
  r.SetId(first, "changed");
  EXPECT_EQ(r.FindContext("BUS.DIRECTOR1"), "changed");
}

TEST(ContextRegistryTest, ChangingASlotBeyondTheUpperIndexIsRefused) {
  ContextRegistry r;
  try {
    r.SetKey(3, "K");
    FAIL() << "no error";
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrSubscript);
  }
  EXPECT_THROW(r.SetId(7, "I"), core::AppError);
}

TEST(ContextRegistryTest, WriteContextWritesEachIdOnce) {
  ContextRegistry r;
  std::string out;
  EXPECT_EQ(r.WriteContext("C", "one\r\n", out), "C");
  EXPECT_EQ(r.WriteContext("C", "one\r\n", out), "C");  // the same context again: nothing written
  EXPECT_EQ(out, "<xbrli:context id=\"C\">\r\none\r\n");
  // Another context that would get the same id gets one of its own ...
  EXPECT_EQ(r.WriteContext("C", "two\r\n", out), "C-2");
  EXPECT_EQ(r.WriteContext("C", "three\r\n", out), "C-3");
  // ... and finds it again later.
  EXPECT_EQ(r.WriteContext("C", "two\r\n", out), "C-2");
  EXPECT_EQ(out,
            "<xbrli:context id=\"C\">\r\none\r\n"
            "<xbrli:context id=\"C-2\">\r\ntwo\r\n"
            "<xbrli:context id=\"C-3\">\r\nthree\r\n");
  EXPECT_EQ(r.WrittenCount(), 3u);
  EXPECT_TRUE(r.IsWritten("C-3"));
  EXPECT_FALSE(r.IsWritten("c"));
  EXPECT_TRUE(r.CanWriteAs("C", "one\r\n"));
  EXPECT_FALSE(r.CanWriteAs("C", "four\r\n"));
  EXPECT_TRUE(r.CanWriteAs("D", "four\r\n"));
}

TEST(ContextRegistryTest, AVariantIdTakenByAnotherContextIsSkipped) {
  ContextRegistry r;
  std::string out;
  r.WriteContext("C-2", "held\r\n", out);
  r.WriteContext("C", "one\r\n", out);
  EXPECT_EQ(r.WriteContext("C", "two\r\n", out), "C-3");
}

TEST(UnitRegistryTest, SearchesFromSlotOneWithLetterCase) {
  UnitRegistry u;
  EXPECT_EQ(u.Codes(), std::vector<std::string>(2));
  EXPECT_FALSE(u.Contains("EUR"));
  u.Add("EUR");
  EXPECT_TRUE(u.Contains("EUR"));
  EXPECT_FALSE(u.Contains("eur"));
  EXPECT_EQ(u.Codes(), (std::vector<std::string>{"", "", "EUR"}));
}

}  // namespace
}  // namespace ixbrl::contexts
