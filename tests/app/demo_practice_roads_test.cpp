// The shipped demo as a small practice uses it: a new schedule of every type that has
// control codes is made with the codes the settings propose; minimum tagging shows the
// demo's minimum set in the FRS 102 tree, and the search still finds the rest; with pence
// in the figures, the balance sheets of both formats balance in a period and in a
// management session, on the page and in the filed document; in that period the bank's
// overdraft and the creditors in debit stand on their own sides, printed and filed there,
// while the year prints and files as it did before the balance sheets were so laid out.
// The documents and the tree need the public releases their databases are imported from;
// without them those checks are skipped, naming the release.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

#include "AppDriver.h"
#include "PdfPrint.h"
#include "core/Encoding.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "formatting/LayoutLine.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kList = schedules::kScheduleListSlot;
constexpr int kEntries = schedules::kScheduleEditorSlot;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kPeriodColumn = 3;  // the List of Data Schedules' period column
constexpr int kDr = 3;            // the entries window's debit column
constexpr int kFigure = 4;        // a layout's current-year figure column
constexpr int kPreviousFigure = 6;

// A tagged format's balance sheet: its layout, the labels of its two totals, the
// document the conversion writes and the elements the two totals are filed as.
struct BalanceSheet {
  const char* format;
  const char* layout;
  const char* document;
  const char* netAssets;
  const char* funds;
};
const BalanceSheet kBalanceSheets[] = {
    {"ABBR", "ABS", "31-03-2025ABBR.html", "uk-gaap:NetAssetsLiabilitiesIncludingPensionAssetLiability",
     "uk-gaap:ShareholderFunds"},
    {"FRS102", "FBS", "31-03-2025XBRL.html", "uk-core:NetAssetsLiabilities", "uk-core:Equity"},
};

// Where a tagged format's balance sheet puts each side: its layouts and the elements it
// files, and the note that analyses its creditors (none in the abbreviated accounts,
// whose creditors note shows only the overdraft within the creditors).
struct Sides {
  const BalanceSheet& sheet;
  const char* creditorsNote;
  bool warnsOfEmployees;  // the conversion's check warns that a period has no number of employees
  const char *fixedAssets, *stocks, *debtors, *cash, *currentAssets, *creditors, *netCurrentAssets, *overdraft;
};
const Sides kSides[] = {
    {kBalanceSheets[1], "FCREDITS", false, "uk-core:PropertyPlantEquipment", "uk-core:TotalInventories",
     "uk-core:Debtors", "uk-core:CashBankOnHand", "uk-core:CurrentAssets", "uk-core:Creditors",
     "uk-core:NetCurrentAssetsLiabilities", "uk-core:BankBorrowingsOverdrafts"},
    {kBalanceSheets[0], nullptr, true, "uk-gaap:TangibleFixedAssets", "uk-gaap:StocksInventory", "uk-gaap:Debtors",
     "uk-gaap:CashBankInHand", "uk-gaap:CurrentAssets", "uk-gaap:CreditorsDueWithinOneYear",
     "uk-gaap:NetCurrentAssetsLiabilities", "uk-gaap:BankBorrowingsOverdrafts"},
};

// The current-year figure of the line labelled `label` (the whole text of column 2; an
// empty label: the last unlabelled figure line, a note's total); 0 when no line shows it.
double FigureOf(const Lines& lines, const std::string& label) {
  double figure = 0;
  for (const std::vector<std::string>& cells : lines) {
    if (cells.size() <= 4 || cells[2] != label || cells[4].empty() || cells[4] == "--" || cells[4] == "=") continue;
    figure = AmountOf(cells[4]);
    if (!label.empty()) break;
  }
  return figure;
}

// The balance sheet's current assets: the unlabelled figure line after the stocks.
double CurrentAssetsTotal(const Lines& lines) {
  bool stocks = false;
  for (const std::vector<std::string>& cells : lines) {
    if (cells.size() <= 4) continue;
    if (cells[2] == "Stocks") stocks = true;
    if (stocks && cells[2].empty() && !cells[4].empty() && cells[4] != "--") return AmountOf(cells[4]);
  }
  ADD_FAILURE() << "no current assets total";
  return 0;
}

}  // namespace

