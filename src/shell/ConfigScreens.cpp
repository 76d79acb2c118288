#include "shell/ConfigScreens.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "listwin/Keystrokes.h"

namespace shell {

void ReturnToConfiguration(listwin::ListContext& ctx) {
  ctx.ScreenId = kConfigurationScreen;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
}

void AskAgain(listwin::ListContext& ctx) {
  if (ctx.services.screen) ctx.services.screen->Beep();
  if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "{enter}", false);
}

long long RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  constexpr double kLimit = 9.0e18;
  if (x >= kLimit) return std::numeric_limits<long long>::max();
  if (x <= -kLimit) return std::numeric_limits<long long>::min();
  // The default rounding mode sends an exact half to the even neighbour.
  return static_cast<long long>(std::nearbyint(x));
}

}  // namespace shell
