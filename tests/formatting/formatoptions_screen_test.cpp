// Format Options driven through the list-window contract with no display: the options
// field both ways, the rows that do nothing in the Editor module, the roundings loop,
// Esc, the master-client row, and a paper-size change that fits the formed accounts to
// the new page without forming them again (or forms them again when out of date).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../listwin/ListTestSupport.h"
#include "../support/QuietAccountsLinks.h"
#include "FakeUi.h"
#include "core/Text.h"
#include "formatting/FormatOptionsCode.h"
#include "formatting/FormatOptionsScreen.h"
#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"

namespace formatting::testing {
namespace {

class RecordingLinks : public QuietAccountsLinks {
 public:
  FormattingState* state = nullptr;
  std::vector<std::string> calls;
  std::vector<int> fonts;
  std::map<int, int> pageWidthOfPaper{{1, 9000}, {2, 9500}, {3, 9500}, {4, 8000}};
  int measured = 0;

  void FormAndPage(listwin::ListContext&, int mode) override { calls.push_back("form " + std::to_string(mode)); }
  void PageAgain(listwin::ListContext&, int mode) override { calls.push_back("page " + std::to_string(mode)); }
  void UnloadSideWindows(listwin::ListContext&) override {
    calls.push_back("unload");
    state->ReformNeeded = 1;
  }
  void SaveLayoutIfChanged(listwin::ListContext&) override { calls.push_back("save layout"); }
  void ComputePageSize(listwin::ListContext& ctx) override {
    calls.push_back("page size");
    ctx.program.MaxPageWidth = pageWidthOfPaper.at(ctx.program.settings.RightMargins[1]);
  }
  // A line is as tall as its text column is wide, a tenth of it plus 100, so that a
  // row height shows the width it was measured at.
  int MeasureLineHeight(const std::string&, const PageLayoutValues& page, int) override {
    ++measured;
    return 100 + page.ColumnWidths[2] / 10;
  }
  void SetToolbarFont(int fontSet) override { fonts.push_back(fontSet); }
};

struct Rig : listwin::testing::ListFixture {
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  FakeUi ui;
  AccountsContext accounts{state, pages, client, view, ui};
  RecordingLinks links;
  FormatOptions screen{accounts, links};
  std::vector<int> opened;

  Rig() {
    links.state = &state;
    program.ModuleChoice = 1;
    program.fonts.AccountsCharWidth = 100;
    program.fonts.FontSetNames.resize(4);  // font sets 1 to 3
    program.settings.RightMargins[1] = 1;
    program.MaxPageWidth = 9000;
    SizeFormattingTables(state, 4, 10, {0, 10, 20, 400}, {0, 10, 20, 400});
    state.Formats[1] = NewFormatRecord();
    state.FormatCount = state.CurrentFormat = 1;
    state.ReformNeeded = 0;
    RegisterFormatOptions(ctx, screen);
    for (int id : {kFormatContentsScreen, kFormatListScreen})
      ctx.RegisterScreen(id, [this, id](listwin::ListContext&) { opened.push_back(id); });
    ctx.ScreenId = kFormatOptionsScreen;
    ctx.ScreenKey = "open";
    listwin::DispatchScreen(ctx);
  }
  void Press(int row, const std::string& key = "rtn") {
    ctx.ScreenId = kFormatOptionsScreen;
    ctx.WinSlot = kFormatOptionsSlot;
    ctx.CurRow = row;
    ctx.CurCol = 2;
    ctx.ScreenKey = key;
    listwin::DispatchScreen(ctx);
  }
  std::string Shown(int row) { return listwin::CellText(ctx, row, 2); }
  FormatRecord& Format() { return state.Formats[1]; }
};

TEST(FormatOptionsCoding, ReadAndWrittenBothWays) {
  struct Case {
    std::string options;
    int narrow, justify, figureMode;
  };
  for (const Case& c : {Case{"0  34", 0, 0, 1},  // a new format: "0" is code 48
                        Case{std::string("\x00\x01\x01", 3) + "34", 0, 0, 1}, Case{"\x01\x02\x02" "34", 0, 1, 2},
                        Case{"\x02\x01\x03" "34", 1, 0, 1}, Case{"\x03\x02\x02" "34", 1, 1, 2},
                        Case{"\x04\x02\x02" "34", 0, 0, 2}, Case{"\x07\x02\x01" "34", 0, 0, 1}}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.options[0])));
    FormatRecord format = NewFormatRecord();
    format.OptionCodes = c.options;
    FormattingState state;
    ReadWorkingOptions(format, state);
    EXPECT_EQ(state.NarrowUnderlines, c.narrow);
    EXPECT_EQ(state.JustifyText, c.justify);
    EXPECT_EQ(state.FigureMode, c.figureMode);

