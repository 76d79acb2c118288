#pragma once
// Text inside the system is single-byte, as the client files hold it: Windows-1252 for
// ordinary text, code page 437 where a file says so. UTF-8 appears only at the edges
// (the toolkit, and output formats defined as UTF-8); these convert at those edges.

#include <string>
#include <string_view>

namespace core {

std::string Cp1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become "?".
std::string Utf8ToCp1252(std::string_view text);

std::string Cp437ToUtf8(std::string_view text);
// Characters that code page 437 cannot hold become "?".
std::string Utf8ToCp437(std::string_view text);

// A few single-byte characters the system gives meaning to (Windows-1252).
inline constexpr char kPoundSign = '\xA3';
inline constexpr char kNotSign = '\xAC';    // joins a display text to its tags
inline constexpr char kEuroSign = '\x80';

}  // namespace core
