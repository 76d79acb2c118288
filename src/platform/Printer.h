#pragma once
// The printer as the system's printing code draws on it. Sizes are twips. A document
// begins with the first drawing after the previous end; ending a document on which
// nothing was drawn prints no sheet. Every member may throw core::AppError when the
// printer fails (out of paper, gone offline); the printing code decides whether a
// failing step stops the job.
//
// Besides the pages, a printer carries the settings a job is printed with (copies,
// duplex, quality, paper bin). Setting one answers whether the printer accepts the
// value; a refused value leaves the setting as it was, so the print dialog can probe
// what a printer offers by trying each value in turn.

#include <string>
#include <vector>

#include "platform/Surface.h"

namespace platform {

// Duplex modes as the print dialog numbers them.
inline constexpr int kDuplexSimplex = 1;
inline constexpr int kDuplexHorizontal = 2;  // pages turn like a book's: bound on the long edge
inline constexpr int kDuplexVertical = 3;    // pages turn upwards: bound on the short edge

// Print qualities: negative numbers are the named grades, positive ones dots per inch.
inline constexpr int kQualityNotSelected = 0;
inline constexpr int kQualityDraft = -1;
inline constexpr int kQualityLow = -2;
inline constexpr int kQualityMedium = -3;
inline constexpr int kQualityHigh = -4;

// One paper bin (input tray) of a printer: the number that selects it and its name.
struct PaperBinInfo {
  int number = 0;
  std::string name;
  bool operator==(const PaperBinInfo&) const = default;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // The page's height and width in twips.
  virtual int Height() const = 0;
  virtual int Width() const = 0;
  // The surface of the current page; the same object for the printer's whole life, so
  // that a painter may keep it across page breaks.
  virtual Surface& Page() = 0;
  // Ends the current page and starts the next. Callers call it only between printed
  // pages, so that no blank sheet ends a job.
  virtual void NewPage() = 0;
  // Ends the document and sends it to the printer; nothing is sent when nothing was
  // drawn since the last end.
  virtual void EndDoc() = 0;

  // The file the last ended document was written to (the "PDF file" printer); empty
  // when it went to a printer's queue or nothing has been written.
  virtual std::string WrittenFile() const = 0;

  // The name of the installed printer this object prints on.
  virtual std::string DeviceName() const { return {}; }
  // The settings of the next job; each setter answers whether the printer took it.
  virtual int Copies() const { return 1; }
  virtual bool SetCopies(int copies) { return copies == 1; }
  virtual int Duplex() const { return kDuplexSimplex; }
  virtual bool SetDuplex(int mode) { return mode == kDuplexSimplex; }
  virtual int PrintQuality() const { return kQualityNotSelected; }
  virtual bool SetPrintQuality(int quality) { return quality == kQualityNotSelected; }
  virtual int PaperBin() const { return 0; }
  virtual bool SetPaperBin(int bin) { return false; }
  // The paper bins the printer reports, in its own order; empty when it reports none.
  virtual std::vector<PaperBinInfo> PaperBins() const { return {}; }
};

// The installed printers and the program's current printer. The system's default
// printer is only read, never changed: choosing another printer changes the program's
// printer alone.
class PrinterList {
 public:
  virtual ~PrinterList() = default;
  // The installed printers' names in the platform's order; empty when there are none.
  virtual std::vector<std::string> PrinterNames() = 0;
  // The system's default printer; empty when there is none.
  virtual std::string DefaultPrinterName() = 0;
  // The program's current printer: the same object for the list's whole life, which
  // prints on whichever installed printer was chosen last (the default at first).
  virtual Printer& Current() = 0;
  // Makes the installed printer of that name the current printer's device, with that
  // printer's own settings. False, and nothing changed, when there is no such printer.
  virtual bool UsePrinter(const std::string& name) = 0;
  // Where the "PDF file" printer writes its next document: a file of that name in that
  // folder (the folder ends in "/"), written beside and renamed over, so that a
  // failed job leaves an earlier file whole.
  virtual void SetPdfOutput(const std::string& folder, const std::string& fileName) = 0;
  // The paper of the "PDF file" printer, in twips.
  virtual void SetPdfPaperSize(int widthTwips, int heightTwips) = 0;
};

// The name of the printer that writes a PDF file instead of printing.
inline constexpr const char* kPdfPrinterName = "PDF file";

}  // namespace platform
