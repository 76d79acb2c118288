#include <gtest/gtest.h>

#include <stdexcept>

#include "listwin/Dialogs.h"
#include "listwin/DialogSizes.h"

namespace listwin {
namespace {

using platform::kAbort;
using platform::kCancel;
using platform::kIgnore;
using platform::kNo;
using platform::kOk;
using platform::kRetry;
using platform::kYes;

TEST(ShowMessage, KeysAnswerByButtonSet) {
  struct Case {
    int set;
    const char* keys;
    int answer;
  };
  const Case cases[] = {
      {0, "{enter}", kOk},     {0, "{esc}", kOk},      {0, "o", kOk},        {0, "y{enter}", kOk},
      {1, "{enter}", kOk},     {1, "{esc}", kCancel},  {1, "c", kCancel},    {1, "O", kOk},
      {1, "{tab}{enter}", kCancel},
      {2, "{enter}", kRetry},  {2, "a", kAbort},       {2, "i", kIgnore},    {2, "r", kRetry},
      {2, "{esc}{tab}{enter}", kAbort},
      {3, "{enter}", kYes},    {3, "n", kNo},          {3, "{esc}", kCancel},
      {4, "{enter}", kYes},    {4, "n", kNo},          {4, "Y", kYes},       {4, "{esc}c{enter}", kYes},
      {5, "{enter}", kRetry},  {5, "{esc}", kCancel},  {5, "C", kCancel},
      {260, "{enter}", kNo},   {260, "y", kYes},       {260, "+{tab}{enter}", kYes},
      {257, "{enter}", kCancel},
      {259, " ", kNo},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    dialogs.replies.push_back(ScriptedDialogs::Keys(c.keys));
    EXPECT_EQ(dialogs.ShowMessage("Sure?", c.set, "Question", 5), c.answer)
        << "set " << c.set << " keys " << c.keys;
  }
}

TEST(ShowMessage, TitleBarCloseActsAsEsc) {
  ScriptedDialogs dialogs;
  dialogs.replies = {ScriptedDialogs::CloseBox(), ScriptedDialogs::CloseBox(), ScriptedDialogs::CloseBox()};
  EXPECT_EQ(dialogs.ShowMessage("a", 0, "t", 0), kOk);
  EXPECT_EQ(dialogs.ShowMessage("b", 1, "t", 0), kCancel);
  // Yes/No cannot be closed this way: a script that tries leaves the box open.
  EXPECT_THROW(dialogs.ShowMessage("c", 4, "t", 0), std::logic_error);
}

TEST(ShowMessage, HelpKeepsTheBoxOpenAndRecordsTheQuestion) {
  ScriptedDialogs dialogs;
  dialogs.replies = {ScriptedDialogs::Keys("{f1}{tab}{tab}{enter}n")};
  // Set 4: Yes, No, Help; two tabs put the focus on Help, whose press asks help again.
  EXPECT_EQ(dialogs.ShowMessage("Delete the entry?", 4, "Delete", 7250), kNo);
  EXPECT_EQ(dialogs.helpShown, (std::vector<int>{7250, 7250}));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].prompt, "Delete the entry?");
  EXPECT_EQ(dialogs.asked[0].buttonSet, 4);
  EXPECT_EQ(dialogs.asked[0].title, "Delete");
  EXPECT_FALSE(dialogs.asked[0].input);
  // No reply left: Enter on the focused button.
  EXPECT_EQ(dialogs.ShowMessage("Next?", 260, "t", 0), kNo);
}

TEST(MessageBoxModel, StackAndHeight) {
  struct Case {
    int set;
    std::vector<int> shown;
    int focus;
    int height;
  };
  const Case cases[] = {
      {0, {kCmdOk, kCmdHelp}, kCmdOk, 1750},
      {1, {kCmdOk, kCmdCancel, kCmdHelp}, kCmdOk, 2175},
      {2, {kCmdRetry, kCmdAbort, kCmdIgnore, kCmdHelp}, kCmdRetry, 2600},
      {3, {kCmdYes, kCmdNo, kCmdCancel, kCmdHelp}, kCmdYes, 2600},
      {4, {kCmdYes, kCmdNo, kCmdHelp}, kCmdYes, 2175},
      {5, {kCmdRetry, kCmdCancel, kCmdHelp}, kCmdRetry, 2175},
      {260, {kCmdYes, kCmdNo, kCmdHelp}, kCmdNo, 2175},
      {256, {kCmdOk, kCmdHelp}, kCmdOk, 1750},
      // A set the box does not know is a fault of its caller; it never shows a lone OK.
      {9, {kCmdOk, kCmdCancel, kCmdHelp}, kCmdOk, 2175},
  };
  for (const Case& c : cases) {
    MessageBoxModel box(c.set);
    EXPECT_EQ(box.Shown(), c.shown) << c.set;
    EXPECT_EQ(box.Focus(), c.focus) << c.set;
    EXPECT_EQ(box.Height(), c.height) << c.set;
  }
  MessageBoxModel yesNo(260);
  EXPECT_EQ(yesNo.ButtonSet(), 4);
  EXPECT_EQ(yesNo.Top(kCmdYes), 200);
  EXPECT_EQ(yesNo.Top(kCmdNo), 625);
  EXPECT_EQ(yesNo.Top(kCmdHelp), 1050);
  EXPECT_EQ(yesNo.Top(kCmdOk), -1);
}

