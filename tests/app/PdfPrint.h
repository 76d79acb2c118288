#pragma once

#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Files.h"

#include "output/forms/PrintDialogForm.h"
#include "platform/Printer.h"

namespace apptest {

// Answers the print dialog: the "PDF file" printer, then Print.
inline void PrintToPdfFile(QWidget& window) {
  auto* dialog = dynamic_cast<output::FWprint*>(&window);
  if (!dialog) {
    ADD_FAILURE() << "the print dialog is not the one expected";
    window.close();
    return;
  }
  const int pdf = dialog->Combo0->findText(platform::kPdfPrinterName);
  ASSERT_GE(pdf, 0) << "no PDF file printer";
  dialog->Combo0->setCurrentIndex(pdf);
  emit dialog->Combo0->activated(pdf);
  dialog->PushPrint->Click();
}

// The whole text of a PDF (pdftotext, layout kept); empty when it cannot be read.
inline std::string PdfText(const std::string& pdf) {
  const std::string out = pdf + ".txt";
  if (std::system(("pdftotext -layout '" + pdf + "' '" + out + "' 2>/dev/null").c_str()) != 0) return {};
  std::string text = core::ReadWholeFile(out);
  std::filesystem::remove(out);
  return text;
}

}  // namespace apptest
