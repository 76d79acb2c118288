// The README's loss year outside the four-line figures. The taxation note and the profit
// and loss graph name the side the year's figure is on; ABBR's balance sheet refers its
// creditors to the creditors note the overdraft brings. In the loss year's next year, with
// a sale of 150,000 posted, FRS102 formed at thousands leaves the profit and loss
// account's rounding difference on the administrative expenses as a credit: the document
// files every line on the side the page prints it, and its profit and loss account adds
// up from its parts. The README's sentence on the practice database is followed too.

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "AppDriver.h"
#include "core/Files.h"
#include "core/Text.h"
#include "formatting/LayoutLine.h"
#include "schedules/ScheduleList.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kList = schedules::kScheduleListSlot;
constexpr int kEntries = schedules::kScheduleEditorSlot;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kCode = 2, kDr = 3;  // the entries window's code and debit columns
constexpr int kNote = 3, kFigure = 4, kPreviousFigure = 6;
constexpr int kApprovalEntry = 16;

// Costs and the tax: printed in brackets as charges, filed as the positive amounts they
// are; a credit among them is printed without brackets and filed negative.
const std::set<std::string> kCharges = {"uk-core:CostSales", "uk-core:AdministrativeExpenses",
                                        "uk-core:TaxTaxCreditOnProfitOrLossOnOrdinaryActivities"};

class LossYearRoad : public AppRoad {
 protected:
  // The README's loss example: its bank payment keyed anew, found on the row the window's
  // row panel names.
  void KeyTheReadmesPayment() {
    const int shownRow = static_cast<int>(AmountOf(FromReadme("on row ([0-9]+) of \"Bank payments\"")));
    const std::string code = FromReadme("of \"Bank payments\" \\(code ([0-9]+)\\)");
    std::string payment = FromReadme("With the bank payment of ([0-9,.]+) on row");
    std::string keyed = FromReadme("\\(code [0-9]+\\) keyed as ([0-9,.]+[0-9])");
    ASSERT_TRUE(shownRow > 0 && !code.empty() && !payment.empty() && !keyed.empty()) << "no loss example";
    std::erase(payment, ',');
    std::erase(keyed, ',');
    Menu(C::DataScheduleList);
    const int schedule = FindRow(kList, 1, "Bank payments");
    ASSERT_NE(schedule, 0) << "no Bank payments";
    Activate(kList);
    CursorTo(schedule);
    Press("{ENTER}");
    ASSERT_EQ(ActiveSlot(), kEntries);
    // The row as the window's row panel names it, the cursor on it.
    const int row = shownRow + app->lists.Slot(kEntries).SlotFirstRow - 1;
    ASSERT_EQ(core::Trim(Cell(kEntries, row, kCode)), code);
    ASSERT_EQ(core::Trim(Cell(kEntries, row, kDr)), payment);
    CursorTo(row);
    GridRepainted(kEntries);
    ASSERT_EQ(core::Trim(app->lists.Window(kEntries).Panel[1].text), "row " + std::to_string(shownRow))
        << "the README names another row than the panel shows";
    Press("{RIGHT " + std::to_string(kDr - app->lists.Slot(kEntries).SlotCol) + "}");
    boxes->Type("", "{BS 12}" + keyed + "{ENTER}");
    Press("{F2}");
    ASSERT_EQ(core::Trim(Cell(kEntries, row, kDr)), keyed);
  }

  // The cells of the page view's formed line at `row` as printed: field codes (note
  // numbers) worked out, tags cut off, trimmed.
  std::vector<std::string> PrintedCells(int row) {
    const listwin::ListWindowHooks::PageRow r = PageRow(row);
    formatting::FieldCodeContext context;
    context.Contents = &app->formatting.Contents;
    context.ContentsCount = app->formatting.ContentsCount;
    context.DrawnRow = row;
    context.DrawnContentsIndex = r.contentsIndex;
    formatting::LineCells cells;
    formatting::CellAttrs attrs;
    formatting::SplitLayoutLine(r.lineText, cells, attrs, &context);
    std::vector<std::string> shown(cells.size());
    for (size_t n = 1; n < cells.size(); ++n) shown[n] = core::Trim(cells[n].substr(0, cells[n].find(core::kNotSign)));
    return shown;
  }