class DemoPracticeRoad : public AppRoad {
 protected:
  // The format open in the Format Contents converted to iXBRL from its page view: the
  // document's numeric facts.
  std::map<std::string, std::string> FiledFacts(const BalanceSheet& sheet) {
    const std::string path = install.ClientFolder() + sheet.document;
    fs::remove(path);
    if (PageViewAt(sheet.layout, "Net assets") == 0) return {};
    Press("{F4}");
    EXPECT_EQ(app->lists.Window(1).Caption, "Accounts Options");
    ConvertToIxbrl();
    EXPECT_TRUE(fs::exists(path)) << "no document " << sheet.document;
    Activate(kContents);
    return fs::exists(path) ? NumericFacts(core::ReadWholeFile(path)) : std::map<std::string, std::string>{};
  }

  // Each tagged format's balance sheet formed: net assets equal shareholders' funds in
  // both figure columns on the page, and in every context of the filed document.
  void ExpectBalanceSheetsBalance(const std::string& when) {
    for (const BalanceSheet& sheet : kBalanceSheets) {
      SCOPED_TRACE(when + ", " + sheet.format);
      OpenFormat(sheet.format);
      for (int col : {kFigure, kPreviousFigure}) {
        const std::string netAssets = Figure(sheet.layout, "Net assets", col);
        EXPECT_FALSE(netAssets.empty()) << "column " << col;
        EXPECT_EQ(netAssets, Figure(sheet.layout, "Shareholders' funds", col))
            << "net assets against shareholders' funds, column " << col;
      }
      std::string why;
      if (!install.InstallConversion(sheet.format, why)) {
        std::cout << "The filed document of " << sheet.format << " is not checked: " << why << "\n";
        continue;
      }
      // The period's figures leave out what only the whole year holds (the average
      // number of employees): the conversion's check warns of it, which is the period's
      // to mend, not the balance sheet's. The Warnings window is closed.
      boxes->Always("correct these warnings", "Close ");
      const std::map<std::string, std::string> facts = FiledFacts(sheet);
      int compared = 0;
      for (const auto& [key, value] : facts) {
        if (key.rfind(std::string(sheet.netAssets) + " ", 0) != 0) continue;
        const std::string context = key.substr(key.find(' ') + 1);
        const auto funds = facts.find(std::string(sheet.funds) + " " + context);
        ASSERT_NE(funds, facts.end()) << "no shareholders' funds in " << context;
        EXPECT_EQ(value, funds->second) << "net assets against shareholders' funds in " << context;
        ++compared;
      }
      EXPECT_EQ(compared, 2) << "net assets of both columns filed";
    }
  }

  // The format open: the formed lines of the layout `layout`, as its page view shows them.
  Lines LayoutLines(const std::string& layout) {
    Lines lines;
    const int first = PageViewAt(layout, "");
    if (first == 0) return lines;
    const int entry = PageRow(first).contentsIndex;
    const int rows = app->lists.Slot(kPages).LastRow();
    for (int row = first; row <= rows; ++row)
      if (PageRow(row).contentsIndex == entry) lines.push_back(ShownCells(row));
    Activate(kContents);
    return lines;
  }

  // The format open, its accounts printed whole (Print all pages from the Accounts
  // Options of the page view of `layout`) to a PDF file: the text of the print.
  std::string PrintedAccounts(const std::string& format, const std::string& layout) {
    if (PageViewAt(layout, "") == 0) return {};
    const std::string pdf = PrintAllPagesToPdf(format);
    const std::string text = PdfText(pdf);
    EXPECT_FALSE(text.empty()) << "no print of " << format;
    Activate(kContents);
    return text;
  }

