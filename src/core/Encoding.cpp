/*
 * Converts text between UTF-8, Windows-1252, code page 437 and UTF-16, and judges which of them
 * some bytes are in. Conversions pass through code points: a table gives the code point of each
 * high byte, and a reverse map built from that same table leads back. UTF-8 is read through
 * `SequenceAt`, which alone decides what is well-formed. Plain conversions put "?" for what the
 * target lacks, while the checked ones stop and describe the first such character. The functions
 * for shown text and file names accept a mixture, keeping well-formed sequences and treating other
 * bytes singly.
 */
#include "core/Encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "core/TextCase.h"

namespace core {
namespace {

// Code points of bytes 0x80 to 0xFF. The five bytes Windows-1252 leaves undefined keep
// their C1 code points, so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Indexed by byte minus 0x80, so byte 0x80 is U+00C7. No code point stands twice, which lets
// `BuildReverse` lead each one back to its own byte.
constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Outside 0x80 to 0x9F the byte is its own code point: 0xE9 is U+00E9, while 0x80 goes through the
// table to U+20AC.
char32_t Cp1252CodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
  return byte;
}

char32_t Cp437CodePoint(unsigned char byte) {
  return byte < 0x80 ? char32_t(byte) : kCp437High[byte - 0x80];
}

// Writes the shortest form without checking `cp`; callers must not pass a surrogate or a value
// above U+10FFFF. U+20AC falls in the three-byte range and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The UTF-8 sequence at text[i]: how many bytes it takes, its code point, and whether it
// is well-formed (shortest form, no surrogate, at most U+10FFFF, not cut short). A
// malformed one takes its first byte and the bytes after it that could still have
// continued it, so that the next sequence starts where a well-formed one could.
struct Sequence {
  // At least 1 in every result, malformed ones included, so a loop that adds it always moves on.
  size_t length = 1;
  char32_t codePoint = 0;
  bool wellFormed = true;
};

// `i` must lie inside the text, as the lead byte is read without a test.
Sequence SequenceAt(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {1, lead, true};
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // below: an overlong form
    if (lead == 0xED) high = 0x9F;  // above: a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // below: an overlong form
    if (lead == 0xF4) high = 0x8F;  // above: past U+10FFFF
  } else {
    // A continuation byte standing alone, or a lead byte of no shortest form
    // (C0, C1 and F5 onwards).
    return {1, 0xFFFD, false};
  }
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  char32_t cp = lead & (0x7F >> length);
  size_t k = 1;
  for (; k < length && i + k < text.size(); ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    // The second byte has the narrower bounds set above, later ones the full 0x80 to 0xBF. In E0
    // 80 80 the second byte is below A0, so E0 is malformed alone and each 80 is then judged by
    // itself.
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) break;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `k` counts the bytes that fitted. E2 82 41 gives a malformed sequence of 2, and 41 is read
  // next as "A"; a text that ends after E2 82 gives the same.
  if (k < length) return {k, 0xFFFD, false};
  return {length, cp, true};
}

// Decodes one UTF-8 sequence at text[i]; a malformed one decodes as U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const Sequence s = SequenceAt(text, i);
  i += s.length;
  return s.codePoint;
}

// The length of the well-formed UTF-8 sequence of two or more bytes at text[i]; 0 when
// none starts there.
size_t MultiByteSequence(std::string_view text, size_t i) {
  const Sequence s = SequenceAt(text, i);
  return s.wellFormed && s.length > 1 ? s.length : 0;
}

using ReverseTable = std::unordered_map<char32_t, char>;

// Holds just the bytes from 0x80 up, because callers pass ASCII through before they look here.
// `emplace` would keep the lower byte if two shared a code point.
template <typename Lookup>
ReverseTable BuildReverse(Lookup lookup) {
  ReverseTable table;
  for (int b = 0x80; b < 0x100; ++b) table.emplace(lookup(static_cast<unsigned char>(b)), char(b));
  return table;
}

