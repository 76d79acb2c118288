#include "output/FormedLines.h"

#include <string>

#include "core/BroughtText.h"
#include "core/Encoding.h"
#include "formatting/FieldCodes.h"

namespace output {
namespace {

constexpr char kEndMark = '\x01';
constexpr char kAttributeMark = '\x02';

// Each field code reads "00"; other text in angle brackets is measured as it stands. The
// scan stops at a "<" among the last two characters or one with no ">" after it.
std::string MeasuredFieldCodes(std::string text) {
  size_t from = 0;
  for (;;) {
    const size_t open = text.find('<', from);
    if (open == std::string::npos || open + 2 >= text.size()) return text;
    const size_t close = text.find('>', open + 2);
    if (close == std::string::npos) return text;
    if (!formatting::IsFieldCode(std::string_view(text).substr(open + 1, close - open - 1))) {
      from = open + 1;
      continue;
    }
    text = text.substr(0, open) + "00" + text.substr(close + 1);
    from = open + 2;
  }
}

}  // namespace

int ParseFormedLine(std::string_view line, formatting::LineCells& cells, formatting::CellAttrs& attrs) {
  cells.fill(std::string());
  attrs = formatting::CellAttrs{};
  if (line.empty() || line == std::string_view(&kEndMark, 1) || static_cast<unsigned char>(line[0]) > 1) return 0;
  int last = 0;
  size_t p = 1;
  for (;;) {
    const size_t q = line.find(kEndMark, p);
    if (q == std::string_view::npos || q + 1 >= line.size()) break;  // no column after the mark
    const int column = static_cast<unsigned char>(line[q + 1]) - 48;
    std::string_view segment = line.substr(p, q - p);
    p = q + 2;
    if (column < 1 || column > formatting::kLayoutColumns) continue;
    while (!segment.empty() && segment[0] == kAttributeMark) {
      if (segment.size() >= 3) {
        const int attribute = static_cast<unsigned char>(segment[1]) - 48;
        const int value = static_cast<unsigned char>(segment[2]) - 48;
        if (attribute >= 1 && attribute <= 3) attrs[static_cast<size_t>(column)][static_cast<size_t>(attribute)] = value;
      }
      segment.remove_prefix(segment.size() >= 3 ? 3 : segment.size());
    }
    std::string text(segment.substr(0, segment.find(core::kNotSign)));
    if (column == 2) text = MeasuredFieldCodes(std::move(text));
    // Measured as drawn: text brought in from the Database as keyed, the passages' own
    // "#" and ">" left for the wrapping to read.
    core::ShowBroughtText(text, core::kBroughtPassageMarks);
    cells[static_cast<size_t>(column)] = std::move(text);
    last = column;
  }
  return last;
}

}  // namespace output
