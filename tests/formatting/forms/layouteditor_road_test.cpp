// The layout editor on a copy of the demo client over real list windows without a
// display: one scripted session from the Format Contents through the editor, Layout
// Options, Column Widths and the roundings to the accounts formed again, with the
// saved layout compared with one worked out by hand; the Editor module's round trip;
// and pictures of each window, saved into the folder named by TAVORA_SHOTS when set.
#ifdef TAVORA_DEMO

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "../../output/forms/AccountsRoad.h"
#include "formatting/EditorFileList.h"
#include "formatting/LayoutEditor.h"
#include "formatting/LineTable.h"
#include "listwin/CellEditing.h"
#include "listwin/ListEvents.h"
#include "output/AccountsOptions.h"
#include "support/QuietAccountsExports.h"
#include "tagging/TagLabsTestSupport.h"

namespace {

using namespace road;
using formatting::kLayoutEditorSlot;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
std::string I16(int v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }
std::string F64(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}

// The program's links with the layout editor behind OpenLayout and the real save.
class EditorLinks : public RoadLinks {
 public:
  using RoadLinks::RoadLinks;
  void OpenLayout(listwin::ListContext& ctx) override { editing->OpenLayout(ctx); }
  void SaveLayoutIfChanged(listwin::ListContext&) override { formatting::SaveLayoutIfChanged(*state, folder, *ui); }
  formatting::LayoutEditing* editing = nullptr;
  formatting::FormattingState* state = nullptr;
  formatting::FormattingUi* ui = nullptr;
  formatting::ClientFolder folder;
};

class Services : public formatting::LayoutEditorServices, public formatting::RoundingsDialog {
 public:
  explicit Services(formatting::AccountsRunner& runner, formatting::FormattingState& state)
      : runner_(runner), state_(state) {}
  bool TestFormula(const std::string& formula) override { return runner_.TestFormula(formula); }
  formatting::RoundingsDialog& Roundings() override { return *this; }
  void PlaceEditedText(listwin::ListContext&) override {
    state_.FormingMode = formatting::kFormEditedLayout;
    runner_.FormAccounts();
  }
  std::optional<formatting::RoundingsChoice> Show(const formatting::RoundingsChoice&) override { return answer; }
  std::optional<formatting::RoundingsChoice> answer;

 private:
  formatting::AccountsRunner& runner_;
  formatting::FormattingState& state_;
};

// The list windows' hooks for the editor's window, as the program has them.
class Hooks : public listwin::Detached<formatting::PageViewListHooks> {
 public:
  std::string DescribeTag(const std::string& tag) override { return tag; }
  Hooks(formatting::PageViewHooks& pages, formatting::FormattingState& state, formatting::LayoutEditing& editing,
        output::AccountsOutput& output)
      : listwin::Detached<formatting::PageViewListHooks>(pages, state), editing_(editing), output_(output) {}
  // The page view's own answer, not the detached framework's "no format".
  int CurrentFormat() override { return PageViewListHooks::CurrentFormat(); }
  void DrawFormedLine(listwin::ListContext& ctx) override {
    if (ctx.WinSlot == kLayoutEditorSlot)
      editing_.DrawLine(ctx, output_);
    else
      PageViewListHooks::DrawFormedLine(ctx);
  }
  int FormedRowHeight(listwin::ListContext& ctx, int slot, int row) override {
    return slot == kLayoutEditorSlot ? editing_.RowHeight(row) : PageViewListHooks::FormedRowHeight(ctx, slot, row);
  }
  std::string LayoutCellText(listwin::ListContext& ctx, int row, int col) override {
    return editing_.CellText(ctx, row, col);
  }
  bool CheckLayoutEditable(listwin::ListContext& ctx) override { return editing_.CheckEditable(ctx); }
  void StoreLayoutCell(listwin::ListContext& ctx, int row, int col, const std::string& text) override {
    editing_.StoreCell(ctx, row, col, text);
  }
  int LayoutFontSet() override { return editing_.FontSet(); }
  void MeasureLayoutSection(listwin::ListContext& ctx) override { editing_.MeasureSection(ctx); }

