// The main window's menus reaching the code picker over the open client's tables.

#include <gtest/gtest.h>

#include "MainWindowRig.h"
#include "shell/CodePicker.h"
#include "shell/MainMenus.h"

namespace shell {
namespace {

using C = MenuCommand;

// The picker as the program has it, whose letters window is not watched here.
class Picker : public ClientCodePicker {
 public:
  using ClientCodePicker::ClientCodePicker;
  void ShowLetters(bool, const std::string&) override {}
};

struct CodePickerRig : testing::MainWindowFakes {
  // The picker is declared above window and so exists when Context takes it as the output
  // services. The client's tables are filled after both are built, which is early enough because a
  // command runs later. Codes 1 to 50 need 51 entries, with entry 0 left unnamed.
  CodePickerRig() : window(Context(picker), view) {
    client.CodeList.resize(51);
    for (int c = 1; c <= 50; ++c) client.CodeList[static_cast<size_t>(c)].name = "Code " + std::to_string(c);
    client.CodeList[20].name = "Bank";
    client.TbFigures.Resize(50, 2);
  }
  MainWindowContext Context(OutputServices& out) {
    return MainWindowContext{program, client,    formatting, lists, dialogs, keys, errors,  screen,
                             processes, session, schedules,  formats, out,   prompts, nullptr};
  }
  listwin::PromptVariables vars;
  listwin::ScriptedCodePicker display;
  Picker picker{lists, vars, client, display};
  testing::FakeMainView view;
  MainWindow window;
};

TEST(MainWindowCodePicker, WindowCodeListShowsEveryCodeOfTheClient) {
  CodePickerRig rig;
  // A filter left over from earlier use must not shorten the list: 50 codes are still expected.
  rig.lists.CodeFilter = 2;
  // The lower-case letters find code 20, named "Bank", and key 13 is Enter.
  rig.display.replies.push_back({"type:bank", "key:13"});
  rig.window.Run(C::WindowCodeList);
  ASSERT_EQ(rig.display.opened.size(), 1u);
  EXPECT_EQ(rig.display.opened[0].caption, "Codelist");
  // The settings allow 999 codes; the client's tables hold 50.
  EXPECT_EQ(rig.display.opened[0].listed.size(), 50u);
  EXPECT_EQ(rig.lists.Choice, 20);
  EXPECT_EQ(rig.lists.ScreenText, " 20   Bank");
}

TEST(MainWindowCodePicker, NominalCodeIsSetOnlyWhenOneIsChosen) {
  CodePickerRig rig;
  rig.program.session.NlFirstCode = 12;
  rig.display.replies.push_back({"key:27"});
  rig.window.Run(C::NominalFirstCode);
  EXPECT_EQ(rig.display.opened.at(0).caption, "Nominal: Select First code");
  // highlighted is a position in listed and not a code, so the code is looked up there.
  EXPECT_EQ(rig.display.opened[0].listed[static_cast<size_t>(rig.display.opened[0].highlighted)], 12);
  EXPECT_EQ(rig.program.session.NlFirstCode, 12) << "a cancel answers 0 and changes nothing";

  // Key 40 moves down one, from code 12 to code 13, and key 13 is Enter; the two 13s are
  // unrelated.
  rig.display.replies.push_back({"key:40", "key:13"});
  rig.window.Run(C::NominalFirstCode);
  EXPECT_EQ(rig.program.session.NlFirstCode, 13);
}

}  // namespace
}  // namespace shell
