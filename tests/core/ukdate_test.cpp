// The UK date reader: the forms a practice types and a spreadsheet exports, the
// two-digit-year rule, and texts that name no date.

#include <gtest/gtest.h>

#include "core/UkDate.h"

namespace core {
namespace {

TEST(UkDate, FormsReadDayBeforeMonth) {
  const struct {
    const char* text;
    std::optional<UkDate> date;
  } cases[] = {
      {"31/03/2024", UkDate{2024, 3, 31}},
      {"31/03/24", UkDate{2024, 3, 31}},
      {"1-3-24", UkDate{2024, 3, 1}},
      {"31.03.2024", UkDate{2024, 3, 31}},
      {"31 03 2024", UkDate{2024, 3, 31}},
      {" 31 / 03 / 2024", UkDate{2024, 3, 31}},
      {"31 Mar 2024", UkDate{2024, 3, 31}},
      {"31-MARCH-24", UkDate{2024, 3, 31}},
      {"30 Sept 2024", UkDate{2024, 9, 30}},
      {"2024-03-31", UkDate{2024, 3, 31}},
      {"31/03/2024 14:05:00", UkDate{2024, 3, 31}},
      {"29/02/2024", UkDate{2024, 2, 29}},
      // Two-digit years: 00..49 are of the 2000s, 50..99 of the 1900s.
      {"01/01/49", UkDate{2049, 1, 1}},
      {"01/01/50", UkDate{1950, 1, 1}},
      {"31/02/2024", std::nullopt},
      {"29/02/2023", std::nullopt},
      {"31/13/2024", std::nullopt},
      {"00/01/2024", std::nullopt},
      {"31/03/202", std::nullopt},
      {"2024/03/31x", std::nullopt},
      {"31 Ma 2024", std::nullopt},
      {"31/03/2024x", std::nullopt},
      {"Rent", std::nullopt},
      {"", std::nullopt},
      {"123456", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadUkDate(c.text), c.date) << c.text;
}

TEST(UkDate, SerialCountsFromTheEndOf1899) {
  EXPECT_EQ(DateSerial({1899, 12, 31}), 1);
  EXPECT_EQ(DateSerial({1900, 3, 1}), 61);
  EXPECT_EQ(DateSerial({2024, 3, 31}), 45382);
}

}  // namespace
}  // namespace core
