#pragma once
// The contexts and units already written in one conversion. `ContextRegistry` pairs the
// lookup keys with the context ids (`ContextKeys`, `ContextIds`, slot for slot) and
// remembers every context element it has appended, so that no id is written twice;
// `UnitRegistry` holds the currency unit codes already written.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ixbrl::contexts {

class ContextRegistry {
 public:
  // A new registry has slots 0, 1 and 2, empty, and nothing written.
  ContextRegistry();

  const std::vector<std::string>& ContextKeys() const { return keys_; }
  const std::vector<std::string>& ContextIds() const { return ids_; }
  size_t UpperIndex() const { return keys_.size() - 1; }

  // Appends a slot after the current upper index and returns its index.
  size_t AddSlot(const std::string& key, const std::string& id);
  // Change one half of an existing slot; an index beyond the upper index throws an
  // AppError (subscript out of range).
  void SetKey(size_t slot, const std::string& key);
  void SetId(size_t slot, const std::string& id);

  // The id of the first slot from 1 upward whose key equals `key` without regard to
  // letter case, once every occurrence of `removal` (exact) is taken out of `key`; the
  // empty text when none does. Slot 0 is never found.
  std::string FindContext(std::string_view key, std::string_view removal = {}) const;

  // Appends the context element "<xbrli:context id=...>" + `body` to `resourcesText`
  // unless it is there already, and returns the id it is written under. `body` is the
  // element's text after its first line. When another context already holds `id`, the
  // element gets the first free id of the form id + "-2", id + "-3", ..., or reuses
  // the one of those that holds the same body.
  std::string WriteContext(const std::string& id, const std::string& body,
                           std::string& resourcesText);
  bool IsWritten(std::string_view id) const;
  // Whether WriteContext would keep `id` for `body`: the id is free or holds that body.
  bool CanWriteAs(const std::string& id, const std::string& body) const;
  size_t WrittenCount() const { return written_.size(); }

 private:
  void CheckSlot(size_t slot) const;
  void Index(size_t slot);
  void Unindex(size_t slot);

  std::vector<std::string> keys_;
  std::vector<std::string> ids_;
  // Lower-cased key -> the slots from 1 upward that hold it, ascending.
  std::unordered_map<std::string, std::vector<size_t>> index_;
  // Context id -> the body written under it.
  std::unordered_map<std::string, std::string> written_;
};

class UnitRegistry {
 public:
  // A new registry has slots 0 and 1, empty.
  UnitRegistry();

  const std::vector<std::string>& Codes() const { return codes_; }
  // Whether a slot from 1 upward holds exactly `code` (letter case counts).
  bool Contains(const std::string& code) const;
  // Appends `code` as a new slot.
  void Add(const std::string& code);

 private:
  std::vector<std::string> codes_;
  std::unordered_set<std::string> fromSlot1_;
};

}  // namespace ixbrl::contexts
