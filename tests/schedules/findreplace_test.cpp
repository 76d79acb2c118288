// Find and replace over the entries of Sales 1 of the small open year (a VAT layout,
// EntrySign -1): the column rules of the search, and every replacement checked against
// hand-worked control records and a fresh recompute of the trial balance.

#include <gtest/gtest.h>

#include "LifecycleFixture.h"
#include "core/Figures.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "schedules/ContextWindows.h"
#include "schedules/FindReplace.h"

namespace schedules::testing {
namespace {

// Rows 5 and 6 are the control records of Sales 1; its entries are rows 7 and 8.
struct FindReplaceRig : LifecycleFixture {
  ContextWindows windows{ctx};
  ScriptDialogs said;
  EntryReplacer replacer{client, schedule, program, trialBalance, windows, notices, said};
  EntryGrid grid;
  int closes = 0;

  FindReplaceRig() {
    client.CodeList.resize(1000);
    client.Tables.CurrentScheduleType = 4;
    schedule.CurrentSchedule = 2;
    schedule.ScheduleOffset = 4;
    schedule.EntrySign = -1;
    schedule.VatControlCode = 220;
    schedule.TotalControlCode = 100;
    auto& e = client.Tables.Entries;
    e[7].Date = 240315;
    e[7].Narrative = Pad(" Shop rent for March");
    e[8].Date = 240403;
    e[8].Narrative = Pad("Rent and rates");
    grid.FirstRow = 7;
    grid.LastRow = 8;
    grid.LastColumn = 7;
    grid.VatLayout = true;
    grid.CellText = [this](int row, int column) -> std::string {
      const auto& r = client.Tables.Entries[static_cast<size_t>(row)];
      const int date = static_cast<int>(r.Date);
      char text[16];
      switch (column) {
        case 1:
          if (!date) return "";
          std::snprintf(text, sizeof text, "%02d%02d%02d", date % 100, date / 100 % 100, date / 10000);
          return text;
        case 2: return r.Code ? std::to_string(std::abs(r.Code)) : "";
        case 3: return core::Trim(core::AmountOrBlank(r.Amount));
        case 7: return core::TrimRight(r.Narrative);
        default: return "";
      }
    };
    grid.CloseScheduleList = [this] { ++closes; };
  }
  static std::string Pad(std::string s) {
    s.resize(EntryRecord::kNarrativeLength, ' ');
    return s;
  }
  const EntryRecord& At(int row) const { return client.Tables.Entries[static_cast<size_t>(row)]; }
  std::vector<std::string> Said() const {
    std::vector<std::string> out;
    for (const auto& m : said.messages) out.push_back(m.prompt + "|" + m.title);
    return out;
  }
  void ExpectChanged() {
    EXPECT_EQ(client.Tables.Schedules[2].Altered, 'A');
    EXPECT_EQ(closes, 1);
    EXPECT_GE(notices.changes, 1);
  }
};

TEST(FindReplace, SearchRulesOfEachColumn) {
  FindReplaceRig rig;
  const struct {
    int column;
    const char* search;
    std::optional<int> row;
  } cases[] = {
      {1, "0324", 7},   // month and year at position 3 only
      {1, "0424", 8},   // not day 03 of April read as "03"
      {1, "324", 7},    // three characters: anywhere
      {2, "40", std::nullopt},  // a code matches whole: 40 is not 400
      {2, "400", 7},
      {7, "RENT", 7},
      {7, "rates", 8},
  };
  for (const auto& c : cases) EXPECT_EQ(rig.replacer.FindFrom(rig.grid, 7, c.column, c.search), c.row) << c.search;
  EXPECT_EQ(rig.Said().back(), "40  not found|Find");
}

// Only the cursor's column is searched: a text that the narrative shows is not found
// from another column, and the message says which column was looked in, by the
// heading the window shows. A grid that knows no headings keeps the bare message.
TEST(FindReplace, NotFoundNamesTheColumnSearched) {
  FindReplaceRig rig;
  rig.client.Tables.Entries[8].Narrative = FindReplaceRig::Pad("Suppliers");
  const char* headings[] = {"", "Date", "Acc", "Total", "VAT", "Net", "Tick", "Narrative"};
  rig.grid.Heading = [&](int column) { return std::string(headings[column]); };
  const struct {
    int column;
    std::optional<int> row;
    const char* said;
  } cases[] = {
      {1, std::nullopt, "Suppliers  not found in column Date|Find"},
      {2, std::nullopt, "Suppliers  not found in column Acc|Find"},
      {3, std::nullopt, "Suppliers  not found in column Total|Find"},
      {4, std::nullopt, "Suppliers  not found in column VAT|Find"},
      {5, std::nullopt, "Suppliers  not found in column Net|Find"},
      {6, std::nullopt, "Suppliers  not found in column Tick|Find"},
      {7, 8, nullptr},
  };
  for (const auto& c : cases) {
    rig.said.messages.clear();
    EXPECT_EQ(rig.replacer.FindFrom(rig.grid, 7, c.column, "Suppliers"), c.row) << c.column;
    EXPECT_EQ(rig.Said(), c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{}) << c.column;
  }
  rig.grid.Heading = [](int) { return std::string(); };
  rig.said.messages.clear();
  EXPECT_EQ(rig.replacer.FindFrom(rig.grid, 7, 2, "Suppliers"), std::nullopt);
  EXPECT_EQ(rig.Said(), std::vector<std::string>{"Suppliers  not found|Find"});
}

TEST(FindReplace, DatesMoveMonthAndYearKeepingTheDay) {
  const struct {
    int date;
    const char* mmyy;
    std::optional<int> moved;
  } cases[] = {
      {240315, "0424", 240415}, {240331, "0424", std::nullopt}, {240229, "0223", std::nullopt},
      {240131, "0224", std::nullopt}, {240129, "0224", 240229},  {0, "0424", std::nullopt},
      {240315, "1324", std::nullopt}, {240315, "0A24", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryReplacer::MovedDate(c.date, c.mmyy), c.moved) << c.date << c.mmyy;

  FindReplaceRig rig;
  EXPECT_FALSE(rig.replacer.Replace(rig.grid, 7, 1, "0324", "1324"));
  EXPECT_FALSE(rig.replacer.Replace(rig.grid, 7, 1, "324", "0424"));
  EXPECT_EQ(rig.Said(), (std::vector<std::string>{"4 digits - month and year|Replace date",
                                                  "4 digits - month and year|Replace date"}));
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 7, 1, "0324", "0424"));
  EXPECT_EQ(rig.At(7).Date, 240415);
  rig.ExpectChanged();
}

TEST(FindReplace, CodeReplacementsMoveTheTrialBalanceAndKeepTheTick) {
  FindReplaceRig rig;
  rig.client.Tables.Entries[8].Code = -400;  // ticked
  rig.client.CodeList[350].lockType = 'L';
  rig.client.CodeList[360].lockType = 'O';
  rig.client.CurrentYearIndex = 2;
  EXPECT_FALSE(rig.replacer.Replace(rig.grid, 8, 2, "400", "350"));
  EXPECT_FALSE(rig.replacer.Replace(rig.grid, 8, 2, "400", "360"));
  EXPECT_EQ(rig.Said(), (std::vector<std::string>{" 350 is restricted|L", " 360 is restricted|O"}));
  EXPECT_FALSE(rig.replacer.Replace(rig.grid, 8, 2, "400", "1000"));  // invalid: a beep only
  EXPECT_EQ(rig.said.beeps, 3);
  rig.ExpectSettled();

  rig.client.CurrentYearIndex = 1;  // "O" is open in the first held year
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 8, 2, "400", "360"));
  EXPECT_EQ(rig.At(8).Code, -360);
  EXPECT_DOUBLE_EQ(rig.Tb(360), -50);  // (60 - 10) x -1
  EXPECT_DOUBLE_EQ(rig.Tb(400), -100);
  EXPECT_DOUBLE_EQ(rig.At(5).Amount, 30);
  EXPECT_DOUBLE_EQ(rig.At(6).Amount, -180);
  rig.ExpectSettled();
  rig.ExpectChanged();
  EXPECT_GE(rig.trialBalance.recalcs, 1);
}

