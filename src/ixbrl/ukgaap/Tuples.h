#pragma once
// The tuples of the UK-GAAP flow. A fact whose element belongs to a tuple group goes
// into an ix:tuple: the tuple is found again by its group, the anchor's instance number
// and its first member, or made new under the next "Tuple." number. Each fact gets an
// order within its tuple: a member listed for the group takes its rank there, any
// other the next order above the listed ranks and the orders already used, so no two
// facts of a tuple share an order. A tuple is made only when its first fact is
// written, so a tuple whose anchors write no fact is never written.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ixbrl/ConversionState.h"

namespace ixbrl::ukgaap {

// Which element set the element was found in: the business-and-accounts tables
// (groupgaap, Tuplegaap; compared exactly) or the directors' report tables (groupdir,
// Tupledir; compared without regard to case).
enum class TupleSet { Gaap, Dir };

// Appends the ix:tuple element for `name` under the prefix index (0 "uk-gaap:",
// 1 "uk-bus:", 2 "uk-direp:") to `hiddenText`.
void AddTuple(std::string& hiddenText, const std::string& name, const std::string& tupleId,
              int prefixIndex);

// The members of tuple group `group` in table Tuplegaap or Tupledir, by refno.
std::vector<std::string> TupleMembers(ConversionState& state, TupleSet set, int64_t group);
// The 1-based rank of `tag` (any letter case) among `members`, else `fallback`.
int RankOf(const std::vector<std::string>& members, const std::string& tag, int fallback);

// Where a fact goes: its tuple attributes and what is made when it is written.
struct TuplePlacement {
  std::string attributes;  // " order='n' tupleRef='Tuple.k'", or "" when not in a tuple
  std::string tupleRef;
  size_t index = 0;        // the TupleList entry
  int order = 0;
  int listed = 0;          // the number of members listed for the group
  bool isNew = false;
  std::string group;       // the tuple group element's local name
  TupleSet set = TupleSet::Gaap;
  std::string key;         // group + instance number
  std::string member;      // the anchor's first member part
};

class TupleNumbering {
 public:
  explicit TupleNumbering(ConversionState& state) : state_(state) {}

  // Seeds the document-author tuple as entry 1 with its two facts at orders 1 and 2
  // and writes its ix:tuple; TupleList must hold entry 0 alone.
  void AddAuthorTuple();

  // The placement of a fact of element `element` whose row names tuple group
  // `tupleGroup` (0: none), for the anchor's instance number and first member part.
  // Nothing is made until Commit. Throws AppError when the tables cannot be read.
  TuplePlacement Place(TupleSet set, int64_t tupleGroup, const std::string& element,
                       int instance, const std::string& member);
  // Records a written fact: makes its tuple when new, and takes its order.
  void Commit(const TuplePlacement& placement);

 private:
  struct Group {
    bool found = false;
    std::string name;
    std::vector<std::string> members;
  };
  const Group& GroupOf(TupleSet set, int64_t id);
  std::string IndexKey(TupleSet set, const std::string& key, const std::string& member) const;

  // The orders a tuple's facts took: the highest, and which listed ranks are taken
  // (every other order is above them all), so a fact is placed in constant time
  // however many facts its tuple holds.
  struct UsedOrders {
    int highest = 0;
    std::vector<bool> ranks;
    bool Has(int rank) const { return rank >= 0 && static_cast<size_t>(rank) < ranks.size() && ranks[rank]; }
    void Take(int order, int listed);
  };

  ConversionState& state_;
  std::map<std::pair<int, int64_t>, Group> groups_;          // read once per group
  std::unordered_map<std::string, size_t> index_;            // tuple -> TupleList entry
  std::vector<UsedOrders> usedOrders_;                       // by TupleList entry
};

}  // namespace ixbrl::ukgaap
