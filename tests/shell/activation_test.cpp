/*
 * Checks what happens as list windows gain and lose activation, and how the main window's toolbar
 * strip follows the layout editor in slot 12. The first test sends the list events directly and
 * reads the calls from recording hooks. The others act through a MainWindow over a layout with one
 * filled line, whose cursor cell is bold. In the last, a recording surface takes the strip's font,
 * so the font set the hooks name can be read back as a measured row height.
 */
#include <gtest/gtest.h>

#include "MainWindowRig.h"
#include "formatting/LayoutLine.h"
#include "listwin/ListEvents.h"
#include "platform/RecordingSurface.h"

namespace shell {
namespace {

class RecordingHooks : public listwin::DetachedListHooks {
 public:
  std::string DescribeTag(const std::string& tag) override { return tag; }
  void LayoutEditorActivated(listwin::ListContext&) override { calls += "strip+"; }
  void PaintToolbar(listwin::ListContext&) override { calls += "strip-"; }
  void CloseNominalLedgerFile(listwin::ListContext&) override { calls += "close6"; }
  std::string calls;
};

TEST(ListWindowActivation, EachSlotDoesItsOwnPartAndAnUnnamedWindowNothing) {
  testing::MainWindowFakes f;
  RecordingHooks hooks;
  f.lists.hooks = &hooks;
  struct Case {
    int slot;
    bool activate;
    const char* calls;
  };
  // Slot 12 acts both ways, slot 6 only when it is left, and slots 5 and 13 not at all; 13 is
  // tried only on leaving.
  const Case cases[] = {
      {12, true, "strip+"}, {12, false, "strip-"}, {6, true, ""}, {6, false, "close6"},
      {5, true, ""},        {5, false, ""},        {13, false, ""},
  };
  for (const Case& c : cases) {
    hooks.calls.clear();
    f.lists.Window(c.slot).Tag = "0";
    c.activate ? listwin::ListWindowActivated(f.lists, c.slot) : listwin::ListWindowDeactivated(f.lists, c.slot);
    EXPECT_EQ(hooks.calls, "") << c.slot;  // not yet given its slot
    f.lists.Window(c.slot).Tag = std::to_string(c.slot);
    c.activate ? listwin::ListWindowActivated(f.lists, c.slot) : listwin::ListWindowDeactivated(f.lists, c.slot);
    EXPECT_EQ(hooks.calls, c.calls) << c.slot << (c.activate ? " activated" : " deactivated");
  }
}

struct LayoutEditorRig : testing::MainWindowRig {
  std::string line;
  LayoutEditorRig() {
    formatting::LineCells cells{};
    formatting::CellAttrs attrs{};
    cells[1] = "Turnover";
    cells[4] = "100";
    attrs[1][2] = 1;  // bold
    line = formatting::JoinLayoutLine(cells, attrs);
    formatting.LineTable.resize(3);
    formatting.LineTable[2].Text = line;
    formatting.RowMap = {0, 2, 0};  // row 1 shows line 2, row 2 no line
    lists.Slot(12).SlotRow = 1;
    lists.Slot(12).SlotCol = 1;
  }
};

TEST(MainWindowStrip, TheLayoutEditorCarriesTheCellStyleStripOnlyWhileActive) {
  LayoutEditorRig rig;
  // Stale text, to show that activation replaces it.
  rig.lists.ScreenText = "left over";
  rig.window.ActivateLayoutEditor();
  // Read again after LeaveLayoutEditor, so Strip() has to give the live strip and not a copy.
  const ToolbarStrip& strip = rig.window.Strip();
  EXPECT_TRUE(strip.CellStyleStrip);
  EXPECT_EQ(rig.lists.ScreenText, rig.line);
  // The cursor cell is bold: button 1 shows its "on" picture, 2 and 3 their "off".
  EXPECT_TRUE(strip.Shown[11]);
  // Picture 11 is button 1 on and picture 1 the same button off, so the two must not show
  // together.
  EXPECT_FALSE(strip.Shown[1]);
  EXPECT_TRUE(strip.Shown[2] && strip.Shown[3]);
  EXPECT_GT(rig.view.toolbarChanges, 0);

  rig.window.LeaveLayoutEditor();
  EXPECT_FALSE(strip.CellStyleStrip);
  for (int k = 1; k <= 19; ++k) {
    if (k != 10) {
      EXPECT_FALSE(strip.Shown[static_cast<size_t>(k)]) << k;
    }
  }

  // On a row without a layout line the strip still turns, and ScreenText is empty.
  rig.lists.Slot(12).SlotRow = 2;
  rig.window.ActivateLayoutEditor();
  EXPECT_TRUE(strip.CellStyleStrip);
  EXPECT_EQ(rig.lists.ScreenText, "");
}

// A recording surface whose text is as high as its font: 20 twips a point.
class SizedSurface : public platform::RecordingSurface {
 public:
  int TextHeight(std::string_view) override { return Font().size * 20; }
};

class StripMeasuringFormats : public testing::RecordingFormats {
 public:
  // MeasureLineHeight reads the font the strip has at that moment: 10 points give 200. A window
  // that measured before setting the font would get another height.
  explicit StripMeasuringFormats(platform::Surface& strip) : strip_(strip) {}
  bool CheckLayoutEditable() override { return true; }
  // Measures on the strip in whatever font it carries, as the accounts output does.
  int MeasureLineHeight() override { return strip_.TextHeight("A"); }

