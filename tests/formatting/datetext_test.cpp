/*
 * Checks DateSerial against accepted spellings of a date with their day counts, then against texts
 * that must yield no value.
 */
#include <gtest/gtest.h>

#include "formatting/DateText.h"

namespace formatting {
namespace {

TEST(DateSerial, ReadsTheFormsAPracticeTypes) {
  // Day comes before month and two-digit years span the century: 1/4/99 is 1 April 1999, 31-3-25
  // is 2025.
  const struct {
    const char* text;
    double serial;  // days since 30 December 1899
  } dates[] = {
      {"31/03/2025", 45747}, {"31-3-25", 45747},      {"31.03.2025", 45747}, {"31 March 2025", 45747},
      {"31 Mar 2025", 45747}, {"March 31, 2025", 45747}, {"2025-03-31", 45747}, {"1 January 1900", 2},
      {"29/02/2024", 45351}, {"1/4/99", 36251},
  };
  for (const auto& d : dates) {
    auto value = DateSerial(d.text);
    ASSERT_TRUE(value) << d.text;
    EXPECT_EQ(*value, d.serial) << d.text;
  }
  // Calendar limits count as well as shape: 2023 has no 29 February, though 2024 above does.
  for (const char* bad : {"", "31/03", "30/02/2025", "29/02/2023", "32/01/2025", "31 Marc 2025", "abc def ghi",
                          "31/13/2025", "12345678901/1/2025", "31#03#2025"})
    EXPECT_FALSE(DateSerial(bad)) << bad;
}

}  // namespace
}  // namespace formatting
