/*
 * Turns a flat list of relationships into the sequence of steps in which a tree would be shown.
 * EffectiveRelationships first settles which relationships count; TreeOrder then groups the
 * survivors by role, sorts the children of each element and walks down from the elements that are
 * no target. The steps refer back to the input by index, so they make sense only beside the same
 * list in the same order.
 */
#include "taxtree/import/TreeOrder.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace taxtree::import {
namespace {

// Equivalent relationships share role, arcrole, ends and order. Of each such group
// the ones of the highest priority decide: a prohibiting one among them removes the
// group, otherwise the first of them stands for it.
std::vector<bool> EffectiveRelationships(const std::vector<Relationship>& all) {
  struct Group {
    int best = -1;
    int priority = 0;
    bool prohibited = false;
  };
  std::unordered_map<std::string, Group> groups;
  std::vector<std::string> keys(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    const Relationship& r = all[i];
    char order[32];
    const std::to_chars_result written = std::to_chars(order, order + sizeof order, r.order);
    // The separator keeps neighbouring fields from running together. to_chars writes the shortest
    // text that reads back as the same double, so orders given as 1 and 1.0 make one key.
    keys[i] = r.role + '\x1f' + r.arcrole + '\x1f' + r.from + '\x1f' + r.to + '\x1f' +
              std::string(order, written.ptr);
    Group& g = groups[keys[i]];
    // A higher priority starts the group afresh, its prohibition included: a prohibition at
    // priority 1 falls to a plain relationship at 2, but wins against one at 1 whichever comes
    // first.
    if (g.best < 0 || r.priority > g.priority) {
      g.best = static_cast<int>(i);
      g.priority = r.priority;
      g.prohibited = r.prohibited;
    } else if (r.priority == g.priority && r.prohibited) {
      g.prohibited = true;
    }
  }
  std::vector<bool> keep(all.size(), false);
  for (const auto& [key, g] : groups) {
    if (!g.prohibited) keep[static_cast<size_t>(g.best)] = !all[static_cast<size_t>(g.best)].prohibited;
  }
  return keep;
}

}  // namespace

std::vector<std::string> RolesInOrder(const std::vector<Relationship>& relationships) {
  std::vector<std::string> roles;
  std::unordered_set<std::string> seen;
  for (const Relationship& r : relationships) {
    if (seen.insert(r.role).second) roles.push_back(r.role);
  }
  return roles;
}

std::vector<TreeStep> TreeOrder(const std::vector<Relationship>& relationships,
                                const std::vector<std::string>& roleOrder) {
  std::vector<bool> keep = EffectiveRelationships(relationships);
  std::unordered_map<std::string, std::vector<int>> byRole;
  for (size_t i = 0; i < relationships.size(); ++i) {
    if (keep[i]) byRole[relationships[i].role].push_back(static_cast<int>(i));
  }
  std::vector<std::string> roles = roleOrder.empty() ? RolesInOrder(relationships) : roleOrder;
  std::vector<TreeStep> steps;
  std::vector<bool> done(relationships.size(), false);
  for (const std::string& role : roles) {
    auto found = byRole.find(role);
    // A role has no members here when its relationships were all taken out, or when roleOrder
    // names one the input lacks.
    if (found == byRole.end()) continue;
    const std::vector<int>& members = found->second;
    std::unordered_map<std::string, std::vector<int>> children;
    std::unordered_set<std::string> targets;
    for (int i : members) {
      children[relationships[static_cast<size_t>(i)].from].push_back(i);
      targets.insert(relationships[static_cast<size_t>(i)].to);
    }
    for (auto& [from, list] : children) {
      // The sort is stable, so relationships of equal order stay in input order.
      std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
        return relationships[static_cast<size_t>(a)].order < relationships[static_cast<size_t>(b)].order;
      });
    }
    struct Frame {
      const std::vector<int>* list;
      size_t next;
      int depth;
    };
    // An explicit stack takes the place of recursion, so a deep tree costs no call stack. The
    // frames point at lists inside children; a root has an entry there already, so the lookup adds
    // nothing.
    auto walkFrom = [&](const std::string& root) {
      steps.push_back({-1, root, 0, role});
      std::vector<Frame> stack{{&children[root], 0, 0}};
      while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.list->size()) {
          stack.pop_back();
          continue;
        }
        int i = (*top.list)[top.next++];
        // Marked by relationship, not by element: with A to C, B to C and C to D, C shows under
        // both parents, but D only under the first. The mark also ends a walk round a cycle.
        if (done[static_cast<size_t>(i)]) continue;
        done[static_cast<size_t>(i)] = true;
        const Relationship& r = relationships[static_cast<size_t>(i)];
        // Taken from top before push_back, which may move the frames and leave the reference
        // dangling.
        int depth = top.depth + 1;
        steps.push_back({i, r.to, depth, role});
        auto next = children.find(r.to);
        if (next != children.end()) stack.push_back({&next->second, 0, depth});
      }
    };
    std::unordered_set<std::string> rooted;
    for (int i : members) {
      const std::string& from = relationships[static_cast<size_t>(i)].from;
      if (targets.count(from) == 0 && rooted.insert(from).second) walkFrom(from);
    }
    // What is left lies on cycles with no root: walked from where it first appears.
    for (int i : members) {
      if (!done[static_cast<size_t>(i)]) walkFrom(relationships[static_cast<size_t>(i)].from);
    }
  }
  return steps;
}

}  // namespace taxtree::import
