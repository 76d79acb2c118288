// The recovery reading of a main year file: the ledger line count comes from the
// schedules, a stored count that differs is reported, and a file that only exceeds
// a capacity is told apart from a damaged one. The files are built here byte by byte
// from the layout, not by the writer under test.

#include <gtest/gtest.h>

#include "MainYearBytes.h"
#include "clientstore/MainYearFile.h"

namespace clientstore {
namespace {

using testing::YearWithLedger;

MainYearCapacities Caps(int ledgerCapacity = 3000) {
  MainYearCapacities c;
  c.EntryCapacity = 600;
  c.LedgerCapacity = ledgerCapacity;
  c.HighestCode = 999;
  return c;
}

TEST(MainYearRecovery, TheLedgerCountComesFromTheSchedules) {
  const struct {
    int stored;
    bool plainReadWorks;
    bool differed;
  } cases[] = {{2, true, false}, {3, false, true}, {0, false, true}, {-5, false, true}};
  for (const auto& c : cases) {
    const std::string bytes = YearWithLedger(c.stored);
    if (c.plainReadWorks)
      EXPECT_NO_THROW(ParseMainYearFile(bytes, "310324", Caps(), "ABC")) << c.stored;
    else
      EXPECT_THROW(ParseMainYearFile(bytes, "310324", Caps(), "ABC"), core::AppError) << c.stored;
    MainYearRecovery recovery;
    const MainYearTables t = ParseMainYearFile(bytes, "310324", Caps(), "ABC", &recovery);
    EXPECT_EQ(recovery.LedgerCountDiffered, c.differed) << c.stored;
    EXPECT_EQ(recovery.StoredLedgerCount, c.stored);
    ASSERT_EQ(t.LedgerCount, 2);
    EXPECT_EQ(t.SummaryLedger[1].Code, 10);
    EXPECT_EQ(t.SummaryLedger[2].Amount, -125.5);
  }
}

TEST(MainYearRecovery, AFileOverACapacityIsNotDamaged) {
  MainYearRecovery recovering;
  for (MainYearRecovery* recovery : {static_cast<MainYearRecovery*>(nullptr), &recovering}) {
    try {
      ParseMainYearFile(YearWithLedger(2), "310324", Caps(1), "ABC", recovery);
      ADD_FAILURE() << "read beyond the capacity";
    } catch (const MainYearCapacityError& e) {
      EXPECT_EQ(e.title(), "Client ABC");
      EXPECT_NE(std::string(e.what()).find("client ABC"), std::string::npos);
    }
    // Lines missing from the end are damage, whatever the capacity.
    try {
      ParseMainYearFile(YearWithLedger(2, 1), "310324", Caps(1), "ABC", recovery);
      ADD_FAILURE() << "read a short file";
    } catch (const MainYearCapacityError&) {
      ADD_FAILURE() << "a short file taken for one over capacity";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile);
    }
  }
}

}  // namespace
}  // namespace clientstore
