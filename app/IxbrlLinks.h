#pragma once
// The program's answers to the hooks of the iXBRL conversion: what a conversion asks of
// the user.

#include <QApplication>

#include "ixbrl/ConversionUi.h"

class App;

// What a conversion asks of the user: messages through the program's message box, the
// Enter Dates, Confirm and Warnings windows of the conversion's forms.
class AppConversionUi : public ixbrl::ConversionUi {
 public:
  explicit AppConversionUi(App& app) : app_(app) {}
  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override;
  std::optional<ixbrl::PeriodDates> EnterDates(const ixbrl::PeriodDates& preset) override;
  ixbrl::ConfirmAnswer Confirm(const ixbrl::ConfirmQuestion& question) override;
  void ShowWarnings(const std::vector<std::string>& warnings) override;
  void PumpEvents() override { QApplication::processEvents(); }

 private:
  App& app_;
};
