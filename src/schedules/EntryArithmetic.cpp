/*
 * Turns what a user keys for an entry into stored values: calculator text into an amount, a short
 * date into ddmmyy and then a sortable number, and an amount into the VAT it contains.
 */
#include "schedules/EntryArithmetic.h"

#include <cmath>

#include "core/Figures.h"
#include "core/TextFile.h"

namespace schedules {

std::optional<double> Calculate(std::string_view text, bool* divisionByZero) {
  if (divisionByZero) *divisionByZero = false;
  if (text.find_first_not_of(" \t") == std::string_view::npos) return 0.0;
  double amount = 0;
  char op = 0;
  std::string_view rest = text;
  for (;;) {
    // Searching from the second character leaves a leading minus to the figure, so "2*-3" gives
    // -6.
    const size_t at = rest.size() >= 3 ? rest.find_first_of("/*+-", 1) : std::string_view::npos;
    const std::optional<double> value = core::ReadFigure(rest.substr(0, at));
    if (!value) return std::nullopt;
    switch (op) {
      case 0: amount = *value; break;
      case '+': amount += *value; break;
      case '-': amount -= *value; break;
      case '*': amount *= *value; break;
      case '/':
        if (*value == 0) {
          if (divisionByZero) *divisionByZero = true;
          return amount;
        }
        amount /= *value;
        break;
    }
    if (at == std::string_view::npos) return amount;
    op = rest[at];
    rest = rest.substr(at + 1);
  }
}

std::optional<std::string> CompleteDate(std::string_view typed, std::string_view reference, bool firstRow) {
  std::string text(typed);
  if (text.size() > 6 || (firstRow && text.size() < 6)) return std::nullopt;
  if (text.size() % 2 == 1) text.insert(text.begin(), '0');
  std::string ref(reference);
  ref.resize(6, '0');
  // A typed "5" with reference "140325" is "05" by now and gains "0325", making "050325".
  if (text.size() < 6) text += ref.substr(text.size());
  return text;
}

long DateNumber(std::string_view ddmmyy) {
  std::string d(ddmmyy);
  d.resize(6, '0');
  return std::lround(core::Val(d.substr(4, 2) + d.substr(2, 2) + d.substr(0, 2)));
}

double VatContained(double amount, int storedRate) {
  // At 2000, r is 20 and 120.00 gives 12000 x 20 / 120 = 2000 pence, so 20.00.
  const double r = storedRate / 100.0;
  return std::floor(amount * r * 100 / (100 + r) + 0.1) / 100;
}

}  // namespace schedules
