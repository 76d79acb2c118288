/*
 * Turns text in the key notation into a list of keystrokes in one pass from left to right, then
 * hands the finished list to a KeySender. Modifier signs gather in `pending` until the next key
 * uses them up, while those before a "(" move to `group` and apply until the ")". Bad notation
 * throws out of the parser, so no partial list is ever sent.
 */
#include "listwin/Keystrokes.h"

#include <string>

#include "core/Ascii.h"
#include "core/Error.h"

namespace listwin {
namespace {

// The error text in ParseKeystrokes spells this limit out, so the two change together.
constexpr int kMaxRepeat = 1000;

struct NamedKey {
  const char* name;
  int key;
  char ch;
};

// Names must be in lower case here: LookUpName lowers the text it is given before comparing.
constexpr NamedKey kNamedKeys[] = {
    {"backspace", kKeyBackspace, 8}, {"bs", kKeyBackspace, 8}, {"bksp", kKeyBackspace, 8},
    {"break", kKeyBreak, 0},         {"capslock", kKeyCapsLock, 0},
    {"delete", kKeyDelete, 0},       {"del", kKeyDelete, 0},
    {"down", kKeyDown, 0},           {"end", kKeyEnd, 0},
    {"enter", kKeyEnter, 13},        {"esc", kKeyEsc, 27},
    {"help", kKeyHelp, 0},           {"home", kKeyHome, 0},
    {"insert", kKeyInsert, 0},       {"ins", kKeyInsert, 0},
    {"left", kKeyLeft, 0},           {"numlock", kKeyNumLock, 0},
    {"pgdn", kKeyPageDown, 0},       {"pgup", kKeyPageUp, 0},
    {"prtsc", kKeyPrintScreen, 0},   {"right", kKeyRight, 0},
    {"scrolllock", kKeyScrollLock, 0}, {"tab", kKeyTab, 9},
    {"up", kKeyUp, 0},
};

[[noreturn]] void Invalid(std::string_view keys, const std::string& why) {
  throw core::AppError(core::kErrInvalidCall,
                       "Invalid keystrokes \"" + std::string(keys) + "\": " + why);
}

std::string Lower(std::string_view text) { return core::AsciiLowerCase(text); }

// The key of a single character written for itself.
KeyStroke CharacterKey(char c) {
  if (c == '~') return {kKeyEnter, 13, 0};
  // "a" and "A" both give key 65 and differ only in `ch`; a capital does not add kShift.
  if (core::IsAsciiLetter(c)) return {core::AsciiUpper(c), c, 0};
  if (core::IsAsciiDigit(c)) return {c, c, 0};
  return {0, c, 0};
}

// The key named inside braces: a key name, "F1" to "F16", or one character.
bool LookUpName(std::string_view name, KeyStroke& out) {
  if (name.size() == 1) {
    // Braces take away a sign's special meaning: "{~}" types a tilde, where a bare "~" is Enter.
    out = name[0] == '~' ? KeyStroke{0, '~', 0} : CharacterKey(name[0]);
    return true;
  }
  std::string lower = Lower(name);
  for (const NamedKey& k : kNamedKeys) {
    if (lower == k.name) {
      out = {k.key, k.ch, 0};
      return true;
    }
  }
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    int n = 0;
    for (size_t i = 1; i < lower.size(); ++i) {
      if (!core::IsAsciiDigit(lower[i])) return false;
      n = n * 10 + (lower[i] - '0');
    }
    // "F5" gives 112 + 5 - 1 = 116. A leading zero, as in "f05", is refused.
    if (n >= 1 && n <= 16 && lower[1] != '0') {
      out = {kKeyF1 + n - 1, 0, 0};
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<KeyStroke> ParseKeystrokes(std::string_view keys) {
  std::vector<KeyStroke> out;
  int pending = 0;       // modifiers for the next key
  int group = 0;         // modifiers held through a group in parentheses
  bool inGroup = false;

  // "%" pending alone, outside a group, stands for the Alt key on its own (at the end,
  // or before the left and right arrows); with another modifier or in a group it is held.
  auto loneAlt = [&] { return pending == kAlt && !inGroup; };
  const KeyStroke altAlone{kKeyAlt, 0, 0};

  auto emit = [&](KeyStroke k, int count) {
    // A count of 0 adds no key but still uses up the pending modifiers.
    k.modifiers |= pending | group;
    for (int i = 0; i < count; ++i) out.push_back(k);
    pending = 0;
  };

  for (size_t i = 0; i < keys.size(); ++i) {
    char c = keys[i];
    switch (c) {
      case '+': pending |= kShift; break;
      case '^': pending |= kCtrl; break;
      case '%': pending |= kAlt; break;
      case '(':
        if (inGroup) Invalid(keys, "a group inside a group");
        inGroup = true;
        // In "+(^ab)" Shift moves to the group, so "a" gets Shift and Ctrl and "b" gets Shift
        // alone.
        group = pending;
        pending = 0;
        break;
      case ')':
        if (!inGroup) Invalid(keys, "\")\" without \"(\"");
        if (pending) Invalid(keys, "a modifier with no key after it");
        inGroup = false;
        group = 0;
        break;
      case '}': Invalid(keys, "\"}\" without \"{\"");
      case '{': {
        // "{}}" is the closing brace itself; otherwise the name runs to the next "}".
        size_t from = i + 1 < keys.size() && keys[i + 1] == '}' ? i + 2 : i + 1;
        // For "{}}" the search starts one past the first "}", so the name inside is "}" and not
        // empty.
        size_t close = keys.find('}', from);
        if (close == std::string_view::npos) Invalid(keys, "\"{\" without \"}\"");
        std::string_view inside = keys.substr(i + 1, close - i - 1);
        int count = 1;
        size_t blank = inside.rfind(' ');
        // A blank in first place is the key itself: "{ }" is a space, and "{  3}" is three of
        // them.
        if (blank != std::string_view::npos && blank > 0) {
          std::string_view digits = inside.substr(blank + 1);
          // Four digits at most keep the sum below 10000, so it cannot overflow before the limit
          // is tested.
          if (digits.empty() || digits.size() > 4) Invalid(keys, "a bad repeat count");
          count = 0;
          for (char d : digits) {
            if (!core::IsAsciiDigit(d)) Invalid(keys, "a bad repeat count");
            count = count * 10 + (d - '0');
          }
          if (count > kMaxRepeat) Invalid(keys, "a repeat count above 1000");
          inside = inside.substr(0, blank);
        }
        KeyStroke k;
        if (inside.empty() || !LookUpName(inside, k)) Invalid(keys, "unknown key {" + std::string(inside) + "}");
        // "%{right 5}" gives six strokes: Alt alone, then five arrows. Clearing `pending` first
        // keeps emit from putting kAlt on the arrows.
        if ((k.key == kKeyLeft || k.key == kKeyRight) && loneAlt()) {
          out.push_back(altAlone);
          pending = 0;
        }
        emit(k, count);
        // The loop's own step then moves past the closing brace.
        i = close;
        break;
      }
      default: emit(CharacterKey(c), 1); break;
    }
  }
  if (inGroup) Invalid(keys, "\"(\" without \")\"");
  // This must come before the test for leftover modifiers, which would refuse a closing "%". "+%"
  // has two bits pending, so it is not a lone Alt and throws.
  if (loneAlt()) {
    out.push_back(altAlone);
    pending = 0;
  }
  if (pending) Invalid(keys, "a modifier with no key after it");
  return out;
}

void SendKeystrokes(KeySender& sender, std::string_view keys, bool wait) {
  std::vector<KeyStroke> parsed = ParseKeystrokes(keys);
  // Text that yields no keys, such as "" or "{a 0}", makes no call to Send, even with `wait` set.
  if (!parsed.empty()) sender.Send(parsed, wait);
}

}  // namespace listwin
