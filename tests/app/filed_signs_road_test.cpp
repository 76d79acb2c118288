// A year that turns to a loss, as the README tells it: one bank payment of the demo keyed
// a hundred thousand pounds too high makes a loss, net current liabilities and net
// liabilities. Both tagged formats print each of these totals once, captioned as the loss
// or the liability it is, and file it with sign='-' (the tax credit too), every total
// the sum of its parts, in the year and, after Year-end > Next and the README's steps,
// as the new year's comparatives; the documents pass the schema check. The overdraft
// the payment leaves is shown in each format's creditors note, outside the balance
// sheet's column that adds up. The conversions need the public releases their
// databases are imported from; the road is skipped, naming the release, without them.

#include <QApplication>

#include <cmath>
#include <filesystem>
#include <map>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/Text.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kList = schedules::kScheduleListSlot;
constexpr int kEntries = schedules::kScheduleEditorSlot;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kCode = 2;  // the entries window's code column
constexpr int kDr = 3;    // its debit column
constexpr int kFigure = 4, kPreviousFigure = 6;
constexpr int kApprovalEntry = 16;

// The lines whose text (column 2) is `label`.
std::vector<std::vector<std::string>> LinesOf(const Lines& lines, const std::string& label) {
  std::vector<std::vector<std::string>> out;
  for (const std::vector<std::string>& cells : lines)
    if (cells.size() > kPreviousFigure && cells[2] == label) out.push_back(cells);
  return out;
}

// A tagged format: its layouts, its document and the elements its totals and their
// parts are filed as. Dimensional facts name their member's context without the period
// (the previous year's with "Prev" before it).
struct Format {
  const char* name;
  const char* profitAndLoss;  // none in the abbreviated accounts
  const char* balanceSheet;
  const char* creditorsNote;
  const char* document;      // the year's
  const char* nextDocument;  // the next year's
  const char *fixedAssets, *currentAssets, *creditors, *creditorsMember, *netCurrentAssets, *netAssets, *capital,
      *capitalMember, *reserve, *reserveMember, *funds;
};
const Format kFormats[] = {
    {"FRS102", "FPL", "FBS", "FCREDITS", "31-03-2025XBRL.html", "31-03-2026XBRL.html", "uk-core:PropertyPlantEquipment",
     "uk-core:CurrentAssets", "uk-core:Creditors", "CORE.WITHINONEYEARB", "uk-core:NetCurrentAssetsLiabilities",
     "uk-core:NetAssetsLiabilities", "uk-core:Equity", "CORE.SHARECAPITALB", "uk-core:Equity",
     "CORE.RETAINEDEARNINGSACCUMULATEDLOSSESB", "uk-core:Equity"},
    {"ABBR", nullptr, "ABS", "ACREDITS", "31-03-2025ABBR.html", "31-03-2026ABBR.html", "uk-gaap:TangibleFixedAssets",
     "uk-gaap:CurrentAssets", "uk-gaap:CreditorsDueWithinOneYear", nullptr, "uk-gaap:NetCurrentAssetsLiabilities",
     "uk-gaap:NetAssetsLiabilitiesIncludingPensionAssetLiability", "uk-gaap:CalledUpShareCapital", nullptr,
     "uk-gaap:ProfitLossAccountReserve", nullptr, "uk-gaap:ShareholderFunds"},
};

// The loss year as the README gives it.
struct LossYear {
  std::string payment, keyed;
  int row = 0, code = 0;
  double lossBeforeTax = 0, taxCredit = 0, loss = 0, netCurrentLiabilities = 0, netLiabilities = 0;
};

class FiledSignsRoad : public AppRoad {
 protected:
  void SetUp() override {
    AppRoad::SetUp();
    std::string why;
    for (const Format& format : kFormats)
      if (!install.InstallConversion(format.name, why)) GTEST_SKIP() << "No conversion databases: " << why;
  }