    WriteWorkingOptions(state, format);
    EXPECT_EQ(static_cast<unsigned char>(format.OptionCodes[0]), 2 * c.narrow + c.justify);
    EXPECT_EQ(static_cast<unsigned char>(format.OptionCodes[2]), c.figureMode);
    EXPECT_EQ(format.OptionCodes.substr(3), "34");  // the pound positions are left alone
    FormattingState again;
    ReadWorkingOptions(format, again);
    EXPECT_EQ(again.NarrowUnderlines, c.narrow);
    EXPECT_EQ(again.JustifyText, c.justify);
  }
}

TEST(FormatOptions, UnderlinesAndJustifyAreCodedIntoCharacterOne) {
  Rig rig;
  rig.ui.choices = {2, 2};  // narrow underlines Yes, then Right&left
  rig.Press(9);
  EXPECT_EQ(rig.Format().OptionCodes[0], '\x02');
  rig.Press(10);
  EXPECT_EQ(rig.Format().OptionCodes[0], '\x03');
  EXPECT_EQ(rig.Shown(9), "Yes");
  EXPECT_EQ(rig.Shown(10), "Right&left");
  EXPECT_EQ(rig.links.calls, (std::vector<std::string>{"unload", "unload"}));
}

TEST(FormatOptions, RowsThatMarkTheFormatAndRowsThatDoNot) {
  struct Case {
    const char* name;
    int row;
    std::vector<int> choices;
    std::vector<std::optional<std::string>> lines;
    bool marked;
    std::string shown;
  };
  for (const Case& c : {
           Case{"continuation unchanged", 3, {}, {"(cont.)"}, false, "(cont.)    "},
           Case{"continuation typed", 3, {}, {"(Continued)"}, true, "(Continued)"},
           Case{"continuation Esc", 3, {}, {std::nullopt}, false, "(cont.)    "},
           Case{"pound pence to its own digit", 4, {4}, {}, false, "3"},
           Case{"pound pence moved", 4, {7}, {}, true, "6"},
           Case{"pound roundings Esc", 5, {0}, {}, false, "4"},
           Case{"note letters, same case still marks", 6, {1}, {}, true, "Lower-case"},
           Case{"note letters upper", 6, {2}, {}, true, "UPPER-CASE"},
           Case{"comparatives unchanged still marks", 8, {1}, {}, true, "No"},
           Case{"production mode unchanged", 2, {1}, {}, false, "Layout (/Text)"},
           Case{"auto save off changes no format data", 12, {2}, {}, false, "No"},
       }) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.ui.choices.assign(c.choices.begin(), c.choices.end());
    rig.ui.lines.assign(c.lines.begin(), c.lines.end());
    rig.Press(c.row);
    EXPECT_EQ(rig.state.FormatChanged, c.marked ? 1 : 0);
    EXPECT_EQ(rig.state.AccountsChanged, c.marked ? 1 : 0);
    EXPECT_EQ(rig.state.ReformNeeded, c.marked ? 1 : 0);
    EXPECT_EQ(rig.Shown(c.row), c.shown);
  }
}

TEST(FormatOptions, ProductionModeOffersTheLayoutForSavingAndLetsTheEditorGo) {
  Rig rig;
  rig.state.EditedContents = 2;
  rig.ui.choices = {2};
  rig.Press(2);
  EXPECT_EQ(rig.state.ProductionMode, kProductionText);
  EXPECT_EQ(rig.state.EditedContents, 0);
  EXPECT_EQ(rig.links.calls, (std::vector<std::string>{"save layout", "unload"}));

  rig.state.CurrentFormat = 0;  // no format open: the row does nothing
  rig.Press(2);
  EXPECT_EQ(rig.ui.choicePrompts.size(), 1u);
}

