/*
 * Tests the main window at two levels. The menu, title and caption builders are called directly
 * with input structures, and their results are compared item by item. The MainWindow tests run
 * menu commands on a MainWindowRig and read back what its view, prompts, dialogs, schedules and
 * session recorded. Both the window and the screens work on the rig's shared lists: ScreenId and
 * ScreenKey choose what the dispatcher calls, and each slot's SlotOpen is -1 for an open window
 * and 1 for a closed one. The tests for quitting and closing hold a real lock file, because they
 * check what happens before and after its release.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

#include "MainWindowRig.h"
#include "ShellTestSupport.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "shell/MainMenus.h"

namespace shell {
namespace {

using C = MenuCommand;

// The expected state of one menu item. Enabled, visible and checked are compared every time, so a
// case that leaves them out still demands enabled, visible and unticked. The index tells apart
// items that share a command, such as the font sets of the Style menu.
struct Expect {
  C command;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::string caption;  // empty: not checked
  int index = 0;
};

// A case changes the common starting inputs through its state function and lists the items to look
// at. The titles function is optional and looks at the menu titles themselves.
struct MenuCase {
  const char* name;
  std::function<void(MenuInputs&)> state;
  std::vector<Expect> expects;
  std::function<void(const std::vector<MenuTitle>&)> titles = {};
};

// The common starting point: a client open in the middle one of three years, with full rights and
// no window open. Cases change only what they are about, so altering a value here affects all of
// them.
MenuInputs ClientOpen() {
  MenuInputs in;
  in.UserRights = "5YYYYYY";
  in.ProgramVersion = "QA";
  in.NonAccountingFirst = 801;
  in.NonAccountingLast = 999;
  // Slot 0 is a filler, so year 1 is "310322". With the current index at 2, the previous year is
  // 310322 and the next 310324.
  in.YearCodes = {"", "310322", "310323", "310324"};
  in.YearCount = 3;
  in.CurrentYearIndex = 2;
  in.CurrencyCode = "GBP";
  in.CurrencySign = "$";
  in.NlFirstCode = 1;
  in.NlLastCode = 999;
  in.NlFirstName = "Sales";
  in.NlLastName = "Suspense";
  // Worked out from the rights once, here. A case that changes UserRights has to work it out
  // again, or the titles would keep showing those of the full-rights user.
  in.TitleVisible = MainMenuTitleVisibility(true, in.UserRights, 1);
  // Also counted from 1. The first two names get no item of their own in the Style menu, so its
  // item 1 is the third name, Headings.
  in.FontSetNames = {"", "Data", "Accounts", "Headings", "Notes", "Small", "Large"};
  return in;
}

TEST(MainMenus, StateRulesOverTheStatesOfTheProgram) {
  const std::vector<MenuCase> cases = {
      {"no client and no window",
       [](MenuInputs& in) {
         in = MenuInputs{};
         // The inputs were just reset to their defaults, which includes the title visibility, so
         // it is built anew for a user without rights.
         in.TitleVisible = MainMenuTitleVisibility(true, "", 1);
       },
       {{C::FileSave},
        {C::QuitQuit},
        {C::QuitFileAndQuit, true, false},
        {C::EditCell, false},
        {C::EditFind, false},
        {C::EditSearchLayouts, false},
        {C::DataActiveSchedule, false, true, false, "Active schedule"},
        {C::AccountsReform, false, true, false, "Reform accounts"},
        {C::AccountsFormats, true},
        {C::AccountsContents, false},
        {C::AccountsLayout, false},
        {C::WindowToolbar, true, true, true}}},
      {"client open in a middle year",
       [](MenuInputs&) {},
       {{C::YearNext, true, true, false, "&Next 310324"},
        {C::YearPrevious, true, true, false, "&Previous 310322"},
        {C::YearChangeDate, true},
        {C::FilePeriod, true},
        {C::FileManagement, true},
        {C::MgmtStart, true},
        {C::MgmtEnd, false},
        {C::DataNonAccounting, true, true, false, "&Non-accounting figures (codes 801-999)"},
        {C::TbIncludeNonAccounting, true, true, false, "Include non-accounting codes (801-999)"},
        {C::DbCurrencyCode, true, true, false, "Currency code: GBP"},
        {C::DbCurrencySign, true, true, false, "Currency sign: $"},
        {C::NominalFirstCode, true, true, false, "&First code  (1  Sales)"},
        {C::NominalLastCode, true, true, false, "&Last code  (999  Suspense)"},
        {C::NominalExcludeVatBank, true, false}}},
      {"first and last held years",
       [](MenuInputs& in) { in.CurrentYearIndex = 1; },
       {{C::YearPrevious, false, true, false, "&Previous"}, {C::YearNext, true, true, false, "&Next 310323"}}},
      {"last held year",
       [](MenuInputs& in) { in.CurrentYearIndex = 3; },
       {{C::YearNext, true, true, false, "&Next"}}},
      {"period selected",
       [](MenuInputs& in) { in.CurrentPeriod = 3; },
       {{C::FileManagement, false}, {C::FilePeriod, true}}},
      {"management session running",
       [](MenuInputs& in) { in.MgmtSession = 1; },
       {{C::FilePeriod, false}, {C::MgmtStart, false}, {C::MgmtEnd, true}, {C::MgmtSchedulesUsed, true}}},
      {"unsaved changes",
       [](MenuInputs& in) { in.ChangeMark = "*"; },
       {{C::QuitFileAndQuit, true, true},
        {C::QuitLoseChanges, true, true},
        {C::QuitQuit, true, false},
        {C::QuitDoNotQuit, true, true},
        {C::YearChangeDate, false}},
       [](const std::vector<MenuTitle>& t) { EXPECT_EQ(t[kTitleFile].caption, "&File*"); }},
      {"layout editor active on an italic cell",
       [](MenuInputs& in) {
         // Slot 12 holds the layout editor; the Cell, Format and Style expectations below depend
         // on it being the active window.
         in.WinSlot = 12;
         in.SlotOpen[12] = -1;
         in.SlotRow[12] = 4;
         in.SlotRowCount[12] = 9;
         in.LayoutCursorOnLine = true;
         // Style 4 is one of the standard styles, so Standard is ticked and the font-set items are
         // not.
         in.CellStyleCode = 4;
         // Buttons 2 and 7 being down is what ticks Italic and Right. Bold and Left stay unticked.
         in.ToolbarOn[2] = true;
         in.ToolbarOn[7] = true;
       },
       {{C::EditCell, true},
        {C::CellBold, true, true, false},
        {C::CellItalic, true, true, true},
        {C::FormatRight, true, true, true},
        {C::FormatLeft, true, true, false},
        {C::StyleStandard, true, true, true},
        {C::StyleFontSet, true, true, false, "&1 Headings", 1},
        {C::StyleFontSet, true, true, false, "&4 Large", 4},
        {C::EditFind, true},
        {C::EditSearchLayouts, false}}},
      {"layout editor on a font-set style",
       [](MenuInputs& in) {
         in.WinSlot = 12;
         in.SlotOpen[12] = -1;
         in.LayoutCursorOnLine = true;
         // Style 9 belongs to the second font-set item, Notes. Standard loses its tick, and Bold
         // is disabled and unticked although a toolbar button is down.
         in.CellStyleCode = 9;
         in.ToolbarOn[1] = true;
       },
       {{C::CellBold, false, true, false},
        {C::StyleStandard, true, true, false},
        {C::StyleFontSet, true, true, true, "&2 Notes", 2}}},
      {"layout editor on a row without a line",
       [](MenuInputs& in) {
         // LayoutCursorOnLine is left unset, which is the whole point: an open editor alone does
         // not make the Cell menu available.
         in.WinSlot = 12;
         in.SlotOpen[12] = -1;
       },
       {{C::EditCell, false}}},
      {"Format Contents on its last row and above it",
       [](MenuInputs& in) {
         in.WinSlot = 9;
         in.SlotOpen[9] = -1;
         // Row 3 of 3 is the last row, where neither search is offered. The next case differs just
         // in being on row 2, and there both are.
         in.SlotRow[9] = 3;
         in.SlotRowCount[9] = 3;
       },
       {{C::EditSearchLayouts, false}, {C::EditFind, false}}},
      {"Format Contents above its last row",
       [](MenuInputs& in) {
         in.WinSlot = 9;
         in.SlotOpen[9] = -1;
         in.SlotRow[9] = 2;
         in.SlotRowCount[9] = 3;
       },
       {{C::EditSearchLayouts, true}, {C::EditFind, true}}},
      {"posting-entry window open",
       [](MenuInputs& in) {
         // Slot 5 being open enables the item, and the caption of the schedule is added to it in
         // brackets.
         in.SlotOpen[5] = -1;
         in.ScheduleCaption = "Bank Payments";
       },
       {{C::DataActiveSchedule, true, true, false, "Active schedule (Bank Payments)"}}},
      {"format open, accounts to be formed",
       [](MenuInputs& in) {
         in.CurrentFormat = 2;
         // Accounts that still have to be formed can be reformed, but their contents and options
         // stay closed until that is done.
         in.AccountsStale = 1;
       },
       {{C::AccountsReform, true}, {C::AccountsContents, false}, {C::AccountsFormatOptions, false}}},
      {"format open and formed, layout altered",
       [](MenuInputs& in) {
         in.CurrentFormat = 2;
         // The accounts are formed already, so Reform is offered because of the altered layout,
         // and its caption says so. Without the alteration, as in the next case, it is disabled.
         in.SectionAltered1 = 1;
         in.EditedContents = 3;
       },
       {{C::AccountsReform, true, true, false, "Reform accounts (option to save altered Layout)"},
        {C::AccountsContents, true},
        {C::AccountsPages, true},
        {C::AccountsLayout, true}}},
      {"format open and formed, no layout in hand",
       [](MenuInputs& in) { in.CurrentFormat = 2; },
       {{C::AccountsReform, false, true, false, "Reform accounts"}, {C::AccountsLayout, false}}},
      {"user without rights 2, 4 and 5",
       [](MenuInputs& in) {
         // After the level digit 3 come the six rights Y N Y N N Y, so rights 2, 4 and 5 are
         // missing.
         in.UserRights = "3YNYNNY";
         in.TitleVisible = MainMenuTitleVisibility(true, in.UserRights, 1);
       },
       {{C::FileYearEnd, false}, {C::FileConfiguration, false}},
       [](const std::vector<MenuTitle>& t) {
         EXPECT_FALSE(t[kTitleAccounts].visible);
         EXPECT_TRUE(t[kTitleFile].visible);
       }},
      {"edition QC nominal ledger excluding VAT",
       [](MenuInputs& in) {
         in.ProgramVersion = "QC";
         // The item of the mode in use is the disabled one. Mode 3 disables the VAT and Bank item
         // and leaves the other two open; mode 2 in the next case does the same to Summarised.
         in.NlMode = 3;
         in.NlDetail = 1;
         in.NlDateSuppressed = 2;
       },
       {{C::NominalExcludeVatBank, false, true},
        {C::NominalFull, true},
        {C::NominalSummarised, true},
        {C::NominalDetail, true, true, false, "Full - Exclude VAT and Bank"},
        {C::NominalDateSuppressed, true, true, true}}},
      {"summarised nominal ledger",
       [](MenuInputs& in) {
         in.NlMode = 2;
         in.NlDetail = 2;
       },
       {{C::NominalFull, true}, {C::NominalSummarised, false}, {C::NominalDetail, true, true, false, "Summarised"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh copy, so changes do not add up from case to case.
    MenuInputs in = ClientOpen();
    c.state(in);
    auto titles = BuildMainMenus(in);
    for (const auto& e : c.expects) {
      const MenuItem* item = FindMenuItem(titles, e.command, e.index);
      // A missing item stops the whole test here, since the lines below would follow a null
      // pointer. The number printed is the command's value.
      ASSERT_NE(item, nullptr) << static_cast<int>(e.command);
      EXPECT_EQ(item->enabled, e.enabled) << item->caption;
      EXPECT_EQ(item->visible, e.visible) << item->caption;
      EXPECT_EQ(item->checked, e.checked) << item->caption;
      if (!e.caption.empty()) {
        EXPECT_EQ(item->caption, e.caption);
      }
    }
    if (c.titles) c.titles(titles);
  }
}

TEST(MainMenus, TitlesAndTheirCaptions) {
  // The last argument is the module choice. With 2 the File title is hidden while Edit stays; the
  // first argument being false, further down, hides Window but not Help.
  auto v = MainMenuTitleVisibility(true, "5YYYYYY", 2);
  EXPECT_FALSE(v[kTitleFile]);  // Text production hides File
  EXPECT_TRUE(v[kTitleEdit]);
  EXPECT_FALSE(v[kTitlePopup]);
  v = MainMenuTitleVisibility(false, "5YYYYYY", 1);
  EXPECT_FALSE(v[kTitleWindow]);
  EXPECT_TRUE(v[kTitleHelp]);

  std::array<std::array<int, 5>, 7> types{};
  std::array<std::string, 7> names{"", "Two periods", "To period", "Quarter", "Half", "Five", "Six"};
  // Row 1, column 1 selects the type, and the periods come from the row with that type's number.
  // The 3 here names Quarter and leads to row 3, whose columns 2 and 3 hold periods 1 and 3.
  types[1] = {0, 3, 1, 0, 0};
  types[3] = {0, 0, 1, 3, 0};
  EXPECT_EQ(ManagementTypeCaption(types, names), "Type: Quarter, from period 1 to 3");
  // Type 1 points back to row 1 itself, so its own columns 2 and 3 give periods 2 and 4.
  types[1] = {0, 1, 2, 4, 0};
  EXPECT_EQ(ManagementTypeCaption(types, names), "Type: Two periods, periods 2 and 4");
  // Row 1 still holds 2 and 4 from the step before. They must not show, because type 2 takes its
  // period from row 2.
  types[1][1] = 2;
  types[2][3] = 6;
  EXPECT_EQ(ManagementTypeCaption(types, names), "Type: To period, to period 6");

  // Six font sets: "&Standard" and four items naming sets 3 to 6.
  auto style = BuildStyleMenu({"", "a", "b", "c", "d", "e", "f"}, 0);
  // Six sets less the first two leave four items, and Standard makes five. The last item, number
  // 4, is therefore set 6.
  ASSERT_EQ(style.size(), 5u);
  EXPECT_EQ(style[0].caption, "&Standard");
  EXPECT_EQ(style[4].caption, "&4 f");
}

TEST(MainCaption, ClientYearPeriodEditorAndSession) {
  // The year code 310324 is day, month and year, shown as 31/03/24. The period is added when it is
  // not 0, and the module choice 1 selects this form of the caption.
  CaptionInputs in{"Oak Farm Ltd", "OAKFARM", 1, "310324", "", 3, 0, ""};
  EXPECT_EQ(MainCaption(in), "Oak Farm Ltd  OAKFARM  31/03/24  Period 3");
  in.CurrentPeriod = 0;
  EXPECT_EQ(MainCaption(in), "Oak Farm Ltd  OAKFARM  31/03/24");
  in.MgmtSession = 1;
  in.MgmtTypeCaption = "Type: Quarter, from period 1 to 3";
  // A running management session puts "Management accounts:" in place of the word "Type:" from the
  // type caption.
  EXPECT_EQ(MainCaption(in), "Oak Farm Ltd  OAKFARM  31/03/24  Management accounts: Quarter, from period 1 to 3");
  // Module choice 7 is the editor, the same number the start list stores for it. The caption then
  // shows the name of the document instead of year and period.
  CaptionInputs editor{"Oak Farm Ltd", "OAKFARM", 7, "", "Final2024", 0, 0, ""};
  EXPECT_EQ(MainCaption(editor), "Oak Farm Ltd  OAKFARM  Editor Final2024");
}

TEST(MainWindow, ChangeMarkAppearsAndClearsAndCaptionIsSetOnlyWhenItDiffers) {
  testing::MainWindowRig rig;
  rig.client.ClientName = "Oak Farm Ltd";
  rig.client.ClientRef = "OAKFARM";
  rig.client.YearCode = "310324";
  rig.program.ModuleChoice = 1;
  rig.window.SetMainCaption();
  EXPECT_EQ(rig.window.Caption(), "Oak Farm Ltd  OAKFARM  31/03/24");
  // Remembered so that the check below can show that marking a change touches the File title and
  // not the window caption.
  size_t captions = rig.view.captions.size();
  rig.window.MarkChanged();
  EXPECT_EQ(rig.client.ChangeMark, "*");
  EXPECT_EQ(rig.window.FileTitle(), "&File*");
  EXPECT_EQ(rig.view.fileTitles.back(), "&File*");
  EXPECT_EQ(rig.view.captions.size(), captions);  // the caption itself did not change
  rig.window.MarkChanged();
  // The second mark finds the title already right, so the view is not told again.
  EXPECT_EQ(rig.view.fileTitles.size(), 1u);
  rig.window.Run(C::FileSave);  // the save clears the mark; the store then calls SetMainCaption
  rig.window.SetMainCaption();
  // A space takes the place of the asterisk, so the unmarked title is "&File " and not "&File".
  EXPECT_EQ(rig.window.FileTitle(), "&File ");
  EXPECT_EQ(rig.view.fileTitles.back(), "&File ");
}

TEST(MainWindow, PeriodChoiceRetriesOutOfRangeAnswersAndEscGoesBack) {
  testing::MainWindowRig rig;
  rig.client.CurrentPeriod = 2;
  rig.prompts.choices = {2, 2, 2, 2, 2};
  // The answers are tried in order: below the range, above it, the period already in use, Esc, and
  // finally 4. There are enough menu choices queued for going back to the first question and
  // starting again.
  rig.prompts.lines = {std::string("0"), std::string("100"), std::string("2"), std::nullopt, std::string("4")};
  rig.window.Run(C::FilePeriod);
  EXPECT_EQ(rig.client.CurrentPeriod, 4);
  EXPECT_EQ(rig.screen.beeps, 3);
  // The refused answers are heard as beeps, and the figures are recomputed once, for the answer
  // that was taken.
  EXPECT_EQ(rig.schedules.recomputes, 1);
  // The part after the bar is the current period, offered as the default answer.
  EXPECT_EQ(rig.prompts.asked[1], "Enter Period number|2");
  // Year: back to the whole year.
  rig.prompts.choices = {1};
  rig.window.Run(C::FilePeriod);
  // A period of 0 stands for the whole year.
  EXPECT_EQ(rig.client.CurrentPeriod, 0);
  EXPECT_EQ(rig.schedules.recomputes, 2);
}

TEST(MainWindow, YearEndRefusesPeriodAndUnsavedChanges) {
  testing::MainWindowRig rig;
  rig.client.CurrentPeriod = 1;
  rig.window.Run(C::YearNext);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].prompt, "Change Period to Year first");
  EXPECT_EQ(rig.dialogs.asked[0].title, "Year-end");
  // Cleared so that the second refusal can come only from the change mark.
  rig.client.CurrentPeriod = 0;
  rig.client.ChangeMark = "*";
  rig.window.Run(C::YearNext);
  EXPECT_EQ(rig.dialogs.asked[1].prompt, "Data has changed. Must Save to disk or Quit");
  EXPECT_EQ(rig.dialogs.asked[1].helpTopic, 5040);
  // Neither refusal may reach the session, where the year-end work is done.
  EXPECT_TRUE(rig.session.log.empty());
  // A space is the unmarked state, not an empty text.
  rig.client.ChangeMark = " ";
  rig.window.Run(C::YearPrevious);
  // Going to the previous year is passed on as 3, going to the next one as 1, as the next test
  // shows.
  EXPECT_EQ(rig.session.log, std::vector<std::string>{"YearEnd 3"});
}

// Opens a stand-in for the List of Data Schedules in its slot, as after opening a client.
void OpenScheduleList(testing::MainWindowRig& rig, listwin::testing::TestScreen& list) {
  list.id = 4010;
  list.slot = 4;
  // Registration has to come before the dispatch; a screen the dispatcher does not know gives a
  // message instead of a window.
  list.Register(rig.lists);
  // The dispatcher takes no arguments beyond the lists, so the screen and the action must be set
  // in them first.
  rig.lists.ScreenId = 4010;
  rig.lists.ScreenKey = "open";
  listwin::DispatchScreen(rig.lists);
}

TEST(MainWindow, AYearEndStartsWithNoListOpen) {
  testing::MainWindowRig rig;
  listwin::testing::TestScreen list;
  OpenScheduleList(rig, list);
  rig.client.ChangeMark = " ";
  rig.window.Run(C::YearNext);
  EXPECT_EQ(rig.session.log.back(), "YearEnd 1");
  // The list was open when the year-end began; 1 shows that its window was closed on the way.
  EXPECT_EQ(rig.lists.Slots[4].SlotOpen, 1);
}

TEST(MainWindow, TrialBalanceIncludesRefreshTheTrialBalanceOnlyWhenItIsOpen) {
  testing::MainWindowRig rig;
  const C includes[] = {C::TbIncludeNonAccounting, C::TbIncludeCfLock, C::TbIncludeBlank};
  for (C item : includes) rig.window.Run(item);
  // An attempt to refresh the trial balance would have gone to an unregistered screen and left a
  // message, so an empty list proves that none was made.
  EXPECT_TRUE(rig.dialogs.asked.empty());  // no screen was asked for
  EXPECT_TRUE(rig.window.Toggles().TbIncludeNonAccounting);
  EXPECT_TRUE(rig.window.Toggles().TbIncludeCfLock);
  EXPECT_TRUE(rig.window.Toggles().TbIncludeBlank);
  // A toggle is kept in two places, the window's own set and the session values that are written
  // when the program closes. Both must follow the menu.
  EXPECT_EQ(rig.program.session.TbIncludeNonAccounting, 1);
  EXPECT_EQ(rig.program.session.TbIncludeCfLock, 1);
  EXPECT_EQ(rig.program.TbRowSelection, 1);
  // The grid is marked out of date even while it is closed.
  EXPECT_EQ(rig.lists.TbGridStale, 1);

  // Slot 2 holding another screen's window is not the trial balance.
  listwin::testing::TestScreen other;
  other.id = 2030;
  other.slot = 2;
  other.Register(rig.lists);
  // Opens the other screen in slot 2, so the slot is in use but does not hold screen 2010. The
  // toggle that follows must look at the screen number and not just at the open slot.
  rig.lists.ScreenId = 2030;
  rig.lists.ScreenKey = "open";
  listwin::DispatchScreen(rig.lists);
  rig.window.Run(C::TbIncludeCfLock);
  EXPECT_TRUE(rig.dialogs.asked.empty());

  int opens = 0;
  // Counts the refreshes: the trial balance is redrawn by sending its screen the "open" key again.
  rig.lists.RegisterScreen(2010, [&](listwin::ListContext& c) {
    if (c.ScreenKey == "open") ++opens;
  });
  // The slot is still open from the other screen's dispatch. Changing its screen number is enough
  // to make it count as the open trial balance.
  rig.lists.Slots[2].SlotScreen = 2010;
  for (C item : includes) rig.window.Run(item);
  EXPECT_EQ(opens, 3);
  rig.lists.Slots[2].SlotOpen = 1;  // closed by the user
  rig.window.Run(C::TbIncludeBlank);
  EXPECT_EQ(opens, 3);
  // This item has now been run twice, so it is off again.
  EXPECT_FALSE(rig.window.Toggles().TbIncludeNonAccounting);
}

TEST(MainWindow, ResizingFillsTheClientAreaWithTheActiveListAsItsOwnScreenShowsIt) {
  testing::MainWindowRig rig;
  listwin::testing::TestScreen list;
  OpenScheduleList(rig, list);
  rig.window.Run(C::TbManagement);  // no screen: the message, and ScreenId stays 2030
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  // Opening the list has already asked for cells, so the count is kept and the check below looks
  // for an increase.
  int asked = list.cellRequests;
  rig.view.geometry = {0, 0, 12000, 9000};
  // ScreenId still names 2030 at this point. The resize has to set it to the screen of the active
  // list before it asks for rows, or they would be asked of a screen that is not registered.
  rig.window.Resize(true);
  EXPECT_EQ(rig.dialogs.asked.size(), 1u);  // the rows were asked of the list, not of 2030
  EXPECT_GT(list.cellRequests, asked);
  EXPECT_EQ(rig.lists.ScreenId, 4010);
  // The list fills the new height less 1200, so 7800 here.
  EXPECT_EQ(rig.lists.Window(4).height, 9000 - 1200);
  // The new size is also kept in the session values; element 2 is the width.
  EXPECT_EQ(rig.program.session.MainWindowRect[2], 12000);
}

TEST(MainWindow, MenuItemsWithoutTheirScreenGiveTheDispatchersMessage) {
  testing::MainWindowRig rig;
  rig.window.Run(C::DataScheduleList);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  // The message carries the number of the requested screen, which ties the menu item to its
  // screen.
  EXPECT_EQ(rig.dialogs.asked[0].prompt, "s1700 No entry for 4010");
  rig.window.Run(C::TbManagement);
  EXPECT_EQ(rig.dialogs.asked[1].prompt, "s1700 No entry for 2030");
}

TEST(MainWindow, SupportMeOpensOnlyAnHttpsAddressWithoutAShell) {
  testing::MainWindowRig rig;
  rig.window.SupportAddress = "https://support.example.org/session?id=1";
  rig.window.Run(C::HelpSupport);
  ASSERT_EQ(rig.processes.calls.size(), 1u);
  EXPECT_EQ(rig.processes.calls[0].program, platform::kUrlOpener);
  // The whole address arrives as one argument, question mark included, since no shell splits or
  // interprets it.
  EXPECT_EQ(rig.processes.calls[0].args, std::vector<std::string>{"https://support.example.org/session?id=1"});
  // Refused are a plain http address, a file address, an https address containing a blank, and a
  // text with no scheme at all.
  for (std::string bad : {"http://support.example.org", "file:///etc/passwd", "https://a b", "calc.exe"}) {
    rig.window.SupportAddress = bad;
    rig.window.Run(C::HelpSupport);
  }
  EXPECT_EQ(rig.processes.calls.size(), 1u);
  // Every refused address gives one message, while the count of started processes above stays at
  // 1.
  EXPECT_EQ(rig.dialogs.asked.size(), 4u);
}

// A client folder with its lock held by this process.
struct LockedClient {
  explicit LockedClient(testing::MainWindowRig& rig, const std::string& tag) : folder(tag) {
    rig.program.ProgramFolder = folder.Program();
    rig.program.settings.ClientDataPath = folder.Clients();
    // The client folder must exist before the lock is taken, because the lock is a file inside it.
    std::filesystem::create_directories(folder.Clients() + "OAK1");
    rig.client.ClientRef = "OAK1";
    rig.client.Lock.Acquire(folder.Clients() + "OAK1");
    lockFile = folder.Clients() + "OAK1/L.TMP";
  }
  testing::ProgramFolder folder;
  std::string lockFile;
};

TEST(MainWindow, QuitReleasesTheLockBeforeTheNextClientOpens) {
  testing::MainWindowRig rig;
  LockedClient locked(rig, "quit");
  ASSERT_TRUE(core::FileExists(locked.lockFile));
  // Starts as true, so the check below also fails if the open callback is never called.
  bool lockedAtOpen = true;
  std::string fileTitleAtOpen;
  // Looks at the lock file and the File title at the moment of opening. Afterwards it would be too
  // late to tell whether the release came first.
  rig.session.onOpen = [&] {
    lockedAtOpen = core::FileExists(locked.lockFile);
    fileTitleAtOpen = rig.view.fileTitles.empty() ? "" : rig.view.fileTitles.back();
  };
  rig.window.MarkChanged();
  rig.session.saveSucceeds = false;
  rig.window.Run(C::QuitFileAndQuit);  // the save failed: the client stays
  // A failed save stops the command: no client is opened and the lock stays in place.
  EXPECT_EQ(rig.session.log, std::vector<std::string>{"SaveClientData"});
  EXPECT_TRUE(core::FileExists(locked.lockFile));
  // Drops the changes without a save, so the failing save set above no longer matters.
  rig.window.Run(C::QuitLoseChanges);
  EXPECT_EQ(rig.session.log.back(), "OpenClient");
  EXPECT_FALSE(lockedAtOpen);
  EXPECT_EQ(rig.client.ChangeMark, " ");
  EXPECT_EQ(rig.client.OpenRequest, 1);
  // With the client gone, the caption falls back to the program's name.
  EXPECT_EQ(rig.window.Caption(), "Tavora");
  EXPECT_EQ(fileTitleAtOpen, "&File ") << "the dropped changes still mark File while the picker is up";
}

TEST(MainWindow, CloseWritesEverythingIntoTheClientFolderBeforeReleasingTheLock) {
  testing::MainWindowRig rig;
  LockedClient locked(rig, "close");
  SessionValues& s = rig.program.session;
  s.NlFirstCode = 1;
  s.NlLastCode = 999;
  s.BankCode = 310;
  s.ListerVatMode = 1;
  s.ListerKind = 2;
  s.TbIncludeCfLock = 2;
  s.TbIncludeNonAccounting = 1;
  s.DefaultCurrencyCode = "GBP";
  // Two of the four values are empty on purpose. They have to keep their lines in the session
  // file, or the values after them would move up.
  s.TagWindowRect = {" 100", "", " 5000", ""};
  s.TagLabelWidth = 2400;
  s.TickedMasterClients = "ABBR,FRS102";
  rig.client.Settings.FilingAuthorisationCode = "ZX81SECRET";
  rig.client.Settings.CurrencyCode = "GBP";
  rig.schedules.mgmtSession = 1;
  std::vector<std::string> seen;
  // These two callbacks note whether the lock file still exists when the layout is saved and when
  // the session is ended. Both must find it there, because the client folder may be written only
  // while the lock is held.
  rig.formats.onSaveLayout = [&] { seen.push_back(core::FileExists(locked.lockFile) ? "layout locked" : "layout"); };
  rig.schedules.onEnd = [&] { seen.push_back(core::FileExists(locked.lockFile) ? "session locked" : "session"); };

  // Unsaved changes: the close is refused and File > Quit opens.
  rig.client.ChangeMark = "*";
  // A refused close sends the keys for File > Quit and writes nothing.
  EXPECT_FALSE(rig.window.QueryUnload(true));
  EXPECT_EQ(rig.SentKeys(), "%FQ");
  EXPECT_TRUE(seen.empty());
  rig.client.ChangeMark = " ";

  std::string home = locked.folder.Program() + "home";
  // Points the configuration folder into the test folder, so the close does not touch the real
  // one. It has to be set before the unload that uses it.
  setenv("TAVORA_CONFIG_HOME", home.c_str(), 1);
  EXPECT_TRUE(rig.window.QueryUnload(true));
  // The order counts as well: the layout is saved first, then the session ends, and the lock is
  // released after both.
  EXPECT_EQ(seen, (std::vector<std::string>{"layout locked", "session locked"}));
  EXPECT_FALSE(core::FileExists(locked.lockFile));
  EXPECT_EQ(rig.view.startWindowFocus, 1);

  // The session file, value by value.
  const std::string expected =
      " 120\r\n 90\r\n 9600\r\n 7200\r\nOAK1\r\n 1\r\n 999\r\n 310\r\n 1\r\n 2\r\n 2\r\n 1\r\nGBP\r\n"
      " 100\r\n\r\n 5000\r\n\r\n 2400\r\nABBR,FRS102\r\n";
  // One value to a line: the window rectangle, the client reference, then the session values.
  // Numbers are written with a leading space and texts without, and an empty text leaves an empty
  // line, so a value is found again by its line.
  EXPECT_EQ(locked.folder.Read("cfgtmp.TVR"), expected);
  std::string settings = core::ReadWholeFile(locked.folder.Clients() + "OAK1/InfoTmp.TVR");
  // The currency code shows that the settings were really written, which gives the check for the
  // absent code its meaning.
  EXPECT_NE(settings.find("GBP\r\n"), std::string::npos);
  EXPECT_EQ(settings.find("ZX81SECRET"), std::string::npos);  // never in clear
  // The environment belongs to the whole test process, so it is put back for the tests that
  // follow.
  unsetenv("TAVORA_CONFIG_HOME");
}

TEST(MainWindow, LoadPlacesTheWindowAndErrorsPassedOverGoToTheDebugLog) {
  // A stored width of 3000 is refused and the window gets half the screen, centred: 19200 / 4 =
  // 4800 from the left and 9600 wide. At 3001 the stored rectangle is kept as it is.
  EXPECT_EQ(MainWindowPlacement({0, 0, 3000, 5000}, 19200, 14400, 15, 15), (WindowRect{4800, 3600, 9600, 7200}));
  EXPECT_EQ(MainWindowPlacement({10, 20, 3001, 5000}, 19200, 14400, 15, 15), (WindowRect{10, 20, 3001, 5000}));

  testing::ProgramFolder folder("debuglog");
  std::string home = folder.Program() + "home";
  setenv("TAVORA_CONFIG_HOME", home.c_str(), 1);
  testing::MainWindowRig rig;
  // With the value 1 an error in a step is written to the debug log and the next step runs. With 0
  // it is shown in a dialog.
  rig.program.TrapErrors = 1;
  rig.view.failPlacement = true;
  rig.window.Load();  // the failing step is passed over and the load goes on
  EXPECT_EQ(rig.window.Caption(), "Tavora");
  // The strip is laid out after the placement, so a height shows that the load went past the
  // failing step.
  EXPECT_GT(rig.window.Strip().Height, 0);
  EXPECT_TRUE(rig.dialogs.asked.empty());
  EXPECT_NE(core::ReadWholeFile(DebugLogPath()).find("load: Error 75 window placement refused"), std::string::npos);
  // Not trapped: the same failure is reported.
  rig.program.TrapErrors = 0;
  rig.window.Load();
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  // Finding the text at position 0 means that the prompt begins with it; what follows is left
  // open.
  EXPECT_EQ(rig.dialogs.asked[0].prompt.rfind("window placement refused", 0), 0u);
  // Esc in the strip hands the keyboard to the menu.
  rig.window.StripKeyPress(27);
  EXPECT_EQ(rig.view.menuMode, 1);
  unsetenv("TAVORA_CONFIG_HOME");
}

TEST(MainWindow, ProgressBarIsAShareOfTheScheduleRunAndTheStripReturnsOnlyWhenTicked) {
  testing::MainWindowRig rig;
  rig.window.Load();
  rig.view.geometry.width = 10360;  // inner width 10240: 10000 twips for the bar
  // The length of a print run is the number of rows in the schedule list, which lives in slot 4.
  rig.lists.Slot(4).SlotRowCount = 10;
  struct Case {
    // The share shown is fraction times schedule divided by 10 rows: 0.5 x 3 / 10 = 0.15, which is
    // 1500 of the 10000 twips. Schedule 0 means that no run is under way.
    int schedule;
    double fraction, shown;
    int width;
  };
  // Schedule 3 of 10 half done: 0.15 of the run; outside a run the fraction as given.
  for (Case c : {Case{3, 0.5, 0.15, 1500}, Case{10, 1.0, 1.0, 10000}, Case{0, 0.5, 0.5, 5000}}) {
    SCOPED_TRACE(c.schedule);
    rig.lists.PrintRunIndex = c.schedule;
    rig.window.ShowProgress("Printing");
    // The strip gives way to the progress bar for as long as the work lasts.
    EXPECT_FALSE(rig.window.StripShown());
    rig.window.UpdateProgressBar(c.fraction);
    EXPECT_DOUBLE_EQ(rig.window.ProgressFraction(), c.shown);
    EXPECT_EQ(rig.window.Progress().BarWidth, c.width);
    rig.window.EndProgress();
    EXPECT_TRUE(rig.window.StripShown());
  }

  // Window > "&Copyright/tool-bar" not ticked: the strip stays hidden after the work.
  rig.window.Run(C::WindowToolbar);
  // StripVisible is what the user ticked, and StripShown is whether the strip is on the screen at
  // the moment. The progress bar changes the second and must leave the first alone.
  EXPECT_FALSE(rig.window.Toggles().StripVisible);
  rig.window.ShowProgress("Printing");
  rig.window.EndProgress();
  // The bar and the busy pointer go away whether or not the strip comes back.
  EXPECT_FALSE(rig.window.Progress().Visible);
  EXPECT_FALSE(rig.screen.busy);
  EXPECT_FALSE(rig.window.StripShown());
  // Ticked again while work runs: the strip waits for the work's end.
  rig.window.ShowProgress("Printing");
  // The tick is recorded at once, but it takes effect on the screen at EndProgress.
  rig.window.Run(C::WindowToolbar);
  EXPECT_FALSE(rig.window.StripShown());
  rig.window.EndProgress();
  EXPECT_TRUE(rig.window.StripShown());
}

}  // namespace
}  // namespace shell
