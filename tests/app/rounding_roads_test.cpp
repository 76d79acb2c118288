// The rounding corrections of the demo client's formats after a change: the balance
// sheet of FRS102 (figures in whole pounds) still balances when an entry in pence is
// keyed after a forming, or when a period is chosen or cleared after one, on the page
// and in the iXBRL document; and ABBR, opened after FRS102 was formed in thousands,
// shows what it shows when it is opened first. Every road that changes what the accounts
// are formed from (ledger months posted, entries, calculation lines, the trial balance's
// comparatives and carry-forward codes, periods, management sessions, the rounding
// codes of Configuration), taken by its keys and menus after a forming, leaves accounts
// that form again as a fresh opening of the saved data forms them. The documents need
// the public releases their conversion databases are imported from; without them only
// the pages are checked, and the road says which release is missing.

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>

#include "AppDriver.h"
#include "core/Encoding.h"
#include "core/Files.h"
#include "core/Text.h"
#include "formatting/LayoutLine.h"
#include "formatting/Rounding.h"
#include "output/AccountsOptions.h"
#include "schedules/CalculationsScreen.h"
#include "shell/ConfigScreens.h"
#include "schedules/EntryEffect.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kEntries = schedules::kScheduleEditorSlot;
constexpr int kDr = 3;         // the entries window's debit column
constexpr int kRoundingsRow = 7;  // the Format Options row "Roundings"

class RoundingRoad : public AppRoad {
 protected:
  // FRS102's balance sheet as formed: net assets against shareholders' funds.
  void ExpectBalanceSheetBalances(const std::string& when) {
    SCOPED_TRACE(when);
    const std::string netAssets = Figure("FBS", "Net assets");
    EXPECT_FALSE(netAssets.empty());
    EXPECT_EQ(netAssets, Figure("FBS", "Shareholders' funds")) << "net assets against shareholders' funds";
  }

  // Every formed line of the page view, opened on the entry of `layout`.
  std::vector<std::string> FormedLines(const std::string& layout, const std::string& text) {
    std::vector<std::string> lines;
    if (PageViewAt(layout, text) == 0) return lines;
    const int rows = app->lists.Slot(kPages).LastRow();
    for (int row = 1; row <= rows; ++row) lines.push_back(PageRow(row).lineText);
    Activate(kContents);
    return lines;
  }

  // "Balances b/f": 0.50 added to the debtors (code 340) and taken from the bank (360),
  // so that the trial balance still balances, keyed into the entries window.
  void KeyPenceIntoBalancesBroughtForward() {
    const int schedule = FindRow(schedules::kScheduleListSlot, 1, "Balances b/f");
    ASSERT_NE(schedule, 0) << "no Balances b/f";
    Activate(schedules::kScheduleListSlot);
    CursorTo(schedule);
    Press("{ENTER}");
    ASSERT_EQ(ActiveSlot(), kEntries);
    struct Change {
      const char* code;
      const char* amount;
    };
    bool first = true;
    for (const Change& change : {Change{"340", "6200.50"}, Change{"360", "15349.50"}}) {
      int row = 1;
      while ((row = FindRow(kEntries, 2, change.code, row)) != 0 && core::Trim(Cell(kEntries, row, 2)) != change.code)
        ++row;
      ASSERT_NE(row, 0) << "no entry of code " << change.code;
      CursorTo(row);
      if (first) Press("{RIGHT 2}");
      first = false;
      ASSERT_EQ(app->lists.Slot(kEntries).SlotCol, kDr);
      boxes->Type("", std::string("{BS 12}") + change.amount + "{ENTER}");
      Press("{F2}");
      ASSERT_EQ(core::Trim(Cell(kEntries, row, kDr)), change.amount);
    }
  }

  // File > Period: the year (0) or period n.
  void ChoosePeriod(int period) {
    if (period == 0) {
      boxes->Type("Set Year or Period", "{ENTER}");
    } else {
      boxes->Type("Set Year or Period", "{RIGHT}{ENTER}");
      boxes->Type("Enter Period number", std::to_string(period) + "{ENTER}");
    }
    Menu(C::FilePeriod);
    ASSERT_EQ(boxes->Pending(), 0u);
    ASSERT_EQ(app->client.CurrentPeriod, period);
  }

