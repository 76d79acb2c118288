// The rounding corrections of the demo client's formats after a change: the balance
// sheet of FRS102 (figures in whole pounds) still balances when an entry in pence is
// keyed after a forming, or when a period is chosen or cleared after one, on the page
// and in the iXBRL document; and ABBR, opened after FRS102 was formed in thousands,
// shows what it shows when it is opened first. The documents need the public releases
// their conversion databases are imported from; without them only the pages are checked,
// and the road says which release is missing.

#include <QApplication>
#include <QWidget>

#include <algorithm>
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
#include "schedules/EntryEffect.h"
#include "tagging/forms/ViewerForm.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kEntries = schedules::kScheduleEditorSlot;
constexpr int kDr = 3;         // the entries window's debit column
constexpr int kIxbrlRow = 8;   // the Accounts Options row "iXBRL"
constexpr int kRoundingsRow = 7;  // the Format Options row "Roundings"

// The numeric facts of an iXBRL document as "name context" -> the figure as filed, its
// sign included.
std::map<std::string, std::string> NumericFacts(const std::string& document) {
  static const std::regex fact("<ix:nonFraction([^>]*)>([^<]*)</ix:nonFraction>");
  static const std::regex name("name='([^']+)'");
  static const std::regex context("contextRef='([^']+)'");
  std::map<std::string, std::string> facts;
  for (auto it = std::sregex_iterator(document.begin(), document.end(), fact); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[1];
    std::smatch n, c;
    if (!std::regex_search(attributes, n, name) || !std::regex_search(attributes, c, context)) continue;
    const bool negative = attributes.find("sign='-'") != std::string::npos;
    facts[n[1].str() + " " + c[1].str()] = (negative ? "-" : "") + (*it)[2].str();
  }
  return facts;
}

class RoundingRoad : public AppRoad {
 protected:
  // The display texts (tags cut off) of the page view's formed line at `row`, by column.
  std::vector<std::string> ShownCells(int row) {
    formatting::LineCells cells;
    formatting::CellAttrs attrs;
    formatting::SplitLayoutLine(PageRow(row).lineText, cells, attrs);
    std::vector<std::string> shown(cells.size());
    for (size_t n = 1; n < cells.size(); ++n) shown[n] = core::Trim(cells[n].substr(0, cells[n].find(core::kNotSign)));
    return shown;
  }

  // The figure column `col` of the line of `layout` showing `label`, in the format open.
  std::string Figure(const std::string& layout, const std::string& label, int col = 4) {
    const int row = PageViewAt(layout, label);
    if (row == 0) return "(no line " + label + ")";
    const std::vector<std::string> cells = ShownCells(row);
    Activate(kContents);
    return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : "(no column)";
  }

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
    CursorTo(kIxbrlRow);
    Press("{ENTER}");
    Settle(500);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* viewer = dynamic_cast<tagging::ViewerWindow*>(w); viewer && viewer->isVisible()) viewer->close();
    Settle(100);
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
                         [](const ::testing::TestParamInfo<std::vector<int>>& info) {
                           return info.param.front() == 0 ? std::string("YearThenPeriod") : "PeriodThenYear";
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