 private:
  formatting::LayoutEditing& editing_;
  output::AccountsOutput& output_;
};

class CellHooks : public listwin::DetachedCellEditHooks {
 public:
  CellHooks(formatting::LayoutEditing& editing, formatting::FormattingState& state) : editing_(editing), state_(state) {}
  void SplitLayoutLine(listwin::ListContext& ctx, int line) override { editing_.SplitToCells(ctx, line); }
  void JoinLayoutLine(listwin::ListContext& ctx, int line) override { editing_.JoinFromCells(ctx, line); }
  int LayoutLineHeight(listwin::ListContext&, int line) override { return editing_.RowHeight(line); }
  void SetLayoutLineHeight(listwin::ListContext&, int line, int height) override { editing_.SetRowHeight(line, height); }
  int MeasureLineHeight(listwin::ListContext& ctx) override { return editing_.MeasureCells(ctx); }
  int CurrentSection() override { return state_.CurrentSection; }
  int ProductionMode() override { return state_.ProductionMode; }
  void SetSectionAltered(int section) override { state_.LayoutChanged.at(static_cast<size_t>(section)) = 1; }
  int LayoutFontSet() override { return editing_.FontSet(); }

 private:
  formatting::LayoutEditing& editing_;
  formatting::FormattingState& state_;
};

struct EditorRoad : Road {
  EditorLinks editorLinks{runner, state, output};
  Services services{runner, state};
  formatting::LayoutEditing editing{accounts, editorLinks, services};
  formatting::FormatContentsScreen contents{accounts, editorLinks, editorLinks};
  formatting::AccountsPageView view2{accounts, editorLinks, pageViewHooks, state.FormingMode};
  formatting::EditorFileList editorList{accounts, editorLinks};
  Hooks hooks{pageViewHooks, state, editing, output};
  CellHooks cellHooks{editing, state};

