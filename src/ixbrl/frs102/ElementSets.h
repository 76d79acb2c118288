#pragma once
// The seven FRS 102 element sets: the taxonomy's element names with their data type
// and period type, read once per conversion and searched by name without regard to
// letter case. Searches run in memory, so no text of the accounts reaches a query.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ixbrl/ConversionState.h"

namespace ixbrl::frs102 {

// One row of an element set.
struct ElementRow {
  std::string tag;         // with the set's prefix, as the taxonomy spells it
  std::string type;        // the data type
  std::string periodType;  // "duration" or "instant"
};

// The element found for an anchor: its name without the set's prefix (the taxonomy's
// spelling), data type and period type.
struct FoundElement {
  std::string name;
  std::string type;
  std::string periodType;
};

enum class ElementSetId { Core, Bus, Direp, Aurep, Accrep, Dpl, DplFrc };

// Opens the recordsets that the state does not hold yet on `TaxonomyConnection`, each
// with its query (left in `SqlText`). Throws AppError when a table is missing.
void OpenElementSets(ConversionState& state);

class ElementSets {
 public:
  // Indexes the seven recordsets of `state` (opening any that are missing).
  explicit ElementSets(ConversionState& state);

  // The set for an anchor's namespace ("uk-core" ... "dpl-frc"), or none.
  static std::optional<ElementSetId> SetOfNamespace(const std::string& ns);
  // The first row, in table order, whose tag equals the set's search prefix followed
  // by `element`, without regard to letter case; the name is the tag without the prefix.
  std::optional<FoundElement> Find(ElementSetId set, const std::string& element) const;
  // The first row of the business set whose tag equals `element` itself; the name is
  // the tag without its first four characters.
  std::optional<FoundElement> FindInBusWithoutPrefix(const std::string& element) const;

 private:
  struct Set {
    std::vector<ElementRow> rows;
    std::unordered_map<std::string, size_t> firstByLowerTag;
  };
  const ElementRow* Lookup(ElementSetId set, const std::string& tag) const;
  Set sets_[7];
};

}  // namespace ixbrl::frs102
