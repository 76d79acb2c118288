// Formed accounts are never handed on older than the data. FRS102 is formed, its balance
// sheet shown and the Accounts Options popup opened from it; then the first Bank receipt
// changes from 21000.00 to 1500.00, which raises the debtors from 24,033 to 43,533. Every
// road from the popup (its iXBRL, Word and print rows and its Esc) then gives the data's
// figure: the popup either is gone with the page view, and the accounts formed again
// through the List of Formats give it, or it gives it itself. A change of paper size in
// Format Options after such a change shows the data's figure too. And the ASCII text of
// the balance sheet holds its labels and figures as the page shows them, not their tags.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "AppDriver.h"
#include "PdfPrint.h"
#include "core/Files.h"
#include "core/Text.h"
#include "output/AccountsOptions.h"
#include "support/Docx.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kOptions = output::kAccountsOptionsSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kEntries = 5;  // the data schedule entries window
constexpr int kPrintAllRow = 6;
constexpr int kIxbrlRow = 8;
constexpr int kSaveAccountsRow = 11;
constexpr int kPaperSizeRow = 11;  // Format Options' "Accounts page size"

const char* const kOld = "24,033";  // the debtors before the change
const char* const kNew = "43,533";  // and after it

enum class Road { Ixbrl, Word, Print, Esc };

void PrintTo(Road road, std::ostream* out) {
  const char* names[] = {"Ixbrl", "Word", "Print", "Esc"};
  *out << names[static_cast<int>(road)];
}

// The values the document files for uk-core:Debtors, one per fact.
std::vector<std::string> DebtorsFacts(const std::string& document) {
  static const std::regex fact("<ix:nonFraction([^>]*)>([^<]*)</ix:nonFraction>");
  std::vector<std::string> values;
  for (auto it = std::sregex_iterator(document.begin(), document.end(), fact); it != std::sregex_iterator(); ++it)
    if ((*it)[1].str().find("name='uk-core:Debtors'") != std::string::npos) values.push_back((*it)[2].str());
  return values;
}

