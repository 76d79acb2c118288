/*
 * Lets a test press keys in the layout editor without a real window. Event puts the screen, key
 * and cursor into the list context and dispatches them; EditorKey, Option and OptionText go
 * through it, while OpenEntry calls the editor directly. A test scripts the answers first, sends
 * the key, then checks the recorded calls, the formatting state or the files in the temporary
 * client folder.
 */
#pragma once
// The layout editor and its side screens driven through the list-window contract with
// a scripted prompt bar, a scripted roundings form and recording links, over a client
// folder holding a copy of the hand-written PL layout.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../listwin/ListTestSupport.h"
#include "../support/QuietAccountsLinks.h"
#include "../support/TempFolder.h"
#include "FakeUi.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormingDriver.h"
#include "formatting/LayoutEditor.h"
#include "formatting/LineTable.h"

namespace formatting::testing {

inline const std::string kEditorFixtures = TAVORA_FIXTURES "/formatting/";

// Binary mode keeps CR LF as it stands. A file that cannot be opened reads as an empty string, the
// same as an empty file.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct LinkCall {
  std::string what;
  int mode = 0;
  bool operator==(const LinkCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const LinkCall& c) { return os << c.what << " " << c.mode; }

// The calls go into one list, so a test can check their order as well as their modes.
class EditorLinks : public QuietAccountsLinks {
 public:
  std::vector<LinkCall> calls;
  std::function<void()> onSave;  // what saving does (nothing by default)
  void FormAndPage(listwin::ListContext&, int mode) override { calls.push_back({"form", mode}); }
  void PageAgain(listwin::ListContext&, int mode) override { calls.push_back({"page", mode}); }
  void SaveLayoutIfChanged(listwin::ListContext&) override {
    calls.push_back({"savelayout"});
    if (onSave) onSave();
  }
  // One 240-twip line per 40 characters of text, so a long cell wraps.
  int MeasureLineHeight(const std::string& text, const PageLayoutValues&, int) override {
    // Whole-number division: 39 characters give 240, 40 already give 480.
    return 240 * (1 + static_cast<int>(text.size()) / 40);
  }
};

// Acts as its own roundings dialog. The formula answers are used up one by one, but
// roundingsAnswer stays and is given at each Show; left empty, it returns no choice.
class EditorServices : public LayoutEditorServices, public RoundingsDialog {
 public:
  std::deque<bool> formulaAnswers;  // default true
  std::vector<std::string> formulas;
  std::optional<RoundingsChoice> roundingsAnswer;
  std::vector<RoundingsChoice> roundingsShown;
  int placed = 0;
  bool TestFormula(const std::string& formula) override {
    formulas.push_back(formula);
    if (formulaAnswers.empty()) return true;
    bool ok = formulaAnswers.front();
    formulaAnswers.pop_front();
    return ok;
  }
  RoundingsDialog& Roundings() override { return *this; }
  void PlaceEditedText(listwin::ListContext&) override { ++placed; }
  std::optional<RoundingsChoice> Show(const RoundingsChoice& current) override {
    roundingsShown.push_back(current);
    return roundingsAnswer;
  }
};

struct EditorFixture : listwin::testing::ListFixture {
  testsupport::TempFolder temp;
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  FakeUi ui;
  EditorLinks links;
  EditorServices services;
  // Members are initialised in the order they are declared, so accounts has to stay below the five
  // it is built from, and editing below accounts, links and services.
  AccountsContext accounts{state, pages, client, view, ui};
  LayoutEditing editing{accounts, links, services};
  std::vector<std::string> opened;  // other screens opened, "id key"

