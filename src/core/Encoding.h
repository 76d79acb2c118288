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

std::string Cp437ToUtf8(std::string_view text);
// Characters that code page 437 cannot hold become "?".
std::string Utf8ToCp437(std::string_view text);

// A few single-byte characters the system gives meaning to (Windows-1252).
inline constexpr char kPoundSign = '\xA3';
inline constexpr char kNotSign = '\xAC';    // joins a display text to its tags
inline constexpr char kEuroSign = '\x80';

}  // namespace core
