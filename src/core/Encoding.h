#pragma once
// Text inside the system is single-byte, as the client files hold it: Windows-1252 for
// ordinary text, code page 437 where a file says so. UTF-8 appears only at the edges
// (the toolkit, and output formats defined as UTF-8); these convert at those edges.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

std::string Cp1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold, and malformed sequences, become "?".
std::string Utf8ToCp1252(std::string_view text);

// Text that is only shown (a message, a title, a question) in which the program's own
// single-byte words may hold names of files and folders, which are the file system's
// bytes (UTF-8). Each well-formed UTF-8 sequence of two or more bytes is read as UTF-8,
// every other byte as Windows-1252: such a sequence in Windows-1252 words is an accented
// capital followed by one or more symbols ("Ã©"), which words do not hold. Never for
// text that is edited and kept.
std::string ShownTextToUtf8(std::string_view text);

// A name of a file or folder (UTF-8) as single-byte text, where only such text can show
// it (a list's cell, a printed line): each character Windows-1252 holds becomes that
// byte, any other "?"; a byte that is no UTF-8 stays as it is. For showing only: the
// name itself is never replaced by it.
std::string FileNameAsText(std::string_view name);

// A name of a file or folder (UTF-8) in capitals: each letter whose Windows-1252 small
// letter has a capital there gets it ("Résumé" gives "RÉSUMÉ"); every other character,
// and a byte that is no UTF-8, stays as it is.
std::string UpperCaseFileName(std::string_view name);

// The number of characters of a UTF-8 text (a byte that is no UTF-8 counts as one), and
// the byte at which its first `count` characters end.
size_t Utf8Length(std::string_view text);
size_t Utf8Prefix(std::string_view text, size_t count);

// Whether text is UTF-8 as a whole and holds a character beyond ASCII: every byte from
// 0x80 on stands in a well-formed sequence (shortest form, no surrogate, at most
// U+10FFFF). Text in Windows-1252 with letters beyond ASCII almost never reads so, since
// its accented letters are not followed by the symbols such a sequence would need.
bool ReadsAsUtf8(std::string_view text);

// The offset of the first byte from `from` on that is no ASCII (0x80 or above); npos when
// there is none. Eight bytes are looked at a time, so that ASCII text costs little.
size_t FirstNonAscii(std::string_view text, size_t from = 0);

// The offset of the first well-formed UTF-8 sequence of two or more bytes from `from` on
// (shortest form, no surrogate, at most U+10FFFF); npos when there is none. Text in
// Windows-1252 almost never holds one: its accented letters are not followed by the
// symbols such a sequence would need.
size_t FirstMultiByteSequence(std::string_view text, size_t from = 0);

// A character of UTF-8 text that single-byte text cannot hold as itself: one that
// Windows-1252 lacks, "œ", whose byte stands for the currency sign in layouts and formed
// lines, or a malformed sequence (an overlong form, a surrogate, a code point past
// U+10FFFF, a sequence cut short or a byte standing alone), which is never read as the
// character it might seem to spell.
struct UnheldCharacter {
  char32_t codePoint = 0;  // U+FFFD for a malformed sequence
  size_t offset = 0;       // of its first byte in the UTF-8 text
  size_t position = 0;     // in characters, from 1
  std::string malformed;   // the bytes of a malformed sequence; empty for a character
  const char* encoding = "UTF-8";  // what the malformed bytes are not
};

// Converts as Utf8ToCp1252 does for text that is kept or printed; nothing when a
// character cannot be held as itself, and `unheld` then tells the first one.
std::optional<std::string> Utf8ToCp1252Checked(std::string_view text, UnheldCharacter& unheld);
// The same for a name that is only looked up: "œ" is taken as Windows-1252 has it.
// Nothing when a character is not in the set, so that no name is found through a "?".
std::optional<std::string> Utf8ToCp1252Exactly(std::string_view text);
// An unheld character as a message names it (Windows-1252): "the letter "œ", which
// text cannot hold as itself (its code stands for the currency sign)", or "the
// character U+0141, which text cannot hold as itself".
std::string UnheldCharacterText(char32_t codePoint);
// The same for what the checked conversion refused; a malformed sequence is named by its
// bytes: "the bytes E2 82, which are not UTF-8".
std::string UnheldCharacterText(const UnheldCharacter& unheld);

// UTF-16 text, as spreadsheets save "Unicode text": the byte order it is written in,
// told by its byte order mark or, without one, by NUL bytes at every other place (the
// high halves of its ASCII characters), which text in a single-byte set or UTF-8 does
// not hold; NotUtf16 for any other text.
enum class Utf16Order { NotUtf16, LittleEndian, BigEndian };
Utf16Order Utf16OrderOf(std::string_view bytes);
// UTF-16 text as UTF-8, its byte order mark left out. Nothing when it holds a unit that
// is no UTF-16 (a surrogate without its partner, or a last byte on its own); `unheld`
// then tells it: its offset in the UTF-16 bytes, its position in characters and its
// bytes as the file holds them, with "UTF-16" as what they are not.
std::optional<std::string> Utf16ToUtf8Checked(std::string_view bytes, Utf16Order order, UnheldCharacter& unheld);

std::string Cp437ToUtf8(std::string_view text);
// Characters that code page 437 cannot hold become "?".
std::string Utf8ToCp437(std::string_view text);

// A few single-byte characters the system gives meaning to (Windows-1252).
inline constexpr char kPoundSign = '\xA3';
inline constexpr char kNotSign = '\xAC';    // joins a display text to its tags
inline constexpr char kEuroSign = '\x80';

}  // namespace core