  EditorFixture() {
    program.fonts.FontSets.resize(4);
    for (int f = 1; f <= 3; ++f) program.fonts.FontSets[static_cast<size_t>(f)].LineHeight = 240;
    program.fonts.FontSetNames = {"", "Data", "Standard", "Large   "};
    program.settings.ClientDataPath = temp.Root() + "/";
    client.ClientRef = "CLIENT";
    std::filesystem::create_directories(temp.Root() + "/CLIENT");
    std::filesystem::create_directories(temp.Root() + "/MAST");
    std::filesystem::copy_file(kEditorFixtures + "PL.L", ClientPath("PL.L"));
    // The tables have to be sized before AddEntry writes into Contents.
    SizeFormattingTables(state, 5, kMaxContents, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.FormatCount = 1;
    state.CurrentFormat = 1;
    AddEntry("PL");
    RegisterLayoutEditing(ctx, editing);
    ctx.RegisterScreen(kFormatContentsScreen,
                       [this](listwin::ListContext& c) { opened.push_back("1010 " + c.ScreenKey); });
    // From here on a save request also runs the real SaveLayoutIfChanged on the client folder,
    // after it has been recorded.
    links.onSave = [this] { SaveLayoutIfChanged(state, Folder(), ui); };
  }

  // Built afresh at each call, so it follows a changed ClientRef; ClientPath stays with the CLIENT
  // folder.
  ClientFolder Folder() const { return {program.settings.ClientDataPath, client.ClientRef}; }
  std::string ClientPath(const std::string& name) const { return temp.Root() + "/CLIENT/" + name; }

  int AddEntry(const std::string& name, char status = 's') {
    const int k = ++state.ContentsCount;
    ContentsRecord& e = state.Contents[static_cast<size_t>(k)];
    e = NewContentsRecord();
    // Brings the name to exactly 8 characters: "PL" gets six blanks after it, and a longer name is
    // cut.
    e.LayoutFileName = (name + "        ").substr(0, 8);
    e.LayoutStatus = status;
    return k;
  }

  void Event(int screenId, const std::string& key, int row = 1, int col = 1) {
    ctx.ScreenId = screenId;
    ctx.ScreenKey = key;
    ctx.CurRow = row;
    ctx.CurCol = col;
    listwin::DispatchScreen(ctx);
  }
  // OpenLayout of entry k, as F9 on the Format Contents calls it.
  void OpenEntry(int k) {
    ctx.WinSlot = kFormatContentsSlot;
    ctx.Choice = k;
    ctx.StartRow = 1;
    editing.OpenLayout(ctx);
  }
  // An editor key with the cursor on row r, column c.
  void EditorKey(const std::string& key, int r, int c = 1) {
    // The slot has a cursor of its own beside CurRow and CurCol, which Event sets, so both are
    // given the same cell.
    ctx.Slot(kLayoutEditorSlot).SlotRow = r;
    ctx.Slot(kLayoutEditorSlot).SlotCol = c;
    Event(kLayoutEditorScreen, key, r, c);
  }
  void Option(int row, int editorCol = 1) {
    // The column in the editor is given through the editor's slot, because the event itself
    // carries the cursor of the options screen, in column 2.
    ctx.Slot(kLayoutEditorSlot).SlotCol = editorCol;
    Event(kLayoutOptionsScreen, "rtn", row, 2);
  }
  std::string OptionText(int row) {
    // The row's text is whatever the dispatch leaves in ScreenText, so it is read before another
    // event can replace it.
    Event(kLayoutOptionsScreen, "", row, 2);
    return ctx.ScreenText;
  }
  std::string Cell(int line, int col) { return editing.CellText(ctx, line, col); }
  // With a previous limit of 250 and an end of 262 this gives 12 lines. CurrentSection has to be
  // at least 1.
  int Lines() const { return state.SectionEnd[static_cast<size_t>(state.CurrentSection)] -
                             state.SectionLimit[static_cast<size_t>(state.CurrentSection - 1)]; }
  // RowMap(i) = i over the section, and the window's row count follows the lines.
  void ExpectRowsFollowLines() {
    const int s = state.CurrentSection;
    EXPECT_EQ(state.RowSectionEnd[static_cast<size_t>(s)], state.SectionEnd[static_cast<size_t>(s)]);
    EXPECT_EQ(ctx.Slot(kLayoutEditorSlot).SlotRowCount, state.RowSectionEnd[static_cast<size_t>(s)]);
    // A failed ASSERT leaves this function only: the check stops at the first wrong row, but the
    // calling test goes on.
    for (int i = state.SectionLimit[static_cast<size_t>(s - 1)] + 1; i <= state.SectionEnd[static_cast<size_t>(s)]; ++i)
      ASSERT_EQ(state.RowMap[static_cast<size_t>(i)], i) << "row " << i;
  }
};

}  // namespace formatting::testing
