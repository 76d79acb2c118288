/*
 * Keeps two separate records: a lookup from keys to context ids, and a map from each written id to
 * its body. The lookup lives in two parallel vectors with an index by lower-cased key beside them,
 * so a key change must update both. Writing a context adds no lookup slot; the caller does that
 * itself through AddSlot, or SetKey and SetId.
 */
#include "ixbrl/contexts/ContextRegistry.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Text.h"

namespace ixbrl::contexts {

ContextRegistry::ContextRegistry() : keys_(3), ids_(3) {
  Index(1);
  Index(2);
}

void ContextRegistry::CheckSlot(size_t slot) const {
  if (slot >= keys_.size()) throw core::AppError(core::kErrSubscript);
}

void ContextRegistry::Index(size_t slot) {
  if (slot == 0) return;
  std::vector<size_t>& slots = index_[core::LowerCase(keys_[slot])];
  // The sorted insert keeps the lowest slot in front, which FindContext returns: if slot 1 takes a
  // key that slot 5 holds, the list becomes 1, 5.
  slots.insert(std::lower_bound(slots.begin(), slots.end(), slot), slot);
}

void ContextRegistry::Unindex(size_t slot) {
  if (slot == 0) return;
  auto found = index_.find(core::LowerCase(keys_[slot]));
  if (found == index_.end()) return;
  std::vector<size_t>& slots = found->second;
  auto at = std::lower_bound(slots.begin(), slots.end(), slot);
  if (at != slots.end() && *at == slot) slots.erase(at);
  if (slots.empty()) index_.erase(found);
}

size_t ContextRegistry::AddSlot(const std::string& key, const std::string& id) {
  keys_.push_back(key);
  ids_.push_back(id);
  Index(keys_.size() - 1);
  return keys_.size() - 1;
}

void ContextRegistry::SetKey(size_t slot, const std::string& key) {
  CheckSlot(slot);
  // Unindex finds the slot by the key still in keys_, so it must run before the overwrite.
  Unindex(slot);
  keys_[slot] = key;
  Index(slot);
}

void ContextRegistry::SetId(size_t slot, const std::string& id) {
  CheckSlot(slot);
  ids_[slot] = id;
}

std::string ContextRegistry::FindContext(std::string_view key, std::string_view removal) const {
  std::string wanted;
  // An empty removal would match at the same place for ever in the loop below.
  if (removal.empty()) {
    wanted = key;
  } else {
    // One pass over the key: pieces that meet after a removal are not searched again.
    size_t from = 0;
    for (size_t at = key.find(removal); at != std::string_view::npos; at = key.find(removal, from)) {
      wanted += key.substr(from, at - from);
      from = at + removal.size();
    }
    wanted += key.substr(from);
  }
  auto found = index_.find(core::LowerCase(wanted));
  if (found == index_.end() || found->second.empty()) return {};
  return ids_[found->second.front()];
}

std::string ContextRegistry::WriteContext(const std::string& id, const std::string& body,
                                          std::string& resourcesText) {
  std::string candidate = id;
  for (int variant = 2;; ++variant) {
    auto held = written_.find(candidate);
    if (held == written_.end()) break;
    if (held->second == body) return candidate;
    // With "X" and "X-2" held by other bodies, the third pass finds "X-3" free and writes there.
    candidate = id + "-" + std::to_string(variant);
  }
  resourcesText += "<xbrli:context id=\"" + candidate + "\">\r\n";
  resourcesText += body;
  written_.emplace(candidate, body);
  return candidate;
}

bool ContextRegistry::IsWritten(std::string_view id) const {
  return written_.count(std::string(id)) != 0;
}

bool ContextRegistry::CanWriteAs(const std::string& id, const std::string& body) const {
  auto held = written_.find(id);
  return held == written_.end() || held->second == body;
}

// The set starts with the empty code of slot 1, so Contains("") is true from the start.
UnitRegistry::UnitRegistry() : codes_(2) { fromSlot1_.insert(std::string()); }

bool UnitRegistry::Contains(const std::string& code) const { return fromSlot1_.count(code) != 0; }

void UnitRegistry::Add(const std::string& code) {
  codes_.push_back(code);
  fromSlot1_.insert(code);
}

}  // namespace ixbrl::contexts
