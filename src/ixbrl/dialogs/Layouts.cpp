/*
 * Pure calculations behind the conversion's windows, free of any widget: where the controls of the
 * Confirm window go, whether two entered dates are acceptable, and where a window's corner
 * belongs. Date checks turn each text into a sortable number, with -1 standing for unreadable.
 */
#include "ixbrl/dialogs/Layouts.h"

#include "ixbrl/contexts/Contexts.h"

namespace ixbrl::dialogs {

namespace {

// "DD/MM/YYYY" as a number that orders dates, or -1 for anything but a real date.
long DateNumber(const std::string& date) {
  // The shape and the digits are tested before any conversion, so `std::stoi` meets digits only
  // and cannot throw.
  if (date.size() != 10 || date[2] != '/' || date[5] != '/') return -1;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (date[i] < '0' || date[i] > '9') return -1;
  const int day = std::stoi(date.substr(0, 2));
  const int month = std::stoi(date.substr(3, 2));
  const int year = std::stoi(date.substr(6, 4));
  if (!contexts::IsCalendarDate(day, month, year)) return -1;
  // "31/12/2023" becomes 20231231, so comparing two numbers compares year, then month, then day.
  return year * 10000L + month * 100L + day;
}

}  // namespace

std::optional<ConfirmLayout> ConfirmLayoutFor(const ConfirmQuestion& question) {
  if (!question.tradingStatusMissing && !question.legalFormMissing) return std::nullopt;
  ConfirmLayout layout;
  // These places suit both lists at once; the single-list case below adjusts them.
  layout.tradingLabel = {180, 1230, 1875, 255};
  layout.tradingList = {2220, 1200, 3915, 315};
  layout.legalLabel = {180, 1710, 1875, 255};
  layout.legalList = {2220, 1680, 3915, 315};
  layout.band = {0, 2220, 6255, 855};
  layout.button = {4920, 2460, 1215, 375};
  layout.showTrading = question.tradingStatusMissing;
  layout.showLegalForm = question.legalFormMissing;
  if (layout.showTrading && layout.showLegalForm) {
    layout.warning =
        "Please choose the relevant trading status and legal form from the lists below. These "
        "are not optional and therefore must be tagged for iXBRL.";
    return layout;
  }
  layout.warning = layout.showTrading
                       ? "Please choose the relevant trading status from the list below. This is "
                         "not optional and therefore must be tagged for iXBRL."
                       : "Please choose the relevant legal form from the list below. This is not "
                         "optional and therefore must be tagged for iXBRL.";
  // One list: the band and the button move up into the second list's row.
  layout.band.top = 1680;
  // Keeps the button 240 below the band's top, as in 2460 - 2220; here it lands at 1920.
  layout.button.top = layout.band.top + 240;
  // Alone, the legal form takes the row of the hidden trading status.
  if (layout.showLegalForm) {
    layout.legalList.top = 1200;
    layout.legalLabel.top = 1230;
  }
  layout.windowHeight = 2960;
  // The band reaches the window's foot, as it does with both lists.
  layout.band.height = layout.windowHeight - layout.band.top;
  return layout;
}

std::string RefusePreviousDates(const std::string& start, const std::string& end,
                                const std::string& periodStart) {
  const long s = DateNumber(start);
  const long e = DateNumber(end);
  if (s < 0) return "Please enter as valid start date ";
  if (e < 0) return "Please enter as valid end date ";
  if (s >= e) return "The previous period must start before it ends.";
  const long current = DateNumber(periodStart);
  // An unknown current start is -1 and skips this test. With a current start of 01/01/2024, an end
  // of 31/12/2023 passes and 01/01/2024 is refused.
  if (current >= 0 && e >= current)
    return "The previous period must end before the period of the accounts starts.";
  return "";
}

Corner CentreForm(int screenWidth, int screenHeight, int width, int height, int openWindows) {
  Corner corner{(screenWidth - width) / 2, (screenHeight - 100 - height) / 2};
  // The first window has `openWindows` 1 and shifts by 200 - 200 = 0, the second by 200. A window
  // at least as wide as the screen is not shifted.
  if (width < screenWidth) {
    corner.left += 200 * openWindows - 200;
    corner.top += 200 * openWindows - 200;
  }
  return corner;
}

}  // namespace ixbrl::dialogs