  static std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
      if (ch >= 0x20 && ch < 0x7f && ch != '\\') {
        out += static_cast<char>(ch);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", ch);
        out += hex;
      }
    }
    return out;
  }

  // The facts of an iXBRL document, one a line in the document's order: the element, its
  // context, the attributes that say how it is filed (sign, scale, decimals, format,
  // unit) and its value as written, markup cut out.
  static std::string DocumentFacts(const std::string& document) {
    static const std::regex fact("<ix:(nonFraction|nonNumeric)([^>]*)>([\\s\\S]*?)</ix:\\1>");
    static const std::regex attribute("(name|contextRef|sign|scale|decimals|format|unitRef)='([^']*)'");
    static const std::regex markup("<[^>]*>");
    std::string out;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), fact); it != std::sregex_iterator(); ++it) {
      const std::string attributes = (*it)[2];
      std::map<std::string, std::string> named;
      for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute); a != std::sregex_iterator();
           ++a)
        named[(*a)[1]] = (*a)[2];
      std::string line = (*it)[1].str();
      for (const auto& [key, value] : named) line += " " + key + "=" + value;
      out += Escaped(line + " : " + std::regex_replace((*it)[3].str(), markup, "")) + "\n";
    }
    return out;
  }

  // The year's documents of the demo's formats: each format's accounts as printed and,
  // for the tagged ones, the facts of the document its conversion writes.
  std::string YearDocuments() {
    std::string out;
    const struct {
      const char* format;
      const char* first;  // the format's first layout
      const BalanceSheet* sheet;
    } formats[] = {{"ACCTS", "COVER", nullptr}, {"FRS102", "XBRLFRS", &kBalanceSheets[1]},
                   {"ABBR", "XBRL", &kBalanceSheets[0]}};
    for (const auto& f : formats) {
      OpenFormat(f.format);
      if (HasFatalFailure()) return out;
      out += std::string("== ") + f.format + " printed\n" + PrintedAccounts(f.format, f.first);
      if (f.sheet == nullptr) continue;
      std::string why;
      if (!install.InstallConversion(f.format, why)) {
        ADD_FAILURE() << why;
        continue;
      }
      const std::string path = install.ClientFolder() + f.sheet->document;
      FiledFacts(*f.sheet);
      out += std::string("== ") + f.format + " filed\n";
      if (fs::exists(path)) out += DocumentFacts(core::ReadWholeFile(path));
    }
    return out;
  }

  // Bank payments opened from the List of Data Schedules, September's VAT return
  // (5264.80) keyed as 250.49: pence in the figures, the bank control keeping the
  // schedule balanced.
  void KeyPenceIntoBankPayments() {
    Menu(C::DataScheduleList);
    const int schedule = FindRow(kList, 1, "Bank payments");
    ASSERT_NE(schedule, 0) << "no Bank payments";
    Activate(kList);
    CursorTo(schedule);
    Press("{ENTER}");
    ASSERT_EQ(ActiveSlot(), kEntries);
    const int row = FindRow(kEntries, kDr, "5264.80");
    ASSERT_NE(row, 0) << "no VAT return of 5264.80";
    CursorTo(row);
    Press("{RIGHT " + std::to_string(kDr - app->lists.Slot(kEntries).SlotCol) + "}");
    boxes->Type("", "{BS 12}250.49{ENTER}");
    Press("{F2}");
    ASSERT_EQ(core::Trim(Cell(kEntries, row, kDr)), "250.49");
    ASSERT_EQ(app->client.ChangeMark, "*");
  }

  // The schedule `name` given period `period` in the List of Data Schedules' period
  // column (F2 there).
  void SetSchedulePeriod(const std::string& name, int period) {
    Menu(C::DataScheduleList);
    Activate(kList);
    const int row = FindRow(kList, 1, name);
    ASSERT_NE(row, 0) << "no " << name;
    CursorTo(row);
    const int col = app->lists.Slot(kList).SlotCol;
    if (col != kPeriodColumn)
      Press(std::string(col < kPeriodColumn ? "{RIGHT " : "{LEFT ") + std::to_string(std::abs(kPeriodColumn - col)) +
            "}");
    ASSERT_EQ(app->lists.Slot(kList).SlotCol, kPeriodColumn);
    boxes->Type("Enter Period number", "{BS 3}" + std::to_string(period) + "{ENTER}");
    Press("{F2}");
    ASSERT_EQ(core::Trim(Cell(kList, row, kPeriodColumn)), std::to_string(period));
  }

  // Period 1 with pence in the figures: September's VAT return keyed as 250.49 in Bank
  // payments, Sales invoices and Bank payments given period 1, and File > Period, period 1.
  void ChoosePeriodOneWithPence() {
    ASSERT_NO_FATAL_FAILURE(KeyPenceIntoBankPayments());
    ASSERT_NO_FATAL_FAILURE(SetSchedulePeriod("Sales invoices", 1));
    ASSERT_NO_FATAL_FAILURE(SetSchedulePeriod("Bank payments", 1));
    boxes->Type("Set Year or Period", "{RIGHT}{ENTER}");
    boxes->Type("Enter Period number", "1{ENTER}");
    Menu(C::FilePeriod);
    ASSERT_EQ(boxes->Pending(), 0u);
    ASSERT_EQ(app->client.CurrentPeriod, 1);
  }

  // The first record of schedule `index`'s slice in Entries.
  int SliceStart(int index) {
    int offset = 0;
    for (int i = 1; i < index; ++i) offset += app->client.Tables.Schedules[static_cast<size_t>(i)].EntryCount;
    return offset + 1;
  }

  // The directory index of the schedule of type letter `letter` and number `number`; 0 none.
  int ScheduleIndex(char letter, int number) {
    const auto& t = app->client.Tables;
    for (int i = 1; i <= t.ScheduleCount; ++i)
      if (t.Schedules[static_cast<size_t>(i)].TypeLetter == letter && t.Schedules[static_cast<size_t>(i)].Number == number)
        return i;
    return 0;
  }
};

