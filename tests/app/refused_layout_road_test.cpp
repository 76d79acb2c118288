// A layout change the user refuses to save is gone from the accounts too. In FRS102's
// balance sheet the label "Debtors" becomes "Trade and other debtors"; Esc forms the
// layout into the accounts and the page view shows it; the windows are closed and the
// question "Do you want to save the Layout changes?" is answered No. The layout file is
// as it was, and the page view, the print and the filed document are what they were at
// the first opening of the format. When the question comes from the Accounts Options'
// Word save, No leaves nothing saved from the refused lines.

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "AppDriver.h"
#include "PdfPrint.h"
#include "core/Files.h"
#include "core/Text.h"
#include "output/AccountsOptions.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kOptions = output::kAccountsOptionsSlot;
constexpr const char* kQuestion = "Do you want to save the Layout changes?";
constexpr const char* kNewLabel = "Trade and other debtors";

// What the accounts hand on: the formed lines the page view shows, the printed text and
// the filed document.
struct HandedOn {
  std::vector<std::string> page;
  std::string print;
  std::string document;
};

class RefusedLayoutRoad : public AppRoad {
 protected:
  // From the Format Contents: the page view of the balance sheet with every formed line,
  // then from its Accounts Options "Print all pages" to the PDF file printer and the
  // iXBRL document.
  HandedOn HandOn() {
    HandedOn out;
    if (PageViewAt("FBS", "Debtors") == 0) return out;
    for (int row = 1; row <= app->lists.Slot(kPages).LastRow(); ++row) out.page.push_back(PageRow(row).lineText);

    const std::string pdf = PrintAllPagesToPdf("FRS102");
    out.print = PdfText(pdf);
    EXPECT_FALSE(out.print.empty()) << "nothing printed";
    fs::remove(pdf);

    if (filing_) {
      ConvertToIxbrl();
      const std::string document = install.ClientFolder() + "31-03-2025XBRL.html";
      EXPECT_TRUE(fs::exists(document)) << "no document";
      out.document = core::ReadWholeFile(document);
      fs::remove(document);
    }
    if (IsOpen(kOptions)) CloseWindow(kOptions);
    Activate(kContents);
    return out;
  }

  // From the List of Formats, the balance sheet in the layout editor, its "Debtors"
  // label keyed anew, and Esc.
  void ChangeTheDebtorsLabel() {
    OpenFormat("FRS102");
    const int entry = FindRow(kContents, 1, "FBS(");
    ASSERT_NE(entry, 0);
    CursorTo(entry);
    Press("{F9}");
    ASSERT_TRUE(IsOpen(kEditor));
    ASSERT_EQ(ActiveSlot(), kEditor);
    int row = 0;
    // The line's text begins with the sign that keeps each code's debit balance; the
    // label after it is keyed anew.
    for (int r = 1; r <= app->lists.Slot(kEditor).LastRow() && row == 0; ++r)
      if (core::Trim(LayoutCell(r, 2)) == "+Debtors") row = r;
    ASSERT_NE(row, 0) << "no Debtors line";
    CursorTo(row);
    Press("{RIGHT " + std::to_string(2 - app->lists.Slot(kEditor).SlotCol) + "}");
    Press("{F2}");
    Press(std::string("{END}{BS 7}") + kNewLabel + "{ENTER}");
    ASSERT_EQ(core::Trim(LayoutCell(row, 2)), std::string("+") + kNewLabel) << "the label was not changed";
    Press("{ESC}");
    Settle(200);
  }

  // Whether the page view is open and shows the new label.
  bool PageShowsNewLabel() {
    if (!IsOpen(kPages)) return false;
    for (int row = 1; row <= app->lists.Slot(kPages).LastRow(); ++row)
      if (PageRow(row).lineText.find(kNewLabel) != std::string::npos) return true;
    return false;
  }

  bool filing_ = false;
};

TEST_F(RefusedLayoutRoad, TheAccountsHandOnWhatAFreshOpeningDoes) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  std::string why;
  filing_ = install.InstallConversion("FRS102", why);
  if (!filing_) std::cout << "The filed document is not checked: " << why << "\n";
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  const HandedOn fresh = HandOn();
  ASSERT_FALSE(fresh.page.empty());
  const std::string layout = core::ReadWholeFile(install.ClientFolder() + "FBS.L");

  ChangeTheDebtorsLabel();
  ASSERT_TRUE(PageShowsNewLabel()) << "Esc did not form the changed layout into the accounts";

  // The windows closed: the popup by its close box, then from the page view Window >
  // Close all background windows, which takes the editor the Esc left hidden; the
  // question answered No.
  if (IsOpen(kOptions)) CloseWindow(kOptions);
  Activate(kPages);
  boxes->Answer(kQuestion, "No");
  Menu(C::WindowCloseBackground);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u) << "the changed layout was not offered for saving";
  EXPECT_EQ(core::ReadWholeFile(install.ClientFolder() + "FBS.L"), layout) << "No changed the layout file";
  EXPECT_FALSE(PageShowsNewLabel()) << "the page view still shows the refused label";
  EXPECT_TRUE(MenuEnabled(C::AccountsReform)) << "the accounts are not offered to be formed again";

  // Accounts > List of Formats, FRS102: what it shows, prints and files.
  OpenFormat("FRS102");
  const HandedOn after = HandOn();
  EXPECT_TRUE(after.page == fresh.page) << "the page view differs from a fresh opening";
  EXPECT_FALSE(PageShowsNewLabel()) << "the page view shows the refused label";
  EXPECT_EQ(after.print.find(kNewLabel), std::string::npos) << "the refused label is printed";
  EXPECT_EQ(after.print, fresh.print);
  EXPECT_EQ(after.document.find(kNewLabel), std::string::npos) << "the refused label is filed";
  EXPECT_EQ(after.document, fresh.document);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// "Save accounts" as a Word document from the page view that shows the changed label:
// the save asks the question first, and after No it writes nothing, since the accounts
// hold lines of no layout file; the page view showing them is gone.
TEST_F(RefusedLayoutRoad, AWordSaveAfterNoWritesNothing) {
  TestDesktop desktop(install.folder.Root() + "desktop/");
  StartProgram();
  OpenClient();
  ChangeTheDebtorsLabel();
  ASSERT_TRUE(PageShowsNewLabel()) << "Esc did not form the changed layout into the accounts";

  AccountsOptionsAt(kOptionsSaveAccountsRow);
  boxes->Type("Save accounts", "{ENTER}");  // Word(Tabs)
  boxes->Answer(kQuestion, "No");
  boxes->Type("Word file output", "{HOME}+{END}REFUSED{ENTER}");
  boxes->Answer("was handed to", "OK");
  Press("{ENTER}");
  Settle(300);
  EXPECT_EQ(boxes->Pending(), 2u) << "the save went on past the question";
  EXPECT_FALSE(fs::exists(install.ClientFolder() + "REFUSED.docx")) << "the refused lines were saved";
  EXPECT_FALSE(PageShowsNewLabel()) << "the page view still shows the refused label";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  boxes->Reset();  // the name and the hand-over were never asked
}

}  // namespace
}  // namespace apptest
