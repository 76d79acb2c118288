// The shipped demo as a small practice uses it: a new schedule of every type that has
// control codes is made with the codes the settings propose; minimum tagging shows the
// demo's minimum set in the FRS 102 tree, and the search still finds the rest; with pence
// in the figures, the balance sheets of both formats balance in a period and in a
// management session, on the page and in the filed document; and figures that moved to
// the other side of the balance sheet in that period are filed as the README advises. The
// documents and the tree need the public releases their databases are imported from;
// without them those checks are skipped, naming the release.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <set>

#include "AppDriver.h"
#include "core/Encoding.h"
#include "core/Files.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "formatting/LayoutLine.h"
#include "tagging/forms/ViewerForm.h"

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
constexpr int kIxbrlRow = 8;      // the Accounts Options row "iXBRL"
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
    CursorTo(kIxbrlRow);
    Press("{ENTER}");
    Settle(500);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* viewer = dynamic_cast<tagging::ViewerWindow*>(w); viewer && viewer->isVisible()) viewer->close();
    Settle(100);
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

  // In the layout editor, the current-year figure of the line `label` given the element
  // found by searching `search` in the FRS 102 tree window; Save, and the window closed.
  void Retag(const std::string& label, const std::string& search, const std::string& element) {
    int row = 0;
    std::string why;
    tagging::TreeWindowForm* tree = OpenFigureInFrs102Tree(label, kFigure, row, why);
    ASSERT_NE(tree, nullptr) << why;
    ChooseInTree(*tree, search, element);
    ASSERT_TRUE(tree->CmmSave && tree->CmmSave->isVisible() && tree->CmmSave->Enabled()) << "no Save";
    tree->CmmSave->Click();
    Settle(200);
    if (tree->isVisible() && tree->CmmCancel) tree->CmmCancel->Click();
    Settle(100);
    listwin::KeptContract kept(app->lists);
    const std::string stored = app->layoutEditing.CellText(app->lists, row, kFigure);
    EXPECT_NE(stored.find("#uk-core_" + element.substr(element.find('_') + 1) + "#"), std::string::npos) << stored;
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

// The README's example of figures that moved to the other side of the balance sheet, on
// its own steps (period 1 with pence, above): cash is an overdraft and the creditors a
// debit balance, shown as the README quotes them. Tagged as the demo tags them, both are
// filed as positive amounts of cash and of creditors; tagged as the README advises (the
// overdraft as bank borrowings and overdrafts, the creditors in debit as other debtors),
// each is filed as the positive amount of an element of the side it now stands on, and
// nothing negative is filed where no negative is allowed.
TEST_F(DemoPracticeRoad, AFigureOnTheOtherSideOfTheBalanceSheetIsFiledAsTheReadmeAdvises) {
  std::string why;
  if (!install.InstallConversion("FRS102", why)) GTEST_SKIP() << "No conversion databases: " << why;
  const std::string cash = FromReadme("cash shown \"\\(([0-9,]+)\\)\"");
  const std::string creditors = FromReadme("creditors shown \"([0-9,]+)\"");
  ASSERT_FALSE(cash.empty()) << "the README quotes no cash figure";
  ASSERT_FALSE(creditors.empty()) << "the README quotes no creditors figure";
  ExpectReadmeSays("with the bank payment of 5,264.80 (the VAT return of 7 September 2024) keyed as 250.49, "
                   "\"Sales invoices\" and \"Bank payments\" given period 1 (F2 in the period column of the List "
                   "of Data Schedules) and period 1 chosen (File > Period)");
  ExpectReadmeSays("an overdraft as bank borrowings and overdrafts, which stand among the creditors");
  ExpectReadmeSays("creditors in debit as other debtors");
  const BalanceSheet& frs102 = kBalanceSheets[1];
  const std::string document = install.ClientFolder() + frs102.document;

  StartProgram();
  OpenClient();
  ASSERT_NO_FATAL_FAILURE(ChoosePeriodOneWithPence());
  OpenFormat("FRS102");
  if (HasFatalFailure()) return;
  EXPECT_EQ(Figure("FBS", "Cash at bank and in hand"), "(" + cash + ")");
  EXPECT_EQ(Figure("FBS", "Creditors: amounts falling due within one year"), creditors);
  std::map<std::string, std::string> facts = FiledFacts(frs102);
  ASSERT_FALSE(facts.empty());
  EXPECT_EQ(FiledForTheYear(facts, "uk-core:CashBankOnHand", "31032024"), cash);
  EXPECT_EQ(FiledForTheYear(facts, "uk-core:Creditors", "31032024"), creditors);

  // Tagged as the README advises, the layout saved at the question the next opening of
  // the format asks.
  const int entry = FindRow(kContents, 1, "FBS(");
  ASSERT_NE(entry, 0);
  Activate(kContents);
  CursorTo(entry);
  Press("{F9}");
  ASSERT_TRUE(IsOpen(kEditor));
  ASSERT_NO_FATAL_FAILURE(
      Retag("Cash at bank and in hand", "Bank borrowings and overdrafts", "core_BankBorrowingsOverdrafts"));
  ASSERT_NO_FATAL_FAILURE(
      Retag("Creditors: amounts falling due within one year", "Other debtors", "core_OtherDebtors"));
  Activate(kEditor);
  Press("{ESC}");
  boxes->Answer("Do you want to save the Layout changes?", "Yes");
  OpenFormat("FRS102");
  if (HasFatalFailure()) return;
  EXPECT_EQ(boxes->Pending(), 0u) << "the changed layout was not offered for saving";

  facts = FiledFacts(frs102);
  ASSERT_FALSE(facts.empty());
  EXPECT_TRUE(boxes->unexpected.empty()) << "the conversion warned: " << Describe(boxes->unexpected.front());
  EXPECT_TRUE(PassesSchemaCheck(document)) << "check-ixbrl refuses " << frs102.document;
  EXPECT_EQ(FiledForTheYear(facts, "uk-core:BankBorrowingsOverdrafts", "31032024"), cash);
  EXPECT_EQ(FiledForTheYear(facts, "uk-core:OtherDebtors", "31032024"), creditors);
  EXPECT_EQ(FiledForTheYear(facts, "uk-core:CashBankOnHand", "31032024"), "(none)");
  EXPECT_EQ(FiledForTheYear(facts, "uk-core:Creditors", "31032024"), "(none)");
  // Elements that allow no negative value carry none, in either year.
  for (const char* element : {"uk-core:CashBankOnHand", "uk-core:Creditors", "uk-core:BankBorrowingsOverdrafts",
                              "uk-core:OtherDebtors"}) {
    for (const auto& [key, figure] : facts) {
      if (key.rfind(std::string(element) + " ", 0) == 0) {
        EXPECT_NE(figure.front(), '-') << key << " " << figure;
      }
    }
  }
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
