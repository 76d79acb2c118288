#pragma once
// What the conversion's three windows show and decide, apart from drawing them: the
// Confirm window's layout for what it asks, the check of the Enter Dates answers, and
// where a window is centred. Sizes and places are twips.

#include <optional>
#include <string>

#include "ixbrl/ConversionUi.h"

namespace ixbrl::dialogs {

struct Place {
  int left, top, width, height;
};

struct ConfirmLayout {
  std::string warning;
  bool showTrading = false;
  bool showLegalForm = false;
  Place tradingLabel, tradingList, legalLabel, legalList, band, button;
  int windowWidth = 6255;
  int windowHeight = 3090;
};

// Nothing when there is nothing to ask.
std::optional<ConfirmLayout> ConfirmLayoutFor(const ConfirmQuestion& question);

// The message that refuses the two dates of Enter Dates ("DD/MM/YYYY"), or empty when
// they are accepted: both real dates, the start before the end, and the end before
// the current period's start (when that is known).
std::string RefusePreviousDates(const std::string& start, const std::string& end,
                                const std::string& periodStart);

// The top-left corner of a window of `width` x `height` centred on the screen, moved
// 200 right and down for each further window of the conversion that is open
// (`openWindows` counts the placed one too).
struct Corner {
  int left, top;
};
Corner CentreForm(int screenWidth, int screenHeight, int width, int height, int openWindows);

}  // namespace ixbrl::dialogs