  // The format open in the Format Contents, converted to iXBRL from its page view of
  // `layout`: the document's numeric facts, or none (with the reason) when the machine
  // lacks the release its databases come from.
  std::map<std::string, std::string> FiledFacts(const std::string& layout, const std::string& document) {
    const std::string path = install.ClientFolder() + document;
    fs::remove(path);
    if (PageViewAt(layout, "Stocks") == 0) return {};
    Press("{F4}");
    EXPECT_EQ(app->lists.Window(1).Caption, "Accounts Options");
    ConvertToIxbrl();
    EXPECT_TRUE(fs::exists(path)) << "no document " << document;
    Activate(kContents);
    return fs::exists(path) ? NumericFacts(core::ReadWholeFile(path)) : std::map<std::string, std::string>{};
  }

  // FRS102's document: net assets and equity filed alike in each period.
  void ExpectFiledBalanceSheetBalances() {
    std::string why;
    if (!install.InstallConversion("FRS102", why)) {
      std::cout << "The filed document is not checked: " << why << "\n";
      return;
    }
    const std::map<std::string, std::string> facts = FiledFacts("FBS", "31-03-2025XBRL.html");
    int compared = 0;
    for (const auto& [key, value] : facts) {
      if (key.rfind("uk-core:NetAssetsLiabilities ", 0) != 0) continue;
      const std::string context = key.substr(key.find(' ') + 1);
      const auto equity = facts.find("uk-core:Equity " + context);
      ASSERT_NE(equity, facts.end()) << "no equity in " << context;
      EXPECT_EQ(value, equity->second) << "net assets against equity in " << context;
      ++compared;
    }
    EXPECT_EQ(compared, 2) << "net assets of both years filed";
  }

  // Accounts > List of Formats, Esc to the open format's options, its roundings made
  // `unit`.
  void SetRoundings(const std::string& unit) {
    Menu(C::AccountsFormats);
    ASSERT_TRUE(IsOpen(1));
    Press("{ESC}");
    ASSERT_EQ(app->lists.Window(1).Caption, "Format Options");
    CursorTo(kRoundingsRow);
    boxes->Type("Roundings", "{ENTER}");  // Yes, preselected
    boxes->Type("Roundings: To the nearest", "{BS 10}" + unit + "{ENTER}");
    Press("{ENTER}");
    ASSERT_EQ(boxes->Pending(), 0u);
    ASSERT_EQ(core::Trim(app->formatting.Formats.at(static_cast<size_t>(app->formatting.CurrentFormat)).Roundings),
              unit);
  }
};

}  // namespace

// An entry in pence keyed after the accounts were formed: formed again, the balance
// sheet still balances (the difference of the pence reaches the rounding code).
TEST_F(RoundingRoad, AnEntryInPenceKeyedAfterFormingLeavesTheBalanceSheetBalanced) {
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  ExpectBalanceSheetBalances("formed on the demo's figures");
  KeyPenceIntoBalancesBroughtForward();
  if (HasFatalFailure()) return;
  OpenFormat("FRS102");
  ExpectBalanceSheetBalances("formed again after the entry");
  ExpectFiledBalanceSheetBalances();
}

// With pence in the figures, the accounts formed for the year and for period 1, in
// either order: each forming has the corrections of its own figures.
class PeriodRoundingRoad : public RoundingRoad, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(PeriodRoundingRoad, APeriodChosenOrClearedAfterFormingLeavesTheBalanceSheetBalanced) {
  const std::vector<int>& periods = GetParam();
  StartProgram();
  OpenClient();
  KeyPenceIntoBalancesBroughtForward();
  if (HasFatalFailure()) return;
  for (size_t n = 0; n < periods.size(); ++n) {
    if (periods[n] != app->client.CurrentPeriod) ChoosePeriod(periods[n]);
    if (HasFatalFailure()) return;
    OpenFormat("FRS102");
    ExpectBalanceSheetBalances((periods[n] == 0 ? std::string("the year") : "period " + std::to_string(periods[n])) +
                               ", forming " + std::to_string(n + 1));
  }
  if (periods.back() == 0) ExpectFiledBalanceSheetBalances();
}

INSTANTIATE_TEST_SUITE_P(Orders, PeriodRoundingRoad, ::testing::Values(std::vector<int>{0, 1}, std::vector<int>{1, 0}),
                         [](const ::testing::TestParamInfo<std::vector<int>>& order) {
                           return order.param.front() == 0 ? std::string("YearThenPeriod") : "PeriodThenYear";
                         });

