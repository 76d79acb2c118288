#include "output/Graphs.h"

#include <string>

#include "core/TextFile.h"
#include "formatting/LayoutLine.h"

namespace output {

double ParseFigure(std::string_view text, std::string_view currencySign) {
  std::string t(text);
  // The whole of a sign of several characters ("CHF") goes, or the figure would read 0.
  size_t sign = currencySign.empty() ? std::string::npos : t.find(currencySign);
  size_t length = currencySign.size();
  const size_t placeholder = t.find(formatting::kCurrencyPlaceholder);
  if (placeholder < sign) {
    sign = placeholder;
    length = 1;
  }
  if (sign != std::string::npos) t.replace(sign, length, length, ' ');
  if (const size_t open = t.find('('); open != std::string::npos) t[open] = '-';
  for (char& c : t)
    if (c == ',') c = ' ';
  return core::Val(t);
}

}  // namespace output

namespace output {

// Not drawn yet.
void DrawSeriesGraph(const GraphDrawing&, std::string_view) {}
void DrawPieGraph(const GraphDrawing&, std::string_view) {}

}  // namespace output