// Insert on each schedule type the demo offers with control codes, the number proposed
// taken and Enter at both control-code prompts: the schedule is made with the proposed
// codes and its entries window opens, each prompt asked once.
TEST_F(DemoPracticeRoad, ANewScheduleOfEachTypeIsMadeWithItsProposedControlCodes) {
  struct Kind {
    char letter;
    const char* beside;  // an existing schedule of the type, where Insert is pressed
    int vat, total;      // the codes the demo settings propose
  };
  const Kind kinds[] = {{'D', "Sales invoices", 410, 340},   {'E', "Bank receipts", 410, 360},
                        {'F', "Cash sales", 410, 365},       {'G', "Purchase invoices", 410, 400},
                        {'H', "Bank payments", 410, 360},    {'I', "Petty cash", 410, 365}};
  StartProgram();
  OpenClient();
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.beside);
    const size_t mark = boxes->seen.size();
    Activate(kList);
    const int row = FindRow(kList, 1, kind.beside);
    ASSERT_NE(row, 0);
    CursorTo(row);
    boxes->Type("New Data Schedule Number", "{ENTER}");
    boxes->Type("VAT-column control code", "{ENTER}");
    boxes->Type("Total-column control code", "{ENTER}");
    Press("{INSERT}");
    Settle(100);
    const std::vector<std::string> asked = boxes->TextsSince(mark);
    EXPECT_EQ(asked.size(), 3u) << ::testing::PrintToString(asked);
    EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
    boxes->unexpected.clear();
    ASSERT_EQ(boxes->Pending(), 0u);
    const int index = ScheduleIndex(kind.letter, 2);
    ASSERT_NE(index, 0) << "no new schedule " << kind.letter << "2";
    ASSERT_EQ(app->client.Tables.Schedules[static_cast<size_t>(index)].EntryCount, 2);
    const int first = SliceStart(index);
    EXPECT_EQ(app->client.Tables.Entries[static_cast<size_t>(first)].Code, kind.vat);
    EXPECT_EQ(app->client.Tables.Entries[static_cast<size_t>(first) + 1].Code, kind.total);
    EXPECT_TRUE(IsOpen(kEntries)) << "no entries window";
    EXPECT_EQ(ActiveSlot(), kEntries);
  }
}

