/*
 * Drives the code, choice and file pickers without a window. A test fills the shared ctx and vars,
 * queues a reply for a scripted picker and calls the matching Show function; the reply's acts are
 * played in order, and the answer is read back from ctx and vars. What the picker showed at
 * opening is kept in its opened list. Other tests build a picker's model directly and send it
 * keys, clicks or search text. Since ctx outlives each call, a search or filter left by one call
 * is the starting point of the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ListTestSupport.h"
#include "core/Numbers.h"
#include "listwin/Pickers.h"

namespace listwin {
namespace {

using testing::ListFixture;

// A client of `count` codes named "Code n", code 7 "Bank current account" (calculated)
// and code 120 "Sales"; figures only where a test puts them.
struct CodeClient {
  // Both tables are indexed by code number, so codes gets count + 1 entries and entry 0 is unused.
  // The checks on count keep a small client from writing past the end of the list.
  explicit CodeClient(int count) : figures(count, 2) {
    codes.resize(static_cast<size_t>(count) + 1);
    for (int c = 1; c <= count; ++c) codes[static_cast<size_t>(c)].name = "Code " + std::to_string(c);
    if (count >= 7) {
      codes[7].name = "Bank current account                    ";
      // This mark is what puts code 7 in the list when CodeFilter is 4.
      codes[7].lockType = 'C';
    }
    if (count >= 120) codes[120].name = "Sales";
  }
  core::CodeList codes;
  core::TbFigures figures;
};

// Each scripted picker uses one entry of replies per call. With none queued, or with an empty one,
// the call ends as cancelled.
struct PickerFixture : ::testing::Test, ListFixture {
  PromptVariables vars;
  ScriptedCodePicker codePicker;
  ScriptedChoiceList choiceList;
  ScriptedFilePicker filePicker;
};

// A search that is a code number selects that code and does not narrow the list: "120" still lists
// all 999 codes, with the field empty.
TEST_F(PickerFixture, CodeNumberIsPreselectedWithTheSearchFieldEmptied) {
  CodeClient client(999);
  ctx.CodeLimit = 999;
  ctx.CodeFilter = 3;
  ctx.CodeSearch = "120";
  codePicker.replies.push_back({"key:13"});
  ShowCodePicker(ctx, vars, {client.codes, client.figures, 1}, codePicker, "Codelist");

  ASSERT_EQ(codePicker.opened.size(), 1u);
  const auto& seen = codePicker.opened[0];
  EXPECT_EQ(seen.caption, "Codelist");
  EXPECT_EQ(seen.search, "");
  EXPECT_EQ(seen.listed.size(), 999u);
  // highlighted is an index into listed and not a code, so it has to be looked up.
  EXPECT_EQ(seen.listed[static_cast<size_t>(seen.highlighted)], 120);
  EXPECT_EQ(ctx.CodeSearch, "");
  EXPECT_EQ(ctx.Choice, 120);
  EXPECT_EQ(ctx.ScreenText, " 120   Sales");
  EXPECT_EQ(ctx.HelpId, kCodePickerHelp);
}

TEST_F(PickerFixture, CodeSearchNumberIsRoundedOrDroppedBeyondTheLimit) {
  CodeClient client(200);
  ctx.CodeLimit = 200;
  struct Case {
    // 11.6 rounds to 12. 250 is above the limit of 200 and is dropped, which leaves the first code
    // highlighted. "0" narrows the list as text, and the first line with a 0 in it is that of code
    // 10.
    const char* search;
    int highlighted;  // the code highlighted at opening
  } cases[] = {{"11.6", 12}, {"250", 1}, {"0", 10}};  // "0" stays a search text
  for (const Case& c : cases) {
    ctx.CodeSearch = c.search;
    codePicker.replies.push_back({"key:13"});
    ShowCodePicker(ctx, vars, {client.codes, client.figures, 1}, codePicker, "c");
    EXPECT_EQ(ctx.Choice, c.highlighted) << c.search;
  }
  EXPECT_EQ(ctx.CodeSearch, "0") << "a search that is not a number above 0 is kept";
}

// The list is widened in two steps when nothing matches: first the search is ignored and the
// filter kept, then the filter itself gives way to 3, which lists every code.
TEST_F(PickerFixture, SearchFallsBackToAllCodesWithFiguresThenToEveryCode) {
  CodeClient client(60);
  ctx.CodeLimit = 60;
  client.figures.Ref(12, 1) = 5;
  // Column 2 alone is enough for a code to count as having figures.
  client.figures.Ref(30, 2) = -3;
  client.figures.Ref(31, 1) = 2;
  client.figures.Ref(31, 2) = -2;  // figures that cancel still count as figures

  ctx.CodeFilter = 2;
  ctx.CodeSearch = "bank";  // only code 7, which has no figure
  ShowCodePicker(ctx, vars, {client.codes, client.figures, 1}, codePicker, "c");
  EXPECT_EQ(codePicker.opened.back().listed, (std::vector<int>{12, 30, 31}));
  EXPECT_EQ(codePicker.opened.back().search, "bank") << "the field keeps what was typed";
  EXPECT_EQ(ctx.CodeFilter, 2);

  // Same search and filter, but no code has a figure, so both steps are needed. No reply is
  // queued, hence the cancelled answer below.
  CodeClient empty(60);
  ShowCodePicker(ctx, vars, {empty.codes, empty.figures, 1}, codePicker, "c");
  EXPECT_EQ(codePicker.opened.back().listed.size(), 60u);
  EXPECT_EQ(ctx.CodeFilter, 3) << "the widened filter outlives the call";
  EXPECT_EQ(ctx.Choice, -1);
  EXPECT_EQ(vars.LastKey, 27);
}

TEST_F(PickerFixture, TypingNarrowsAndTheHintFollowsFortyLines) {
  CodeClient client(400);
  ctx.CodeLimit = 400;
  ctx.CodeSearch = "";
  CodePickerModel model(ctx, vars, {client.codes, client.figures, 1});
  // "10" is in the lines of 10, 100-109, 110, 210 and 310: number and name alike.
  model.SetSearchText("10");
  EXPECT_EQ(ctx.CodeSearch, "10");
  // The search runs over the whole displayed line, so the check reads Line and not the name. The
  // count is 1 + 10 + 3 = 14.
  for (int code : model.Listed()) EXPECT_NE(model.Line(code).find("10"), std::string::npos) << code;
  EXPECT_EQ(model.Listed().size(), 14u);

  // Codes 1..40 named "Forty" and 41 more: 40 lines against 41.
  CodeClient named(41);
  for (int c = 1; c <= 41; ++c) named.codes[static_cast<size_t>(c)].name = c <= 40 ? "Forty" : "Odd";
  ctx.CodeLimit = 41;
  // ctx still holds the search "10". As a code number within the limit it selects code 10 and does
  // not narrow, so 41 lines are listed and the hint asks for more text.
  CodePickerModel small(ctx, vars, {named.codes, named.figures, 1});
  EXPECT_EQ(small.Hint(), "To reduce list, add search text");
  // Capitals match "Forty" as well. Code 41 drops out, and at exactly 40 lines the hint changes.
  small.SetSearchText("FORTY");
  EXPECT_EQ(small.Listed().size(), 40u);
  EXPECT_EQ(small.Hint(), "To increase list, reduce search text");
}

TEST_F(PickerFixture, CalculatedFilterAndTheClientsOwnHighestCode) {
  CodeClient client(50);
  // The lower of the two limits holds: 999 in the settings against 50 codes in the table gives 50.
  ctx.CodeLimit = 999;  // settings changed after the client's tables were made
  ctx.CodeFilter = 4;
  ctx.CodeSearch = "";
  CodePickerModel model(ctx, vars, {client.codes, client.figures, 1});
  EXPECT_EQ(model.Listed(), std::vector<int>{7});
  ctx.CodeFilter = 3;
  CodePickerModel all(ctx, vars, {client.codes, client.figures, 1});
  EXPECT_EQ(all.Limit(), 50);
  EXPECT_EQ(all.Listed().back(), 50);

  // No client open: nothing to list, and Enter chooses nothing.
  core::CodeList none;
  core::TbFigures noFigures;
  ctx.CodeSearch = "12";
  codePicker.replies.push_back({"key:13"});
  ShowCodePicker(ctx, vars, {none, noFigures, 1}, codePicker, "c");
  EXPECT_TRUE(codePicker.opened.back().listed.empty());
  EXPECT_EQ(ctx.Choice, -1);
}

TEST_F(PickerFixture, CodePickerKeysAndBalances) {
  CodeClient client(10);
  ctx.CodeLimit = 10;
  ctx.CodeFilter = 3;
  ctx.CodeSearch = "";
  client.figures.Ref(2, 1) = 1234.5678;
  client.figures.Ref(2, 2) = -20;
  CodePickerModel model(ctx, vars, {client.codes, client.figures, 2});
  EXPECT_EQ(model.Highlighted(), 0);
  EXPECT_EQ(model.ThisYear(), "") << "the balances stay empty until a line is highlighted";
  model.Key(kKeyDown);
  // 1234.5678 is cut to 1234.56; rounding would have given 1234.57. The space at the end is part
  // of the text.
  EXPECT_EQ(model.ThisYear(), core::AmountText(1234.56) + " ");
  EXPECT_EQ(model.LastYear(), core::AmountText(-20) + " ");
  model.Key(kKeyEnd);
  EXPECT_EQ(model.Highlighted(), 9);
  model.Key(kKeyHome, kShift);
  EXPECT_EQ(model.Highlighted(), 9) << "Shift+Home belongs to the search field";
  model.Key(kKeyHome);
  model.Key(kKeyUp);
  EXPECT_EQ(model.Highlighted(), 0);
  EXPECT_TRUE(model.Key(kKeyF1).help);
  EXPECT_FALSE(model.Click(3).closed);
  EXPECT_TRUE(model.Click(3).closed) << "a click on the highlighted line is Enter";
  EXPECT_EQ(ctx.Choice, 4);

  // Code 2 does have -20 in its second column. The 1 passed here in place of the 2 above is what
  // leaves last year's balance empty.
  CodePickerModel single(ctx, vars, {client.codes, client.figures, 1});
  single.Highlight(1);
  EXPECT_EQ(single.LastYear(), "") << "no comparative figures held";
}

TEST_F(PickerFixture, EscAndClosingFromTheTitleBarCancel) {
  CodeClient client(10);
  ctx.CodeLimit = 10;
  // The first reply presses Esc; the second does nothing, as when the window is closed from its
  // title bar. LastKey is cleared on each pass so that the 27 must come from that call.
  for (auto reply : {std::vector<std::string>{"key:27"}, std::vector<std::string>{}}) {
    vars.LastKey = 0;
    ctx.ScreenText = "kept";
    codePicker.replies.push_back(reply);
    ShowCodePicker(ctx, vars, {client.codes, client.figures, 1}, codePicker, "c");
    EXPECT_EQ(ctx.Choice, -1);
    EXPECT_EQ(vars.LastKey, 27);
    EXPECT_EQ(ctx.ScreenText, "kept");
  }
}

TEST(CodePickerPlace, TopRightOfTheMainWindowNoTallerThanTheScreen) {
  MainWindowGeometry main{300, 600, 12000, 9000, 11880, 8400};
  // Left is 300 + 12000 - 4620 = 7680, which lines up the right edges; top is 600 + 420 = 1020.
  EXPECT_EQ(PlaceCodePicker(main, 420, 4620, 6000, 11000), (PickerRect{7680, 1020, 4620, 6000}));
  // The wanted height of 12000 is cut to the 11000 available.
  EXPECT_EQ(PlaceCodePicker(main, 420, 4620, 12000, 11000).height, 11000);
}

TEST_F(PickerFixture, ChoiceListAnswers) {
  // choice counts from 1, with 0 for cancelled. On OK the text becomes the chosen option; on
  // cancel it stays the whole list.
  struct Case {
    const char* options;
    int initial;
    std::vector<std::string> acts;
    int choice, lastKey;
    const char* text;
  } cases[] = {
      {"Title,Entry,Both,", 1, {"ok"}, 1, 0, "Title"},
      {"Title,Entry,Both,", 1, {"cancel"}, 0, 27, "Title,Entry,Both,"},
      {"Title,Entry,Both,", 3, {"key:13"}, 3, 0, "Both"},
      {"Title,Entry,Both,", 2, {"key:27"}, 0, 27, "Title,Entry,Both,"},
      {"Title,Entry,Both,", 1, {"click:2", "click:2"}, 2, 0, "Entry"},
      {"Title,Entry,Both,", 9, {"ok"}, 1, 0, "Title"},  // out of range: the first
      {"Title,Entry,Both,", 1, {}, 0, 27, "Title,Entry,Both,"},  // closed from the title bar
      {"One,Two", 1, {"ok"}, 1, 0, "One"},  // text after the last comma is dropped
  };
  for (const Case& c : cases) {
    ctx.ScreenText = c.options;
    vars.InitialChoice = c.initial;
    // A value no answer gives, so that both 0 and 27 must have been set by the call.
    vars.LastKey = 99;
    ctx.ChoiceCaption = "Currency code";
    ctx.ChoiceLabel = "As used by XBRL";
    choiceList.replies.push_back(c.acts);
    ShowChoiceList(ctx, vars, choiceList);
    EXPECT_EQ(ctx.Choice, c.choice) << c.options << " " << c.initial;
    EXPECT_EQ(vars.LastKey, c.lastKey) << c.options << " " << c.initial;
    EXPECT_EQ(ctx.ScreenText, c.text) << c.options << " " << c.initial;
  }
  EXPECT_EQ(choiceList.opened[0].caption, "Currency code");
  EXPECT_EQ(choiceList.opened[0].prompt, "As used by XBRL");
  // Index 7 is the last case, "One,Two": an option needs its closing comma to be offered.
  EXPECT_EQ(choiceList.opened[7].options, std::vector<std::string>{"One"});
}

TEST(ChoiceList, OffersAtMostEightyOptionsAndSizesItsList) {
  std::string list;
  for (int i = 1; i <= 85; ++i) list += "O" + std::to_string(i) + ",";
  auto options = ParseChoiceOptions(list);
  ASSERT_EQ(options.size(), 80u);
  EXPECT_EQ(options.back(), "O80");
  // 3 options of 195-twip text with 15-twip pixels: (195 + 15) x 3 + 45.
  EXPECT_EQ(ChoiceListHeight(195, 15, 3, 300, 5000), 675);
  // 80 lines would need 210 x 80 + 45 = 16845, so the height stops at 4675.
  EXPECT_EQ(ChoiceListHeight(195, 15, 80, 300, 5000), 5000 - 25 - 300);
}

// A folder on disk that is removed with the object, even when an ASSERT ends the test early. The
// files are made in reverse order to show that the model sorts them, and ".hidden" to show that it
// is left out.
struct TempFolder {
  TempFolder() {
    path = std::filesystem::temp_directory_path() / ("tavora-filepicker-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "letters");
    std::filesystem::create_directories(path / ".hidden");
    std::ofstream(path / "b.pdf") << "x";
    std::ofstream(path / "a.txt") << "x";
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

TEST_F(PickerFixture, FilePickerOnAMissingFolderOpensTheCurrentOne) {
  TempFolder temp;
  const std::string here = temp.path.string();
  ctx.ScreenText = here + "/no such folder";
  ctx.ChoiceCaption = "Choose the attachment";
  ctx.ChoiceLabel = "Attach file";
  FilePathModel model(ctx, vars, {"/"}, here);
  EXPECT_EQ(model.Folder(), here);
  EXPECT_EQ(model.Caption(), "Attach file") << "the title is ChoiceLabel";
  EXPECT_EQ(model.Prompt(), "Choose the attachment");
  EXPECT_EQ(model.Folders(), std::vector<std::string>{"letters"});
  EXPECT_EQ(model.Files(), (std::vector<std::string>{"a.txt", "b.pdf"}));
  model.Ok();
  EXPECT_EQ(ctx.ScreenText, here + "/") << "OK without a file gives the folder and a separator";
}

// OK joins the current folder and the file name. Without a file the text ends in a separator,
// which is not doubled when the folder is "/" itself. Cancelling leaves the text as it was.
TEST_F(PickerFixture, FilePickerAnswers) {
  TempFolder temp;
  const std::string here = temp.path.string();
  struct Case {
    std::vector<std::string> acts;
    std::string text;
    int lastKey;
  } cases[] = {
      {{"file:b.pdf", "ok"}, here + "/b.pdf", 0},
      {{"folder:" + here + "/letters", "ok"}, here + "/letters/", 0},
      {{"folder:" + here + "/missing", "file:a.txt", "ok"}, here + "/a.txt", 0},
      // A folder clicked moves the file list alone; one that cannot be read changes nothing.
      {{"folderclick:" + here + "/letters", "file:note.txt", "ok"}, here + "/letters/note.txt", 0},
      {{"folderclick:" + here + "/letters", "ok"}, here + "/letters/", 0},
      {{"folderclick:" + here + "/missing", "file:a.txt", "ok"}, here + "/a.txt", 0},
      {{"file:a.txt", "key:27"}, here, 27},
      {{"drive:5", "drive:0", "ok"}, "/", 0},  // no drive 5: nothing moves
      {{}, here, 27},
  };
  for (const Case& c : cases) {
    ctx.ScreenText = here;
    filePicker.replies.push_back(c.acts);
    ShowFilePicker(ctx, vars, filePicker, "/");
    EXPECT_EQ(ctx.ScreenText, c.text) << c.acts.size();
    EXPECT_EQ(vars.LastKey, c.lastKey) << c.text;
  }
  EXPECT_EQ(filePicker.opened[0].folder, here);
  EXPECT_EQ(filePicker.opened[0].drive, DriveOf(SystemDrives(), here));
}

// A drive holds a folder when its path matches up to a whole folder name. "/media/usb2" starts
// with "/media/usb" but is not inside it, so it falls to "/"; with no drives the answer is -1.
TEST(FolderBrowsing, DriveOfAFolderIsItsLongestDrive) {
  const std::vector<std::string> drives{"/", "/media/usb", "/home/ann"};
  struct Case {
    const char* folder;
    int drive;
  } cases[] = {{"/", 0}, {"/media/usb/letters", 1}, {"/media/usb2", 0}, {"/home/ann", 2}, {"/home/annie", 0}};
  for (const Case& c : cases) EXPECT_EQ(DriveOf(drives, c.folder), c.drive) << c.folder;
  EXPECT_EQ(DriveOf({}, "/x"), -1);
  EXPECT_EQ(SystemDrives().front(), "/");
}

}  // namespace
}  // namespace listwin
