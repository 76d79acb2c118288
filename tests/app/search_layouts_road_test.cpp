// Edit > Search Layouts from the Format Contents, with the program's own queued key
// sender: the layout holding the text opens in the layout editor with the cursor on the
// line that holds it and the prompt again (Enter finds the next line, Esc ends); a match
// in a layout's test formula opens its Layout Options at row 10. Neither says "not
// found".

#include <QApplication>

#include <string>
#include <vector>

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;

// What the user sees while the prompt is up.
struct AtPrompt {
  int slot = 0;
  int row = 0;
  std::string line;    // the layout line at the cursor
  std::string layout;  // the layout in the editor
};

class SearchLayoutsRoad : public AppRoad {
 protected:
  std::string LineAt(int row) {
    const formatting::FormattingState& f = app->formatting;
    if (row < 0 || row >= static_cast<int>(f.RowMap.size())) return {};
    const int index = std::abs(f.RowMap[static_cast<size_t>(row)]);
    return index >= 1 && index < static_cast<int>(f.LineTable.size()) ? f.LineTable[static_cast<size_t>(index)].Text
                                                                       : std::string();
  }
  std::string LayoutInEditor() {
    const formatting::FormattingState& f = app->formatting;
    const int e = f.CurrentContents;
    return e >= 1 && e < static_cast<int>(f.Contents.size())
               ? core::TrimRight(f.Contents[static_cast<size_t>(e)].LayoutFileName)
               : std::string();
  }
  // The prompt "Find what text" noted as it shows, then answered with `keys`.
  void NoteThePrompt(std::vector<AtPrompt>& seen, const std::string& keys) {
    boxes->Then("Find what text", [this, &seen, keys](QWidget&) {
      AtPrompt now;
      now.slot = ActiveSlot();
      now.row = CursorRow(kEditor);
      now.line = LineAt(now.row);
      now.layout = LayoutInEditor();
      seen.push_back(now);
      listwin::SendKeystrokes(app->keys, keys, false);
    });
  }
};

bool Holds(const std::string& line, const std::string& text) {
  return core::UpperCase(line).find(core::UpperCase(text)) != std::string::npos;
}

TEST_F(SearchLayoutsRoad, StocksOpensTheBalanceSheetOnItsLineAndAsksAgain) {
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  ASSERT_NE(FindRow(kContents, 1, "FBS("), 0);
  CursorTo(1);

  // "Stocks" stands on one line of the balance sheet; Esc at the prompt ends the search.
  boxes->Type("Find next Layout occurance of", "Stocks{ENTER}");
  std::vector<AtPrompt> seen;
  NoteThePrompt(seen, "{ESC}");
  Menu(C::EditSearchLayouts);
  Settle(300);
  for (const SeenBox& box : boxes->seen)
    EXPECT_EQ(box.text.find("not found"), std::string::npos) << "the search said: " << Describe(box);
  EXPECT_EQ(boxes->Pending(), 0u) << "no prompt after the match";
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].slot, kEditor) << "the layout editor is not the window in use at the prompt";
  EXPECT_EQ(seen[0].layout, "FBS");
  EXPECT_TRUE(Holds(seen[0].line, "Stocks")) << "the cursor stands on: " << seen[0].line;
  EXPECT_TRUE(IsOpen(kEditor));
  EXPECT_EQ(ActiveSlot(), kEditor);
  EXPECT_EQ(CursorRow(kEditor), seen[0].row);

  // "Net current" stands on several lines of it: Enter at the prompt finds the next one
  // further down, and Esc ends the search there.
  boxes->Reset();
  Activate(kContents);
  CursorTo(1);
  boxes->Type("Find next Layout occurance of", "net current{ENTER}");
  seen.clear();
  NoteThePrompt(seen, "{ENTER}");
  NoteThePrompt(seen, "{ESC}");
  Menu(C::EditSearchLayouts);
  Settle(300);
  for (const SeenBox& box : boxes->seen)
    EXPECT_EQ(box.text.find("not found"), std::string::npos) << "the search said: " << Describe(box);
  EXPECT_EQ(boxes->Pending(), 0u) << "the prompt did not come again after each match";
  ASSERT_EQ(seen.size(), 2u);
  for (const AtPrompt& at : seen) {
    EXPECT_EQ(at.slot, kEditor);
    EXPECT_EQ(at.layout, "FBS");
    EXPECT_TRUE(Holds(at.line, "Net current")) << "the cursor stands on: " << at.line;
  }
  EXPECT_GT(seen[1].row, seen[0].row);
  EXPECT_EQ(CursorRow(kEditor), seen[1].row);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The demo's formats hold no test formula: the balance sheet's entry is given one. The
// search finds it there before looking in the layout, opens the layout, presses F4 (its
// Layout Options) and puts that window's cursor on row 10.
TEST_F(SearchLayoutsRoad, AMatchInTheTestFormulaOpensTheLayoutOptionsAtRowTen) {
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  const int fbs = FindRow(kContents, 1, "FBS(");
  ASSERT_NE(fbs, 0);
  std::string& formula = app->formatting.Contents[static_cast<size_t>(fbs)].TestFormula;
  const std::string given = "C999*0+1";
  formula = given + std::string(formula.size() - given.size(), ' ');
  Activate(kContents);
  CursorTo(fbs);

  boxes->Type("Find next Layout occurance of", "c999*0{ENTER}");
  Menu(C::EditSearchLayouts);
  Settle(300);

  for (const SeenBox& box : boxes->seen)
    EXPECT_EQ(box.text.find("not found"), std::string::npos) << "the search said: " << Describe(box);
  EXPECT_EQ(LayoutInEditor(), "FBS") << "the layout was not opened";
  const int active = ActiveSlot();
  ASSERT_NE(active, 0);
  EXPECT_NE(active, kContents) << "F4 was not pressed in the layout editor";
  EXPECT_NE(active, kEditor) << "F4 was not pressed in the layout editor";
  EXPECT_EQ(Caption(active), "Layout Options");
  EXPECT_EQ(CursorRow(active), 10);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace
}  // namespace apptest
