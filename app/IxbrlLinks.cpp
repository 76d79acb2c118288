/*
 * Puts a conversion's questions to the user: messages go through the program's dialogs with help
 * topic 0, while the other windows come from a form object made for that one call.
 */
#include "IxbrlLinks.h"

#include "App.h"
#include "ixbrl/forms/ConversionWindows.h"

int AppConversionUi::MessageBox(const std::string& prompt, int buttons, const std::string& title) {
  return app_.dialogs.ShowMessage(prompt, buttons, title, 0);
}

// The conversion's windows (Enter Dates, Confirm, Warnings).
std::optional<ixbrl::PeriodDates> AppConversionUi::EnterDates(const ixbrl::PeriodDates& preset) {
  return ixbrl::forms::QtConversionUi().EnterDates(preset);
}

ixbrl::ConfirmAnswer AppConversionUi::Confirm(const ixbrl::ConfirmQuestion& question) {
  return ixbrl::forms::QtConversionUi().Confirm(question);
}

void AppConversionUi::ShowWarnings(const std::vector<std::string>& warnings) {
  // Stays null if `Current` throws a `core::AppError`; another exception passes through and no
  // window opens.
  platform::Printer* printer = nullptr;
  try {
    printer = &app_.printers.Current();
  } catch (const core::AppError&) {
    // No printer: the list is shown without Print.
  }
  ixbrl::forms::QtConversionUi(printer).ShowWarnings(warnings);
}
