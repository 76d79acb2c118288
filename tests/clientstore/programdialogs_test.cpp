// The client store's dialogs in the program's own boxes: the answers come back in the
// client store's terms, whatever way the user left the box.

#include <gtest/gtest.h>

#include "../listwin/ListTestSupport.h"
#include "clientstore/ClientSettingsFile.h"
#include "clientstore/ProgramDialogs.h"
#include "listwin/Pickers.h"

namespace clientstore {
namespace {

using listwin::ScriptedDialogs;

// The base is built before the members, so screen and ctx exist when dialogs is made; boxes, vars
// and choiceList must stay declared above it for the same reason.
struct Rig : listwin::testing::ListFixture {
  ScriptedDialogs boxes;
  listwin::PromptVariables vars;
  listwin::ScriptedChoiceList choiceList;
  ProgramDialogs dialogs{boxes, screen, ChoiceListPlace{ctx, vars, choiceList}};
};

TEST(ProgramDialogs, InputBoxAnswersOkOnlyWithTheTypedText) {
  // Typing goes on after the text already there, so s turns Oak into Oaks. Leaving by escape or
  // the title bar drops what was typed and gives an empty text, so callers must look at the answer
  // before they use the text.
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
    // The reply is queued before the call, since the scripted box takes its answer from the queue
    // while AskText runs.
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

TEST(ProgramDialogs, MessagesAndBeep) {
  Rig rig;
  rig.boxes.replies.push_back(ScriptedDialogs::Keys("n"));
  EXPECT_EQ(rig.dialogs.ShowMessage("Save?", platform::kButtonsYesNo, "File", 7260), platform::kNo);
  EXPECT_EQ(rig.boxes.asked.at(0).buttonSet, platform::kButtonsYesNo);
  EXPECT_EQ(rig.boxes.asked.at(0).helpTopic, 7260);

  rig.dialogs.Beep();
  EXPECT_EQ(rig.screen.beeps, 1);
}

TEST(ProgramDialogs, ChoiceListIsTheProgramsOwnList) {
  Rig rig;
  // The list shares this context with its caller and must leave both values as they were; they are
  // compared again once it has closed.
  rig.ctx.ScreenText = "the caller's";
  rig.ctx.HelpId = 4015;
  rig.choiceList.replies.push_back({"select:3", "ok"});
  EXPECT_EQ(rig.dialogs.ChooseFromList("Copy rows", "Which row?", {"A", "B, and C", "D"}, 2, 0), 3);
  const auto& seen = rig.choiceList.opened.at(0);
  EXPECT_EQ(seen.caption, "Copy rows");
  EXPECT_EQ(seen.prompt, "Which row?");
  // The comma turns into a space and the space after it stays, hence the two spaces after B.
  EXPECT_EQ(seen.options, (std::vector<std::string>{"A", "B  and C", "D"})) << "an option's comma splits nothing";
  EXPECT_EQ(seen.selected, 2);
  EXPECT_EQ(rig.ctx.ScreenText, "the caller's");
  EXPECT_EQ(rig.ctx.HelpId, 4015);

  rig.choiceList.replies.push_back({"cancel"});
  // Positions count from 1, which leaves 0 free to mean cancelled.
  EXPECT_EQ(rig.dialogs.ChooseFromList("Copy rows", "Which row?", {"A"}, 1, 0), 0);
}

TEST(ProgramDialogs, CurrencyCodeFromTheCodesFile) {
  const std::string folder = std::string(TAVORA_FIXTURES) + "/currency";
  // Preselected positions count from 1 in the order GBP, EUR, USD, CHF, so USD gives 3. Two clicks
  // on row 4 choose it without a separate ok; key 13 is enter and key 27 escape.
  struct Case {
    const char* present;
    std::vector<std::string> acts;
    const char* chosen;
    int preselected;
  } cases[] = {
      {"USD", {"ok"}, "USD", 3},
      {"USD", {"click:4", "click:4"}, "CHF", 3},
      {"XYZ", {"key:13"}, "GBP", 1},  // not listed: the first
      {"EUR", {"key:27"}, "", 2},     // cancelled: the present code stays
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.choiceList.replies.push_back(c.acts);
    EXPECT_EQ(PickCurrencyCode(c.present, folder, rig.dialogs), c.chosen) << c.present;
    const auto& seen = rig.choiceList.opened.at(0);
    EXPECT_EQ(seen.caption, "Currency code");
    EXPECT_EQ(seen.prompt, "As used by XBRL");
    EXPECT_EQ(seen.options, (std::vector<std::string>{"GBP", "EUR", "USD", "CHF"}));
    EXPECT_EQ(seen.selected, c.preselected) << c.present;
  }
}

}  // namespace
}  // namespace clientstore