TEST(FormatOptions, EditorModuleLeavesTheAccountsOnlyRowsDead) {
  struct Case {
    int row;
    bool works;
  };
  for (const Case& c : {Case{4, false}, Case{5, false}, Case{7, false}, Case{8, false}, Case{9, false},
                        Case{2, true}, Case{6, true}, Case{10, true}, Case{12, true}}) {
    SCOPED_TRACE(c.row);
    Rig rig;
    rig.program.ModuleChoice = 2;
    rig.ui.choices = {2};
    const FormatRecord before = rig.Format();
    rig.Press(c.row);
    EXPECT_EQ(rig.ui.choicePrompts.size(), c.works ? 1u : 0u);
    if (!c.works) {
      EXPECT_EQ(rig.Format(), before);
      EXPECT_EQ(rig.state.FormatChanged, 0);
      EXPECT_TRUE(rig.links.calls.empty());
    }
  }
}

TEST(FormatOptions, RoundingUnitsBelowOneThousandthAreAskedAgain) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> lines;
    std::vector<int> choices;  // after the first "Yes"
    std::string stored;
    int asked;
  };
  for (const Case& c : {
           Case{"0.0005 then 0.001", {"0.0005", "0.001"}, {}, "0.001", 2},
           Case{"1000", {"1000"}, {}, "1000", 1},
           Case{"not a number, then Esc, then Esc", {"pence", std::nullopt}, {0}, "1", 2},
           Case{"unchanged", {"1"}, {}, "1", 1},
       }) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.state.FigureMode = 2;
    rig.state.RoundedColumns.assign(13, 1);
    rig.ui.choices = {2};
    rig.ui.choices.insert(rig.ui.choices.end(), c.choices.begin(), c.choices.end());
    rig.ui.lines.assign(c.lines.begin(), c.lines.end());
    rig.Press(7);
    EXPECT_EQ(rig.ui.askedLines.size(), static_cast<size_t>(c.asked));
    EXPECT_EQ(core::TrimRight(rig.Format().Roundings), c.stored);
    EXPECT_EQ(rig.Format().Roundings.size(), 11u);
    const bool accepted = c.stored != "1";
    EXPECT_EQ(rig.state.FormatChanged, accepted ? 1 : 0);
    // An accepted unit makes the next forming round every trial-balance column again.
    EXPECT_EQ(rig.state.RoundedColumns, std::vector<int>(13, accepted ? 0 : 1));
    if (accepted) {
      EXPECT_EQ(rig.Shown(7), c.stored);
    }
  }
}

TEST(FormatOptions, RoundingsSwitchedOnAndOffWithoutAskingForTheUnit) {
  struct Case {
    int figureMode, choice, figureModeAfter;
    bool marked;
  };
  for (const Case& c : {Case{1, 2, 2, true}, Case{1, 1, 1, false}, Case{2, 1, 1, true}, Case{2, 0, 2, false}}) {
    SCOPED_TRACE(c.figureMode * 10 + c.choice);
    Rig rig;
    rig.state.FigureMode = c.figureMode;
    rig.ui.choices = {c.choice};
    rig.Press(7);
    EXPECT_TRUE(rig.ui.askedLines.empty());
    EXPECT_EQ(rig.state.FigureMode, c.figureModeAfter);
    EXPECT_EQ(rig.state.FormatChanged, c.marked ? 1 : 0);
    if (c.marked) {
      EXPECT_EQ(rig.Format().OptionCodes[2], static_cast<char>(c.figureModeAfter));
    }
    EXPECT_EQ(rig.Shown(7), c.figureModeAfter == 2 ? "1" : "No");
  }
}

