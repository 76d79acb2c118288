#pragma once
// Small text helpers for the system's single-byte text (Windows-1252). Case changes
// follow that set's own table, whatever the desktop's locale: a-z, the accented letters
// from 0xE0 to 0xFE (not 0xF7, the division sign) and š, ž, ÿ have capitals; ß has none
// and stays. Byte 0x9C is never "œ" here: layouts and formed lines hold it for the
// currency sign, so it keeps its place in capitals and "Œ" has no small letter. Blanks
// are spaces.

#include <array>
#include <string>
#include <string_view>

namespace core {

namespace text_detail {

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

}  // namespace text_detail

// The capital of one Windows-1252 character; a character with none is returned as it is.
inline char UpperChar(char c) {
  return static_cast<char>(text_detail::kUpper[static_cast<unsigned char>(c)]);
}
inline char LowerChar(char c) {
  return static_cast<char>(text_detail::kLower[static_cast<unsigned char>(c)]);
}

inline std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

inline std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

// Leading and trailing blanks removed.
inline std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

inline std::string TrimLeft(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

inline std::string TrimRight(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// Every CR LF, CR alone and LF alone becomes `with`.
inline std::string ReplaceLineBreaks(std::string_view text, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += with;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace core