// Never fails: a character without a byte becomes "?". So does a malformed sequence, one "?" for
// all its bytes, since U+FFFD is in neither table.
std::string FromUtf8(std::string_view text, const ReverseTable& reverse) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = NextCodePoint(text, i);
    if (cp < 0x80) {
      out += char(cp);
      continue;
    }
    auto it = reverse.find(cp);
    out += it == reverse.end() ? '?' : it->second;
  }
  return out;
}

// Built at the first call and shared from then on, so it does not depend on the order in which
// static objects are set up.
const ReverseTable& Cp1252Reverse() {
  static const ReverseTable reverse = BuildReverse(Cp1252CodePoint);
  return reverse;
}

// Has byte 0x9C in the table, but text uses that byte for the currency sign, so a checked
// conversion has to treat it apart.
constexpr char32_t kSmallOe = 0x0153;

// Every character to Windows-1252, or the first that is not held (with `oeHeld`, "œ"
// is held as its byte).
std::optional<std::string> FromUtf8Checked(std::string_view text, bool oeHeld, UnheldCharacter& unheld) {
  const ReverseTable& reverse = Cp1252Reverse();
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  size_t position = 0;
  while (i < text.size()) {
    // `offset` counts bytes from 0 and `position` characters from 1. In "aé€Ж" the last letter is
    // refused at offset 6, position 4.
    const size_t offset = i;
    ++position;
    const Sequence s = SequenceAt(text, i);
    i += s.length;
    const char32_t cp = s.codePoint;
    // Tested before the table so that the offending bytes are handed on. A well-formed U+FFFD in
    // the text fails at the table instead and leaves `malformed` empty, which is how the message
    // tells the two apart.
    if (!s.wellFormed) {
      unheld = {cp, offset, position, std::string(text.substr(offset, s.length))};
      return std::nullopt;
    }
    if (cp < 0x80) {
      out += char(cp);
      continue;
    }
    auto it = reverse.find(cp);
    if (it == reverse.end() || (cp == kSmallOe && !oeHeld)) {
      unheld = {cp, offset, position, {}};
      return std::nullopt;
    }
    out += it->second;
  }
  return out;
}

}  // namespace

// Refuses "œ" although the table has a byte for it, so that it cannot turn into the currency sign
// unnoticed.
std::optional<std::string> Utf8ToCp1252Checked(std::string_view text, UnheldCharacter& unheld) {
  return FromUtf8Checked(text, false, unheld);
}

// Accepts "œ" as byte 0x9C, and tells the caller just that the text failed, not where.
std::optional<std::string> Utf8ToCp1252Exactly(std::string_view text) {
  UnheldCharacter unheld;
  return FromUtf8Checked(text, true, unheld);
}

// The "œ" in the message is the single byte 0x9C, so the result is Windows-1252 text and not
// UTF-8.
std::string UnheldCharacterText(char32_t codePoint) {
  if (codePoint == kSmallOe)
    return "the letter \"\x9C\", which text cannot hold as itself (its code stands for the currency sign)";
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
  return std::string("the character ") + code + ", which text cannot hold as itself";
}

// An empty `malformed` means a readable character that has no byte; otherwise the bytes are listed
// in hex, such as "E2 82".
std::string UnheldCharacterText(const UnheldCharacter& unheld) {
  if (unheld.malformed.empty()) return UnheldCharacterText(unheld.codePoint);
  std::string bytes;
  for (const char b : unheld.malformed) {
    char hex[4];
    // The cast through `unsigned char` matters where `char` is signed: E9 would otherwise widen to
    // FFFFFFE9 and be cut short by the buffer.
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<unsigned char>(b)));
    bytes += (bytes.empty() ? "" : " ") + std::string(hex);
  }
  return unheld.malformed.size() == 1 ? "the byte " + bytes + ", which is not " + unheld.encoding
                                      : "the bytes " + bytes + ", which are not " + unheld.encoding;
}

