// The Editor's document list and loading a saved-accounts document, over a client
// folder with the hand-written YEAR1 document.
#include "EditorHarness.h"
#include "formatting/EditorFileList.h"

namespace formatting::testing {
namespace {

struct ListFixture : EditorFixture {
  EditorFileList list{accounts, links};
  // The base fixture supplies the accounts and links that the list is built from. The entry count
  // and format name are then cleared, so whatever a test later finds there came from its own setup
  // or from a loaded document.
  ListFixture() {
    RegisterEditorFileList(ctx, list);
    state.ContentsCount = 0;
    state.FormatName.clear();
  }
  // Writes a one-letter file, enough to appear in the list but not to be loaded; the tests that
  // load one use YEAR1.W.
  void Touch(const std::string& name) { std::ofstream(ClientPath(name)) << "x"; }
};

TEST(EditorFileList, NoDocumentsSaysSoAndOpensNothing) {
  ListFixture f;
  f.Event(kEditorFileListScreen, "open");
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.messages[0].prompt, "No editor files have been saved");
  EXPECT_EQ(f.ui.messages[0].title, "Client  CLIENT");
  EXPECT_EQ(f.ui.messages[0].helpId, 1040);
  // A slot value of 0 means that the window was not even created, which is stricter than closed.
  EXPECT_EQ(f.ctx.Slot(1).SlotOpen, 0);
  EXPECT_EQ(f.state.CurrentFormat, 0);
}

TEST(EditorFileList, NamesEndingInDotWInByteOrderWithTheCursorOnTheLastLoaded) {
  ListFixture f;
  // Three of the six names qualify. "lower.w" fails on its small w, "TWO.WW" and "PL.L" on their
  // endings. Byte order puts the capital "B" before "b", so the two stay separate rows.
  for (const char* name : {"b.W", "B.W", "A.W", "lower.w", "TWO.WW", "PL.L"}) f.Touch(name);
  f.state.FormatName = "b";
  f.Event(kEditorFileListScreen, "open");
  EXPECT_EQ(f.list.Names(), (std::vector<std::string>{"A", "B", "b"}));
  EXPECT_EQ(f.ctx.StartRow, 3);
  EXPECT_EQ(f.ctx.WinCaption, "Editor");
  EXPECT_EQ(f.ctx.Slot(1).SlotKeys, "PHi0ffEPEd000E");
  f.Event(kEditorFileListScreen, "", 2, 1);
  EXPECT_EQ(f.ctx.ScreenText, "B");
  // A format name that matches no row puts the cursor back on row 1.
  f.state.FormatName = "gone";
  f.Event(kEditorFileListScreen, "open");
  EXPECT_EQ(f.ctx.StartRow, 1);
}

TEST(EditorFileList, LoadingFillsTheFormedAccountsAndPagesThem) {
  ListFixture f;
  std::filesystem::copy_file(kEditorFixtures + "YEAR1.W", f.ClientPath("YEAR1.W"));
  f.Event(kEditorFileListScreen, "open");
  f.Event(kEditorFileListScreen, "rtn", 1);
  FormattingState& s = f.state;
  EXPECT_EQ(s.ContentsCount, 2);
  EXPECT_EQ(s.Contents[1].LineCount, 2);
  EXPECT_EQ(s.Contents[2].LineCount, 1);
  // The formed lines of the entries lie end to end after the section limit: 2 for the first entry
  // and 1 for the second make 3, so the last stands at limit + 3.
  EXPECT_EQ(s.SectionEnd[3], s.SectionLimit[2] + 3);
  EXPECT_EQ(s.LineTable[static_cast<size_t>(s.SectionLimit[2] + 3)].Text, "\x01Notes \x9c\x01" "2");
  EXPECT_EQ(s.RowSectionEnd[3], s.RowSectionLimit[2] + 3);
  EXPECT_EQ(s.RowMap[static_cast<size_t>(s.RowSectionLimit[2] + 3)], s.SectionLimit[2] + 3);
  // The options characters 1, 2, 2: justified, comparatives, rounded figures.
  EXPECT_EQ((std::vector<int>{s.JustifyText, s.NarrowUnderlines, s.ComparativeMode, s.FigureMode}),
            (std::vector<int>{1, 0, 2, 2}));
  EXPECT_EQ(s.FormatName, "YEAR1");
  EXPECT_EQ(core::TrimFixed(s.Formats[0].FormatFileName), "YEAR1");
  EXPECT_EQ(s.CurrentFormat, 0);
  EXPECT_EQ(s.ProductionMode, kProductionText);
  EXPECT_EQ(f.links.calls.back(), (LinkCall{"page", kFormWholeFormat}));
}

TEST(EditorFileList, ADamagedDocumentLeavesMemoryAsItWas) {
  ListFixture f;
  const std::string bytes = ReadBytes(kEditorFixtures + "YEAR1.W");
  // The copy agrees with the good document up to its last five bytes, so a loader that wrote into
  // the state while still reading would already have replaced the entry count and "kept" before it
  // met the damage.
  std::ofstream(f.ClientPath("CUT.W"), std::ios::binary) << bytes.substr(0, bytes.size() - 5);
  f.state.ContentsCount = 1;
  f.state.LineTable[1].Text = "kept";
  f.Event(kEditorFileListScreen, "open");
  f.Event(kEditorFileListScreen, "rtn", 1);
  EXPECT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.state.ContentsCount, 1);
  EXPECT_EQ(f.state.LineTable[1].Text, "kept");
  EXPECT_EQ(f.state.ProductionMode, kProductionLayout);
  EXPECT_TRUE(f.links.calls.empty());
}

TEST(EditorFileList, ADocumentEntryOpensAsTextFromRow251) {
  ListFixture f;
  std::filesystem::copy_file(kEditorFixtures + "YEAR1.W", f.ClientPath("YEAR1.W"));
  f.Event(kEditorFileListScreen, "open");
  f.Event(kEditorFileListScreen, "rtn", 1);
  f.OpenEntry(1);
  EXPECT_EQ(f.ctx.Slot(kLayoutEditorSlot).SlotFirstRow, 251);
  EXPECT_EQ(f.Lines(), 2);
  EXPECT_EQ(f.Cell(251, 2), "PROFIT AND LOSS ACCOUNT");
  // The caption carries the document's details in front, so just its last seven characters are
  // compared.
  EXPECT_EQ(f.ctx.WinCaption.substr(f.ctx.WinCaption.size() - 7), ":  Text");
}

}  // namespace
}  // namespace formatting::testing
