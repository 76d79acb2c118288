#include <gtest/gtest.h>

#include "core/Error.h"
#include "listwin/Dialogs.h"
#include "listwin/Keystrokes.h"
#include "support/ScopedLocale.h"

namespace listwin {
namespace {

KeyStroke K(int key, char ch = 0, int mods = 0) { return {key, ch, mods}; }

TEST(ParseKeystrokes, NotationsGiveTheirKeys) {
  struct Case {
    const char* notation;
    std::vector<KeyStroke> keys;
  };
  const Case cases[] = {
      {"{enter}", {K(kKeyEnter, 13)}},
      {"{ENTER}", {K(kKeyEnter, 13)}},
      {"~", {K(kKeyEnter, 13)}},
      {"{esc}", {K(kKeyEsc, 27)}},
      {"{F5}", {K(kKeyF1 + 4)}},
      {"{f16}", {K(kKeyF1 + 15)}},
      {"{pgup}{pgdn}{insert}", {K(kKeyPageUp), K(kKeyPageDown), K(kKeyInsert)}},
      {"{down 3}", {K(kKeyDown), K(kKeyDown), K(kKeyDown)}},
      {"{right 0}", {}},
      {"%f", {K('F', 'f', kAlt)}},
      {"%F{down 2}", {K('F', 'F', kAlt), K(kKeyDown), K(kKeyDown)}},
      {"%FQ", {K('F', 'F', kAlt), K('Q', 'Q')}},
      {"^v", {K('V', 'v', kCtrl)}},
      {"^V", {K('V', 'V', kCtrl)}},
      {"+{tab}", {K(kKeyTab, 9, kShift)}},
      {"^+{down 2}", {K(kKeyDown, 0, kCtrl | kShift), K(kKeyDown, 0, kCtrl | kShift)}},
      {"+(ab)c", {K('A', 'a', kShift), K('B', 'b', kShift), K('C', 'c')}},
      {"a1 .", {K('A', 'a'), K('1', '1'), K(0, ' '), K(0, '.')}},
      {"{+}{^}{%}{~}{(}{)}", {K(0, '+'), K(0, '^'), K(0, '%'), K(0, '~'), K(0, '('), K(0, ')')}},
      {"{{}{}}", {K(0, '{'), K(0, '}')}},
      {"{a 2}", {K('A', 'a'), K('A', 'a')}},
      {"\xA3", {K(0, '\xA3')}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeystrokes(c.notation), c.keys) << c.notation;
}

// Under tr_TR the C library's case mapping has no small letter for "I" and no capital
// for "i": key names and letter keys must not go through it.
TEST(ParseKeystrokes, KeyNamesAndLetterKeysUnderATurkishDesktop) {
  testsupport::ScopedLocale turkish("tr_TR.UTF-8");
  if (!turkish.ok) GTEST_SKIP() << turkish.why();
  EXPECT_EQ(ParseKeystrokes("{Insert}"), std::vector<KeyStroke>{K(kKeyInsert)});
  EXPECT_EQ(ParseKeystrokes("{INSERT}{RIGHT}{Pgdn}"), (std::vector<KeyStroke>{K(kKeyInsert), K(kKeyRight), K(kKeyPageDown)}));
  EXPECT_EQ(ParseKeystrokes("{F12}{TAB}"), (std::vector<KeyStroke>{K(kKeyF1 + 11), K(kKeyTab, 9)}));
  EXPECT_EQ(ParseKeystrokes("i%i"), (std::vector<KeyStroke>{K('I', 'i'), K('I', 'i', kAlt)}));
  // A box's letter keys: "i" and "I" press Ignore.
  for (const char* keys : {"i", "I"}) {
    ScriptedDialogs dialogs;
    dialogs.replies.push_back(ScriptedDialogs::Keys(keys));
    EXPECT_EQ(dialogs.ShowMessage("Sure?", 2, "Question", 5), platform::kIgnore) << keys;
  }
}

// A lone "%" is the Alt key on its own (the menu bar's menu mode); before the left and
// right arrows it is pressed alone too and the arrows follow, moving along the titles.
// Everything else keeps Alt held on the next key.
TEST(ParseKeystrokes, LoneAltAndAltBeforeLeftOrRight) {
  const KeyStroke alt = K(kKeyAlt);
  const KeyStroke right = K(kKeyRight);
  struct Case {
    const char* notation;
    std::vector<KeyStroke> keys;
  };
  const Case cases[] = {
      {"%", {alt}},
      {"{esc}%", {K(kKeyEsc, 27), alt}},
      {"%{right 5}", {alt, right, right, right, right, right}},
      {"%{RIGHT}{right 2}", {alt, right, right, right}},
      {"%{left}", {alt, K(kKeyLeft)}},
      {"%{down}", {K(kKeyDown, 0, kAlt)}},
      {"%d", {K('D', 'd', kAlt)}},
      {"^%{right}", {K(kKeyRight, 0, kCtrl | kAlt)}},
      {"%({right}a)", {K(kKeyRight, 0, kAlt), K('A', 'a', kAlt)}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeystrokes(c.notation), c.keys) << c.notation;
}

TEST(ParseKeystrokes, BadNotationIsAnError) {
  for (const char* bad : {"{enter", "enter}", "{", "}", "{}", "{down", "a{b", "{nokey}", "{down x}",
                          "{down 1001}", "{down 99999}", "{f0}", "{f17}", "+", "abc^", "(ab", "ab)",
                          "((a))", "+(a^)", "^%", "%+", "(a%)", "%("}) {
    try {
      ParseKeystrokes(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrInvalidCall) << bad;
    }
  }
}

TEST(SendKeystrokes, BadNotationSendsNothing) {
  RecordingKeySender sender;
  EXPECT_THROW(SendKeystrokes(sender, "ab{enter", false), core::AppError);
  EXPECT_TRUE(sender.sent.empty());
  SendKeystrokes(sender, "x{enter}", false);
  EXPECT_EQ(sender.sent, (std::vector<KeyStroke>{K('X', 'x'), K(kKeyEnter, 13)}));
}

}  // namespace
}  // namespace listwin