TEST(FormatOptions, EscDropsTheAccountsMenuWhileTheAccountsNeedForming) {
  struct Case {
    int module, reformNeeded;
    bool menu;
  };
  for (const Case& c : {Case{1, 1, true}, Case{1, 0, false}, Case{2, 1, false}}) {
    SCOPED_TRACE(c.module * 10 + c.reformNeeded);
    Rig rig;
    rig.program.ModuleChoice = c.module;
    rig.state.ReformNeeded = c.reformNeeded;
    rig.Press(5, "esc");
    if (c.menu) {
      EXPECT_EQ(rig.keys.sent, listwin::ParseKeystrokes("%A"));
      EXPECT_TRUE(rig.opened.empty());
    } else {
      EXPECT_TRUE(rig.keys.sent.empty());
      EXPECT_EQ(rig.opened, std::vector<int>{kFormatContentsScreen});
    }
  }
}

TEST(FormatOptions, ListOfFormatsAndMasterClientChecks) {
  Rig rig;
  rig.Press(1);
  EXPECT_EQ(rig.opened, std::vector<int>{kFormatListScreen});

  rig.Press(13);
  rig.Format().MasterClient = "MASTER1 ";
  rig.Press(13);
  ASSERT_EQ(rig.ui.messages.size(), 2u);
  EXPECT_EQ(rig.ui.messages[0].prompt, "No master");
  EXPECT_EQ(rig.ui.messages[1].prompt, "Master client checks is not available yet.");
  for (const ShownMessage& m : rig.ui.messages) {
    EXPECT_EQ(m.title, "Master client checks");
    EXPECT_EQ(m.buttons, "0");
    EXPECT_EQ(m.helpId, 1075);
  }
}

// Page settings written by hand: the width kind, the page width and column widths 1 to
// 4 in characters of 100 twips; four standard columns and no comparative ones.
std::string Settings(char kind, int pageWidth, int textColumn) {
  std::string s(kPageSettingsSize, ' ');
  s[4] = kind;
  s[5] = static_cast<char>(pageWidth);
  s[6] = '\x01';   // last column Normal
  s[7] = '\x04';   // standard columns
  s[8] = '\x00';   // comparative columns
  s[9] = s[10] = '\x01';
  s[12] = '\x04';  // column 1
  s[13] = static_cast<char>(textColumn);
  s[14] = '\x01';  // column 3
  s[15] = '\x0b';  // column 4
  for (int k = 5; k <= 30; ++k) s[static_cast<size_t>(11 + k)] = '\x00';
  return s;
}

TEST(FormatOptions, PaperSizeRefitsTheFormedAccountsWithoutFormingThem) {
  Rig rig;
  FormattingState& s = rig.state;
  struct Entry {
    std::string settings;
    uint8_t fontSet;
    std::vector<std::string> lines;
  };
  const std::string text = std::string("\x01") + "x" + "\x01" + "2";
  const std::string graph = std::string("\x02") + "graph";
  const std::vector<Entry> entries = {
      {Settings('S', 78, 50), 3, {text, graph}},  // the full usable width
      {Settings(' ', 60, 30), 0, {text}},         // a narrower page of its own
      {Settings(' ', 10, 30), 2, {text, ""}},     // other columns wider than its page
      {Settings('S', 78, 50), 2, {}},             // not formed
  };
  int line = 20;
  for (size_t k = 0; k < entries.size(); ++k) {
    ContentsRecord& c = s.Contents[k + 1];
    c.PageSettings = entries[k].settings;
    c.FontSetCode = entries[k].fontSet;
    c.LineCount = static_cast<int16_t>(entries[k].lines.size());
    for (const std::string& t : entries[k].lines) {
      ++line;
      s.LineTable[static_cast<size_t>(line)] = {t, 0, 999};
    }
  }
  s.ContentsCount = 4;
  s.SectionEnd[3] = line;
  // Rows as a paging run might have left them, one with an enforced break.
  for (int r = 21; r <= 25; ++r) s.RowMap[static_cast<size_t>(r)] = r;
  s.RowMap[23] = -23;
  s.RowSectionEnd[3] = 25;
  s.EditedContents = 2;
  s.CurrentSection = 1;

  rig.ui.choices = {2};  // Letter: the usable width becomes 9500
  rig.Press(11);

  EXPECT_EQ(rig.program.settings.RightMargins[1], 2);
  EXPECT_EQ(rig.Shown(11), "Letter 8 1/2 x 11in");
  EXPECT_EQ(rig.links.calls, (std::vector<std::string>{"page size", "save layout", "page 131"}));
  EXPECT_EQ(s.FormatChanged, 1);
  EXPECT_EQ(s.ReformNeeded, 0);
  EXPECT_EQ(s.EditedContents, 0);
  EXPECT_EQ(s.CurrentSection, 3);

  // Column 2 in characters: 9500 - (400 + 100 + 1100) = 7900; the narrower page keeps
  // its own; the over-full one gets 0.
  const std::vector<int> textColumn = {79, 30, 0, 50};
  for (size_t k = 0; k < entries.size(); ++k) {
    SCOPED_TRACE(k + 1);
    std::string expected = entries[k].settings;
    expected[13] = static_cast<char>(textColumn[k]);
    EXPECT_EQ(s.Contents[k + 1].PageSettings, expected);
  }
  // Every row again in order, the break kept; text lines measured at their entry's
  // column 2, graph and empty lines left as they were.
  EXPECT_EQ(std::vector<int>(s.RowMap.begin() + 21, s.RowMap.begin() + 27), (std::vector<int>{21, 22, -23, 24, 25, 0}));
  EXPECT_EQ(s.RowSectionEnd[3], 25);
  std::vector<int> heights;
  for (int l = 21; l <= 25; ++l) heights.push_back(s.LineTable[static_cast<size_t>(l)].RowHeight);
  EXPECT_EQ(heights, (std::vector<int>{890, 999, 400, 100, 999}));
  EXPECT_EQ(rig.links.fonts, (std::vector<int>{3, 2, 2}));
}

