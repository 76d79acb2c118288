// The account ranges, schedule control codes and VAT codes screens, driven through the
// list-window contract with scripted prompt answers.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ConfigRig.h"
#include "shell/RangeScreens.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {

using listwin::kKeyDelete;
using listwin::kKeyEnter;
using listwin::kKeyEsc;
using listwin::kKeyF1;
using listwin::kKeyInsert;
// Relies on the function keys having consecutive codes.
constexpr int kKeyF2 = kKeyF1 + 1;

// Clears the prompt's text (at most eight characters here), types `text` and presses
// Enter.
std::string Typed(const std::string& text) { return "{bs 8}" + text + "{enter}"; }

// Starts from settings that pass the checks, so that a test changes only the value it is about. It
// takes the place of the configuration screen with a counter, which shows when a screen has gone
// back there.
struct RangeRig : testing::ConfigRig {
  explicit RangeRig(const std::string& tag) : ConfigRig(tag) {
    core::Settings& s = program.settings;
    // The index is the screen's row and element 0 is filler. Elements 1 to 3 are the sections'
    // last codes, 4 the highest code, 5 the suspense account, 6 and 7 the rounding accounts for
    // P&L and BS, and 8 the section that comes first, 1 for P&L or 2 for BS.
    s.AccountRanges = {0, 1029, 1459, 1459, 1600, 925, 1471, 1472, 1};
    // Rates are in hundredths of a per cent, so 2000 is 20%. Element 0 is filler here too, which
    // makes the number of codes the size less one: two.
    s.VatRates = {0, 2000, 1750};
    // The VAT control code comes first and the total control code second; 0 means none.
    s.ScheduleControlCodes[2] = {1200, 1210};
    s.ScheduleControlCodes[12] = {0, 1300};
    for (int t = 1; t <= 15; ++t) program.ScheduleTypeNames[static_cast<size_t>(t)] = "Type " + std::to_string(t);
    program.ScheduleTypeNames[1] = "Opening Balances";
    RegisterRangeScreens(ctx, prompts, links);
    ctx.RegisterScreen(kConfigurationScreen, [this](listwin::ListContext& c) {
      if (c.ScreenKey == "open") ++configurationOpens;
    });
  }
  // Opens screen `id` and presses `key` on (row, col) of its window.
  void Press(int id, int row, int col, int key) {
    Open(id);
    KeyAt(kSettingsSlot, row, col, key);
  }
  // -1 once a setting was marked as changed, 0 before.
  int Changed() const { return program.settings.SettingsChanged; }
  int configurationOpens = 0;
};

// ---- Account Codes and Ranges ----

TEST(AccountRangesScreen, OpensEightRowsAndShowsNumbersWithoutBlanks) {
  RangeRig rig("ranges_open");
  rig.Open(kAccountRangesScreen);
  const listwin::SlotTables& t = rig.ctx.Slot(kSettingsSlot);
  EXPECT_EQ(rig.ctx.Window(kSettingsSlot).Caption, "Account Codes and Ranges");
  EXPECT_EQ(t.SlotRowCount, 8);
  EXPECT_EQ(t.SlotMode, 2);
  EXPECT_EQ(t.SlotSpareRow, 0);
  EXPECT_EQ(rig.Cell(1, 1), "1st section's last code");
  EXPECT_EQ(rig.Cell(1, 2), "1029");
  EXPECT_EQ(rig.Cell(5, 1), "Suspense account");
  EXPECT_EQ(rig.Cell(5, 2), "925");
  EXPECT_EQ(rig.Cell(8, 2), "P&L");
  // The cell follows the setting without the screen being opened again, so its text is worked out
  // when asked for and not kept from the opening.
  rig.program.settings.AccountRanges[8] = 2;
  EXPECT_EQ(rig.Cell(8, 2), "BS");
}

struct RangeEntryCase {
  const char* name;
  int row;
  int stored;                 // the row's value before the entry
  std::string reply;          // what is typed at the prompt
  int expected;               // the row's value afterwards
  // A refused entry beeps and sends "{enter}" to the window, which brings the same prompt up
  // again.
  bool asksAgain;
};

