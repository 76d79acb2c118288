// The client store's dialogs in the program's own boxes: the answers come back in the
// client store's terms, whatever way the user left the box.

#include <gtest/gtest.h>

#include "clientstore/ProgramDialogs.h"

namespace clientstore {
namespace {

using listwin::ScriptedDialogs;

struct Rig {
  ScriptedDialogs boxes;
  platform::FakeScreen screen;
  ProgramDialogs dialogs{boxes, screen};
};

TEST(ProgramDialogs, InputBoxAnswersOkOnlyWithTheTypedText) {
  struct Case {
    ScriptedDialogs::Reply reply;
    AskTextResult expected;
  } cases[] = {
      {ScriptedDialogs::Keys("{enter}"), {platform::kOk, "Oak"}},
      {ScriptedDialogs::Keys("s{enter}"), {platform::kOk, "Oaks"}},
      {ScriptedDialogs::Keys("s{esc}"), {platform::kCancel, ""}},
      {ScriptedDialogs::CloseBox("s"), {platform::kCancel, ""}},  // closed from the title bar
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.boxes.replies.push_back(c.reply);
    AskTextResult got = rig.dialogs.AskText("Name", "Client", "Oak", 6520);
    EXPECT_EQ(got.answer, c.expected.answer) << c.reply.keys;
    EXPECT_EQ(got.text, c.expected.text) << c.reply.keys;
    ASSERT_EQ(rig.boxes.asked.size(), 1u);
    EXPECT_TRUE(rig.boxes.asked[0].input);
    EXPECT_EQ(rig.boxes.asked[0].title, "Client");
    EXPECT_EQ(rig.boxes.asked[0].helpTopic, 6520);
  }
}

TEST(ProgramDialogs, MessagesBeepAndTheMissingChoiceList) {
  Rig rig;
  rig.boxes.replies.push_back(ScriptedDialogs::Keys("n"));
  EXPECT_EQ(rig.dialogs.ShowMessage("Save?", platform::kButtonsYesNo, "File", 7260), platform::kNo);
  EXPECT_EQ(rig.boxes.asked.at(0).buttonSet, platform::kButtonsYesNo);
  EXPECT_EQ(rig.boxes.asked.at(0).helpTopic, 7260);

  rig.dialogs.Beep();
  EXPECT_EQ(rig.screen.beeps, 1);

  // No choice-list window yet: the user is told, and the list answers as cancelled.
  EXPECT_EQ(rig.dialogs.ChooseFromList("Currency", "Choose", {"GBP", "EUR"}, 1, 0), 0);
  EXPECT_EQ(rig.boxes.asked.at(1).prompt, "The choice list is not available yet.");
}

}  // namespace
}  // namespace clientstore
