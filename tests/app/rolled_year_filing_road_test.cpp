// The year that Year-end > Next opens, made ready for filing as a user does it: in the
// Database window entry 16, the date the accounts were approved and signed, gets the new
// year's date. No tag is copied: each line of FRS102 tags both years' figures with the
// sign of its own, so last year's profit, a comparative now, needs no other tag than
// 2024's loss had. The new year's FRS 102 document then files every profit and loss
// figure with the sign its print shows, and the new approval date.
// The conversion needs the public FRS 102 release; the road is skipped without it.

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/Text.h"
#include "formatting/LayoutLine.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kApprovalEntry = 16;  // the Database entry: the date the accounts were approved
constexpr int kCurrentFigure = 4, kPreviousFigure = 6;
constexpr int kIxbrlRow = 8;  // the Accounts Options row "iXBRL"
constexpr const char* kApproved = "10 December 2026";

// Costs and charges: the print shows them in brackets, as deductions, and they are
// filed as the positive amounts they are. Every other profit and loss figure is filed
// with the sign it is printed with.
const std::set<std::string> kCharges = {"uk-core:CostSales", "uk-core:DistributionCosts",
                                        "uk-core:AdministrativeExpenses",
                                        "uk-core:InterestPayableSimilarChargesFinanceCosts",
                                        "uk-core:TaxTaxCreditOnProfitOrLossOnOrdinaryActivities"};

// The element a tag names ("uk-core_ProfitLoss" as "uk-core:ProfitLoss").
std::string TagElement(const std::string& tag) {
  const size_t a = tag.find('#');
  if (a == std::string::npos) return {};
  std::string element = tag.substr(a + 1, tag.find('#', a + 1) - a - 1);
  if (const size_t u = element.find('_'); u != std::string::npos) element[u] = ':';
  return element;
}

// A figure as printed: its value in pounds, brackets negative, "-" nothing.
std::optional<long long> PrintedValue(std::string text) {
  text = core::Trim(text);
  if (text.empty() || text == "-") return std::nullopt;
  const bool bracketed = text.front() == '(' && text.back() == ')';
  std::string digits;
  for (char ch : text)
    if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
  if (digits.empty()) return std::nullopt;
  const long long value = std::stoll(digits);
  return bracketed ? -value : value;
}

// The document's monetary facts, by element and context id: the value filed (the
// sign attribute applied; nothing for a zero dash).
struct Fact {
  std::string text;
  bool negative = false;
};

std::multimap<std::pair<std::string, std::string>, Fact> MonetaryFacts(const std::string& document) {
  std::multimap<std::pair<std::string, std::string>, Fact> facts;
  static const std::regex fact("<ix:nonFraction ([^>]*)>([^<]*)</ix:nonFraction>");
  static const std::regex name("name='([^']*)'"), context("contextRef='([^']*)'");
  for (auto it = std::sregex_iterator(document.begin(), document.end(), fact); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[1];
    std::smatch n, c;
    if (!std::regex_search(attributes, n, name) || !std::regex_search(attributes, c, context)) continue;
    facts.insert({{n[1], c[1]}, {(*it)[2], attributes.find("sign='-'") != std::string::npos}});
  }
  return facts;
}

// The id of the document's context for the whole period start..end, without members.
std::string PeriodContext(const std::string& document, const std::string& start, const std::string& end) {
  static const std::regex context("<xbrli:context id=\"([^\"]*)\">([\\s\\S]*?)</xbrli:context>");
  for (auto it = std::sregex_iterator(document.begin(), document.end(), context); it != std::sregex_iterator();
       ++it) {
    const std::string body = (*it)[2];
    if (body.find("<xbrli:segment>") == std::string::npos &&
        body.find("<xbrli:startDate>" + start + "</xbrli:startDate>") != std::string::npos &&
        body.find("<xbrli:endDate>" + end + "</xbrli:endDate>") != std::string::npos)
      return (*it)[1];
  }
  return {};
}

