#pragma once

#include <QWidget>
#include <gtest/gtest.h>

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

}  // namespace apptest
