#pragma once
// Capitals and small letters of the system's single-byte text (Windows-1252), by that
// set's own table whatever the desktop's locale: a-z, the accented letters from 0xE0 to
// 0xFE (not 0xF7, the division sign) and š, ž, ÿ have capitals; ß has none and stays.
// Byte 0x9C is never "œ" here: layouts and formed lines hold it for the currency sign,
// so it keeps its place in capitals and "Œ" has no small letter. For the names and texts
// a user reads or files; codes and file names keep to UpperCase (a-z only).

#include <array>
#include <string>
#include <string_view>

namespace core {

namespace text_case_detail {

constexpr std::array<unsigned char, 256> CaseTable(bool upper) {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = static_cast<unsigned char>(b);
  auto pair = [&](int small, int capital) {
    if (upper) t[static_cast<size_t>(small)] = static_cast<unsigned char>(capital);
    else t[static_cast<size_t>(capital)] = static_cast<unsigned char>(small);
  };
  for (int b = 'a'; b <= 'z'; ++b) pair(b, b - 32);
  for (int b = 0xE0; b <= 0xFE; ++b)
    if (b != 0xF7) pair(b, b - 32);
  pair(0x9A, 0x8A);  // š Š
  pair(0x9E, 0x8E);  // ž Ž
  pair(0xFF, 0x9F);  // ÿ Ÿ
  return t;
}

inline constexpr std::array<unsigned char, 256> kUpper = CaseTable(true);
inline constexpr std::array<unsigned char, 256> kLower = CaseTable(false);

}  // namespace text_case_detail

// The capital of one character; a character with none is returned as it is.
inline char UpperCaseChar(char c) {
  return static_cast<char>(text_case_detail::kUpper[static_cast<unsigned char>(c)]);
}
inline char LowerCaseChar(char c) {
  return static_cast<char>(text_case_detail::kLower[static_cast<unsigned char>(c)]);
}

// Every letter of the text in capitals ("Café Müller" gives "CAFÉ MÜLLER").
inline std::string UpperCaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

inline std::string LowerCaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerCaseChar(c);
  return out;
}

}  // namespace core