// Every style the program passes to its message box: the stack it shows, the button
// with the focus, what Esc does, and that each shown button's letter answers.
TEST(MessageBoxModel, EveryStyleTheProgramPassesShowsItsButtons) {
  const struct {
    int style;
    std::vector<int> shown;
    int focus;
    int esc;  // 0: the box stays open
  } cases[] = {
      {0, {kCmdOk, kCmdHelp}, kCmdOk, kOk},
      {1, {kCmdOk, kCmdCancel, kCmdHelp}, kCmdOk, kCancel},
      {4, {kCmdYes, kCmdNo, kCmdHelp}, kCmdYes, 0},
      {260, {kCmdYes, kCmdNo, kCmdHelp}, kCmdNo, 0},
      {16388, {kCmdYes, kCmdNo, kCmdHelp}, kCmdYes, 0},  // "Do you want to save the Layout changes?"
      {16, {kCmdOk, kCmdHelp}, kCmdOk, kOk},
      {18, {kCmdRetry, kCmdAbort, kCmdIgnore, kCmdHelp}, kCmdRetry, 0},
      {48, {kCmdOk, kCmdHelp}, kCmdOk, kOk},
      {64, {kCmdOk, kCmdHelp}, kCmdOk, kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    MessageBoxModel box(c.style);
    EXPECT_EQ(box.Shown(), c.shown);
    EXPECT_EQ(box.Focus(), c.focus);
    EXPECT_EQ(box.Escape().answer, c.esc);
    for (int index : c.shown) {
      if (index == kCmdHelp) continue;
      ScriptedDialogs dialogs;
      dialogs.replies.push_back(ScriptedDialogs::Keys(std::string(1, MessageButtonCaption(index)[0])));
      EXPECT_EQ(dialogs.ShowMessage("Q?", c.style, "T", 0), box.Press(index).answer) << MessageButtonCaption(index);
    }
  }
}

TEST(ShowMessage, AnUnknownStyleStopsTheTest) {
  EXPECT_DEATH(ScriptedDialogs().ShowMessage("Q?", 9, "T", 0), "style 9");
}

// A prompt taller than the stack grows the box by its own height and a margin below as
// deep as the one above; a shorter one leaves the stack's height. The input box's text
// box moves down only once the prompt reaches it.
TEST(DialogModels, TheBoxesGrowToTheirPrompt) {
  const struct {
    int set;
    int prompt;  // twips
    int height;
    int textTop;
  } cases[] = {
      {0, 0, 1750, 1680},    {0, 195, 1750, 1680},  {0, 1270, 1750, 1750},
      {0, 1271, 1751, 1751}, {0, 5000, 5480, 5480}, {2, 2000, 2600, 2480},
      {2, 2121, 2601, 2601},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.set << " " << c.prompt);
    EXPECT_EQ(MessageBoxHeight(MessageBoxModel(c.set), c.prompt), c.height);
    EXPECT_EQ(InputBoxTextTop(c.prompt), c.textTop);
    EXPECT_EQ(InputBoxHeight(c.prompt), c.prompt + 2500);
  }
}

TEST(MessageBoxModel, ButtonProcessAnswers) {
  MessageBoxModel box(0);
  const int expected[] = {kOk, kYes, kNo, kRetry, kAbort, kIgnore, kCancel};
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(box.Press(i).answer, expected[i]) << i;
  for (int i : {7, 8, -1}) {
    EXPECT_EQ(box.Press(i).answer, 0);
    EXPECT_TRUE(box.Press(i).help);
  }
}

TEST(AskText, AnswersAndText) {
  ScriptedDialogs dialogs;
  dialogs.replies = {ScriptedDialogs::Keys("{enter}"), ScriptedDialogs::Keys("xy{bs}z{enter}"),
                     ScriptedDialogs::Keys("abc{esc}"), ScriptedDialogs::CloseBox("abc"),
                     ScriptedDialogs::Keys("{f1}{enter}")};
  EXPECT_EQ(dialogs.AskText("Name?", "New", "Smith", 40), (InputAnswer{kOk, "Smith"}));
  EXPECT_EQ(dialogs.AskText("Name?", "New", "Smith", 40), (InputAnswer{kOk, "Smithxz"}));
  EXPECT_EQ(dialogs.AskText("Name?", "New", "Smith", 40), (InputAnswer{kCancel, ""}));
  EXPECT_EQ(dialogs.AskText("Name?", "New", "Smith", 40), (InputAnswer{0, ""}));
  EXPECT_EQ(dialogs.AskText("Name?", "New", "", 41), (InputAnswer{kOk, ""}));
  EXPECT_EQ(dialogs.helpShown, (std::vector<int>{41}));
  ASSERT_EQ(dialogs.asked.size(), 5u);
  EXPECT_TRUE(dialogs.asked[0].input);
  EXPECT_EQ(dialogs.asked[0].text, "Smith");
}

}  // namespace
}  // namespace listwin
