#pragma once
// Text that a field code or the Database brings into a formed line is the user's own,
// yet it lands among the layout's text, whose bytes carry marks: "<" opens a field code,
// "#" and ">" open and close a tagged passage, Chr(196) at a cell's start draws a rule,
// a lone "_" shows as a blank, a leading "'" is dropped, "\" splits the description's
// sign wording; a whole cell of "-" and "=" ("--", "---", "-", "=") is a rule. So that no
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
// A text made only of "-" and "=" has the shape of a rule mark ("--", "---", and "-" or
// "=" in a figure column): each of its characters is held as a stand-in, so that a name
// keyed "--" is printed as a name. Other texts keep their "-" and "=": with any other
// character beside them a cell can be no rule.
inline constexpr char kBroughtHyphen = '\x1A';  // "-"
inline constexpr char kBroughtEquals = '\x19';  // "="

// The stand-ins of the marks that are read last: a tagged passage's "#" and ">", and the
// "'" that a cell's text may begin with.
inline constexpr std::string_view kBroughtPassageMarks = "\x1D\x1E";
inline constexpr std::string_view kBroughtApostropheMark = "\x17";
inline constexpr std::string_view kBroughtPassageAndApostropheMarks = "\x1D\x1E\x17";
// The same, with the stand-ins of a rule's shape, which the outputs give back only once
// they have read a cell's rule marks.
inline constexpr std::string_view kBroughtRuleShapes = "\x1A\x19";
inline constexpr std::string_view kBroughtApostropheAndRuleShapes = "\x17\x1A\x19";
inline constexpr std::string_view kBroughtPassageApostropheAndRuleShapes = "\x1D\x1E\x17\x1A\x19";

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
    case kBroughtHyphen: return '-';
    case kBroughtEquals: return '=';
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
  if (!text.empty() && text.find_first_not_of("-=") == std::string::npos)
    for (char& c : text) c = c == '-' ? kBroughtHyphen : kBroughtEquals;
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