TEST(FindReplace, AmountReplacementsUpdateTheControlRecords) {
  FindReplaceRig rig;
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 7, 3, "120", "150.004"));
  EXPECT_DOUBLE_EQ(rig.At(7).Amount, 150);
  EXPECT_DOUBLE_EQ(rig.At(6).Amount, -210);
  EXPECT_DOUBLE_EQ(rig.At(5).Amount, 30);
  rig.ExpectSettled();
  EXPECT_FALSE(rig.replacer.Replace(rig.grid, 7, 3, "150", "5000000000"));
  EXPECT_EQ(rig.Said().back().substr(0, 21), "Entry is out of range");

  // A figure with thousands commas or brackets is taken as meant; one that cannot be
  // read whole is refused with a word and changes nothing.
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 7, 3, "150", "1,250.00"));
  EXPECT_DOUBLE_EQ(rig.At(7).Amount, 1250);
  EXPECT_FALSE(rig.replacer.Replace(rig.grid, 7, 3, "1250", "9,99"));
  EXPECT_EQ(rig.Said().back(), core::UnreadFigureText("9,99") + "|" + core::kUnreadFigureTitle);
  EXPECT_DOUBLE_EQ(rig.At(7).Amount, 1250);
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 7, 3, "1250", "(150)"));
  EXPECT_DOUBLE_EQ(rig.At(7).Amount, -150);
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 7, 3, "-150", "150"));
  rig.ExpectSettled();

  // Without a VAT column the Dr column shows Amount x EntrySign: the typed figure is
  // stored so that it stays in Dr.
  rig.grid.VatLayout = false;
  rig.grid.LastColumn = 6;
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 8, 3, "60", "80"));
  EXPECT_DOUBLE_EQ(rig.At(8).Amount, -80);
  rig.ExpectSettled();
}