TEST(FormatOptions, RefitThatCannotPlaceTheLinesIsReportedAndTheAccountsAreFormedAgain) {
  Rig rig;
  FormattingState& s = rig.state;
  s.Contents[1].PageSettings = Settings('S', 78, 50);
  s.Contents[1].LineCount = 3;  // more lines than the formed accounts hold
  s.ContentsCount = 1;
  s.SectionEnd[3] = 22;
  rig.ui.choices = {3};
  rig.Press(11);
  ASSERT_EQ(rig.ui.errors.size(), 1u);
  EXPECT_EQ(rig.links.calls, (std::vector<std::string>{"page size", "save layout", "unload"}));
  EXPECT_EQ(s.ReformNeeded, 1);
}

// Accounts out of date are not fitted to the new paper (that would page and show figures
// the data no longer give): in Layout mode they are formed again, on the new page. In
// Text mode the formed text is the document itself and is fitted as it stands.
TEST(FormatOptions, PaperSizeFormsAccountsOutOfDateAgainFirst) {
  for (int mode : {kProductionLayout, kProductionText}) {
    SCOPED_TRACE(mode);
    Rig rig;
    FormattingState& s = rig.state;
    s.ContentsCount = 0;
    s.ReformNeeded = 1;
    s.ProductionMode = mode;
    rig.ui.choices = {2};
    rig.Press(11);
    EXPECT_EQ(rig.program.settings.RightMargins[1], 2);
    EXPECT_EQ(rig.links.calls, (std::vector<std::string>{"page size", "save layout",
                                                         mode == kProductionLayout ? "form 131" : "page 131"}));
    EXPECT_EQ(s.FormatChanged, 1);
    EXPECT_EQ(s.EditedContents, 0);
  }
}

TEST(FormatOptions, TheSamePaperOrNoneChangesNothing) {
  for (int choice : {0, 1}) {
    Rig rig;
    rig.ui.choices = {choice};
    rig.Press(11);
    EXPECT_TRUE(rig.links.calls.empty());
    EXPECT_EQ(rig.state.FormatChanged, 0);
  }
  Rig rig;
  rig.program.settings.RightMargins[1] = 0;  // a code below 1 shows as A4 and becomes 1
  EXPECT_EQ(rig.Shown(11), "A4 210 x 297mm");
  EXPECT_EQ(rig.program.settings.RightMargins[1], 1);
}

}  // namespace
}  // namespace formatting::testing
