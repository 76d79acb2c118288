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

// A message's single-byte words with a path inside: the path's UTF-8 shows as UTF-8 and
// every other byte as Windows-1252.
TEST(Encoding, ShownTextReadsAPathInsideWordsAsUtf8) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"Cannot create folder /srv/Backups \xE2\x80\x93 Jos\xC3\xA9/", "Cannot create folder /srv/Backups – José/"},
      {"Caf\xE9 \xA3" "5 \x80" "1 \x96 \x9C", "Café £5 €1 – œ"},  // the words' own letters
      {"Caf\xE9: /x/Jos\xC3\xA9", "Café: /x/José"},                  // both in one text
      {"\xC3\xA9\xF0\x9F\x93\x81", "é📁"},
      {"\xC3", "Ã"},                   // a sequence cut short
      {"\xC0\xAF \xE0\x80\xAF", "À¯ à€¯"},  // overlong forms are no UTF-8
      {"\xED\xA0\x80", "í\xC2\xA0€"},       // nor is a surrogate
      {"\xF4\x90\x80\x80", "ô\xC2\x90€€"}, // nor a code point past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(ShownTextToUtf8(c.text), c.shown) << c.shown;
}

TEST(Encoding, FileNamesInCapitalsAndAsSingleByteText) {
  EXPECT_EQ(UpperCaseFileName("Résumé – œuvre ß łódź 1a"), "RÉSUMÉ – œUVRE ß łÓDź 1A");
  EXPECT_EQ(UpperCaseFileName("a\xE9" "b"), "A\xE9" "B");  // a byte that is no UTF-8 stays
  EXPECT_EQ(FileNameAsText("/srv/Clients – josé/Łódź/a\xE9"), "/srv/Clients \x96 jos\xE9/?\xF3" "d?/a\xE9");
  EXPECT_EQ(Utf8Length("Résumé\xE9"), 7u);
  EXPECT_EQ(Utf8Prefix("Résumé", 2), 3u);
  EXPECT_EQ(Utf8Prefix("Résumé", 20), 8u);
}

}  // namespace
}  // namespace core