// Minimum tagging switched on from ABBR's Tag detail menu: FRS102's tree window shows the
// demo's minimum set (the elements the demo tags and the common statutory items, with
// their headings) and nothing else; its search still finds an element outside it.
TEST_F(DemoPracticeRoad, MinimumTaggingShowsTheMinimumSetAndTheSearchFindsTheRest) {
  std::string why;
  if (!install.InstallTaxonomy(why)) GTEST_SKIP() << "No FRS 102 tree: " << why;
  StartProgram();
  OpenClient();

  // The labels of the lines the import marked, read from the tree file it wrote.
  std::set<std::string> marked, unmarked;
  {
    const std::string text = core::ReadWholeFile(install.programFolder + "TreeViewFRS102.csv");
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> f;
      for (size_t at = 0;;) {
        const size_t bar = line.find('|', at);
        f.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
      if (f.size() >= 8) (f[7].empty() ? unmarked : marked).insert(core::Cp1252ToUtf8(f[3]));
      start = end + 1;
    }
  }
  ASSERT_FALSE(marked.empty()) << "the import marked no line of the minimum set";

  // Tag detail > Minimum tagging: Yes, on a tagged figure of ABBR's balance sheet.
  OpenFormat("ABBR");
  const int entry = FindRow(kContents, 1, "ABS(");
  ASSERT_NE(entry, 0);
  CursorTo(entry);
  Press("{F9}");
  ASSERT_TRUE(IsOpen(kEditor));
  int row = 0;
  for (int r = 1; r <= app->lists.Slot(kEditor).LastRow() && row == 0; ++r) {
    listwin::KeptContract kept(app->lists);
    if (app->layoutEditing.CellText(app->lists, r, kFigure).find("uk-gaap_TangibleFixedAssets") != std::string::npos)
      row = r;
  }
  ASSERT_NE(row, 0) << "no tagged figure";
  CursorTo(row);
  Press("{RIGHT " + std::to_string(kFigure - app->lists.Slot(kEditor).SlotCol) + "}");
  RightClickCursorRow(kEditor, kFigure);
  ASSERT_TRUE(app->tagLabsForm.isVisible()) << "no Tag detail window";
  QAction* yes = app->tagLabsForm.mopM[0];
  ASSERT_TRUE(yes && yes->isEnabled()) << "no Minimum tagging: Yes";
  yes->trigger();
  Settle();
  ASSERT_EQ(app->client.Settings.MinimumTagging, 0);
  app->tagLabsForm.close();
  Settle();

  int figureRow = 0;
  tagging::TreeWindowForm* tree = OpenTurnoverInFrs102Tree(kFigure, figureRow, why);
  ASSERT_NE(tree, nullptr) << why;
  QTreeWidget* elements = tree->findChildren<QTreeWidget*>().value(0);
  ASSERT_NE(elements, nullptr);
  std::set<std::string> shown;
  int nodes = 0;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    ++nodes;
    shown.insert(item->text(0).toStdString());
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < elements->topLevelItemCount(); ++i) walk(elements->topLevelItem(i));
  ASSERT_GT(nodes, 0) << "an empty tree";
  for (const std::string& label : shown) EXPECT_EQ(marked.count(label), 1u) << label << " is not in the minimum set";
  for (const char* label : {"Turnover / revenue", "Net assets (liabilities)", "Average number of employees during the period",
                            "Name of entity officer", "Trade debtors / trade receivables", "Income statement [heading]",
                            "Balance sheet / Statement of financial position [heading]"})
    EXPECT_EQ(shown.count(label), 1u) << label << " is not shown";
  const std::string outside = "Number of shares issued and fully paid";
  ASSERT_EQ(marked.count(outside), 0u);
  EXPECT_EQ(shown.count(outside), 0u);

  // The search reads the whole tree file: the element outside the minimum set is found.
  QLineEdit* search = tree->findChild<QLineEdit*>();
  QPushButton* find = nullptr;
  for (QPushButton* b : tree->findChildren<QPushButton*>())
    if (b->text() == "Search") find = b;
  ASSERT_TRUE(search && find);
  search->setText(QString::fromStdString(outside));
  find->click();
  Settle();
  QTreeWidget* hits = tree->findChildren<QTreeWidget*>().value(2);
  ASSERT_NE(hits, nullptr);
  bool found = false;
  for (int i = 0; i < hits->topLevelItemCount(); ++i)
    found = found || hits->topLevelItem(i)->text(1) == "core_NumberSharesIssuedFullyPaid";
  EXPECT_TRUE(found) << "the search does not find an element outside the minimum set";
}

// With pence keyed into Bank payments, Sales invoices and Bank payments put in period 1
// and File > Period > Period(some-schedules) > 1: the balance sheets balance.
TEST_F(DemoPracticeRoad, APeriodWithPenceBalancesOnThePageAndInTheFiledDocument) {
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(ChoosePeriodOneWithPence());
  // The rounding codes name their receiving codes in the period's column too.
  EXPECT_EQ(core::TbValue(app->client.TbFigures, 996, 1), 155);
  EXPECT_EQ(core::TbValue(app->client.TbFigures, 997, 1), 430);
  ExpectBalanceSheetsBalance("period 1");
}