// ABBR (whole pounds) opened after FRS102 was formed in thousands shows, and files, what
// it shows and files when it is opened first.
TEST_F(RoundingRoad, AFormatOpenedAfterOneFormedInAnotherUnitShowsItsOwnFigures) {
  std::string why;
  const bool filed = install.InstallUkGaapTree(why);
  if (!filed) std::cout << "The filed documents are not compared: " << why << "\n";
  StartProgram();
  OpenClient();
  OpenFormat("ABBR");
  const std::vector<std::string> first = FormedLines("ABS", "Stocks");
  ASSERT_FALSE(first.empty());
  const std::map<std::string, std::string> firstFiled =
      filed ? FiledFacts("ABS", "31-03-2025ABBR.html") : std::map<std::string, std::string>{};

  OpenFormat("FRS102");
  SetRoundings("1000");
  if (HasFatalFailure()) return;
  OpenFormat("FRS102");
  OpenFormat("ABBR");
  const std::vector<std::string> again = FormedLines("ABS", "Stocks");
  ASSERT_EQ(again.size(), first.size());
  for (size_t row = 0; row < first.size(); ++row)
    EXPECT_EQ(core::Trim(again[row]), core::Trim(first[row])) << "formed row " << row + 1;
  if (filed) {
    const std::map<std::string, std::string> filedAgain = FiledFacts("ABS", "31-03-2025ABBR.html");
    EXPECT_FALSE(filedAgain.empty());
    EXPECT_EQ(filedAgain, firstFiled);
  }
}

// The roads that change what the accounts are formed from, each taken by its keys and
// menus after FRS102 was formed and its Accounts Options popup opened.
enum class Change {
  SalesLedgerMonthInserted,    // Insert under "Sales Ledger", the proposed month accepted
  SalesLedgerMonthUpdated,     // the month's file changed, SL-Update from the list's menu
  PurchaseLedgerMonthUpdated,  // the same for a Purchase Ledger month, PL-Update
  EntryChanged,                // an amount of the Bank receipts keyed anew
  CalculationLineChanged,      // the corporation tax line's formula
  ComparativeKeyed,            // a figure keyed into the trial balance's comparative year
  CarryForwardChanged,         // a code's carry-forward code in the trial balance
  PeriodChosenAndCleared,      // File > Period: period 1, then the year again
  ManagementSessionRun,        // a management session started and ended
  RoundingCodeChanged,         // Configuration's "Code for Rounding a/c BS" 997 to 996
};

const char* ChangeName(Change change) {
  switch (change) {
    case Change::SalesLedgerMonthInserted: return "SalesLedgerMonthInserted";
    case Change::SalesLedgerMonthUpdated: return "SalesLedgerMonthUpdated";
    case Change::PurchaseLedgerMonthUpdated: return "PurchaseLedgerMonthUpdated";
    case Change::EntryChanged: return "EntryChanged";
    case Change::CalculationLineChanged: return "CalculationLineChanged";
    case Change::ComparativeKeyed: return "ComparativeKeyed";
    case Change::CarryForwardChanged: return "CarryForwardChanged";
    case Change::PeriodChosenAndCleared: return "PeriodChosenAndCleared";
    case Change::ManagementSessionRun: return "ManagementSessionRun";
    case Change::RoundingCodeChanged: return "RoundingCodeChanged";
  }
  return "";
}

// With pence in the figures (so that the rounding corrections matter), FRS102 formed and
// its popup open, a change taken by its road: the popup and the page view go, and FRS102
// formed again shows and files what a fresh opening of the saved data shows.
class FormedAgainRoad : public RoundingRoad, public ::testing::WithParamInterface<Change> {
 protected:
  static constexpr int kList = schedules::kScheduleListSlot;
  static constexpr int kTrialBalance = 2;
  static constexpr int kCalculations = schedules::kCalculationsSlot;

  void PlaceLedgerFile(const std::string& name, const std::vector<std::pair<int, double>>& postings) {
    core::WriteFileAtomically(install.ClientFolder() + name, LedgerPostingFile(postings));
  }

  // Insert on the row under the ledger's heading, the proposed month (January of the
  // year's end) accepted: posted from the month's file.
  void InsertLedgerMonth(const std::string& ledger) {
    const int heading = FindRow(kList, 1, ledger);
    ASSERT_NE(heading, 0) << "no " << ledger << " heading";
    Activate(kList);
    CursorTo(heading + 1);
    boxes->Type(ledger + " Period (MthYr)", "{ENTER}");
    Press("{INSERT}");
    ASSERT_EQ(boxes->Pending(), 0u) << "no month was asked";
    ASSERT_EQ(core::Trim(Cell(kList, heading + 1, 2)), "JAN25") << "no month JAN25 listed";
  }