  // In Bank payments, the debit of the entry on row `row` as the window's row panel names
  // it (of code `code`, `was`) keyed as `keyed`.
  void KeyBankPayment(const LossYear& year) {
    Menu(C::DataScheduleList);
    const int schedule = FindRow(kList, 1, "Bank payments");
    ASSERT_NE(schedule, 0) << "no Bank payments";
    Activate(kList);
    CursorTo(schedule);
    Press("{ENTER}");
    ASSERT_EQ(ActiveSlot(), kEntries);
    const int row = year.row + app->lists.Slot(kEntries).SlotFirstRow - 1;
    ASSERT_EQ(core::Trim(Cell(kEntries, row, kCode)), std::to_string(year.code));
    std::string was = year.payment;
    std::erase(was, ',');
    ASSERT_EQ(core::Trim(Cell(kEntries, row, kDr)), was);
    CursorTo(row);
    GridRepainted(kEntries);
    ASSERT_EQ(core::Trim(app->lists.Window(kEntries).Panel[1].text), "row " + std::to_string(year.row));
    Press("{RIGHT " + std::to_string(kDr - app->lists.Slot(kEntries).SlotCol) + "}");
    std::string keyed = year.keyed;
    std::erase(keyed, ',');
    boxes->Type("", "{BS 12}" + keyed + "{ENTER}");
    Press("{F2}");
    ASSERT_EQ(core::Trim(Cell(kEntries, row, kDr)), keyed);
    ASSERT_EQ(app->client.ChangeMark, "*");
  }

  // The format open: the formed lines of `layout` as its page view shows them.
  Lines LayoutLines(const std::string& layout) {
    Lines lines;
    const int first = PageViewAt(layout, "");
    if (first == 0) return lines;
    const int entry = PageRow(first).contentsIndex;
    for (int row = first; row <= app->lists.Slot(kPages).LastRow(); ++row)
      if (PageRow(row).contentsIndex == entry) lines.push_back(ShownCells(row));
    Activate(kContents);
    return lines;
  }

  // The format open, converted from its balance sheet's page view: the document's numeric
  // facts; the document passes the schema check. A warning window (the next year's
  // missing number of employees in the abbreviated accounts) is closed.
  std::map<std::string, std::string> Convert(const Format& format, const std::string& document) {
    const std::string path = install.ClientFolder() + document;
    fs::remove(path);
    if (PageViewAt(format.balanceSheet, "Stocks") == 0) return {};
    ConvertToIxbrl();
    Activate(kContents);
    EXPECT_TRUE(fs::exists(path)) << "no document " << document;
    if (!fs::exists(path)) return {};
    EXPECT_TRUE(PassesSchemaCheck(path)) << "check-ixbrl refuses " << document;
    return NumericFacts(core::ReadWholeFile(path));
  }
};

// The figure filed for `element` in `context`; NaN when none is.
double Filed(const std::map<std::string, std::string>& facts, const std::string& element, const std::string& context) {
  const auto found = facts.find(element + " " + context);
  return found == facts.end() ? std::nan("") : AmountOf(found->second);
}

