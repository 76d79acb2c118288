// The year-end's dates: the proposed and typed next year-end, and the Database texts
// rolled into the new year.

#include <gtest/gtest.h>

#include "clientstore/YearEndDates.h"

namespace clientstore {
namespace {

TEST(NextYearEnd, TheProposalAndTheTypedAnswers) {
  EXPECT_EQ(ProposedNextYearCode("310323"), "310324");
  // 29 February has no counterpart in 2025, so the day drops to 28; in the line below, the year
  // digits wrap from 99 to 00.
  EXPECT_EQ(ProposedNextYearCode("290224"), "280225");
  EXPECT_EQ(ProposedNextYearCode("311299"), "311200");

  using K = NextYearAnswer::Kind;
  // All are judged against a year-end of 31 March 2022. Dates that do not exist (31 April) beep,
  // as does one a year earlier; the same date, the day before it and a code of five digits ask
  // again.
  const struct {
    const char* typed;
    K kind;
  } cases[] = {
      {"310323", K::Accepted}, {"290224", K::Accepted}, {"300223", K::Beep},    {"290223", K::Beep},
      {"310423", K::Beep},     {"310321", K::Beep},     {"310322", K::AskAgain}, {"300322", K::AskAgain},
      {"31032", K::AskAgain},  {"", K::AskAgain},       {"3a0323", K::Accepted},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckNextYearAnswer("310322", c.typed).Result, c.kind) << c.typed;
  EXPECT_EQ(CheckNextYearAnswer("310322", "3a0323").YearCode, "030323");
  // Years from 50 are the 1900s: 1999 comes before 2000.
  EXPECT_EQ(CheckNextYearAnswer("311299", "311200").Result, K::Accepted);
  EXPECT_EQ(CheckNextYearAnswer("311200", "311299").Result, K::Beep);
}

// Rows are indexed by entry number, so row 0 stays empty and eight entries need nine rows.
ClientDatabase Db(const char* entry3, bool withEntry2 = true) {
  ClientDatabase db;
  db.Rows.resize(9);
  db.DatabaseRowCount = 8;
  db.Rows[1] = {"Company name", "Fixture Ltd"};
  if (withEntry2) db.Rows[2] = {"Year", "2022"};
  db.Rows[3] = {"This year", entry3};
  for (int n = 4; n <= 7; ++n) db.Rows[static_cast<size_t>(n)] = {"Date " + std::to_string(n), "old text"};
  db.Rows[8] = {"Other", "kept"};
  return db;
}

TEST(RollDatabase, DatedEntriesMoveIntoTheNewYear) {
  const ClientDatabase rolled = RollDatabase(Db("2023"), "310323", "310324");
  // Entry 4 is the day after the old year-end, 5 the new year-end and 6 the old one; the blank at
  // index 0 keeps indexes equal to entry numbers.
  const char* expected[] = {"", "Fixture Ltd", "2023", "2024", "1 April 2023", "31 March 2024", "31 March 2023",
                            "year", "kept"};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(rolled.Rows[static_cast<size_t>(n)].Text, expected[n]) << n;
  EXPECT_EQ(rolled.Rows[5].Title, "Date 5");

  // 31 March to 31 December 2023 is nine months, so entry 7 reads "period" instead of "year".
  EXPECT_EQ(RollDatabase(Db("2023"), "310323", "311223").Rows[7].Text, "period");
  EXPECT_EQ(RollDatabase(Db("2023"), "311223", "311224").Rows[4].Text, "1 January 2024");
  // 28 to 29 February also gives "period", though both days end their month.
  EXPECT_EQ(RollDatabase(Db("2023"), "280223", "290224").Rows[7].Text, "period");
  // Entry 3 holding other text: nothing rolls.
  EXPECT_EQ(RollDatabase(Db("twenty"), "310323", "310324"), Db("twenty"));
  // No entry 2: no check, entries 3 to 7 roll.
  EXPECT_EQ(RollDatabase(Db("anything", false), "310323", "310324").Rows[3].Text, "2024");
}

}  // namespace
}  // namespace clientstore
