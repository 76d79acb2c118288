// The accounts printed from the page view to the "PDF file" printer as a user prints
// them: F4 for the Accounts Options, "Print all pages", the PDF printer chosen in the
// print dialog. What is checked is the PDF's text, page by page, and the page view as
// the user sees it once the job is over.

#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "AppDriver.h"
#include "PdfPrint.h"
#include "listwin/forms/ListWindowForm.h"
#include "output/AccountsOptions.h"
#include "output/forms/PrintDialogForm.h"
#include "platform/Printer.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
constexpr int kOptions = output::kAccountsOptionsSlot;
constexpr int kView = formatting::kPageViewSlot;
constexpr int kPrintAllRow = 6;

// The text of page `page` of a PDF (pdftotext, layout kept); empty when it cannot be read.
std::string PdfPageText(const std::string& pdf, int page) {
  const std::string out = pdf + ".page" + std::to_string(page) + ".txt";
  const std::string command = "pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                              pdf + "' '" + out + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::string text;
  if (FILE* f = std::fopen(out.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  fs::remove(out);
  return text;
}

// Whether an image holds anything but white.
bool HasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

class PrintRoad : public AppRoad {
 protected:
  void SetUp() override {
    AppRoad::SetUp();
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }

  QMdiSubWindow* ViewWindow() {
    auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(kView).port.get());
    return port && port->Form() ? qobject_cast<QMdiSubWindow*>(port->Form()->Outer()) : nullptr;
  }

  // "Print all pages" on the PDF file printer from the page view; returns the PDF's
  // path, renamed so that the next print does not replace it.
  std::string PrintAll(const std::string& keepAs) {
    Activate(kView);
    Press("{F4}");
    EXPECT_EQ(Caption(kOptions), "Accounts Options");
    Activate(kOptions);
    CursorTo(kPrintAllRow);
    boxes->Then(" Print", PrintToPdfFile);
    boxes->Answer("Complete", "OK");
    Press("{ENTER}");
    Settle(500);
    EXPECT_EQ(boxes->Pending(), 0u) << "the print did not ask what it should";
    const std::string pdf = install.ClientFolder() + "ACCTS.pdf", kept = install.ClientFolder() + keepAs;
    std::error_code failed;
    fs::rename(pdf, kept, failed);
    EXPECT_FALSE(failed) << "no PDF " << pdf;
    return kept;
  }
};

// Printed from a maximised page view, every page is drawn whole on its own: page 1
// holds what it holds when printed from the window as it opened, not the rows the
// screen shows, and the view shows its rows again once the job is over.
TEST_F(PrintRoad, AllPagesFromAMaximisedPageViewPrintAsFromTheWindowAsItOpened) {
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  ASSERT_NE(PageViewAt("BS", "Stocks"), 0);  // the cursor on the balance sheet, past page 1
  const std::string normal = PrintAll("normal.pdf");

  QMdiSubWindow* view = ViewWindow();
  ASSERT_NE(view, nullptr);
  view->showMaximized();
  Settle(100);
  ASSERT_TRUE(view->isMaximized());
  const std::string maximised = PrintAll("maximised.pdf");
  EXPECT_TRUE(view->isMaximized());

  const std::string first = PdfPageText(normal, 1);
  ASSERT_FALSE(first.empty()) << "page 1 of " << normal << " holds no text";
  EXPECT_EQ(PdfPageText(maximised, 1), first);
  for (int page = 2; page <= app->pages.PageCount; ++page)
    EXPECT_EQ(PdfPageText(maximised, page), PdfPageText(normal, page)) << "page " << page;
  // No document was begun after the job's end by a repaint.
  for (const auto& entry : fs::directory_iterator(install.ClientFolder()))
    EXPECT_NE(entry.path().extension(), ".part") << "a part-drawn file is left: " << entry.path();

  // The view is painted again: what it shows has ink and is what a fresh paint shows.
  Activate(kView);
  const QImage shown = GridImage(kView);
  EXPECT_TRUE(HasInk(shown)) << "the page view is blank after printing";
  EXPECT_EQ(shown, GridRepainted(kView)) << "the page view does not show its rows after printing";
  EXPECT_TRUE(boxes->unexpected.empty());
}

}  // namespace
}  // namespace apptest
