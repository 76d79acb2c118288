/*
 * Assigns facts to numbered tuples and to an order within them. Place computes a placement without
 * taking a number, and Commit then writes a new tuple to the hidden text and marks the order as
 * used, so a fact abandoned in between leaves no gap. The tuple list, usedOrders_ and the indexes
 * held in index_ all share one numbering, in which slot 0 stays unused and "Tuple.1" is the first
 * tuple. Group names and members come from the tag database and are kept after the first read.
 */
#include "ixbrl/ukgaap/Tuples.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Text.h"

namespace ixbrl::ukgaap {

namespace {

const char* GroupTable(TupleSet set) { return set == TupleSet::Gaap ? "groupgaap" : "groupdir"; }
const char* OrderTable(TupleSet set) { return set == TupleSet::Gaap ? "Tuplegaap" : "Tupledir"; }

const platform::Database& TagDatabase(const ConversionState& state) {
  if (!state.TagConnection || !state.TagConnection->IsOpen())
    throw core::AppError(core::kErrInvalidCall, "The tag database is not open.");
  return *state.TagConnection;
}

constexpr const char* kAuthorGroup = "XBRLDocumentAuthorGrouping";

}  // namespace

void TupleNumbering::UsedOrders::Take(int order, int listed) {
  highest = std::max(highest, order);
  // Orders beyond the listed members are remembered through highest alone; ranks covers just 1 to
  // listed, with slot 0 unused.
  if (order < 1 || order > listed) return;
  if (ranks.size() <= static_cast<size_t>(order)) ranks.resize(static_cast<size_t>(listed) + 1);
  ranks[static_cast<size_t>(order)] = true;
}

void AddTuple(std::string& hiddenText, const std::string& name, const std::string& tupleId,
              int prefixIndex) {
  static const char* const kPrefixes[] = {"uk-gaap:", "uk-bus:", "uk-direp:"};
  if (prefixIndex < 0 || prefixIndex > 2)
    throw core::AppError(core::kErrInvalidCall, "No tuple prefix " + std::to_string(prefixIndex) + ".");
  hiddenText += "<ix:tuple name='" + std::string(kPrefixes[prefixIndex]) + name + "' tupleID='" +
                tupleId + "'/>\r\n";
}

// The position in the result, not the refno itself, later serves as a member's order, so the
// sorting matters.
std::vector<std::string> TupleMembers(ConversionState& state, TupleSet set, int64_t group) {
  state.SqlText = std::string("SELECT [refno], [Tuple] FROM [") + OrderTable(set) +
                  "] WHERE [GroupID] = ? ORDER BY [refno]";
  platform::Recordset rows = TagDatabase(state).Query(state.SqlText, {std::to_string(group)});
  std::vector<std::string> members;
  for (; !rows.Eof(); rows.MoveNext()) members.push_back(rows.Text("Tuple"));
  return members;
}

// Ranks start at 1, which lets Place pass 0 as the fallback for an element the group does not
// list.
int RankOf(const std::vector<std::string>& members, const std::string& tag, int fallback) {
  const std::string upper = core::UpperCase(tag);
  for (size_t i = 0; i < members.size(); ++i)
    if (core::UpperCase(members[i]) == upper) return static_cast<int>(i + 1);
  return fallback;
}

const TupleNumbering::Group& TupleNumbering::GroupOf(TupleSet set, int64_t id) {
  const auto slot = std::make_pair(static_cast<int>(set), id);
  if (auto it = groups_.find(slot); it != groups_.end()) return it->second;
  Group group;
  state_.SqlText = std::string("SELECT [TupleGroup] FROM [") + GroupTable(set) +
                   "] WHERE [GroupID] = ? ORDER BY rowid";
  platform::Recordset rows = TagDatabase(state_).Query(state_.SqlText, {std::to_string(id)});
  if (!rows.Eof()) {
    group.found = true;
    group.name = rows.Text("TupleGroup");
    group.members = TupleMembers(state_, set, id);
  }
  // A group without a row is stored too, with found left false, so it is queried once and Place
  // keeps returning an empty placement for it.
  return groups_.emplace(slot, std::move(group)).first->second;
}

std::string TupleNumbering::IndexKey(TupleSet set, const std::string& key,
                                     const std::string& member) const {
  // The separator keeps key and member apart, so "AB" with "C" differs from "A" with "BC". The
  // leading letter keeps the two sets apart, and only Dir keys ignore letter case.
  std::string text = key + '\x1f' + member;
  return set == TupleSet::Dir ? "D" + core::UpperCase(text) : "G" + text;
}

void TupleNumbering::AddAuthorTuple() {
  // The list must hold just the unused slot 0, because the author tuple is written with the fixed
  // id "Tuple.1" and has to land at index 1.
  if (state_.TupleList.size() != 1)
    throw core::AppError(core::kErrInvalidCall, "The author tuple is the first tuple.");
  AddTuple(state_.HiddenText, kAuthorGroup, "Tuple.1", 1);
  tTuple author;
  author.sTupleName = std::string("uk-bus:") + kAuthorGroup;
  author.iNumber = 1;
  state_.TupleList.push_back(author);
  usedOrders_.assign(2, {});
  usedOrders_[1].Take(1, 2);
  usedOrders_[1].Take(2, 2);
}

TuplePlacement TupleNumbering::Place(TupleSet set, int64_t tupleGroup, const std::string& element,
                                     int instance, const std::string& member) {
  TuplePlacement p;
  if (tupleGroup == 0) return p;
  const Group& group = GroupOf(set, tupleGroup);
  if (!group.found) return p;
  p.set = set;
  p.group = group.name;
  p.key = group.name + std::to_string(instance);
  p.member = member;
  const auto found = index_.find(IndexKey(set, p.key, member));
  p.isNew = found == index_.end();
  // An empty list has no slot 0 until Commit adds it, so the first tuple gets index 1 either way.
  p.index = p.isNew ? std::max<size_t>(state_.TupleList.size(), 1) : found->second;

  static const UsedOrders kNone;
  const UsedOrders& used = p.isNew || p.index >= usedOrders_.size() ? kNone : usedOrders_[p.index];
  const int listed = static_cast<int>(group.members.size());
  p.listed = listed;
  const int rank = RankOf(group.members, element, 0);
  // A listed element gets its own rank while that is free; a repeated or unlisted one goes after
  // everything listed or used. With three members, the second one gets order 2, its repeat max(3,
  // 2) + 1 = 4, and the next repeat 5.
  if (rank != 0 && !used.Has(rank)) {
    p.order = rank;
  } else {
    p.order = std::max(listed, used.highest) + 1;
  }
  p.tupleRef = "Tuple." + std::to_string(p.index);
  p.attributes = " order='" + std::to_string(p.order) + "' tupleRef='" + p.tupleRef + "'";
  return p;
}

void TupleNumbering::Commit(const TuplePlacement& p) {
  if (p.attributes.empty()) return;
  if (state_.TupleList.empty()) state_.TupleList.resize(1);
  if (p.isNew) {
    // The index was taken from the list size in Place. If another tuple was added since, the
    // tupleRef in the attributes would point to the wrong tuple.
    if (p.index != state_.TupleList.size())
      throw core::AppError(core::kErrInvalidCall, "A tuple placement was committed out of turn.");
    AddTuple(state_.HiddenText, p.group, p.tupleRef, p.set == TupleSet::Gaap ? 0 : 2);
    tTuple tuple;
    tuple.sTupleName = p.key;
    tuple.sContext = p.member;
    tuple.iNumber = 0;
    state_.TupleList.push_back(tuple);
    index_.emplace(IndexKey(p.set, p.key, p.member), p.index);
  }
  // Brings usedOrders_ level with the list before it is indexed, since tuples are added to the
  // list first.
  if (usedOrders_.size() < state_.TupleList.size()) usedOrders_.resize(state_.TupleList.size());
  usedOrders_[p.index].Take(p.order, p.listed);
  tTuple& tuple = state_.TupleList[p.index];
  // The count stops at INT16_MAX instead of running past it.
  if (tuple.iNumber < INT16_MAX) ++tuple.iNumber;
  tuple.sContext = p.member;
}

}  // namespace ixbrl::ukgaap
