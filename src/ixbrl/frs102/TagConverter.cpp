#include "ixbrl/frs102/TagConverter.h"

namespace ixbrl::frs102 {

void AnchorTextConverter::ConvertLine(std::string& line) {
  // The first anchor up to the first "</a>" after its start tag; an anchor inside
  // another comes out on the next round.
  size_t start;
  while ((start = line.find("<a href=")) != std::string::npos) {
    const size_t close = line.find('>', start);
    const size_t end = close == std::string::npos ? close : line.find("</a>", close + 1);
    if (end == std::string::npos) {
      line.erase(start, close == std::string::npos ? std::string::npos : close + 1 - start);
      continue;
    }
    line = line.substr(0, start) + line.substr(close + 1, end - close - 1) + line.substr(end + 4);
  }
}

}  // namespace ixbrl::frs102
