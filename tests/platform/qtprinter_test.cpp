// The "PDF file" printer: a file with one page for each page drawn, on the caller's
// paper, written beside its target and renamed over it.

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <QApplication>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Error.h"
#include "core/Files.h"
#include "platform/qt/QtPrinter.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct QtApp {
  int argc = 1;
  char name[5] = "test";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  QtApp() {
    if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  }
};

using testsupport::TempFolder;

bool HavePdfinfo() { return std::system("pdfinfo -v >/dev/null 2>&1") == 0; }

// The value of one line of pdfinfo's report ("Pages", "Page size").
std::string PdfInfo(const std::string& path, const std::string& field) {
  std::string command = "pdfinfo '" + path + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  size_t at = out.find("\n" + field + ":");
  if (at == std::string::npos) return {};
  at = out.find_first_not_of(' ', at + field.size() + 2);
  return out.substr(at, out.find('\n', at) - at);
}

void DrawPages(Printer& printer, int pages) {
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) printer.NewPage();
    printer.Page().DrawText(1440, 1440, "Page " + std::to_string(page));
    printer.Page().DrawPenLine(1440, 2000, 8000, 2000, Pen{kBlack, 2, PenStyle::Solid});
  }
  printer.EndDoc();
}

TEST(PdfPrinter, IsListedWithTheInstalledPrintersAndTakesOnlyWhatAFileCanHold) {
  QtApp app;
  QtPrinters printers;
  EXPECT_EQ(printers.PrinterNames().back(), kPdfPrinterName);
  ASSERT_TRUE(printers.UsePrinter(kPdfPrinterName));
  Printer& pdf = printers.Current();
  EXPECT_EQ(pdf.DeviceName(), kPdfPrinterName);
  EXPECT_FALSE(printers.UsePrinter("No such printer"));
  EXPECT_EQ(pdf.DeviceName(), kPdfPrinterName);
  EXPECT_EQ(pdf.PrintQuality(), 600);
  EXPECT_FALSE(pdf.SetPrintQuality(1200));
  EXPECT_FALSE(pdf.SetDuplex(kDuplexVertical));
  EXPECT_TRUE(pdf.SetDuplex(kDuplexSimplex));
  EXPECT_FALSE(pdf.SetCopies(2));
  EXPECT_TRUE(pdf.PaperBins().empty());
  EXPECT_TRUE(pdf.Page().IsPrinter());
}

TEST(PdfPrinter, WritesOnePageForEachPageDrawnOnTheCallersPaper) {
  QtApp app;
  TempFolder folder;
  QtPrinters printers;
  ASSERT_TRUE(printers.UsePrinter(kPdfPrinterName));
  printers.SetPdfOutput(folder.Root(), "Accounts.pdf");
  printers.SetPdfPaperSize(12240, 15840);  // US letter
  Printer& pdf = printers.Current();
  EXPECT_EQ(pdf.Width(), 12240);
  EXPECT_EQ(pdf.Height(), 15840);
  EXPECT_EQ(pdf.Page().ScaleWidth(), 12240);  // 600 dots per inch, 2.4 twips a dot

  const std::string path = folder.Root() + "Accounts.pdf";
  {
    std::ofstream old(path, std::ios::binary);
    old << "an older file";
  }
  pdf.EndDoc();  // nothing drawn: nothing written
  EXPECT_EQ(core::ReadWholeFile(path), "an older file");

  for (int pages : {1, 3}) {
    DrawPages(pdf, pages);
    ASSERT_EQ(core::ReadWholeFile(path).substr(0, 5), "%PDF-") << pages;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 1) << "nothing left beside it";
    if (!HavePdfinfo()) continue;
    EXPECT_EQ(PdfInfo(path, "Pages"), std::to_string(pages));
    EXPECT_EQ(PdfInfo(path, "Page size").substr(0, 15), "612 x 792 pts (");
  }
  if (!HavePdfinfo()) GTEST_SKIP() << "pdfinfo is not installed; page counts not checked";
}

TEST(PdfPrinter, AJobWithoutAFolderOrLeftUnfinishedWritesNothing) {
  QtApp app;
  QtPrinters printers;
  ASSERT_TRUE(printers.UsePrinter(kPdfPrinterName));
  EXPECT_THROW(printers.Current().Page().DrawText(0, 0, "x"), core::AppError);
  printers.Current().EndDoc();

  TempFolder folder;
  printers.SetPdfOutput(folder.Root(), "Unfinished.pdf");
  printers.Current().Page().DrawText(0, 0, "x");
  ASSERT_TRUE(printers.UsePrinter(kPdfPrinterName));  // the printer chosen again
  printers.Current().EndDoc();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 0);
}

// The folder of the PDF file (a client folder) may be written by other users: a link
// one of them put under the name the drawing was once made under leads nowhere, and
// the PDF file takes the folder's write bits as the program's other files there do.
TEST(PdfPrinter, TheDrawingIsNeverWrittenThroughALinkBesideItsTarget) {
  QtApp app;
  TempFolder folder, elsewhere;
  const std::string victim = elsewhere.Root() + "mine";
  core::WriteFileAtomically(victim, "precious");
  ASSERT_EQ(::symlink(victim.c_str(), (folder.Root() + ".Accounts.pdf.part").c_str()), 0);
  ASSERT_EQ(::chmod(folder.Root().c_str(), 0775), 0);
  const mode_t saved = ::umask(022);
  QtPrinters printers;
  ASSERT_TRUE(printers.UsePrinter(kPdfPrinterName));
  printers.SetPdfOutput(folder.Root(), "Accounts.pdf");
  DrawPages(printers.Current(), 1);
  ::umask(saved);
  EXPECT_EQ(core::ReadWholeFile(victim), "precious");
  const std::string path = folder.Root() + "Accounts.pdf";
  EXPECT_EQ(core::ReadWholeFile(path).substr(0, 5), "%PDF-");
  EXPECT_EQ(printers.Current().WrittenFile(), path);
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 2) << "the file and the link";
}

}  // namespace
}  // namespace platform