// The loss year's totals filed negative, each the sum of its parts: `end` is the loss
// year's end (ddmmyyyy), `previous` true when it is the document's previous year.
void ExpectLossFiled(const Format& format, const std::map<std::string, std::string>& facts, const LossYear& year,
                     const std::string& end, bool previous) {
  const std::string instant = "FY" + end + "A", duration = "FY" + end;
  const auto member = [&](const char* dimension) {
    return dimension == nullptr ? instant : (previous ? "Prev" : "") + std::string(dimension);
  };
  const double netCurrent = Filed(facts, format.netCurrentAssets, instant);
  const double net = Filed(facts, format.netAssets, instant);
  EXPECT_EQ(netCurrent, -year.netCurrentLiabilities) << "net current liabilities";
  EXPECT_EQ(net, -year.netLiabilities) << "net liabilities";
  EXPECT_EQ(Filed(facts, format.funds, instant), -year.netLiabilities) << "shareholders' funds";
  EXPECT_EQ(netCurrent, Filed(facts, format.currentAssets, instant) -
                            Filed(facts, format.creditors, member(format.creditorsMember)));
  EXPECT_EQ(net, Filed(facts, format.fixedAssets, instant) + netCurrent);
  const double reserve = Filed(facts, format.reserve, member(format.reserveMember));
  EXPECT_LT(reserve, 0) << "the profit and loss reserve";
  EXPECT_EQ(Filed(facts, format.funds, instant), Filed(facts, format.capital, member(format.capitalMember)) + reserve);
  if (format.profitAndLoss == nullptr) return;
  const double beforeTax = Filed(facts, "uk-core:ProfitLossOnOrdinaryActivitiesBeforeTax", duration);
  const double tax = Filed(facts, "uk-core:TaxTaxCreditOnProfitOrLossOnOrdinaryActivities", duration);
  const double loss = Filed(facts, "uk-core:ProfitLoss", duration);
  EXPECT_EQ(beforeTax, -year.lossBeforeTax) << "the loss before taxation";
  EXPECT_EQ(tax, -year.taxCredit) << "the tax credit";
  EXPECT_EQ(loss, -year.loss) << "the loss for the year";
  EXPECT_EQ(loss, beforeTax - tax);
}

}  // namespace

