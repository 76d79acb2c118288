// Any bytes as a figure typed or brought in a file: the reader never reads past the
// text, never gives a figure that does not fit a double, and reads a whole figure
// exactly as it reads the same figure at the start of a longer text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/Figures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t used = 0;
  const std::optional<double> leading = core::LeadingFigure(text, &used);
  if (leading && (used == 0 || used > size || !std::isfinite(*leading))) std::abort();
  const std::optional<double> whole = core::ReadFigure(text);
  if (whole && (!leading || *whole != *leading)) std::abort();
  return 0;
}
