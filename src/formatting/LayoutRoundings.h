#pragma once
// The layout's own rounding unit and decimal places, chosen on the roundings form: the
// lists' items, what they preselect, and what a choice stores. 0 means the format's.

#include <optional>
#include <string>
#include <vector>

namespace formatting {

// Item positions (0-based) in the two lists.
struct RoundingsChoice {
  int Unit = 0;      // "Standard", "1", "1000", "1000,000"
  int Decimals = 0;  // "Standard", "0", "1", "2"
  bool operator==(const RoundingsChoice&) const = default;
};

const std::vector<std::string>& RoundingUnitItems();
const std::vector<std::string>& RoundingDecimalsItems();

// The items preselected for the values in force.
RoundingsChoice PreselectRoundings(double unit, int factor);
// The unit and factor a choice gives.
double RoundingUnitOf(const RoundingsChoice& choice);
int RoundingFactorOf(const RoundingsChoice& choice);

// OK stores both values when either differs. Returns whether they changed.
bool ApplyRoundings(const RoundingsChoice& choice, double& unit, int& factor);

// The form: shown modally with the current choice, it answers the choice on OK and
// nothing on Cancel or its close box.
class RoundingsDialog {
 public:
  virtual ~RoundingsDialog() = default;
  virtual std::optional<RoundingsChoice> Show(const RoundingsChoice& current) = 0;
};

// Shows the form for the values in force and stores an OK'd choice into them.
void ChooseLayoutRoundings(RoundingsDialog& dialog, double& unit, int& factor);

// The row text of Layout Options: "Standard", or the unit ("Std" for 0) and its decimals.
std::string RoundingsText(double unit, int factor);

}  // namespace formatting
