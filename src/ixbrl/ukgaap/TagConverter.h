#pragma once
// The UK-GAAP tag converter: the FRS 102 converter run on the older tags. It reads
// this flow's five element sets, numbers tuples, builds contexts from the 2009 tables
// and writes the older transformation formats; booleans go to the hidden section,
// fixed values into ix:exclude, decimals and percents as shown with unit Pure.

#include <functional>
#include <memory>
#include <string>

#include "core/Error.h"
#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/frs102/FactConverter.h"
#include "ixbrl/ukgaap/ElementSets.h"
#include "ixbrl/ukgaap/Tuples.h"

namespace ixbrl::ukgaap {

// What the driver's error report answered for a failed anchor.
enum class AnchorAnswer { Retry, Ignore, Abort };

class UkGaapTagConverter : public frs102::Frs102TagConverter {
 public:
  // `trap` is asked when an anchor fails: Retry converts it again, Ignore leaves its
  // shown text with a warning for the check, Abort throws the error on. Without a trap
  // every failure is thrown on.
  using Trap = std::function<AnchorAnswer(const core::AppError&)>;
  UkGaapTagConverter(ConversionState& state, ConversionUi& ui, Trap trap = {});
  ~UkGaapTagConverter() override;

  // Reads the five element sets; done before the first anchor, so that a failure to
  // read them is the step's and not an anchor's.
  void OpenElementSets();
  void ConvertLine(std::string& line) override;
  // The line with its first anchor replaced by its fact, or by its shown text.
  std::string ConvertTag(const std::string& line);

 protected:
  bool FindElement(Anchor& a) override;
  Family FamilyOf(const std::string& type) const override;
  std::string DimensionContext(const std::string& member, int position, bool duration,
                               bool atStart, bool previous) override;
  std::string StartPeriodContext(const std::string& member, int position, bool duration,
                                 bool atStart, bool previous) override;
  Replacement BooleanFact(Anchor& a) override;
  Replacement RatioFact(Anchor& a) override;
  void Committed(const Anchor& a) override;

 private:
  std::string IgnoreAnchor(const std::string& line);

  Trap trap_;
  std::unique_ptr<UkElementSets> sets_;
  TupleNumbering tuples_;
  TuplePlacement pending_;
};

// The flavour of the older tags, for tests that look at one rule.
const frs102::ConverterFlavour& UkGaapConverterFlavour();

}  // namespace ixbrl::ukgaap
