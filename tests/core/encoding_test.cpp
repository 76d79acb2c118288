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

// Text that is kept or printed: every character held as itself, or the first one that
// is not, with where it stands; "œ" is not held (its byte is the currency sign's).
TEST(Encoding, CheckedConversionTellsTheFirstCharacterNotHeld) {
  struct Case {
    const char* utf8;
    const char* held;        // Windows-1252; null: refused
    char32_t unheld;         // the character refused
    size_t offset, position;
  };
  const Case cases[] = {
      {"Caf\u00e9 \u2013 \u00a35 \u20ac1 \u0152", "Caf\xE9 \x96 \xA3" "5 \x80" "1 \x8C", 0, 0, 0},
      {"", "", 0, 0, 0},
      {"Cl\u0153ur", nullptr, 0x0153, 2, 3},
      {"\u0141\u00f3d\u017a Trading", nullptr, 0x0141, 0, 1},
      {"\u00f3d\u017a", nullptr, 0x017A, 3, 3},
      {"ab\xC3", nullptr, 0xFFFD, 2, 3},      // a sequence cut short
      {"\U0001F600 x", nullptr, 0x1F600, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    UnheldCharacter unheld;
    const std::optional<std::string> held = Utf8ToCp1252Checked(c.utf8, unheld);
    if (c.held) {
      EXPECT_EQ(held, std::optional<std::string>(c.held));
      continue;
    }
    ASSERT_FALSE(held);
    EXPECT_EQ(unheld.codePoint, c.unheld);
    EXPECT_EQ(unheld.offset, c.offset);
    EXPECT_EQ(unheld.position, c.position);
  }
  // A name only looked up keeps "œ" as the set has it, and is never found through "?".
  EXPECT_EQ(Utf8ToCp1252Exactly("Cl\u0153ur"), std::optional<std::string>("Cl\x9Cur"));
  EXPECT_FALSE(Utf8ToCp1252Exactly("\u0141\u00f3d\u017a"));
  EXPECT_EQ(UnheldCharacterText(0x0141), "the character U+0141, which text cannot hold as itself");
  EXPECT_NE(UnheldCharacterText(0x0153).find("\"\x9C\""), std::string::npos);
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
