#pragma once
// The installed printers on the toolkit: the print queues of the printing system and
// one printer named "PDF file" that writes a PDF file. Every job is drawn into a PDF at
// 600 dots per inch (so that a pen of 2 device pixels keeps its printed weight on
// every printer); a queue's job is then handed to the printing system with its copies,
// sides, quality and input tray, and the "PDF file" printer's is renamed over its
// target. The settings a queue accepts are asked of the printing system when the
// queue is chosen; the "PDF file" printer takes one copy, one side and 600 dots per
// inch, and has no paper bins.

#include <memory>
#include <string>
#include <vector>

#include "platform/Printer.h"

namespace platform {

class QtPrinters : public PrinterList {
 public:
  // Reads the installed queues; the current printer starts as the system's default
  // printer, or the "PDF file" printer when there is none.
  QtPrinters();
  ~QtPrinters() override;

  std::vector<std::string> PrinterNames() override;
  std::string DefaultPrinterName() override;
  Printer& Current() override;
  bool UsePrinter(const std::string& name) override;
  void SetPdfOutput(const std::string& folder, const std::string& fileName) override;
  void SetPdfPaperSize(int widthTwips, int heightTwips) override;

  class QtPrinter;

 private:
  std::vector<std::string> queues_;
  std::string default_;
  std::unique_ptr<QtPrinter> printer_;
};

}  // namespace platform