TEST(FindReplace, ReplaceAllInNarrativesEndsNotFoundAndKeepsALeadingBlank) {
  FindReplaceRig rig;
  EXPECT_EQ(rig.replacer.ReplaceAll(rig.grid, 7, 7, "rent", "Lease"), 2);
  EXPECT_EQ(rig.At(7).Narrative, FindReplaceRig::Pad(" Shop Lease for March"));
  EXPECT_EQ(rig.At(8).Narrative, FindReplaceRig::Pad("Lease and rates"));
  EXPECT_EQ(rig.Said(), std::vector<std::string>{"rent  not found|Find"});
  rig.ExpectSettled();
}

// The "Replace" window's logic over the rig's entry window: the cursor cell of slot 5
// is what its buttons act on.
struct ReplaceView : schedules::ReplaceView {
  std::string find, replace;
  std::optional<bool> replaceShown;
  int closes = 0, focus = 0;
  void SetTexts(const std::string& f, const std::string& r) override {
    find = f;
    replace = r;
  }
  void ShowReplaceButtons(bool shown) override { replaceShown = shown; }
  void FocusFindNext() override { ++focus; }
  void Close() override { ++closes; }
};

struct ReplaceRig : FindReplaceRig {
  std::string findText;
  ReplaceWindow window{ctx, replacer, findText, [this] { return grid; }};
  ReplaceView view;
  ReplaceRig() {
    ctx.RegisterScreen(kScheduleEditorScreen,
                       [this](ListContext& c) { c.ScreenText = grid.CellText(c.CurRow, c.CurCol); });
    auto& slot = ctx.Slot(kScheduleEditorSlot);
    slot.SlotScreen = kScheduleEditorScreen;
    slot.SlotRowCount = 8;
    slot.SlotSpareRow = 1;
    ctx.WinSlot = kScheduleEditorSlot;
    ctx.ScreenId = kScheduleEditorScreen;
  }
  void Cursor(int row, int column) {
    ctx.Slot(kScheduleEditorSlot).SlotRow = row;
    ctx.Slot(kScheduleEditorSlot).SlotCol = column;
  }
};

TEST(ReplaceWindow, LoadTakesTheCursorCellOnlyWhenFindWhatIsEmpty) {
  const struct {
    const char* kept;
    int row;
    const char* find;
  } cases[] = {
      {"", 7, "400"},      // the cursor cell of an entry row
      {"RENT", 7, "RENT"},  // a kept text stays
      {"", 8, ""},         // the last entry row: both boxes empty
  };
  for (const auto& c : cases) {
    ReplaceRig rig;
    rig.findText = c.kept;
    rig.window.ReplaceText = "Lease";
    rig.Cursor(c.row, 2);
    rig.window.Load(rig.view);
    EXPECT_EQ(rig.view.find, c.find) << c.row << c.kept;
    EXPECT_EQ(rig.view.replace, c.row == 8 ? "" : "Lease");
  }
}