// The README's loss year, both formats formed and converted; then Year-end > Next, the
// README's steps and both formats converted in the new year.
TEST_F(FiledSignsRoad, ALossAndNetLiabilitiesArePrintedAndFiledAsSuchInTheYearAndAsComparatives) {
  ExpectReadmeSays("A figure that can cross nil (the profit or loss before and after tax, the tax on it, net current "
                   "assets, net assets, the profit and loss reserve and the shareholders' funds) is laid out in "
                   "FRS102 and ABBR as four lines, one for each pair of signs of its two years");
  ExpectReadmeSays("each year's tag carries the reverse sign exactly when that year's figure is a loss or a liability "
                   "(for the tax, a credit)");
  ExpectReadmeSays("A practice lays out its own totals that can cross nil the same way");
  ExpectReadmeSays("FRS102 prints and files the loss before taxation, the tax on loss (the credit) and the loss for "
                   "the year, and both formats print and file the net current liabilities, the net liabilities, the "
                   "profit and loss reserve and the shareholders' deficit, each with sign '-' (ABBR's abbreviated "
                   "accounts hold no profit and loss account, so it files none of the first three); after Year-end > "
                   "Next the new year's documents file them so as its comparatives");
  ExpectReadmeSays("The demo's tagged layouts need no tags copied to the previous year");
  LossYear year;
  year.payment = FromReadme("With the bank payment of ([0-9,.]+) on row");
  year.row = static_cast<int>(AmountOf(FromReadme("on row ([0-9]+) of \"Bank payments\"")));
  year.code = static_cast<int>(AmountOf(FromReadme("of \"Bank payments\" \\(code ([0-9]+)\\)")));
  year.keyed = FromReadme("\\(code [0-9]+\\) keyed as ([0-9,.]+[0-9])");
  year.lossBeforeTax = AmountOf(FromReadme("makes a loss before taxation of ([0-9,]+)"));
  year.taxCredit = AmountOf(FromReadme("a tax credit of ([0-9,]+)"));
  year.loss = AmountOf(FromReadme("a loss for the year of ([0-9,]+)"));
  year.netCurrentLiabilities = AmountOf(FromReadme("with net current liabilities of ([0-9,]+)"));
  year.netLiabilities = AmountOf(FromReadme("and net liabilities of ([0-9,]+)"));
  ASSERT_TRUE(year.row > 0 && year.code > 0 && !year.payment.empty() && !year.keyed.empty())
      << "the README names no bank payment";
  ASSERT_TRUE(year.lossBeforeTax > 0 && year.taxCredit > 0 && year.loss > 0 && year.netCurrentLiabilities > 0 &&
              year.netLiabilities > 0)
      << "the README quotes no loss year";

  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(KeyBankPayment(year));

  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    OpenFormat(format.name);
    ASSERT_FALSE(HasFatalFailure());
    // The page: each total once, as the loss or liability it is, never as a profit or an
    // asset.
    const Lines sheet = LayoutLines(format.balanceSheet);
    const struct {
      const char *shown, *notShown;
      double figure;
    } totals[] = {{"Net current liabilities", "Net current assets", year.netCurrentLiabilities},
                  {"Net liabilities", "Net assets", year.netLiabilities},
                  {"Shareholders' deficit", "Shareholders' funds", year.netLiabilities}};
    for (const auto& total : totals) {
      const auto shown = LinesOf(sheet, total.shown);
      ASSERT_EQ(shown.size(), 1u) << total.shown;
      EXPECT_EQ(AmountOf(shown[0][kFigure]), -total.figure) << total.shown;
      EXPECT_TRUE(LinesOf(sheet, total.notShown).empty()) << total.notShown << " shown as well";
    }
    EXPECT_EQ(LinesOf(sheet, "Profit and loss account").size(), 1u);
    // Between the creditors and the net current liabilities the column holds nothing
    // else: the overdraft within the creditors stands in the creditors note.
    bool creditors = false;
    for (const std::vector<std::string>& cells : sheet) {
      if (cells.size() <= kFigure) continue;
      if (cells[2] == "Creditors: amounts falling due within one year") {
        creditors = true;
        continue;
      }
      if (cells[2] == "Net current liabilities") break;
      if (creditors) {
        EXPECT_TRUE(cells[kFigure].empty() || cells[kFigure] == "--") << cells[2] << " " << cells[kFigure];
      }
    }
    EXPECT_TRUE(creditors);
    const auto overdraft = LinesOf(LayoutLines(format.creditorsNote), "Bank overdraft");
    ASSERT_EQ(overdraft.size(), 1u) << "no overdraft in the creditors note";
    EXPECT_GT(AmountOf(overdraft[0][kFigure]), 0);
    if (format.profitAndLoss != nullptr) {
      const Lines account = LayoutLines(format.profitAndLoss);
      const struct {
        const char *shown, *notShown;
        double figure;
      } results[] = {{"Loss before taxation", "Profit before taxation", -year.lossBeforeTax},
                     {"Tax on loss", "Tax on profit", year.taxCredit},
                     {"Loss for the financial year", "Profit for the financial year", -year.loss}};
      for (const auto& result : results) {
        const auto shown = LinesOf(account, result.shown);
        ASSERT_EQ(shown.size(), 1u) << result.shown;
        EXPECT_EQ(AmountOf(shown[0][kFigure]), result.figure) << result.shown;
        EXPECT_TRUE(LinesOf(account, result.notShown).empty()) << result.notShown << " shown as well";
      }
    }
    // The document.
    const std::map<std::string, std::string> facts = Convert(format, format.document);
    ASSERT_FALSE(facts.empty());
    EXPECT_TRUE(boxes->unexpected.empty()) << "the conversion warned: " << Describe(boxes->unexpected.front());
    ExpectLossFiled(format, facts, year, "31032025", false);
    CloseWindow(kContents);
  }

  // The README's steps for the new year: saved, rolled, the approval date keyed. The
  // new year's employees are not keyed: the abbreviated accounts' check warns of them.
  Menu(C::FileSave);
  RollIntoNextYear();
  ASSERT_EQ(app->client.YearCode, "310326");
  boxes->ClearStanding();
  KeyDatabaseText(kApprovalEntry, "10 December 2026");
  ASSERT_FALSE(HasFatalFailure());
  boxes->Always("correct these warnings", "Close ");
  for (const Format& format : kFormats) {
    SCOPED_TRACE(std::string(format.name) + ", the next year");
    OpenFormat(format.name);
    ASSERT_FALSE(HasFatalFailure());
    const std::map<std::string, std::string> facts = Convert(format, format.nextDocument);
    ASSERT_FALSE(facts.empty());
    ExpectLossFiled(format, facts, year, "31032025", true);
    CloseWindow(kContents);
  }
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
