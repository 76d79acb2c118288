#pragma once
// Text that a field code or the Database brings into a formed line is the user's own,
// yet it lands among the layout's text, whose bytes carry marks: "<" opens a field code,
// "#" and ">" open and close a tagged passage, Chr(196) at a cell's start draws a rule,
// a lone "_" shows as a blank, a leading "'" is dropped, "\" splits the description's
// sign wording. So that no
// later pass reads the user's bytes as such marks, the formed line holds each of them as
// a stand-in, a control character that no keyed text holds, and every output gives the
// byte back once it has read the layout's own marks. The formed accounts, and the
// saved-accounts file that keeps them, hold the stand-ins; layouts never do.

#include <string>
#include <string_view>

namespace core {

inline constexpr char kBroughtLessThan = '\x1F';     // "<"
inline constexpr char kBroughtGreaterThan = '\x1E';  // ">"
inline constexpr char kBroughtHash = '\x1D';         // "#"
inline constexpr char kBroughtRule = '\x1C';         // Chr(196), "Ä" in the single-byte set
inline constexpr char kBroughtUnderscore = '\x1B';   // "_"
inline constexpr char kBroughtBackslash = '\x18';    // "\"
inline constexpr char kBroughtApostrophe = '\x17';   // "'"

// The stand-ins of the marks that are read last: a tagged passage's "#" and ">", and the
// "'" that a cell's text may begin with.
inline constexpr std::string_view kBroughtPassageMarks = "\x1D\x1E";
inline constexpr std::string_view kBroughtApostropheMark = "\x17";
inline constexpr std::string_view kBroughtPassageAndApostropheMarks = "\x1D\x1E\x17";

// The byte a stand-in holds; any other character as it is.
constexpr char BroughtByte(char c) {
  switch (c) {
    case kBroughtLessThan: return '<';
    case kBroughtGreaterThan: return '>';
    case kBroughtHash: return '#';
    case kBroughtRule: return '\xC4';
    case kBroughtUnderscore: return '_';
    case kBroughtBackslash: return '\\';
    case kBroughtApostrophe: return '\'';
    default: return c;
  }
}

// The text with each byte that could read as a mark held as its stand-in.
inline std::string AsBroughtText(std::string text) {
  for (char& c : text) {
    switch (c) {
      case '<': c = kBroughtLessThan; break;
      case '>': c = kBroughtGreaterThan; break;
      case '#': c = kBroughtHash; break;
      case '\xC4': c = kBroughtRule; break;
      case '_': c = kBroughtUnderscore; break;
      case '\\': c = kBroughtBackslash; break;
      case '\'': c = kBroughtApostrophe; break;
      default: break;
    }
  }
  return text;
}

inline bool IsBroughtPassageMark(char c) { return c == kBroughtHash || c == kBroughtGreaterThan; }

// Every stand-in given back but those in `kept` (one of the sets above), which stand
// for marks a later pass of the text still reads.
inline void ShowBroughtText(std::string& text, std::string_view kept = {}) {
  for (char& c : text)
    if (kept.find(c) == std::string_view::npos) c = BroughtByte(c);
}

inline std::string ShownBroughtText(std::string_view text) {
  std::string out(text);
  ShowBroughtText(out);
  return out;
}

}  // namespace core
