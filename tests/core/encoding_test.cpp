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

// Bytes that are no UTF-8 are refused where they stand, never read as the character they
// might seem to spell: an overlong form of ",", a quote or a letter is no separator, quote
// or letter. The lossy conversion makes each such sequence one "?".
TEST(Encoding, MalformedSequencesAreRefusedNeverReadAsWhatTheySpell) {
  struct Case {
    const char* utf8;
    size_t offset, position;
    const char* bytes;  // as the refusal names them
    const char* lossy;  // Utf8ToCp1252
  };
  const Case cases[] = {
      {"a\xC0\xAC" "b", 1, 2, "C0", "a??b"},              // "," in two bytes
      {"a\xE0\x80\xAC" "b", 1, 2, "E0", "a???b"},         // "," in three
      {"a\xF0\x80\x80\xAC" "b", 1, 2, "F0", "a????b"},    // "," in four
      {"\xC0\xA2" "x", 0, 1, "C0", "??x"},                 // a quote
      {"\xE0\x81\xA9", 0, 1, "E0", "???"},                // "i"
      {"\xC1\xBF", 0, 1, "C1", "??"},                      // U+007F in two bytes
      {"\xE0\x9F\xBF", 0, 1, "E0", "???"},                // U+07FF in three
      {"\xF0\x8F\xBF\xBF", 0, 1, "F0", "????"},           // U+FFFF in four
      {"\xED\xA0\x80", 0, 1, "ED", "???"},                // a surrogate
      {"\xED\xBF\xBF", 0, 1, "ED", "???"},                // the last surrogate
      {"\xF4\x90\x80\x80", 0, 1, "F4", "????"},           // U+110000
      {"\xF5\x80\x80\x80", 0, 1, "F5", "????"},           // a lead byte of no character
      {"\xFF", 0, 1, "FF", "?"},
      {"\xC3\xA9\x80\xC3\xA9", 2, 2, "80", "\xE9?\xE9"},  // a byte standing alone
      {"x\xE2\x82", 1, 2, "E2 82", "x?"},                 // cut short at the end
      {"\xE2\x82" "x", 0, 1, "E2 82", "?x"},              // cut short by a character
      {"\xF0\x9F\x93" ",", 0, 1, "F0 9F 93", "?,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lossy);
    UnheldCharacter unheld;
    EXPECT_FALSE(Utf8ToCp1252Checked(c.utf8, unheld));
    EXPECT_EQ(unheld.codePoint, 0xFFFDu);
    EXPECT_EQ(unheld.offset, c.offset);
    EXPECT_EQ(unheld.position, c.position);
    EXPECT_NE(UnheldCharacterText(unheld).find(" " + std::string(c.bytes) + ", which "), std::string::npos)
        << UnheldCharacterText(unheld);
    EXPECT_FALSE(Utf8ToCp1252Exactly(c.utf8));
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.lossy);
    EXPECT_FALSE(ReadsAsUtf8(c.utf8));
  }
  // The edges of what is well-formed are held.
  UnheldCharacter unheld;
  EXPECT_EQ(Utf8ToCp1252Checked("\xC2\xA0\xE0\xA0\x80\xEE\x80\x80\xF0\x90\x80\x80", unheld), std::nullopt);
  EXPECT_EQ(unheld.codePoint, 0x0800u);
  EXPECT_EQ(unheld.position, 2u);
  EXPECT_TRUE(unheld.malformed.empty());
  EXPECT_EQ(Utf8ToCp1252("\xC2\xA0\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF"), "\xA0????");
  EXPECT_EQ(UnheldCharacterText(UnheldCharacter{0xFFFD, 0, 1, "\xE2\x82"}), "the bytes E2 82, which are not UTF-8");
  EXPECT_EQ(UnheldCharacterText(UnheldCharacter{0xFFFD, 0, 1, "\xC0"}), "the byte C0, which is not UTF-8");
}

// A file is UTF-8 when it reads so throughout and holds a character beyond ASCII; text in
// Windows-1252 with accented letters does not read so.
TEST(Encoding, TextReadsAsUtf8OnlyWhenWellFormedWithACharacterBeyondAscii) {
  const struct {
    const char* text;
    bool utf8;
  } cases[] = {
      {"Caf\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC" "5 fee\r\n", true},
      {"\xF0\x9F\x93\x81", true},
      {"plain ASCII, 1.00\r\n", false},
      {"", false},
      {"Caf\xE9 M\xFCller \x80" "5 fee\r\n", false},
      {"\xA3" "5", false},
      {"Caf\xC3\xA9 and Caf\xE9", false},  // one byte that is no UTF-8 is enough
      {"a\xC0\xAC" "b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadsAsUtf8(c.text), c.utf8) << c.text;
}

// The first byte beyond ASCII is found wherever it stands among the eight bytes looked
// at together, and the first UTF-8 sequence past bytes that only seem to begin one.
TEST(Encoding, TheFirstByteBeyondAsciiAndTheFirstUtf8Sequence) {
  for (size_t at = 0; at < 20; ++at) {
    std::string text(20, 'a');
    text[at] = '\x80';
    EXPECT_EQ(FirstNonAscii(text), at);
    EXPECT_EQ(FirstNonAscii(text, at), at);
    EXPECT_EQ(FirstNonAscii(text, at + 1), std::string_view::npos);
  }
  EXPECT_EQ(FirstNonAscii(""), std::string_view::npos);
  EXPECT_EQ(FirstMultiByteSequence("Caf\xE9 and M\xC3\xBCller"), 10u);
  EXPECT_EQ(FirstMultiByteSequence("\xE2\x82 \xC0\xAC \xED\xA0\x80 \xC3"), std::string_view::npos);
  EXPECT_EQ(FirstMultiByteSequence("plain"), std::string_view::npos);
}

// UTF-16 is told by its mark, or by the NUL halves of its ASCII characters on one side;
// a NUL or two in other text is not enough.
TEST(Encoding, Utf16IsToldByItsMarkOrItsNulHalves) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    Utf16Order order;
  } cases[] = {
      {"\xFF\xFE", Utf16Order::LittleEndian},
      {"\xFE\xFF" "\0" "1"s, Utf16Order::BigEndian},
      {"1\0,\0\x41\x01"s, Utf16Order::LittleEndian},
      {"\0" "1\0,\x01\x41"s, Utf16Order::BigEndian},
      {"1,Rent\r\n", Utf16Order::NotUtf16},
      {"1,Re\0t, fee and more\r\n"s, Utf16Order::NotUtf16},
      {"\0\0\0\0"s, Utf16Order::NotUtf16},
      {"1", Utf16Order::NotUtf16},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16OrderOf(c.bytes), c.order) << c.bytes;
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
