/*
 * Two separate records of what has been filed: an append-only vector searched from the front, and
 * a collection of fact texts that refuses repeats. Neither updates the other, so a caller that
 * needs both must call both.
 */
#include "ixbrl/contexts/FactRegister.h"

namespace ixbrl::contexts {

void Populateerrors(std::vector<FactEntry>& factRegister, std::string sName, const std::string&,
                    std::string svalue, std::string sdimension, std::string stuple) {
  // Slot 0 is never used.
  if (factRegister.empty()) factRegister.emplace_back();
  // The reference holds only until the next append, which may move the entries.
  FactEntry& entry = factRegister.emplace_back();
  entry.sName = std::move(sName);
  entry.svalue = std::move(svalue);
  entry.sdimension = std::move(sdimension);
  entry.stuple = std::move(stuple);
}

bool FactWritten(const ConversionState& state, const std::string& factText) {
  return state.WrittenFacts.count(factText) != 0;
}

bool NoteFactWritten(ConversionState& state, const std::string& factText) {
  // One insert both tests and records, leaving an existing text as it was.
  return state.WrittenFacts.insert(factText).second;
}

bool FactFiledOn(const std::vector<FactEntry>& factRegister, std::string_view sName,
                 std::string_view contextId) {
  for (const FactEntry& entry : factRegister)
    if (entry.sName == sName && entry.sdimension == contextId) return true;
  return false;
}

}  // namespace ixbrl::contexts