// Gives the index of the first byte from `from` on that has its top bit set, or `npos`, also when
// `from` is the end of the text.
size_t FirstNonAscii(std::string_view text, size_t from) {
  const char* const data = text.data();
  const size_t size = text.size();
  size_t i = from;
  // Tests the top bits of eight bytes at once. A hit says only that one of them is set, whatever
  // the byte order, and the loop below finds which. `memcpy` lets the word start at any address.
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(data[i]) >= 0x80) return i;
  return std::string_view::npos;
}

// Steps over malformed bytes instead of giving up at them. No length test is needed: a sequence
// that starts at a byte of 0x80 or more and is well-formed has two bytes at least.
size_t FirstMultiByteSequence(std::string_view text, size_t from) {
  for (size_t i = FirstNonAscii(text, from); i != std::string_view::npos; i = FirstNonAscii(text, i)) {
    const Sequence s = SequenceAt(text, i);
    if (s.wellFormed) return i;
    i += s.length;
  }
  return std::string_view::npos;
}

// One malformed sequence is enough for false. Plain ASCII and empty text are false too, since they
// hold nothing that speaks for UTF-8 over a single-byte set.
bool ReadsAsUtf8(std::string_view text) {
  bool multiByte = false;
  for (size_t i = FirstNonAscii(text); i != std::string_view::npos; i = FirstNonAscii(text, i)) {
    const Sequence s = SequenceAt(text, i);
    if (!s.wellFormed) return false;
    multiByte = true;
    i += s.length;
  }
  return multiByte;
}

Utf16Order Utf16OrderOf(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return Utf16Order::LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) return Utf16Order::BigEndian;
  // The first few thousand characters tell; most files have no NUL at all.
  const size_t looked = std::min<size_t>(bytes.size(), 8192) & ~size_t{1};
  // `looked` is rounded down to an even number, so the loop below can read `bytes[i + 1]` without
  // passing the end.
  if (looked == 0 || std::memchr(bytes.data(), 0, looked) == nullptr) return Utf16Order::NotUtf16;
  // For ASCII characters the zero half is the second byte of a pair in little-endian order and the
  // first in big-endian.
  size_t even = 0, odd = 0;
  for (size_t i = 0; i < looked; i += 2) {
    even += bytes[i] == '\0';
    odd += bytes[i + 1] == '\0';
  }
  // Half the characters or more are ASCII (digits, separators, names), and their zero
  // halves stand on one side only.
  const size_t units = looked / 2;
  // With 100 units, 60 zeros on the odd side and 5 on the even pass as little-endian (120 >= 100,
  // 40 <= 60); with 8 on the even side they do not (64 > 60). A run of nothing but NULs fails both
  // tests.
  if (odd * 2 >= units && even * 8 <= odd) return Utf16Order::LittleEndian;
  if (even * 2 >= units && odd * 8 <= even) return Utf16Order::BigEndian;
  return Utf16Order::NotUtf16;
}

// Any order other than `BigEndian` is read as little-endian, so the caller must have settled the
// order first.
std::optional<std::string> Utf16ToUtf8Checked(std::string_view bytes, Utf16Order order, UnheldCharacter& unheld) {
  const bool big = order == Utf16Order::BigEndian;
  const auto unit = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return big ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  std::string out;
  out.reserve(bytes.size() / 2 + bytes.size() / 8);
  size_t i = 0;
  // The byte order mark is dropped from the result and not counted in `position`, but the byte
  // offsets reported still include it.
  if (bytes.size() >= 2 && unit(0) == 0xFEFF) i = 2;
  size_t position = 0;
  while (i < bytes.size()) {
    ++position;
    // A single byte left at the end is half a unit, and must be caught before `unit` reads the
    // byte after it.
    if (i + 1 == bytes.size()) {
      unheld = {0xFFFD, i, position, std::string(bytes.substr(i)), "UTF-16"};
      return std::nullopt;
    }
    char32_t cp = unit(i);
    size_t length = 2;
    // A high surrogate counts only with a whole low one behind it. D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600, four bytes in all.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      length = 4;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // Reached by a low surrogate on its own and by a high one without its partner. Just its own
      // two bytes are reported.
      unheld = {0xFFFD, i, position, std::string(bytes.substr(i, 2)), "UTF-16"};
      return std::nullopt;
    }
    AppendUtf8(out, cp);
    i += length;
  }
  return out;
}

