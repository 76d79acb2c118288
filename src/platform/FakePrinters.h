#pragma once
// Installed printers for tests: each is described by its name, the values it accepts
// and its settings as installed; the current printer is one recording printer that
// takes on the description of the printer chosen. Pages and drawing calls of every
// printer chosen are recorded on it, in order.

#include <string>
#include <vector>

#include "platform/Printer.h"
#include "platform/RecordingPrinter.h"

namespace platform {

class FakePrinters : public PrinterList {
 public:
  struct Installed {
    std::string name;
    RecordingPrinter::Accepts accepts;
    int duplex = 1, printQuality = 0, paperBin = 0;
    std::vector<PaperBinInfo> paperBins;
  };

  std::vector<Installed> installed;
  std::string defaultName;  // the system's default printer
  std::vector<std::string> used;  // every UsePrinter that found its printer
  std::string pdfFolder, pdfFileName;
  int pdfWidth = 0, pdfHeight = 0;

  // The current printer starts as the default printer when it is installed.
  FakePrinters(std::vector<Installed> printers, std::string defaultPrinter)
      : installed(std::move(printers)), defaultName(std::move(defaultPrinter)) {
    if (!UsePrinter(defaultName)) printer.deviceName.clear();
    used.clear();
  }

  std::vector<std::string> PrinterNames() override {
    std::vector<std::string> names;
    for (const Installed& p : installed) names.push_back(p.name);
    return names;
  }
  std::string DefaultPrinterName() override { return defaultName; }
  Printer& Current() override { return printer; }
  bool UsePrinter(const std::string& name) override {
    for (const Installed& p : installed) {
      if (p.name != name) continue;
      printer.deviceName = p.name;
      printer.accepts = p.accepts;
      printer.copies = 1;
      printer.duplex = p.duplex;
      printer.printQuality = p.printQuality;
      printer.paperBin = p.paperBin;
      printer.paperBins = p.paperBins;
      used.push_back(name);
      return true;
    }
    return false;
  }
  void SetPdfOutput(const std::string& folder, const std::string& fileName) override {
    pdfFolder = folder;
    pdfFileName = fileName;
  }
  void SetPdfPaperSize(int widthTwips, int heightTwips) override {
    pdfWidth = widthTwips;
    pdfHeight = heightTwips;
  }

  RecordingPrinter printer;
};

}  // namespace platform