bool Holds(const std::vector<std::string>& values, const std::string& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

class StaleAccountsRoad : public AppRoad {
 protected:
  // FRS102's balance sheet in the page view, the cursor on its debtors.
  void ShowBalanceSheet() {
    StartProgram();
    OpenClient();
    OpenFormat("FRS102");
    ASSERT_NE(PageViewAt("FBS", "Debtors"), 0);
    ASSERT_EQ(DebtorsShown(), kOld);
  }

  // The current year's debtors on the balance sheet the page view shows; empty when the
  // page view is not open or shows no such line.
  std::string DebtorsShown() {
    if (!IsOpen(kPages)) return {};
    for (int row = 1; row <= app->lists.Slot(kPages).LastRow(); ++row) {
      const std::string line = PageRow(row).lineText;
      if (line.find("uk-core_Debtors#Y=CY") == std::string::npos) continue;
      // The figure stands in column 4, after column 3's end mark.
      for (const char* figure : {kOld, kNew})
        if (line.find(std::string("\x01" "3") + figure + " ") != std::string::npos) return figure;
      return "(another figure)";
    }
    return {};
  }

  // The first customer receipt of the Bank receipts, 21000.00, becomes 1500.00.
  void ChangeAReceipt() {
    Menu(C::DataScheduleList);
    const int row = FindRow(schedules::kScheduleListSlot, 1, "Bank receipts");
    ASSERT_NE(row, 0);
    Activate(schedules::kScheduleListSlot);
    CursorTo(row);
    Press("{ENTER}");
    ASSERT_EQ(ActiveSlot(), kEntries);
    Press("{RIGHT 2}");
    ASSERT_EQ(core::Trim(Cell(kEntries, CursorRow(kEntries), 3)), "21000.00");
    boxes->Type("", "{BS 10}1500.00{ENTER}");
    Press("{F2}");
    ASSERT_EQ(app->client.ChangeMark, "*");
  }

  bool PopupOpen() { return IsOpen(kOptions) && Caption(kOptions) == "Accounts Options"; }

  // From the popup: the road taken, and what it handed on (the document, the printed
  // text, or for Esc the debtors the page view then shows).
  std::string Take(Road road) {
    Activate(kOptions);
    switch (road) {
      case Road::Ixbrl: {
        CursorTo(kIxbrlRow);
        Press("{ENTER}");
        Settle(500);
        const std::string document = install.ClientFolder() + "31-03-2025XBRL.html";
        EXPECT_TRUE(fs::exists(document)) << "no document";
        return core::ReadWholeFile(document);
      }
      case Road::Word: {
        TestDesktop desktop(install.folder.Root() + "desktop/");
        CursorTo(kSaveAccountsRow);
        boxes->Type("Save accounts", "{ENTER}");
        boxes->Type("Word file output", "{HOME}+{END}STALE{ENTER}");
        boxes->Answer("was handed to", "OK");
        Press("{ENTER}");
        Settle(300);
        EXPECT_EQ(boxes->Pending(), 0u) << "the save did not ask what it should";
        return testsupport::Unzipped(install.ClientFolder() + "STALE.docx", "word/document.xml");
      }
      case Road::Print: {
        CursorTo(kPrintAllRow);
        boxes->Then(" Print", PrintToPdfFile);
        boxes->Answer("Complete", "OK");
        Press("{ENTER}");
        Settle(500);
        EXPECT_EQ(boxes->Pending(), 0u) << "no print dialog";
        return PdfText(install.ClientFolder() + "FRS102.pdf");
      }
      case Road::Esc:
        Press("{ESC}");
        Settle(100);
        return DebtorsShown();
    }
    return {};
  }

  // What the road hands on holds the data's debtors, not the old ones.
  void ExpectTheDataFigure(Road road, const std::string& out) {
    if (road == Road::Ixbrl) {
      const std::vector<std::string> facts = DebtorsFacts(out);
      EXPECT_TRUE(Holds(facts, kNew)) << "uk-core:Debtors is not filed as " << kNew;
      EXPECT_FALSE(Holds(facts, kOld)) << "uk-core:Debtors is filed as " << kOld;
    } else if (road == Road::Esc) {
      EXPECT_EQ(out, kNew) << "the page view shows the old debtors";
    } else {
      EXPECT_NE(out.find(kNew), std::string::npos) << "the debtors are not " << kNew;
      EXPECT_EQ(out.find(kOld), std::string::npos) << "the old debtors are handed on";
    }
  }
};

class PopupAfterAChange : public StaleAccountsRoad, public ::testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    std::string why;
    if (GetParam() == Road::Ixbrl && !install.InstallConversion("FRS102", why))
      GTEST_SKIP() << "No conversion databases: " << why;
    if (GetParam() == Road::Word && std::system("unzip -v >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "unzip is not installed";
    if (GetParam() == Road::Print && std::system("pdftotext -v >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
};

TEST_P(PopupAfterAChange, HandsOnTheDataFigures) {
  const Road road = GetParam();
  ShowBalanceSheet();
  Press("{F4}");
  ASSERT_TRUE(PopupOpen());
  ChangeAReceipt();

  if (PopupOpen()) {
    // Still there, the popup may only hand on accounts formed from the data as it is.
    ExpectTheDataFigure(road, Take(road));
  } else {
    // Gone with the page view: nothing shows the old accounts, and the accounts formed
    // again, as the List of Formats forms them, give the data's figure by every road.
    EXPECT_FALSE(IsOpen(kPages)) << "the page view still shows the old accounts";
    EXPECT_FALSE(MenuEnabled(C::AccountsPages));
    OpenFormat("FRS102");
    ASSERT_NE(PageViewAt("FBS", "Debtors"), 0);
    EXPECT_EQ(DebtorsShown(), kNew);
    Press("{F4}");
    ASSERT_TRUE(PopupOpen());
    ExpectTheDataFigure(road, Take(road));
  }
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, PopupAfterAChange, ::testing::Values(Road::Ixbrl, Road::Word, Road::Print, Road::Esc),
                         [](const ::testing::TestParamInfo<Road>& road) {
                           std::ostringstream name;
                           PrintTo(road.param, &name);
                           return name.str();
                         });

// Accounts > List of Formats, Esc to Format Options, and another paper size after a
// change: the accounts shown on the new paper are formed from the data as it is.
TEST_F(StaleAccountsRoad, PaperSizeAfterAChangeShowsTheDataFigures) {
  ShowBalanceSheet();
  ChangeAReceipt();
  Menu(C::AccountsFormats);
  Press("{ESC}");
  ASSERT_TRUE(IsOpen(1));
  ASSERT_EQ(Caption(1), "Format Options");
  CursorTo(kPaperSizeRow);
  boxes->Type("Accounts paper size", "{RIGHT}{ENTER}");  // Letter 8 1/2 x 11in
  Press("{ENTER}");
  Settle(200);
  EXPECT_EQ(boxes->Pending(), 0u) << "no paper size was asked";
  EXPECT_EQ(app->program.settings.RightMargins[1], 2);

  ASSERT_TRUE(IsOpen(formatting::kFormatContentsSlot));
  ASSERT_NE(PageViewAt("FBS", "Debtors"), 0);
  EXPECT_EQ(DebtorsShown(), kNew);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// "Save accounts", ASCII, on the balance sheet: the file holds each line's labels and
// figures as the page shows them, and nothing of their tags.
TEST_F(StaleAccountsRoad, AsciiOfTheBalanceSheetHoldsWhatThePageShows) {
  ShowBalanceSheet();
  Press("{F4}");
  ASSERT_TRUE(PopupOpen());
  Activate(kOptions);
  CursorTo(kSaveAccountsRow);
  const std::string path = install.ClientFolder() + "BALANCE";
  boxes->Type("Save accounts", "{RIGHT 3}{ENTER}");  // ASCII
  boxes->Type("Enter Path and File name", "{HOME}+{END}" + path + "{ENTER}");
  boxes->Answer("File has been saved on disk", "OK");
  Press("{ENTER}");
  Settle(200);
  EXPECT_EQ(boxes->Pending(), 0u) << "the save did not ask what it should";
  const std::string text = core::ReadWholeFile(path + ".TXT");
  ASSERT_FALSE(text.empty());

  for (const char* tagPart : {"\xAC", "uk-core", "uk-bus", "[heading]", "#"})
    EXPECT_EQ(text.find(tagPart), std::string::npos) << "a tag's \"" << tagPart << "\" is written:\n" << text;
  // Each line as its words: the labels, the note and both years' figures.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string joined;
    for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
    lines.push_back(joined);
  }
  auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Debtors 6 24,033 6,200")) << text;
  EXPECT_TRUE(has("J Patel")) << text;
  EXPECT_TRUE(has("Company registration number 09876543")) << text;
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace
}  // namespace apptest
