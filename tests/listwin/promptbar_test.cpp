#include <gtest/gtest.h>

#include <memory>

#include "ListTestSupport.h"
#include "listwin/PromptBar.h"

namespace listwin {
namespace {

using testing::FakePort;
using testing::ListFixture;

struct PromptFixture : ::testing::Test, ListFixture {
  ScriptedPromptBar display;
  PromptVariables vars;
  PromptBar bar{ctx, vars, display};

  void Ask(int maxLen, const std::string& text, const std::string& reply) {
    vars.PromptText = "Name?";
    vars.PromptMaxLen = maxLen;
    ctx.ScreenText = text;
    display.replies.push_back(reply);
    bar.AskLine();
  }
  void Choose(const std::string& options, int initial, const std::string& reply) {
    vars.PromptText = "Choose";
    vars.InitialChoice = initial;
    ctx.ScreenText = options;
    ctx.Choice = -1;
    display.replies.push_back(reply);
    bar.ChooseOption();
  }
};

PromptMeasures TestMeasures() { return ScriptedPromptBar().Measures(); }

TEST(ParseOptionList, EveryOptionEndsWithAComma) {
  struct Case {
    const char* list;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"Print,Output,Ledger,", {"Print", "Output", "Ledger"}},
      {"A,B", {"A"}},
      {"No,,Yes,", {"No", "", "Yes"}},
      {"", {}},
      {"NoComma", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseOptionList(c.list), c.options) << c.list;
  std::string many;
  for (int i = 0; i < 35; ++i) many += "x,";
  EXPECT_EQ(ParseOptionList(many).size(), static_cast<size_t>(kMaxPromptOptions));
}

TEST_F(PromptFixture, TextModeKeys) {
  struct Case {
    int maxLen;
    const char* text;
    const char* keys;
    int lastKey;
    const char* answer;
  };
  const Case cases[] = {
      {8, "ABC", "de{enter}", 13, "ABCde"},
      {8, "ABCDEF", "ghij{enter}", 13, "ABCDEFgh"},    // at most 8 characters
      {8, "ABC", "xy{esc}", 27, "ABC"},                 // Esc leaves ScreenText alone
      {5, "", "a{up}{down}b{enter}", 13, "ab"},         // Up and Down swallowed
      {5, "ABC", "{bs}{bs}z{enter}", 13, "Az"},
      {8, "AB", "{home}x{end}y{left}{del}{enter}", 13, "xAB"},
      {4, "", "a^b%c{tab}d{enter}", 13, "ad"},           // control keys type nothing
      {3, "ABCDE", "{enter}", 13, "ABC"},                // a longer default is cut to fit
      {1, "", "{F1}q{enter}", 13, "q"},                  // F1 leaves the bar open
  };
  for (const Case& c : cases) {
    Ask(c.maxLen, c.text, c.keys);
    EXPECT_EQ(vars.LastKey, c.lastKey) << c.keys;
    EXPECT_EQ(ctx.ScreenText, c.answer) << c.keys;
    ASSERT_TRUE(display.asked.back().textMode);
  }
}

// A path is the file system's bytes (UTF-8): a key's character goes in as UTF-8, the
// caret and the keys that erase step over whole characters, and the length counts
// characters.
TEST_F(PromptFixture, FileNameModeKeysKeepTheFileSystemsBytes) {
  struct Case {
    int maxLen;
    const char* text;  // UTF-8
    const char* keys;  // key notation: single-byte characters
    const char* answer;
  };
  const Case cases[] = {
      {20, "/x/Jos\xC3\xA9/", "R\xE9sum\xE9{enter}", "/x/Jos\xC3\xA9/R\xC3\xA9sum\xC3\xA9"},
      {20, "/x/Jos\xC3\xA9", "{bs}{bs}\xE8{enter}", "/x/Jo\xC3\xA8"},
      {20, "\xC3\xA9\xC3\xA9", "{home}{right}{del}a{left}{left}b{enter}", "b\xC3\xA9" "a"},
      {4, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xE9x{enter}", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {2, "\xC3\xA9\xC3\xA9\xC3\xA9", "{enter}", "\xC3\xA9\xC3\xA9"},  // cut between characters
  };
  for (const Case& c : cases) {
    vars.PromptFileName = true;
    Ask(c.maxLen, c.text, c.keys);
    EXPECT_EQ(ctx.ScreenText, c.answer) << c.keys;
  }
  // Another line of the same bar is single-byte text again.
  vars.PromptFileName = false;
  Ask(8, "", "\xE9{enter}");
  EXPECT_EQ(ctx.ScreenText, "\xE9");
}

// A refused answer asked again comes back selected: the next keys replace it, a key
// that moves the caret keeps it to edit. The mark holds for one question only.
TEST_F(PromptFixture, ARefusedAnswerAskedAgainIsTypedOver) {
  struct Case {
    const char* keys;
    const char* answer;
  };
  const Case cases[] = {
      {"1,250.00{enter}", "1,250.00"}, {"{bs}{enter}", ""},        {"{del}7{enter}", "7"},
      {"{end}5{enter}", "9,995"},      {"{home}5{enter}", "59,99"}, {"{right}{bs}{enter}", "9,9"},
      {"{left}5{enter}", "59,99"},     {"{up}{F1}8{enter}", "8"},   {"{enter}", "9,99"},
  };
  for (const Case& c : cases) {
    ctx.PromptTextRefused = true;
    Ask(12, "9,99", c.keys);
    EXPECT_EQ(ctx.ScreenText, c.answer) << c.keys;
    EXPECT_FALSE(ctx.PromptTextRefused) << "the mark outlives its question";
  }
  Ask(12, "9,99", "1{enter}");
  EXPECT_EQ(ctx.ScreenText, "9,991") << "an ordinary question: the caret after its text";
}

TEST(PromptBarModel, TextModeStartsWithTheCaretAfterTheDefault) {
  PromptBarModel model("Name?", 8, "ABC", 1, TestMeasures(), 6000);
  EXPECT_EQ(model.Text(), "ABC");
  EXPECT_EQ(model.Caret(), 3);
  // Every key is kept, whether or not it closes the bar.
  model.Key({kKeyF1, 0, 0});
  EXPECT_EQ(model.LastKey(), kKeyF1);
  EXPECT_FALSE(model.Closed());
  model.PressCancel();
  EXPECT_EQ(model.LastKey(), kKeyEsc);
}

TEST_F(PromptFixture, OptionModeKeys) {
  struct Case {
    const char* options;
    int initial;
    const char* keys;
    int choice;
    const char* screenText;
    int lastKey;
    int initialAfter;
  };
  const char* pol = "Print,Output,Ledger,";
  const Case cases[] = {
      {"No,Yes,", 2, "{enter}", 2, "Yes", 0, 2},
      {pol, 1, "o", 2, "Output", 0, 1},
      {pol, 1, "x{esc}", 0, pol, 27, 1},               // no match: nothing happens
      {pol, 0, "{enter}", 1, "Print", 0, 1},           // out of range: option 1
      {pol, 7, "{enter}", 1, "Print", 0, 1},
      {"A,B", 1, "{right}{enter}", 1, "A", 0, 1},      // only options before the last comma
      {pol, 1, "{right}{right}{right}{enter}", 3, "Ledger", 0, 1},
      {pol, 3, "{left}{left}{left}{enter}", 1, "Print", 0, 3},
      {pol, 1, "{end}{left}{enter}", 2, "Output", 0, 1},
      {pol, 3, "{home}{enter}", 1, "Print", 0, 3},
      {"print,Post,", 2, "P", 1, "print", 0, 2},       // first in list order, any case
      {"No,,Yes,", 1, "{right}{enter}", 2, "", 0, 1},  // an empty option keeps its number
      {pol, 2, "{F1}{esc}", 0, pol, 27, 2},
  };
  for (const Case& c : cases) {
    Choose(c.options, c.initial, c.keys);
    EXPECT_EQ(ctx.Choice, c.choice) << c.options << " " << c.keys;
    EXPECT_EQ(ctx.ScreenText, c.screenText) << c.options << " " << c.keys;
    EXPECT_EQ(vars.LastKey, c.lastKey) << c.options << " " << c.keys;
    EXPECT_EQ(vars.InitialChoice, c.initialAfter) << c.options << " " << c.keys;
    EXPECT_EQ(vars.PromptMaxLen, 0);
    EXPECT_FALSE(display.asked.back().textMode);
  }
}

TEST_F(PromptFixture, ChooseOptionFirstPreselectsOptionOne) {
  vars.InitialChoice = 3;
  vars.PromptMaxLen = 12;
  ctx.ScreenText = "Print,Output,Ledger,";
  display.replies.push_back("{enter}");
  bar.ChooseOptionFirst();
  EXPECT_EQ(display.asked.back().highlighted, 1);
  EXPECT_EQ(ctx.Choice, 1);
  EXPECT_EQ(ctx.ScreenText, "Print");
}

// Eight options of 1100 twips in a bar 2000 wide.
PromptBarModel WideStrip(int initial = 1) {
  return PromptBarModel("Pick", 0, "Option1,Option2,Option3,Option4,Option5,Option6,Option7,Option8,", initial,
                        TestMeasures(), 2000);
}

TEST(PromptBarModel, TheHighlightedOptionIsScrolledIntoView) {
  PromptBarModel m = WideStrip();
  const KeyStroke right{kKeyRight, 0, 0}, left{kKeyLeft, 0, 0};
  auto insideBar = [&m] {
    PromptRect box = m.HighlightBox();
    return box.left >= 0 && box.left + box.width <= m.Layout().innerWidth;
  };
  EXPECT_EQ(m.StripLeft(), 15);  // option 1 one pixel from the left edge
  for (int i = 2; i <= 8; ++i) {
    m.Key(right);
    EXPECT_EQ(m.Highlighted(), i);
    EXPECT_TRUE(insideBar()) << i;
  }
  m.Key(right);
  EXPECT_EQ(m.Highlighted(), 8);  // not beyond the last
  const int first = m.FirstVisible();
  for (int i = 7; i >= 1; --i) {
    m.Key(left);
    EXPECT_EQ(m.FirstVisible(), std::min(first, i)) << i;
    EXPECT_TRUE(insideBar()) << i;
  }
  EXPECT_EQ(m.StripLeft(), 15);
  EXPECT_EQ(m.HighlightBox(), (PromptRect{30, m.Layout().strip.top, 1100, 288}));
}

TEST(PromptBarModel, PreselectedOptionFarRightIsShown) {
  PromptBarModel m = WideStrip(8);
  EXPECT_EQ(m.FirstVisible(), 8);
  EXPECT_EQ(m.StripLeft(), 15 - 7 * 1100);
  // One option wider than the bar starts at the left edge instead of vanishing.
  PromptBarModel wide("Pick", 0, "A,An option far wider than the bar,", 2, TestMeasures(), 2000);
  EXPECT_EQ(wide.FirstVisible(), 2);
}

TEST(PromptBarModel, ClicksChooseAtOnce) {
  struct Case {
    int x;  // from the strip's left edge
    int choice;
  };
  // Options "No    " 0..600, "Yes    " 600..1300, "Maybe    " 1300..2200.
  const Case cases[] = {{0, 1}, {599, 1}, {600, 2}, {2199, 3}, {9000, 3}};
  for (const Case& c : cases) {
    PromptBarModel m("Sure?", 0, "No,Yes,Maybe,", 1, TestMeasures(), 6000);
    EXPECT_TRUE(m.ClickStrip(c.x).closed);
    EXPECT_EQ(m.ChosenOption(), c.choice) << c.x;
    EXPECT_EQ(m.LastKey(), 0);
  }
  PromptBarModel m("Sure?", 0, "No,Yes,Maybe,", 3, TestMeasures(), 6000);
  m.ClickHighlight();
  EXPECT_EQ(m.Answer(), "Maybe");
  PromptBarModel cancelled("Sure?", 0, "No,Yes,", 1, TestMeasures(), 6000);
  cancelled.PressCancel();
  EXPECT_EQ(cancelled.ChosenOption(), 0);
  EXPECT_EQ(cancelled.LastKey(), 27);
}

TEST(PromptBarModel, LayoutOfTheTwoModes) {
  const PromptMeasures m = TestMeasures();  // buttons: "Enter  " 700, "Cancel  " 800
  PromptBarModel text("Name?", 8, "", 1, m, 6000);
  const PromptLayout& t = text.Layout();
  EXPECT_EQ(t.cmdX, (PromptRect{5200, 432, 800, 312}));
  EXPECT_EQ(t.cmdS, (PromptRect{4500, 432, 700, 312}));
  EXPECT_EQ(t.Text1, (PromptRect{0, 432, 4500, 312}));
  EXPECT_EQ(t.innerHeight, 432 + 312);

  PromptBarModel shortList("Pick one", 0, "No,Yes,", 1, m, 6000);
  const PromptLayout& s = shortList.Layout();
  EXPECT_EQ(s.Label1.height, 228);  // the question fits one line
  EXPECT_EQ(s.strip, (PromptRect{0, 228, 1300, 288}));
  EXPECT_FALSE(s.scrollBarVisible);
  EXPECT_EQ(s.innerHeight, 228 + 288 + m.scrollBarHeight);

  PromptBarModel wide(std::string(100, 'q'), 0, "Option1,Option2,Option3,Option4,Option5,Option6,", 1, m, 6000);
  const PromptLayout& w = wide.Layout();
  EXPECT_EQ(w.Label1.height, 432);  // two lines
  EXPECT_TRUE(w.scrollBarVisible);
  EXPECT_EQ(w.hscl1, (PromptRect{0, 432 + 288, 3 * 700, m.scrollBarHeight}));

  // A question of four lines is shown whole: the bar grows by its height, in both modes.
  const std::string question(200, 'q');
  PromptBarModel longText(question, 8, "", 1, m, 6000);
  EXPECT_EQ(longText.Layout().Label1.height, 800);
  EXPECT_EQ(longText.Layout().Text1, (PromptRect{0, 800, 4500, 312}));
  EXPECT_EQ(longText.Layout().innerHeight, 800 + 312);
  PromptBarModel longList(question, 0, "No,Yes,", 1, m, 6000);
  EXPECT_EQ(longList.Layout().Label1.height, 800);
  EXPECT_EQ(longList.Layout().strip.top, 800);
  EXPECT_EQ(longList.Layout().innerHeight, 800 + 288 + m.scrollBarHeight);
}

TEST_F(PromptFixture, PlacedOverTheListWindowOrTheMainWindow) {
  display.main = {300, 200, 12000, 9000, 11880, 8400};  // main border 60, frame height 600
  ListWindow& w = ctx.Window(3);
  w.port = std::make_unique<FakePort>();  // border 120 across
  w.left = 500;
  w.top = 1000;
  w.width = 6120;
  w.height = 4000;
  ctx.Slot(3).SlotOpen = -1;
  ctx.WinSlot = 3;
  bar.PlacePromptBar();
  EXPECT_EQ(bar.Placement(), (PromptPlacement{500 + 300 + 60 + 60, 200 + 600 + 1000, 6000}));
  w.normalState = false;  // maximised
  bar.PlacePromptBar();
  EXPECT_EQ(bar.Placement().top, 200 + 600 + 1000 - 60);

  const PromptPlacement overMain{300 + 60, 200 + 600 - 60, 11880};
  ctx.Slot(3).SlotOpen = 1;  // closed: the bar spans the main window
  bar.PlacePromptBar();
  EXPECT_EQ(bar.Placement(), overMain);

  ctx.Slot(3).SlotOpen = -1;
  vars.PromptMaxLen = 4;
  display.replies.push_back("ab{enter}");
  bar.AskLineMain();
  EXPECT_EQ(display.asked.back().place, overMain);
  EXPECT_EQ(ctx.WinSlot, 3);
  EXPECT_EQ(ctx.ScreenText, "ab");

  ctx.ScreenText = "No,Yes,";
  display.replies.push_back("y");
  bar.ChooseOptionMain();
  EXPECT_EQ(display.asked.back().place, overMain);
  EXPECT_EQ(ctx.WinSlot, 3);
  EXPECT_EQ(ctx.Choice, 2);
}

}  // namespace
}  // namespace listwin
