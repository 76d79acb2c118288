#include <gtest/gtest.h>

#include <string>

#include "core/TextCase.h"

namespace core {
namespace {

// Windows-1252 text: each letter to its own capital or small letter, whatever the locale.
TEST(TextCase, EveryLetterOfTheSingleByteSetHasItsCapital) {
  const std::pair<const char*, const char*> cases[] = {
      {"Caf\xE9 M\xFCller Ltd", "CAF\xC9 M\xDCLLER LTD"},
      {"\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xEF\xF0\xF1\xF2\xF6\xF8\xF9\xFC\xFD\xFE",
       "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xCF\xD0\xD1\xD2\xD6\xD8\xD9\xDC\xDD\xDE"},
      {"\x9A\x9E\xFF", "\x8A\x8E\x9F"},  // š ž ÿ
      {"stra\xDF" "e", "STRA\xDF" "E"},   // ß has no single-byte capital
      {"1 \xF7 2 \xB5", "1 \xF7 2 \xB5"},  // the division sign and the micro sign stay
      {"\x9C 5", "\x9C 5"},               // the currency sign's place is no letter
  };
  for (const auto& [text, capitals] : cases) EXPECT_EQ(UpperCaseText(text), capitals) << text;
  EXPECT_EQ(LowerCaseText("CAF\xC9 \x8A\x8E\x9F \x8C"), "caf\xE9 \x9A\x9E\xFF \x8C");
}

}  // namespace
}  // namespace core