  // The format open: the formed lines of `layout` as printed, and its graphs' texts
  // (each cell followed by "|").
  Lines LayoutLines(const std::string& layout, std::string* graphs = nullptr) {
    Lines lines;
    const int first = PageViewAt(layout, "");
    if (first == 0) return lines;
    const int entry = PageRow(first).contentsIndex;
    for (int row = first; row <= app->lists.Slot(kPages).LastRow(); ++row) {
      const listwin::ListWindowHooks::PageRow r = PageRow(row);
      if (r.contentsIndex != entry) continue;
      const bool graph = !r.lineText.empty() && r.lineText[0] >= 2 && r.lineText[0] <= 5;
      if (graph && graphs) {
        for (size_t n = 2; n < r.lineText.size(); ++n) *graphs += r.lineText[n] == '\x01' ? '|' : r.lineText[n];
      }
      if (!graph) lines.push_back(PrintedCells(row));
    }
    Activate(kContents);
    return lines;
  }

  // The tagged figures of `layout` in the format open: element, column and the text printed.
  struct Printed {
    std::string element;
    int column;
    std::string shown;
  };
  std::vector<Printed> TaggedFigures(const std::string& layout) {
    std::vector<Printed> out;
    const int first = PageViewAt(layout, "");
    if (first == 0) return out;
    const int entry = PageRow(first).contentsIndex;
    for (int row = first; row <= app->lists.Slot(kPages).LastRow(); ++row) {
      const listwin::ListWindowHooks::PageRow r = PageRow(row);
      if (r.contentsIndex != entry) continue;
      formatting::LineCells cells;
      formatting::CellAttrs attrs;
      formatting::SplitLayoutLine(r.lineText, cells, attrs);
      for (int col : {kFigure, kPreviousFigure}) {
        if (static_cast<size_t>(col) >= cells.size()) continue;
        const TaggedCell cell = SplitTags(cells[static_cast<size_t>(col)]);
        if (cell.tags.size() != 1) continue;
        const std::string& tag = cell.tags[0];
        const size_t a = tag.find('#');
        if (a == std::string::npos) continue;
        std::string element = tag.substr(a + 1, tag.find('#', a + 1) - a - 1);
        if (const size_t u = element.find('_'); u != std::string::npos) element[u] = ':';
        out.push_back({element, col, cell.shown});
      }
    }
    Activate(kContents);
    return out;
  }

  // The format open, converted from its balance sheet's page view: the document's facts.
  std::map<std::string, std::string> Convert(const std::string& balanceSheet, const std::string& document) {
    const std::string path = install.ClientFolder() + document;
    fs::remove(path);
    if (PageViewAt(balanceSheet, "Stocks") == 0) return {};
    ConvertToIxbrl();
    Activate(kContents);
    EXPECT_TRUE(fs::exists(path)) << "no document " << document;
    if (!fs::exists(path)) return {};
    EXPECT_TRUE(PassesSchemaCheck(path)) << "check-ixbrl refuses " << document;
    return NumericFacts(core::ReadWholeFile(path));
  }
};

// The text (column 2) of a line; "(none)" for no line.
std::string TextOf(const std::vector<std::string>& cells) { return cells.size() > 2 ? cells[2] : "(none)"; }

// The first line of `lines` whose text (column 2) begins with `start`; empty when none.
std::vector<std::string> LineStarting(const Lines& lines, const std::string& start) {
  for (const std::vector<std::string>& cells : lines)
    if (cells.size() > kPreviousFigure && cells[2].rfind(start, 0) == 0) return cells;
  return {};
}

}  // namespace

