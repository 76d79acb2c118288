/*
 * Converts a rounding unit and a decimals factor to positions in two lists and back, and to one
 * line of text. Each list runs in the same order as its value table, so the two must change
 * together. ChooseLayoutRoundings preselects from the current values, and without an answer from
 * the dialog both stay untouched.
 */
#include "formatting/LayoutRoundings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace formatting {
namespace {

constexpr double kUnits[] = {0, 1, 1000, 1000000};
constexpr int kFactors[] = {0, 1, 10, 100};

// A position outside 0 to 3 falls back to 0, which keeps the table reads in bounds.
int Clamp(int index) { return index < 0 || index > 3 ? 0 : index; }

std::string UnitText(double unit) {
  if (unit == 0) return "Std";
  // The "%.15g" form without printf, whose point follows the desktop's locale.
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, unit, std::chars_format::general, 15);
  // to_chars writes no terminating null, so r.ptr marks the end.
  return std::string(buffer, r.ptr);
}

}  // namespace

const std::vector<std::string>& RoundingUnitItems() {
  static const std::vector<std::string> items{"Standard", "1", "1000", "1000,000"};
  return items;
}

const std::vector<std::string>& RoundingDecimalsItems() {
  static const std::vector<std::string> items{"Standard", "0", "1", "2"};
  return items;
}

RoundingsChoice PreselectRoundings(double unit, int factor) {
  RoundingsChoice choice;
  // Position 0 is the default, so an unlisted unit such as 500 matches nothing and shows as
  // Standard.
  for (int i = 1; i <= 3; ++i) {
    if (unit == kUnits[i]) choice.Unit = i;
    if (factor == kFactors[i]) choice.Decimals = i;
  }
  return choice;
}

double RoundingUnitOf(const RoundingsChoice& choice) { return kUnits[Clamp(choice.Unit)]; }
int RoundingFactorOf(const RoundingsChoice& choice) { return kFactors[Clamp(choice.Decimals)]; }

bool ApplyRoundings(const RoundingsChoice& choice, double& unit, int& factor) {
  const double newUnit = RoundingUnitOf(choice);
  const int newFactor = RoundingFactorOf(choice);
  if (newUnit == unit && newFactor == factor) return false;
  unit = newUnit;
  factor = newFactor;
  return true;
}

void ChooseLayoutRoundings(RoundingsDialog& dialog, double& unit, int& factor) {
  if (std::optional<RoundingsChoice> choice = dialog.Show(PreselectRoundings(unit, factor)))
    ApplyRoundings(*choice, unit, factor);
}

std::string RoundingsText(double unit, int factor) {
  if (unit == 0 && factor == 0) return "Standard";
  std::string decimals = factor == 1 ? "0)" : factor == 10 ? "1)" : factor == 100 ? "2)" : "Std)";
  // Unit 1000 with factor 10 gives "1000 (and decimals 1)".
  return UnitText(unit) + " (and decimals " + decimals;
}

}  // namespace formatting
