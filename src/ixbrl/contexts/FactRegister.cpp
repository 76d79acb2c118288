#include "ixbrl/contexts/FactRegister.h"

namespace ixbrl::contexts {

void Populateerrors(std::vector<FactEntry>& factRegister, const std::string& sName,
                    const std::string&, const std::string& svalue,
                    const std::string& sdimension, const std::string& stuple) {
  // Slot 0 is never used.
  if (factRegister.empty()) factRegister.emplace_back();
  FactEntry entry;
  entry.sName = sName;
  entry.svalue = svalue;
  entry.sdimension = sdimension;
  entry.stuple = stuple;
  factRegister.push_back(std::move(entry));
}

}  // namespace ixbrl::contexts
