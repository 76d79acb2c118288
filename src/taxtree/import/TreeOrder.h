#pragma once
// Puts the relationships of a linkbase into tree order: prohibited and overridden
// relationships are taken out first; then, network by network (a network is the
// links of one role, in the order the role first appears), each root is walked
// depth first with the relationships from one element taken by `order`, each
// relationship once. Linear in the number of relationships.

#include <string>
#include <vector>

namespace taxtree::import {

struct Relationship {
  std::string role;
  std::string arcrole;
  std::string from;
  std::string to;
  double order = 1.0;
  bool prohibited = false;
  int priority = 0;
};

struct TreeStep {
  int relationship = -1;  // index into the input, or -1 for a root
  std::string element;    // the root, or the relationship's target
  int depth = 0;          // 0 for a root
  std::string role;
};

// `roleOrder` empty: networks in the order their roles first appear; else only the
// roles named, in that order.
std::vector<TreeStep> TreeOrder(const std::vector<Relationship>& relationships,
                                const std::vector<std::string>& roleOrder = {});

// The roles of the relationships, in the order they first appear.
std::vector<std::string> RolesInOrder(const std::vector<Relationship>& relationships);

}  // namespace taxtree::import