  EditorRoad() {
    editorLinks.editing = &editing;
    editorLinks.state = &state;
    editorLinks.ui = &ui;
    editorLinks.folder = {program.settings.ClientDataPath, client.ClientRef};
    lists.hooks = &hooks;
    lists.EditHooks = &cellHooks;
    formatting::RegisterFormatContentsScreen(lists, contents);
    formatting::RegisterAccountsPageView(lists, view2);
    formatting::RegisterLayoutEditing(lists, editing);
    formatting::RegisterEditorFileList(lists, editorList);
  }
  std::string Path(const std::string& name) const { return program.settings.ClientDataPath + "HARBOUR/" + name; }
  void OpenFormat() {
    listwin::OpenScreen(lists, formatting::kFormatListScreen);
    CursorTo(formatting::kFormatListSlot, 1);
    Enter(formatting::kFormatListSlot);
  }
  void Key(int slot, int key) {
    listwin::ListKeyDown(lists, slot, key, 0);
    QApplication::processEvents();
  }
  void Screen(int id, const std::string& key, int row = 1, int col = 1) {
    lists.ScreenId = id;
    lists.ScreenKey = key;
    lists.CurRow = row;
    lists.CurCol = col;
    listwin::DispatchScreen(lists);
    QApplication::processEvents();
  }
  // F9 on entry k of the Format Contents.
  void F9(int k) {
    lists.Slot(formatting::kFormatContentsSlot).SlotRow = k;
    Screen(formatting::kFormatContentsScreen, "f9", k);
  }
  void EditorCursor(int row, int col) {
    listwin::SlotTables& t = lists.Slot(kLayoutEditorSlot);
    t.SlotRow = row;
    t.SlotCol = col;
    lists.WinSlot = kLayoutEditorSlot;
  }
  // Types a column-2 text into the cursor cell through the entry line and ends with Enter.
  void TypeCell(int row, int col, const std::string& text) {
    EditorCursor(row, col);
    lists.CurRow = row;
    lists.CurCol = col;
    listwin::FocusEntryLine(lists, kLayoutEditorSlot);
    QApplication::processEvents();
    const int n = static_cast<int>(text.size());
    // Without a display the focus arrives only when told.
    if (!lists.CellEdits[kLayoutEditorSlot].editing) listwin::EntryLineGotFocus(lists, kLayoutEditorSlot);
    EXPECT_TRUE(lists.CellEdits[kLayoutEditorSlot].editing);
    if (lists.CellEdits[kLayoutEditorSlot].Text2.visible) {
      // The text column is edited in the multi-line editor, stored at every change.
      listwin::MultiLineChanged(lists, kLayoutEditorSlot, text, n, n);
      listwin::MultiLineFocusLost(lists, kLayoutEditorSlot, listwin::EditFocus::Grid);
    } else {
      listwin::EntryLineChanged(lists, kLayoutEditorSlot, text, n);
      listwin::EntryLineKeyDown(lists, kLayoutEditorSlot, listwin::kKeyEnter, 0);
    }
    QApplication::processEvents();
  }
  std::vector<std::string> FormedTexts(int k) {
    std::vector<std::string> out;
    formatting::LayoutLineOffset(state, k);
    for (int i = 0; i < state.Contents[static_cast<size_t>(k)].LineCount; ++i)
      out.push_back(state.LineTable[static_cast<size_t>(state.LayoutStart + i)].Text);
    return out;
  }
};

void Shoot(EditorRoad& road, int slot, const std::string& name) {
  QApplication::processEvents();
  QWidget* window = road.WindowOf(slot);
  ASSERT_NE(window, nullptr) << name;
  const char* shots = std::getenv("TAVORA_SHOTS");
  if (shots == nullptr || *shots == '\0') return;
  fs::create_directories(shots);
  EXPECT_TRUE(window->grab().toImage().save(QString::fromStdString(std::string(shots) + "/" + name + ".png"), "PNG"));
}

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST(LayoutEditorRoad, EditingPLFormsAgainAndSavesWhatWasTyped) {
  EditorRoad road;
  road.OpenFormat();
  ASSERT_EQ(road.state.CurrentFormat, 1);
  const int pl = road.Entry("PL");
  ASSERT_GT(pl, 0);
  const std::string original = ReadBytes(road.Path("PL.L"));
  const std::vector<std::string> before = road.FormedTexts(pl);

  road.F9(pl);
  ASSERT_EQ(road.lists.Slot(kLayoutEditorSlot).SlotOpen, -1);
  EXPECT_EQ(road.state.EditedContents, pl);
  const std::string longText = "Cost of sales, with the direct wages and the materials used in the year";
  road.TypeCell(8, 2, longText);
  EXPECT_EQ(road.editing.CellText(road.lists, 8, 2), longText);
  EXPECT_EQ(road.editing.CellText(road.lists, 8, 4), "-C50:99");
  EXPECT_GT(road.state.LineTable[8].RowHeight, road.state.LineTable[7].RowHeight) << "the long text wraps";
  road.EditorCursor(21, 1);
  road.Screen(formatting::kLayoutEditorScreen, "rtn", 21, 1);
  EXPECT_EQ(road.state.SectionEnd[1], 30);
  Shoot(road, kLayoutEditorSlot, "editor-pl");

  // F4, Column widths, 13 for column 4, Esc, Esc; F4, Roundings, 1000 and 0.
  road.EditorCursor(21, 4);
  road.Screen(formatting::kLayoutEditorScreen, "f4");
  Shoot(road, 1, "layout-options");
  road.Screen(formatting::kLayoutOptionsScreen, "rtn", 5, 2);
  Shoot(road, 1, "column-widths");
  road.ui.lines = {"13"};
  road.Screen(formatting::kColumnWidthsScreen, "rtn", 4, 2);
  road.Screen(formatting::kColumnWidthsScreen, "esc");
  road.Screen(formatting::kLayoutOptionsScreen, "esc");
  road.EditorCursor(21, 4);
  road.Screen(formatting::kLayoutEditorScreen, "f4");
  road.services.answer = formatting::RoundingsChoice{2, 1};
  road.Screen(formatting::kLayoutOptionsScreen, "rtn", 12, 2);
  EXPECT_EQ(road.state.LayoutRoundingUnit, 1000);
  EXPECT_EQ(road.state.LayoutRoundingFactor, 1);
  EXPECT_EQ(ReadBytes(road.Path("PL.L")), original) << "the editor writes no file";

  // Accounts > Reform accounts, Yes to saving the layout.
  road.ui.messageAnswers = {6};
  road.runner.FormAndPage(road.lists, formatting::kFormWholeFormat);
  ASSERT_FALSE(road.ui.messages.empty());
  EXPECT_EQ(road.ui.messages.front().prompt, "Do you want to save the Layout changes?");
  EXPECT_TRUE(road.ui.errors.empty());

  // The saved file, worked out by hand from the original: line 8's column-2 text, one
  // more (empty) line record after line 21, column 4's width 13 at position 16 and the
  // editor's scroll and cursor columns at 10 and 11 of both copies of the page settings,
  // and the rounding items 1000 and 1.
  std::string settings = original.substr(2, 57);
  settings[9] = static_cast<char>(std::clamp(road.lists.Slot(kLayoutEditorSlot).SlotScrollCol, 1, 30));
  settings[10] = 4;
  settings[15] = 13;
  std::string expected = I16(1) + settings + I16(30);
  size_t at = 61;
  for (int j = 1; j <= 29; ++j) {
    const int n = static_cast<unsigned char>(original[at]) | (static_cast<unsigned char>(original[at + 1]) << 8);
    std::string record = original.substr(at, 2 + static_cast<size_t>(n));
    at += 2 + static_cast<size_t>(n);
    if (j == 8) {
      const std::string line = "\x01" + longText + "\x01" "2-C50:99\x01" "4";
      record = I16(static_cast<int>(line.size())) + line;
    }
    expected += record;
    if (j == 21) expected += I16(1) + "\x01";
  }
  std::string contents = original.substr(at, 168);
  contents.replace(107, 57, settings);
  expected += contents + I16(2) + F64(1000) + I16(1);
  EXPECT_EQ(ReadBytes(road.Path("PL.L")), expected);

  // The formed lines show the edit, the new line and figures in thousands.
  const std::vector<std::string> after = road.FormedTexts(pl);
  EXPECT_TRUE(Holds(after, longText));
  // One empty line more; "Other interest receivable" (42 and 31 pounds) rounds to 0
  // thousands in both years and, like every line of zero figures, is left out.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_FALSE(Holds(after, "Other interest receivable"));
  EXPECT_TRUE(Holds(before, "234,230"));
  EXPECT_TRUE(Holds(after, "Turnover\x01" "2\x02" "12<NTURNOVER>\x01" "3234 \x01" "4171 \x01" "6"));
  formatting::PageLayoutValues page = formatting::LoadPageSettings(
      road.state.Contents[static_cast<size_t>(pl)].PageSettings, road.program.fonts.AccountsCharWidth,
      road.program.MaxPageWidth, 2, 3).Values;
  EXPECT_EQ(page.ColumnWidths[4], 13 * road.program.fonts.AccountsCharWidth);

  // Another opening of the client, formed from the files, gives the same lines.
  EditorRoad again;
  std::filesystem::copy_file(road.Path("PL.L"), again.Path("PL.L"), fs::copy_options::overwrite_existing);
  std::filesystem::copy_file(road.Path("ACCTS.F"), again.Path("ACCTS.F"), fs::copy_options::overwrite_existing);
  again.OpenFormat();
  EXPECT_EQ(again.FormedTexts(again.Entry("PL")), after);
}

TEST(LayoutEditorRoad, EscOpensThePageViewAtTheCursorLine) {
  EditorRoad road;
  road.OpenFormat();
  const int pl = road.Entry("PL");
  road.F9(pl);
  road.EditorCursor(12, 2);
  road.lists.StartRow = 12;
  road.Screen(formatting::kLayoutEditorScreen, "esc", 12, 2);
  ASSERT_EQ(road.lists.Slot(formatting::kPageViewSlot).SlotOpen, -1);
  const int row = road.lists.Slot(formatting::kPageViewSlot).SlotRow;
  const std::string text = road.pageViewHooks.PageRowInfo(row).lineText;
  EXPECT_NE(text.find("Administrative expenses"), std::string::npos) << text;
}

TEST(LayoutEditorRoad, TheEditorModuleEditsASavedDocument) {
  EditorRoad road;
  road.OpenFormat();
  road.state.ProductionMode = formatting::kProductionLayout;
  road.ui.lines = {"DEMOTEXT"};
  ASSERT_TRUE(formatting::SaveAccounts(road.state, road.editorLinks.folder, road.ui));

  // The client opened for the Editor module: the list, the document loaded.
  road.state.CurrentFormat = 0;
  road.Screen(formatting::kEditorFileListScreen, "open");
  ASSERT_EQ(road.editorList.Names(), std::vector<std::string>{"DEMOTEXT"});
  Shoot(road, 1, "editor-file-list");
  road.Screen(formatting::kEditorFileListScreen, "rtn", 1);
  ASSERT_EQ(road.state.ProductionMode, formatting::kProductionText);
  const int pl = road.Entry("PL");
  road.F9(pl);
  EXPECT_EQ(road.lists.Slot(kLayoutEditorSlot).SlotFirstRow, 251);
  EXPECT_EQ(road.lists.WinCaption.substr(road.lists.WinCaption.size() - 4), "Text");
  int target = 0;
  for (int j = 251; j <= road.state.SectionEnd[2] && target == 0; ++j)
    if (road.editing.CellText(road.lists, j, 2).find("Turnover") != std::string::npos) target = j;
  ASSERT_GT(target, 0);
  road.TypeCell(target, 2, "Sales to customers");
  road.Screen(formatting::kLayoutEditorScreen, "esc", target, 2);
  EXPECT_TRUE(Holds(road.FormedTexts(pl), "Sales to customers"));
  road.ui.lines = {"DEMOTEXT"};
  road.ui.choices = {2};  // Overwrite
  ASSERT_TRUE(formatting::SaveAccounts(road.state, road.editorLinks.folder, road.ui));

  const formatting::SavedAccountsFile file =
      formatting::ReadSavedAccountsFile(road.Path("DEMOTEXT.W"), formatting::kMaxContents, 2000);
  EXPECT_TRUE(Holds(file.Lines, "Sales to customers"));
}

// ---- Into the editor from the page view ----

// The page view's ways into the layout editor, with the Accounts Options popup and the
// Tag detail window as the program has them.
struct PageViewRoad : EditorRoad {
  output::testing::QuietAccountsExports exports;
  output::PrintState print;
  output::AccountsOutputOptions options{
      accounts, {editorLinks, forming, exports, print, [] {}, [](listwin::ListContext&) {}}};
  tagging::TagState tags{lists};
  tagging::testing::LayoutLinks tagLinks;
  tagging::testing::ScriptedTreeOpener trees;
  platform::FakeActiveWindow active;
  tagging::testing::FakeTagDisplay tagDisplay;
  tagging::TagLabs tagLabs{tags, tagLinks, trees, active, tagDisplay};