// Cannot fail, as each byte has a code point. The loop variable is unsigned so that high bytes
// index the table correctly.
std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (unsigned char c : text) AppendUtf8(out, Cp1252CodePoint(c));
  return out;
}

// Unlike the checked form it lets "œ" through as byte 0x9C.
std::string Utf8ToCp1252(std::string_view text) {
  return FromUtf8(text, Cp1252Reverse());
}

// Takes text that may mix both encodings: C3 A9 is copied as it stands, and a lone E9 is read as
// Windows-1252 and also comes out as C3 A9.
std::string ShownTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size();) {
    if (const size_t n = MultiByteSequence(text, i); n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      AppendUtf8(out, Cp1252CodePoint(static_cast<unsigned char>(text[i++])));
    }
  }
  return out;
}

// `UpperCaseChar` works on single bytes, so a UTF-8 letter goes to its Windows-1252 byte, is
// raised and comes back: where E9 is raised to C9, C3 A9 becomes C3 89. Letters without such a
// byte, and stray high bytes, stay as they are.
std::string UpperCaseFileName(std::string_view name) {
  const ReverseTable& reverse = Cp1252Reverse();
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const size_t n = MultiByteSequence(name, i);
    if (n == 0) {
      const char c = name[i++];
      out += static_cast<unsigned char>(c) < 0x80 ? UpperCaseChar(c) : c;
      continue;
    }
    // Decodes with a copy of the index, because `i` must still mark the start of the sequence if
    // it is copied unchanged below.
    size_t at = i;
    const char32_t cp = NextCodePoint(name, at);
    const auto small = reverse.find(cp);
    const char capital = small == reverse.end() ? '\0' : UpperCaseChar(small->second);
    if (small != reverse.end() && capital != small->second)
      AppendUtf8(out, Cp1252CodePoint(static_cast<unsigned char>(capital)));
    else
      out.append(name.substr(i, n));
    i += n;
  }
  return out;
}

// Differs from `Utf8ToCp1252` in malformed input: a stray high byte is kept as it is instead of
// becoming "?".
std::string FileNameAsText(std::string_view name) {
  const ReverseTable& reverse = Cp1252Reverse();
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const size_t n = MultiByteSequence(name, i);
    if (n == 0) {
      out += name[i++];
      continue;
    }
    const char32_t cp = NextCodePoint(name, i);
    const auto it = reverse.find(cp);
    out += it == reverse.end() ? '?' : it->second;
  }
  return out;
}

// ASCII and stray bytes give 0 from `MultiByteSequence` and are raised to 1, so the loop advances.
// A cut-short E2 82 therefore counts as two characters.
size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) i += std::max<size_t>(MultiByteSequence(text, i), 1);
  return count;
}

// Gives the number of bytes that the first `count` characters take, or the whole size if there are
// fewer. It steps as `Utf8Length` does, so the two agree and a cut never falls inside a
// well-formed sequence.
size_t Utf8Prefix(std::string_view text, size_t count) {
  size_t i = 0;
  for (; i < text.size() && count > 0; --count) i += std::max<size_t>(MultiByteSequence(text, i), 1);
  return i;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (unsigned char c : text) AppendUtf8(out, Cp437CodePoint(c));
  return out;
}

// Characters that code page 437 lacks become "?". The reverse map is built once, at the first
// call.
std::string Utf8ToCp437(std::string_view text) {
  static const ReverseTable reverse = BuildReverse(Cp437CodePoint);
  return FromUtf8(text, reverse);
}

}  // namespace core
