#include <gtest/gtest.h>

#include "core/Encoding.h"

namespace core {
namespace {

TEST(Encoding, Cp1252) {
  EXPECT_EQ(Cp1252ToUtf8("\xA3" "5 \x80" "1 \xAC"), "£5 €1 ¬");
  EXPECT_EQ(Utf8ToCp1252("£5 €1 ¬ ‘q’"), "\xA3" "5 \x80" "1 \xAC \x91q\x92");
  EXPECT_EQ(Utf8ToCp1252("日"), "?");
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Encoding, Cp437) {
  EXPECT_EQ(Cp437ToUtf8("\x9C\xC4"), "£─");
  EXPECT_EQ(Utf8ToCp437("£─"), "\x9C\xC4");
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

}  // namespace
}  // namespace core