  // F4 on the ledger month's row, its update (the menu's fourth item) chosen.
  void UpdateLedgerMonth(const std::string& ledger) {
    const int row = FindRow(kList, 1, ledger) + 1;
    ASSERT_EQ(core::Trim(Cell(kList, row, 2)), "JAN25") << "no month under " << ledger;
    Activate(kList);
    CursorTo(row);
    boxes->Type("List of Data Schedules", "{RIGHT 3}{ENTER}");
    Press("{F4}");
    ASSERT_EQ(boxes->Pending(), 0u) << "no menu";
  }

  // A ledger month to be posted again is posted before the forming; its file then
  // changes.
  void Prepare(Change change) {
    if (change == Change::SalesLedgerMonthUpdated) {
      PlaceLedgerFile("JAN25S", {{340, 100.50}, {1, -100.50}});
      InsertLedgerMonth("Sales Ledger");
      PlaceLedgerFile("JAN25S", {{340, 250.25}, {1, -250.25}});
    } else if (change == Change::PurchaseLedgerMonthUpdated) {
      PlaceLedgerFile("JAN25P", {{50, 200.25}, {400, -200.25}});
      InsertLedgerMonth("Purchase Ledger");
      PlaceLedgerFile("JAN25P", {{50, 310.75}, {400, -310.75}});
    }
  }

