#pragma once
// Keystrokes the program sends to itself, written in the key notation every caller
// uses: a character stands for itself; "+" Shift, "^" Ctrl and "%" Alt apply to the
// next key (or to a group in parentheses, "+(ab)"); "~" is Enter; named keys stand in
// braces ("{enter}", "{F5}", "{pgdn}"); "{down 3}" repeats a key; "{+}", "{{}", "{}}"
// and the like give the special characters themselves.
//
// "%" with no key after it is the Alt key pressed and released on its own, which puts
// the main window's menu bar into menu mode on its first title. "%" before "{left}" or
// "{right}" is the same lone Alt followed by the arrows, which then move along the
// menu bar's titles ("%{right 5}": the sixth title): Alt held down on an arrow does
// nothing anywhere in the program, and the callers that write it mean the menu bar.
//
// Sent keys go only to the program's own window that has the focus, and only after the
// event handler that sent them has returned: callers rely on that order (a screen sends
// itself "{enter}" and returns, and the key then reaches the control with the focus).

#include <string>
#include <string_view>
#include <vector>

namespace listwin {

// Key codes of the keys that have a name (the numbers the program's key handlers test:
// 13 Enter, 27 Esc, 112 F1 ...). Letters use the code of the capital letter, digits
// their own character code.
enum KeyCode : int {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyAlt = 18,  // the Alt key pressed on its own
  kKeyBreak = 19,
  kKeyCapsLock = 20,
  kKeyEsc = 27,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyPrintScreen = 44,
  kKeyInsert = 45,
  kKeyDelete = 46,
  kKeyHelp = 47,
  kKeyF1 = 112,  // F1 to F16 are 112 to 127
  kKeyNumLock = 144,
  kKeyScrollLock = 145,
};

enum KeyModifier : int { kShift = 1, kCtrl = 2, kAlt = 4 };

// One key pressed and released.
struct KeyStroke {
  int key = 0;        // KeyCode, a capital letter or a digit; 0 for a character with no key of its own
  char ch = 0;        // the single-byte character the key types as written, 0 for keys that type none
  int modifiers = 0;  // KeyModifier bits held while the key is pressed

  bool operator==(const KeyStroke&) const = default;
};

// The keys a text in the key notation stands for. Throws core::AppError (5) for a text
// that is not valid notation: unbalanced braces or parentheses, an unknown key name, a
// modifier other than a lone "%" with no key after it, a repeat count that is not a
// number from 0 to 1000.
std::vector<KeyStroke> ParseKeystrokes(std::string_view keys);

// Delivers keys to the program's own focused window.
class KeySender {
 public:
  virtual ~KeySender() = default;
  // Queues the keys. They arrive after the current event handler has returned; with wait
  // set, this returns only after they (and any queued before them) have been delivered
  // and handled, as processing the pending events handles keys typed.
  virtual void Send(const std::vector<KeyStroke>& keys, bool wait) = 0;
};

// Parses the keys and queues them; throws core::AppError for bad notation, and then
// nothing is sent.
void SendKeystrokes(KeySender& sender, std::string_view keys, bool wait);

// Keeps what was sent; for tests.
class RecordingKeySender : public KeySender {
 public:
  void Send(const std::vector<KeyStroke>& keys, bool wait) override {
    sent.insert(sent.end(), keys.begin(), keys.end());
  }
  std::vector<KeyStroke> sent;
};

}  // namespace listwin