// The text facts of an element, as the document shows them.
std::vector<std::string> TextFacts(const std::string& document, const std::string& element) {
  std::vector<std::string> out;
  const std::regex fact("<ix:nonNumeric [^>]*name='" + element + "'[^>]*>([^<]*)</ix:nonNumeric>");
  for (auto it = std::sregex_iterator(document.begin(), document.end(), fact); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

class RolledYearFiling : public AppRoad {
 protected:
  void SetUp() override {
    AppRoad::SetUp();
    std::string why;
    if (!install.InstallConversion("FRS102", why))
      GTEST_SKIP() << "No conversion databases: " << why;
  }

  // HARBOUR's year saved and rolled into the year to 31 March 2026, the date proposed
  // taken.
  void RollHarbour() {
    StartProgram();
    OpenClient();
    Menu(C::FileSave);
    RollIntoNextYear();
    ASSERT_EQ(app->client.YearCode, "310326");
    boxes->ClearStanding();
  }

  // The FRS102 accounts converted from the page view (F4 > iXBRL); the document's text.
  std::string Convert() {
    OpenFormat("FRS102");
    if (PageViewAt("FBS", "Stocks") == 0) return {};
    Press("{F4}");
    if (app->lists.Window(1).Caption != "Accounts Options") {
      ADD_FAILURE() << "F4 did not show the Accounts Options";
      return {};
    }
    CursorTo(kIxbrlRow);
    Press("{ENTER}");
    Settle(500);
    const std::string document = install.ClientFolder() + "31-03-2026XBRL.html";
    if (!fs::exists(document)) {
      ADD_FAILURE() << "no document 31-03-2026XBRL.html";
      return {};
    }
    return core::ReadWholeFile(document);
  }

  // The tagged figures of FRS102's profit and loss account as its page view prints
  // them: element, column and printed text.
  struct Printed {
    std::string element;
    int column;
    std::string shown;
  };
  std::vector<Printed> ProfitAndLossFigures() {
    std::vector<Printed> out;
    OpenFormat("FRS102");
    const int entry = FindRow(kContents, 1, "FPL(");
    if (PageViewAt("FPL", "Turnover") == 0) return out;
    const int rows = app->lists.Slot(kPages).LastRow();
    for (int row = 1; row <= rows; ++row) {
      const listwin::ListWindowHooks::PageRow r = PageRow(row);
      if (r.contentsIndex != entry) continue;
      formatting::LineCells cells;
      formatting::CellAttrs attrs;
      formatting::SplitLayoutLine(r.lineText, cells, attrs);
      for (int col : {kCurrentFigure, kPreviousFigure}) {
        const TaggedCell cell = SplitTags(cells[static_cast<size_t>(col)]);
        if (cell.tags.size() == 1 && !TagElement(cell.tags[0]).empty())
          out.push_back({TagElement(cell.tags[0]), col, cell.shown});
      }
    }
    CloseWindow(kPages);
    CloseWindow(kContents);
    return out;
  }
};

}  // namespace

TEST_F(RolledYearFiling, TheNewApprovalDateAndEveryFigureFiledAsThePrintShowsWithNoTagCopied) {
  RollHarbour();
  if (HasFatalFailure()) return;

  KeyDatabaseText(kApprovalEntry, kApproved);
  if (HasFatalFailure()) return;
  Menu(C::FileSave);
  EXPECT_EQ(app->client.ChangeMark, " ");

  const std::vector<Printed> printed = ProfitAndLossFigures();
  ASSERT_FALSE(printed.empty()) << "the profit and loss account shows no tagged figure";
  const std::string document = Convert();
  ASSERT_FALSE(document.empty());
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());

  // Every tagged profit and loss figure, both years, filed as printed.
  const std::string current = PeriodContext(document, "2025-04-01", "2026-03-31");
  const std::string previous = PeriodContext(document, "2024-04-01", "2025-03-31");
  ASSERT_FALSE(current.empty() || previous.empty()) << "the document lacks the periods' contexts";
  const auto facts = MonetaryFacts(document);
  int nonZero = 0;
  for (const Printed& figure : printed) {
    const std::string context = figure.column == kCurrentFigure ? current : previous;
    SCOPED_TRACE(figure.element + (figure.column == kCurrentFigure ? " 2026" : " 2025") + " printed \"" +
                 figure.shown + "\"");
    const auto [first, last] = facts.equal_range({figure.element, context});
    ASSERT_EQ(std::distance(first, last), 1) << "filed " << std::distance(first, last) << " times";
    const Fact& fact = first->second;
    const std::optional<long long> shown = PrintedValue(figure.shown);
    const std::optional<long long> filedDigits = PrintedValue(fact.text);
    if (!shown) {
      EXPECT_FALSE(filedDigits) << "filed " << fact.text;
      EXPECT_FALSE(fact.negative);
      continue;
    }
    ++nonZero;
    ASSERT_TRUE(filedDigits) << "filed " << fact.text;
    const long long filed = fact.negative ? -*filedDigits : *filedDigits;
    const long long expected = kCharges.count(figure.element) ? -*shown : *shown;
    EXPECT_EQ(filed, expected) << (fact.negative ? "filed with sign='-'" : "filed without a sign");
  }
  EXPECT_GE(nonZero, 5) << "too few figures to tell";

  // The approval date keyed, nowhere the old one.
  for (const char* element : {"uk-core:DateAuthorisationFinancialStatementsForIssue",
                              "uk-direp:DateSigningDirectorsReport"}) {
    const std::vector<std::string> dates = TextFacts(document, element);
    ASSERT_FALSE(dates.empty()) << element;
    for (const std::string& date : dates) EXPECT_EQ(date, kApproved) << element;
  }
  EXPECT_EQ(document.find("15 December 2025"), std::string::npos) << "the old approval date is filed";
}

}  // namespace apptest
