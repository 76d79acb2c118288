#include "schedules/EntryArithmetic.h"

#include <cmath>

#include "core/TextFile.h"

namespace schedules {

double Calculate(std::string_view text, bool* divisionByZero) {
  if (divisionByZero) *divisionByZero = false;
  double amount = core::Val(text);
  std::string_view rest = text;
  while (rest.size() >= 3) {
    const size_t at = rest.find_first_of("/*+-", 1);
    if (at == std::string_view::npos) break;
    const char op = rest[at];
    rest = rest.substr(at + 1);
    const double value = core::Val(rest);
    switch (op) {
      case '+': amount += value; break;
      case '-': amount -= value; break;
      case '*': amount *= value; break;
      case '/':
        if (value == 0) {
          if (divisionByZero) *divisionByZero = true;
          return amount;
        }
        amount /= value;
        break;
    }
  }
  return amount;
}

std::optional<std::string> CompleteDate(std::string_view typed, std::string_view reference, bool firstRow) {
  std::string text(typed);
  if (text.size() > 6 || (firstRow && text.size() < 6)) return std::nullopt;
  if (text.size() % 2 == 1) text.insert(text.begin(), '0');
  std::string ref(reference);
  ref.resize(6, '0');
  if (text.size() < 6) text += ref.substr(text.size());
  return text;
}

long DateNumber(std::string_view ddmmyy) {
  std::string d(ddmmyy);
  d.resize(6, '0');
  return std::lround(core::Val(d.substr(4, 2) + d.substr(2, 2) + d.substr(0, 2)));
}

double VatContained(double amount, int storedRate) {
  const double r = storedRate / 100.0;
  return std::floor(amount * r * 100 / (100 + r) + 0.1) / 100;
}

}  // namespace schedules