// The README's period 1 with pence, on its own steps: the bank is overdrawn and a
// creditor code stands in debit. Laid out by the side of each code's balance, both tagged
// formats print the overdraft among the creditors and file it there as bank borrowings
// and overdrafts due within one year, a positive amount, with no tag changed; cash at
// bank and in hand holds only the petty cash; on the page and in the document, current assets, creditors, net
// current assets and net assets are each the sum of their parts; nothing negative is
// filed where no negative is allowed, and the document passes the schema check with no
// conversion warning but the period's missing number of employees.
TEST_F(DemoPracticeRoad, APeriodsOverdraftIsPrintedAndFiledAmongTheCreditors) {
  ExpectReadmeSays("with the bank payment of 5,264.80 (the VAT return of 7 September 2024) keyed as 250.49, "
                   "\"Sales invoices\" and \"Bank payments\" given period 1 (F2 in the period column of the List "
                   "of Data Schedules) and period 1 chosen (File > Period)");
  ExpectReadmeSays("a \"+\" at the start of a line's text (column 2 of the layout) counts only the debit balance "
                   "of each of the line's codes, a \"-\" only their credit balance");
  ExpectReadmeSays("A practice lays out its own formats the same way");
  ExpectReadmeSays("The reverse sign is only for an element that allows a negative value, such as a profit or "
                   "loss, net current assets or liabilities, or a reserve");
  const double overdraft = AmountOf(FromReadme("a bank overdraft of ([0-9,]+)"));
  const double creditorInDebit = AmountOf(FromReadme("other debtors of ([0-9,]+)"));
  const double pettyCash = AmountOf(FromReadme("the petty cash of ([0-9,]+)"));
  ASSERT_GT(pettyCash, 0) << "the README quotes no petty cash";
  ASSERT_GT(overdraft, 0) << "the README quotes no overdraft";
  ASSERT_GT(creditorInDebit, 0) << "the README quotes no creditor in debit";

  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(ChoosePeriodOneWithPence());
  for (const Sides& sides : kSides) {
    SCOPED_TRACE(sides.sheet.format);
    OpenFormat(sides.sheet.format);
    if (HasFatalFailure()) return;

    // The page: the overdraft among the creditors, the petty cash alone as cash, every
    // total the sum of its lines.
    const Lines sheet = LayoutLines(sides.sheet.layout);
    const auto figure = [&sheet](const std::string& label) { return FigureOf(sheet, label); };
    EXPECT_EQ(figure("Cash at bank and in hand"), pettyCash) << "the bank's balance is not left out of the cash";
    const double currentAssets = figure("Stocks") + figure("Debtors") + figure("Cash at bank and in hand");
    EXPECT_EQ(CurrentAssetsTotal(sheet), currentAssets);
    const double creditors = figure("Creditors: amounts falling due within one year");
    EXPECT_LE(creditors, -overdraft) << "the overdraft is not among the creditors";
    EXPECT_EQ(figure("Net current assets"), currentAssets + creditors);
    EXPECT_EQ(figure("Net assets"), figure("Tangible assets") + currentAssets + creditors);
    EXPECT_EQ(figure("Net assets"), figure("Shareholders' funds"));
    if (sides.creditorsNote != nullptr) {
      // The notes: the creditors note lists the overdraft and adds up to the balance
      // sheet's creditors; the debtors note shows the creditor in debit.
      const Lines note = LayoutLines(sides.creditorsNote);
      EXPECT_EQ(FigureOf(note, "Bank overdraft"), overdraft);
      double lines = 0;
      for (const char* label : {"Bank overdraft", "Trade creditors", "Taxation and social security", "Accruals",
                                "Corporation tax", "Other creditors"})
        lines += FigureOf(note, label);
      EXPECT_EQ(FigureOf(note, ""), lines) << "the creditors note's total";
      EXPECT_EQ(lines, -creditors) << "the creditors note against the balance sheet";
      const Lines debtors = LayoutLines("DEBTORS");
      EXPECT_EQ(FigureOf(debtors, "Other debtors"), creditorInDebit);
      EXPECT_EQ(FigureOf(debtors, ""), figure("Debtors")) << "the debtors note against the balance sheet";
    } else {
      // The abbreviated accounts show the overdraft as the part of the creditors it is,
      // in their creditors note, not in the balance sheet's column that adds up.
      EXPECT_EQ(figure("Bank overdraft included in creditors"), 0) << "the overdraft is in the balance sheet's column";
      EXPECT_EQ(FigureOf(LayoutLines("ACREDITS"), "Bank overdraft"), overdraft);
    }

    // The document: the same figures, the overdraft as bank borrowings and overdrafts
    // within one year, positive.
    std::string why;
    if (!install.InstallConversion(sides.sheet.format, why)) {
      std::cout << "The filed document of " << sides.sheet.format << " is not checked: " << why << "\n";
      continue;
    }
    // A period holds no average number of employees, the whole year's figure: the
    // UK-GAAP check warns of that, and of nothing else.
    std::vector<std::string> issues;
    if (sides.warnsOfEmployees)
      boxes->Then("correct these warnings", [&issues](QWidget& window) {
        if (auto* table = window.findChild<QTableWidget*>())
          for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)) issues.push_back(table->item(row, 0)->text().toStdString());
        for (QPushButton* button : window.findChildren<QPushButton*>())
          if (button->text() == "Close ") button->click();
      });
    const std::map<std::string, std::string> facts = FiledFacts(sides.sheet);
    ASSERT_FALSE(facts.empty());
    EXPECT_EQ(boxes->Pending(), 0u) << "no warning of the period's employees";
    for (const std::string& issue : issues)
      EXPECT_NE(issue.find("AverageNumberEmployees"), std::string::npos) << "the conversion warned: " << issue;
    EXPECT_TRUE(boxes->unexpected.empty()) << "the conversion warned: " << Describe(boxes->unexpected.front());
    EXPECT_TRUE(PassesSchemaCheck(install.ClientFolder() + sides.sheet.document)) << "check-ixbrl refuses it";
    const auto filed = [&facts](const char* element) {
      const std::string value = FiledForTheYear(facts, element, "31032024");
      EXPECT_NE(value, "(several)") << element;
      return value == "(none)" ? 0.0 : AmountOf(value);
    };
    EXPECT_EQ(filed(sides.overdraft), overdraft) << "the overdraft is not filed as bank borrowings";
    EXPECT_EQ(filed(sides.cash), pettyCash);
    const double filedCurrent = filed(sides.stocks) + filed(sides.debtors) + filed(sides.cash);
    EXPECT_EQ(filed(sides.currentAssets), filedCurrent);
    EXPECT_EQ(filed(sides.currentAssets), currentAssets);
    EXPECT_EQ(filed(sides.creditors), -creditors);
    EXPECT_GE(filed(sides.creditors), filed(sides.overdraft));
    EXPECT_EQ(filed(sides.netCurrentAssets), filedCurrent - filed(sides.creditors));
    EXPECT_EQ(filed(sides.sheet.netAssets), filed(sides.fixedAssets) + filed(sides.netCurrentAssets));
    // Elements that allow no negative value carry none, in either year.
    for (const char* element : {sides.cash, sides.debtors, sides.creditors, sides.overdraft, sides.currentAssets})
      for (const auto& [key, value] : facts)
        if (key.rfind(std::string(element) + " ", 0) == 0) {
          EXPECT_GE(AmountOf(value), 0) << key << " " << value;
        }
  }
}