TEST_F(LossYearRoad, TheTaxNoteTheGraphAndTheCreditorsReferenceFollowTheLossYear) {
  const double taxCredit = AmountOf(FromReadme("a tax credit of ([0-9,]+)"));
  ASSERT_GT(taxCredit, 0) << "the README quotes no tax credit";
  ExpectReadmeSays("the taxation note speaks of the tax \"on the loss for the year\" for a credit, and the profit and "
                   "loss graph captions its third bar \"Loss before tax\" below nil");
  StartProgram();
  OpenClient();

  // The year as shipped, a profit.
  OpenFormat("FRS102");
  ASSERT_FALSE(HasFatalFailure());
  std::string graph;
  Lines note = LayoutLines("TAX");
  LayoutLines("FPL", &graph);
  EXPECT_EQ(TextOf(LineStarting(note, "UK corporation tax on the")), "UK corporation tax on the profit for the year");
  EXPECT_NE(graph.find("|Profit before tax|"), std::string::npos) << graph;
  CloseWindow(kContents);

  ASSERT_NO_FATAL_FAILURE(KeyTheReadmesPayment());
  OpenFormat("FRS102");
  ASSERT_FALSE(HasFatalFailure());
  graph.clear();
  note = LayoutLines("TAX");
  LayoutLines("FPL", &graph);
  const std::vector<std::string> tax = LineStarting(note, "UK corporation tax on the");
  ASSERT_FALSE(tax.empty()) << "no taxation note";
  EXPECT_EQ(tax[2], "UK corporation tax on the loss for the year");
  EXPECT_EQ(AmountOf(tax[kFigure]), -taxCredit);
  EXPECT_NE(graph.find("|Loss before tax|"), std::string::npos) << graph;
  EXPECT_EQ(graph.find("Profit before tax"), std::string::npos) << graph;
  CloseWindow(kContents);

  // ABBR: the creditors line names the creditors note the overdraft brings.
  OpenFormat("ABBR");
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> creditors =
      LineStarting(LayoutLines("ABS"), "Creditors: amounts falling due within one year");
  ASSERT_FALSE(creditors.empty());
  const Lines creditorsNote = LayoutLines("ACREDITS");
  ASSERT_FALSE(creditorsNote.empty()) << "no creditors note";
  const std::string heading = creditorsNote.front()[2];
  ASSERT_NE(heading.find(" Creditors"), std::string::npos) << heading;
  const std::string number = heading.substr(0, heading.find(' '));
  EXPECT_FALSE(number.empty());
  EXPECT_EQ(creditors[kNote], number) << "the balance sheet's creditors refer to no creditors note";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

TEST_F(LossYearRoad, TheNextYearAtThousandsFilesEachLineOnItsPrintedSideAndAddsUp) {
  std::string why;
  if (!install.InstallConversion("FRS102", why)) GTEST_SKIP() << "No conversion databases: " << why;
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(KeyTheReadmesPayment());
  Menu(C::FileSave);
  RollIntoNextYear();
  ASSERT_EQ(app->client.YearCode, "310326");
  boxes->ClearStanding();
  KeyDatabaseText(kApprovalEntry, "10 December 2026");
  ASSERT_FALSE(HasFatalFailure());

  // A sale of 150,000 posted from the sales ledger's month JAN26: the debtors up, the
  // sales (code 1) credited.
  core::WriteFileAtomically(install.ClientFolder() + "JAN26S", LedgerPostingFile({{340, -150000}, {1, 150000}}));
  Menu(C::DataScheduleList);
  const int heading = FindRow(kList, 1, "Sales Ledger");
  ASSERT_NE(heading, 0) << "no Sales Ledger heading";
  Activate(kList);
  CursorTo(heading + 1);
  boxes->Type("Sales Ledger Period (MthYr)", "{HOME}+{END}JAN26{ENTER}");
  Press("{INSERT}");
  ASSERT_EQ(boxes->Pending(), 0u) << "no month was asked";
  ASSERT_DOUBLE_EQ(app->client.TbFigures.At(1, 1), -150000) << "the sale is not posted";

  OpenFormat("FRS102");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(FormAgainInThousands());
  const std::vector<Printed> printed = TaggedFigures("FPL");
  ASSERT_FALSE(printed.empty());
  const std::map<std::string, std::string> facts = Convert("FBS", "31-03-2026XBRL.html");
  ASSERT_FALSE(facts.empty());

  // Each tagged figure is filed on the side printed: a charge's brackets as a positive
  // amount, a credit among the charges and every other figure with the printed sign.
  std::map<std::pair<std::string, int>, double> page, filed;
  for (const Printed& p : printed) {
    const std::string context = p.column == kFigure ? "FY31032026" : "FY31032025";
    const auto fact = facts.find(p.element + " " + context);
    const double shown = AmountOf(p.shown);
    page[{p.element, p.column}] = shown;
    if (fact == facts.end()) {
      EXPECT_EQ(shown, 0) << p.element << " " << context << " printed " << p.shown << " and not filed";
      continue;
    }
    const double value = AmountOf(fact->second);
    filed[{p.element, p.column}] = value;
    EXPECT_EQ(value, kCharges.count(p.element) ? -shown : shown)
        << p.element << " " << context << ": printed " << p.shown << ", filed " << fact->second;
  }
  // The difference lands on the administrative expenses as a credit, as the issue found it.
  EXPECT_GT((page[{"uk-core:AdministrativeExpenses", kFigure}]), 0) << "no credit among the expenses";

  // The profit and loss account adds up, printed and filed, in both years.
  for (int col : {kFigure, kPreviousFigure}) {
    SCOPED_TRACE(col == kFigure ? "the year" : "the comparatives");
    const auto at = [&](std::map<std::pair<std::string, int>, double>& m, const char* element) {
      return m[{std::string("uk-core:") + element, col}];
    };
    EXPECT_EQ(at(page, "GrossProfitLoss"), at(page, "TurnoverRevenue") + at(page, "CostSales"));
    EXPECT_EQ(at(page, "ProfitLossOnOrdinaryActivitiesBeforeTax"),
              at(page, "GrossProfitLoss") + at(page, "AdministrativeExpenses") +
                  at(page, "OtherInterestReceivableSimilarIncomeFinanceIncome"));
    EXPECT_EQ(at(filed, "GrossProfitLoss"), at(filed, "TurnoverRevenue") - at(filed, "CostSales"));
    EXPECT_EQ(at(filed, "ProfitLossOnOrdinaryActivitiesBeforeTax"),
              at(filed, "GrossProfitLoss") - at(filed, "AdministrativeExpenses") +
                  at(filed, "OtherInterestReceivableSimilarIncomeFinanceIncome"));
    EXPECT_EQ(at(filed, "ProfitLoss"),
              at(filed, "ProfitLossOnOrdinaryActivitiesBeforeTax") -
                  at(filed, "TaxTaxCreditOnProfitOrLossOnOrdinaryActivities"));
  }
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// The practice database is read from the folder the registry's "DataPath" names, never
// from the program folder; without "DataPath" none is opened and the start says nothing.
TEST_F(AppRoad, ThePracticeDatabaseIsReadFromDataPathAlone) {
  ExpectReadmeSays("The practice database is \"Hesperline.sqlite\" in the folder the registry's \"DataPath\" names "
                   "(`[RV+/Controls]` of `registry.ini`), not the program folder");
  ExpectReadmeSays("Without \"DataPath\" no practice database is opened and the start says nothing of it");
  const auto makeDatabase = [](const std::string& path) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (32);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  };
  ASSERT_NO_FATAL_FAILURE(makeDatabase(install.programFolder + "Hesperline.sqlite"));
  StartProgram();
  EXPECT_FALSE(app->practiceDb.IsOpen()) << "opened from the program folder";
  EXPECT_EQ(app->practiceDb.Folder(), "");
  EXPECT_TRUE(boxes->seen.empty()) << Describe(boxes->seen.front());
  app->Close();
  app.reset();

  const std::string folder = install.folder.Root() + "practice/";
  ASSERT_TRUE(fs::create_directory(folder));
  ASSERT_NO_FATAL_FAILURE(makeDatabase(folder + "Hesperline.sqlite"));
  std::ofstream(install.configFolder + "registry.ini") << "[RV+/Controls]\nDataPath=" << folder << "\n";
  StartProgram();
  EXPECT_TRUE(app->practiceDb.IsOpen()) << app->practiceDb.LastError();
  EXPECT_EQ(app->practiceDb.Folder(), folder);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