 private:
  platform::Surface& strip_;
};

class LayoutFontSetHooks : public listwin::DetachedListHooks {
 public:
  std::string DescribeTag(const std::string& tag) override { return tag; }
  int LayoutFontSet() override { return fontSet; }
  int fontSet = 1;
};

TEST(MainWindowStrip, ACellChangeMeasuresItsLineInTheLayoutsFontSetOnTheStrip) {
  LayoutEditorRig fakes;
  SizedSurface strip;
  StripMeasuringFormats formats(strip);
  LayoutFontSetHooks hooks;
  fakes.lists.hooks = &hooks;
  MainWindowContext context = fakes.Context();
  context.measuring = &strip;
  MainWindowView& view = fakes.view;
  // A second window over the same state and view, because the rig's own was built with the rig's
  // formats.
  MainWindow window({context.program, context.client, context.formatting, context.lists, context.dialogs,
                     context.keys, context.errors, context.screen, context.processes, context.session,
                     context.schedules, formats, context.output, context.prompts, nullptr, &strip},
                    view);
  core::FontState& fonts = fakes.program.fonts;
  fonts.FontSetNames = {"", "Normal", "Headings", "Notes"};
  // Four entries for three sets: the sets count from 1, and entry 0 is not filled.
  fonts.FontSets.resize(4);
  const int sizes[] = {0, 10, 14, 8};
  for (int n = 1; n <= 3; ++n) {
    fonts.FontSets[static_cast<size_t>(n)].FontName = "Face " + std::to_string(n);
    fonts.FontSets[static_cast<size_t>(n)].FontSize = static_cast<int16_t>(sizes[n]);
    fonts.FontSets[static_cast<size_t>(n)].Colour = 0x10 * n;
  }
  fakes.lists.WinSlot = 12;
  fakes.lists.Slot(12).SlotOpen = -1;
  auto& record = fakes.formatting.LineTable[2];
  for (int n : {1, 3}) {
    hooks.fontSet = n;
    // Zeroed on each pass, so the height has to come from this change: 10 * 20 = 200 for set 1, 8
    // * 20 = 160 for set 3.
    record.RowHeight = 0;
    window.ApplyCellFormat(6);  // centre, then left again: each a change
    EXPECT_EQ(record.RowHeight, sizes[n] * 20) << n;
    EXPECT_EQ(strip.Font().name, "Face " + std::to_string(n));
    EXPECT_EQ(strip.ForeColour(), 0x10 * n);
    window.ApplyCellFormat(5);
  }
  // A font set the program does not have leaves the strip's font as it was.
  fakes.lists.draw.ActiveFontSet = 7;
  // Sets 1 to 3 exist, so 7 names none; the loop ended on set 3, whose face must remain.
  window.SetToolbarFont();
  EXPECT_EQ(strip.Font().name, "Face 3");
}

}  // namespace
}  // namespace shell