TEST(ReplaceWindow, ActivationOffersReplaceOnlyWhereItCanAct) {
  const struct {
    int slot, column;
    bool locked;
    std::optional<bool> shown;
    int closes;
  } cases[] = {
      {5, 1, false, true, 0},  {5, 2, false, true, 0}, {5, 3, false, true, 0},
      {5, 7, false, true, 0},  {5, 4, false, false, 0}, {5, 6, false, false, 0},
      {5, 2, true, false, 0},  // a locked schedule: Find Next only
      {4, 2, false, std::nullopt, 1}, {7, 2, false, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    ReplaceRig rig;
    rig.grid.Locked = c.locked;
    rig.Cursor(7, c.column);
    rig.window.Load(rig.view);
    rig.ctx.WinSlot = c.slot;
    rig.ctx.Slot(c.slot).SlotCol = c.column;
    rig.window.Activate();
    EXPECT_EQ(rig.view.replaceShown, c.shown) << c.slot << "/" << c.column;
    EXPECT_EQ(rig.view.closes, c.closes) << c.slot << "/" << c.column;
    EXPECT_EQ(rig.window.IsOpen(), c.closes == 0);
  }
}

TEST(ReplaceWindow, AnEmptyFindWhatLeavesTheThreeButtonsIdle) {
  ReplaceRig rig;
  rig.Cursor(7, 7);
  rig.window.Load(rig.view);
  rig.window.SearchChanged("");
  rig.window.ReplaceChanged("Lease");
  rig.window.FindNext();
  rig.window.Replace();
  rig.window.ReplaceAll();
  EXPECT_TRUE(rig.Said().empty());
  EXPECT_EQ(rig.At(7).Narrative, FindReplaceRig::Pad(" Shop rent for March"));
  rig.window.Cancel();
  EXPECT_EQ(rig.view.closes, 1);
  EXPECT_FALSE(rig.window.IsOpen());
}

TEST(ReplaceWindow, ButtonsActOnTheCursorCell) {
  ReplaceRig rig;
  rig.Cursor(7, 7);
  rig.window.Load(rig.view);
  rig.window.SearchChanged("rates");
  rig.window.FindNext();  // from the row after the cursor
  EXPECT_EQ(rig.view.focus, 1);
  rig.window.SearchChanged("rent");
  rig.window.ReplaceChanged("Lease");
  rig.window.ReplaceAll();  // from the cursor row itself, to "  not found"
  EXPECT_EQ(rig.At(7).Narrative, FindReplaceRig::Pad(" Shop Lease for March"));
  EXPECT_EQ(rig.At(8).Narrative, FindReplaceRig::Pad("Lease and rates"));
  EXPECT_EQ(rig.Said(), std::vector<std::string>{"rent  not found|Find"});
  // Replace acts on the cursor row's amount whatever Find What holds.
  rig.Cursor(8, 3);
  rig.window.SearchChanged("x");
  rig.window.ReplaceChanged("75");
  rig.window.Replace();
  EXPECT_DOUBLE_EQ(rig.At(8).Amount, 75);
  rig.ExpectSettled();
}

TEST(ReplaceWindow, ATickedEntryLeavesAndRejoinsTheTickedTotal) {
  FindReplaceRig rig;
  rig.client.Tables.Entries[8].Code = -400;
  std::vector<std::pair<int, int>> moves;
  rig.grid.TickedAmount = [&](int row, int direction) {
    moves.push_back({row, direction});
    // Each time the entry's amount as it then stands.
    EXPECT_DOUBLE_EQ(rig.At(row).Amount, direction < 0 ? 60 : 90);
  };
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 8, 3, "60", "90"));
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{8, -1}, {8, +1}}));
  EXPECT_EQ(rig.At(8).Code, -400);
  EXPECT_TRUE(rig.replacer.Replace(rig.grid, 8, 7, "rates", "water"));
  EXPECT_EQ(moves.size(), 2u);  // a narrative changes no figure
}

}  // namespace
}  // namespace schedules::testing