  void Take(Change change) {
    switch (change) {
      case Change::SalesLedgerMonthInserted:
        PlaceLedgerFile("JAN25S", {{340, 100.50}, {1, -100.50}});
        InsertLedgerMonth("Sales Ledger");
        ASSERT_DOUBLE_EQ(app->client.TbFigures.At(340, 1), 10588.0);
        break;
      case Change::SalesLedgerMonthUpdated:
        UpdateLedgerMonth("Sales Ledger");  // SL-Update
        ASSERT_DOUBLE_EQ(app->client.TbFigures.At(340, 1), 10438.25);
        break;
      case Change::PurchaseLedgerMonthUpdated: {
        const double purchases = app->client.TbFigures.At(50, 1);
        UpdateLedgerMonth("Purchase Ledger");  // PL-Update
        ASSERT_NEAR(app->client.TbFigures.At(50, 1) - purchases, 110.50, 1e-6);
        break;
      }
      case Change::EntryChanged: {
        const int row = FindRow(kList, 1, "Bank receipts");
        ASSERT_NE(row, 0);
        Activate(kList);
        CursorTo(row);
        Press("{ENTER}");
        ASSERT_EQ(ActiveSlot(), kEntries);
        Press("{RIGHT 2}");
        ASSERT_EQ(core::Trim(Cell(kEntries, CursorRow(kEntries), kDr)), "21000.00");
        boxes->Type("", "{BS 10}1500.25{ENTER}");
        Press("{F2}");
        ASSERT_EQ(core::Trim(Cell(kEntries, CursorRow(kEntries), kDr)), "1500.25");
        break;
      }
      case Change::CalculationLineChanged:
        Menu(C::DataCalculations);
        ASSERT_TRUE(IsOpen(kCalculations));
        Activate(kCalculations);
        CursorTo(1);
        Press("{RIGHT}");
        boxes->Type("Enter Figure or Formula", "{HOME}+{END}C1:199*-.25{ENTER}");
        Press("{F2}");
        ASSERT_EQ(boxes->Pending(), 0u) << "no formula was asked";
        ASSERT_EQ(core::Trim(app->client.Tables.CalcLines[1].Formula), "C1:199*-.25");
        break;
      case Change::ComparativeKeyed: {
        Menu(C::TbComparative2);
        ASSERT_TRUE(IsOpen(kTrialBalance));
        const int row = FindRow(kTrialBalance, 1, "340");
        ASSERT_NE(row, 0);
        CursorTo(row);
        constexpr int kTbDr = 5;
        for (int i = 0; i < kTbDr && app->lists.Slot(kTrialBalance).SlotCol < kTbDr; ++i) Press("{RIGHT}");
        ASSERT_EQ(app->lists.Slot(kTrialBalance).SlotCol, kTbDr);
        boxes->Type("Enter figure", "{BS 15}6300.50{ENTER}");
        Press("{F2}");
        ASSERT_EQ(boxes->Pending(), 0u) << "the figure was not asked";
        ASSERT_DOUBLE_EQ(app->client.TbFigures.At(340, 2), 6300.50);
        break;
      }
      case Change::CarryForwardChanged: {
        Menu(C::TbIncludeCfLock);
        Menu(C::TbCurrent);
        ASSERT_TRUE(IsOpen(kTrialBalance));
        const int row = FindRow(kTrialBalance, 1, "345");
        ASSERT_NE(row, 0);
        CursorTo(row);
        constexpr int kCf = 3;
        for (int i = 0; i < kCf && app->lists.Slot(kTrialBalance).SlotCol < kCf; ++i) Press("{RIGHT}");
        ASSERT_EQ(app->lists.Slot(kTrialBalance).SlotCol, kCf);
        boxes->Type("Carry forward account code", "{HOME}+{END}340{ENTER}");
        Press("{F2}");
        ASSERT_EQ(boxes->Pending(), 0u) << "the code was not asked";
        ASSERT_EQ(app->client.CodeList[345].cfCode, 340);
        break;
      }
      case Change::PeriodChosenAndCleared:
        ChoosePeriod(1);
        if (HasFatalFailure()) return;
        ChoosePeriod(0);
        break;
      case Change::ManagementSessionRun:
        Menu(C::MgmtStart);
        ASSERT_GT(app->mgmt.MgmtSession, 0) << "no session";
        Menu(C::MgmtEnd);
        ASSERT_EQ(app->mgmt.MgmtSession, 0) << "the session did not end";
        break;
      case Change::RoundingCodeChanged: {
        constexpr int kRangesRow = 8;     // Configuration's "Account codes & ranges"
        constexpr int kRoundingBsRow = 7;  // "Code for Rounding a/c BS"
        Menu(C::FileConfiguration);
        ASSERT_TRUE(IsOpen(shell::kConfigurationSlot));
        Activate(shell::kConfigurationSlot);
        CursorTo(kRangesRow);
        Press("{ENTER}");
        ASSERT_EQ(Caption(shell::kSettingsSlot), "Account Codes and Ranges");
        Activate(shell::kSettingsSlot);
        CursorTo(kRoundingBsRow);
        ASSERT_EQ(core::Trim(Cell(shell::kSettingsSlot, kRoundingBsRow, 2)), "997");
        boxes->Type("Code for Rounding a/c BS", "{HOME}+{END}996{ENTER}");
        Press("{ENTER}");
        ASSERT_EQ(boxes->Pending(), 0u) << "the code was not asked";
        ASSERT_EQ(app->program.settings.AccountRanges[7], 996);
        Press("{ESC}");  // back to Configuration
        Activate(shell::kConfigurationSlot);
        Press("{ESC}");  // Configuration closes, writes the settings and opens the File menu
        EXPECT_FALSE(IsOpen(shell::kConfigurationSlot));
        Press("{ESC}");  // the File menu closes
        break;
      }
    }
  }

  // FRS102 formed: every formed line of its page view and, where the machine has the
  // release, the numeric facts its iXBRL document files.
  struct Formed {
    std::vector<std::string> lines;
    std::map<std::string, std::string> facts;
  };
  Formed FormFrs102(bool filed) {
    Formed formed;
    OpenFormat("FRS102");
    if (HasFatalFailure()) return formed;
    formed.lines = FormedLines("FBS", "Debtors");
    if (filed) formed.facts = FiledFacts("FBS", "31-03-2025XBRL.html");
    return formed;
  }
};

