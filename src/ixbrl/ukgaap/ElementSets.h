#pragma once
// The five element sets of the UK-GAAP flow (tables MinTaggingGAAP, MinTaggingBUS,
// MinTaggingDIR, MinTaggingAu and MinTaggingDPL of the tag database), read once per
// conversion and searched by element name without regard to letter case; the first
// row of a name wins. Searches run in memory, so no text of the accounts reaches a query.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ukgaap/FactRules.h"

namespace ixbrl::ukgaap {

// One row: the local name as the taxonomy spells it, the type text, the period type
// and the tuple group (0 outside tuples).
struct UkElement {
  std::string tag;
  std::string type;
  std::string periodType;
  int64_t tupleId = 0;
};

// The kind of fact a type text asks for, read without regard to letter case.
enum class FactKind { Numeric, Text, Fixed, Date, Boolean, Ratio, Other };
FactKind KindOfType(const std::string& type);

class UkElementSets {
 public:
  // Reads the five tables on the state's tag connection (each query left in
  // `SqlText` as it runs). Throws AppError when the database is not open or a table or
  // column is missing.
  explicit UkElementSets(ConversionState& state);

  // The first row of `set` whose Tag equals `element` without regard to case.
  std::optional<UkElement> Find(ElementSet set, const std::string& element) const;
  // The detailed profit-and-loss set, kept for the check of anchors it holds.
  std::optional<UkElement> FindDetailed(const std::string& element) const;

 private:
  struct Set {
    std::vector<UkElement> rows;
    std::unordered_map<std::string, size_t> firstByLowerTag;
  };
  std::optional<UkElement> Lookup(const Set& set, const std::string& element) const;
  Set sets_[5];  // GAAP, BUS, DIR, Au, DPL
};

}  // namespace ixbrl::ukgaap