TEST(AccountRangesScreen, EntriesAreCheckedAgainstTheHighestCode) {
  // With 1600 as the highest code, 1600 passes and 1601 does not; the lowest entry allowed is 1.
  // Halves go to the even number, so 12.5 gives 12 and 13.5 gives 14.
  const std::vector<RangeEntryCase> cases = {
      {"suspense at the highest code", 5, 925, Typed("1600"), 1600, false},
      {"suspense above the highest code", 5, 925, Typed("1601"), 925, true},
      {"below 1", 6, 1471, Typed("0"), 1471, true},
      {"negative", 6, 1471, Typed("-5"), 1471, true},
      {"not a number", 6, 1471, Typed("abc"), 1471, true},
      {"empty", 6, 1471, Typed(""), 1471, true},
      {"half rounds down to even", 6, 1471, Typed("12.5"), 12, false},
      {"half rounds up to even", 6, 1471, Typed("13.5"), 14, false},
      {"same value", 1, 1029, Typed("1029"), 1029, false},
      {"Esc keeps the value", 3, 1459, "12{esc}", 1459, false},
      // A stored value the screen would refuse as an entry: Esc must let go of it.
      {"Esc on a stored suspense of 0", 5, 0, "{esc}", 0, false},
  };
  for (const RangeEntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    RangeRig rig("ranges_entry");
    rig.program.settings.AccountRanges[static_cast<size_t>(c.row)] = static_cast<int16_t>(c.stored);
    rig.bar.replies = {c.reply};
    rig.Press(kAccountRangesScreen, c.row, 2, kKeyEnter);

    ASSERT_EQ(rig.bar.asked.size(), 1u);
    // The prompt starts from the stored value, even from one that it would refuse as an entry.
    EXPECT_EQ(rig.bar.asked[0].text, std::to_string(c.stored));
    EXPECT_EQ(rig.program.settings.AccountRanges[static_cast<size_t>(c.row)], c.expected);
    EXPECT_EQ(rig.Cell(c.row, 2), std::to_string(c.expected));
    EXPECT_EQ(rig.SentKeys(c.asksAgain ? "{enter}" : ""), true);
    EXPECT_EQ(rig.screen.beeps, c.asksAgain ? 1 : 0);
    // Confirming the value already stored does not mark the settings as changed.
    EXPECT_EQ(rig.Changed(), c.expected != c.stored ? -1 : 0);
  }
}

TEST(AccountRangesScreen, HighestCodeRowAsksNothingAndF2ActsAsEnter) {
  RangeRig rig("ranges_row4");
  // Row 4 is the highest code, which is not changed from this screen, so neither key opens a
  // prompt on it.
  rig.Press(kAccountRangesScreen, 4, 2, kKeyEnter);
  rig.KeyAt(kSettingsSlot, 4, 1, kKeyF2);
  EXPECT_TRUE(rig.bar.asked.empty());

  rig.bar.replies = {Typed("30")};
  // Column 1 is the row's text; F2 there still asks for the row's value.
  rig.KeyAt(kSettingsSlot, 7, 1, kKeyF2);
  EXPECT_EQ(rig.program.settings.AccountRanges[7], 30);
  // Four characters are enough for a code such as 1600.
  EXPECT_EQ(rig.vars.PromptMaxLen, 4);
}

