// The demo client's accounts printed to a PDF file: formed and paged as the program
// does it, the Accounts Options popup opened from the page view, and its print rows
// run through the print dialog (its model, driven by a script) on the "PDF file"
// printer. The files are read back with pdfinfo and pdftotext; page 1 is turned into a
// picture with pdftoppm, into the folder named by TAVORA_SHOTS when set.
#ifdef TAVORA_DEMO

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "AccountsRoad.h"
#include "Commands.h"
#include "output/AccountsOptions.h"
#include "support/QuietAccountsExports.h"
#include "output/PrintDialogModel.h"
#include "platform/qt/QtPrinter.h"

namespace {

using namespace road;

// The dialog as the user would work it: the "PDF file" printer, then the script's
// choices, then Print.
class ScriptedView : public output::PrintDialogView {
 public:
  std::function<void(output::PrintDialogModel&)> choices;
  int shown = 0;
  void ShowModal(output::PrintDialogModel& model) override {
    // A job that keeps asking again (a paper too small) is cancelled, not looped on.
    if (++shown > 3) {
      model.PushCancel();
      return;
    }
    const auto& printers = model.PrinterList().entries;
    for (size_t i = 0; i < printers.size(); ++i)
      if (printers[i].text == platform::kPdfPrinterName) model.SelectPrinter(static_cast<int>(i));
    if (choices) choices(model);
    model.PushPrint();
  }
};

struct PdfRoad : Road {
  PdfRoad() {
    program.ProgramFolder = temp.Root() + "/";
    // A4 less the one-inch accounts margins, in whole accounts characters.
    const int cw = std::max<int>(program.fonts.AccountsCharWidth, 1);
    program.MaxPageWidth = (11906 - 2 * 1440) / cw * cw;
    lists.ListPrinter = &printers.Current();
    lists.PrintDialogs = &dialog;
    output::RegisterAccountsOutputOptions(lists, options);
  }

  // F4 in the page view at page `page`, then Enter on popup row `row`; the PDF's pages
  // as pdftotext reads them.
  std::vector<std::string> Print(int page, int row) {
    PageViewToPage(page);
    listwin::ListKeyDown(lists, formatting::kPageViewSlot, listwin::kKeyF1 + 3, 0);
    QApplication::processEvents();
    CursorTo(output::kAccountsOptionsSlot, row);
    fs::remove(pdf);
    view.shown = 0;
    Enter(output::kAccountsOptionsSlot);
    EXPECT_EQ(view.shown, 1);
    std::vector<std::string> out;
    if (!fs::exists(pdf)) return out;
    std::string text = RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    // The text shaper joins "fi" and "fl" into one glyph; the words are what counts.
    for (const auto& [ligature, letters] : {std::pair{"\xEF\xAC\x81", "fi"}, std::pair{"\xEF\xAC\x82", "fl"}})
      for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
        text.replace(at, 3, letters);
    size_t start = 0;
    for (size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', start)) {
      out.push_back(text.substr(start, at - start));
      start = at + 1;
    }
    return out;
  }

  int PdfPages() {
    const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }

  platform::QtPrinters printers;
  output::PrintState printState;
  ScriptedView view;
  output::FWprintDialog dialog{printState, printers, view};
  NoProgress progress;
  output::testing::QuietAccountsExports exports;
  std::string pdf = temp.Root() + "/ACCTS.pdf";
  output::AccountsOutputOptions options{
      accounts,
      {links, progress, exports, printState, nullptr, [this](listwin::ListContext&) {
         printers.SetPdfOutput(temp.Root() + "/", "ACCTS.pdf");
         printers.SetPdfPaperSize(11906, 16838);
       }}};
};

// Whether the texts come in this order in `page`.
bool InOrder(const std::string& page, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& t : texts) {
    at = page.find(t, at);
    if (at == std::string::npos) return false;
    at += t.size();
  }
  return true;
}

TEST(AccountsPdf, TheDemoAccountsPrintAllPagesARangeAndEvenPages) {
  if (!HaveTool("pdftotext") || !HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
  PdfRoad road;
  road.OpenPageView();
  ASSERT_EQ(road.lists.Slot(formatting::kPageViewSlot).SlotOpen, -1);
  const int pageCount = road.pages.PageCount;
  ASSERT_EQ(pageCount, 6);

  // "Print all pages": every page, each with its own texts and printed page number.
  std::vector<std::string> pages = road.Print(1, 6);
  EXPECT_TRUE(road.ui.errors.empty());
  EXPECT_EQ(road.PdfPages(), pageCount);  // no blank sheet at the end
  ASSERT_EQ(pages.size(), static_cast<size_t>(pageCount));
  EXPECT_TRUE(InOrder(pages[0], {"HARBOUR LANE TRADING LTD", "CONTENTS", "Directors' report", "Balance sheet"}));
  EXPECT_TRUE(InOrder(pages[1], {"DIRECTORS' REPORT", "Principal activity", "Harbour Lane Trading Ltd", "2"}));
  EXPECT_TRUE(InOrder(pages[2], {"PROFIT AND LOSS ACCOUNT", "Turnover", "234,230", "171,250", "Cost of sales",
                                 "Profit for the financial year", "3"}))
      << pages[2];
  EXPECT_TRUE(InOrder(pages[3], {"BALANCE SHEET", "Net assets", "50,212", "Shareholders' funds", "4"}));
  EXPECT_TRUE(InOrder(pages[4], {"NOTES TO THE FINANCIAL STATEMENTS", "Accounting policies", "5"}));
  EXPECT_NE(pages[5].find("6"), std::string::npos);
  const std::string shots = std::getenv("TAVORA_SHOTS") ? std::getenv("TAVORA_SHOTS") : "";
  if (!shots.empty() && HaveTool("pdftoppm")) {
    RunCommand("pdftoppm -png -r 100 -f 1 -l 3 '" + road.pdf + "' '" + shots + "/accounts-pdf'");
    std::printf("saved %s/accounts-pdf-*.png\n", shots.c_str());
  }

  // Pages 2 to 3 typed in the dialog.
  road.view.choices = [](output::PrintDialogModel& m) {
    m.ChoosePages();
    m.SetText1("2-3");
    m.ValidatePageRange();
  };
  pages = road.Print(1, 6);
  EXPECT_EQ(road.PdfPages(), 2);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("DIRECTORS' REPORT"), std::string::npos);
  EXPECT_NE(pages[1].find("PROFIT AND LOSS ACCOUNT"), std::string::npos);

  // Even pages over 3 to 6: pages 4 and 6.
  road.view.choices = [](output::PrintDialogModel& m) {
    m.ChoosePages();
    m.SetText1("3-6");
    m.ValidatePageRange();
    m.SelectEvenOdd(2);
  };
  pages = road.Print(1, 6);
  EXPECT_EQ(road.PdfPages(), 2);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("BALANCE SHEET"), std::string::npos);
  EXPECT_EQ(pages[0].find("PROFIT AND LOSS ACCOUNT"), std::string::npos);
  EXPECT_TRUE(road.ui.errors.empty());
  // The popup is open again after each job, and nothing was left printing.
  EXPECT_EQ(road.lists.Slot(output::kAccountsOptionsSlot).SlotOpen, -1);
  EXPECT_EQ(road.lists.draw.PrintingOn, 0);
}

}  // namespace

#endif  // TAVORA_DEMO