  PageViewRoad() {
    output::RegisterAccountsOutputOptions(lists, options);
    OpenPageView();
  }
  // The first page row of entry `name` whose formed column 2 holds `text`.
  int RowOf(const std::string& name, const std::string& text) {
    const int entry = Entry(name);
    for (int r = 1; r <= pages.PageRowCount; ++r) {
      const formatting::PageMapRow& m = pages.PageMap[static_cast<size_t>(r)];
      if (m.ContentsIndex != entry) continue;
      if (pageViewHooks.PageRowInfo(r).lineText.find("\x01" + text) != std::string::npos) return r;
    }
    return 0;
  }
  // The layout line that formed page row r.
  int LayoutLineOf(int r) {
    const formatting::PageMapRow& m = pages.PageMap[static_cast<size_t>(r)];
    return state.LineTable[static_cast<size_t>(std::abs(state.RowMap[static_cast<size_t>(m.DisplayRow)]))].Spare;
  }
  // The keys a button sent, as the window they go to receives them.
  void DeliverSentKeys(int slot) {
    const std::vector<listwin::KeyStroke> sent = std::exchange(keys.sent, {});
    for (const listwin::KeyStroke& k : sent) Key(slot, k.key);
  }
};

TEST(PageViewToEditor, EveryWayOpensTheLayoutOfTheCursorRowAtItsLine) {
  const struct {
    const char* way;
    void (*go)(PageViewRoad&);
  } ways[] = {
      {"F2", [](PageViewRoad& r) { r.Key(formatting::kPageViewSlot, listwin::kKeyF1 + 1); }},
      {"F9", [](PageViewRoad& r) { r.Key(formatting::kPageViewSlot, listwin::kKeyF1 + 8); }},
      {"the Edit button",
       [](PageViewRoad& r) {
         int edit = 0;
         for (int n = 1; n <= 14; ++n)
           if (std::string(listwin::ButtonCaption(n)) == "Edit F2") edit = n;
         ASSERT_GT(edit, 0);
         listwin::ToolbarButtonClick(r.lists, formatting::kPageViewSlot, edit);
         r.DeliverSentKeys(formatting::kPageViewSlot);
       }},
      {"Accounts Options row 3",
       [](PageViewRoad& r) {
         r.Key(formatting::kPageViewSlot, listwin::kKeyF1 + 3);
         ASSERT_EQ(r.lists.Slot(1).SlotScreen, formatting::kAccountsOptionsScreen);
         r.CursorTo(1, 3);
         r.Enter(1);
       }},
      {"the Tag detail window's Layout",
       [](PageViewRoad& r) {
         // A right-click on the row's figure: the cursor moves there and the window opens.
         r.lists.WinSlot = formatting::kPageViewSlot;
         r.tagLabs.Open(r.lists.Slot(formatting::kPageViewSlot).SlotRow, 4, 3000, 1000, false);
         r.lists.CurRow = 1;  // the painting leaves another row there
         r.tagLabs.LayoutClick();
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    PageViewRoad road;
    ASSERT_EQ(road.lists.Slot(formatting::kPageViewSlot).SlotOpen, -1);
    const int bs = road.Entry("BS");
    const int row = road.RowOf("BS", "Debtors");
    ASSERT_GT(row, 0);
    const int line = road.LayoutLineOf(row);
    ASSERT_GT(line, 1);
    // The Format Contents left another entry in Choice.
    road.lists.Choice = road.Entry("PL");
    road.CursorTo(formatting::kPageViewSlot, row);
    ASSERT_EQ(road.lists.Slot(formatting::kPageViewSlot).SlotRow, row);

    w.go(road);

    EXPECT_EQ(road.lists.Slot(kLayoutEditorSlot).SlotOpen, -1);
    EXPECT_EQ(road.state.EditedContents, bs);
    EXPECT_EQ(road.state.LayoutTitle.substr(0, 4), "BS: ");
    EXPECT_EQ(road.lists.Slot(kLayoutEditorSlot).SlotRow, line);
    EXPECT_EQ(road.editing.CellText(road.lists, line, 2), "+Debtors");  // the layout keeps its debit-balance filter
    EXPECT_EQ(road.view.CurrentPage, road.PageOfRow(row));
    EXPECT_TRUE(road.ui.errors.empty());
  }
}

// Closed from its title bar or the Window menu while a format is open, the Format
// Contents window goes.
TEST(FormatContentsRoad, TheCloseCommandClosesItWhileAFormatIsOpen) {
  EditorRoad road;
  road.OpenFormat();
  ASSERT_EQ(road.state.CurrentFormat, 1);
  QWidget* window = road.WindowOf(formatting::kFormatContentsSlot);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  road.lists.WinSlot = formatting::kFormatContentsSlot;
  EXPECT_TRUE(window->close());
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(road.lists.Slot(formatting::kFormatContentsSlot).SlotOpen, 1);
  EXPECT_TRUE(road.keys.sent.empty()) << "the main menu is not opened instead";
}

// The program's formatting dialogs over its own message box: the button text is the
// style number.
class BoxUi : public formatting::FormattingUi {
 public:
  BoxUi(listwin::Dialogs& dialogs, formatting::FormattingUi& rest) : dialogs_(dialogs), rest_(rest) {}
  int ShowMessage(const std::string& prompt, const std::string& buttons, const std::string& title,
                  int helpId) override {
    return dialogs_.ShowMessage(prompt, std::stoi(buttons), title, helpId);
  }
  std::optional<std::string> AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                     int helpId) override {
    return rest_.AskLine(prompt, maxLength, text, helpId);
  }
  std::optional<std::string> AskFileName(const std::string& prompt, int maxLength, const std::string& text,
                                         int helpId) override {
    return rest_.AskFileName(prompt, maxLength, text, helpId);
  }
  int ChooseOption(const std::string& prompt, const std::string& options, int initialChoice, int helpId) override {
    return rest_.ChooseOption(prompt, options, initialChoice, helpId);
  }
  void Beep() override { rest_.Beep(); }
  void ReportError(const core::AppError& error) override { rest_.ReportError(error); }

 private:
  listwin::Dialogs& dialogs_;
  formatting::FormattingUi& rest_;
};

// Leaving an edited layout for the List of Formats: the question offers Yes and No, and
// either answer ends it; Yes writes the layout, No leaves the file as it was.
TEST(LayoutEditorRoad, LeavingAnEditedLayoutAsksYesOrNoAndEitherEndsIt) {
  for (const char* key : {"y", "n"}) {
    SCOPED_TRACE(key);
    EditorRoad road;
    road.OpenFormat();
    const int pl = road.Entry("PL");
    const std::string original = ReadBytes(road.Path("PL.L"));
    road.F9(pl);
    road.TypeCell(8, 2, "Cost of goods sold");
    ASSERT_EQ(road.state.LayoutChanged[1], 1);

    // Accounts > List of Formats: the layout is saved if changed, then the list opens.
    listwin::ScriptedDialogs box;
    box.replies = {listwin::ScriptedDialogs::Keys(key)};
    BoxUi ui(box, road.ui);
    formatting::SaveLayoutIfChanged(road.state, road.editorLinks.folder, ui);
    listwin::OpenScreen(road.lists, formatting::kFormatListScreen);

    ASSERT_EQ(box.asked.size(), 1u);
    EXPECT_EQ(box.asked[0].prompt, "Do you want to save the Layout changes?");
    EXPECT_EQ(listwin::MessageBoxModel(box.asked[0].buttonSet).Shown(),
              (std::vector<int>{listwin::kCmdYes, listwin::kCmdNo, listwin::kCmdHelp}));
    EXPECT_EQ(road.state.LayoutChanged[1], 0);
    const bool saved = ReadBytes(road.Path("PL.L")) != original;
    EXPECT_EQ(saved, std::string(key) == "y");
    EXPECT_EQ(road.lists.Slot(1).SlotScreen, formatting::kFormatListScreen);
  }
}

}  // namespace

#endif