TEST_P(FormedAgainRoad, TheAccountsFormedAgainEqualAFreshOpening) {
  const Change change = GetParam();
  std::string why;
  const bool filed = install.InstallConversion("FRS102", why);
  if (!filed) std::cout << "The filed documents are not compared: " << why << "\n";
  StartProgram();
  OpenClient();
  Prepare(change);
  if (HasFatalFailure()) return;
  KeyPenceIntoBalancesBroughtForward();
  if (HasFatalFailure()) return;
  OpenFormat("FRS102");
  if (HasFatalFailure()) return;
  ASSERT_NE(PageViewAt("FBS", "Debtors"), 0);
  Press("{F4}");
  ASSERT_TRUE(IsOpen(output::kAccountsOptionsSlot));
  ASSERT_EQ(Caption(output::kAccountsOptionsSlot), "Accounts Options");

  Take(change);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(IsOpen(output::kAccountsOptionsSlot) && Caption(output::kAccountsOptionsSlot) == "Accounts Options")
      << "the popup still offers the old accounts";
  EXPECT_FALSE(IsOpen(kPages)) << "the page view still shows the old accounts";
  EXPECT_FALSE(MenuEnabled(C::AccountsPages)) << "Accounts > Pages still shows the old accounts";
  const Formed again = FormFrs102(filed);
  ASSERT_FALSE(again.lines.empty());

  // Saved, the program closed, and the client opened afresh.
  Menu(C::FileSave);
  ASSERT_EQ(app->client.ChangeMark, " ") << "not saved";
  app->CloseListWindows();
  app->Close();
  app.reset();
  StartProgram();
  OpenClient();
  const Formed fresh = FormFrs102(filed);
  ASSERT_EQ(again.lines.size(), fresh.lines.size());
  int differing = 0;
  for (size_t row = 0; row < fresh.lines.size(); ++row) {
    if (core::Trim(again.lines[row]) == core::Trim(fresh.lines[row])) continue;
    if (++differing <= 3)
      ADD_FAILURE() << "formed row " << row + 1 << ":\n  " << again.lines[row] << "\n  a fresh opening:\n  "
                    << fresh.lines[row];
  }
  EXPECT_EQ(differing, 0) << "formed rows unlike a fresh opening's";
  if (filed) {
    EXPECT_FALSE(fresh.facts.empty());
    EXPECT_EQ(again.facts, fresh.facts) << "the filed document";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, FormedAgainRoad,
    ::testing::Values(Change::SalesLedgerMonthInserted, Change::SalesLedgerMonthUpdated,
                      Change::PurchaseLedgerMonthUpdated, Change::EntryChanged, Change::CalculationLineChanged,
                      Change::ComparativeKeyed, Change::CarryForwardChanged, Change::PeriodChosenAndCleared,
                      Change::ManagementSessionRun, Change::RoundingCodeChanged),
    [](const ::testing::TestParamInfo<Change>& road) { return std::string(ChangeName(road.param)); });

// The other roads that change the trial balance, each through what it calls once the
// figures have changed: after each, the columns it changed are rounded afresh at the
// next forming, and the others keep their corrections.
TEST_F(AppRoad, EveryChangeOfTheTrialBalanceLeavesItsColumnsToBeRoundedAgain) {
  struct Road {
    const char* name;
    std::function<void(App&)> change;
    std::vector<int> stale;  // the columns rounded afresh; empty: every column
  };
  const std::vector<Road> roads = {
      // Keying, changing or deleting an entry, a transfer, find and replace, posting
      // and unposting, the calculation lines screen.
      {"schedule data changed", [](App& a) { schedules::RefreshAfterChange(a.changeNotices); }, {1}},
      {"calculation lines evaluated", [](App& a) { a.recompute.RecalcCurrentCalculations(a.client); }, {1}},
      {"figure keyed into a column of the trial balance", [](App& a) { a.clientScreenLinks.ClearRoundedColumn(2); },
       {2}},
      {"code list changed", [](App& a) { a.clientScreenLinks.ClearRoundedColumns(); }, {}},
      {"management session started", [](App& a) { StartMgmtSession(a); }, {}},
      {"management session ended", [](App& a) { EndMgmtSession(a); }, {}},
      // A period chosen or cleared, a schedule's period set, a year-end.
      {"trial balance recomputed",
       [](App& a) {
         a.client.CurrentPeriod = 2;
         a.recompute.RecomputeTrialBalance(a.client);
       },
       {1}},
  };
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  const std::vector<int>& rounded = app->formatting.RoundedColumns;
  const int columns = app->client.TBColumns;
  ASSERT_EQ(rounded.size(), static_cast<size_t>(columns) + 1);
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    app->formatting.RoundedColumns.assign(static_cast<size_t>(columns) + 1, 1);
    road.change(*app);
    for (int m = 1; m <= columns; ++m) {
      const bool stale = road.stale.empty() || std::find(road.stale.begin(), road.stale.end(), m) != road.stale.end();
      EXPECT_EQ(rounded[static_cast<size_t>(m)], stale ? 0 : 1) << "column " << m;
    }
  }
}

}  // namespace apptest