// The year, where no code's balance changes side: each format's printed accounts and the
// facts of each tagged format's document are those of before the balance sheets were laid
// out by the side of each code's balance (kept in tests/fixtures/app/demo_year_documents.txt).
TEST_F(DemoPracticeRoad, TheYearsDocumentsAreThoseOfBeforeTheSidesWereLaidOut) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  std::string why;
  for (const char* format : {"FRS102", "ABBR"})
    if (!install.InstallConversion(format, why)) GTEST_SKIP() << "No conversion databases: " << why;
  StartProgram();
  OpenClient();
  const std::string kept = core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/app/demo_year_documents.txt");
  ASSERT_FALSE(kept.empty());
  const std::string now = YearDocuments();
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  if (now == kept) return;
  // The first line that differs, with its section.
  std::istringstream a(kept), b(now);
  std::string was, is, section;
  for (int line = 1; a || b; ++line) {
    was.clear();
    is.clear();
    std::getline(a, was);
    std::getline(b, is);
    if (was.rfind("== ", 0) == 0) section = was;
    if (was != is) {
      ADD_FAILURE() << section << ", line " << line << ":\n  was: " << was << "\n  now: " << is;
      return;
    }
  }
  ADD_FAILURE() << "the year's documents differ";
}

// With pence keyed into Bank payments, File > Management accounts > Start session: the
// balance sheets of the session's periods balance.
TEST_F(DemoPracticeRoad, AManagementSessionWithPenceBalancesOnThePageAndInTheFiledDocument) {
  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(KeyPenceIntoBankPayments());
  Menu(C::MgmtStart);
  ASSERT_GT(app->mgmt.MgmtSession, 0) << "no session";
  for (int column : {2, 3}) {
    EXPECT_EQ(core::TbValue(app->client.TbFigures, 996, column), 155) << "column " << column;
    EXPECT_EQ(core::TbValue(app->client.TbFigures, 997, column), 430) << "column " << column;
  }
  ExpectBalanceSheetsBalance("management session");
}

}  // namespace apptest