TEST(AccountRangesScreen, FirstSectionIsChosenFromTwoOptions) {
  struct Case {
    const char* name;
    int stored;
    std::string reply;
    int expected;
  };
  // The highlight starts on the stored option, so it takes one step right to get from P&L (1) to
  // BS (2) and one step left to get back.
  const std::vector<Case> cases = {
      {"P&L to BS", 1, "{right}{enter}", 2},
      {"BS to P&L", 2, "{left}{enter}", 1},
      {"same", 1, "{enter}", 1},
      {"Esc", 2, "{esc}", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeRig rig("ranges_first");
    rig.program.settings.AccountRanges[8] = static_cast<int16_t>(c.stored);
    rig.bar.replies = {c.reply};
    rig.Press(kAccountRangesScreen, 8, 2, kKeyEnter);
    ASSERT_EQ(rig.bar.asked.size(), 1u);
    EXPECT_EQ(rig.bar.asked[0].prompt, "Select the section which comes first in the codelist");
    EXPECT_FALSE(rig.bar.asked[0].textMode);
    EXPECT_EQ(rig.bar.asked[0].highlighted, c.stored);
    EXPECT_EQ(rig.program.settings.AccountRanges[8], c.expected);
    EXPECT_EQ(rig.Cell(8, 2), c.expected == 1 ? "P&L" : "BS");
    EXPECT_EQ(rig.Changed(), c.expected != c.stored ? -1 : 0);
  }
}

// The formed accounts read the sections and which of them comes first, and the rounding
// pass posts through the rounding accounts: a change of any of these leaves every column
// to be rounded again and the formed accounts out of date. The suspense account, and an
// entry that changes nothing, leave them.
TEST(AccountRangesScreen, AChangeOfWhatTheAccountsAreFormedFromLeavesThemOutOfDate) {
  // The order counts as well: the comparison below is of whole lists, so the rounded columns must
  // be cleared before the side windows are unloaded.
  const std::vector<std::string> stale = {"clear rounded columns", "unload side windows"};
  struct Case {
    const char* name;
    int row;
    std::string reply;
    bool leavesStale;
  };
  // A 2nd section of 1460 lies above the 3rd section's 1459 and is still accepted, because the
  // order is checked on leaving the screen and not at each entry.
  const std::vector<Case> cases = {
      {"1st section", 1, Typed("1000"), true},
      {"2nd section", 2, Typed("1460"), true},
      {"3rd section", 3, Typed("1500"), true},
      {"rounding account P&L", 6, Typed("1470"), true},
      {"rounding account BS", 7, Typed("1471"), true},
      {"first section", 8, "{right}{enter}", true},
      {"suspense account", 5, Typed("926"), false},
      {"the same rounding account", 7, Typed("1472"), false},
      {"the same first section", 8, "{enter}", false},
      {"Esc", 6, "12{esc}", false},
      {"refused", 6, Typed("1601"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeRig rig("ranges_stale");
    rig.bar.replies = {c.reply};
    rig.Press(kAccountRangesScreen, c.row, 2, kKeyEnter);
    EXPECT_EQ(rig.links.calls, c.leavesStale ? stale : std::vector<std::string>{});
    // Unloading the side windows must not leave another screen or slot current, or the next key
    // would go to the wrong window.
    EXPECT_EQ(rig.ctx.ScreenId, kAccountRangesScreen);
    EXPECT_EQ(rig.ctx.WinSlot, kSettingsSlot);
  }
}

TEST(AccountRangesScreen, EscChecksTheOrderAndHoldsTheCursorOnTheFirstOffendingRow) {
  struct Case {
    const char* name;
    std::array<int16_t, 9> ranges;
    int offendingRow;  // 0: the screen goes back to Configuration
  };
  // Sections must not fall from row 1 to row 4, and the rounding accounts must not lie above the
  // highest code. In the third case rows 1 (1500 above 1459) and 7 (1700 above 1600) both offend,
  // and the first one is named.
  const std::vector<Case> cases = {
      {"equal neighbours pass", {0, 1029, 1459, 1459, 1600, 925, 1471, 1472, 1}, 0},
      {"section 2 above section 3", {0, 1029, 1500, 1459, 1600, 925, 1471, 1472, 1}, 2},
      {"section 1 first of two", {0, 1500, 1459, 1459, 1600, 925, 1471, 1700, 1}, 1},
      {"section 3 above the highest", {0, 1029, 1459, 1650, 1600, 925, 1471, 1472, 1}, 3},
      {"rounding BS above the highest", {0, 1029, 1459, 1459, 1600, 925, 1471, 1601, 2}, 7},
      {"suspense of 0 is in order", {0, 1029, 1459, 1459, 1600, 0, 1471, 1472, 1}, 0},
      // Nothing can be stored while the highest code is 0: the screen must let go.
      {"no usable highest code", {0, 1029, 1459, 1459, 0, 925, 1471, 1472, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeRig rig("ranges_esc");
    rig.program.settings.AccountRanges = c.ranges;
    // Esc is pressed on row 8, which is no offending row in these cases, so the row checked below
    // can only come from the cursor being moved.
    rig.Press(kAccountRangesScreen, 8, 1, kKeyEsc);
    if (c.offendingRow == 0) {
      EXPECT_EQ(rig.configurationOpens, 1);
      EXPECT_TRUE(rig.dialogs.asked.empty());
      continue;
    }
    EXPECT_EQ(rig.configurationOpens, 0);
    ASSERT_EQ(rig.dialogs.asked.size(), 1u);
    EXPECT_EQ(rig.dialogs.asked[0].prompt, "Out of range");
    EXPECT_EQ(rig.dialogs.asked[0].title, "Code");
    EXPECT_EQ(rig.dialogs.asked[0].helpTopic, kAccountRangesScreen);
    EXPECT_EQ(rig.screen.beeps, 1);
    EXPECT_EQ(rig.ctx.Slot(kSettingsSlot).SlotRow, c.offendingRow);
    // The check reports and corrects nothing; the user has to change the value.
    EXPECT_EQ(rig.program.settings.AccountRanges, c.ranges);
  }
}

// ---- Data Schedule Control Codes ----

TEST(ControlCodesScreen, ShowsCodesOnlyForTypesThatCarryThem) {
  RangeRig rig("codes_open");
  rig.Open(kControlCodesScreen);
  const listwin::SlotTables& t = rig.ctx.Slot(kSettingsSlot);
  EXPECT_EQ(rig.ctx.Window(kSettingsSlot).Caption, "Data Schedule Control Codes");
  EXPECT_EQ(t.SlotRowCount, 14);
  // The cursor starts on row 2 because row 1, the opening balances, carries no codes.
  EXPECT_EQ(t.SlotRow, 2);
  EXPECT_EQ(t.SlotHeading[2], "VAT");
  EXPECT_EQ(rig.Cell(1, 1), "Opening Balances");
  EXPECT_EQ(rig.Cell(2, 2), " 1200");
  EXPECT_EQ(rig.Cell(2, 3), " 1210");
  // A type that can carry codes shows " 0" for none, which sets it apart from the empty cells of
  // the inert rows.
  EXPECT_EQ(rig.Cell(12, 2), " 0");
  EXPECT_EQ(rig.Cell(12, 3), " 1300");
  // Inert rows show empty value cells whatever is stored for them.
  rig.program.settings.ScheduleControlCodes[1] = {5, 6};
  rig.program.settings.ScheduleControlCodes[13] = {5, 6};
  for (int row : {1, 13, 14})
    for (int col : {2, 3}) EXPECT_EQ(rig.Cell(row, col), "") << row << "," << col;
}

TEST(ControlCodesScreen, InertCellsAskNothing) {
  RangeRig rig("codes_inert");
  rig.Open(kControlCodesScreen);
  // Value cells of the inert rows 1, 13 and 14, and in {5, 1} the name column of a row whose type
  // does carry codes.
  const std::vector<std::pair<int, int>> cells = {{1, 2}, {1, 3}, {13, 2}, {14, 3}, {5, 1}};
  for (auto [row, col] : cells) {
    rig.KeyAt(kSettingsSlot, row, col, kKeyEnter);
    rig.KeyAt(kSettingsSlot, row, col, kKeyF2);
  }
  EXPECT_TRUE(rig.bar.asked.empty());
  EXPECT_EQ(rig.Changed(), 0);
}

TEST(ControlCodesScreen, EntriesAreCheckedAgainstTheHighestCode) {
  struct Case {
    const char* name;
    int col;
    int stored;
    std::string reply;
    int expected;
    bool asksAgain;
  };
  // Unlike the account ranges, 0 and an empty entry are accepted here and both store 0. The upper
  // limit is again 1600, the highest code.
  const std::vector<Case> cases = {
      {"new VAT control code", 2, 1200, Typed("1234"), 1234, false},
      {"total control code", 3, 1210, Typed("1600"), 1600, false},
      {"0 means none", 2, 1200, Typed("0"), 0, false},
      {"empty means none", 3, 1210, Typed(""), 0, false},
      {"above the highest code", 2, 1200, Typed("1601"), 1200, true},
      {"negative", 2, 1200, Typed("-1"), 1200, true},
      {"not a number", 2, 1200, Typed("x"), 1200, true},
      {"same value", 2, 1200, Typed("1200"), 1200, false},
      {"Esc", 2, 1200, "99{esc}", 1200, false},
      {"Esc on a stored code above the highest", 2, 5000, "{esc}", 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeRig rig("codes_entry");
    // Columns 2 and 3 are elements 0 and 1 of the pair, hence the 2 taken off.
    rig.program.settings.ScheduleControlCodes[2][static_cast<size_t>(c.col - 2)] = static_cast<int16_t>(c.stored);
    rig.bar.replies = {c.reply};
    rig.Press(kControlCodesScreen, 2, c.col, kKeyEnter);

    ASSERT_EQ(rig.bar.asked.size(), 1u);
    EXPECT_EQ(rig.bar.asked[0].prompt, "Schedule Control Account Code Number");
    EXPECT_EQ(rig.bar.asked[0].text, c.stored == 0 ? "" : std::to_string(c.stored));
    EXPECT_EQ(rig.program.settings.ScheduleControlCodes[2][static_cast<size_t>(c.col - 2)], c.expected);
    EXPECT_EQ(rig.Cell(2, c.col), " " + std::to_string(c.expected));
    EXPECT_TRUE(rig.SentKeys(c.asksAgain ? "{enter}" : ""));
    EXPECT_EQ(rig.Changed(), c.expected != c.stored ? -1 : 0);
  }
  // The prompt starts empty for a code of 0.
  RangeRig rig("codes_empty");
  rig.bar.replies = {"{esc}"};
  // Row 12's VAT control code is 0 in the rig's settings. An empty prompt saves the user from
  // deleting a "0" before typing.
  rig.Press(kControlCodesScreen, 12, 2, kKeyF2);
  ASSERT_EQ(rig.bar.asked.size(), 1u);
  EXPECT_EQ(rig.bar.asked[0].text, "");
}

TEST(RangeScreens, EscOfControlAndVatCodesGoesBackToConfiguration) {
  for (int id : {kControlCodesScreen, kVatCodesScreen}) {
    RangeRig rig("escape");
    rig.Press(id, 2, 2, kKeyEsc);
    EXPECT_EQ(rig.configurationOpens, 1) << id;
  }
}

// ---- VAT codes ----

TEST(VatCodesScreen, ShowsCodesAndRatesInPerCent) {
  RangeRig rig("vat_open");
  // The cells drop trailing zeros and the zero before the point: 1750 shows as " 17.5" and 5 as "
  // .05".
  rig.program.settings.VatRates = {0, 2000, 1750, 5};
  rig.Open(kVatCodesScreen);
  const listwin::SlotTables& t = rig.ctx.Slot(kSettingsSlot);
  EXPECT_EQ(rig.ctx.Window(kSettingsSlot).Caption, "VAT Codes");
  EXPECT_EQ(t.SlotRowCount, 3);
  // The spare row below the codes is not part of the row count; Insert on it adds a code.
  EXPECT_EQ(t.SlotSpareRow, 1);
  EXPECT_EQ(t.SlotMode, 3);
  EXPECT_EQ(rig.Cell(1, 1), " 1");
  EXPECT_EQ(rig.Cell(1, 2), " 20");
  EXPECT_EQ(rig.Cell(2, 2), " 17.5");
  EXPECT_EQ(rig.Cell(3, 2), " .05");
}

TEST(VatCodesScreen, RatesFrom0To100AreStoredInHundredths) {
  struct Case {
    const char* name;
    std::string reply;
    int expected;
    bool asksAgain;
    bool marked;
  };
  // A typed .295 is 29.5 hundredths and goes to the even 30. Text with a comma is refused whole,
  // since reading "17,5" up to the comma would store 17%.
  const std::vector<Case> cases = {
      {"17.5", Typed("17.5"), 1750, false, true},
      {"100", Typed("100"), 10000, false, true},
      {"0", Typed("0"), 0, false, true},
      {"a typed half goes to even", Typed(".295"), 30, false, true},
      {"unchanged rate confirmed", "{enter}", 2000, false, true},
      {"100.01", Typed("100.01"), 2000, true, false},
      {"negative", Typed("-1"), 2000, true, false},
      {"not a number", Typed("abc"), 2000, true, false},
      {"a decimal comma is not read up to the comma", Typed("17,5"), 2000, true, false},
      {"Esc", "5{esc}", 2000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeRig rig("vat_rate");
    rig.bar.replies = {c.reply};
    rig.Press(kVatCodesScreen, 1, 2, kKeyEnter);

    ASSERT_EQ(rig.bar.asked.size(), 1u);
    EXPECT_EQ(rig.bar.asked[0].prompt, "Enter VAT rate");
    EXPECT_EQ(rig.bar.asked[0].text, "20");
    EXPECT_EQ(rig.program.settings.VatRates[1], c.expected);
    EXPECT_TRUE(rig.SentKeys(c.asksAgain ? "{enter}" : ""));
    // A confirmed rate marks the settings as changed even when it is the same as before, unlike
    // the codes on the other two screens.
    EXPECT_EQ(rig.Changed(), c.marked ? -1 : 0);
  }
  RangeRig rig("vat_shown");
  rig.bar.replies = {Typed("17.5")};
  rig.Press(kVatCodesScreen, 1, 2, kKeyEnter);
  EXPECT_EQ(rig.Cell(1, 2), " 17.5");
}

TEST(VatCodesScreen, EscOnAStoredRateAbove100ChangesNothing) {
  RangeRig rig("vat_stored");
  // 12000 is 120%, more than an entry may be. The limit applies to what is entered, so Esc must
  // leave the stored rate and not ask again.
  rig.program.settings.VatRates[2] = 12000;
  rig.bar.replies = {"{esc}"};
  rig.Press(kVatCodesScreen, 2, 2, kKeyEnter);
  EXPECT_EQ(rig.bar.asked.at(0).text, "120");
  EXPECT_EQ(rig.program.settings.VatRates[2], 12000);
  EXPECT_TRUE(rig.SentKeys(""));
  EXPECT_EQ(rig.Changed(), 0);
}

TEST(VatCodesScreen, InsertOnTheSpareRowAddsACodeAndAsksItsRate) {
  RangeRig rig("vat_insert");
  rig.program.settings.VatRates = {0, 2000, 1750, 500};
  // With three codes the spare row is row 4.
  rig.Press(kVatCodesScreen, 4, 1, kKeyInsert);

  EXPECT_EQ(rig.program.settings.VatCodeCount(), 4);
  // The new code is added at the end with a rate of 0, so the numbers of the existing codes do not
  // move.
  EXPECT_EQ(rig.program.settings.VatRates, (std::vector<int16_t>{0, 2000, 1750, 500, 0}));
  EXPECT_EQ(rig.ctx.Slot(kSettingsSlot).SlotRowCount, 4);
  EXPECT_EQ(rig.Changed(), -1);
  EXPECT_EQ(rig.screen.beeps, 0);
  // Insert does not ask for the rate itself. It sends Enter to the window, and that key opens the
  // rate prompt.
  EXPECT_TRUE(rig.SentKeys("{enter}"));
  EXPECT_EQ(rig.Cell(4, 1), " 4");
  EXPECT_EQ(rig.Cell(4, 2), " 0");

  // The "{enter}" arrives as Enter on the new code's row.
  rig.bar.replies = {Typed("5")};
  // Key gives no row or column, so the rate landing in element 4 also shows that the cursor stood
  // on the new code's row.
  rig.Key(kSettingsSlot, kKeyEnter);
  EXPECT_EQ(rig.program.settings.VatRates[4], 500);
}

TEST(VatCodesScreen, InsertIsRefusedSilentlyOffTheSpareRowAndAtTheMostCodes) {
  RangeRig rig("vat_insert_refused");
  rig.Press(kVatCodesScreen, 1, 1, kKeyInsert);
  EXPECT_EQ(rig.program.settings.VatCodeCount(), 2);

  // One element more than the limit, because element 0 is filler: the table is exactly full.
  rig.program.settings.VatRates.assign(kMaxVatCodes + 1, 1000);
  // This is the spare row, where Insert otherwise works, so it is the limit alone that refuses it.
  rig.Press(kVatCodesScreen, kMaxVatCodes + 1, 1, kKeyInsert);
  EXPECT_EQ(rig.program.settings.VatCodeCount(), kMaxVatCodes);
  EXPECT_EQ(rig.ctx.Slot(kSettingsSlot).SlotRowCount, kMaxVatCodes);
  EXPECT_TRUE(rig.SentKeys(""));
  EXPECT_TRUE(rig.dialogs.asked.empty());
  EXPECT_EQ(rig.Changed(), 0);
}

TEST(VatCodesScreen, OnlyTheLastCodeFromTheThirdOnCanBeDeleted) {
  struct Case {
    const char* name;
    std::vector<int16_t> rates;
    int row;
    std::optional<std::string> answer;  // nothing: no question is asked
    int countAfter;
  };
  // Codes are numbered by position, so only the last one can go without renumbering others. Code 2
  // of two is the last as well, but codes 1 and 2 cannot be deleted.
  const std::vector<Case> cases = {
      {"code 2 of two", {0, 2000, 1750}, 2, std::nullopt, 2},
      {"code 3 of four", {0, 2000, 1750, 500, 0}, 3, std::nullopt, 4},
      {"last of four, Yes", {0, 2000, 1750, 500, 0}, 4, "y", 3},
      {"last of four, No", {0, 2000, 1750, 500, 0}, 4, "n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeRig rig("vat_delete");
    rig.program.settings.VatRates = c.rates;
    // An answer is queued only where a question is expected.
    if (c.answer) rig.dialogs.replies.push_back(listwin::ScriptedDialogs::Keys(*c.answer));
    rig.Press(kVatCodesScreen, c.row, 1, kKeyDelete);

    EXPECT_EQ(rig.dialogs.asked.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(rig.dialogs.asked[0].prompt, "VAT Code 4");
      EXPECT_EQ(rig.dialogs.asked[0].title, "Delete entry");
      EXPECT_EQ(rig.dialogs.asked[0].helpTopic, kVatCodesScreen);
    }
    EXPECT_EQ(rig.program.settings.VatCodeCount(), c.countAfter);
    EXPECT_EQ(rig.ctx.Slot(kSettingsSlot).SlotRowCount, c.countAfter);
    // Element 0 and the first two rates must come through unchanged, whichever row was tried.
    EXPECT_EQ(std::vector<int16_t>(rig.program.settings.VatRates.begin(), rig.program.settings.VatRates.begin() + 3),
              (std::vector<int16_t>{0, 2000, 1750}));
    // The size less one is the count before the key, so -1 is expected only where a code really
    // went.
    EXPECT_EQ(rig.Changed(), c.countAfter < static_cast<int>(c.rates.size()) - 1 ? -1 : 0);
  }
}

TEST(VatCodesScreen, FewerThanTwoStoredCodesAreShownAsTheyAre) {
  for (int count : {0, 1}) {
    SCOPED_TRACE(count);
    RangeRig rig("vat_few");
    // One element more than the count for the filler: with a count of 0 the table holds element 0
    // alone.
    rig.program.settings.VatRates.assign(static_cast<size_t>(count) + 1, 2000);
    rig.Open(kVatCodesScreen);
    EXPECT_EQ(rig.ctx.Slot(kSettingsSlot).SlotRowCount, count);
    // With no codes, row 1 is the spare row and its rate cell is empty.
    EXPECT_EQ(rig.Cell(1, 2), count == 1 ? " 20" : "");

    rig.KeyAt(kSettingsSlot, 1, 1, kKeyDelete);
    EXPECT_TRUE(rig.dialogs.asked.empty());
    // Opening the screen must not fill the table up to two codes, and a lone code cannot be
    // deleted.
    EXPECT_EQ(rig.program.settings.VatCodeCount(), count);
    EXPECT_EQ(rig.Changed(), 0);

    // The spare row still takes a new code.
    rig.KeyAt(kSettingsSlot, count + 1, 1, kKeyInsert);
    EXPECT_EQ(rig.program.settings.VatCodeCount(), count + 1);
    // Element count + 1 is the new code. Its rate is 0 and not the 2000 held by the elements
    // before it.
    EXPECT_EQ(rig.program.settings.VatRates[static_cast<size_t>(count) + 1], 0);
  }
}

}  // namespace
}  // namespace shell
