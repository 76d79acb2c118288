/*
 * Drives the font-set screen with scripted keys and checks what each edit leaves behind: the font
 * state in memory, the tables of the screen's window slot, and the font-set files. A rig fills the
 * state, registers the screen and opens it; a test then queues the prompt replies or font choices
 * it needs and sends a key to one cell. The queue has to be filled first, because the edit runs to
 * its end while the key is handled. To prove that a change was saved, tests read the files back
 * into a fresh state, as a new start of the program would.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigRig.h"
#include "platform/FontDialog.h"
#include "platform/RecordingSurface.h"
#include "shell/FontSetScreen.h"
#include "shell/FontSets.h"

namespace shell {
namespace {

using listwin::kKeyDelete;
using listwin::kKeyEnter;
using listwin::kKeyEsc;
using listwin::kKeyInsert;

constexpr int kSlot = kSettingsSlot;

// Typed over a prompt's text: the old text rubbed out, the new one and Enter.
std::string Over(const std::string& old, const std::string& typed) {
  std::string keys;
  // One backspace is sent for each character of the old text, so `old` must be exactly what the
  // prompt shows: Over("100", "70") sends three backspaces, then 70 and Enter.
  for (size_t i = 0; i < old.size(); ++i) keys += "{backspace}";
  return keys + typed + "{enter}";
}

// A font set of `entries` entries (the six standard ones, then two styles of its own)
// open on the font-set screen, with nothing written yet.
struct FontSetRig : testing::ConfigRig {
  // All state is in place before Open at the end, since the window is laid out and its rows
  // counted from it. A test that alters the state afterwards does so on an open window.
  explicit FontSetRig(const std::string& tag, int entries = 8) : ConfigRig(tag) {
    // NextStart sets the same code, so that it loads the set this rig writes.
    program.settings.SpecialCodes[1] = 1;
    program.TwipsPerPixelX = 15;
    core::FontState& f = program.fonts;
    // Index 0 is a filler in both the names and the entries, which makes an entry's number its
    // index and its row on the screen.
    f.FontSetNames.assign(1, std::string());
    // The standard names count from 0 and the entries from 1, hence k - 1. With eight entries the
    // last two are "Style 7" and "Style 8".
    for (int k = 1; k <= entries; ++k)
      f.FontSetNames.push_back(k <= 6 ? kStandardFontSetNames[k - 1] : "Style " + std::to_string(k));
    f.FontSets.assign(1, core::FontSetEntry{});
    BlankFontSet(f);
    // Corrections are held in thousandths: 950 is shown and edited as .95.
    f.FontSets[2].PrinterCorrection = 950;
    // A face of its own marks the last entry, so the insert test can tell which entry was copied.
    f.FontSets[static_cast<size_t>(entries)].FontName = "Last Face";
    // This is what width code 100 gives at 15 twips a pixel: 100 / 15 is 6.67, rounded to 7
    // pixels, or 105 twips.
    f.DataCharWidth = f.AccountsCharWidth = 105;
    RegisterFontSetScreen(ctx, fontSetScreen);
    ctx.RegisterScreen(kConfigurationScreen, [this](listwin::ListContext& c) { configurationOpens.push_back(c.ScreenKey); });
    Open(kFontSetScreen);
  }
  core::FontState& fonts() { return program.fonts; }
  const core::FontSetEntry& Entry(int k) { return program.fonts.FontSets[static_cast<size_t>(k)]; }
  // The font-set files as the next start reads them.
  core::FontState NextStart() {
    // Only the program folder and the special code are carried over from the rig. A change that
    // was made in memory but not written is therefore missing from the result.
    core::ProgramState next;
    next.ProgramFolder = folder.Program();
    next.settings.SpecialCodes[1] = 1;
    LoadFontSetNames(next);
    LoadFontSet(next, dialogs, measure, 15, 0);
    return next.fonts;
  }

  platform::ScriptedFontDialog fontDialog;
  testing::PointMeasure measure;
  // Members are built in the order they are declared, so this one has to stay below fontDialog and
  // measure, which it is built from.
  FontSetScreen fontSetScreen{prompts, links, fontDialog, measure};
  std::vector<std::string> configurationOpens;
};

TEST(FontSetScreen, OpensOneRowPerEntryAndAnswersItsCells) {
  FontSetRig rig("cells");
  const listwin::SlotTables& t = rig.ctx.Slot(kSlot);
  EXPECT_EQ(rig.ctx.WinCaption, "Font Set 1");
  EXPECT_EQ(t.SlotRowCount, 8);
  EXPECT_EQ(t.SlotSpareRow, 1);
  EXPECT_EQ(t.SlotKeys, "PHIUffEPEDRDLE");
  EXPECT_EQ(t.SlotColCount, 9);
  // Declared 15 characters of 105 twips; the grid draws 100 twips a character, so
  // "Standard Accounts" (17) with a blank either side needs 1900 twips, in whole pixels.
  EXPECT_EQ(t.Width(2), 1920);
  EXPECT_EQ(t.Width(3), 16 * 105) << "a column its texts fit keeps its declared width";
  EXPECT_EQ(t.Left(3), t.Left(2) + t.Width(2));
  struct Case {
    int row, col;
    const char* text;
  };
  // Column 1 numbers the rows from the third on, so row 3 shows 1 and row 8 shows 6. Row 1 has no
  // printer correction and row 3 no width code, and both show blank. Row 9 is the spare row and
  // row 0 lies before the first entry; they answer with empty text.
  const Case cases[] = {
      {1, 1, ""},     {3, 1, " 1"},           {8, 1, " 6"},         {1, 2, "Standard Data"},
      {3, 3, "Tahoma"}, {1, 4, ""},          {2, 4, " .95"},       {3, 4, " 0"},
      {1, 5, " 100"}, {3, 5, ""},             {3, 6, "Y"},          {3, 7, "Y"},
      {3, 8, "N"},    {4, 7, "N"},            {3, 9, " 12"},        {9, 2, ""},
      {0, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rig.Cell(c.row, c.col), c.text) << c.row << "," << c.col;
}

// A refused code brings the prompt back holding the refused text, not the old code. That is why
// the second reply of a case rubs out "176" or "69" instead of "100".
TEST(FontSetScreen, WidthCodesOutsideTheRangeBeepAndAskAgainWithTheTypedText) {
  struct Case {
    const char* name;
    std::vector<std::string> replies;
    int code;        // the width code kept
    int16_t width;   // DataCharWidth after it
    int beeps;
    std::vector<std::string> shown;  // the text each prompt started with
  };
  // Three backspaces clear "100" as well as "176". An empty answer is accepted without a beep and
  // keeps the code as it was.
  const std::string rubOut = "{backspace}{backspace}{backspace}{enter}";
  // The character width is the code rounded to whole pixels of 15 twips: 175 is 11.67 pixels, so
  // 12 and 180 twips; 70 is 4.67, so 5 and 75; 102 is 6.8, so 7 and 105. Both ends of the range,
  // 70 and 175, are accepted.
  const Case cases[] = {
      {"highest", {Over("100", "175")}, 175, 180, 0, {"100"}},
      {"one above", {Over("100", "176"), rubOut}, 100, 105, 1, {"100", "176"}},
      {"one below", {Over("100", "69"), Over("69", "70")}, 70, 75, 1, {"100", "69"}},
      {"not a number", {Over("100", "x"), Over("x", "102.5")}, 102, 105, 1, {"100", "x"}},
      {"empty", {rubOut}, 100, 105, 0, {"100"}},
      {"esc", {"{esc}"}, 100, 105, 0, {"100"}},
  };
  for (const Case& c : cases) {
    FontSetRig rig(std::string("width_") + c.name);
    rig.bar.replies.assign(c.replies.begin(), c.replies.end());
    rig.KeyAt(kSlot, 1, 5, kKeyEnter);
    EXPECT_EQ(rig.Entry(1).WidthCode, c.code) << c.name;
    EXPECT_EQ(rig.fonts().DataCharWidth, c.width) << c.name;
    EXPECT_EQ(rig.screen.beeps, c.beeps) << c.name;
    // This stops the test on a wrong count, because the loop below indexes the prompts by the
    // expected number.
    ASSERT_EQ(rig.bar.asked.size(), c.shown.size()) << c.name;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_EQ(rig.bar.asked[i].prompt, "Column width multiplier (70-175)");
      EXPECT_EQ(rig.bar.asked[i].text, c.shown[i]) << c.name;
    }
    // A kept code is written at once; the window is laid out in the new width.
    EXPECT_EQ(rig.folder.Has("CFF.1"), c.code != 100) << c.name;
    if (c.code != 100) {
      // The list read from a file has no filler at the front, so entry 1 is element 0 here.
      EXPECT_EQ(ReadFontSetFile(rig.folder.Read("CFF.1"), "CFF.1")[0].WidthCode, c.code);
      EXPECT_EQ(rig.ctx.Slot(kSlot).Width(3), 16 * c.width) << c.name;  // "Font name", 16 characters
    }
  }
}

TEST(FontSetScreen, AccountsWidthFollowsEntryTwoInWholePixels) {
  FontSetRig rig("width_accounts");
  // Changed after the window is open: the new width must use the pixel size in force when the code
  // is kept. 102 / 12 is exactly 8.5, and 8 pixels of 12 twips make the 96 expected below.
  rig.program.TwipsPerPixelX = 12;
  rig.bar.replies.push_back(Over("100", "102"));  // 8.5 pixels, the half going to the even 8
  rig.KeyAt(kSlot, 2, 5, kKeyEnter);
  EXPECT_EQ(rig.Entry(2).WidthCode, 102);
  EXPECT_EQ(rig.fonts().AccountsCharWidth, 96);
  EXPECT_EQ(rig.fonts().DataCharWidth, 105);
  EXPECT_EQ(rig.links.calls, std::vector<std::string>{"unload side windows"});
}

// 70 / 400 is 0.175, which rounds to no pixels at all. The width is held at one pixel, 400 twips,
// since a zero character width would leave the columns with no width.
TEST(FontSetScreen, WidthCodeBelowOnePixelStillGivesOnePixel) {
  FontSetRig rig("width_pixel");
  rig.program.TwipsPerPixelX = 400;  // 70 twips is under a fifth of a pixel
  rig.bar.replies.push_back(Over("100", "70"));
  rig.KeyAt(kSlot, 1, 5, kKeyEnter);
  EXPECT_EQ(rig.Entry(1).WidthCode, 70);
  EXPECT_EQ(rig.fonts().DataCharWidth, 400);
  EXPECT_GT(rig.ctx.Slot(kSlot).Width(2), 0);
  EXPECT_EQ(rig.Cell(1, 5), " 70");
}

TEST(FontSetScreen, PrinterCorrectionsInRangeAreKeptAndOthersDroppedSilently) {
  struct Case {
    const char* typed;
    int16_t kept;
  };
  // The limits 0.5 and 1.5 are themselves allowed. Retyping .95 gives the value already held,
  // which counts as no change: nothing is written and no side window is unloaded.
  const Case cases[] = {{"1.5", 1500}, {"1.51", 950}, {"0.49", 950}, {"1", 1000}, {"0.5", 500},
                        {"abc", 950},  {".95", 950}};
  for (const Case& c : cases) {
    FontSetRig rig(std::string("adj_") + c.typed);
    rig.bar.replies.push_back(Over(".95", c.typed));
    rig.KeyAt(kSlot, 2, 4, kKeyEnter);
    // One prompt even for a refused value: unlike the width code, the correction is not asked for
    // again.
    ASSERT_EQ(rig.bar.asked.size(), 1u);
    EXPECT_EQ(rig.bar.asked[0].prompt, "Printer correction multiplier");
    EXPECT_EQ(rig.bar.asked[0].text, ".95");
    EXPECT_EQ(rig.Entry(2).PrinterCorrection, c.kept) << c.typed;
    EXPECT_TRUE(rig.dialogs.asked.empty()) << c.typed;
    EXPECT_EQ(rig.screen.beeps, 0) << c.typed;
    bool changed = c.kept != 950;
    EXPECT_EQ(rig.folder.Has("CFF.1"), changed) << c.typed;
    EXPECT_EQ(rig.links.calls, changed ? std::vector<std::string>{"unload side windows"} : std::vector<std::string>{})
        << c.typed;
  }
}

TEST(FontSetScreen, EnterDoesNothingWhereTheCellIsNotEditable) {
  FontSetRig rig("inert");
  // These are the number column, the correction of entry 1, and the width code of entries beyond
  // the second.
  const std::pair<int, int> cells[] = {{1, 1}, {3, 1}, {1, 4}, {3, 5}, {8, 5}};
  for (auto [row, col] : cells) rig.KeyAt(kSlot, row, col, kKeyEnter);
  EXPECT_TRUE(rig.bar.asked.empty());
  EXPECT_TRUE(rig.fontDialog.shown.empty());
  EXPECT_TRUE(rig.dialogs.asked.empty());
  EXPECT_FALSE(rig.folder.Has("CFF.1"));
}

TEST(FontSetScreen, ChangedDescriptionIsWrittenToTheNamesFileAtOnce) {
  FontSetRig rig("description");
  rig.bar.replies.push_back(Over("Headings", "Heads"));
  rig.KeyAt(kSlot, 3, 2, kKeyEnter);
  ASSERT_EQ(rig.bar.asked.size(), 1u);
  EXPECT_EQ(rig.bar.asked[0].prompt, "Font Description");
  EXPECT_EQ(rig.fonts().FontSetNames[3], "Heads");
  EXPECT_EQ(rig.NextStart().FontSetNames[3], "Heads");

  // Esc leaves everything as it was.
  rig.bar.replies.push_back("x{esc}");
  rig.KeyAt(kSlot, 3, 2, kKeyEnter);
  EXPECT_EQ(rig.fonts().FontSetNames[3], "Heads");
}

TEST(FontSetScreen, ChosenFontIsKeptMeasuredAndWritten) {
  FontSetRig rig("font");
  // The three flags are bold, italic and underline, in that order. The entry stores them as 0 and
  // -1, not as 0 and 1.
  platform::FontChoice choice{"Courier New", false, true, true, 10.5, platform::MakeRgb(0, 0, 255)};
  rig.fontDialog.answers.push_back(choice);
  // Column 7 is one of the Y/N cells; Enter there opens the same font dialog as Enter on the font
  // name in column 3.
  rig.KeyAt(kSlot, 3, 7, kKeyEnter);
  ASSERT_EQ(rig.fontDialog.shown.size(), 1u);
  EXPECT_EQ(rig.fontDialog.shown[0].title, "Font Set 1: Headings");
  EXPECT_EQ(rig.fontDialog.shown[0].presets, (platform::FontChoice{"Tahoma", true, true, false, 12, 7}));

  const core::FontSetEntry& e = rig.Entry(3);
  EXPECT_EQ(e.FontName, "Courier New");
  EXPECT_EQ(e.SecondFontName, "Courier New");
  EXPECT_EQ(e.Bold, 0);
  EXPECT_EQ(e.Italic, -1);
  EXPECT_EQ(e.Underline, -1);
  EXPECT_EQ(e.FontSize, 10);  // 10.5: the half goes to the even 10
  EXPECT_EQ(e.Colour, platform::MakeRgb(0, 0, 255));
  // The height comes from the rounded size that is kept: at 20 twips a point, size 10 gives 200,
  // where 10.5 would have given 210.
  EXPECT_EQ(e.LineHeight, 200);  // measured in the chosen size
  EXPECT_EQ(rig.NextStart().FontSets[3], e);
  EXPECT_EQ(rig.links.calls, (std::vector<std::string>{"unload side windows", "release layout"}));

  // Cancel changes nothing.
  rig.KeyAt(kSlot, 4, 3, kKeyEnter);
  EXPECT_EQ(rig.fontDialog.shown.size(), 2u);
  EXPECT_EQ(rig.Entry(4).FontName, "Tahoma");
  EXPECT_EQ(rig.Entry(4).LineHeight, 0);
}

TEST(FontSetScreen, PurpleBecomesTheEditionsOwnShadeOnlyInQC) {
  const platform::Rgb purple = platform::MakeRgb(128, 0, 128);
  const platform::Rgb shade = platform::MakeRgb(79, 45, 127);
  struct Case {
    const char* version;
    platform::Rgb chosen, kept;
  };
  // The last case is one step of blue away from the purple and stays as chosen, so the replacement
  // needs an exact match.
  const Case cases[] = {{"QC", purple, shade},
                        {"QA", purple, purple},
                        {"QB", purple, purple},
                        {"QC", platform::MakeRgb(128, 0, 127), platform::MakeRgb(128, 0, 127)}};
  for (const Case& c : cases) {
    FontSetRig rig(std::string("purple_") + c.version);
    rig.program.settings.ProgramVersion = c.version;
    rig.fontDialog.answers.push_back(platform::FontChoice{"Tahoma", false, false, false, 10, c.chosen});
    rig.KeyAt(kSlot, 5, 3, kKeyEnter);
    EXPECT_EQ(rig.Entry(5).Colour, c.kept) << c.version << " " << c.chosen;
  }
}

TEST(FontSetScreen, NewFontForEntryOneClosesTheOtherWindowsAndRebuildsThisOne) {
  FontSetRig rig("font_one");
  listwin::testing::TestScreen other;
  other.id = 3040;
  other.slot = 2;
  // The qualified name picks the fixture's Open that takes a test screen, not the one the rig
  // calls with a screen number.
  rig.ListFixture::Open(other);
  ASSERT_EQ(rig.ctx.Slot(2).SlotOpen, -1);
  rig.fontDialog.answers.push_back(platform::FontChoice{"Verdana", false, false, false, 11, 0});
  rig.KeyAt(kSlot, 1, 3, kKeyEnter);
  EXPECT_EQ(rig.Entry(1).FontName, "Verdana");
  EXPECT_EQ(rig.Entry(1).LineHeight, 220);
  // An open slot holds -1. The other window's slot has moved to 1, while the font-set screen's own
  // slot is open again after the rebuild.
  EXPECT_EQ(rig.ctx.Slot(2).SlotOpen, 1);
  EXPECT_EQ(rig.ctx.Slot(kSlot).SlotOpen, -1);
  // The accounts are to be formed again, as for any other entry: their lines take their
  // height from entry 1.
  EXPECT_EQ(rig.links.calls, (std::vector<std::string>{"unload side windows", "release layout", "measure font",
                                                       "events", "events"}));
  EXPECT_EQ(rig.ctx.ScreenId, kFontSetScreen);
  EXPECT_EQ(rig.NextStart().FontSets[1].FontName, "Verdana");
}

TEST(FontSetScreen, InsertOnTheSpareRowAddsACopyOfTheLastEntryThatTheNextStartKeeps) {
  FontSetRig rig("insert");
  rig.KeyAt(kSlot, 8, 2, kKeyInsert);  // not the spare row
  EXPECT_EQ(rig.fonts().FontSetCount(), 8);
  EXPECT_FALSE(rig.folder.Has("CFF.1"));

  // Row 9 is the spare row below the eight entries, the place where Insert adds one.
  rig.KeyAt(kSlot, 9, 2, kKeyInsert);
  ASSERT_EQ(rig.fonts().FontSetCount(), 9);
  EXPECT_EQ(rig.Entry(9), rig.Entry(8));
  EXPECT_EQ(rig.Entry(9).FontName, "Last Face");
  // The copy takes the font settings but not the description, which starts empty.
  EXPECT_EQ(rig.fonts().FontSetNames[9], "");
  EXPECT_EQ(rig.ctx.Slot(kSlot).SlotRowCount, 9);
  EXPECT_TRUE(rig.SentKeys("{enter}"));

  EXPECT_EQ(ReadFontSetFile(rig.folder.Read("CFF.1"), "CFF.1").size(), 9u);
  core::FontState next = rig.NextStart();
  EXPECT_EQ(next.FontSetCount(), 9);
  EXPECT_EQ(next.FontSets[9].FontName, "Last Face");
}

TEST(FontSetScreen, DeleteWantsTheDescriptionErasedAndTheNextStartKeepsTheDeletion) {
  FontSetRig rig("delete");
  rig.KeyAt(kSlot, 7, 2, kKeyDelete);  // not the last row
  EXPECT_TRUE(rig.dialogs.asked.empty());

  rig.KeyAt(kSlot, 8, 2, kKeyDelete);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].prompt, "Not until description is erased");
  EXPECT_EQ(rig.dialogs.asked[0].title, "Delete");
  EXPECT_EQ(rig.dialogs.asked[0].helpTopic, kFontSetScreen);
  EXPECT_EQ(rig.fonts().FontSetCount(), 8);

  // Seven backspaces and Enter leave an empty description, which lifts the refusal seen above.
  rig.bar.replies.push_back(Over("Style 8", ""));
  rig.KeyAt(kSlot, 8, 2, kKeyEnter);
  ASSERT_EQ(rig.fonts().FontSetNames[8], "");
  rig.KeyAt(kSlot, 8, 2, kKeyDelete);
  // Still the one message from the first attempt: the second delete goes through without asking.
  EXPECT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.fonts().FontSetCount(), 7);
  EXPECT_EQ(rig.ctx.Slot(kSlot).SlotRowCount, 7);

  EXPECT_EQ(ReadFontSetFile(rig.folder.Read("CFF.1"), "CFF.1").size(), 7u);
  EXPECT_EQ(rig.NextStart().FontSetCount(), 7);
}

TEST(FontSetScreen, EntriesOneAndTwoCannotBeDeleted) {
  FontSetRig rig("delete_two", 2);
  // With two entries, row 2 is the last row, and its description is now empty. Both other
  // conditions for deleting are met, so only the entry's number holds it back.
  rig.program.fonts.FontSetNames[2].clear();
  rig.KeyAt(kSlot, 2, 2, kKeyDelete);
  EXPECT_EQ(rig.fonts().FontSetCount(), 2);
  EXPECT_TRUE(rig.dialogs.asked.empty());
}

TEST(FontSetScreen, WindowKeepsTheSixEntriesASetAlwaysHas) {
  FontSetRig rig("delete_six", 6);
  // The last row with an empty description passes the checks for deleting, so this test reaches
  // the save that follows.
  rig.fonts().FontSetNames[6].clear();
  rig.KeyAt(kSlot, 6, 2, kKeyDelete);
  // Saving restores the sixth entry; the window shows what the files hold.
  EXPECT_EQ(rig.fonts().FontSetCount(), 6);
  EXPECT_EQ(rig.ctx.Slot(kSlot).SlotRowCount, 6);
  EXPECT_EQ(rig.NextStart().FontSetCount(), 6);
}

TEST(FontSetScreen, EscSavesAndGoesBackToConfiguration) {
  FontSetRig rig("esc");
  // Set by hand to give Esc something to save. Writing the names file CFF.0 clears the mark again.
  rig.fonts().FontSetNamesChanged = 1;
  rig.KeyAt(kSlot, 1, 2, kKeyEsc);
  EXPECT_EQ(rig.configurationOpens, std::vector<std::string>{"open"});
  EXPECT_TRUE(rig.folder.Has("CFF.0"));
  EXPECT_EQ(rig.fonts().FontSetNamesChanged, 0);
}

}  // namespace
}  // namespace shell
